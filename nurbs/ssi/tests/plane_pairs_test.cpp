/*
 * Checks plane-plane intersection and the iterations that bring surface points onto a plane. The
 * first test intersects pairs of flat quads and sorts the outcome into curves, overlap boundaries
 * and points, measuring the total line length. The other two use a curved surface: one seeks the
 * point shared by two surfaces and a plane, the other moves along a parameter-space curve until
 * the surface point meets a plane. Both iterations work through data records that point at the
 * caller's arrays, so results are read from those arrays afterwards, and degenerate planes are
 * tried as well.
 */
#include "nurbs/project/plane_iterations.h"
#include "nurbs/project/two_surface_plane_point.h"
#include "nurbs/ssi/plane_pairs.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using PlanePairTest = nurbs_test::KernelTest;

// A bilinear plane patch with corners P00, P10, P11, P01.
nu_surface* quad(std::vector<double> P00, std::vector<double> P10, std::vector<double> P11, std::vector<double> P01)
{
  nurbs_test::SurfaceFixture f;
  f.name = "quad";
  f.mu = f.mv = 1, f.dim = 3, f.ratu = f.ratv = 0, f.stype = NU_PLANE;
  f.uknots = {0, 1};
  f.vknots = {0, 1};
  // The corners arrive in order round the patch but are stored row by row with u running fastest,
  // so P01 goes in before P11.
  for (const auto* P : {&P00, &P10, &P01, &P11}) f.points.insert(f.points.end(), P->begin(), P->end());
  return nurbs_test::buildSurface(f);
}

// The lines of every curve in a curve list, as point pairs.
std::vector<std::vector<double>> linesOf(nu_ob* list)
{
  std::vector<std::vector<double>> out;
  if (!list) return out;
  auto* l = reinterpret_cast<nu_crvs_list*>(list);
  nu_crvs* c = l->crvs0;
  // The curves are walked by the list's count, while the splines of one curve form a ring that is
  // finished on returning to bs0.
  for (int i = 0; i < l->n; ++i, c = c->next) {
    nu_spline* bs = c->crv->bs0;
    do {
      std::vector<double> seg(6);
      // The knots of the first and last node give the two end points, which are enough to describe
      // a straight piece: start in entries 0 to 2, end in 3 to 5.
      nu_eval_bs_0(*bs->node0->t, bs, seg.data());
      nu_eval_bs_0(*bs->noden->t, bs, seg.data() + 3);
      out.push_back(seg);
      bs = bs->next;
    } while (bs != c->crv->bs0);
  }
  return out;
}

// A list that was never created is null and counts as zero curves.
int curveCount(nu_ob* list) { return list ? reinterpret_cast<nu_crvs_list*>(list)->n : 0; }

struct QuadCase {
  std::string name;
  std::vector<std::vector<double>> A, B;
  int curves, overlaps, points;
  double length;  // of all lines together
};

