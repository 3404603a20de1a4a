// mesh_file_passes_check: one walk per format over the bytes, in the order
// and with the sizes OpenMesh's reader takes them.
#include "kerfwork/mesh/mesh_file_check.h"

#include <OpenMesh/Core/IO/OMFormat.hh>
#include <OpenMesh/Core/System/config.h>
#include <OpenMesh/Core/IO/writer/OMWriter.hh>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

static_assert(OM_VERSION >= 0x90000 && OM_VERSION < 0x90100,
              "mesh_file_check follows OpenMesh 9.0's readers: read the new version's readers and update it");

namespace kerfwork {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The bytes as an input stream sees them: whitespace-separated tokens (what
// `>>` extracts) and the rest of a line (what getline takes).
class text_reader_t {
public:
  explicit text_reader_t(std::string_view bytes, std::size_t pos = 0) : bytes_(bytes), pos_(pos) {}

  std::size_t pos() const { return pos_; }
  bool at_end() const { return pos_ >= bytes_.size(); }

  // The next token; empty at the end of the bytes.
  std::string_view token()
  {
    while (pos_ < bytes_.size() && is_blank(bytes_[pos_]))
      ++pos_;
    const std::size_t start = pos_;
    while (pos_ < bytes_.size() && !is_blank(bytes_[pos_]))
      ++pos_;
    return bytes_.substr(start, pos_ - start);
  }

  // Whether another token starts before the end of the current line.
  bool token_on_line() const
  {
    std::size_t p = pos_;
    while (p < bytes_.size() && is_blank(bytes_[p]) && bytes_[p] != '\n')
      ++p;
    return p < bytes_.size() && !is_blank(bytes_[p]);
  }

  // Up to the next '\n', which is consumed but not returned.
  std::string_view line()
  {
    const std::size_t start = pos_;
    const std::size_t end = std::min(bytes_.find('\n', pos_), bytes_.size());
    pos_ = std::min(end + 1, bytes_.size());
    return bytes_.substr(start, end - start);
  }

private:
  std::string_view bytes_;
  std::size_t pos_;
};

// Whole tokens as `>>` reads them into an unsigned int, an int and a float,
// without a sign where the reader would wrap it round, and in range, so the
// extraction consumes exactly the token and the stream stays good.
bool read_unsigned_token(std::string_view t, std::uint32_t& value)
{
  if (!t.empty() && t[0] == '+')
    t.remove_prefix(1);
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size();
}

bool is_unsigned_token(std::string_view t)
{
  std::uint32_t value = 0;
  return read_unsigned_token(t, value);
}

// A face's vertex indices; false also where the bytes end first, so a
// count is never larger than the tokens left.
bool unsigned_tokens_follow(text_reader_t& in, std::uint32_t count)
{
  for (std::uint32_t k = 0; k < count; ++k)
    if (!is_unsigned_token(in.token()))
      return false;
  return true;
}

bool is_int_token(std::string_view t)
{
  if (!t.empty() && t[0] == '+')
    t.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return !t.empty() && error == std::errc() && end == t.data() + t.size();
}

bool is_float_token(std::string_view t)
{
  // The grammar a stream accumulates: sign, digits with at most one point,
  // exponent with at least one digit; "nan", "inf" and hex never parse.
  if (t.empty())
    return false;
  const std::size_t number = t[0] == '+' ? 1 : 0;  // from_chars takes no '+'
  std::size_t i = 0, digits = 0;
  if (t[i] == '+' || t[i] == '-')
    ++i;
  for (; i < t.size() && is_digit(t[i]); ++i)
    ++digits;
  if (i < t.size() && t[i] == '.')
    for (++i; i < t.size() && is_digit(t[i]); ++i)
      ++digits;
  if (digits == 0)
    return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
      ++i;
    if (i == t.size() || !is_digit(t[i]))
      return false;
    while (i < t.size() && is_digit(t[i]))
      ++i;
  }
  if (i != t.size())
    return false;
  double value = 0.0;
  const auto [end, error] = std::from_chars(t.data() + number, t.data() + t.size(), value);
  return error == std::errc() && end == t.data() + t.size() &&
         std::abs(value) <= double(std::numeric_limits<float>::max());
}

// A line whose trailing fields OpenMesh's OFF reader trims one blank at a
// time, each step copying the line.
constexpr std::size_t max_trimmed_blanks = 64;

bool trims_quickly(std::string_view line)
{
  std::size_t lead = 0, trail = 0;
  while (lead < line.size() && is_blank(line[lead]))
    ++lead;
  while (trail < line.size() - lead && is_blank(line[line.size() - 1 - trail]))
    ++trail;
  return lead + trail <= max_trimmed_blanks;
}

std::uint32_t load_u32(std::string_view bytes, std::size_t pos, int size, bool msb)
{
  std::uint32_t value = 0;
  for (int k = 0; k < size; ++k) {
    const std::uint8_t b = std::uint8_t(bytes[pos + (msb ? k : size - 1 - k)]);
    value = (value << 8) | b;
  }
  return value;
}

// --- PLY --------------------------------------------------------------------

struct ply_type_t {
  const char* name;
  int size;
  bool is_float;
};

constexpr ply_type_t ply_types[] = {
  // In the order OpenMesh tries them when a property names two types.
  {"float32", 4, true}, {"float64", 8, true}, {"float", 4, true}, {"double", 8, true},
  {"int8", 1, false},   {"uint8", 1, false},  {"char", 1, false}, {"uchar", 1, false},
  {"int32", 4, false},  {"uint32", 4, false}, {"int", 4, false},  {"uint", 4, false},
  {"int16", 2, false},  {"uint16", 2, false}, {"short", 2, false}, {"ushort", 2, false},
};

const ply_type_t* find_ply_type(std::string_view a, std::string_view b)
{
  for (const ply_type_t& type : ply_types)
    if (a == type.name || b == type.name)
      return &type;
  return nullptr;
}

// How the reader takes one property: a float, an integer or float colour
// channel, a vertex index list, or a value it skips.
enum class ply_role_t { coordinate, colour, vertex_indices, skipped };

struct ply_property_t {
  ply_role_t role = ply_role_t::skipped;
  ply_type_t value{};
  ply_type_t index{};  // list count type, for vertex_indices

