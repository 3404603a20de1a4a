/*
 * Builds small patches, runs the overlap search on them, and checks the curves, touching points
 * and edge records that come back. In the table-driven tests one loop body builds the surfaces,
 * calls the kernel, compares and then releases everything, so no case leaves state for the next.
 * The first two tests look at whole surface pairs. The last two work on the four boundary curves
 * of one patch and their lines in the (u, v) domain, two parallel arrays that share the edge
 * index.
 */
#include "nurbs/ssi/boundary_overlaps.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using BoundaryOverlapTest = nurbs_test::KernelTest;

// A bilinear patch with corners P00, P10, P11, P01 (stype 0: general).
nu_surface* quad(std::vector<double> P00, std::vector<double> P10, std::vector<double> P11, std::vector<double> P01,
                 int stype = NU_PLANE)
{
  nurbs_test::SurfaceFixture f;
  f.name = "quad";
  f.mu = f.mv = 1, f.dim = 3, f.ratu = f.ratv = 0, f.stype = stype;
  // A knot vector here holds points + degree - 1 values, so two points of degree 1 need just {0,
  // 1}.
  f.uknots = {0, 1};
  f.vknots = {0, 1};
  // The corners arrive in loop order but are stored with u running fastest, hence P01 before P11.
  // Stored in loop order, the patch would cross itself.
  for (const auto* P : {&P00, &P10, &P01, &P11}) f.points.insert(f.points.end(), P->begin(), P->end());
  return nurbs_test::buildSurface(f);
}