TEST_F(PlanePairTest, PlanarPatchPairs)
{
  const std::vector<std::vector<double>> square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  // With the square [0, 2] x [0, 2] at z = 0, the coplanar quad shares [1, 2] x [1, 2], whose four
  // unit sides give length 4. A shared edge counts as a curve, not an overlap. The corner case
  // lies in z = x + y - 4, which meets z = 0 on x + y = 4 and so touches the square at (2, 2)
  // alone.
  const std::vector<QuadCase> cases = {
      {"crossing", square, {{1, -1, -1}, {1, 3, -1}, {1, 3, 1}, {1, -1, 1}}, 1, 0, 0, 2},
      {"coplanar overlap", square, {{1, 1, 0}, {3, 1, 0}, {3, 3, 0}, {1, 3, 0}}, 0, 1, 0, 4},
      {"shared edge", square, {{2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {2, 2, 0}}, 1, 0, 0, 2},
      {"corner touch", square, {{2, 2, 0}, {3, 2, 1}, {3, 3, 2}, {2, 3, 1}}, 0, 0, 1, 0},
      {"apart", square, {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}}, 0, 0, 0, 0},
  };
  for (const QuadCase& c : cases) {
    nu_surface* A = quad(c.A[0], c.A[1], c.A[2], c.A[3]);
    nu_surface* B = quad(c.B[0], c.B[1], c.B[2], c.B[3]);
    nu_xss_3d_header h{};
    h.srfA = O(A);
    h.srfB = O(B);
    // The return value is 1 for apart and touching pairs too, so it does not tell whether anything
    // was found; the lists do.
    EXPECT_EQ(nu_x_pl_pl(&h), 1) << c.name;
    EXPECT_EQ(curveCount(h.x_crvs), c.curves) << c.name;
    EXPECT_EQ(curveCount(h.x_crvs_ov), c.overlaps) << c.name;
    EXPECT_EQ(h.x_pts ? reinterpret_cast<nu_cp_list*>(h.x_pts)->n : 0, c.points) << c.name;
    double length = 0;
    for (nu_ob* list : {h.x_crvs, h.x_crvs_ov})
      for (const auto& seg : linesOf(list)) {
        length += nu_v_dist(seg.data(), seg.data() + 3, 3);
        // Both ends lie in both planes.
        for (const double* P : {seg.data(), seg.data() + 3}) {
          double S[3], N[3];
          for (nu_surface* s : {A, B}) {
            // One point and normal fix a flat patch's plane, so the middle of the patch serves for
            // testing both line ends: (P - S) . N must vanish.
            nu_eval_srf_0_n(0.5, 0.5, s, S, N);
            EXPECT_NEAR(nu_v_difdot(P, S, N, 3), 0, 1e-9) << c.name;
          }
        }
      }
    EXPECT_NEAR(length, c.length, 1e-9) << c.name;
    for (nu_ob** list : {&h.x_crvs, &h.x_crvs_ov, &h.x_pts}) nu_delete(list);
    nurbs_test::drop(A);
    nurbs_test::drop(B);
  }
}

// Bundles a surface data record with the arrays and nodes it is set up from. The arrays must
// outlive the record's use, so they sit in the same object, and a caller can read the iteration's
// final parameters straight from uv.
struct DataSlots {
  double uv[2], P[3], Pu[3], Pv[3], N[3];
  nu_snode nodes[3];
  nu_srfdat data;
  DataSlots(nu_surface* s, double u, double v)
  {
    uv[0] = u, uv[1] = v;
    nu_snode* n = nu_set_sp1(&nodes[0], &nodes[1], &nodes[2], P, Pu, Pv);
    nu_set_srfdat(s, uv, P, Pu, Pv, N, n, nullptr, &data);
  }
};

