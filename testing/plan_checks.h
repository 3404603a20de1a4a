#pragma once
// Checks of written cutting plans with real readers, for tests: the files a
// folder holds, the entries of a zip archive (unzip), Ghostscript's rendering
// and bounding box of an EPS sheet, qpdf's check and pdfinfo's page sizes of
// a PDF, and the rules a DXF plan keeps (read with the tests' DXF reader).
//
// The outside programs are run through the shell; haveTool says whether one
// is installed (a test that skips without one asks toolInstalled of
// required_tools.h, which fails it under CI instead). Each check returns a
// description of the first problem found, "" when there is none.

#include "testing/dxf_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace quillon::test {

inline std::string readText(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The regular files under `folder`, relative to it.
inline std::set<std::string> filesIn(const std::filesystem::path& folder)
{
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      names.insert(std::filesystem::relative(entry.path(), folder).string());
  return names;
}

// The standard output and error of a shell command, and its exit status.
inline std::pair<std::string, int> runCommand(const std::string& command)
{
  std::string out;
  std::FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p)
    return {"", -1};
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, p))
    out += buffer;
  return {out, ::pclose(p)};
}

inline bool haveTool(const char* tool) { return runCommand(std::string("command -v ") + tool).second == 0; }

// `word` as one word of a POSIX shell command.
inline std::string shellQuoted(const std::string& word)
{
  std::string quoted = "'";
  for (char c : word)
    quoted += c == '\'' ? std::string("'\"'\"'") : std::string(1, c);
  return quoted + "'";
}

// The entry names of a zip archive, one a line, in order ("" when it is no
// archive).
inline std::string zipEntries(const std::filesystem::path& archive)
{
  const auto [names, status] = runCommand("unzip -Z1 " + shellQuoted(archive.string()));
  return status == 0 ? names : "";
}

// The pixels of a page rendered by Ghostscript at 20 dpi (binary PPM).
inline std::string renderedPage(const std::filesystem::path& file, const std::string& options,
                                const std::string& after = "")
{
  const std::filesystem::path ppm = file.string() + ".ppm";
  const auto [text, status] = runCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r20 -sOutputFile=" +
                                         shellQuoted(ppm.string()) + " " + options + " " + shellQuoted(file.string()) + " " + after);
  EXPECT_EQ(status, 0) << text;
  return readText(ppm);
}

struct Box {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// An EPS sheet: Ghostscript renders it (png16m) and its bbox device finds a
// drawing inside the declared bounding box, as wide as `minWidth` at least.
inline std::string epsProblems(const std::filesystem::path& eps, double minWidth = 0)
{
  Box declared;
  const std::string text = readText(eps);
  const auto at = text.find("%%BoundingBox:");
  if (text.rfind("%!PS", 0) != 0 || at == std::string::npos ||
      std::sscanf(text.c_str() + at, "%%%%BoundingBox: %lf %lf %lf %lf", &declared.x0, &declared.y0, &declared.x1,
                  &declared.y1) != 4)
    return eps.string() + ": no EPS header with a bounding box";
  const std::string gs = "gs -q -dSAFER -dBATCH -dNOPAUSE -dEPSCrop ";
  const std::filesystem::path png = eps.string() + ".png";
  const auto [rendered, status] = runCommand(gs + "-sDEVICE=png16m -r10 -sOutputFile=" + shellQuoted(png.string()) + " " +
                                             shellQuoted(eps.string()) + " -c 'systemdict /showpage get exec'");
  std::filesystem::remove(png);
  if (status != 0)
    return eps.string() + ": Ghostscript fails to render it: " + rendered;
  const auto [measured, ok] = runCommand(gs + "-sDEVICE=bbox " + shellQuoted(eps.string()) + " -c 'systemdict /showpage get exec'");
  Box found;
  const auto hires = measured.find("%%HiResBoundingBox:");
  if (ok != 0 || hires == std::string::npos ||
      std::sscanf(measured.c_str() + hires, "%%%%HiResBoundingBox: %lf %lf %lf %lf", &found.x0, &found.y0, &found.x1,
                  &found.y1) != 4)
    return eps.string() + ": no bounding box measured: " + measured;
  const double slack = 0.5;
  if (found.x0 < declared.x0 - slack || found.y0 < declared.y0 - slack || found.x1 > declared.x1 + slack ||
      found.y1 > declared.y1 + slack)
    return eps.string() + ": the drawing leaves the declared bounding box: " + measured;
  if (found.x1 - found.x0 < minWidth)
    return eps.string() + ": the drawing is narrower than expected: " + measured;
  return "";
}

// A PDF: qpdf --check passes; the page sizes pdfinfo reports (points).
inline std::string pdfProblems(const std::filesystem::path& pdf, std::vector<std::pair<double, double>>& pages)
{
  pages.clear();
  const auto [check, status] = runCommand("qpdf --check " + shellQuoted(pdf.string()));
  if (status != 0)
    return pdf.string() + ": qpdf --check fails: " + check;
  const auto [info, ok] = runCommand("pdfinfo -f 1 -l 100000 " + shellQuoted(pdf.string()));
  // pdfinfo writes "Pages:  N" and, per page, "Page  K size: W x H pts ...";
  // read line by line (the <regex> engine costs build time and warnings).
  long count = -1;
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    unsigned page = 0;
    double width = 0, height = 0;
    if (std::sscanf(line.c_str(), "Page %u size: %lf x %lf pts", &page, &width, &height) == 3)
      pages.emplace_back(width, height);
    else if (line.rfind("Pages:", 0) == 0)
      std::sscanf(line.c_str(), "Pages: %ld", &count);
  }
  if (ok != 0 || count < 0)
    return pdf.string() + ": pdfinfo gives no page count: " + info;
  if (pages.size() != std::size_t(count))
    return pdf.string() + ": pdfinfo lists " + std::to_string(pages.size()) + " page sizes for " +
           std::to_string(count) + " pages";
  return "";
}