  // Bytes of one binary value: coordinates and colours read through
  // conversions that take nothing from the stream for types they lack.
  int binary_size() const
  {
    switch (role) {
    case ply_role_t::coordinate:
      return value.is_float ? value.size : 0;
    case ply_role_t::colour:
      return value.is_float ? (value.size == 4 ? 4 : 0) : value.size;
    case ply_role_t::vertex_indices:
    case ply_role_t::skipped:
      break;
    }
    return value.size;
  }
};

enum class ply_element_kind_t { vertex, face, other };

struct ply_element_t {
  ply_element_kind_t kind = ply_element_kind_t::other;
  std::uint32_t count = 0;
  std::vector<ply_property_t> properties;
};

struct ply_header_t {
  bool binary = false, msb = false;
  std::vector<ply_element_t> elements;
  std::uint32_t face_count = 0;  // the last face element's count, which ASCII faces loop over
  std::size_t data = 0;          // where the reader starts on the elements
};

constexpr std::size_t max_ply_header = std::size_t(1) << 20;

bool is_ply_keyword(std::string_view word)
{
  return word == "comment" || word == "element" || word == "property" || word == "end_header";
}

ply_role_t ply_vertex_role(std::string_view name)
{
  for (const char* coordinate : {"x", "y", "z", "nx", "ny", "nz", "u", "s", "v", "t"})
    if (name == coordinate)
      return ply_role_t::coordinate;
  for (const char* colour : {"red", "green", "blue", "diffuse_red", "diffuse_green", "diffuse_blue", "alpha"})
    if (name == colour)
      return ply_role_t::colour;
  return ply_role_t::skipped;
}

ply_role_t ply_face_role(std::string_view name)
{
  for (const char* colour : {"red", "green", "blue", "alpha"})
    if (name == colour)
      return ply_role_t::colour;
  return ply_role_t::skipped;
}

bool read_ply_property(text_reader_t& in, ply_header_t& header)
{
  if (header.elements.empty())
    return false;
  ply_element_t& element = header.elements.back();
  ply_property_t property;
  const std::string_view first = in.token();
  if (first == "list") {
    const std::string_view index = in.token(), entry = in.token(), name = in.token();
    const ply_type_t* index_type = find_ply_type(index, index);
    const ply_type_t* entry_type = find_ply_type(entry, entry);
    if (!(index == "uint8" || index == "uint16" || index == "uchar" || index == "int") || !entry_type ||
        name.empty())
      return false;
    property.value = *entry_type;
    property.index = *index_type;
    if (element.kind == ply_element_kind_t::face && (name == "vertex_index" || name == "vertex_indices")) {
      if (entry_type->is_float)
        return false;  // read as integers through a conversion that takes no bytes
      property.role = ply_role_t::vertex_indices;
    }
  } else {
    const std::string_view second = in.token();
    const ply_type_t* type = find_ply_type(first, second);
    if (!type || second.empty())
      return false;
    property.value = *type;
    const std::string_view name = find_ply_type(first, first) ? second : first;
    if (element.kind == ply_element_kind_t::vertex)
      property.role = ply_vertex_role(name);
    else if (element.kind == ply_element_kind_t::face)
      property.role = ply_face_role(name);
  }
  element.properties.push_back(property);
  return true;
}

bool read_ply_header(std::string_view bytes, ply_header_t& header)
{
  text_reader_t in(bytes);
  std::string_view magic = in.line();
  while (!magic.empty() && is_blank(magic.back()))
    magic.remove_suffix(1);
  while (!magic.empty() && is_blank(magic.front()))
    magic.remove_prefix(1);
  if (magic != "ply" && magic != "PLY")
    return false;
  if (in.token() != "format")
    return false;
  const std::string_view encoding = in.token();
  if (encoding == "binary_little_endian" || encoding == "binary_big_endian") {
    header.binary = true;
    header.msb = encoding == "binary_big_endian";
  } else if (encoding != "ascii") {
    return false;
  }
  if (!is_float_token(in.token()))
    return false;

  // The reader seeks to the binary data from where it stood before reading
  // "end_header", assuming one line break on either side of it.
  std::size_t before_keyword = in.pos();
  for (;;) {
    const std::string_view keyword = in.token();
    if (in.pos() > max_ply_header || keyword.empty())
      return false;
    if (keyword == "end_header")
      break;
    if (keyword == "comment") {
      in.line();
    } else if (keyword == "obj_info") {
      // Its words reach the reader as keywords it ignores.
      while (in.token_on_line())
        if (is_ply_keyword(in.token()))
          return false;
    } else if (keyword == "element") {
      ply_element_t element;
      const std::string_view name = in.token();
      if (name.empty() || !read_unsigned_token(in.token(), element.count))
        return false;
      if (name == "vertex")
        element.kind = ply_element_kind_t::vertex;
      else if (name == "face") {
        element.kind = ply_element_kind_t::face;
        header.face_count = element.count;
      }
      header.elements.push_back(std::move(element));
    } else if (keyword == "property") {
      if (!read_ply_property(in, header))
        return false;
    } else {
      return false;
    }
    before_keyword = in.pos();
  }
  if (!header.binary) {
    header.data = in.pos();
    return true;
  }
  const bool crlf = before_keyword + 1 < bytes.size() && bytes[before_keyword] == '\r' && bytes[before_keyword + 1] == '\n';
  header.data = before_keyword + (crlf ? 14 : 12);
  return header.data <= bytes.size();
}

// ASCII: every element before the first face element and that one, face
// records counted by the last face element's count.
bool ply_ascii_token_fits(text_reader_t& in, const ply_property_t& property)
{
  switch (property.role) {
  case ply_role_t::coordinate:
    return is_float_token(in.token());
  case ply_role_t::colour:
    return (property.value.is_float && property.value.size == 4) ? is_float_token(in.token())
                                                                 : is_int_token(in.token());
  case ply_role_t::vertex_indices: {
    std::uint32_t count = 0;
    return read_unsigned_token(in.token(), count) && unsigned_tokens_follow(in, count);
  }
  case ply_role_t::skipped:
    break;
  }
  return !in.token().empty();
}

bool check_ply_ascii(std::string_view bytes, const ply_header_t& header)
{
  text_reader_t in(bytes, header.data);
  for (const ply_element_t& element : header.elements) {
    const std::uint32_t count = element.kind == ply_element_kind_t::face ? header.face_count : element.count;
    if (element.properties.empty() && count > bytes.size() - in.pos())
      return false;  // records that take nothing: bounded by the bytes all the same
    for (std::uint32_t i = 0; i < count && !element.properties.empty(); ++i)
      for (const ply_property_t& property : element.properties)
        if (!ply_ascii_token_fits(in, property))
          return false;
    if (element.kind == ply_element_kind_t::face)
      break;
  }
  return true;
}

// Binary: every element up to and including the first face element.
bool check_ply_binary(std::string_view bytes, const ply_header_t& header)
{
  std::size_t pos = header.data;
  for (const ply_element_t& element : header.elements) {
    std::size_t fixed = 0;
    bool lists = false;
    for (const ply_property_t& property : element.properties) {
      if (property.role == ply_role_t::vertex_indices)
        lists = true;
      else
        fixed += std::size_t(property.binary_size());
    }
    const std::size_t left = bytes.size() - pos;
    if (!lists) {
      if (element.count > (fixed == 0 ? left : left / fixed))
        return false;
      pos += element.count * fixed;
    } else {
      for (std::uint32_t i = 0; i < element.count; ++i)
        for (const ply_property_t& property : element.properties) {
          if (property.role != ply_role_t::vertex_indices) {
            pos += std::size_t(property.binary_size());
            continue;
          }
          const int index_size = property.index.size;
          if (bytes.size() - std::min(pos, bytes.size()) < std::size_t(index_size))
            return false;
          // The list count types are unsigned but for "int", which has all
          // 32 bits: a negative count is a huge unsigned one.
          const std::uint32_t n = load_u32(bytes, pos, index_size, header.msb);
          pos += std::size_t(index_size);
          if (pos > bytes.size() || n > (bytes.size() - pos) / std::size_t(property.value.size))
            return false;
          pos += std::size_t(n) * std::size_t(property.value.size);
        }
      if (pos > bytes.size())
        return false;
    }
    if (element.kind == ply_element_kind_t::face)
      break;
  }
  return true;
}

bool check_ply(std::string_view bytes)
{
  ply_header_t header;
  if (!read_ply_header(bytes, header))
    return false;
  return header.binary ? check_ply_binary(bytes, header) : check_ply_ascii(bytes, header);
}

// --- OFF --------------------------------------------------------------------

struct off_header_t {
  bool binary = false, texcoords = false, colours = false, normals = false;
};

// The first line as OpenMesh's OFF reader decodes it: [ST][C][N][4][n]OFF
// [BINARY]; four-dimensional vertices it refuses.
bool read_off_header(std::string_view line, off_header_t& header)
{
  constexpr std::size_t max_line = 4095;  // its line buffer
  if (line.size() > max_line)
    return false;
  std::string_view p = line;
  auto take = [&](std::string_view prefix) {
    if (p.substr(0, prefix.size()) != prefix)
      return false;
    p.remove_prefix(prefix.size());
    return true;
  };
  header.texcoords = take("ST");
  header.colours = take("C");
  header.normals = take("N");
  if (take("4") || take("n") || !take("OFF"))
    return false;
  header.binary = p.size() >= 7 && p.substr(1, 6) == "BINARY";
  return true;
}

bool check_off_ascii(std::string_view bytes, const off_header_t& header)
{
  text_reader_t in(bytes);
  in.line();
  std::uint32_t counts[3] = {};
  for (std::uint32_t& count : counts)
    if (!read_unsigned_token(in.token(), count))
      return false;
  const int coordinates = header.normals ? 6 : 3;
  for (std::uint32_t i = 0; i < counts[0]; ++i) {
    for (int k = 0; k < coordinates; ++k)
      if (!is_float_token(in.token()))
        return false;
    if (!trims_quickly(in.line()))
      return false;
    if (in.at_end() && i + 1 < counts[0])
      return false;
  }
  for (std::uint32_t i = 0; i < counts[1]; ++i) {
    std::uint32_t count = 0;
    if (!read_unsigned_token(in.token(), count) || !unsigned_tokens_follow(in, count))
      return false;
    if (header.colours && !trims_quickly(in.line()))
      return false;
  }
  return true;
}

bool check_off_binary(std::string_view bytes, const off_header_t& header, const OpenMesh::IO::Options& options)
{
  text_reader_t in(bytes);
  in.line();
  std::size_t pos = in.pos();
  if (bytes.size() - pos < 12)
    return false;
  const std::uint32_t vertices = load_u32(bytes, pos, 4, false);
  const std::uint32_t faces = load_u32(bytes, pos + 4, 4, false);
  pos += 12;
  // Every value is four bytes; colours have an alpha only when asked for.
  const std::size_t colour = options.color_has_alpha() ? 16 : 12;
  const std::size_t vertex = 12 + (header.normals ? 12 : 0) + (header.colours ? colour : 0) + (header.texcoords ? 8 : 0);
  if (vertices > (bytes.size() - pos) / vertex)
    return false;
  pos += vertices * vertex;
  const std::size_t face_colour = (header.colours && options.face_has_color()) ? colour : 0;
  for (std::uint32_t i = 0; i < faces; ++i) {
    if (bytes.size() - pos < 4)
      return false;
    const std::uint32_t n = load_u32(bytes, pos, 4, false);
    pos += 4;
    if (n > (bytes.size() - pos) / 4)
      return false;
    pos += 4 * std::size_t(n);
    if (bytes.size() - pos < face_colour)
      return false;
    pos += face_colour;
  }
  return true;
}

bool check_off(std::string_view bytes, const OpenMesh::IO::Options& options)
{
  off_header_t header;
  if (!read_off_header(text_reader_t(bytes).line(), header))
    return false;
  return header.binary ? check_off_binary(bytes, header, options) : check_off_ascii(bytes, header);
}


// --- OM ---------------------------------------------------------------------

// OpenMesh's OM reader: a header with the element counts, then chunks, each
// a 16-bit header, an optional name and data for every element of its
// entity. It adds vertices from position chunks and edges and faces from
// topology chunks, writes every other chunk's values to elements it expects
// to be there, and sets each halfedge's successor, which must exist by then.
struct om_walk_t {
  std::string_view bytes;
  std::size_t pos = 0;
  bool swap = false;
  std::uint8_t version = 0;
  std::uint32_t counts[3] = {};  // header: vertices, faces, edges
  std::uint64_t vertices = 0, edges = 0, faces = 0;  // added so far
  bool faces_known = true;       // faces given by corners may be refused one by one

