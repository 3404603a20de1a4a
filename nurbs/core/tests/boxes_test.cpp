/*
 * Exercises the box functions on small boxes whose results can be worked out by hand. The first
 * test covers overlap, containment, distances, segments and planes, the second validity and
 * comparison, and the third a round trip through a byte stream. The Box helper supplies the
 * nu_mmbox that the functions take.
 */
#include "nurbs/core/boxes.h"

#include "nurbs/core/object_file.h"
#include "nurbs/core/vectors.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using BoxTest = nurbs_test::KernelTest;

// The nu_mmbox points into this object's own lo and hi, so a copied Box would still refer to the
// arrays of the one it was copied from. The & operator yields the inner box, which lets a Box be
// passed directly.
struct Box {
  double lo[3], hi[3];
  nu_mmbox box{lo, hi};
  // A list of two values leaves the third coordinate unset; such a box may only be used with
  // dimension 2.
  Box(std::initializer_list<double> min, std::initializer_list<double> max)
  {
    std::copy(min.begin(), min.end(), lo);
    std::copy(max.begin(), max.end(), hi);
  }
  nu_mmbox* operator&() { return &box; }
};

TEST_F(BoxTest, MeetOverlapContainAndDistances)
{
  Box a({0, 0, 0}, {1, 1, 1}), touching({1, 0, 0}, {2, 1, 1}), gap({1.5, 0, 0}, {2, 1, 1});
  Box point({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}), out({0, 0, 0}, {0, 0, 0});
  EXPECT_EQ(nu_box_box_meet(&a, &touching, &out, 3), 1);
  EXPECT_EQ(out.lo[0], 1.0);
  EXPECT_EQ(out.hi[0], 1.0);  // a flat box
  EXPECT_EQ(nu_box_box_meet(&a, &gap, nullptr, 3), 0);
  EXPECT_EQ(nu_box_box_meet(&point, &point, nullptr, 3), 1);
  EXPECT_EQ(nu_box_Xin(&point, &point, 3), 1);
  EXPECT_EQ(nu_box_Xin(&point, &a, 3), 1);
  EXPECT_EQ(nu_box_Xin(&a, &point, 3), 0);
  EXPECT_EQ(nu_box_Xover(&a, &touching, 0.0, 3), 1);
  EXPECT_EQ(nu_box_Xover(&a, &gap, 0.5, 3), 1);  // a gap of exactly tol
  EXPECT_EQ(nu_box_Xover(&a, &gap, 0.49, 3), 0);
  // The nearest faces are 0.5 apart in x alone, and the result is the square, 0.25.
  EXPECT_EQ(nu_box_Xld2(&a, &gap, 3), 0.25);
  // The farthest points differ by 2 in x and by 1 in y and z.
  EXPECT_EQ(nu_box_Xgd2(&a, &gap, 3), 4.0 + 1.0 + 1.0);
  const double p[3] = {2, 0.5, -1};
  // The point is 1 beyond the box in x, inside in y and 1 below in z, so the square is 1 + 0 + 1.
  EXPECT_EQ(nu_box_Vld2(&a, p, 3), 2.0);
  // The tolerance is compared as a square: 2.0 just reaches the point, 1.99 does not.
  EXPECT_EQ(nu_box_pt_eps2(&a, p, 2.0, 3), 1);
  EXPECT_EQ(nu_box_pt_eps2(&a, p, 1.99, 3), 0);
  double far[3] = {9, 9, 9};
  const double centre[3] = {0.5, 0.5, 0.5};
  nu_box_vtx_pt_max(&a, centre, far, 3);
  EXPECT_EQ(far[0], 1.0);
  EXPECT_EQ(far[2], 1.0);  // ties keep the first corner visited

  // Segments: a segment lying in the plane of a widened face is rejected;
  // one parallel to an axis inside the slab passes.
  const double q0[3] = {-1, 0.5, -0.1}, q1[3] = {2, 0.5, -0.1};
  EXPECT_EQ(nu_q_box_line(&a, q0, q1, 3, 0.1), 0);
  EXPECT_EQ(nu_q_box_line(&a, q0, q1, 3, 0.2), 1);
  const double r0[3] = {-1, -1, -1}, r1[3] = {2, 2, 2}, s0[3] = {2, 0, 0}, s1[3] = {3, 3, 3};
  EXPECT_EQ(nu_q_box_line(&a, r0, r1, 3, 0.0), 1);
  EXPECT_EQ(nu_q_box_line(&a, s0, s1, 3, 0.0), 0);
  const double n[3] = {0, 0, 1}, above[3] = {0, 0, 1.05};
  // The plane lies 0.05 above the top face, within 0.1 but not within 0.01.
  EXPECT_EQ(nu_q_box_x_pln(above, n, &a, 0.1), 1);
  EXPECT_EQ(nu_q_box_x_pln(above, n, &a, 0.01), 0);
}