// A DXF plan: it reads back, says its coordinates are inches, declares
// exactly the plans' three layers with their colours, and holds only LINE
// entities, each on a declared layer in its colour ("tool_path" 5,
// "annotation" 1, "sheet_outline" 6), all within [0, stock] (inches).
inline std::string dxfProblems(const kerfwork::test::dxf_drawing& drawing, double stockWidth, double stockHeight)
{
  if (!drawing.error.empty())
    return "unreadable DXF: " + drawing.error;
  if (drawing.other_entities != 0)
    return std::to_string(drawing.other_entities) + " entities other than LINE";
  const auto units = drawing.header.find("$INSUNITS");
  if (units == drawing.header.end() || units->second != "1")
    return "no $INSUNITS of inches in the header";
  const std::map<std::string, int> layers = {{"tool_path", 5}, {"annotation", 1}, {"sheet_outline", 6}};
  if (drawing.layers != layers)
    return "the layer table does not declare tool_path 5, annotation 1 and sheet_outline 6";
  const double tol = 1e-6;
  for (const auto& line : drawing.lines) {
    const auto layer = layers.find(line.layer);
    if (layer == layers.end() || layer->second != line.color)
      return "a LINE on layer '" + line.layer + "' with colour " + std::to_string(line.color);
    for (const auto& p : {line.from, line.to})
      if (p.x() < -tol || p.y() < -tol || p.x() > stockWidth + tol || p.y() > stockHeight + tol)
        return "a LINE point outside the stock: " + std::to_string(p.x()) + ", " + std::to_string(p.y());
  }
  return "";
}

// The closed loops the lines of one layer form, each as its points in order
// (the first not repeated); "" in `problem` unless a point ends an odd
// number of lines, that is, some line belongs to no closed loop. Points
// are matched as the file writes them (six decimals).
struct DxfLoops {
  std::vector<std::vector<kerfwork::vec_t<2>>> loops;
  std::string problem;
};

