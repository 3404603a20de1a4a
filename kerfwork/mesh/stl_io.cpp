#include "kerfwork/mesh/stl_io.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/huge_pages.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/triangle.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace kerfwork {

namespace {

// Closes the file on every path out.
struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_line_break(char c) { return c == '\r' || c == '\n' || c == '\f'; }

void centre_solid(solid_t& solid)
{
  const vec_t<3> c = bounding_box(solid).center();
  for (triangle_t& t : solid)
    for (vec_t<3>& p : t)
      p -= c;
}

}  // namespace

// The ASCII reader's tokenizer: a 1024-byte window on the file (at most 1023
// characters and a terminating zero), so no token longer than 1022 characters
// and no line, however long, costs more memory.
class stl_tokenizer {
public:
  static constexpr int capacity = 1023;

  explicit stl_tokenizer(std::FILE* file) : file_(file) { buffer_[0] = 0; }

  // The next whitespace-separated token; nothing at the end of the file.
  std::optional<std::string> next()
  {
    // Skip whitespace.
    while (true) {
      while (pos_ < len_ && is_space(buffer_[pos_]))
        ++pos_;
      if (pos_ < len_ || eof_)
        break;
      refill();
    }
    eol_ = false;
    while (true) {
      int end = pos_;
      while (end < len_ && !is_space(buffer_[end]))
        ++end;
      if (end < len_) {
        std::string token(buffer_ + pos_, end - pos_);
        eol_ = is_line_break(buffer_[end]);
        pos_ = end + 1;
        return token;
      }
      if (eof_) {
        std::string token(buffer_ + pos_, end - pos_);
        pos_ = len_;
        if (token.empty())
          return std::nullopt;
        return token;
      }
      if (pos_ == 0 && len_ == capacity)
        throw data_error(format("token longer than %d characters", capacity));
      refill();
    }
  }

  // Advances past the next line break, unless the last token ended at one.
  void skip_line()
  {
    if (!eol_) {
      while (true) {
        while (pos_ < len_ && !is_line_break(buffer_[pos_]))
          ++pos_;
        if (pos_ < len_) {
          ++pos_;
          break;
        }
        if (eof_)
          break;
        refill();
      }
    }
    eol_ = false;
  }

  void expect(const char* word)
  {
    const std::optional<std::string> token = next();
    if (!token || *token != word)
      throw data_error(format("parser expected %s, got %s", word, shown(token).c_str()));
  }

  double number()
  {
    const std::optional<std::string> token = next();
    if (!token)
      throw data_error("expected float, got EOF");
    const char* first = token->data();
    const char* last = first + token->size();
    if (first < last && *first == '+')
      ++first;
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // Out-of-range values are a syntax matter too: the file is not an STL.
    if (ec != std::errc() || ptr != last)
      throw data_error(format("expected float, got %s", token->c_str()));
    return value;
  }

