#include "kerfwork/plate_joinery/plate_growing.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/plate_joinery/plate_finding.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace kerfwork {
namespace {

using test::box_plate;
using test::log_capture;
using test::make_polymesh;

plates_t found_plates(polymesh_t& mesh)
{
  log_capture quiet;
  return reduce_plates(find_initial_plates(mesh));
}

// The plate of the list whose normal is along the axis (either sense).
plate_ptr plate_along(const plates_t& plates, int axis)
{
  for (const plate_ptr& p : plates)
    if (std::abs(p->plane.n[axis]) > 0.5)
      return p;
  return nullptr;
}

TEST(PlateGrowing, LShapeBothPlatesCoverTheCorner)
{
  auto mesh = make_polymesh(test::l_solid());
  const plates_t plates = found_plates(*mesh);
  ASSERT_EQ(plates.size(), 2u);
  const plate_ptr vertical = plate_along(plates, 0), horizontal = plate_along(plates, 2);
  ASSERT_TRUE(vertical && horizontal);
  // As found, the corner block x, z in [0, 1] belongs to neither.
  EXPECT_NEAR(vertical->bounding_box().min.z(), 1, 1e-6);
  EXPECT_NEAR(horizontal->bounding_box().min.x(), 1, 1e-6);

  grow_plates(*mesh, plates);
  EXPECT_EQ(plates.size(), 2u);
  const box_t<3> v = vertical->bounding_box(), h = horizontal->bounding_box();
  EXPECT_NEAR(v.min.z(), 0, 1e-6);
  EXPECT_NEAR(v.max.z(), 10, 1e-6);
  EXPECT_NEAR(h.min.x(), 0, 1e-6);
  EXPECT_NEAR(h.max.x(), 10, 1e-6);
  // Grown exactly over the block: 10 x 10 each, nothing beyond the solid.
  EXPECT_NEAR(signed_area(vertical->polygons), 100, 1e-6);
  EXPECT_NEAR(signed_area(horizontal->polygons), 100, 1e-6);
  const vec_t<3> block(0.5, 5, 0.5);
  EXPECT_TRUE(inside_polygons(vertical->polygons, vertical->to_frame(block)));
  EXPECT_TRUE(inside_polygons(horizontal->polygons, horizontal->to_frame(block)));
}

TEST(PlateGrowing, NeighboursSeenFromEitherFace)
{
  // The same slab described from its other face, and plates far away that
  // share its normal or stand across it elsewhere, grow the vertical plate
  // alike.
  auto mesh = make_polymesh(test::l_solid());
  const plates_t plates = found_plates(*mesh);
  const plate_ptr vertical = plate_along(plates, 0), horizontal = plate_along(plates, 2);
  const abb_tree_t<3, 2> tree(mesh->triangulate(false));
  const plates_t far = {box_plate(5, {0, 0, 50}, {10, 10, 51}, 2), box_plate(6, {40, 0, 0}, {41, 10, 10}, 0),
                        box_plate(7, {0, 30, 0}, {10, 31, 10}, 1)};
  for (const plate_ptr& neighbour : {horizontal, horizontal->flipped()}) {
    plates_t others = far;
    others.push_back(neighbour);
    auto grown = std::make_shared<plate_t>(*vertical);
    grow_plate(tree, grown, others, false);
    EXPECT_NEAR(signed_area(grown->polygons), 100, 1e-6);
    EXPECT_NEAR(grown->bounding_box().min.z(), 0, 1e-6);
  }
}

TEST(PlateGrowing, RestrictedGrowthStaysWithTheOtherPlate)
{
  // The horizontal plate, as grown over the corner, cut down to y in
  // [0, 5]: unrestricted, the vertical plate grows over the whole depth of
  // the solid's section; restricted, only where that plate is (and 10 eps
  // beyond).
  auto mesh = make_polymesh(test::l_solid());
  const plates_t plates = found_plates(*mesh);
  const plate_ptr vertical = plate_along(plates, 0), horizontal = plate_along(plates, 2);
  auto half = std::make_shared<plate_t>(*horizontal);
  half->polygons = {test::box_outline(*half, {0, 0, 0}, {10, 5, 1}, 2)};
  ASSERT_NEAR(signed_area(half->polygons), 50, 1e-6);
  ASSERT_NEAR(signed_area(vertical->polygons), 90, 1e-6);

  const abb_tree_t<3, 2> tree(mesh->triangulate(false));
  for (bool restricted : {false, true}) {
    auto grown = std::make_shared<plate_t>(*vertical);
    grow_plate(tree, grown, {half}, restricted);
    EXPECT_NEAR(signed_area(grown->polygons), restricted ? 95 : 100, 1e-2) << restricted;
  }
}

TEST(PlateGrowing, LonePlateKeepsItsOutline)
{
  auto mesh = make_polymesh(test::cuboid(10, 10, 1));
  const plates_t plates = found_plates(*mesh);
  ASSERT_EQ(plates.size(), 1u);
  const polys_t before = plates[0]->polygons;
  grow_plates(*mesh, plates);
  EXPECT_EQ(plates[0]->polygons, before);
}

TEST(PlateGrowing, FailuresOfOnePlate)
{
  auto mesh = make_polymesh(test::cuboid(10, 10, 1));
  const abb_tree_t<3, 2> tree(mesh->triangulate(false));
  // A plate whose middle plane misses the solid.
  const plate_ptr away = box_plate(0, {0, 0, 20}, {10, 10, 21}, 2);
  try {
    grow_plate(tree, away, {}, false);
    FAIL();
  } catch (const data_error& e) {
    EXPECT_STREQ(e.what(), "grow_plate: failed to find component");
  }
  auto degenerate = std::make_shared<plate_t>(*box_plate(0, {0, 0, 0}, {10, 10, 1}, 2));
  degenerate->polygons = {{{0, 0}, {1, 0}}};
  try {
    grow_plate(tree, degenerate, {}, false);
    FAIL();
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("plate->polygons.at(0).size() > 2"), std::string::npos) << e.what();
  }
}

