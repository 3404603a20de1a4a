// Vertex true-up: the fan of tedges around a vertex, the common point the
// edges are moved onto, edges cut back to it, and refused fans.

#include "nurbs/brep/vertex_true_up.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace nurbs_test;

class VertexTrueUpTest : public KernelTest {};

// Triangles around the origin of the plane z = 0, triangle k on the plane
// (u, v) -> u P_k + v P_k+1 bounded by (0, 0), (1, 0), (0, 1): tedge 0 runs
// from the centre to P_k, tedge 1 to P_k+1, tedge 2 back to the centre.
// Neighbours are twins (tedge 2 of k holds the edge, tedge 0 of k + 1 runs
// against it); a closed fan goes all the way round.
struct TriangleFan {
  std::vector<nu_face*> faces;
  std::vector<std::array<nu_tedge*, 3>> te;

  TriangleFan(int n, bool closed)
  {
    const double step = (closed ? 2 * M_PI : M_PI) / n;
    for (int k = 0; k < n; ++k) {
      const Vec3 a{std::cos(k * step), std::sin(k * step), 0}, b{std::cos((k + 1) * step), std::sin((k + 1) * step), 0};
      nu_surface* srf = planeSurface({0, 0, 0}, a, b);
      nu_boundary* bnd = polygonBoundary(srf, {{0, 0}, {1, 0}, {0, 1}}, 0);
      faces.push_back(nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, bnd));
      te.push_back({bnd->te0, bnd->te0->next, bnd->te0->next->next});
    }
    for (int k = 0; k + 1 < n || (closed && k < n); ++k) link(te[k][2], te[(k + 1) % n][0]);
  }
  ~TriangleFan()
  {
    for (nu_face* f : faces) dropObject(f);
  }

  static void link(nu_tedge* holder, nu_tedge* other)
  {
    nu_delete(&other->edge);
    other->revedge = 1;
    nu_crv_chv_ln(reinterpret_cast<nu_curve*>(other->pedge), -1, 0);
    holder->twin = other;
    other->twin = holder;
  }
};

Vec3 edgeEnd(nu_tedge* te, int end)
{
  nu_ob* edge = nu_edge_of_te(te);
  double d[2], P[3] = {};
  nu_domain(edge, d);
  nu_eval1_0(d[(te->revedge == 1) != (end == 1) ? 1 : 0], edge, P);
  return {P[0], P[1], P[2]};
}

