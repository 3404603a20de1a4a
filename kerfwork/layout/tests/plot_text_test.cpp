/*
 * Checks how stroke glyphs become polylines and how a line of text becomes PostScript. Expected
 * polylines are built from the font itself, through find_glyph and glyph_y_offset, so the tests
 * pin placement, spacing and added bars rather than letter shapes. The glyph and text tests
 * compare through expect_near, while the last one reads coordinates back from the written
 * PostScript with path_extent. Missing characters are reported on stdout, so the tests that
 * provoke a report capture it.
 */
#include "kerfwork/layout/plot_text.h"

#include "kerfwork/base/stroke_font.h"
#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

namespace kerfwork {
namespace {

using test::memory_file;
using mat3 = mat_t<3, 3, double>;

// The strokes of c placed by its kind and moved by (dx, 0), plus `extra`.
polys_t placed_glyph(char c, double dx)
{
  // The pointer is used directly, so c must be a character the font holds.
  const glyph_t& g = *find_glyph(c);
  const double t = glyph_y_offset(g);
  polys_t out;
  for (const auto& stroke : g.strokes) {
    poly_t& p = out.emplace_back();
    for (const vec_t<2>& q : stroke)
      p.push_back({q.x() + dx, q.y() + t});
  }
  return out;
}

// A failed ASSERT returns from this helper only; the calling test goes on. The size checks come
// first so that no index runs past the end of actual. Polylines are paired by position, so their
// order matters too.
void expect_near(const polys_t& actual, const polys_t& expected, const char* what)
{
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(actual[i].size(), expected[i].size()) << what << " polyline " << i;
    for (std::size_t j = 0; j < expected[i].size(); ++j) {
      EXPECT_NEAR(actual[i][j].x(), expected[i][j].x(), 1e-12) << what << " " << i << "/" << j;
      EXPECT_NEAR(actual[i][j].y(), expected[i][j].y(), 1e-12) << what << " " << i << "/" << j;
    }
  }
}

TEST(PlotGlyph, StrokesPlacedByKind)
{
  for (char c : std::string("A-\"g.")) {
    polys_t out;
    plot_glyph(mat3::id(), c, out);
    expect_near(out, placed_glyph(c, 0), std::string(1, c).c_str());
  }
}

TEST(PlotGlyph, SixAndNineCarryABar)
{
  for (char c : {'6', '9'}) {
    const double t = glyph_y_offset(*find_glyph(c));
    polys_t expected = placed_glyph(c, 0);
    // The bar follows the glyph's own strokes in the output, so it is appended last here as well.
    expected.push_back({{-0.2, t - 0.5}, {0.2, t - 0.5}});
    polys_t out;
    plot_glyph(mat3::id(), c, out);
    expect_near(out, expected, std::string(1, c).c_str());
  }
}

TEST(PlotGlyph, MapsThroughTheTransform)
{
  // Scaled by 2, turned a quarter left, then moved to (10, 20): (x, y) goes
  // to (10 - 2y, 20 + 2x).
  mat3 m = mat3::id();
  // The call made last acts on a point first: (1, 0) is scaled to (2, 0), turned to (0, 2), then
  // moved to (10, 22).
  m.translate(10, 20);
  m.rotate(std::numbers::pi / 2);
  m.scale(2, 2);
  polys_t out;
  plot_glyph(m, '6', out);
  polys_t expected;
  for (const poly_t& p : placed_glyph('6', 0)) {
    poly_t& q = expected.emplace_back();
    for (const vec_t<2>& v : p)
      q.push_back({10 - 2 * v.y(), 20 + 2 * v.x()});
  }
  const double t = glyph_y_offset(*find_glyph('6'));
  expected.push_back({{10 - 2 * (t - 0.5), 20 - 0.4}, {10 - 2 * (t - 0.5), 20 + 0.4}});
  expect_near(out, expected, "turned 6");
}

TEST(PlotGlyph, MissingCharacterIsReportedAndAddsNothing)
{
  // Starting with one polyline lets the final count show that the list was neither extended nor
  // cleared.
  polys_t out = {{{1, 1}}};
  testing::internal::CaptureStdout();
  plot_glyph(mat3::id(), '#', out);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "# is not in the font set;\n");
  EXPECT_EQ(out.size(), 1u);
}

