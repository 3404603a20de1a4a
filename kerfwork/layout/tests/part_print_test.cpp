#include "kerfwork/geom/part.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/geom/polygon.h"
#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace kerfwork {
namespace {

using test::recording_plotter;

const vec_t<3> red(1, 0, 0), green(0, 1, 0), blue(0, 0, 1);

// A 4 x 2 plate at (10, 20) with a hole and one label stroke.
part_t plate()
{
  part_t part(100, 0);
  part.install_polygon({{10, 20}, {14, 20}, {14, 22}, {10, 22}}, blue, 0);
  part.install_polygon({{11, 21}, {11, 21.5}, {12, 21.5}, {12, 21}}, green, 0);
  part.add_label_polyline({{12, 20.5}, {13, 20.5}}, red);
  return part;
}

int count(const std::vector<std::string>& calls, const std::string& name)
{
  return int(std::count(calls.begin(), calls.end(), name));
}

TEST(PartPrint, DrawsRelativeToTheBoxMinimum)
{
  recording_plotter plotter;
  plate().print_at(plotter, {1, 2}, 0, 10, all_colors);
  ASSERT_FALSE(plotter.calls.empty());
  EXPECT_EQ(plotter.calls.front(), "push");
  EXPECT_EQ(plotter.calls[1], "translate");
  EXPECT_EQ(plotter.calls.back(), "pop");
  EXPECT_EQ(count(plotter.calls, "push"), count(plotter.calls, "pop"));
  EXPECT_EQ(count(plotter.calls, "rotate"), 0);  // angle 0 turns nothing

  ASSERT_EQ(plotter.paths.size(), 3u);
  EXPECT_EQ(plotter.paths[0].color, blue);
  // Closed without gaps, from the box minimum (10, 20), times the scale.
  EXPECT_EQ(plotter.paths[0].points,
            (poly_t{{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}}));
  EXPECT_EQ(plotter.paths[1].color, green);
  EXPECT_EQ(plotter.paths[1].points.front(), vec_t<2>(10, 10));
  EXPECT_EQ(plotter.paths[2].color, red);
  EXPECT_EQ(plotter.paths[2].points, (poly_t{{20, 5}, {30, 5}}));
}

TEST(PartPrint, FiltersColoursAndLabels)
{
  struct {
    const char* what;
    std::vector<vec_t<3>> filter;
    std::vector<vec_t<3>> drawn;
  } cases[] = {
    {"all", all_colors, {blue, green, red}},
    {"no red: no labels", {blue, green}, {blue, green}},
    {"labels only", {red}, {red}},
    {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    recording_plotter plotter;
    plate().print_at(plotter, {0, 0}, 30, 1, c.filter);
    std::vector<vec_t<3>> drawn;
    for (const auto& path : plotter.paths)
      drawn.push_back(path.color);
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(count(plotter.calls, "rotate"), 1);
    EXPECT_EQ(count(plotter.calls, "push"), 1);
    EXPECT_EQ(count(plotter.calls, "pop"), 1);
  }

  // A negative red hides a polygon even when its colour is in the filter.
  part_t hidden(0, 0);
  hidden.install_polygon({{0, 0}, {1, 0}, {0, 1}}, {-1, 0, 0}, 0);
  recording_plotter plotter;
  hidden.print_at(plotter, {0, 0}, 0, 1, {{-1, 0, 0}});
  EXPECT_TRUE(plotter.paths.empty());
}

TEST(PartPrint, CutsGapsAndThinsPoints)
{
  part_t part(3, 0.5);
  part.install_polygon({{0, 0}, {2, 0}, {2.1, 0}, {4, 0}, {4, 4}, {0, 4}}, blue, 1);
  recording_plotter plotter;
  part.print_at(plotter, {0, 0}, 0, 1, {blue});
  ASSERT_EQ(plotter.paths.size(), 4u);
  // The bottom piece runs (0, 0) -> (3, 0) through (2, 0), (2.1, 0): the
  // point closer than 0.5 to the one before is skipped.
  EXPECT_EQ(plotter.paths[1].points, (poly_t{{0, 0}, {2, 0}, {3, 0}}));
}

TEST(PartPrint, PointsAMillionthOfThePartApartAreOne)
{
  // Without a least spacing: a corner at (2, 1) reached, left 4e-7 on and
  // left again (an edge the Booleans can leave), printed as one point; the
  // points of the notch-sized step further on stay.
  part_t part(3, 0);
  part.install_polygon({{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2 + 4e-7, 1 - 3e-7}, {1, 0.5}, {1, 0.6}, {0, 0.6}}, blue, 0);
  recording_plotter plotter;
  part.print_at(plotter, {0, 0}, 0, 1, {blue});
  ASSERT_EQ(plotter.paths.size(), 1u);
  EXPECT_EQ(plotter.paths[0].points,
            (poly_t{{0, 0}, {4, 0}, {4, 1}, {2, 1}, {1, 0.5}, {1, 0.6}, {0, 0.6}, {0, 0}}));
}

TEST(PartPrint, NoEdgeOfNoLengthClosesAnOutline)
{
  // The last point lies 1e-6 from the first (a millionth of the part is 4e-6):
  // the outline closes from (0, 1), not through a point printed as the first.
  for (const double spacing : {0.0, 0.5}) {
    part_t part(3, spacing);
    part.install_polygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}, {0, 1e-6}}, blue, 0);
    recording_plotter plotter;
    part.print_at(plotter, {0, 0}, 0, 1, {blue});
    ASSERT_EQ(plotter.paths.size(), 1u);
    EXPECT_EQ(plotter.paths[0].points, (poly_t{{0, 0}, {4, 0}, {4, 1}, {0, 1}, {0, 0}})) << spacing;
  }
}

