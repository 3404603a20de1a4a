/*
 * Checks the PostScript text that ps_plotter_t writes, operation by operation, using an in-memory
 * file. The plotter carries state between calls: whether the next point opens a path, whether a
 * non-finite number has been seen, and which stream it writes to. The tests therefore check
 * sequences of calls as well as single ones.
 */
#include "kerfwork/layout/ps_plotter.h"

#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kerfwork {
namespace {

using test::memory_file;

TEST(PsPlotter, WritesOneLinePerOperation)
{
  struct Case {
    const char* name;
    std::function<void(ps_plotter_t&)> draw;
    const char* expected;
  };
  // The first point after new_path becomes a moveto and later ones a lineto; a point with no path
  // begun is a lineto too. Coordinates, angles and colours get six decimals, whereas the line
  // width 0 is written as a plain 0.
  const Case cases[] = {
    {"path",
     [](ps_plotter_t& p) {
       p.new_path({});
       p.point({1, 2});
       p.point({3, 4});
       p.stroke();
     },
     "newpath\n1.000000 2.000000 moveto\n3.000000 4.000000 lineto\nstroke\n"},
    {"point without new_path", [](ps_plotter_t& p) { p.point({1, 2}); }, "1.000000 2.000000 lineto\n"},
    {"second path moves again",
     [](ps_plotter_t& p) {
       p.new_path({});
       p.point({0, 0});
       // Starting a path resets the moveto state even though the previous path was never stroked.
       p.new_path({});
       p.point({-1.5, 0.25});
     },
     "newpath\n0.000000 0.000000 moveto\nnewpath\n-1.500000 0.250000 moveto\n"},
    {"line width", [](ps_plotter_t& p) { p.set_line_width(0); }, "0 setlinewidth\n"},
    {"colour unclamped", [](ps_plotter_t& p) { p.set_color({0.5, 0, 1}); p.set_color({2, -1, 0}); },
     "0.500000 0.000000 1.000000 setrgbcolor\n2.000000 -1.000000 0.000000 setrgbcolor\n"},
    {"state", [](ps_plotter_t& p) { p.push(); p.pop(); }, "gsave\ngrestore\n"},
    {"degrees and offset", [](ps_plotter_t& p) { p.rotate(90); p.translate({72, -36}); },
     "90.000000 rotate\n72.000000 -36.000000 translate\n"},
    {"pages write nothing",
     [](ps_plotter_t& p) {
       p.begin(0, 1, {10, 8}, {0.5, 0.5}, 72, 0);
       p.end({10, 8}, 72);
     },
     ""},
  };
  for (const Case& c : cases) {
    memory_file out;
    // A new plotter for each case keeps path state from leaking into the next.
    ps_plotter_t plotter(out.get());
    c.draw(plotter);
    EXPECT_EQ(out.text(), c.expected) << c.name;
  }
}

// A number that is not finite never reaches the file: its operation writes
// nothing and marks the plotter, the others are written as ever.
TEST(PsPlotter, ANumberThatIsNotFiniteIsNotWrittenAndMarksThePlotter)
{
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // One bad component is enough to drop the whole operation, as in (1, -inf).
  const std::function<void(ps_plotter_t&)> bad[] = {
    [&](ps_plotter_t& p) { p.point({nan, 1}); },
    [&](ps_plotter_t& p) { p.point({1, -inf}); },
    [&](ps_plotter_t& p) { p.translate({inf, 0}); },
    [&](ps_plotter_t& p) { p.rotate(nan); },
    [&](ps_plotter_t& p) { p.set_color({0, nan, 1}); },
  };
  for (const auto& draw : bad) {
    memory_file out;
    ps_plotter_t plotter(out.get());
    EXPECT_FALSE(plotter.non_finite());
    plotter.new_path({});
    plotter.point({1, 2});
    draw(plotter);
    // A good point after the bad one is still a lineto, and it does not clear the mark; only
    // clear_non_finite does.
    plotter.point({3, 4});
    EXPECT_TRUE(plotter.non_finite());
    EXPECT_EQ(out.text(), "newpath\n1.000000 2.000000 moveto\n3.000000 4.000000 lineto\n");
    plotter.clear_non_finite();
    EXPECT_FALSE(plotter.non_finite());
  }
}

TEST(PsPlotter, NullStreamWritesNothingAndStreamCanBeHandedLater)
{
  ps_plotter_t plotter;
  EXPECT_EQ(plotter.file(), nullptr);
  plotter.new_path({});
  // Though nothing is written, this point uses up the path's moveto.
  plotter.point({1, 1});
  plotter.stroke();

  memory_file out;
  plotter.set_file(out.get());
  plotter.point({2, 2});  // the path begun without a stream goes on
  EXPECT_EQ(out.text(), "2.000000 2.000000 lineto\n");
}

}  // namespace
}  // namespace kerfwork
