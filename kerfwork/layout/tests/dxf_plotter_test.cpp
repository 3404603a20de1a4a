/*
 * Drives a plotter that writes to an in-memory stream and compares the DXF text, or the plotter's
 * transform and colour code, with fixed expectations. Coordinates go in at 72 units to the inch
 * and come out in inches with six decimals. The colour picks the layer, new_path turns the next
 * point into a mere move, and a later point writes a LINE from the point before it, so the order
 * of calls decides the text.
 */
#include "kerfwork/layout/dxf_plotter.h"

#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kerfwork {
namespace {

using test::memory_file;

std::string line_entity(const char* layer, int color, const char* x0, const char* y0, const char* x1,
                        const char* y1)
{
  // Coordinates are passed as text, so a comparison also pins the order of the groups and the
  // number of decimals.
  return std::string("0\nLINE\n8\n") + layer + "\n62\n" + std::to_string(color) + "\n10\n" + x0 +
         "\n20\n" + y0 + "\n11\n" + x1 + "\n21\n" + y1 + "\n";
}

// Draws the segment (72, 0)-(144, 72) in the given colour.
std::string segment_in(const vec_t<3>& color)
{
  memory_file out;
  dxf_plotter_t plotter(out.get());
  plotter.set_color(color);
  // Without new_path the first point would itself draw a line, from the origin to (72, 0).
  plotter.new_path({});
  plotter.point({72, 0});
  plotter.point({144, 72});
  return out.text();
}

TEST(DxfPlotter, OneLinePerSegmentInInches)
{
  EXPECT_EQ(segment_in({0, 0, 1}),
            line_entity("tool_path", 5, "1.000000", "0.000000", "2.000000", "1.000000"));
}

// A segment with an end that is not finite, given or made by the
// transform, is not written; the plotter is marked, and the segments around
// it are written as ever.
TEST(DxfPlotter, ASegmentWithAnEndThatIsNotFiniteIsNotWrittenAndMarksThePlotter)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(), huge = std::numeric_limits<double>::max();
  for (const bool byTransform : {false, true}) {
    memory_file out;
    dxf_plotter_t plotter(out.get());
    plotter.set_color({0, 0, 1});
    plotter.new_path({});
    plotter.point({72, 0});
    plotter.point({144, 72});
    EXPECT_FALSE(plotter.non_finite());
    if (byTransform) {
      plotter.push();
      // One shift by the largest double is still finite; the second makes the sum overflow to
      // infinity, so even the point (0, 0) lands at a non-finite place. The pop then brings back
      // the finite transform for the points that follow.
      plotter.translate({huge, 0});
      plotter.translate({huge, 0});
      plotter.point({0, 0});
      plotter.pop();
    } else {
      plotter.point({nan, 0});
    }
    // This point draws nothing, because its segment would start at the non-finite end. It only
    // gives the next segment a finite start, hence two lines in the output and not three.
    plotter.point({72, 0});
    plotter.point({144, 72});
    // The mark stays set although the latest points are finite again.
    EXPECT_TRUE(plotter.non_finite());
    EXPECT_EQ(out.text(), line_entity("tool_path", 5, "1.000000", "0.000000", "2.000000", "1.000000") +
                            line_entity("tool_path", 5, "1.000000", "0.000000", "2.000000", "1.000000"));
  }
}

TEST(DxfPlotter, OnlyPureBlueIsCutAndTheFrameMagentaOutlinesTheSheet)
{
  struct Case {
    vec_t<3> color;
    const dxf_layer_t& layer;
  };
  const dxf_layer_t &cut = dxf_cut_layer, &note = dxf_annotation_layer, &sheet = dxf_sheet_layer;
  // Each channel is cut to a whole number before the layer is chosen: (0.5, 0.5, 1) becomes (0, 0,
  // 1) and is cut, (1, 0.5, 1.5) becomes (1, 0, 1) and is the sheet. A blue of 2 is not reduced to
  // 1, so it is an annotation.
  const Case cases[] = {
    {{0, 0, 1}, cut},      {{1, 0, 0}, note},       {{0, 1, 0}, note},
    {{0, 0, 0}, note},     {{0.99, 0.99, 0.99}, note}, {{0.5, 0.5, 1}, cut},  // channels truncate
    {{1, 0, 1}, sheet},    {{1, 0.5, 1.5}, sheet},  {{0, 0, 2}, note},     {{1, 1, 1}, note},
    // Huge channels must not overflow the packing; a NaN channel counts as 0.
    {{1e12, 0, 1}, note},  {{std::numeric_limits<double>::quiet_NaN(), 0, 1}, cut},
    {{std::numeric_limits<double>::infinity(), 1, 1}, note},
  };
  for (const Case& c : cases) {
    const std::string text = segment_in(c.color);
    const std::string layer = "8\n" + std::string(c.layer.name) + "\n62\n" + std::to_string(c.layer.color) + "\n";
    EXPECT_NE(text.find(layer), std::string::npos) << c.color << "\n" << text;
  }
  // The loop takes its expected names from the same constants as the plotter, so it would not
  // notice a renamed layer; these literals do.
  EXPECT_STREQ(cut.name, "tool_path");
  EXPECT_STREQ(note.name, "annotation");
  EXPECT_STREQ(sheet.name, "sheet_outline");
}

