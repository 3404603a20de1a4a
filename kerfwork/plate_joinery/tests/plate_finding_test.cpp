#include "kerfwork/plate_joinery/plate_finding.h"

#include "kerfwork/base/error.h"
#include "kerfwork/geom/polygon.h"
#include "testing/plate_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace kerfwork {
namespace {

using test::box_plate;
using test::log_capture;
using test::make_polymesh;

bool contains_text(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(PlateFinding, SlabGivesOnePlate)
{
  auto mesh = make_polymesh(test::cuboid(10, 10, 1));
  log_capture log;
  const plates_t initial = find_initial_plates(*mesh);
  EXPECT_EQ(log.text(),
            "found 2 initial plates\n"
            "  planes with all orthogonal angles = 6\n"
            "  planes with an opposing plane = 6\n"
            "  best bad angle dot = 1\n");
  ASSERT_EQ(initial.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const plate_t& p = *initial[i];
    EXPECT_EQ(p.id, i);
    EXPECT_NEAR(p.height, 1, 1e-12);
    EXPECT_NEAR(std::abs(p.plane.n.z()), 1, 1e-12);
    EXPECT_NEAR(signed_area(p.polygons), 100, 1e-6);
  }
  // Both seeds are oriented alike, so they describe the same slab.
  EXPECT_NEAR(length(initial[0]->plane.o - initial[1]->plane.o), 0, 1e-12);
  EXPECT_EQ(initial[0]->plane.n, initial[1]->plane.n);

  const plates_t reduced = reduce_plates(initial);
  EXPECT_TRUE(contains_text(log.text(), "reduced down to 1 plates\n"));
  ASSERT_EQ(reduced.size(), 1u);
  EXPECT_NEAR(signed_area(reduced[0]->polygons), 100, 1e-6);
  const box_t<3> box = reduced[0]->bounding_box();
  EXPECT_NEAR(length(box.min), 0, 1e-6);
  EXPECT_NEAR(length(box.max - vec_t<3>(10, 10, 1)), 0, 1e-6);
}

TEST(PlateFinding, CubeKeepsOneOfThreeCrossingPlates)
{
  auto mesh = make_polymesh(test::cube());
  log_capture log;
  const plates_t initial = find_initial_plates(*mesh);
  EXPECT_EQ(initial.size(), 6u);
  plates_t plates = reduce_plates(initial);
  ASSERT_EQ(plates.size(), 3u);
  for (const plate_ptr& p : plates)
    for (const plate_ptr& q : plates)
      EXPECT_EQ(plates_orthogonal(*p, *q), p != q);
  filter_plates(plates, 0.5);
  EXPECT_EQ(plates.size(), 1u);
  EXPECT_TRUE(contains_text(log.text(), "filtered down to 1 plates\n"));
}

TEST(PlateFinding, TiltedSideReportsTheBestBadAngle)
{
  // The right side leans out by 3 degrees: the faces around it have a
  // convex edge that is not a right angle and seed nothing.
  const double lean = std::tan(3 * std::numbers::pi / 180);
  auto mesh = make_polymesh(test::extruded({{0, 0}, {10, 0}, {10 + lean, 1}, {0, 1}}, 10));
  log_capture log;
  const plates_t plates = find_initial_plates(*mesh);
  EXPECT_TRUE(plates.empty());
  const std::string text = log.text();
  const std::string key = "  best bad angle dot = ";
  const auto at = text.find(key);
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_NEAR(std::stod(text.substr(at + key.size())), std::sin(3 * std::numbers::pi / 180), 1e-5);
  // The left side and the two ends keep all their angles right; the ends
  // face each other.
  EXPECT_TRUE(contains_text(text, "  planes with all orthogonal angles = 3\n")) << text;
  EXPECT_TRUE(contains_text(text, "  planes with an opposing plane = 2\n")) << text;
}

TEST(PlateFinding, ThinStripMakesNoPlate)
{
  // A 1 x 3 x 2 block: the 1 x 3 faces (2 apart, area 3 < 4) and the 1 x 2
  // faces (3 apart) are too small for their thickness; only the 3 x 2 faces,
  // 1 apart, make plates.
  auto mesh = make_polymesh(test::cuboid(1, 3, 2));
  log_capture log;
  const plates_t plates = find_initial_plates(*mesh);
  ASSERT_EQ(plates.size(), 2u);
  for (const plate_ptr& p : plates) {
    EXPECT_NEAR(p->height, 1, 1e-12);
    EXPECT_NEAR(std::abs(p->plane.n.x()), 1, 1e-12);
  }
}

TEST(PlateFinding, NonFiniteMeshIsRefused)
{
  auto mesh = make_polymesh(test::cuboid(10, 10, 1));
  for (auto* f : mesh->faces)
    if (f->id == 2)
      f->point = {0, 0, std::numeric_limits<double>::quiet_NaN()};
  log_capture log;
  EXPECT_THROW(find_initial_plates(*mesh), data_error);
}

TEST(PlateFinding, Helpers)
{
  for (const vec_t<3>& n : {vec_t<3>(0, 0, 1), vec_t<3>(0, 0, -1), vec_t<3>(1, 0, 0), normalized(vec_t<3>(1, 2, 3))}) {
    const mat_t<3, 2> axes = plane_axes(n);
    const vec_t<3> u(axes(0, 0), axes(1, 0), axes(2, 0)), v(axes(0, 1), axes(1, 1), axes(2, 1));
    EXPECT_NEAR(length(cross(u, v) - n), 0, 1e-12) << n;
    EXPECT_NEAR(dot(u, v), 0, 1e-12);
    EXPECT_NEAR(length(u), 1, 1e-12);
  }
  EXPECT_THROW(plane_axes({0, 0, 0}), data_error);

  auto mesh = make_polymesh(test::cube());
  const vec_t<3> ref = distinct_vector(*mesh);
  EXPECT_EQ(ref, distinct_vector(*mesh));
  for (const auto* f : mesh->faces)
    EXPECT_GE(length_squared(cross(ref, f->normal)), 1e-6);

  // Opposite normals are different plates, even at the same place.
  const plate_ptr up = box_plate(0, {0, 0, 0}, {1, 1, 1}, 2);
  plate_t down = *up;
  down.plane.n = {0, 0, -1};
  EXPECT_TRUE(same_plate(*up, *up, 1e-6));
  EXPECT_FALSE(same_plate(*up, down, 1e-6));

  plates_t plates = {up, box_plate(1, {0, 0, 0}, {1, 1, 1}, 0), box_plate(2, {0, 0, 0}, {1, 1, 1}, 1)};
  const plates_t three = plates;
  remove_plate_at(plates, 0);
  EXPECT_EQ(plates, (plates_t{three[2], three[1]}));
  remove_plate_at(plates, 1);
  EXPECT_EQ(plates, (plates_t{three[2]}));
}

TEST(PlateFinding, OutsideSlab)
{
  // A vertical plate x in [0, 1], z from `bottom` to `top`, against the
  // slab z in [0, 1].
  struct case_t {
    double bottom, top;
    bool outside;
  };
  const case_t cases[] = {
      {1, 10, true},      // stands on the slab
      {-5, 0, true},      // hangs below it
      {0, 10, false},     // reaches through it
      {0.5, 10, false},   // reaches into it
      {1.00001, 10, true},
  };
  for (const case_t& c : cases) {
    const plate_ptr p = box_plate(0, {0, 0, c.bottom}, {1, 10, c.top}, 0);
    EXPECT_EQ(plate_outside_slab(*p, {0, 0, 0}, {0, 0, 1}, 1), c.outside) << c.bottom << " " << c.top;
    EXPECT_EQ(plate_outside_slab(*p->flipped(), {0, 0, 0}, {0, 0, 1}, 1), c.outside);
  }
}

}  // namespace
}  // namespace kerfwork