  // A token as messages show it: cut to 20 characters, anything but letters,
  // digits and whitespace (and every line feed) as '?'.
  static std::string shown(const std::optional<std::string>& token)
  {
    if (!token)
      return "<eof>";
    std::string s = token->substr(0, 20);
    for (char& c : s)
      if (c == '\n' || !(std::isalnum(static_cast<unsigned char>(c)) || is_space(c)))
        c = '?';
    return s;
  }

private:
  void refill()
  {
    std::memmove(buffer_, buffer_ + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    const std::size_t want = capacity - len_;
    const std::size_t got = std::fread(buffer_ + len_, 1, want, file_);
    len_ += int(got);
    buffer_[len_] = 0;
    if (got < want) {
      if (std::ferror(file_))
        throw data_error(std::strerror(errno));
      eof_ = true;
    }
  }

  std::FILE* file_;
  char buffer_[capacity + 1];
  int pos_ = 0, len_ = 0;
  bool eof_ = false;
  bool eol_ = false;
};

namespace {

std::shared_ptr<solid_t> parse_solid(stl_tokenizer& in, bool centre)
{
  auto solid = std::make_shared<solid_t>();
  in.skip_line();  // the name
  while (true) {
    const std::optional<std::string> token = in.next();
    if (!token)
      break;
    if (*token == "endsolid") {
      in.skip_line();
      break;
    }
    if (*token != "facet")
      throw data_error(format("expected facet or endsolid, got %s", stl_tokenizer::shown(token).c_str()));
    in.expect("normal");
    for (int k = 0; k < 3; ++k)
      in.number();
    in.expect("outer");
    in.expect("loop");
    triangle_t t;
    int corners = 0;
    while (true) {
      const std::optional<std::string> word = in.next();
      if (word && *word == "vertex") {
        if (corners == 3)
          throw data_error(format("expected a triangle, got %d vertices", 4));
        for (int k = 0; k < 3; ++k)
          t[corners][k] = in.number();
        ++corners;
      } else if (word && *word == "endloop") {
        if (corners < 3)
          throw data_error(format("expected a triangle, got %d vertices", corners));
        break;
      } else {
        throw data_error(format("expected endloop or vertex, got %s", stl_tokenizer::shown(word).c_str()));
      }
    }
    in.expect("endfacet");
    solid->push_back(t);
  }
  if (centre)
    centre_solid(*solid);
  return solid;
}

void set_error(std::string* error, const std::string& text)
{
  if (error)
    *error = text;
}

// Text editors may begin a UTF-8 file with a byte-order mark; it is no part
// of the first word.
constexpr unsigned char byte_order_mark[3] = {0xef, 0xbb, 0xbf};

bool starts_with_byte_order_mark(const unsigned char* bytes, std::size_t n)
{
  return n >= 3 && std::equal(bytes, bytes + 3, byte_order_mark);
}

void skip_byte_order_mark(std::FILE* file)
{
  unsigned char head[3];
  if (!starts_with_byte_order_mark(head, std::fread(head, 1, 3, file)))
    std::rewind(file);
}

// The file's size in bytes; nothing when it cannot be told (a pipe). Leaves
// the read position where it was.
std::optional<std::uint64_t> file_size(std::FILE* file)
{
  const long at = std::ftell(file);
  if (at < 0 || std::fseek(file, 0, SEEK_END) != 0)
    return std::nullopt;
  const long size = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  if (size < 0)
    return std::nullopt;
  return std::uint64_t(size);
}

std::uint32_t load_u32(const unsigned char* p)
{
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void store_u32(unsigned char* p, std::uint32_t v)
{
  for (int k = 0; k < 4; ++k)
    p[k] = static_cast<unsigned char>(v >> (8 * k));
}

}  // namespace

solids_t stl_parser(const std::string& name, bool centre, std::string* error)
{
  set_error(error, "");
  solids_t solids;
  file_ptr file(std::fopen(name.c_str(), "r"));
  if (!file) {
    printf_flush("stl_parser: Unable to open %s for reading\n", name.c_str());
    set_error(error, format("stl_parser: Unable to open %s for reading", name.c_str()));
    return solids;
  }
  skip_byte_order_mark(file.get());
  stl_tokenizer in(file.get());
  try {
    while (true) {
      const std::optional<std::string> token = in.next();
      if (!token || *token != "solid")
        break;
      solids.push_back(parse_solid(in, centre));
    }
  } catch (const data_error& e) {
    const std::string text = format("failed to parse %s: %s", name.c_str(), e.what());
    log_err() << text << std::endl;
    set_error(error, text);
  }
  return solids;
}

namespace {

// The binary file's triangles to `take`, read in large blocks; the complete
// records are kept and a shortfall is described in *error. False when the
// file cannot be opened.
bool read_binary_triangles(const std::string& name, std::string* error, const std::function<void(std::size_t)>& expect,
                           const std::function<void(const triangle_t&)>& take)
{
  set_error(error, "");
  file_ptr file(std::fopen(name.c_str(), "rb"));
  if (!file) {
    printf_flush("Unable to open %s\n", name.c_str());
    set_error(error, format("Unable to open %s", name.c_str()));
    return false;
  }
  unsigned char header[84];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) {
    set_error(error, format("binary STL \"%s\" ends inside its header", name.c_str()));
    return true;
  }
  const std::uint32_t count = load_u32(header + 80);
  // The count is trusted only when the file's size agrees with it; otherwise
  // the complete records the file holds are read, so a count written short
  // loses nothing and a count written long allocates nothing.
  std::uint64_t wanted = count;
  if (const std::optional<std::uint64_t> size = file_size(file.get()); size && *size != 84 + 50 * std::uint64_t(count)) {
    wanted = (*size - 84) / 50;
    if (wanted > count)
      log_err() << format("warning: binary STL \"%s\" announces %u triangles but holds %llu; the %llu it holds are read",
                          name.c_str(), count, static_cast<unsigned long long>(wanted),
                          static_cast<unsigned long long>(wanted))
                << std::endl;
  }
  expect(wanted);