TEST(DxfPlotter, ColorCodePacksTruncatedChannels)
{
  dxf_plotter_t plotter;
  EXPECT_EQ(plotter.color_code(), 0);
  plotter.set_color({1, 0, 0});
  EXPECT_EQ(plotter.color_code(), 255 * 65536);
  // 0.99 truncates to 0 and 1.5 to 1, leaving green and blue: 255 * 256 + 255 = 255 * 257.
  plotter.set_color({0.99, 1.5, 1});
  EXPECT_EQ(plotter.color_code(), 255 * 257);
}

// Where a point lands, in inches, after the given transform calls.
TEST(DxfPlotter, TransformsActInTheFrameOfEarlierCalls)
{
  memory_file out;
  dxf_plotter_t plotter(out.get());
  plotter.translate({72, 72});
  // The rotation turns about the shifted origin: (72, 0) becomes (0, 72), then (72, 144), which is
  // (1, 2) in inches. Applied in the other order it would land at (-72, 144).
  plotter.rotate(90);
  plotter.new_path({});
  plotter.point({0, 0});
  plotter.point({72, 0});
  EXPECT_EQ(out.text(), line_entity("annotation", 1, "1.000000", "1.000000", "1.000000", "2.000000"));

  const mat_t<3, 3, double>& m = plotter.transform();
  // The matrix itself still works in input units; the division by 72 is not part of it.
  const vec_t<2> p = transform_point(m, {72, 0});
  EXPECT_NEAR(p.x(), 72, 1e-12);
  EXPECT_NEAR(p.y(), 144, 1e-12);
}

TEST(DxfPlotter, PushAndPopRestoreTheTransform)
{
  dxf_plotter_t plotter;
  plotter.translate({10, 0});
  const mat_t<3, 3, double> before = plotter.transform();
  plotter.push();
  plotter.translate({72, 0});
  plotter.push();
  plotter.rotate(30);
  plotter.pop();
  plotter.pop();
  // Compared exactly, without a tolerance, so the popped matrix may not carry any rounding from
  // the rotation.
  EXPECT_EQ(plotter.transform(), before);
  // An unbalanced pop keeps what it has.
  plotter.pop();
  EXPECT_EQ(plotter.transform(), before);
}

TEST(DxfPlotter, PathsStartWhereTheyMoveAndSinglePointsDrawNothing)
{
  memory_file out;
  dxf_plotter_t plotter(out.get());
  plotter.set_color({0, 0, 1});
  plotter.new_path({});
  plotter.point({72, 72});
  plotter.stroke();
  plotter.set_line_width(3);
  plotter.begin(0, 1, {1, 1}, {0, 0}, 72, 0);
  plotter.end({1, 1}, 72);
  EXPECT_EQ(out.text(), "");

  // Without new_path a point continues from the last recorded one.
  plotter.point({0, 72});
  EXPECT_EQ(out.text(), line_entity("tool_path", 5, "1.000000", "1.000000", "0.000000", "1.000000"));
}

TEST(DxfPlotter, ClosedPolygonGivesOneLinePerEdge)
{
  memory_file out;
  dxf_plotter_t plotter(out.get());
  plotter.set_color({0, 0, 1});
  plotter.new_path({});
  // The last point repeats the first, and that is what draws the fourth edge.
  for (const vec_t<2>& p : poly_t{{0, 0}, {72, 0}, {72, 72}, {0, 72}, {0, 0}})
    plotter.point(p);
  const std::string text = out.text();
  std::size_t lines = 0;
  for (std::size_t at = text.find("LINE"); at != std::string::npos; at = text.find("LINE", at + 1))
    ++lines;
  EXPECT_EQ(lines, 4u);
}

TEST(DxfPlotter, FirstLineOfAFreshPlotterStartsAtTheOrigin)
{
  memory_file out;
  dxf_plotter_t plotter(out.get());
  plotter.point({72, 144});
  EXPECT_EQ(out.text(), line_entity("annotation", 1, "0.000000", "0.000000", "1.000000", "2.000000"));
}

}  // namespace
}  // namespace kerfwork