  bool has(std::size_t n) const { return bytes.size() - pos >= n; }

  // An integer of `size` bytes in the file's byte order.
  std::uint64_t load(std::size_t size)
  {
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < size; ++k)
      value = (value << 8) | std::uint8_t(bytes[pos + (swap ? k : size - 1 - k)]);
    pos += size;
    return value;
  }

  bool skip(std::uint64_t n)
  {
    if (n > bytes.size() - pos)
      return false;
    pos += std::size_t(n);
    return true;
  }

  bool skip_name()
  {
    return has(1) && skip(1 + std::uint8_t(bytes[pos]));
  }
};

std::size_t om_integer_size(const OpenMesh::IO::OMFormat::Chunk::Header& chunk) { return std::size_t(1) << chunk.bits_; }

// A chunk that only writes values to elements: they must all be there.
bool om_elements_present(const om_walk_t& om, unsigned entity)
{
  using Chunk = OpenMesh::IO::OMFormat::Chunk;
  switch (entity) {
  case Chunk::Entity_Vertex:
    return om.vertices == om.counts[0];
  case Chunk::Entity_Face:
    return om.faces_known && om.faces == om.counts[1];
  case Chunk::Entity_Edge:
  case Chunk::Entity_Halfedge:
    return om.edges == om.counts[2];
  }
  return true;
}