// The axis-aligned square [x0, x1] x [y0, y1] at z = 0, normal +z.
nu_surface* square(double x0, double y0, double x1, double y1, int stype = NU_PLANE)
{
  return quad({x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, stype);
}

// The end of a spline at its last or first knot. The buffer has three values, so bs must be a
// curve in space; the tests evaluate (u, v) lines into arrays of two.
std::vector<double> at(nu_spline* bs, bool end)
{
  std::vector<double> P(3, 0.0);
  nu_eval_bs_0(end ? *bs->noden->t : *bs->node0->t, bs, P.data());
  return P;
}

int splineCount(const nu_curve* crv)
{
  if (!crv) return 0;
  int n = 0;
  const nu_spline* bs = crv->bs0;
  // The splines form a ring, so the test must follow the step: checked first, bs would equal bs0
  // at once and the count would be 0.
  do ++n, bs = bs->next;
  while (bs != crv->bs0);
  return n;
}

// Every overlap curve of the list with both ends on both surfaces' planes
// and its middle inside both squares.
struct Box2 {
  double x0, y0, x1, y1;
  // The slack of 1e-9 makes the border count as inside, so a point on the shared edge x = 1
  // belongs to both squares.
  bool holds(const std::vector<double>& P) const
  {
    return P[0] >= x0 - 1e-9 && P[0] <= x1 + 1e-9 && P[1] >= y0 - 1e-9 && P[1] <= y1 + 1e-9 && std::abs(P[2]) < 1e-9;
  }
};

void destroyAll(nu_curve** c)
{
  for (int k = 0; k < 4; ++k) nu_db_crv(&c[k]);
}

// For the overlapping corners the common region is [0.5, 1] x [0.5, 1], and its four sides are the
// four curves, two from each square. A shared edge lies on both outlines yet must be reported
// once.
TEST_F(BoundaryOverlapTest, CoplanarSquaresGiveOverlapCurvesAndTouchingPoints)
{
  struct Case {
    std::string name;
    Box2 a, b;
    int curves, points;
  };
  const std::vector<Case> cases = {
      {"overlapping corners", {0, 0, 1, 1}, {0.5, 0.5, 1.5, 1.5}, 4, 0},
      {"shared edge", {0, 0, 1, 1}, {1, 0, 2, 1}, 1, 0},
      {"partly shared edge", {0, 0, 1, 1}, {1, 0.5, 2, 1.5}, 1, 0},
      {"touching corners", {0, 0, 1, 1}, {1, 1, 2, 2}, 0, 1},
      {"apart", {0, 0, 1, 1}, {2, 2, 3, 3}, 0, 0},
  };
  for (const Case& c : cases) {
    nu_surface* A = square(c.a.x0, c.a.y0, c.a.x1, c.a.y1);
    nu_surface* B = square(c.b.x0, c.b.y0, c.b.x1, c.b.y1);
    // Value initialisation nulls the result lists, so a null list below means that nothing was
    // found.
    nu_xss_3d_header h{};
    h.srfA = O(A), h.srfB = O(B);
    int status = -1;
    EXPECT_EQ(nu_xss_ovl_cvs(&h, 1e-6, &status), 1) << c.name;
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(h.x_crvs, nullptr) << c.name;
    auto* ov = reinterpret_cast<nu_crvs_list*>(h.x_crvs_ov);
    ASSERT_EQ(ov ? ov->n : 0, c.curves) << c.name;
    EXPECT_EQ(h.x_pts ? reinterpret_cast<nu_cp_list*>(h.x_pts)->n : 0, c.points) << c.name;
    if (ov) {
      nu_crvs* k = ov->crvs0;
      // The walk is bounded by the list's own count, so it does not depend on how the last link
      // ends.
      for (int i = 0; i < ov->n; ++i, k = k->next)
        for (bool end : {false, true}) {
          const std::vector<double> P = at(k->crv->bs0, end);
          EXPECT_TRUE(c.a.holds(P) && c.b.holds(P)) << c.name << " " << P[0] << "," << P[1];
        }
    }
    if (h.x_pts) {
      const double* P = reinterpret_cast<nu_cp_list*>(h.x_pts)->cp1->P;
      const std::vector<double> Q(P, P + 3);
      EXPECT_TRUE(c.a.holds(Q) && c.b.holds(Q)) << c.name;
    }
    for (nu_ob** list : {&h.x_crvs_ov, &h.x_pts}) nu_delete(list);
    nu_delete(&h.srfA);
    nu_delete(&h.srfB);
  }
}

TEST_F(BoundaryOverlapTest, RelativeSenseAndLoopOrientation)
{
  struct Case {
    std::string name;
    int stype;
    bool flipped;
    int same, flag;
  };
  // Flipping B (its u and v swapped) turns its normal to -z.
  const std::vector<Case> cases = {
      {"planes alike", NU_PLANE, false, 1, 0},
      {"planes opposite", NU_PLANE, true, -1, 0},
      {"general alike", 0, false, 1, 0},
      {"general opposite", 0, true, 0, 1},
  };
  for (const Case& c : cases) {
    nu_surface* A = square(0, 0, 1, 1, c.stype);
    // The flipped quad has u along y and v along x, and y cross x is -z.
    nu_surface* B = c.flipped ? quad({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, c.stype) : square(0, 0, 1, 1, c.stype);
    int status = -1;
    EXPECT_EQ(nu_q_srf2_same_side(A, B, &status), c.same) << c.name;
    nu_curve *ca[4], *cb[4], *la[4], *lb[4];
    int flag = -1;
    nu_srf_exel* list = nu_xss_ovl_exe(A, B, ca, cb, la, lb, 1e-6, &flag, &status);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(flag, c.flag) << c.name;
    // Edge 0 of B runs towards growing u on a counter-clockwise loop and
    // back on a clockwise one; its line runs the same way.
    ASSERT_NE(lb[0], nullptr) << c.name;
    double S[2], E[2];
    nu_eval_bs_0(*lb[0]->bs0->node0->t, lb[0]->bs0, S);
    nu_eval_bs_0(*lb[0]->bs0->noden->t, lb[0]->bs0, E);
    EXPECT_EQ(E[0] > S[0], c.flag == 0) << c.name;
    // The same square twice: all four edges pair up, each once.
    int n = 0;
    // The ring closes on its first record, so the walk ends when next returns to list; a null list
    // gives no pass at all.
    for (nu_srf_exel* e = list; e; e = e->next == list ? nullptr : e->next) {
      ++n;
      EXPECT_EQ(e, nu_exe_f_bs(list, e->splineA, 0, e->sense));
      EXPECT_EQ(e, nu_exe_f_bs(list, e->splineB, 1, e->sense));
      // Opposite planes keep a counter-clockwise loop on B, so paired edges run against each other
      // (-1). For the opposite general patches flag 1 reverses B's loop, and the pairs run alike
      // again (1).
      EXPECT_EQ(e->sense, c.flipped == (c.flag == 0) ? -1 : 1) << c.name;
    }
    EXPECT_EQ(n, 4) << c.name;
    nu_db_srf_exel(&list);
    EXPECT_EQ(list, nullptr);
    nu_db_srf_exel(&list);  // an empty ring is accepted
    for (nu_curve** k : {ca, cb, la, lb}) destroyAll(k);
    nu_surface* s[2] = {A, B};
    for (nu_surface* x : s) {
      nu_ob* o = O(x);
      nu_delete(&o);
    }
  }
}

TEST_F(BoundaryOverlapTest, CollapsedEdgesGetNoBoundaryCurve)
{
  nu_surface* S = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_curve *c[4], *l[4];
  nu_srf_bnd_crvs(S, 0, c, l);
  // The sphere's v edges are its poles: edges 0 and 2 are missing.
  EXPECT_EQ(c[0], nullptr);
  EXPECT_EQ(c[2], nullptr);
  EXPECT_NE(c[1], nullptr);
  EXPECT_NE(c[3], nullptr);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(c[k] == nullptr, l[k] == nullptr) << k;
  destroyAll(c);
  destroyAll(l);
  nu_ob* o = O(S);
  nu_delete(&o);
}

TEST_F(BoundaryOverlapTest, ACornerOnACurveDividesItOnlyAwayFromItsEnds)
{
  struct Case {
    std::string name;
    std::vector<double> point;
    int edge0Splines;
  };
  const std::vector<Case> cases = {
      {"interior", {0.4, 0, 0}, 2},
      {"near the start", {0.5e-6, 0, 0}, 1},
      {"off the curve", {0.4, 0.1, 0}, 1},
  };
  for (const Case& c : cases) {
    nu_surface* A = square(0, 0, 1, 1);
    nu_curve *cr[4], *ln[4];
    nu_srf_bnd_crvs(A, 0, cr, ln);
    nu_bnd_crvs_split_pt(cr, ln, c.point.data(), 1e-6);
    EXPECT_EQ(splineCount(cr[0]), c.edge0Splines) << c.name;
    EXPECT_EQ(splineCount(ln[0]), c.edge0Splines) << c.name;
    // The other edges must stay whole, including the one on x = 0, which shares the corner next to
    // the second point.
    for (int k = 1; k < 4; ++k) EXPECT_EQ(splineCount(cr[k]), 1) << c.name;
    if (c.edge0Splines == 2) {
      // Both pieces meet at the point, the line's pieces at its (u, v).
      EXPECT_NEAR(nu_v_dist(at(cr[0]->bs0, true).data(), c.point.data(), 3), 0, 1e-9);
      double uv[2];
      nu_eval_bs_0(*ln[0]->bs0->noden->t, ln[0]->bs0, uv);
      // Edge 0 has length 1 and is linear in u, so x = 0.4 lies at u = 0.4.
      EXPECT_NEAR(uv[0], 0.4, 1e-9);
      EXPECT_NEAR(uv[1], 0, 1e-12);
      double end[3], pend[2];
      // Once the edge is divided, the point is an end of a spline and is found as such, with its
      // (u, v) in pend.
      EXPECT_EQ(nu_q_pt_cvs_bse(c.point.data(), 1e-6, cr, ln, end, pend), 1);
      EXPECT_NEAR(pend[0], 0.4, 1e-9);
    }
    destroyAll(cr);
    destroyAll(ln);
    nu_ob* o = O(A);
    nu_delete(&o);
  }
}

}  // namespace
