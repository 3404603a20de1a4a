/*
 * Runs the page conversions and the drawing writer on real files in temporary folders and inspects
 * what they leave behind, partly with outside programs: gs, pstoedit, pdfinfo and qpdf have to be
 * on the PATH. drawing() supplies the page that the tests write as EPS and hand to convert_eps. A
 * program that fails or is missing is reported on standard output and not by an exception, so
 * those tests capture the output. The closing tests work in memory, on text placement and on the
 * bounds, shifting and scaling of cut outlines.
 */
#include "kerfwork/layout/eps_convert.h"
#include "kerfwork/layout/line_drawing.h"

#include "kerfwork/base/error.h"
#include "testing/layout_fixtures.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

namespace kerfwork {
namespace {

using test::in;

namespace fs = std::filesystem;

std::string read(const std::string& path)
{
  // A file that cannot be opened reads as an empty string, so the callers' searches for expected
  // text fail instead of crashing.
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a checking program with the file as one argument; its output.
std::string check_output(const std::string& program, const std::string& file, int* status = nullptr)
{
  const std::string command = program + " '" + file + "' 2>&1";  // test names hold no single quote
  std::FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[256];
  // Reads to the end of the pipe before closing it, so the program can finish writing and its exit
  // status is its own.
  while (std::fgets(buffer, sizeof buffer, pipe))
    out += buffer;
  const int rc = pclose(pipe);
  if (status)
    *status = rc;
  return out;
}

std::shared_ptr<line_drawing_t> drawing()
{
  auto props = std::make_shared<prop_manager>();
  // At 72 points to the unit, the 10 x 8 page measures 720 x 576 points.
  props->add_prop("unit_conversion", 72.0, false);
  auto d = std::make_shared<line_drawing_t>(props);
  d->size = {10, 8};
  // A blue line of three points and a red one of two: the colours lead to different DXF layers,
  // and the points add up to the five vertices counted after a conversion.
  d->add_polyline({{1, 1}, {9, 1}, {9, 7}}, {0, 0, 1});
  d->add_polyline({{1, 1}, {5, 7}}, {1, 0, 0});
  return d;
}

TEST(EpsConvert, FormatsAndNames)
{
  // (file, format, text of the error or "" for none); none of them may print.
  const struct {
    const char* file;
    const char* format;
    const char* error;
  } cases[] = {
      {"plan.eps", "eps", ""},
      {"plan.eps", "svg", "convert_eps: unknown format \"svg\""},
      {"plan.ps", "pdf", "boost::ends_with(filename, \".eps\")"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    std::string error;
    try {
      convert_eps(c.file, c.format, 10, 8, 72, true);
    } catch (const data_error& e) {
      error = e.what();
    }
    const std::string log = testing::internal::GetCapturedStdout();
    // Needed beside the search below, which finds an empty expected text in any string and so
    // would accept an unexpected error.
    EXPECT_EQ(error.empty(), *c.error == 0) << c.file << " " << c.format;
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    if (std::string(c.file) != "plan.ps") {  // the assertion prints its own line
      EXPECT_EQ(log, "") << c.file << " " << c.format;
    }
  }
}

TEST(EpsConvert, PdfAndDxfFromAWrittenPage)
{
  const quillon::test::TempFolder dir;
  drawing()->write(in(dir, "plan"), "eps", {0, 0}, false);
  // The PDF conversion is asked to remove its page, so the DXF conversion gets a copy of its own.
  fs::copy_file(in(dir, "plan.eps"), in(dir, "keep.eps"));

  testing::internal::CaptureStdout();
  convert_eps(in(dir, "plan.eps"), "pdf", 10, 8, 72, true);
  convert_eps(in(dir, "keep.eps"), "dxf", 10, 8, 72, false);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("converting " + (in(dir, "plan.eps")) + " to " + (in(dir, "plan.pdf"))), std::string::npos) << log;

  ASSERT_TRUE(fs::exists(in(dir, "plan.pdf")));
  EXPECT_FALSE(fs::exists(in(dir, "plan.eps")));  // removed after the conversion succeeded
  EXPECT_NE(check_output("pdfinfo", in(dir, "plan.pdf")).find("720 x 576 pts"), std::string::npos);
  // Starts at a value other than success, so the check cannot pass unless the status was really
  // stored.
  int status = -1;
  check_output("qpdf --check", in(dir, "plan.pdf"), &status);
  EXPECT_EQ(status, 0);

  EXPECT_TRUE(fs::exists(in(dir, "keep.eps")));  // not asked to remove
  // The page's two polylines come back as DXF polylines (or lines).
  std::istringstream dxf(read(in(dir, "keep.dxf")));
  int polylines = 0, vertices = 0;
  for (std::string line; std::getline(dxf, line);) {
    polylines += line == "POLYLINE" || line == "LINE";
    vertices += line == "VERTEX";
  }
  EXPECT_EQ(polylines, 2);
  EXPECT_EQ(vertices, 5);
}

TEST(EpsConvert, FailedConversionKeepsThePage)
{
  const quillon::test::TempFolder dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // conversion reads it.
  std::ofstream(in(dir, "broken.eps")) << "%!PS-Adobe-3.0 EPSF-3.0\nthis is not postscript {\n";
  testing::internal::CaptureStdout();
  // Removal is requested here, so a page that is still there shows that only a successful
  // conversion deletes it.
  convert_eps(in(dir, "broken.eps"), "pdf", 10, 8, 72, true);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::exists(in(dir, "broken.eps")));
  EXPECT_NE(log.find("conversion of " + (in(dir, "broken.eps")) + " failed: status"), std::string::npos) << log;
}

TEST(EpsConvert, MissingProgramIsReportedAndThePageKept)
{
  const quillon::test::TempFolder dir;
  drawing()->write(in(dir, "plan"), "eps", {0, 0}, false);
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  const std::string path = std::getenv("PATH");
  setenv("PATH", (in(dir, "no-programs-here")).c_str(), 1);
  testing::internal::CaptureStdout();
  convert_eps(in(dir, "plan.eps"), "pdf", 10, 8, 72, true);
  // Uses the same page again, which works only because the failed PDF conversion kept it.
  convert_eps(in(dir, "plan.eps"), "dxf", 10, 8, 72, true);
  const std::string log = testing::internal::GetCapturedStdout();
  // Restored before the expectations, since later tests start programs through the PATH again.
  setenv("PATH", path.c_str(), 1);
  EXPECT_NE(log.find("could not find Ghostscript executable (gs).\n"), std::string::npos) << log;
  EXPECT_NE(log.find("could not find pstoedit executable (pstoedit).\n"), std::string::npos) << log;
  EXPECT_NE(log.find("BAD SYSTEM CALL: gs -> "), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(in(dir, "plan.eps")));
}

TEST(EpsConvert, FileNamesAreOneArgumentWhateverTheyHold)
{
  const quillon::test::TempFolder dir;
  // If a shell interpreted any part of this name, one of the touch commands could leave a file x,
  // y or z behind.
  const std::string stem = in(dir, "a \"b\" $(touch x) `touch y`; touch z");
  drawing()->write(stem, "eps", {0, 0}, false);
  testing::internal::CaptureStdout();
  convert_eps(stem + ".eps", "pdf", 10, 8, 72, true);
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(fs::exists(stem + ".pdf"));
  for (const char* stray : {"x", "y", "z"}) {
    EXPECT_FALSE(fs::exists(in(dir, stray))) << stray;
    // A relative touch would write to the working directory and not to the temporary folder, so
    // both places are searched.
    EXPECT_FALSE(fs::exists(stray)) << stray;
  }
}

TEST(LineDrawing, WritesEachFormat)
{
  const quillon::test::TempFolder dir;
  const auto d = drawing();
  write_line_drawings(in(dir, "cores"), {d, d}, "eps");
  for (const char* name : {"cores-0.eps", "cores-1.eps"}) {
    const std::string eps = read(in(dir, name));
    EXPECT_EQ(eps.rfind("%!PS-Adobe", 0), 0u) << name;
    int status = -1;
    // The nullpage device interprets the whole page without drawing it, so the exit status tells
    // whether the PostScript runs.
    check_output("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=nullpage", in(dir, name), &status);
    EXPECT_EQ(status, 0) << name;
  }

  d->write(in(dir, "plan"), "ps", {0, 0}, false);
  EXPECT_EQ(read(in(dir, "plan.ps")).rfind("%!PS", 0), 0u);

  d->write(in(dir, "plan"), "dxf", {0, 0}, false);
  const std::string dxf = read(in(dir, "plan.dxf"));
  // moveto is a PostScript operator; finding it would mean that page code had been written under
  // the DXF name.
  EXPECT_EQ(dxf.find("moveto"), std::string::npos);
  EXPECT_NE(dxf.find("tool_path"), std::string::npos);
  EXPECT_NE(dxf.find("annotation"), std::string::npos);
  EXPECT_NE(dxf.find("EOF"), std::string::npos);

  EXPECT_THROW(d->write(in(dir, "plan"), "svg", {0, 0}, false), data_error);
  EXPECT_THROW(d->write(in(dir, "no/such/folder/plan"), "eps", {0, 0}, false), data_error);
}

TEST(LineDrawing, TextAlignment)
{
  auto d = drawing();
  const std::size_t before = d->polylines.size();
  d->add_text("", {1, 0, 0}, {0, 0}, 1, {1, 0}, 0);
  EXPECT_EQ(d->polylines.size(), before);

  double left[3];
  for (int alignment = 0; alignment < 3; ++alignment) {
    // Placing text needs no properties, so a null pointer is enough here.
    line_drawing_t t(nullptr);
    t.add_text("HI", {1, 0, 0}, {10, 0}, 1, {1, 0}, alignment);
    ASSERT_FALSE(t.polylines.empty());
    EXPECT_EQ(t.colors.size(), t.polylines.size());
    left[alignment] = bounding_box(t.polylines).min.x();
  }
  // Centred moves left by half what end-aligned moves.
  EXPECT_LT(left[1], left[0]);
  // For a text of width w the left edges are expected at 0, -w/2 and -w from the first, so the
  // end-aligned shift is twice the centred one.
  EXPECT_NEAR(left[0] - left[2], 2 * (left[0] - left[1]), 1e-9);
}

TEST(LineDrawing, CutOutlineBoundsNormalizeFit)
{
  cut_outline_t empty;
  EXPECT_TRUE(empty.bounds().empty());
  empty.normalize();
  EXPECT_EQ(empty.width, 0);

  cut_outline_t c;
  // The second outline is a single point inside the box of the first: it leaves the bounds alone
  // but must be moved and scaled along with the rest.
  c.outlines = {{{2, 3}, {6, 3}, {6, 5}}, {{4, 4}}};
  EXPECT_EQ(c.bounds(), box_t<2>(vec_t<2>(2, 3), vec_t<2>(6, 5)));
  cut_outline_t n = c;
  n.normalize();
  EXPECT_EQ(n.width, 4);
  EXPECT_EQ(n.height, 2);
  // Normalizing subtracts the lower corner (2, 3), so (6, 5) becomes (4, 2), which is also the new
  // width and height.
  EXPECT_EQ(n.outlines[0], (poly_t{{0, 0}, {4, 0}, {4, 2}}));

  cut_outline_t f = c;
  f.width = 2;
  // The outlines span 4 x 2, so the factors are 2 / 4 = 0.5 and 10 / 2 = 5, and the smaller one
  // applies to both axes. The point (4, 4) moves to (2, 1) and scales to (1, 0.5).
  f.height = 10;  // the width limits: factor 0.5
  f.fit();
  EXPECT_EQ(f.outlines[0], (poly_t{{0, 0}, {2, 0}, {2, 1}}));
  EXPECT_EQ(f.outlines[1], (poly_t{{1, 0.5}}));
}

}  // namespace
}  // namespace kerfwork