bool check_om_topology(om_walk_t& om, const OpenMesh::IO::OMFormat::Chunk::Header& chunk)
{
  using Chunk = OpenMesh::IO::OMFormat::Chunk;
  const std::size_t size = om_integer_size(chunk);
  switch (chunk.entity_) {
  case Chunk::Entity_Vertex:
    return om.vertices == om.counts[0] && om.skip(std::uint64_t(om.counts[0]) * size);
  case Chunk::Entity_Face:
    if (om.version >= OpenMesh::IO::OMFormat::mk_version(2, 0)) {
      om.faces += om.counts[1];
      return om.skip(std::uint64_t(om.counts[1]) * size);
    }
    om.faces_known = false;  // faces by corners: added through the importer's checks
    for (std::uint32_t f = 0; f < om.counts[1]; ++f) {
      std::uint64_t corners = om.bytes[2] == 'T' ? 3 : 4;
      if (om.bytes[2] == 'P') {
        if (!om.has(2))
          return false;
        corners = om.load(2);
      }
      if (!om.skip(corners * size))
        return false;
    }
    return true;
  case Chunk::Entity_Halfedge: {
    om.edges += om.counts[2];
    for (std::uint32_t e = 0; e < 2 * std::uint64_t(om.counts[2]); ++e) {
      if (!om.has(3 * size))
        return false;
      // next, to-vertex and face, as ints: the successor must be a halfedge.
      const std::uint64_t raw = om.load(size);
      const std::int64_t next = size == 8 ? std::int64_t(raw) : std::int64_t(raw ^ (std::uint64_t(1) << (8 * size - 1))) -
                                                                  (std::int64_t(1) << (8 * size - 1));
      if (next < 0 || std::uint64_t(next) >= 2 * om.edges)
        return false;
      om.pos += 2 * size;
    }
    return true;
  }
  }
  return false;
}