  constexpr std::size_t block = 8192;
  std::vector<unsigned char> records(50 * block);
  std::uint64_t done = 0;
  while (done < wanted) {
    const std::size_t want = std::size_t(std::min<std::uint64_t>(block, wanted - done));
    const std::size_t got = std::fread(records.data(), 50, want, file.get());
    for (std::size_t r = 0; r < got; ++r) {
      const unsigned char* record = records.data() + 50 * r;
      triangle_t t;
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
          t[k][c] = std::bit_cast<float>(load_u32(record + 12 + 12 * k + 4 * c));
      take(t);
    }
    done += got;
    if (got < want)
      break;
  }
  if (done < count)
    set_error(error, format("binary STL \"%s\" announces %u triangles but holds %llu", name.c_str(), count,
                            static_cast<unsigned long long>(done)));
  return true;
}

// Whether read_stl reads the file as binary: a file of exactly the size its
// header's count gives is, whatever its bytes (small binary files may hold
// nothing but bytes below 128); any other is binary when a byte of 128 or
// more is among its first 1024, a UTF-8 byte-order mark aside. Throws as
// read_stl does.
bool stl_file_is_binary(const std::string& name)
{
  unsigned char head[1024];
  file_ptr file(std::fopen(name.c_str(), "rb"));
  if (!file)
    throw data_error(format("cannot open \"%s\": %s", name.c_str(), std::strerror(errno)));
  const std::size_t got = std::fread(head, 1, sizeof head, file.get());
  if (got == 0) {
    const int error = std::ferror(file.get()) ? errno : 0;
    throw data_error(format("error determining type of file \"%s\": %s", name.c_str(),
                            error ? std::strerror(error) : "the file is empty"));
  }
  if (got >= 84) {
    const std::optional<std::uint64_t> size = file_size(file.get());
    if (size && *size == 84 + 50 * std::uint64_t(load_u32(head + 80)))
      return true;
  }
  const std::size_t text = starts_with_byte_order_mark(head, got) ? 3 : 0;
  return std::any_of(head + text, head + got, [](unsigned char c) { return c >= 128; });
}

}  // namespace

solids_t read_binary_stl(const std::string& name, bool centre, std::string* error)
{
  solids_t solids;
  auto solid = std::make_shared<solid_t>();
  if (!read_binary_triangles(
        name, error, [&](std::size_t n) { reserve_huge(*solid, n); }, [&](const triangle_t& t) { solid->push_back(t); }))
    return solids;
  solids.push_back(solid);
  if (centre)
    centre_solid(*solid);
  return solids;
}

solids_t read_stl(const std::string& name, bool centre, std::string* error)
{
  return stl_file_is_binary(name) ? read_binary_stl(name, centre, error) : stl_parser(name, centre, error);
}

void read_stl_each(const std::string& name, std::string* error, const std::function<void(std::size_t)>& expect,
                   const std::function<void(const triangle_t&)>& take)
{
  if (stl_file_is_binary(name)) {
    read_binary_triangles(name, error, expect, take);
    return;
  }
  const solids_t solids = stl_parser(name, false, error);
  std::size_t n = 0;
  for (const auto& solid : solids)
    n += solid->size();
  expect(n);
  for (const auto& solid : solids)
    for (const triangle_t& t : *solid)
      take(t);
}

void write_stl(const std::string& name, const std::vector<triangle_t>& triangles, bool binary)
{
  file_ptr file(std::fopen(name.c_str(), binary ? "wb" : "w"));
  if (!file)
    throw data_error(format("unable to open '%s' for writing", name.c_str()));
  std::FILE* out = file.get();
  if (binary) {
    char header[81];
    std::snprintf(header, sizeof header, "%-80s", name.substr(0, 80).c_str());
    std::fwrite(header, 1, 80, out);
    unsigned char bytes[50] = {};
    store_u32(bytes, std::uint32_t(triangles.size()));
    std::fwrite(bytes, 1, 4, out);
    for (const triangle_t& t : triangles) {
      const vec_t<3> n = triangle_normal(t);
      for (int c = 0; c < 3; ++c)
        store_u32(bytes + 4 * c, std::bit_cast<std::uint32_t>(float(n[c])));
      for (int k = 0; k < 3; ++k)
        for (int c = 0; c < 3; ++c)
          store_u32(bytes + 12 + 12 * k + 4 * c, std::bit_cast<std::uint32_t>(float(t[k][c])));
      bytes[48] = bytes[49] = 0;
      std::fwrite(bytes, 1, sizeof bytes, out);
    }
  } else {
    std::fprintf(out, "solid %s\n", name.c_str());
    for (const triangle_t& t : triangles) {
      const vec_t<3> n = triangle_normal(t);
      std::fprintf(out, "  facet normal %.17g %.17g %.17g\n", n.x(), n.y(), n.z());
      std::fprintf(out, "    outer loop\n");
      for (const vec_t<3>& p : t)
        std::fprintf(out, "      vertex %.17g %.17g %.17g\n", p.x(), p.y(), p.z());
      std::fprintf(out, "    endloop\n");
      std::fprintf(out, "  endfacet\n");
    }
    std::fprintf(out, "endsolid\n");
  }
  // A full disk must not pass for a written file.
  const bool failed = std::ferror(out) != 0;
  if (std::fclose(file.release()) != 0 || failed)
    throw data_error(format("error writing '%s'", name.c_str()));
}

}  // namespace kerfwork