TEST_F(PlanePairTest, ThePointOnTwoSurfacesAndAPlane)
{
  const auto f = nurbs_test::makeSurface("wavy", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* A = nurbs_test::buildSurface(f);
  // B: the plane x = 1.6 (a vertical quad across A).
  nu_surface* B = quad({1.6, -1, -5}, {1.6, 5, -5}, {1.6, 5, 5}, {1.6, -1, 5});
  DataSlots a(A, 0.5, 0.5), b(B, 0.5, 0.5);
  // Q and M describe the plane y = 1.4. Together with B at x = 1.6 this fixes two coordinates of
  // the answer, and A supplies the third.
  const double Q[3] = {0, 1.4, 0}, M[3] = {0, 1, 0};
  double X[3];
  const int passes = nu_x_sspl_it(&a.data, &b.data, Q, M, X, 1e-9);
  ASSERT_GT(passes, 0);
  double S[3];
  // Evaluating A at the parameters left in the record must reproduce X, which ties the returned
  // point to the stored parameters.
  nu_eval_srf_0(a.uv[0], a.uv[1], A, S);
  EXPECT_LT(nu_v_dist(S, X, 3), 1e-8);
  EXPECT_NEAR(X[0], 1.6, 1e-8);
  EXPECT_NEAR(X[1], 1.4, 1e-8);
  // A plane containing the common line's direction: -2.
  DataSlots c(A, 0.5, 0.5), d(B, 0.5, 0.5);
  nu_eval_srf_1(0.5, 0.5, A, c.P, c.Pu, c.Pv);
  double NA[3], L[3];
  nu_V_AxB(c.Pu, c.Pv, NA);
  const double NB[3] = {1, 0, 0};
  // NB x NA runs along both tangent planes. A third plane whose normal is perpendicular to L makes
  // the three normals linearly dependent, so there is no single common point to step to.
  nu_V_AxB(NB, NA, L);
  nu_V_norm(L, 3);
  double M2[3], e1[3], e2[3];
  nu_V_basis_3d(L, e1, e2, M2);
  EXPECT_EQ(nu_x_sspl_it(&c.data, &d.data, Q, e2, X, 1e-9), -2);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

TEST_F(PlanePairTest, CurvesOnASurfaceAgainstAPlane)
{
  const auto f = nurbs_test::makeSurface("wavy", 3, 3, 3, 0, nurbs_test::clamped(3, {}, 0, 1),
                                         nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* srf = nurbs_test::buildSurface(f);
  // The parameter line v = 0.4 from u = 0 to u = 1.
  const double C[4] = {0, 0.4, 1, 0.4};
  // Knots 0 and 1 over end points u = 0 and u = 1 make the curve parameter t equal to u, so the
  // target below lies at t = 0.7.
  const double K[2] = {0, 1};
  nu_spline* line = nu_bs_data(2, 0, 1, 1, 0, 0, C, K);
  double target[3];
  nu_eval_srf_0(0.7, 0.4, srf, target);
  const double N[3] = {1, 0, 0};
  double t = 0.2, uv[2];
  double P[3], Pu[3], Pv[3], Nr[3], ruv[2];
  // The record refers to the local arrays, which is why P holds the final surface point after each
  // call.
  nu_srfdat record{srf, ruv, P, Pu, Pv, Nr, nullptr, nullptr};
  EXPECT_GT(nu_x_pebs_pln_it(srf, line, &t, target, N, uv, &record, 1e-10), 0);
  EXPECT_NEAR(P[0], target[0], 1e-9);
  EXPECT_NEAR(uv[1], 0.4, 1e-12);
  // The same through a curve; a plane beyond the curve's end fails and
  // still leaves a parameter inside the range.
  nu_curve* crv = nu_crv_bs(line);
  t = 0.9;
  EXPECT_GT(nu_x_pecrv_pln_it(srf, crv, &t, target, N, uv, &record, 1e-10), 0);
  EXPECT_NEAR(P[0], target[0], 1e-9);
  const double beyond[3] = {target[0] + 50, 0, 0};
  t = 0.5;
  EXPECT_EQ(nu_x_pecrv_pln_it(srf, crv, &t, beyond, N, uv, &record, 1e-10), 0);
  EXPECT_GE(t, 0);
  EXPECT_LE(t, 1);
  // A plane whose normal is orthogonal to the surface tangent along the
  // curve: a zero derivative fails at once and leaves t alone.
  double S[3], Su[3], Sv[3], normal[3];
  const double up[3] = {0, 0, 1};
  nu_eval_srf_1(0.5, 0.4, srf, S, Su, Sv);
  // Along v = 0.4 the tangent is Su, and Su x up is perpendicular to it. The plane also passes
  // through the starting point S, so even a start at zero distance is reported as a failure when
  // the derivative is zero.
  nu_V_AxB(Su, up, normal);
  nu_V_norm(normal, 3);
  t = 0.5;
  EXPECT_EQ(nu_x_pebs_pln_it(srf, crv->bs0, &t, S, normal, uv, &record, 1e-10), 0);
  EXPECT_EQ(t, 0.5);
  nu_ob* ob = O(crv);
  nu_delete(&ob);
  nurbs_test::drop(srf);
}

}  // namespace
