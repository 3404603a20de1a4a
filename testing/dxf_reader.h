#pragma once
// A reader of the DXF the plotters write, for tests: sections (HEADER,
// TABLES, ENTITIES, any other skipped), each SECTION, 2 name, ..., ENDSEC,
// then EOF. It keeps the header variables (the value of each, as text), the
// layers the LAYER table declares (name and colour), and of the entities the
// LINEs (layer, colour, end points), counting the others; any broken rule
// gives an empty drawing with the reason in `error`. A file without an
// ENTITIES section breaks the rules.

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
  std::map<std::string, std::string> header;  // "$INSUNITS" -> "1"
  std::map<std::string, int> layers;          // declared layer -> its colour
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
// own. Group 0 starts a section marker, a table, a table entry or an entity.
inline dxf_drawing read_dxf(const std::string& text)
{
  std::vector<std::pair<int, std::string>> pairs;
  std::istringstream in(text);
  std::string code_line, value_line;
  while (std::getline(in, code_line)) {
    int code = 0;
    if (!parse_number(trimmed(code_line), code))
      return {{}, {}, {}, "group code is not an integer: '" + code_line + "'"};
    if (!std::getline(in, value_line))
      return {{}, {}, {}, "group code without a value at the end"};
    pairs.emplace_back(code, trimmed(value_line));
  }

  dxf_drawing drawing;
  std::size_t i = 0;
  const auto at = [&](int code, const char* value) {
    return i < pairs.size() && pairs[i].first == code && pairs[i].second == value;
  };
  const auto expect = [&](int code, const char* value) {
    if (at(code, value)) {
      ++i;
      return true;
    }
    drawing.error = std::string("expected ") + std::to_string(code) + " " + value;
    return false;
  };
  const auto fail = [&](const std::string& error) {
    dxf_drawing broken;
    broken.error = error;
    return broken;
  };
  // The groups of one table entry or entity, up to the next group 0.
  const auto groups_of_record = [&] {
    std::map<int, std::string> groups;
    for (; i < pairs.size() && pairs[i].first != 0; ++i)
      groups.emplace(pairs[i].first, pairs[i].second);
    return groups;
  };
  bool entities = false;
  while (!at(0, "EOF")) {
    if (!expect(0, "SECTION"))
      return fail(drawing.error);
    if (i >= pairs.size() || pairs[i].first != 2)
      return fail("section without a name");
    const std::string section = pairs[i++].second;
    entities = entities || section == "ENTITIES";
    while (i < pairs.size() && !at(0, "ENDSEC")) {
      if (section == "HEADER") {
        if (pairs[i].first != 9 || i + 1 >= pairs.size())
          return fail("header variable without a name or a value");
        drawing.header[pairs[i].second] = pairs[i + 1].second;
        for (i += 2; i < pairs.size() && pairs[i].first != 9 && pairs[i].first != 0; ++i) {
        }
        continue;
      }
      if (pairs[i].first != 0)
        return fail(section + " record does not start with group 0");
      const std::string type = pairs[i++].second;
      std::map<int, std::string> groups = groups_of_record();
      if (section == "TABLES" && type == "LAYER" && groups.count(2)) {
        if (!parse_number(groups[62], drawing.layers[groups[2]]))
          return fail("LAYER without a colour");
      } else if (section == "ENTITIES") {
        if (type != "LINE") {
          ++drawing.other_entities;
          continue;
        }
        dxf_line line;
        line.layer = groups[8];
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        if (!parse_number(groups[62], line.color) || !parse_number(groups[10], x0) ||
            !parse_number(groups[20], y0) || !parse_number(groups[11], x1) || !parse_number(groups[21], y1))
          return fail("LINE with a missing or malformed group");
        line.from = {x0, y0};
        line.to = {x1, y1};
        drawing.lines.push_back(line);
      }
    }
    if (!expect(0, "ENDSEC"))
      return fail(drawing.error);
  }
  if (!expect(0, "EOF") || i != pairs.size())
    return fail(drawing.error.empty() ? "data after EOF" : drawing.error);
  if (!entities)
    return fail("no ENTITIES section");
  return drawing;
}

}  // namespace kerfwork::test