TEST(PartPrint, PointsOfASmallPartThatWouldPrintAlikeAreOne)
{
  // A rectangle 0.01 across: a millionth of it is 1e-8, but (0.01, 0.005) and the
  // point 8e-7 on print alike to six decimals; the second is not drawn.
  part_t part(3, 0);
  part.install_polygon({{0, 0}, {0.01, 0}, {0.01, 0.005}, {0.01 - 8e-7, 0.005}, {0, 0.005}}, blue, 0);
  recording_plotter plotter;
  part.print_at(plotter, {0, 0}, 0, 1, {blue});
  ASSERT_EQ(plotter.paths.size(), 1u);
  EXPECT_EQ(plotter.paths[0].points, (poly_t{{0, 0}, {0.01, 0}, {0.01, 0.005}, {0, 0.005}, {0, 0}}));
}

TEST(PartPrint, APieceThatPrintsAsOnePointIsNotDrawn)
{
  // Beside the plate a sliver whose points print alike: no LINE of no length.
  part_t part(3, 0.5);
  part.install_polygon({{0, 0}, {4, 0}, {4, 1}, {0, 1}}, blue, 0);
  part.install_polygon({{5, 5}, {5 + 4e-7, 5}, {5 + 4e-7, 5 + 1e-7}}, blue, 0);
  recording_plotter plotter;
  part.print_at(plotter, {0, 0}, 0, 1, {blue});
  ASSERT_EQ(plotter.paths.size(), 1u);
  EXPECT_EQ(plotter.paths[0].points.size(), 5u);
  EXPECT_TRUE(part.thinned({{5, 5}, {5 + 4e-7, 5}, {5, 5}}).empty());
}

// A post 0.6 across through which the mesh runs a hole 5 micrometres across,
// its 48 points in pairs a few millionths of an inch apart: the hole is drawn,
// but no step of it, nor of any loop, is shorter than a thousandth of a
// millimetre (a dot, which no cutter tells from a point), and a hole smaller
// than a dot is not drawn; with or without a least spacing, turned or not. A
// sliver of a hole 5 micrometres long and half of one wide (as a section of
// a real mesh left one) is a speck, not drawn: neither as a point nor out and
// back as a slit; one a tenth of a millimetre long (longer than the least
// cut) is drawn out and back, as a dash is.
TEST(PartPrint, NoCutStepIsShorterThanADot)
{
  const double dot = 1e-3 / 25.4, radius = 2.5e-3 / 25.4;
  const vec_t<2> tip(0.45, 0.3);
  const poly_t sliver = {tip, tip + vec_t<2>(-2.0585e-5, -2.0886e-4), tip + vec_t<2>(-2.0494e-5, -7.6866e-6)};
  const vec_t<2> far(0.45, 0.45);
  const poly_t long_sliver = {far, far + vec_t<2>(-4e-4, -4e-3), far + vec_t<2>(-2.0494e-5, -7.6866e-6)};
  poly_t post, pinhole, speck;
  for (int k = 0; k < 48; ++k) {
    const double a = 2 * M_PI * (k / 2 + (k % 2) * 0.2) / 24;
    post.push_back(vec_t<2>(0.3 + 0.3 * std::cos(a), 0.3 + 0.3 * std::sin(a)));
    pinhole.push_back(vec_t<2>(0.3 + radius * std::cos(-a), 0.3 + radius * std::sin(-a)));
    speck.push_back(vec_t<2>(0.1 + 0.3 * dot * std::cos(-a), 0.3 + 0.3 * dot * std::sin(-a)));
  }
  for (const double spacing : {0.0, 0.002})
    for (const double angle : {0.0, 30.0}) {
      SCOPED_TRACE(testing::Message() << spacing << " " << angle);
      part_t part(3, spacing);
      part.install_polygon(post, blue, 0);
      part.install_polygon(pinhole, green, 0);
      part.install_polygon(speck, green, 0);
      part.install_polygon(sliver, green, 0);
      part.install_polygon(long_sliver, green, 0);
      recording_plotter plotter;
      part.print_at(plotter, {0, 0}, angle, 72, all_colors);
      ASSERT_EQ(plotter.paths.size(), 3u);
      EXPECT_GE(plotter.paths[1].points.size(), 6u);  // the pinhole, a loop
      EXPECT_EQ(plotter.paths[2].points.size(), 3u);  // the long sliver, out and back
      for (const test::recorded_path& path : plotter.paths)
        for (std::size_t i = 0; i + 1 < path.points.size(); ++i)
          EXPECT_GE(length(path.points[i + 1] - path.points[i]), 72 * dot * (1 - 1e-9)) << i;
    }
}