bool check_om_chunk(om_walk_t& om, const OpenMesh::IO::OMFormat::Chunk::Header& chunk)
{
  using Chunk = OpenMesh::IO::OMFormat::Chunk;
  const std::uint64_t elements = chunk.entity_ == Chunk::Entity_Vertex   ? om.counts[0]
                                 : chunk.entity_ == Chunk::Entity_Face   ? om.counts[1]
                                 : chunk.entity_ == Chunk::Entity_Edge   ? om.counts[2]
                                 : chunk.entity_ == Chunk::Entity_Halfedge ? 2 * std::uint64_t(om.counts[2])
                                                                          : 1;
  const std::size_t dimensions = chunk.dim_ + 1;
  const bool vertex_or_face = chunk.entity_ == Chunk::Entity_Vertex || chunk.entity_ == Chunk::Entity_Face;
  switch (chunk.type_) {
  case Chunk::Type_Topology:
    return check_om_topology(om, chunk);
  case Chunk::Type_Custom:
    // The values go into a property of that name if the mesh has one of
    // that size, restored over all its elements.
    if (om.version > OpenMesh::IO::OMFormat::mk_version(2, 1) && !om.skip_name())
      return false;
    if (!om_elements_present(om, chunk.entity_) || !om.has(4))
      return false;
    return om.skip(om.load(4));
  case Chunk::Type_Pos:
  case Chunk::Type_Normal:
    // Floats or doubles, three per element; the reader asserts the three.
    if (!vertex_or_face || dimensions != 3 || chunk.bits_ > 1 ||
        (chunk.type_ == Chunk::Type_Pos && chunk.entity_ != Chunk::Entity_Vertex))
      return false;
    if (chunk.type_ == Chunk::Type_Pos)
      om.vertices += om.counts[0];
    else if (!om_elements_present(om, chunk.entity_))
      return false;
    return om.skip(elements * (chunk.bits_ == 0 ? 12 : 24));
  case Chunk::Type_Texcoord:
    return (chunk.entity_ == Chunk::Entity_Vertex || chunk.entity_ == Chunk::Entity_Halfedge) && dimensions == 2 &&
           om_elements_present(om, chunk.entity_) && om.skip(elements * 8);
  case Chunk::Type_Color:
    return vertex_or_face && dimensions == 3 && om_elements_present(om, chunk.entity_) && om.skip(elements * 3);
  case Chunk::Type_Status:
    return chunk.entity_ != Chunk::Entity_Mesh && dimensions == 1 && om_elements_present(om, chunk.entity_) &&
           om.skip(elements * 4);
  }
  return false;  // skipped by a size the reader takes from the header, and failing the read
}

