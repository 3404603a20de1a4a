// Spine segments from sharp shell edges: the two faces as sides, the side
// the rounding ball lies on, the spine copied from the edge, and edges
// that cannot be filleted.

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/blends/variable_fillet_shell_segments.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "testing/brep_fixtures.h"
#include "nurbs/tests/captured_output.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace nurbs_test;

class VariableFilletShellSegmentsTest : public KernelTest {};

// The segment of te, with what it printed.
wq_vfi_ve* segmentOf(nu_tedge* te, std::string& text)
{
  printed().clear();
  nu_print_fn previous = nu_init_prstr(collect);
  wq_vfi_ve* ve = wq_vfi_sh_ve(te);
  nu_init_prstr(previous);
  text = printed();
  return ve;
}

Vec3 at(nu_ob* curve, double t)
{
  double P[4] = {};
  nu_eval1_0(t, curve, P);
  return {P[0], P[1], P[2]};
}

// Every edge of the unit box: the ball that rounds it lies inside the box,
// behind outward normals (side -1) and in front of inward ones (+1).
TEST_F(VariableFilletShellSegmentsTest, BoxEdgesGiveTheSideOfTheBallInsideTheBox)
{
  for (int flipped = 0; flipped < 2; ++flipped) {
    SCOPED_TRACE(flipped ? "inward normals" : "outward normals");
    nu_shell* box = unitBoxShell();
    for (nu_face* f : nu_ring::members(box->face)) f->flipnorm = flipped;
    for (nu_tedge* te : tedgesOf(box)) {
      std::string text;
      wq_vfi_ve* ve = segmentOf(te, text);
      ASSERT_NE(ve, nullptr);
      EXPECT_EQ(text, "testing null pcrv\nno pcrvA; no pcrvB\n");
      EXPECT_EQ(ve->next, ve);
      EXPECT_EQ(ve->obj_a, O(nu_face_of_te(te)));
      EXPECT_EQ(ve->obj_b, O(nu_face_of_te(te->twin)));
      EXPECT_EQ(ve->side_a, flipped ? 1 : -1);
      EXPECT_EQ(ve->side_b, ve->side_a);
      EXPECT_EQ(ve->pcrv_a, nullptr);
      EXPECT_EQ(ve->pcrv_b, nullptr);
      nu_ob* edge = nu_edge_of_te(te);
      double e[2] = {}, s[2] = {};
      ASSERT_EQ(nu_domain(edge, e), 0);
      ASSERT_EQ(nu_domain(O(ve->spine), s), 0);
      EXPECT_EQ(s[0], 0.0);
      EXPECT_NEAR(s[1], e[1] - e[0], 1e-12);
      for (int end = 0; end < 2; ++end)
        EXPECT_LT(pointDistance(at(O(ve->spine), s[end]).data(), at(edge, e[end]).data(), 3), 1e-12);
      wq_vfi_db_ve_loop(&ve, 0);
    }
    dropObject(box);
  }
}

TEST_F(VariableFilletShellSegmentsTest, SmoothAndOpenEdgesGiveNoSegment)
{
  nu_shell* shell = twoFaceShell();
  for (nu_tedge* te : tedgesOf(shell)) {
    std::string text;
    EXPECT_EQ(segmentOf(te, text), nullptr);
    EXPECT_EQ(text, "");
  }
  dropObject(shell);
}

}  // namespace
