#include "kerfwork/base/prop_command_line.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/prop_manager.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>

#include <algorithm>
#include <cmath>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kerfwork {

std::string shell_quote(std::string_view text)
{
  std::string quoted = "'";
  quoted.reserve(text.size() + 2);
  for (const char c : text) {
    if (c == '\'')
      quoted += "'\"'\"'";
    else
      quoted += c;
  }
  quoted += '\'';
  return quoted;
}

namespace {

// ---- the value types both directions know, in the order they are tested ----

template <prop_value T, typename F>
bool visit_as(base_prop& prop, F& f)
{
  auto* typed = dynamic_cast<prop_t<T>*>(&prop);
  if (typed)
    f(*typed);
  return typed != nullptr;
}

// Calls f with the property as its prop_t<T>; an enum property passes as text.
// False for a type without a command-line form (a vector of texts).
template <typename F>
bool visit_command_line_types(base_prop& prop, F&& f)
{
  return visit_as<int>(prop, f) || visit_as<bool>(prop, f) || visit_as<double>(prop, f) ||
         visit_as<std::string>(prop, f) || visit_as<vec_t<2>>(prop, f) || visit_as<vec_t<3>>(prop, f) ||
         visit_as<std::vector<double>>(prop, f) || visit_as<std::vector<vec_t<2>>>(prop, f) ||
         visit_as<std::vector<int>>(prop, f) || visit_as<string_double_pairs>(prop, f);
}

// ---- writing ----

void append_value(std::string& line, int v) { line += format("%d", v); }
void append_value(std::string& line, bool v) { line += format("%d", v ? 1 : 0); }
void append_value(std::string& line, double v) { line += format("%.17g", v); }
void append_value(std::string& line, const std::string& v) { line += shell_quote(v); }

template <int N>
void append_value(std::string& line, const vec_t<N>& v)
{
  for (int i = 0; i < N; ++i) {
    if (i > 0)
      line += ',';
    append_value(line, v[i]);
  }
}

// The text is quoted so that blanks and shell operators in it stay inside
// this option's word.
void append_value(std::string& line, const std::pair<std::string, double>& v)
{
  append_value(line, v.first);
  line += ',';
  append_value(line, v.second);
}

template <typename E>
void append_value(std::string& line, const std::vector<E>& v)
{
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (i > 0)
      line += ',';
    append_value(line, v[i]);
  }
}

// The reader splits the whole word at ",", so a pair text holding one would
// come back as other pairs; refuse to write what cannot be read back.
void refuse_unreadable_texts(const std::string& prop_name, const string_double_pairs& pairs)
{
  for (const auto& [text, number] : pairs)
    if (text.find(',') != std::string::npos)
      throw data_error(format("prop_manager::get_props_as_string: name '%s' in %s cannot be read back: it holds a ','",
                              text.c_str(), prop_name.c_str()));
}

// ---- reading ----

// An option's value word, with the option word as typed for the messages.
struct value_word {
  const char* option;
  const char* text;
  std::vector<std::string> components;  // text split at every ","
};

// The whole of `text` as one finite number by strtod; empty text fails, and
// so do "nan", "inf" and numbers beyond the double range, which no length,
// count or factor of the engine can be.
bool read_whole_double(const char* text, double& out)
{
  if (*text == '\0')
    return false;
  char* end = nullptr;
  out = std::strtod(text, &end);
  return *end == '\0' && std::isfinite(out);
}

bool read_int_in_range(const char* text, int base, bool whole, int& out)
{
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, base);
  if (end == text || (whole && *end != '\0'))
    return false;
  // Out of range fails rather than wrapping to another number.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX)
    return false;
  out = static_cast<int>(v);
  return true;
}

void read_value(const value_word& w, int& out)
{
  if (!read_int_in_range(w.text, 0, true, out))
    throw argument_error(format("int expected for argument of '%s', got '%s'", w.option, w.text));
}

void read_value(const value_word& w, bool& out)
{
  if (std::strcmp(w.text, "true") == 0 || std::strcmp(w.text, "1") == 0)
    out = true;
  else if (std::strcmp(w.text, "false") == 0 || std::strcmp(w.text, "0") == 0)
    out = false;
  else
    throw argument_error(format("bool expected for argument of '%s', got '%s'", w.option, w.text));
}

void read_value(const value_word& w, double& out)
{
  if (!read_whole_double(w.text, out))
    throw argument_error(format("float expected for argument of '%s', got '%s'", w.option, w.text));
}

void read_value(const value_word& w, std::string& out) { out = w.text; }

template <int N>
void read_value(const value_word& w, vec_t<N>& out)
{
  bool ok = w.components.size() == N;
  for (int i = 0; ok && i < N; ++i)
    ok = read_whole_double(w.components[i].c_str(), out[i]);
  if (!ok)
    throw argument_error(format("%dD vector expected for argument of '%s', got '%s'", N, w.option, w.text));
}

