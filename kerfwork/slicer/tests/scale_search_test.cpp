/*
 * Slices box meshes with slice_model, searches for the largest scale with
 * largest_scale_fitting_on_pages, and checks results, errors and log. printed() captures what a
 * call writes, and trials_of turns that log back into scales and verdicts, so the search can be
 * replayed step by step, not just judged by its answer. A box with one face deleted is the failing
 * input for both functions.
 */
#include "kerfwork/slicer/scale_search.h"

#include "kerfwork/base/error.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>

namespace kerfwork::slicer {
namespace {

using test::printed;
using test::slicer_props;

std::shared_ptr<mesh_t> box_mesh(const vec_t<3>& centre, const vec_t<3>& size)
{
  auto mesh = std::make_shared<mesh_t>();
  add_box(*mesh, centre, size, mesh_t::Color(0, 0, 0));
  return mesh;
}

TEST(SliceModel, SlicesTheMeshWithItsOwnFrame)
{
  auto props = slicer_props();
  props->set("slice_normal", vec_t<3>(0, 2, 0));  // not unit: the frame normalises it
  props->set("slice_up", vec_t<3>(0, 0, 1));
  // The list starts with a stale null entry: the count of seven and the dereference of slices[0]
  // below hold only if slice_model drops it.
  std::vector<std::shared_ptr<slice_t>> slices = {nullptr};
  std::vector<std::shared_ptr<part_t>> unused;
  errors_t errors;
  bool ok = false;
  printed([&] { ok = slice_model(box_mesh({0, 0.5, 0}, {1, 1, 1}), *props, slices, unused, errors); });
  ASSERT_TRUE(ok);
  ASSERT_EQ(slices.size(), 7u);
  EXPECT_EQ(slices[0]->frame, slice_frame({0, 2, 0}, {0, 0, 1}));
  EXPECT_TRUE(errors.empty());

  // Symmetric: the half below z = 0.5 and its mirror image, a box from 0 to
  // 1 again whatever the upper half held.
  props->set("slice_normal", vec_t<3>(0, 0, 1));
  // The old up vector equals the new normal, so the two have to change together to span a frame.
  props->set("slice_up", vec_t<3>(0, 1, 0));
  props->set("symmetric", true);
  props->set("radial_center", vec_t<3>(0, 0, 0.5));
  props->set("slice_depth", 0.25);
  // This box runs from z = 0 to 1.5. Unmirrored, the 0.25 lattice would also cut at 1 and 1.25, so
  // the four depths below show that the upper half was replaced.
  printed([&] { ok = slice_model(box_mesh({0, 0, 0.75}, {1, 1, 1.5}), *props, slices, unused, errors); });
  ASSERT_TRUE(ok);
  std::vector<double> depths;
  for (const auto& s : slices)
    depths.push_back(s->depth);
  // The lattice through the centre over the mirrored box (the plane on its
  // bottom face cuts a hair above it; the one on its top meets nothing).
  EXPECT_EQ(depths, (std::vector<double>{0, 0.25, 0.5, 0.75}));
  props->set("symmetric", false);
  props->set("slice_depth", 0.15);

  // A mesh with a boundary: one slicing error.
  auto open = box_mesh({0, 0, 0}, {1, 1, 1});
  open->delete_face(*open->faces_begin(), false);
  open->garbage_collection();
  props->set("slice_normal", vec_t<3>(0, 0, 1));
  props->set("slice_up", vec_t<3>(0, 1, 0));
  printed([&] { ok = slice_model(open, *props, slices, unused, errors); });
  EXPECT_FALSE(ok);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]->message(),
            "slicing error: lines_to_polygons: failed to pair up points; input mesh must be nonmanifold or have a "
            "boundary");
  // The list still held the four slices of the symmetric run; a failed run leaves none of them.
  EXPECT_TRUE(slices.empty());
}

struct trial {
  double scale;
  bool fits;
};

