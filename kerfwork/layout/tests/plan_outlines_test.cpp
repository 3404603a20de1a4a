// The end-to-end tests' check of the parts a DXF plan cuts, on drawings made
// in code: it must tell every fault it exists for.

#include "testing/plan_outlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kerfwork::test {
namespace {

using quillon::test::partOutlineProblems;

// The loops as cut LINEs, closed, each on the cut layer.
dxf_drawing cuts(const std::vector<std::vector<vec_t<2>>>& loops)
{
  // The type comes from the enclosing kerfwork::test namespace; only its lines are filled in, as
  // the checks below need no header or layer table.
  dxf_drawing d;
  // The remainder joins the last point to the first, so a loop of four points gives four lines and
  // must not repeat its first point.
  for (const auto& loop : loops)
    for (std::size_t i = 0; i < loop.size(); ++i)
      d.lines.push_back({"tool_path", 5, loop[i], loop[(i + 1) % loop.size()]});
  return d;
}

std::vector<vec_t<2>> rect(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TEST(PartOutlines, TellsEveryFault)
{
  const auto sheet = rect(0, 0, 20, 10);
  const struct {
    const char* what;
    dxf_drawing drawing;
    std::string problem;  // the start of the description; "" for none
  } cases[] = {
    {"two plates, one with a hole, the sheet's border", cuts({sheet, rect(1, 1, 5, 5), rect(2, 2, 3, 3), rect(6, 1, 9, 4)}),
     ""},
    {"an open outline", [] {
       dxf_drawing d = cuts({rect(1, 1, 5, 5)});
       // The last line runs from (1, 5) back to (1, 1). Without it each of those corners is left
       // with a single line end.
       d.lines.pop_back();
       return d;
     }(),
     "1 cut line ends meet at"},
    {"a bow tie", cuts({{{1, 1}, {3, 3}, {3, 1}, {1, 3}}}), "an outline crosses itself"},
    {"two plates touching at a corner", cuts({rect(1, 1, 3, 3), rect(3, 3, 5, 5)}), "4 cut line ends meet at"},
    {"two plates overlapping", cuts({rect(1, 1, 3, 3), rect(2, 2, 5, 5)}), "two outlines meet"},
    {"a crumb", cuts({rect(1, 1, 5, 5), rect(7, 7, 7.01, 7.01)}), "a part of area"},
    {"a ring whose hole leaves too little", cuts({rect(1, 1, 3, 3), rect(1.0001, 1.0001, 2.9999, 2.9999)}), "a part of area"},
    {"two plates too close", cuts({rect(1, 1, 3, 3), rect(3.05, 1, 5, 3)}), "two parts 0.05"},
    {"a plate too near the edge", cuts({rect(0.05, 1, 3, 3)}), "a part nearer than"},
    {"an island in a hole is a part of its own", cuts({rect(1, 1, 5, 5), rect(2, 2, 4, 4), rect(2.05, 2.05, 3.95, 3.95)}),
     "two parts 0.05"},
  };
  for (const auto& c : cases) {
    // The sheet is 20 by 10, the least area 0.001 and the least gap 0.1. The crumb has area 0.01 *
    // 0.01 = 0.0001, and the ring keeps 4 - 1.9998 * 1.9998, about 0.0008, so both fall short.
    const std::string problem = partOutlineProblems(c.drawing, 20, 10, 0.001, 0.1);
    // An empty prefix matches at position 0 of any text, so the sound drawing needs an exact
    // comparison or a false alarm would pass.
    if (c.problem.empty())
      EXPECT_EQ(problem, "") << c.what;
    else
      EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.what << ": " << problem;
  }
  // Lines on other layers are no cuts.
  dxf_drawing labelled = cuts({rect(1, 1, 5, 5)});
  // Taken as a cut, this diagonal would leave loose ends and cross the plate's corner at (5, 5).
  labelled.lines.push_back({"annotation", 1, {2, 2}, {8, 8}});
  EXPECT_EQ(partOutlineProblems(labelled, 20, 10, 0.001, 0.1), "");
}

TEST(PartOutlines, FindsAnOutlineTurningBackAlongItself)
{
  // The spur runs left to (2, 2), back to (2.5, 2) and left again; the first turn is the one
  // named. The tip at y = 2.0000005 is also told as (2, 2), while a point 0.00001 wide must pass.
  const struct {
    const char* what;
    std::vector<vec_t<2>> loop;
    std::string corner;
  } cases[] = {
    {"a spur of no width", {{1, 1}, {3, 1}, {3, 2}, {2, 2}, {2.5, 2}, {1, 2}}, "(2, 2)"},
    {"a spur a millionth wide", {{1, 1}, {3, 1}, {3, 2}, {2.5, 2}, {2, 2.0000005}, {2.5, 2.000001}, {1, 2.000001}},
     "(2, 2)"},
    {"a sharp point is none", {{1, 1}, {3, 1}, {3, 2}, {1.2, 2}, {2.5, 2.00001}, {1, 2.00001}}, ""},
    {"a square", rect(1, 1, 3, 3), ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(quillon::test::outlineTurnBack(cuts({c.loop})), c.corner) << c.what;
  // An outline that does not close is partOutlineProblems' to tell.
  dxf_drawing open = cuts({{{1, 1}, {3, 1}, {3, 2}, {2, 2}, {2.5, 2}, {1, 2}}});
  // Only the closing edge goes; the spur at (2, 2) is still there, so the empty answer comes from
  // the open end.
  open.lines.pop_back();
  EXPECT_EQ(quillon::test::outlineTurnBack(open), "");
}

}  // namespace
}  // namespace kerfwork::test
