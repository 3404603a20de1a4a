/*
 * Checks that a mark number is drawn as one stroke per set bit, and that numbers chosen for joints
 * avoid those already on the slices involved.
 */
#include "kerfwork/slicer/biscuit_marks.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kerfwork::slicer {
namespace {

TEST(BiscuitMarks, StrokesOnePerBit)
{
  const vec_t<2> c(1, 2), v(0.25, 0.5);
  const double len = static_cast<double>(1.25f * 0.5f);
  const polys_t one = make_mark(1, c, v);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0][0], c);
  EXPECT_EQ(one[0][1], c + vec_t<2>(0, len));
  // 3 is binary 11, so bits 0 and 1 give two strokes, along +y and +x.
  const polys_t three = make_mark(3, c, v);
  ASSERT_EQ(three.size(), 2u);
  EXPECT_NEAR(length(three[1][1] - (c + vec_t<2>(len, 0))), 0, 1e-6);
  const polys_t all = make_mark(255, c, v);
  ASSERT_EQ(all.size(), 8u);
  // Indexed by bit and measured clockwise from +y, since the end point uses (sin, cos): bit 1 at
  // 90 degrees points along +x.
  const double degrees[] = {0, 90, 180, 270, 45, 135, 225, 315};
  for (int k = 0; k < 8; ++k) {
    const double a = degrees[k] * M_PI / 180;
    EXPECT_NEAR(length(all[k][1] - (c + len * vec_t<2>(std::sin(a), std::cos(a)))), 0, 1e-6) << k;
  }
  // 255 already uses all eight strokes; 256 would need a ninth bit and must throw.
  try {
    make_mark(256, c, v);
    FAIL() << "mark 256 drawn";
  } catch (const data_error& e) {
    EXPECT_NE(std::string(e.what()).find("condition = mark < 256"), std::string::npos);
  }

  part_t a(4, 0.002), b(4, 0.002);
  draw_mark(3, c, v, a, b);
  EXPECT_EQ(a.labels, three);
  EXPECT_EQ(b.labels, three);
  EXPECT_EQ(a.label_colors, (std::vector<vec_t<3>>(2, vec_t<3>(0.6, 0.2, 1.0))));
}

TEST(BiscuitMarks, NumbersDoNotRepeatOnNeighbouringSlices)
{
  const slice_t s0("", mat_t<3>::id(), 1, 0, {}), s1("", mat_t<3>::id(), 2, 0, {}), s2("", mat_t<3>::id(), 3, 0, {});
  mark_sets_t marks;
  // Choices accumulate in marks, so call order matters: identical arguments give 1, then 2.
  EXPECT_EQ(choose_mark(marks, &s0, &s0, &s1), 1);
  EXPECT_EQ(choose_mark(marks, &s0, &s0, &s1), 2);
  EXPECT_EQ(choose_mark(marks, &s0, &s1, &s2), 3);  // 1 and 2 are on slices 0 and 1
  EXPECT_EQ(choose_mark(marks, &s1, &s2, &s2), 4);  // 1, 2 and 3 are all on slice 1
}

}  // namespace
}  // namespace kerfwork::slicer