bool check_om(std::string_view bytes, const OpenMesh::IO::Options& options)
{
  using Chunk = OpenMesh::IO::OMFormat::Chunk;
  om_walk_t om;
  om.bytes = bytes;
  om.swap = options.check(OpenMesh::IO::Options::Swap);
  if (!om.has(16) || bytes[0] != 'O' || bytes[1] != 'M' || (bytes[2] != 'T' && bytes[2] != 'Q' && bytes[2] != 'P'))
    return false;
  om.version = std::uint8_t(bytes[3]);
  if (om.version > OpenMesh::IO::_OMWriter_::get_version())
    return false;
  om.pos = 4;
  for (std::uint32_t& count : om.counts)
    count = std::uint32_t(om.load(4));
  while (om.has(2)) {
    Chunk::Header chunk;
    chunk << OpenMesh::IO::OMFormat::uint16(om.load(2));
    if (chunk.name_ && !om.skip_name())
      return false;
    if (chunk.entity_ == Chunk::Entity_Sentinel)
      return true;
    if (chunk.entity_ != Chunk::Entity_Vertex && chunk.entity_ != Chunk::Entity_Face &&
        chunk.entity_ != Chunk::Entity_Edge && chunk.entity_ != Chunk::Entity_Halfedge &&
        chunk.entity_ != Chunk::Entity_Mesh)
      return false;
    if (!check_om_chunk(om, chunk))
      return false;
  }
  return true;
}