TEST(PlotText, GlyphsSideBySideFromTheOrigin)
{
  const double w6 = find_glyph('6')->width, w9 = find_glyph('9')->width;
  const double t6 = glyph_y_offset(*find_glyph('6')), t9 = glyph_y_offset(*find_glyph('9'));
  // Each glyph is moved by half its width, with 0.3 between neighbours. Widths of 0.6 and 0.8
  // would put the centres at 0.3 and 0.6 + 0.3 + 0.4 = 1.3.
  const double x6 = w6 / 2, x9 = w6 + 0.3 + w9 / 2;
  polys_t expected = placed_glyph('6', x6);
  expected.push_back({{x6 - 0.2, t6 - 0.5}, {x6 + 0.2, t6 - 0.5}});
  for (const poly_t& p : placed_glyph('9', x9))
    expected.push_back(p);
  expected.push_back({{x9 - 0.2, t9 - 0.5}, {x9 + 0.2, t9 - 0.5}});

  polys_t out;
  plot_text(mat3::id(), "69", out);
  expect_near(out, expected, "69");

  polys_t none;
  plot_text(mat3::id(), "", none);
  EXPECT_TRUE(none.empty());
}

TEST(PlotText, MissingCharacterTakesOnlyTheSpacing)
{
  const double wa = find_glyph('A')->width, wb = find_glyph('B')->width;
  // The missing character counts as zero wide but keeps the gap on both sides, hence 0.3 twice
  // before B.
  polys_t expected = placed_glyph('A', wa / 2);
  for (const poly_t& p : placed_glyph('B', wa + 0.3 + 0.3 + wb / 2))
    expected.push_back(p);

  polys_t out;
  testing::internal::CaptureStdout();
  plot_text(mat3::id(), "A@B", out);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "@ is not in the font set;\n");
  expect_near(out, expected, "A@B");
}

// The x and y ranges of the points that write_ps_text puts into PostScript.
struct extent_t {
  // The ranges start inverted so that the first point sets all four bounds. Without a point they
  // stay that way and fail the comparison.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
};

extent_t path_extent(const std::string& postscript)
{
  extent_t e;
  std::istringstream lines(postscript);
  std::string line;
  while (std::getline(lines, line)) {
    double x = 0, y = 0;
    char op[16];
    // Two numbers and a word make a point, whatever the word is. A colour line would match as
    // well, with its third number read as op, so the extents hold only while the text has no
    // setrgbcolor. The limit of 15 leaves room for the terminator in op.
    if (std::sscanf(line.c_str(), "%lf %lf %15s", &x, &y, op) == 3) {
      e.x0 = std::min(e.x0, x);
      e.x1 = std::max(e.x1, x);
      e.y0 = std::min(e.y0, y);
      e.y1 = std::max(e.y1, y);
    }
  }
  return e;
}

TEST(WritePsText, AlignmentAndDirection)
{
  // The dash spans its whole glyph width (to a few millionths of a font
  // unit), so the path shows where the text starts and ends.
  const double w = find_glyph('-')->width;
  // Two dashes and one gap, at 0.8 * h per font unit. A width of 0.5 would give 0.8 * 0.5 * 1.3 *
  // 72 = 37.44.
  const double h = 0.5, scale = 72, len = 0.8 * h * (2 * w + 0.3) * scale;
  struct Case {
    int alignment;
    vec_t<2> direction;
    extent_t expected;  // of "--" written at (1, 2)
  };
  // The text starts at (72, 144) for alignment 0, is centred on it for 1 and ends there for 2; 7
  // behaves like 0. The length of the direction has no effect. In the last case the text runs
  // downwards and ends at y = 144, so it covers the range above that.
  const Case cases[] = {
    {0, {1, 0}, {72, 144, 72 + len, 144}},
    {1, {2, 0}, {72 - len / 2, 144, 72 + len / 2, 144}},
    {2, {1, 0}, {72 - len, 144, 72, 144}},
    {7, {0, 3}, {72, 144, 72, 144 + len}},
    {2, {0, -1}, {72, 144, 72, 144 + len}},
  };
  for (const Case& c : cases) {
    memory_file out;
    write_ps_text(out.get(), "--", {1, 2}, h, c.direction, scale, c.alignment);
    const std::string text = out.text();
    EXPECT_EQ(text.find("setrgbcolor"), std::string::npos);
    const extent_t e = path_extent(text);
    EXPECT_NEAR(e.x0, c.expected.x0, 1e-3) << c.alignment << " " << c.direction;
    EXPECT_NEAR(e.x1, c.expected.x1, 1e-3) << c.alignment << " " << c.direction;
    EXPECT_NEAR(e.y0, c.expected.y0, 1e-3) << c.alignment << " " << c.direction;
    EXPECT_NEAR(e.y1, c.expected.y1, 1e-3) << c.alignment << " " << c.direction;
  }
}

}  // namespace
}  // namespace kerfwork
