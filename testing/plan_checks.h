#pragma once
// Checks of written cutting plans with real readers, for tests: the files a
// folder holds, the entries of a zip archive (unzip), Ghostscript's rendering
// and bounding box of an EPS sheet, qpdf's check and pdfinfo's page sizes of
// a PDF, and the rules a DXF plan keeps (read with the tests' DXF reader).
//
// The outside programs are run through the shell; haveTool says whether one
// is installed, so a test can skip when it is not. Each check returns a
// description of the first problem found, "" when there is none.

#include "kerfwork/layout/tests/dxf_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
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
  std::smatch count;
  if (ok != 0 || !std::regex_search(info, count, std::regex("Pages: +([0-9]+)\n")))
    return pdf.string() + ": pdfinfo gives no page count: " + info;
  const std::regex size("Page +[0-9]+ size: +([0-9.]+) x ([0-9.]+) pts");
  for (auto it = std::sregex_iterator(info.begin(), info.end(), size); it != std::sregex_iterator(); ++it)
    pages.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
  if (pages.size() != std::stoul(count[1]))
    return pdf.string() + ": pdfinfo lists " + std::to_string(pages.size()) + " page sizes for " + count[1].str() +
           " pages";
  return "";
}

// A DXF plan: it reads back, holds only LINE entities, each on "tool_path"
// with colour 5 or "annotation" with colour 1, all within [0, stock].
inline std::string dxfProblems(const kerfwork::test::dxf_drawing& drawing, double stockWidth, double stockHeight)
{
  if (!drawing.error.empty())
    return "unreadable DXF: " + drawing.error;
  if (drawing.other_entities != 0)
    return std::to_string(drawing.other_entities) + " entities other than LINE";
  const double tol = 1e-6;
  for (const auto& line : drawing.lines) {
    if (!(line.layer == "tool_path" && line.color == 5) && !(line.layer == "annotation" && line.color == 1))
      return "a LINE on layer '" + line.layer + "' with colour " + std::to_string(line.color);
    for (const auto& p : {line.from, line.to})
      if (p.x() < -tol || p.y() < -tol || p.x() > stockWidth + tol || p.y() > stockHeight + tol)
        return "a LINE point outside the stock: " + std::to_string(p.x()) + ", " + std::to_string(p.y());
  }
  return "";
}

inline std::string dxfProblems(const std::filesystem::path& dxf, double stockWidth, double stockHeight)
{
  const std::string problems = dxfProblems(kerfwork::test::read_dxf(readText(dxf)), stockWidth, stockHeight);
  return problems.empty() ? "" : dxf.string() + ": " + problems;
}

}  // namespace quillon::test
