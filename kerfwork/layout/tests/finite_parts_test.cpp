/*
 * Checks that a part with a NaN or infinite coordinate stays out of finished layouts and off a
 * plotter. One test runs both layout functions on a broken part between two good ones, then looks
 * at the placements and at the error left on the part. The other calls print_at directly, with the
 * bad number in the part or in the placement, and looks at what a recording plotter received.
 */
#include "kerfwork/layout/finite_parts.h"

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/layout/layout_properties.h"
#include "kerfwork/layout/physics_layout.h"
#include "kerfwork/layout/simple_layout.h"
#include "testing/layout_fixtures.h"
#include "testing/plot_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace kerfwork {
namespace {

using test::rectangle_part;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

int non_finite_errors(const part_t& part)
{
  int n = 0;
  // The pointer cast gives null for an error of another type, so such errors on the part do not
  // change the count.
  for (const auto& e : part.errors)
    n += dynamic_cast<const non_finite_part_error_t*>(e.get()) != nullptr;
  return n;
}

// A rectangle part with one point of its outline, or of a label stroke,
// moved to `bad`.
std::shared_ptr<part_t> broken_part(const std::string& name, const vec_t<2>& bad, bool in_label)
{
  auto part = rectangle_part(name, 2, 1);
  if (in_label) {
    part->add_label_polyline({{3.5, 5.5}, bad}, vec_t<3>(1, 0, 0));
  } else {
    // Writing straight into the vector leaves part->box as it was, so a look at the box alone
    // would miss this corner.
    part->polygons[0][2] = bad;
  }
  return part;
}

std::vector<std::string> placed_names(const layout_t& layout)
{
  std::vector<std::string> names;
  for (const auto& sheet : layout)
    for (const LayoutInfo& info : sheet)
      names.push_back(info.part->name);
  // Sorting makes the comparison independent of sheet and placement order; duplicates stay, so a
  // part placed twice still shows.
  std::sort(names.begin(), names.end());
  return names;
}

// Every layout leaves a part with a coordinate that is not a number out and
// says so on the part, once however often it is laid out; the other parts
// are placed as ever.
TEST(FiniteParts, LayoutsLeaveOutPartsWithNonFiniteCoordinates)
{
  const std::function<layout_t(const std::vector<std::shared_ptr<part_t>>&)> layouts[] = {
    [](const auto& parts) { return layout_parts_simple(parts, 20, 20, 0.1); },
    [](const auto& parts) {
      prop_manager props;
      add_layout_properties(props);
      testing::internal::CaptureStdout();
      const std::vector<layout_t> frames = layout_parts_box2d(parts, vec_t<2>(20, 20), props);
      testing::internal::GetCapturedStdout();
      // The last frame is the finished layout. With no frames the result is an empty layout, which
      // fails the comparison of names.
      return frames.empty() ? layout_t() : frames.back();
    },
  };
  const struct {
    const char* what;
    vec_t<2> bad;
    bool in_label;
  } cases[] = {
    {"NaN corner", {nan, 6}, false},
    {"infinite corner", {5, -inf}, false},
    {"NaN label point", {nan, nan}, true},
  };
  for (const auto& layout : layouts)
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      // Made anew for each layout and case, so its errors start from none; the two runs below
      // share it, and a second report would make the count 2.
      const auto bad = broken_part("bad", c.bad, c.in_label);
      const std::vector<std::shared_ptr<part_t>> parts = {rectangle_part("a", 3, 2), bad, rectangle_part("b", 1, 1)};
      EXPECT_EQ(placed_names(layout(parts)), (std::vector<std::string>{"a", "b"}));
      EXPECT_EQ(placed_names(layout(parts)), (std::vector<std::string>{"a", "b"}));
      EXPECT_EQ(non_finite_errors(*bad), 1);
      EXPECT_EQ(bad->errors.front()->message(),
                "part has coordinates that are not finite numbers; it is left out of the plans");
      EXPECT_EQ(non_finite_errors(*parts[0]), 0);
    }
}

TEST(FiniteParts, NothingOfANonFinitePartReachesAPlotter)
{
  const auto good = rectangle_part("good", 2, 1);
  const struct {
    const char* what;
    std::shared_ptr<part_t> part;
    vec_t<2> offset;
    double angle, scale;
  } cases[] = {
    {"NaN corner", broken_part("p", {nan, 6}, false), {0, 0}, 0, 1},
    {"NaN label", broken_part("p", {nan, 0}, true), {0, 0}, 0, 1},
    {"NaN offset", good, {nan, 0}, 0, 1},
    {"infinite angle", good, {0, 0}, inf, 1},
    {"NaN scale", good, {0, 0}, 0, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::recording_plotter plotter;
    c.part->print_at(plotter, c.offset, c.angle, c.scale, all_colors);
    // Checks calls, not just paths: even a push or translate before the part is rejected would
    // fail here.
    EXPECT_TRUE(plotter.calls.empty());
  }
  // The counterpart with finite numbers: the same good part does draw, so the empty recordings
  // above come from the bad placement.
  test::recording_plotter plotter;
  good->print_at(plotter, {1, 1}, 0, 1, all_colors);
  EXPECT_FALSE(plotter.paths.empty());
}

}  // namespace
}  // namespace kerfwork
