/*
 * Cuts boxes with planes set along a path and checks where they fall, how they are framed and
 * which inputs are refused. A stub path returns a fixed polyline and records the sampling step it
 * was asked for, so the expected positions follow from plain arithmetic. The run helper passes
 * that path to slice_spline and keeps both the slices and the printed text. The last check goes
 * through slice_mesh instead, which builds its own path from the spline_points parameter.
 */
#include "kerfwork/slicer/spline_slicing.h"

#include "kerfwork/base/error.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/tests/slicer_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kerfwork::slicer {
namespace {

using test::box_triangles;
using test::printed;
using test::slicer_props;
using test::tree_fixture;

// A path given as its polyline.
class polyline_path_t : public path_tessellator_t {
public:
  explicit polyline_path_t(std::vector<vec_t<3>> points) : points_(std::move(points)) {}
  bool valid() const override { return true; }
  void tessellate(double max_spacing, std::vector<vec_t<3>>& points) override
  {
    // The request is recorded but not obeyed: the points come back as given, however coarse they
    // are. A later call overwrites the value, so it must be read before the next run.
    asked = max_spacing;
    points = points_;
  }
  double asked = 0;

private:
  std::vector<vec_t<3>> points_;
};

// Six points from x = 0 to 2 along x.
polyline_path_t straight_path()
{
  // Six points, because a path of five is refused, as the Refusals test shows.
  return polyline_path_t({{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {1.5, 0, 0}, {1.75, 0, 0}, {2, 0, 0}});
}

struct spline_run {
  slices_t slices;
  std::string out;
};

spline_run run(const tree_fixture& mesh, path_tessellator_t& path, double spacing, std::vector<double> positions,
               const prop_manager& props)
{
  spline_run r;
  r.out = printed([&] {
    r.slices = slice_spline(mesh.tree, path, "Y", mat_t<3>::id(), spacing, 0, std::move(positions), props);
  });
  return r;
}

std::vector<double> depths(const slices_t& slices)
{
  std::vector<double> d;
  for (const auto& s : slices)
    d.push_back(s->depth);
  return d;
}

TEST(SliceSpline, PlanesAcrossAStraightPath)
{
  const tree_fixture block(box_triangles({-1.2, -1, -1}, {3.3, 1, 1}));
  auto props = slicer_props();
  polyline_path_t path = straight_path();
  const spline_run r = run(block, path, 0.5, {}, *props);
  // The sampling step is a tenth of the spacing when no positions are listed: 0.5 / 10.
  EXPECT_EQ(path.asked, 0.05);
  EXPECT_EQ(r.out, "spline slices = 9\n");
  // Before the path's start and past its end too, as far as the box reaches.
  EXPECT_EQ(depths(r.slices), (std::vector<double>{-1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3}));
  // The third column, the plane normal, points along the path.
  const mat_t<3> frame = mat_t<3>::from_columns(vec_t<3>(0, 0, 1), vec_t<3>(0, -1, 0), vec_t<3>(1, 0, 0));
  for (std::size_t i = 0; i < r.slices.size(); ++i) {
    EXPECT_EQ(r.slices[i]->frame, frame);
    EXPECT_EQ(r.slices[i]->path_position, r.slices[i]->depth);
    EXPECT_EQ(r.slices[i]->name(), "Y-" + std::to_string(i + 1));
    EXPECT_EQ(r.slices[i]->parts.size(), 1u);
  }

  // Listed positions, in any order, with the path sampled at a tenth of the
  // stock depth.
  const spline_run listed = run(block, path, 0.5, {2.75, -0.25, 1.25, 7}, *props);
  EXPECT_EQ(path.asked, 0.025);
  // The list comes back sorted, and 7 is dropped because the box ends at x = 3.3.
  EXPECT_EQ(depths(listed.slices), (std::vector<double>{-0.25, 1.25, 2.75}));

  // 2 mm stock: every plane kept; planes within a tenth of the spacing are not.
  const spline_run fine = run(block, path, 0.079, {}, *props);
  // The ends are -15 * 0.079 = -1.185 and 41 * 0.079 = 3.239; one step further either way leaves
  // the box, which spans -1.2 to 3.3.
  EXPECT_EQ(fine.slices.size(), 57u);  // 0.079 i for i = -15 ... 41
  const spline_run close = run(block, path, 0.5, {0.5, 0.549, 0.551}, *props);
  // The limit is 0.05 here. 0.549 lies 0.049 after 0.5 and goes; 0.551 is measured from the last
  // plane kept, 0.051 away, and stays although 0.549 was nearer.
  EXPECT_EQ(depths(close.slices), (std::vector<double>{0.5, 0.551}));
}

TEST(SliceSpline, BentPathKeepsTheEarlierSegmentsPlane)
{
  const tree_fixture cube(box_triangles({-0.5, -0.5, -0.5}, {0.5, 0.5, 0.5}));
  auto props = slicer_props();
  // Position 3 is the length walked from the start, which lands on the corner at the origin, where
  // the x and y segments meet.
  polyline_path_t bent({{-3, 0, 0}, {-2, 0, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}});
  const spline_run r = run(cube, bent, 1, {3}, *props);
  ASSERT_EQ(r.slices.size(), 1u);
  EXPECT_EQ(frame_column(r.slices[0]->frame, 2), vec_t<3>(1, 0, 0));
  EXPECT_EQ(r.slices[0]->path_position, 3);
}

TEST(SliceSpline, Refusals)
{
  const tree_fixture cube(box_triangles({0, 0, 0}, {1, 1, 1}));
  auto props = slicer_props();
  polyline_path_t five({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  try {
    run(cube, five, 0.5, {}, *props);
    FAIL() << "five points accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = points.size()>4"), std::string::npos);
  }
  // Six points pass the length check, so the spacing is what gets refused below.
  polyline_path_t path = straight_path();
  for (const double spacing : {0.0, -0.5, 1e-300})
    EXPECT_THROW(run(cube, path, spacing, {}, *props), data_error) << spacing;

  // Through the slicing entry, a zero spacing of the Catmull-Rom path.
  props->set("is_waffle", true);
  // slice_depth keeps its default, so the refusal comes from the second family's spacing.
  props->set("waffle_depth", 0.0);
  props->set("spline_points", std::vector<vec_t<2>>{{0, 0}, {1, 0}});
  EXPECT_THROW(printed([&] { slice_mesh(cube.tree, *props, mat_t<3>::id()); }), data_error);
}

}  // namespace
}  // namespace kerfwork::slicer