TEST_F(BoxTest, CheckCompareAndFiles)
{
  nu_mmbox* fresh = nu_bld_mmbox(3);
  EXPECT_EQ(nu_q_box_valid(fresh), 0);
  EXPECT_EQ(nu_box_check(fresh, 3), 6);
  // The y range is reversed, from 1 down to 0: nu_q_box_valid accepts the box and nu_box_check
  // reports 6.
  nu_V_set3(fresh->min, 0, 1, 0);
  nu_V_set3(fresh->max, 1, 0, 1);  // valid by its first coordinate only
  EXPECT_EQ(nu_q_box_valid(fresh), 1);
  EXPECT_EQ(nu_box_check(fresh, 3), 6);
  EXPECT_EQ(nu_box_check(nullptr, 3), 0);
  EXPECT_EQ(nu_box_check(fresh, -1), 1);

  // The diagonals are about 10 long; a corner moved by 0.05 counts as equal, one moved by 0.2 as
  // different.
  Box a({0, 0, 0}, {10, 0, 0}), near({0.05, 0, 0}, {10, 0, 0}), off({0.2, 0, 0}, {10, 0, 0});
  EXPECT_EQ(nu_box_compare(&a, &near, 3), 0);
  EXPECT_EQ(nu_box_compare(&a, &off, 3), 4);
  Box z1({1, 1, 1}, {1, 1, 1}), z2({1, 1, 1.0000001}, {1, 1, 1});
  EXPECT_EQ(nu_box_compare(&z1, &z2, 3), 4);  // a zero diagonal leaves no room
  EXPECT_EQ(nu_box_compare(&z1, &z1, 3), 0);

  nu_db_mmbox(&fresh, 3);
}

TEST_F(BoxTest, WriteAndReadBack)
{
  nurbs_test::ByteStream io;
  auto& bytes = io.bytes();
  EXPECT_EQ(nu_box_write(nullptr, 3, io.stream()), 0);  // a missing box: the single int 0
  EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 0}));
  // Starts at a value no read should leave, so that the 0 below proves dim was written.
  int dim = -5;
  EXPECT_EQ(nu_box_read(io.stream(), &dim), nullptr);
  EXPECT_EQ(dim, 0);

  Box a({1, 2}, {3, 4});
  bytes.clear();
  io.rewind();
  EXPECT_EQ(nu_box_write(&a, 2, io.stream()), 0);
  nu_mmbox* back = nu_box_read(io.stream(), &dim);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(back->max[1], 4.0);
  nu_db_mmbox(&back, 2);
  // With the last byte gone the read fails and sets dim to -1, which tells it apart from a missing
  // box, where the pointer is null too but dim is 0.
  bytes.resize(bytes.size() - 1);  // truncated
  io.rewind();
  EXPECT_EQ(nu_box_read(io.stream(), &dim), nullptr);
  EXPECT_EQ(dim, -1);
}

}  // namespace
