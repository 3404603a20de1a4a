#pragma once
// Small IGES files written by hand for the reader's tests: entities given
// as their parameter text and directory fields, laid out in 80-column
// lines with the directory pointers, parameter pointers, line counts and
// terminate line filled in; and a stream over any text.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace nurbs_test {

struct IgesEntity {
  int type = 0;
  std::string params;          // the record up to and with ';'
  std::string status = "00000000";  // blank, subordinate, use, hierarchy
  int transformation = 0;      // directory pointer of a 124
  int form = 0;
  int lineCountDelta = 0;      // added to the true parameter line count
};

// A text padded or cut to width columns. (The lines are built by
// appending, never by resizing a moved string or chaining operator+ on
// temporaries: both trip a false array-bounds warning of g++ 12.)
inline std::string column(const std::string& text, std::size_t width)
{
  std::string out(width, ' ');
  text.copy(out.data(), std::min(width, text.size()));
  return out;
}

inline std::string right(long value, std::size_t width)
{
  const std::string digits = std::to_string(value);
  if (digits.size() >= width) return digits;
  std::string out(width - digits.size(), ' ');
  out += digits;
  return out;
}

// A real number as an IGES parameter: every digit a double holds, with a
// decimal point even when whole ("2." rather than "2", an integer there).
inline std::string real(double v)
{
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  std::string s = text;
  if (s.find_first_of(".e") == std::string::npos) s += '.';
  return s;
}

// The pieces joined, appended one by one.
inline std::string joined(std::initializer_list<std::string> pieces)
{
  std::string out;
  for (const std::string& p : pieces) out += p;
  return out;
}

inline std::string sectionLine(const std::string& data, char section, int sequence)
{
  std::string line = column(data, 72);
  line += section;
  line += right(sequence, 7);
  line += '\n';
  return line;
}

// The record cut into lines of at most 64 data columns, each ending after a
// delimiter where one falls within the columns.
inline std::vector<std::string> recordLines(const std::string& record)
{
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < record.size()) {
    std::size_t take = record.size() - at;
    if (take > 64) {
      take = 64;
      const std::size_t cut = record.find_last_of(",;", at + 63);
      if (cut != std::string::npos && cut >= at) take = cut - at + 1;
    }
    lines.push_back(record.substr(at, take));
    at += take;
  }
  return lines;
}

struct IgesText {
  std::string start, global, directory, parameter;
  int s = 0, g = 0, d = 0, p = 0;

  std::string terminate(char dropLetter = 0) const
  {
    std::string t;
    const char letters[4] = {'S', 'G', 'D', 'P'};
    const int counts[4] = {s, g, d, p};
    for (int k = 0; k < 4; ++k)
      t += letters[k] == dropLetter ? std::string(8, ' ') : joined({std::string(1, letters[k]), right(counts[k], 7)});
    return sectionLine(t, 'T', 1);
  }
  std::string text() const { return joined({start, global, directory, parameter, terminate()}); }
};

inline IgesText igesText(const std::vector<IgesEntity>& entities)
{
  IgesText f;
  f.start = sectionLine("hand-written test file", 'S', ++f.s);
  f.global = sectionLine("1H,,1H;,4Htest,8Htest.igs;", 'G', ++f.g);
  for (std::size_t k = 0; k < entities.size(); ++k) {
    const IgesEntity& e = entities[k];
    const int pointer = 2 * static_cast<int>(k) + 1;
    const std::vector<std::string> lines = recordLines(e.params);
    const int first = f.p + 1;
    for (const std::string& line : lines)
      f.parameter += joined({column(line, 64), right(pointer, 8), "P", right(++f.p, 7), "\n"});
    const int count = static_cast<int>(lines.size()) + e.lineCountDelta;
    f.directory += joined({right(e.type, 8), right(first, 8), right(0, 8), right(1, 8), right(0, 8), right(0, 8),
                           right(e.transformation, 8), right(0, 8), column(e.status, 8), "D", right(++f.d, 7), "\n"});
    f.directory += joined({right(e.type, 8), right(0, 8), right(0, 8), right(count, 8), right(e.form, 8),
                           std::string(24, ' '), right(0, 8), "D", right(++f.d, 7), "\n"});
  }
  return f;
}

// A quarter of a ring about the z axis (radii 1 and 2, height 3) as one
// rational surface: u a quarter circle (weights 1, 1/sqrt 2, 1), v of
// degree 1 round the ring's rectangular cross-section, closed, with its
// corner at (2, 0) given twice (a span of v of no extent).
inline std::string quarterRing()
{
  const double w = std::sqrt(0.5);
  const double around[3][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}};  // x, y, weight
  const double section[6][2] = {{1, 0}, {2, 0}, {2, 0}, {2, 3}, {1, 3}, {1, 0}};  // distance from the axis, z
  std::string r = "128,2,5,2,1,0,1,0,0,0,0.,0.,0.,1.,1.,1.,0.,0.,0.2,0.4,0.6,0.8,1.,1.";
  for (int j = 0; j < 6; ++j)
    for (const auto& a : around) r += "," + real(a[2]);
  for (const auto& p : section)
    for (const auto& a : around)
      r += "," + real(a[0] * p[0]) + "," + real(a[1] * p[0]) + "," + real(p[1]);
  return r + ",0.,1.,0.,1.;";
}

// One parametric spline (112) of n cubic segments: the line from the
// origin to (n, 0, 0), segment k being x = k + s.
inline std::string parametricSplineFile(int n)
{
  std::string record = "112,3,3,3," + std::to_string(n);
  for (int k = 0; k <= n; ++k) record += "," + real(k);
  for (int k = 0; k <= n; ++k) record += "," + real(k) + ",1.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.";
  return igesText({{112, record + ";"}}).text();
}

// A temporary stream holding the bytes, positioned at the start; closed by
// the owner.
inline std::FILE* streamOf(const std::string& bytes)
{
  std::FILE* file = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return file;
}

}  // namespace nurbs_test
