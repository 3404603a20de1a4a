/*
 * Checks the polyline and frame drawing functions by letting them draw on a recording_plotter,
 * which keeps the names of the calls and the colour and points of each path. The tests compare
 * these records with coordinates worked out by hand, so no output has to be parsed. Points are
 * compared exactly, which works because the halves, quarters and whole numbers used here carry no
 * rounding error.
 */
#include "kerfwork/layout/plot_shapes.h"

#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <functional>

namespace kerfwork {
namespace {

using test::recording_plotter;

const vec_t<3> magenta(1, 0, 1);

TEST(PlotPolyline, OnePathThroughThePlotter)
{
  recording_plotter plotter;
  plot_polyline(plotter, {{1, 1}, {2, 3}}, 72, {1, 0});
  EXPECT_EQ(plotter.calls, (std::vector<std::string>{"new_path", "point", "point", "stroke"}));
  ASSERT_EQ(plotter.paths.size(), 1u);
  // The offset is subtracted before scaling: x = (2 - 1) * 72 = 72 and y = (3 - 0) * 72 = 216.
  EXPECT_EQ(plotter.paths[0].points, (poly_t{{0, 72}, {72, 216}}));

  recording_plotter empty;
  plot_polyline(empty, {}, 72, {0, 0});
  EXPECT_EQ(empty.calls, (std::vector<std::string>{"new_path", "stroke"}));
}

TEST(PlotFrames, PathsInMagenta)
{
  struct Case {
    const char* name;
    std::function<void(plotter_t&)> draw;
    polys_t expected;
  };
  // Frames lie half a margin outside the box. In the scaled rectangle x runs from (2 - 0.25) * 72
  // = 126 to (2 + 4 + 0.25) * 72 = 450.
  const Case cases[] = {
    {"rectangle",
     [](plotter_t& p) { plot_rectangle(p, 0, 0, 10, 8, 1, 1, 1); },
     {{{-0.5, -0.5}, {10.5, -0.5}, {10.5, 8.5}, {-0.5, 8.5}, {-0.5, -0.5}}}},
    {"rectangle at a corner, scaled",
     [](plotter_t& p) { plot_rectangle(p, 2, 1, 4, 3, 0.5, 1, 72); },
     {{{126, 36}, {450, 36}, {450, 324}, {126, 324}, {126, 36}}}},
    {"corner marks",
     [](plotter_t& p) { plot_corner_marks(p, {0, 0}, {10, 8}, {1, 1}, 1); },
     {{{0, -0.5}, {-0.5, -0.5}, {-0.5, 0}},
      {{10, -0.5}, {10.5, -0.5}, {10.5, 0}},
      {{10, 8.5}, {10.5, 8.5}, {10.5, 8}},
      {{0, 8.5}, {-0.5, 8.5}, {-0.5, 8}}}},
    {"notched frame",
     [](plotter_t& p) { plot_notched_frame(p, {1, 2}, {8, 4}, {1, 2}, 1); },
     // k = 0.5; corners offset by (1, 2).
     {{{0.5, 1},
       {9.5, 1},
       {9.5, 7},
       {7.5, 7},
       {7, 6.5},
       {6.5, 7},
       {0.5, 7},
       {0.5, 4},
       {1, 3.5},
       {0.5, 3},
       {1, 2.5},
       {0.5, 2},
       {0.5, 1}}}},
  };
  for (const Case& c : cases) {
    recording_plotter plotter;
    c.draw(plotter);
    EXPECT_EQ(plotter.calls.front(), "set_color") << c.name;
    // Fatal on a mismatch, because the loop below indexes paths by the expected count.
    ASSERT_EQ(plotter.paths.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(plotter.paths[i].color, magenta) << c.name;
      EXPECT_EQ(plotter.paths[i].points, c.expected[i]) << c.name << " path " << i;
    }
  }
}

}  // namespace
}  // namespace kerfwork