double distance(const Vec3& a, const Vec3& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

TEST_F(VertexTrueUpTest, FanSizes)
{
  // Two tedges a face; a fan of more than 64 is refused.
  struct Case {
    int triangles;
    bool closed;
    int expected;
  } cases[] = {{1, false, 2}, {3, false, 6}, {3, true, 6}, {32, true, 64}, {32, false, 64}, {33, true, -1},
               {33, false, -1}};
  for (const Case& c : cases) {
    TriangleFan fan(c.triangles, c.closed);
    // From the middle triangle: the walk has to find where the fan begins.
    nu_tedge* te = fan.te[c.triangles / 2][0];
    EXPECT_EQ(jxw_true_up_vertex(te, 0), c.expected) << c.triangles << (c.closed ? " closed" : " open");
    EXPECT_EQ(jxw_true_up_vertex(fan.te[c.triangles / 2][2], 1), c.expected) << c.triangles;
  }
}

TEST_F(VertexTrueUpTest, CommonPoint)
{
  // The end of the last triangle's closing edge is moved by offset and
  // given tolerance e_tol; the exact tedges decide when they agree.
  struct Case {
    Vec3 offset;
    double e_tol;
    Vec3 expected;
  } cases[] = {
      {{4e-4, 0, 0}, 1e-3, {0, 0, 0}},   // the exact tedges agree: their point
      {{4e-4, 0, 0}, 0, {1e-4, 0, 0}},   // exact tedges disagree: the mean of the four ends
      {{0, 0, 0}, 0, {0, 0, 0}},         // nothing to move
  };
  for (const Case& c : cases) {
    TriangleFan fan(2, false);
    nu_tedge* last = fan.te[1][2];
    const Vec3 start = edgeEnd(last, 0);
    const double end[3] = {c.offset[0], c.offset[1], c.offset[2]};
    nu_delete(&last->edge);
    last->edge = O(nu_crv_line_t2pt(0, 1, start.data(), end, 3));
    last->e_tol = c.e_tol;
    ASSERT_EQ(jxw_true_up_vertex(fan.te[0][0], 0), 4);
    for (auto& tri : fan.te) {
      EXPECT_LT(distance(edgeEnd(tri[0], 0), c.expected), 1e-12);
      EXPECT_LT(distance(edgeEnd(tri[2], 1), c.expected), 1e-12);
    }
    EXPECT_LT(distance(edgeEnd(last, 0), start), 1e-12);  // the far end stays
  }
}

TEST_F(VertexTrueUpTest, EdgeRunningPastTheVertexIsCutBack)
{
  TriangleFan fan(2, false);
  nu_tedge* last = fan.te[1][2];
  const Vec3 start = edgeEnd(last, 0);
  // Runs on through the centre by a tenth of its length.
  const double beyond[3] = {-0.1 * start[0], -0.1 * start[1], 0};
  nu_delete(&last->edge);
  last->edge = O(nu_crv_line_t2pt(0, 1, start.data(), beyond, 3));
  last->e_tol = 0.2;
  ASSERT_EQ(jxw_true_up_vertex(fan.te[1][0], 0), 4);
  EXPECT_LT(distance(edgeEnd(last, 1), {0, 0, 0}), 1e-12);
  EXPECT_LT(distance(edgeEnd(last, 0), start), 1e-12);
  double d[2];
  ASSERT_EQ(nu_domain(last->edge, d), 0);
  EXPECT_DOUBLE_EQ(d[0], 0);
  EXPECT_DOUBLE_EQ(d[1], 1);
  // Cut, not bent: the middle of the domain is the middle of the segment.
  double M[3];
  nu_eval1_0(0.5, last->edge, M);
  EXPECT_LT(distance({M[0], M[1], M[2]}, {0.5 * start[0], 0.5 * start[1], 0}), 1e-12);
}

TEST_F(VertexTrueUpTest, TolerancesCoverWhatIsLeft)
{
  // The pedge of the closing tedge ends on its surface away from where the
  // edge now ends: e_tol grows to cover it.
  TriangleFan fan(2, false);
  nu_tedge* last = fan.te[1][2];
  nu_delete(&last->pedge);
  const double p[2] = {0, 1}, q[2] = {0, 3e-4};
  last->pedge = O(nu_crv_line_t2pt(0, 1, p, q, 2));
  last->e_tol = 1e-4;
  ASSERT_EQ(jxw_true_up_vertex(fan.te[0][0], 0), 4);
  EXPECT_NEAR(last->e_tol, 1.0625 * 3e-4, 1e-12);
  EXPECT_EQ(last->pe_tol, 0);
  // e_tol not above pe_tol: both grow, pe_tol to at least e_tol.
  last->e_tol = 0;
  ASSERT_EQ(jxw_true_up_vertex(fan.te[0][0], 0), 4);
  EXPECT_NEAR(last->e_tol, 0.525 * 3e-4, 1e-12);
  EXPECT_NEAR(last->pe_tol, 0.525 * 3e-4, 1e-12);
}

TEST_F(VertexTrueUpTest, BrokenFansAreRefused)
{
  EXPECT_EQ(jxw_true_up_vertex(nullptr, 0), -1);
  {
    TriangleFan fan(3, false);
    nu_tedge* other = fan.te[0][2]->twin;
    other->twin = fan.te[2][2];  // does not point back
    EXPECT_EQ(jxw_true_up_vertex(fan.te[1][0], 0), -1);
    other->twin = fan.te[0][2];
  }
  {
    TriangleFan fan(3, false);
    nu_tedge* other = fan.te[0][2]->twin;  // both twins with an edge
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
    other->edge = O(nu_crv_line_t2pt(0, 1, a, b, 3));
    EXPECT_EQ(jxw_true_up_vertex(fan.te[1][0], 0), -1);
  }
}

}  // namespace