inline DxfLoops dxfLoops(const kerfwork::test::dxf_drawing& drawing, const std::string& layer)
{
  using Key = std::pair<long long, long long>;
  const auto key = [](const kerfwork::vec_t<2>& p) { return Key(std::llround(p.x() * 1e6), std::llround(p.y() * 1e6)); };
  std::vector<const kerfwork::test::dxf_line*> lines;
  std::map<Key, std::vector<std::size_t>> at;
  for (const auto& line : drawing.lines)
    if (line.layer == layer && key(line.from) != key(line.to)) {
      at[key(line.from)].push_back(lines.size());
      at[key(line.to)].push_back(lines.size());
      lines.push_back(&line);
    }
  DxfLoops result;
  for (const auto& [point, ends] : at)
    if (ends.size() % 2 != 0) {
      result.problem = "an open path on layer " + layer + " at " + std::to_string(point.first * 1e-6) + ", " +
                       std::to_string(point.second * 1e-6);
      return result;
    }
  // Every point is met an even number of times: the lines split into closed
  // trails, walked from any unused line until the walk comes back.
  std::vector<bool> used(lines.size(), false);
  for (std::size_t first = 0; first < lines.size(); ++first) {
    if (used[first])
      continue;
    std::vector<kerfwork::vec_t<2>> loop{lines[first]->from};
    used[first] = true;
    const Key start = key(lines[first]->from);
    Key here = key(lines[first]->to);
    kerfwork::vec_t<2> point = lines[first]->to;
    while (here != start) {
      loop.push_back(point);
      std::size_t next = lines.size();
      for (std::size_t i : at[here])
        if (!used[i]) {
          next = i;
          break;
        }
      if (next == lines.size())
        break;
      used[next] = true;
      const bool forward = key(lines[next]->from) == here;
      point = forward ? lines[next]->to : lines[next]->from;
      here = key(point);
    }
    result.loops.push_back(std::move(loop));
  }
  return result;
}

inline double loopArea(const std::vector<kerfwork::vec_t<2>>& loop)
{
  double twice = 0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const auto& a = loop[i];
    const auto& b = loop[(i + 1) % loop.size()];
    twice += a.x() * b.y() - b.x() * a.y();
  }
  return std::abs(twice) / 2;
}

inline bool insideLoop(const std::vector<kerfwork::vec_t<2>>& loop, const kerfwork::vec_t<2>& p)
{
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const auto &a = loop[i], &b = loop[j];
    if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x())
      inside = !inside;
  }
  return inside;
}

// The cut layer of a plan holding `parts` parts: every cut line lies on a
// closed loop; of the loops that lie inside no larger one (the parts'
// outlines, and cuts that stray outside them), the `parts` largest each
// hold some of the plan's annotation (their part's label): each part's
// outline is there, closed, on the cut layer.
inline std::string cutOutlineProblems(const kerfwork::test::dxf_drawing& drawing, std::size_t parts)
{
  DxfLoops cut = dxfLoops(drawing, "tool_path");
  if (!cut.problem.empty())
    return cut.problem;
  std::sort(cut.loops.begin(), cut.loops.end(),
            [](const auto& a, const auto& b) { return loopArea(a) > loopArea(b); });
  std::vector<std::size_t> outer;
  for (std::size_t i = 0; i < cut.loops.size(); ++i) {
    bool inner = false;
    for (std::size_t j = 0; j < i && !inner; ++j)
      inner = std::any_of(cut.loops[i].begin(), cut.loops[i].end(),
                          [&](const auto& p) { return insideLoop(cut.loops[j], p); });
    if (!inner)
      outer.push_back(i);
  }
  if (outer.size() < parts)
    return std::to_string(outer.size()) + " outlines on the cut layer for " + std::to_string(parts) + " parts";
  std::vector<kerfwork::vec_t<2>> notes;
  for (const auto& line : drawing.lines)
    if (line.layer == "annotation")
      notes.push_back(line.from);
  for (std::size_t k = 0; k < parts; ++k)
    if (std::none_of(notes.begin(), notes.end(), [&](const auto& p) { return insideLoop(cut.loops[outer[k]], p); }))
      return "a part's outline missing from the cut layer: a cut loop of area " +
             std::to_string(loopArea(cut.loops[outer[k]])) + " holds no label";
  return "";
}

inline std::string dxfProblems(const std::filesystem::path& dxf, double stockWidth, double stockHeight)
{
  const std::string problems = dxfProblems(kerfwork::test::read_dxf(readText(dxf)), stockWidth, stockHeight);
  return problems.empty() ? "" : dxf.string() + ": " + problems;
}

}  // namespace quillon::test