TEST(PlateGrowing, RotatedBox)
{
  const poly_t box = rotated_box_polygon({0, 1}, box_t<2>({0, 0}, {2, 1}));
  EXPECT_EQ(box, (poly_t{{0, 0}, {0, 2}, {-1, 2}, {-1, 0}}));
  EXPECT_GT(signed_poly_area(box), 0);
}

TEST(HeightSnapping, MovesBothFacesSymmetrically)
{
  for (double height : {1.0, 3.0, 0.5}) {
    auto mesh = make_polymesh(test::cuboid(10, 10, 1));
    const plates_t plates = found_plates(*mesh);
    ASSERT_EQ(plates.size(), 1u);
    snap_mesh_to_constant_height(*mesh, plates, height);
    const box_t<3> box = mesh->bounding_box();
    const double shift = (height - 1) / 2;
    EXPECT_NEAR(box.min.z(), -shift, 1e-12) << height;
    EXPECT_NEAR(box.max.z(), 1 + shift, 1e-12) << height;
    EXPECT_NEAR(box.min.x(), 0, 1e-12);
    EXPECT_NEAR(box.max.x(), 10, 1e-12);
    EXPECT_NEAR(mesh->volume(), 100 * height, 1e-6);
  }
}

TEST(HeightSnapping, CoplanarFaceOutsideThePlateStays)
{
  // Two steps on one slab: the plate under the left step owns the left top
  // face; the right top face lies in the same plane but outside it.
  auto mesh = make_polymesh(test::extruded({{0, 0}, {10, 0}, {10, 1}, {7, 1}, {7, 3}, {3, 3}, {3, 1}, {0, 1}}, 10));
  snap_mesh_to_constant_height(*mesh, {box_plate(0, {0, 0, 0}, {3, 10, 1}, 2)}, 2);
  std::map<int, double> z;
  for (const auto* f : mesh->faces)
    z[f->id] = f->point.z();
  EXPECT_NEAR(z[2], -0.5, 1e-12);  // the bottom
  EXPECT_NEAR(z[8], 1.5, 1e-12);   // the left top
  EXPECT_NEAR(z[4], 1, 1e-12);     // the right top
  EXPECT_NEAR(z[6], 3, 1e-12);     // the middle step
}

TEST(HeightSnapping, FaceOfTwoPlatesIsRefused)
{
  // Two overlapping coplanar plates share the slab's faces, whether the
  // first one moves them (height 2) or not (height 1).
  const plates_t halves = {box_plate(0, {0, 0, 0}, {6, 10, 1}, 2), box_plate(1, {4, 0, 0}, {10, 10, 1}, 2)};
  for (double height : {1.0, 2.0}) {
    auto mesh = make_polymesh(test::cuboid(10, 10, 1));
    try {
      snap_mesh_to_constant_height(*mesh, halves, height);
      FAIL() << height;
    } catch (const data_error& e) {
      EXPECT_STREQ(e.what(), "snap_mesh_to_constant_height: tried to shift the same plane twice");
    }
  }
  auto mesh = make_polymesh(test::cuboid(10, 10, 1));
  EXPECT_THROW(snap_mesh_to_constant_height(*mesh, {halves[0]}, std::numeric_limits<double>::quiet_NaN()),
               data_error);
  EXPECT_NEAR(mesh->volume(), 100, 1e-9);
}

TEST(PlateGrowing, NonFiniteMeshIsRefused)
{
  auto mesh = make_polymesh(test::l_solid());
  const plates_t plates = found_plates(*mesh);
  for (auto* f : mesh->faces)
    if (f->id == 2)
      f->point = {0, 0, std::numeric_limits<double>::quiet_NaN()};
  mesh->points.clear();
  EXPECT_THROW(grow_plates(*mesh, plates), data_error);
  EXPECT_THROW(snap_mesh_to_constant_height(*mesh, plates, 1), data_error);
}

}  // namespace
}  // namespace kerfwork
