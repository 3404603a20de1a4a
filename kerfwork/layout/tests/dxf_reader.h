#pragma once
// A reader of the DXF the plotters write, for tests: SECTION ENTITIES, then
// entities each starting with group 0, ENDSEC, EOF. Of the entities it keeps
// the LINEs (layer, colour, end points) and counts the others; any broken rule
// gives an empty drawing with the reason in `error`.

#include "kerfwork/base/vec.h"

#include <charconv>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kerfwork::test {

struct dxf_line {
  std::string layer;
  int color = 0;
  vec_t<2> from, to;
};

struct dxf_drawing {
  std::vector<dxf_line> lines;
  std::string error;       // empty when the file followed the rules
  int other_entities = 0;  // entities of any other type, skipped
};

inline std::string trimmed(const std::string& s)
{
  const auto first = s.find_first_not_of(" \t\r");
  const auto last = s.find_last_not_of(" \t\r");
  return first == std::string::npos ? "" : s.substr(first, last - first + 1);
}

template <typename T>
inline bool parse_number(const std::string& text, T& value)
{
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

// A DXF file is a sequence of group-code / value pairs, each on a line of its
// own. Group 0 starts a section marker or an entity; a file of entities only
// is SECTION, 2 ENTITIES, the entities, ENDSEC, EOF.
inline dxf_drawing read_dxf(const std::string& text)
{
  std::vector<std::pair<int, std::string>> pairs;
  std::istringstream in(text);
  std::string code_line, value_line;
  while (std::getline(in, code_line)) {
    int code = 0;
    if (!parse_number(trimmed(code_line), code))
      return {{}, "group code is not an integer: '" + code_line + "'"};
    if (!std::getline(in, value_line))
      return {{}, "group code without a value at the end"};
    pairs.emplace_back(code, trimmed(value_line));
  }

  dxf_drawing drawing;
  std::size_t i = 0;
  auto expect = [&](int code, const char* value) {
    if (i < pairs.size() && pairs[i].first == code && pairs[i].second == value) {
      ++i;
      return true;
    }
    drawing.error = std::string("expected ") + std::to_string(code) + " " + value;
    return false;
  };
  if (!expect(0, "SECTION") || !expect(2, "ENTITIES"))
    return drawing;
  while (i < pairs.size() && !(pairs[i].first == 0 && pairs[i].second == "ENDSEC")) {
    if (pairs[i].first != 0) {
      drawing.error = "entity does not start with group 0";
      return drawing;
    }
    const std::string type = pairs[i++].second;
    std::map<int, std::string> groups;
    for (; i < pairs.size() && pairs[i].first != 0; ++i)
      groups[pairs[i].first] = pairs[i].second;
    if (type != "LINE") {
      ++drawing.other_entities;
      continue;
    }
    dxf_line line;
    line.layer = groups[8];
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!parse_number(groups[62], line.color) || !parse_number(groups[10], x0) ||
        !parse_number(groups[20], y0) || !parse_number(groups[11], x1) || !parse_number(groups[21], y1)) {
      drawing.error = "LINE with a missing or malformed group";
      return drawing;
    }
    line.from = {x0, y0};
    line.to = {x1, y1};
    drawing.lines.push_back(line);
  }
  if (expect(0, "ENDSEC") && expect(0, "EOF") && i != pairs.size())
    drawing.error = "data after EOF";
  return drawing;
}

}  // namespace kerfwork::test