// Label strokes a few millionths of an inch long (a stroke cut short by the
// material, a glyph of a text sized to nothing) are dots on any plan, though
// on the 4 x 2 plate they are longer than a millionth of it: neither such a
// stroke nor such a step of a longer one is drawn; the rest of the strokes
// stay as they were.
TEST(PartPrint, NoLabelStrokeOrStepOfNoLengthIsDrawn)
{
  part_t part = plate();
  part.add_label_polyline({{12.5, 21.8}, {12.5 + 6e-6, 21.8 + 2e-6}}, red);
  part.add_label_polyline({{12, 21.7}, {12 + 6e-6, 21.7}, {13, 21.7}}, red);
  part.add_label_polyline({{10.5, 20.2}, {10.5 + 1e-4, 20.2}}, red);
  for (double angle : {0.0, 30.0}) {
    recording_plotter plotter;
    part.print_at(plotter, {0, 0}, angle, 72, {red});
    ASSERT_EQ(plotter.paths.size(), 3u) << angle;
    const poly_t expected[] = {{{144, 36}, {216, 36}}, {{144, 122.4}, {216, 122.4}}};
    for (int k = 0; k < 2; ++k) {
      ASSERT_EQ(plotter.paths[k].points.size(), 2u) << angle;
      for (int i = 0; i < 2; ++i)
        EXPECT_LT(length(plotter.paths[k].points[i] - expected[k][i]), 1e-9) << angle << " " << k;
    }
    EXPECT_EQ(plotter.paths[2].points.size(), 2u) << angle;
    for (const test::recorded_path& path : plotter.paths)
      for (std::size_t i = 0; i + 1 < path.points.size(); ++i)
        EXPECT_GE(length(path.points[i + 1] - path.points[i]), 72 * 1e-3 / 25.4) << angle;
  }
}

TEST(PartPrint, ThinningNeverMakesAnOutlineCrossItself)
{
  // A hook by the top edge: dropping (2.2, 3.61), nearer than 0.5 to the
  // point before, would run the outline from (2.15, 3.92) across the edge
  // from (4, 4); the piece keeps its points. Where thinning crosses nothing
  // it still thins.
  const poly_t hook = {{0, 0}, {4, 0}, {4, 4}, {1.63, 3.9}, {2.15, 3.92}, {2.2, 3.61}, {0, 4}};
  part_t part(3, 0.5);
  part.install_polygon(hook, blue, 0);
  recording_plotter plotter;
  part.print_at(plotter, {0, 0}, 0, 1, {blue});
  ASSERT_EQ(plotter.paths.size(), 1u);
  poly_t drawn = plotter.paths[0].points;
  drawn.pop_back();
  EXPECT_EQ(drawn, hook);
  EXPECT_FALSE(poly_self_intersects(drawn));
  EXPECT_EQ(part.thinned({{0, 0}, {1, 0}, {1.2, 0}, {3, 0}}), (poly_t{{0, 0}, {1, 0}, {3, 0}}));
}