// --- OBJ --------------------------------------------------------------------

// OpenMesh's OBJ reader takes a face corner's texture or normal index for
// the vertex index read last on that face and asserts there is one, so a
// face whose first corners read "/2" or "//3" aborts the process. A corner
// without its vertex index is wrong wherever it stands and is refused.
bool check_obj(std::string_view bytes)
{
  text_reader_t in(bytes);
  while (!in.at_end()) {
    text_reader_t line(in.line());
    if (line.token() != "f")
      continue;
    for (std::string_view corner = line.token(); !corner.empty(); corner = line.token())
      if (corner.front() == '/')
        return false;
  }
  return true;
}

// --- STL --------------------------------------------------------------------

// OpenMesh's binary STL reader counts the header's triangles down whatever
// the file holds; its ASCII reader stops at the end of the file.
bool check_stl(std::string_view bytes, const OpenMesh::IO::Options& options)
{
  if (!options.check(OpenMesh::IO::Options::Binary))
    return true;
  return bytes.size() >= 84 && load_u32(bytes, 80, 4, false) <= (bytes.size() - 84) / 50;
}

}  // namespace

bool mesh_handles_in_range(const mesh_t& mesh)
{
  const int vertices = int(mesh.n_vertices()), halfedges = int(mesh.n_halfedges()), faces = int(mesh.n_faces());
  auto in_range = [](int i, int n) { return i >= 0 && i < n; };
  for (mesh_t::VertexHandle v : mesh.all_vertices())
    if (const int h = mesh.halfedge_handle(v).idx(); h >= 0 && h >= halfedges)
      return false;
  for (mesh_t::HalfedgeHandle h : mesh.all_halfedges())
    if (!in_range(mesh.to_vertex_handle(h).idx(), vertices) || !in_range(mesh.next_halfedge_handle(h).idx(), halfedges) ||
        mesh.face_handle(h).idx() >= faces)
      return false;
  for (mesh_t::FaceHandle f : mesh.all_faces())
    if (!in_range(mesh.halfedge_handle(f).idx(), halfedges))
      return false;
  return true;
}

namespace {

std::size_t obj_lines(std::string_view bytes, std::string_view keyword)
{
  std::size_t count = 0;
  text_reader_t in(bytes);
  while (!in.at_end()) {
    text_reader_t line(in.line());
    if (line.token() == keyword)
      ++count;
  }
  return count;
}

}  // namespace

std::size_t obj_vertex_lines(std::string_view bytes) { return obj_lines(bytes, "v"); }

std::size_t obj_face_lines(std::string_view bytes) { return obj_lines(bytes, "f"); }

bool openmesh_reads_stl_file_as_binary(std::string_view bytes, std::string_view format)
{
  return format == "stlb" ||
         (format == "stl" && bytes.size() >= 84 && bytes.size() - 84 == 50 * std::size_t(load_u32(bytes, 80, 4, false)));
}

bool mesh_format_needs_check(std::string_view format)
{
  return format == "ply" || format == "off" || format == "om" || format == "obj" || format == "stl" ||
         format == "stla" || format == "stlb";
}

bool mesh_file_passes_check(std::string_view bytes, std::string_view format, const OpenMesh::IO::Options& options)
{
  if (format == "ply")
    return check_ply(bytes);
  if (format == "off")
    return check_off(bytes, options);
  if (format == "om")
    return check_om(bytes, options);
  if (format == "obj")
    return check_obj(bytes);
  if (mesh_format_needs_check(format))
    return check_stl(bytes, options);
  return true;
}

}  // namespace kerfwork
