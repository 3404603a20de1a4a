#include "kerfwork/slicer/path_tessellator.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <string>

namespace kerfwork {
namespace {

TEST(CatmullRom, SamplesSegmentsThroughTheControlPoints)
{
  const poly_t two = {{0, 0}, {1, 0}};
  const poly_t flat = catmull_rom_points(two, 5);
  ASSERT_EQ(flat.size(), 8u);
  EXPECT_EQ(flat[0], vec_t<2>(0, 0));
  EXPECT_EQ(flat[1], vec_t<2>(0, 0));
  EXPECT_EQ(flat[7], vec_t<2>(1, 0));
  // Clamped ends: the curve -t^3 + 1.5 t^2 + 0.5 t along x.
  EXPECT_NEAR(flat[2].x(), -1.0 / 216 + 1.5 / 36 + 0.5 / 6, 1e-15);

  const poly_t three = catmull_rom_points({{0, 0}, {1, 1}, {2, 0}}, 1);
  ASSERT_EQ(three.size(), 7u);
  EXPECT_EQ(three[3], vec_t<2>(1, 1));  // segment ends repeat as the next one's start
  EXPECT_EQ(three[4], vec_t<2>(1, 1));
  EXPECT_EQ(three[6], vec_t<2>(2, 0));

  EXPECT_EQ(clamp_index(-1, 4), 0);
  EXPECT_EQ(clamp_index(3, 4), 3);
  EXPECT_EQ(clamp_index(4, 4), 3);
  EXPECT_EQ(catmull_rom_1d(5, 1, 2, 7, 0), 1);
  EXPECT_EQ(catmull_rom_1d(5, 1, 2, 7, 1), 2);
}

TEST(CatmullRom, TessellatorDoublesUntilChordsAreShort)
{
  const std::vector<vec_t<2>> control = {{0, 0}, {1, 0}};
  // The plane of the frame's first two columns: (x, y) -> (x, 0, y).
  const mat_t<3> frame = mat_t<3>::from_columns(vec_t<3>(1, 0, 0), vec_t<3>(0, 0, 1), vec_t<3>(0, 1, 0));
  slicer::catmull_rom_tessellator_t path(control, frame);
  EXPECT_TRUE(path.valid());
  // The longest chord at n samples per segment is about 1.25 / (n + 1).
  struct Case {
    double h;
    std::size_t points;  // 1 + (n + 2)
  };
  for (const Case c : {Case{0.5, 8}, Case{0.2, 13}, Case{0.1, 23}}) {
    std::vector<vec_t<3>> points(3);
    path.tessellate(c.h, points);
    ASSERT_EQ(points.size(), c.points) << c.h;
    for (std::size_t i = 1; i < points.size(); ++i)
      EXPECT_LE(length(points[i] - points[i - 1]), c.h);
    EXPECT_EQ(points.back(), vec_t<3>(1, 0, 0));
  }
  for (const double h : {0.0, -1.0, 1e-12}) {
    std::vector<vec_t<3>> points;
    EXPECT_THROW(path.tessellate(h, points), data_error) << h;
  }

  const std::vector<vec_t<2>> one = {{0, 0}};
  try {
    slicer::catmull_rom_tessellator_t bad(one, frame);
    FAIL() << "one control point accepted";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = m_spline.size() > 1"), std::string::npos);
  }
}

TEST(CatmullRom, PointAtLength)
{
  const poly_t line = {{0, 0}, {1, 0}, {2, 0}};
  EXPECT_NEAR(catmull_rom_point_at_length(1.5, 0.001, line).x(), 1.5, 0.01);
  EXPECT_EQ(catmull_rom_point_at_length(5, 0.001, line), vec_t<2>(0, 0));  // past the end
  EXPECT_EQ(catmull_rom_point_at_length(0, 0.001, line), vec_t<2>(0, 0));
  EXPECT_EQ(catmull_rom_point_at_length(1, 0.1, {{0, 0}, {1, 0}}), vec_t<2>(0, 0));
  EXPECT_EQ(catmull_rom_point_at_length(1, 0, line), vec_t<2>(0, 0));  // a step that never moves on
}

}  // namespace
}  // namespace kerfwork