// A sliver along the bottom edge, its tip a hook past (1, 0) nearer than the
// spacing: dropping the hook's points would run the outline from (1, 0)
// straight back along the bottom edge a millionth above it, a spike the
// plans would refuse. The piece keeps its points.
TEST(PartPrint, ThinningNeverLeavesAnOutlineTurningBack)
{
  const poly_t sliver = {{0, 0}, {1, 0}, {1.05, 0}, {1.09, 1e-5}, {0.5, 1e-6}, {0.5, 1}, {0, 1}};
  part_t part(3, 0.1);
  part.install_polygon(sliver, blue, 0);
  recording_plotter plotter;
  ASSERT_NO_THROW(part.print_at(plotter, {0, 0}, 0, 1, {blue}));
  ASSERT_EQ(plotter.paths.size(), 1u);
  poly_t drawn = plotter.paths[0].points;
  drawn.pop_back();
  EXPECT_EQ(drawn, sliver);
}

// Whether two drawn paths cross or touch: some pair of their segments, by the
// signs of the four orientations (ends on the other segment count).
bool paths_meet(const poly_t& a, const poly_t& b)
{
  const auto turn = [](const vec_t<2>& p, const vec_t<2>& q, const vec_t<2>& r) {
    const double t = (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
    return (t > 0) - (t < 0);
  };
  for (std::size_t i = 0; i + 1 < a.size(); ++i)
    for (std::size_t j = 0; j + 1 < b.size(); ++j) {
      const int d1 = turn(b[j], b[j + 1], a[i]), d2 = turn(b[j], b[j + 1], a[i + 1]);
      const int d3 = turn(a[i], a[i + 1], b[j]), d4 = turn(a[i], a[i + 1], b[j + 1]);
      if (d1 * d2 <= 0 && d3 * d4 <= 0 && (d1 != 0 || d2 != 0))
        return true;
    }
  return false;
}

TEST(PartPrint, ThinningNeverDrawsAnOutlineAcrossAHole)
{
  // A bump on the top edge whose apex (5.7, 4.35) lies nearer than 0.5 to the
  // point before: thinned, the edge runs straight along y = 4, across the
  // speck of a hole in the bump. The outline keeps its points; the other
  // hole, which meets nothing, is still thinned.
  const poly_t outline = {{0, 0}, {10, 0}, {10, 4}, {6, 4}, {5.7, 4.35}, {5.4, 4}, {0, 4}};
  const poly_t speck = {{5.6, 3.9}, {5.7, 4.2}, {5.8, 3.9}};
  part_t part(100, 0.5);
  part.install_polygon(outline, blue, 0);
  part.install_polygon(speck, green, 0);
  part.install_polygon({{1, 1}, {1, 2}, {2, 2}, {2, 1.9}, {2, 1}}, green, 0);
  recording_plotter plotter;
  part.print_at(plotter, {0, 0}, 0, 1, {blue, green});
  ASSERT_EQ(plotter.paths.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = i + 1; j < 3; ++j)
      EXPECT_FALSE(paths_meet(plotter.paths[i].points, plotter.paths[j].points)) << i << " " << j;
  poly_t drawn = plotter.paths[0].points;
  drawn.pop_back();
  EXPECT_EQ(drawn, outline);
  EXPECT_EQ(plotter.paths[2].points, (poly_t{{1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}}));
}

TEST(PartPrint, ThinningCutsNoCornerUnderALabel)
{
  // A wall 1 high whose top left corner (0, 1) lies nearer than the spacing
  // 0.5 to the point before: thinned, the wall's end runs from (0.4, 1)
  // straight to (0, 0). A label stroke by that end keeps the corner, so
  // every label point stays inside the cut; so does a stroke from a hair
  // off the wall's left side over that end into the wall, though none of its
  // points lies in the corner cut away. A label clear of it, or none, leaves
  // the thinning as it was.
  const poly_t wall = {{0, 0}, {10, 0}, {10, 1}, {0.4, 1}, {0, 1}};
  const struct {
    poly_t stroke;
    bool corner_kept;
  } table[] = {
    {{{0.1, 0.8}, {0.3, 0.8}}, true},  // (0.1, 0.8) lies beyond the edge drawn short
    {{{0.01, 0.9}, {0.5, 0.9}}, true},   // over the edge drawn short, at (0.36, 0.9)
    {{{-0.001, 0.9}, {0.5, 0.9}}, true},  // the same from a hair off the wall
    {{{0.5, 0.5}, {2, 0.5}}, false},
    {{}, false},
  };
  for (const auto& [stroke, corner_kept] : table) {
    part_t part(3, 0.5);
    part.install_polygon(wall, blue, 0);
    if (!stroke.empty()) part.add_label_polyline(stroke, red);
    recording_plotter plotter;
    part.print_at(plotter, {0, 0}, 0, 1, {blue});
    ASSERT_EQ(plotter.paths.size(), 1u);
    const poly_t& drawn = plotter.paths[0].points;
    EXPECT_EQ(std::find(drawn.begin(), drawn.end(), vec_t<2>(0, 1)) != drawn.end(), corner_kept)
      << stroke.size();
    for (const vec_t<2>& p : stroke)
      EXPECT_EQ(point_inside_polygon(drawn, p), point_inside_polygon(wall, p)) << p.x();
  }
}

TEST(PartPrint, LabelMismatchFailsBeforeDrawing)
{
  part_t part = plate();
  part.labels.push_back({{0, 0}, {1, 1}});  // no colour for it
  recording_plotter without_red;
  part.print_at(without_red, {0, 0}, 0, 1, {blue});  // labels not drawn, not checked
  EXPECT_EQ(without_red.paths.size(), 1u);

  recording_plotter with_red;
  EXPECT_THROW(part.print_at(with_red, {0, 0}, 0, 1, all_colors), data_error);
  EXPECT_TRUE(with_red.calls.empty());

  // A bad gap fails while drawing; the plotter state is still restored.
  part_t bad_gap(1, 0);
  bad_gap.install_polygon({{0, 0}, {1, 0}, {0, 1}}, blue, -1);
  recording_plotter restored;
  EXPECT_THROW(bad_gap.print_at(restored, {0, 0}, 0, 1, {blue}), data_error);
  EXPECT_EQ(count(restored.calls, "push"), count(restored.calls, "pop"));
}

TEST(PartPrint, LabelsAreRedStrokesCentredOnThePoint)
{
  part_t part(0, 0);
  part.add_label("H1", 5, 7, 2, 1, 0);
  ASSERT_FALSE(part.labels.empty());
  ASSERT_EQ(part.label_colors.size(), part.labels.size());
  for (const vec_t<3>& c : part.label_colors)
    EXPECT_EQ(c, red);
  const box_t<2> box = bounding_box(part.labels);
  EXPECT_NEAR(box.center().x(), 5, 0.2);
  EXPECT_NEAR(box.max.y() - box.min.y(), 0.8 * 0.8 * 2, 1e-9);  // font capitals 0.8, scaled 0.8 * size
  EXPECT_TRUE(part.box.empty());  // labels do not count

  // Along +y the text runs up the page.
  part_t upright(0, 0);
  upright.add_label("H1", 5, 7, 2, 0, 1);
  const box_t<2> turned = bounding_box(upright.labels);
  EXPECT_NEAR(turned.max.x() - turned.min.x(), 0.8 * 0.8 * 2, 1e-9);
  EXPECT_NEAR(turned.center().y(), 7, 0.2);
}

// A loop that turns back along itself reaches no plotter, whichever kind of
// line it is drawn as; a dash (a loop a hair wide, drawn as two points), a
// slit by design, is drawn. So is a loop whose only turn-back is a corner a
// tenth of a micrometre aside, under a dot (the joinery leaves one where two
// of its points all but coincide): on the plans it is one corner.
TEST(PartPrint, NoLoopTurningBackAlongItselfIsDrawn)
{
  const poly_t spiked = {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {4, 1 + 1e-9}, {4, 2}, {0, 2}};
  const poly_t hair = {{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2 - 4.4e-6, 2 + 1.2e-6}, {2.5, 1.7}, {0, 2}};
  const struct {
    const char* what;
    poly_t outline, hole;
    double gap;
    bool drawn;
  } cases[] = {
    {"an outline with a spike", spiked, {}, 0, false},
    {"an outline with a spike, cut with holding gaps", spiked, {}, 0.2, false},
    {"a hole of a spike out and back", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{1, 1}, {3, 1}, {2, 1}}, 0, false},
    {"a dash", {{0, 0}, {4, 0}, {4, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 1 + 1e-9}, {1, 1 + 1e-9}}, 0, true},
    {"an outline with a corner a hair aside", hair, {}, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    part_t part(0.5, 0);
    part.install_polygon(c.outline, blue, c.gap);
    if (!c.hole.empty())
      part.install_polygon(c.hole, green, 0);
    recording_plotter plotter;
    if (c.drawn) {
      part.print_at(plotter, {0, 0}, 30, 1, all_colors);
      EXPECT_EQ(plotter.paths.size(), c.hole.empty() ? 1u : 2u);
    } else {
      EXPECT_THROW(part.print_at(plotter, {0, 0}, 30, 1, all_colors), data_error);
      EXPECT_TRUE(plotter.paths.empty());
    }
    EXPECT_EQ(count(plotter.calls, "push"), count(plotter.calls, "pop"));
  }
}

}  // namespace
}  // namespace kerfwork