void read_value(const value_word& w, std::vector<double>& out)
{
  for (const std::string& c : w.components) {
    double v = 0.0;
    if (!c.empty() && !read_whole_double(c.c_str(), v))
      throw argument_error(format("list of doubles expected for argument of '%s', got '%s'", w.option, w.text));
    out.push_back(v);
  }
}

void read_value(const value_word& w, std::vector<vec_t<2>>& out)
{
  const std::size_t n = w.components.size();
  if (n % 2 != 0)
    throw argument_error(format(
      "expected vector of 2D vectors for agument of '%s', got odd number of components (%zu)", w.option, n));
  double xy[2];
  for (std::size_t i = 0; i < n; ++i) {
    if (!read_whole_double(w.components[i].c_str(), xy[i % 2]))
      throw argument_error(format("expected vector of 2D vectors for agument of '%s', got non-float component '%s'",
                                  w.option, w.components[i].c_str()));
    if (i % 2 == 1)
      out.emplace_back(xy[0], xy[1]);
  }
}

// Like sscanf "%d": leading digits count, the rest of the component is ignored.
void read_value(const value_word& w, std::vector<int>& out)
{
  for (const std::string& c : w.components) {
    int v = 0;
    if (!read_int_in_range(c.c_str(), 10, false, v))
      throw argument_error(format("list of ints expected for argument of '%s', got '%s'", w.option, w.text));
    out.push_back(v);
  }
}

// Text, number, text, number...; a last text without its number is dropped.
// Like sscanf "%lf", the number is read from the start of its component.
void read_value(const value_word& w, string_double_pairs& out)
{
  for (std::size_t i = 0; i + 1 < w.components.size(); i += 2) {
    const char* number = w.components[i + 1].c_str();
    char* end = nullptr;
    const double v = std::strtod(number, &end);
    if (end == number || !std::isfinite(v))
      throw argument_error(format("numeric value expected for argument of '%s', got '%s'", w.option, w.text));
    out.emplace_back(w.components[i], v);
  }
}

// "-slice-depth" and "-slice_depth" both name slice_depth.
std::string option_name(const char* word)
{
  std::string name(word + 1);
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
}

}  // namespace

std::string prop_manager::get_props_as_string(bool all) const
{
  std::string line = shell_quote(get<std::string>("program_name"));
  for (const auto& [name, prop] : props_) {
    if (!all && prop->is_default())
      continue;
    line += " -";
    line += name;
    line += ' ';
    const std::string& prop_name = name;  // clang before 16 cannot capture a structured binding
    const bool written = visit_command_line_types(*prop, [&]<prop_value T>(prop_t<T>& typed) {
      if constexpr (std::same_as<T, string_double_pairs>)
        refuse_unreadable_texts(prop_name, *typed.value_ptr());
      append_value(line, *typed.value_ptr());
    });
    if (!written)
      throw data_error(format("prop_manager::get_props_as_string: unknown prop type %s", prop->type_name()));
  }
  return line;
}

int prop_manager::parse_arg(char**& cursor, char** end)
{
  const char* word = *cursor;
  if (word[0] == '\0')
    throw argument_error("empty (zero size) argument");
  if (word[0] != '-') {
    printf_flush("incorrect delimiter : '%c' ; use '-'\n", word[0]);
    ++cursor;
    return 0;
  }
  if (word[1] == '\0') {
    printf_flush("no argument found\n");
    ++cursor;
    return 0;
  }
  const std::string name = option_name(word);
  ++cursor;

  base_prop* prop = find(name);
  if (!prop) {
    // Launch services hand the program its process serial number as -psn_...
    if (std::strncmp(word + 1, "psn", 3) == 0) {
      printf_flush("process id received as argument from launch services; ignoring.\n");
      return 0;
    }
    throw argument_error(format("'%s' does not name an installed property", word));
  }

  // A bool followed by another option is a bare flag; other types take the next
  // word even when it starts with "-", so negative numbers pass.
  auto* flag = dynamic_cast<prop_t<bool>*>(prop);
  if (cursor == end || (flag && (*cursor)[0] == '-')) {
    if (!flag)
      throw argument_error(format("argument required for '%s'", word));
    flag->set(true, true);
    args_.insert_or_assign(name, "true");
    return 1;
  }

  value_word value{word, *cursor, {}};
  // Recorded before parsing, so the record keeps a word that failed.
  args_.insert_or_assign(name, value.text);
  boost::algorithm::split(value.components, value.text, boost::algorithm::is_any_of(","));

  const bool parsed = visit_command_line_types(*prop, [&]<prop_value T>(prop_t<T>& typed) {
    T v{};
    read_value(value, v);
    typed.set(v, true);
    // An explicit length survives a later rescale.
    if constexpr (std::same_as<T, double>)
      typed.rescalable = false;
  });
  if (!parsed)
    throw data_error(format("don't know how to parse properties of type %s", prop->type_name()));
  ++cursor;
  return 1;
}

int prop_manager::parse_args(char**& cursor, char** end)
{
  int count = 0;
  while (cursor != end)
    count += parse_arg(cursor, end);
  return count;
}

}  // namespace kerfwork
