// Printing and display of B-rep objects, and point objects wrapped around
// coordinates.

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/surfaces/point_objects.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class BrepDisplayTest : public KernelTest {};

TEST_F(BrepDisplayTest, PointObjectsTakeOverOrZeroTheirCoordinates)
{
  // Without an array the point allocates its own three zeros, which go away again with the point
  // in dropObject.
  nu_point* zero = nu_bld_pt(3, nullptr);
  ASSERT_NE(zero, nullptr);
  EXPECT_EQ(zero->id, NU_POINT_ID);
  EXPECT_EQ(zero->dim, 3);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(zero->array[k], 0.0);
  dropObject(zero);
  // A negative dimension becomes 0 and no coordinate array is made, so -2 yields an empty point
  // and not a failure.
  nu_point* none = nu_bld_pt(-2, nullptr);
  EXPECT_EQ(none->dim, 0);
  EXPECT_EQ(none->array, nullptr);
  dropObject(none);
  double* values = nu_al_dbl(2);
  values[0] = 1.5;
  values[1] = -2;
  // Dimension 0 together with an array is refused. The array stays with the caller, so the same
  // block can be handed to the next call.
  EXPECT_EQ(nu_bld_pt(0, values), nullptr);
  nu_point* owner = nu_bld_pt(2, values);
  EXPECT_EQ(owner->array, values);  // taken over and freed with the point
  EXPECT_EQ(nu_check(O(owner)), 0);
  dropObject(owner);
}

TEST_F(BrepDisplayTest, SingularTedgeDisplaysItsPoint)
{
  nu_surface* srf = buildSurface(sphere());
  // The face takes the surface and the boundary built around it; dropping the face at the end is
  // the only release they get.
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nu_bld_srf_bnd(srf, 1));
  const auto points = drawOf(O(face->ob->te0));  // the south pole
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0][2], -1, 1e-12);
  // A tedge built without any curve has nothing that could tell its dimension.
  nu_tedge* bare = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, 0, -1, 1, nullptr, 0, nullptr);
  EXPECT_EQ(nu_display(O(bare)), -1);  // no dimension to draw in
  dropObject(bare);
  dropObject(face);
}

TEST_F(BrepDisplayTest, PrintedSummaries)
{
  nu_shell* box = unitBoxShell();
  // Level 1 prints an object's own fields and the count of its parts, not the parts themselves.
  const std::string shell = printOf(O(box), 1);
  EXPECT_NE(shell.find("CLASS: NU_SHELL\n"), std::string::npos) << shell;
  EXPECT_NE(shell.find("->outer 1\nShell has 6 faces.\n"), std::string::npos) << shell;
  const std::string face = printOf(O(box->face), 1);
  EXPECT_NE(face.find("->flipnorm 0\n->ftype 0\nFace has 1 boundary component.\n"), std::string::npos) << face;
  const std::string bnd = printOf(O(box->face->ob), 1);
  EXPECT_NE(bnd.find("->btype 0 (outer boundary)\nBoundary has 4 boundary tedges.\n"), std::string::npos) << bnd;
  const std::string te = printOf(O(box->face->ob->te0), 1);
  EXPECT_NE(te.find("->revedge      0\n->gcon         -1\n->mono         1\n"), std::string::npos) << te;
  // Deeper levels walk down to every member.
  const std::string all = printOf(O(box), 6);
  // Parts are numbered from 1, so "6 of 6" and "4 of 4" show that the walk reached the last face
  // and the last tedge.
  EXPECT_NE(all.find("Shell Face 6 of 6: "), std::string::npos);
  EXPECT_NE(all.find("Face Boundary 1 of 1 (outer): "), std::string::npos);
  EXPECT_NE(all.find("Boundary Tedge 4 of 4: "), std::string::npos);
  EXPECT_NE(all.find("Face Surface: "), std::string::npos);
  dropObject(box);
}

}  // namespace
