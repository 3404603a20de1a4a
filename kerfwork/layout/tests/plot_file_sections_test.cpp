/*
 * Checks the text that the section writers put into EPS, PostScript and DXF files, without a
 * plotter in between. Each test lets the writers fill an in-memory stream and compares its text,
 * whole where the layout matters and by fragments where single numbers do. The DXF header is also
 * read back through the test reader, which needs the footer written after it to have a complete
 * file. A last test passes null streams.
 */
#include "kerfwork/layout/plot_file_sections.h"

#include "kerfwork/layout/dxf_plotter.h"
#include "testing/dxf_reader.h"
#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kerfwork {
namespace {

using test::memory_file;

// The page is the sheet plus a margin on both sides: (10 + 2 * 0.5) * 72 = 792 and (8 + 2 * 0.5) *
// 72 = 648. The prolog turns showpage into an empty procedure and makes setpagedevice drop its
// operand, so the drawing neither ejects a page nor changes the page setup of a document that
// embeds it.
const char* const eps_comments =
  "%!PS-Adobe-2.0 EPSF-1.2\n"
  "%%Pages: 1\n"
  "%%BoundingBox: 0 0 792 648\n"
  "%%HiResBoundingBox: 0 0 792 648\n"
  "%%EndComments\n"
  "\n"
  "%%BeginProlog\n"
  "save countdictstack mark newpath /showpage {} def /setpagedevice /pop load def\n"
  "%%EndProlog\n"
  "%%Page 1 1\n"
  "%BoundingBox: 0 0 792 648\n"
  "%PageSize: 792 648\n"
  "%Creator: slicer by tallowmere\n"
  "%BeginProlog\n"
  "%EndProlog\n";

const char* const ps_comments =
  "%!PS-Adobe-2.0\n"
  "%BoundingBox: 0 0 792 648\n"
  "%PageSize: 792 648\n"
  "%Creator: kerfwork\n"
  "%%EndComments\n"
  "%BeginProlog\n"
  "%EndProlog\n";

// The clip covers the whole page, margins included, and must come before the translation to keep
// its corner at 0 0.
const char* const clip_lines = "0 0 792 648 setbbox\n0 0 792 648 rectclip\n";
// The origin moves in by the margin, 0.5 * 72 = 36 points. The gsave is undone by the grestore in
// the EPS footer.
const char* const page_opening = "0.000000 setlinewidth\ngsave\n36.000000 36.000000 translate\n";

TEST(PlotPieces, PageHeadersForALetterSheetWithHalfInchMargins)
{
  using header_fn = void (*)(std::FILE*, const vec_t<2>&, const vec_t<2>&, double, double, bool);
  struct Case {
    const char* name;
    header_fn header;
    bool clip;
    const char* comments;
  };
  const Case cases[] = {
    {"eps", write_eps_header, false, eps_comments},
    {"eps clipped", write_eps_header, true, eps_comments},
    {"ps", write_ps_header, false, ps_comments},
    {"ps clipped", write_ps_header, true, ps_comments},
  };
  for (const Case& c : cases) {
    memory_file out;
    c.header(out.get(), {10, 8}, {0.5, 0.5}, 72, 0, c.clip);
    // The comments, the clip when asked for, then the page's opening.
    std::string expected = c.comments;
    if (c.clip)
      expected += clip_lines;
    expected += page_opening;
    EXPECT_EQ(out.text(), expected) << c.name;
  }
}

TEST(PlotPieces, HeaderNumbers)
{
  // %g keeps six significant digits for the boxes; the line width and
  // translation use %f.
  memory_file out;
  // Width (11.5 + 2 * 0.125) * 72 = 846, height (0.25 + 2 * 1) * 72 = 162. The margins become the
  // translation, 9 and 72, while the line width 0.75 goes through unscaled.
  write_eps_header(out.get(), {11.5, 0.25}, {0.125, 1}, 72, 0.75, false);
  const std::string text = out.text();
  EXPECT_NE(text.find("%%BoundingBox: 0 0 846 162\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n0.750000 setlinewidth\ngsave\n9.000000 72.000000 translate\n"),
            std::string::npos)
    << text;

  memory_file big;
  // 100000 * 72 has seven digits, one more than %g keeps, hence the exponent.
  write_ps_header(big.get(), {100000, 1}, {0, 0}, 72, 1, false);
  EXPECT_NE(big.text().find("%BoundingBox: 0 0 7.2e+06 72\n"), std::string::npos);
}

TEST(PlotPieces, EpsBoundingBoxIsInWholePointsRoundedOutwards)
{
  // 10.3 x 2.1 inches is 741.6 x 151.2 points: the structuring comment takes
  // whole points that hold the page, the high-resolution one the exact box.
  memory_file out;
  write_eps_header(out.get(), {10.3, 2.1}, {0, 0}, 72, 1, false);
  const std::string text = out.text();
  // Rounding to the nearest point would give 151 and cut off the top 0.2 points.
  EXPECT_NE(text.find("%%BoundingBox: 0 0 742 152\n"), std::string::npos) << text;
  EXPECT_NE(text.find("%%HiResBoundingBox: 0 0 741.6 151.2\n"), std::string::npos) << text;

  memory_file big;
  write_eps_header(big.get(), {100000, 1}, {0, 0}, 72, 1, false);
  // The whole-point box is spelled out in digits, unlike the plain PostScript header's 7.2e+06 for
  // the same page.
  EXPECT_NE(big.text().find("%%BoundingBox: 0 0 7200000 72\n"), std::string::npos) << big.text();
}

TEST(PlotPieces, FootersAndDxfSections)
{
  memory_file out;
  write_eps_footer(out.get());
  write_dxf_footer(out.get());
  EXPECT_EQ(out.text(), "grestore\nshowpage\n0\nENDSEC\n0\nEOF\n");
}

// The DXF header states the unit of the coordinates and declares every
// layer the plotter writes, with its colour, before the entities begin.
TEST(PlotPieces, DxfHeaderDeclaresInchesAndTheLayers)
{
  memory_file out;
  write_dxf_header(out.get());
  write_dxf_footer(out.get());
  const test::dxf_drawing drawing = test::read_dxf(out.text());
  ASSERT_EQ(drawing.error, "");
  EXPECT_EQ(drawing.header.at("$INSUNITS"), "1");     // inches
  EXPECT_EQ(drawing.header.at("$MEASUREMENT"), "0");  // imperial
  EXPECT_EQ(drawing.header.at("$ACADVER"), "AC1009");
  const std::map<std::string, int> layers = {{"tool_path", 5}, {"annotation", 1}, {"sheet_outline", 6}};
  // Comparing whole maps also catches a layer too many; the loop below then holds the plotter's
  // own table to the same colours.
  EXPECT_EQ(drawing.layers, layers);
  for (const dxf_layer_t& layer : dxf_layers)
    EXPECT_EQ(drawing.layers.at(layer.name), layer.color);
  const std::string text = out.text();
  // A missing TABLES section fails here too, since npos is larger than any position.
  EXPECT_LT(text.find("2\nTABLES\n"), text.find("2\nENTITIES\n"));
  // The expected ending is 36 characters long: an entities section opened by the header and
  // closed, still empty, by the footer.
  EXPECT_EQ(text.substr(text.size() - 36), "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
}

TEST(PlotPieces, PostScriptColorAndPolylines)
{
  struct Case {
    const char* name;
    poly_t polyline;
    double scale;
    vec_t<2> origin;
    const char* expected;
  };
  // The origin is taken off before scaling: (1 - 1) * 72 = 0 and (2 - 1) * 72 = 72. An empty
  // polyline still writes newpath and stroke, and a single point gets a moveto with no lineto.
  const Case cases[] = {
    {"shifted", {{1, 1}, {2, 1}}, 72, {1, 0},
     "newpath\n0.000000 72.000000 moveto\n72.000000 72.000000 lineto\nstroke\n"},
    {"empty", {}, 72, {0, 0}, "newpath\nstroke\n"},
    {"single point", {{0.5, -0.5}}, 2, {0, 0}, "newpath\n1.000000 -1.000000 moveto\nstroke\n"},
  };
  for (const Case& c : cases) {
    memory_file out;
    write_ps_polyline(out.get(), c.polyline, c.scale, c.origin);
    EXPECT_EQ(out.text(), c.expected) << c.name;
  }

  memory_file out;
  write_ps_color(out.get(), {1, 0, 0.25});
  EXPECT_EQ(out.text(), "1.000000 0.000000 0.250000 setrgbcolor\n");
}

TEST(PlotPieces, NullStreamWritesNothing)
{
  // With no stream to read back, the test passes if the calls return; clipping is on so that its
  // branch is run as well.
  write_eps_header(nullptr, {10, 8}, {0.5, 0.5}, 72, 0, true);
  write_ps_polyline(nullptr, {{1, 1}}, 72, {0, 0});
  write_eps_footer(nullptr);
}

}  // namespace
}  // namespace kerfwork