std::vector<trial> trials_of(const std::string& out)
{
  std::vector<trial> trials;
  const std::regex line("tested scale ([^:]+): (fits on \\d+|doesn't fit on \\d+) pages\n");
  // The iterator keeps pointers to the text and the regex, so the regex has to be a named object
  // that outlives the loop.
  for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator(); ++it)
    trials.push_back({std::stod((*it)[1]), (*it)[2].str().rfind("fits", 0) == 0});
  return trials;
}

TEST(ScaleSearch, HalvesDoublesThenBisects)
{
  auto props = slicer_props();
  props->set("page_width", 12.0);
  props->set("page_height", 12.0);
  props->set("slice_depth", 0.25);
  const auto cube = box_mesh({0.5, 0.5, 0.5}, {1, 1, 1});
  double scale = 0;
  const std::string out = printed([&] { scale = largest_scale_fitting_on_pages(cube, *props, 1); });
  EXPECT_EQ(out.rfind("\nsearching for the largest scale fitting within 1 pages\n", 0), 0u);
  const std::vector<trial> trials = trials_of(out);
  ASSERT_GE(trials.size(), 3u);
  // A cube of side s cut 0.25 apart takes about s^3 / 0.25 of sheet. That fills one 12 x 12 page
  // at s^3 = 36, so the first trial is about 3.302.
  const double s0 = std::cbrt(144 * 0.25);
  EXPECT_NEAR(trials[0].scale, s0, 1e-4);
  double lo = 0, hi = INFINITY;
  for (std::size_t i = 0; i < trials.size(); ++i) {
    if (i > 0) {
      // lo = 0 means nothing has fitted yet, hi = infinity that nothing has failed. If 3.302
      // fails, 1.651 comes next; if that fits, their midpoint 2.476 follows.
      const double want = lo == 0 ? hi / 2 : (std::isinf(hi) ? 2 * lo : (lo + hi) / 2);
      EXPECT_NEAR(trials[i].scale, want, 1e-4 * want) << i;
    }
    (trials[i].fits ? lo : hi) = trials[i].scale;
  }
  // It stopped once hi - lo <= tolerance x lo, on a scale that fits.
  EXPECT_NEAR(scale, lo, 1e-5 * lo);
  EXPECT_GT(scale, 0);
  EXPECT_LE(hi - scale, 0.001 * scale * 1.0001);
  EXPECT_NE(out.find("doesn't fit on 1 pages\n"), std::string::npos);
}

TEST(ScaleSearch, NoTrialsAndRefusals)
{
  auto props = slicer_props();
  const auto cube = box_mesh({0.5, 0.5, 0.5}, {1, 1, 1});
  props->set("scale_search_iterations", 0);
  double scale = -1;
  EXPECT_EQ(printed([&] { scale = largest_scale_fitting_on_pages(cube, *props, 3); }),
            "\nsearching for the largest scale fitting within 3 pages\n");
  EXPECT_EQ(scale, 0);

  try {
    largest_scale_fitting_on_pages(cube, *props, 0);
    FAIL() << "0 pages accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = pages > 0"), std::string::npos);
  }

  // With the 0 trials set above, the open mesh would never be sliced and nothing would throw.
  props->set("scale_search_iterations", 30);
  auto open = box_mesh({0.5, 0.5, 0.5}, {1, 1, 1});
  open->delete_face(*open->faces_begin(), false);
  open->garbage_collection();
  // The open mesh still has a volume to start from; its slicing fails.
  try {
    printed([&] { largest_scale_fitting_on_pages(open, *props, 1); });
    FAIL() << "a failed trial passed";
  } catch (const data_error& e) {
    // A trial that cannot be sliced ends the search; it is not taken as a scale that doesn't fit.
    EXPECT_STREQ(e.what(), "largest_scale_fitting_on_pages: slicing failed");
  }
}

}  // namespace
}  // namespace kerfwork::slicer
