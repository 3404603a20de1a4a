// Procedural offsets and rail tubes: exact points against the geometry they
// describe (a sphere grown by d, circles of radius ρ(u) across the rail),
// every derivative against central differences of the one below it, boxes
// against dense samples, and the skeletons' knot structure.

#include "nurbs/surfaces/procedural_offsets.h"
#include "nurbs/surfaces/rail_tubes.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using ProceduralOffsetTest = nurbs_test::KernelTest;
using P3 = std::array<double, 3>;
using Evaluator = std::function<int(double, double, int, int, double**)>;

double len(const P3& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
P3 minus(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Slot of the partial (i, k) in the evaluator triangle of order (3, 3).
int slotOf(int i, int k)
{
  // Row k holds the 4 - k partials with i from 0 to 3 - k, so the rows start at slots 0, 4, 7 and
  // 9. (2, 1) lands in 4 + 2 = 6, and (0, 3) in the last slot, 9.
  int slot = 0;
  for (int q = 0; q < k; ++q) slot += 4 - q;
  return slot + i;
}

// Every partial (i, k), i + k <= 3, at (u, v).
std::array<P3, 10> partials(const Evaluator& eval, double u, double v, int* status = nullptr)
{
  // Starts at zero, so a slot the evaluator leaves alone reads as a zero vector. The pointers in
  // out refer to this local array and are used only during the call; the values go back by copy.
  std::array<P3, 10> d{};
  double* out[10];
  for (int i = 0; i < 10; ++i) out[i] = d[i].data();
  const int r = eval(u, v, 3, 3, out);
  if (status) *status = r;
  return d;
}

// Each partial of order above 0 against the central difference of the one
// it derives from; the largest miss.
double worstDerivativeMiss(const Evaluator& eval, double u, double v, double h)
{
  // A partial with both orders above 0 is checked twice: (1, 1) once as the u difference of (0, 1)
  // and once as the v difference of (1, 0). The point itself is not judged here, so callers test
  // it separately. Both u ± h and v ± h must stay where the surface is smooth, or the difference
  // straddles a break.
  double worst = 0;
  const auto up = partials(eval, u + h, v), um = partials(eval, u - h, v);
  const auto vp = partials(eval, u, v + h), vm = partials(eval, u, v - h);
  const auto at = partials(eval, u, v);
  for (int k = 0; k <= 3; ++k)
    for (int i = 0; i + k <= 3; ++i) {
      if (i > 0) {
        const int from = slotOf(i - 1, k);
        P3 fd;
        for (int c = 0; c < 3; ++c) fd[c] = (up[from][c] - um[from][c]) / (2 * h);
        // Dividing by 1 + |fd| makes the miss absolute for small derivatives and relative for
        // large ones, so one bound serves all orders.
        worst = std::max(worst, len(minus(fd, at[slotOf(i, k)])) / (1 + len(fd)));
      }
      if (k > 0) {
        const int from = slotOf(i, k - 1);
        P3 fd;
        for (int c = 0; c < 3; ++c) fd[c] = (vp[from][c] - vm[from][c]) / (2 * h);
        worst = std::max(worst, len(minus(fd, at[slotOf(i, k)])) / (1 + len(fd)));
      }
    }
  return worst;
}

// Adapts the argument order of nu_eval_srf_off to the common Evaluator form. The lambda keeps the
// bare pointer, so the surface must outlive it.
Evaluator offsetOf(nu_surface* srf)
{
  return [srf](double u, double v, int a, int b, double** out) { return nu_eval_srf_off(u, v, a, b, srf, out); };
}

Evaluator tubeOf(nu_surface* srf)
{
  return [srf](double u, double v, int a, int b, double** out) { return nu_eval_srf_rtu(u, v, a, b, srf, out); };
}

// Every sample of a grid over [ua, ub] x [va, vb] lies in the box.
void expectBoxHolds(const Evaluator& eval, const nu_mmbox* box, double ua, double ub, double va, double vb,
                    const std::string& what)
{
  // Takes 25 samples each way, both ends included, because the extremes often lie on the border. A
  // failed ASSERT leaves this helper only; the calling test goes on.
  const int n = 24;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      P3 P;
      double* out[1] = {P.data()};
      eval(ua + (ub - ua) * i / n, va + (vb - va) * j / n, 0, 0, out);
      for (int c = 0; c < 3; ++c) {
        ASSERT_GE(P[c], box->min[c] - 1e-9) << what << " " << i << " " << j;
        ASSERT_LE(P[c], box->max[c] + 1e-9) << what << " " << i << " " << j;
      }
    }
}

TEST_F(ProceduralOffsetTest, SphereOffsetIsTheGrownSphereWithConsistentDerivatives)
{
  nu_surface* sphere = nurbs_test::buildSurface(nurbs_test::sphere());
  const double d = 0.25;
  nu_surface* off = nu_srf_prc_off(sphere, d, 0);
  ASSERT_NE(off, nullptr);
  // The result is a procedural surface: a record that computes the offset, carried by a skeleton
  // of degree 1 whose spans follow the base's distinct knots.
  EXPECT_EQ(nu_q_srf_prc(off), 1);
  EXPECT_EQ(off->mu, 1);
  EXPECT_EQ(off->nu, 4);  // the base's distinct u knots 0 .. 4
  EXPECT_EQ(off->nv, 2);
  const Evaluator eval = offsetOf(off);
  // One sample falls in each of the four u spans, well away from the knots, so the differences
  // with step 1e-4 never cross from one span into the next.
  const double samples[][2] = {{0.3, 0.4}, {1.6, 1.3}, {2.5, 0.7}, {3.7, 1.8}};
  for (const auto& s : samples) {
    int status = 0;
    const auto d0 = partials(eval, s[0], s[1], &status);
    EXPECT_EQ(status, 1);
    EXPECT_NEAR(len(d0[0]), 1 + d, 1e-12);
    // The point alone is asked for with a table of one slot. It must agree with the run at order
    // (3, 3), which fills ten.
    P3 P;
    double* out[1] = {P.data()};
    EXPECT_EQ(nu_eval_srf_off(s[0], s[1], 0, 0, off, out), 1);
    EXPECT_NEAR(len(P), 1 + d, 1e-12);
    EXPECT_LT(worstDerivativeMiss(eval, s[0], s[1], 1e-4), 1e-5) << s[0] << " " << s[1];
  }
  // At the poles the normal comes from the mixed partial and keeps its
  // side at both ends: still the grown sphere.
  for (double u : {0.0, 1.3, 2.9})
    for (double v : {0.0, 2.0}) {
      P3 P, Pu;
      double* out[2] = {P.data(), Pu.data()};
      EXPECT_EQ(nu_eval_srf_off(u, v, 1, 0, off, out), 1);
      EXPECT_NEAR(P[2], v == 0 ? -(1 + d) : 1 + d, 1e-12) << u << " " << v;
      EXPECT_NEAR(std::hypot(P[0], P[1]), 0.0, 1e-12);
    }
  // The kernel's evaluator answers through the offset, not its skeleton.
  P3 P, Pu, Pv, Q, Qu, Qv;
  // Order (1, 1) is a triangle too: three slots for P, Pu and Pv, with none for the mixed partial.
  double* out[3] = {Q.data(), Qu.data(), Qv.data()};
  ASSERT_GE(nu_eval_srf_1(2.5, 0.7, off, P.data(), Pu.data(), Pv.data()), 0);
  nu_eval_srf_off(2.5, 0.7, 1, 1, off, out);
  EXPECT_LT(len(minus(P, Q)) + len(minus(Pu, Qu)) + len(minus(Pv, Qv)), 1e-13);
  // A u order of 4 is expected to give status 0, where a normal evaluation gives 1. The table with
  // one null slot suits only a call that writes nothing.
  double* none[1] = {nullptr};
  EXPECT_EQ(nu_eval_srf_off(0.5, 0.5, 4, 0, off, none), 0);
  nurbs_test::drop(off);
  nurbs_test::drop(sphere);
}

TEST_F(ProceduralOffsetTest, OffsetBoxesHoldDenseSamples)
{
  nu_surface* base = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);  // a triple knot
  // The negative distance moves the surface to the other side of its normal.
  nu_surface* off = nu_srf_prc_off(base, -0.3, 0);
  ASSERT_NE(off, nullptr);
  nu_mmbox* box = nu_bld_mmbox(3);
  const Evaluator eval = offsetOf(off);
  ASSERT_EQ(nu_srf_box_off(off, 0, box), 0);
  expectBoxHolds(eval, box, *off->node0->u, *off->noden->u, *off->node0->v, *off->noden->v, "whole");
  // With flag 1 the box covers the bi-span that starts at off->node, so the node is set before
  // each call. The walk follows the first row through the u spans and stops before the node that
  // ends the domain.
  for (nu_snode* c = off->node0; c->unext && *c->u < *off->noden->u; c = c->unext) {
    off->node = c;
    ASSERT_EQ(nu_srf_box_off(off, 1, box), 0);
    expectBoxHolds(eval, box, *c->u, *c->unext->u, *c->v, *c->vnext->v, "span");
  }
  nu_db_mmbox(&box, 3);
  nurbs_test::drop(off);
  nurbs_test::drop(base);
}

TEST_F(ProceduralOffsetTest, AnalyticFlagGivesTheExactOffsetOfAPlane)
{
  auto flat = nurbs_test::flatGrid("plane", 1, 1, {0, 0, 0}, {2, 0, 0}, {0, 3, 0});
  flat.stype = NU_PLANE;
  nu_surface* plane = nurbs_test::buildSurface(flat);
  nu_surface* exact = nu_srf_prc_off(plane, 0.5, 1);
  nu_surface* procedural = nu_srf_prc_off(plane, 0.5, 0);
  ASSERT_NE(exact, nullptr);
  ASSERT_NE(procedural, nullptr);
  // With the flag set the plane's offset is an ordinary surface without a record, so nu_eval_srf_0
  // can read it directly. Comparing both at the same (u, v) also requires the same
  // parametrisation.
  EXPECT_EQ(nu_q_srf_prc(exact), 0);
  EXPECT_EQ(nu_q_srf_prc(procedural), 1);
  double P[3], Q[3];
  double* out[1] = {Q};
  nu_eval_srf_0(0.4, 0.7, exact, P);
  nu_eval_srf_off(0.4, 0.7, 0, 0, procedural, out);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(P[c], Q[c], 1e-12);
  // The normal follows (2, 0, 0) x (0, 3, 0) = (0, 0, 6), so a positive distance moves the plane
  // up to z = 0.5.
  EXPECT_NEAR(Q[2], 0.5, 1e-12);
  nurbs_test::drop(exact);
  nurbs_test::drop(procedural);
  nurbs_test::drop(plane);
}

// A curved base (a bicubic hump over [0, 1] x [0, 2]) with a cubic rail
// across it and a linear radius law.
struct TubeScene {
  // The scene owns all three and frees them in its destructor. Tests drop their tubes before the
  // scene goes out of scope.
  nu_surface* base;
  nu_spline* rail;
  nu_spline* law;
  TubeScene()
  {
    // Only the four inner control points are lifted, by 0.3. The x and y values are evenly spaced
    // over the domain, so x = u and y = v on the whole surface, and the border stays at z = 0.
    base = nurbs_test::buildSurface(nurbs_test::gridSurface(
        "hump", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 2),
        [](int i, int j) { return std::array<double, 3>{i / 3.0, 2 * j / 3.0, 0.3 * ((i == 1 || i == 2) && (j == 1 || j == 2))}; }));
    // The rail lives in the base's parameters: its values are (u, v) pairs, all inside [0, 1] x
    // [0, 2].
    rail = nurbs_test::clampedThrough(3, 2, {0.1, 0.2, 0.4, 0.5, 0.6, 1.2, 0.9, 1.8});
    // A curve of one coordinate whose value is the radius, 0.2 at the start of the rail and 0.1 at
    // its end.
    law = nurbs_test::clampedThrough(2, 1, {0.2, 0.35, 0.1});
  }
  ~TubeScene()
  {
    nurbs_test::drop(rail);
    nurbs_test::drop(law);
    nurbs_test::drop(base);
  }
};

// Returns the rail's point on the base and, through tangent, its derivative by the chain rule, u'
// Su + v' Sv. The tangent is not normalised and must not be null.
P3 basePoint(nu_surface* base, nu_spline* rail, double u, P3* tangent)
{
  double uv[2], duv[2];
  double* d[2] = {uv, duv};
  nu_eval_bs_n(u, 1, rail, d);
  P3 P, Su, Sv;
  nu_eval_srf_1(uv[0], uv[1], base, P.data(), Su.data(), Sv.data());
  for (int c = 0; c < 3; ++c) (*tangent)[c] = duv[0] * Su[c] + duv[1] * Sv[c];
  return P;
}

TEST_F(ProceduralOffsetTest, RailTubeCirclesTheRailAtTheLawsRadius)
{
  TubeScene s;
  const double t1 = *s.rail->noden->t;
  // The law takes precedence over the constant radius 0.1: the checks below expect the law's
  // value. The angles span a full turn, which gives two v spans.
  nu_surface* tube = nu_srf_prc_rtu(s.base, s.rail, 0, s.law, 0.1, -M_PI / 2, 3 * M_PI / 2);
  ASSERT_NE(tube, nullptr);
  EXPECT_EQ(tube->nu, s.rail->n);
  EXPECT_EQ(tube->mu, s.rail->m);
  EXPECT_EQ(tube->nv, 2);
  const Evaluator eval = tubeOf(tube);
  for (double f : {0.05, 0.3, 0.55, 0.9})
    for (double theta : {-1.2, 0.0, 0.7, 2.4, 4.0}) {
      const double u = f * t1;
      P3 P, T;
      double* out[1] = {P.data()};
      ASSERT_EQ(nu_eval_srf_rtu(u, theta, 0, 0, tube, out), 1);
      double rho, *r[1] = {&rho};
      nu_eval_bs_n(u, 0, s.law, r);
      const P3 R = basePoint(s.base, s.rail, u, &T);
      // Together the two checks place P on the circle: its distance from the rail point is the
      // law's radius, and the vector to it is perpendicular to the rail's tangent. They leave the
      // angle on the circle open.
      EXPECT_NEAR(len(minus(P, R)), rho, 1e-12) << u << " " << theta;
      EXPECT_NEAR(dot(minus(P, R), T), 0.0, 1e-12) << u << " " << theta;
      EXPECT_LT(worstDerivativeMiss(eval, u, theta, 1e-4), 1e-5) << u << " " << theta;
    }
  nu_mmbox* box = nu_bld_mmbox(3);
  ASSERT_EQ(nu_srf_box_rtu(tube, 0, box), 0);
  expectBoxHolds(eval, box, 0, t1, -M_PI / 2, 3 * M_PI / 2, "tube");
  // Visits the v spans from node0 upwards, setting tube->node so that flag 1 boxes that bi-span
  // alone.
  for (nu_snode* c = tube->node0; c->vnext && *c->v < *tube->noden->v; c = c->vnext) {
    tube->node = c;
    ASSERT_EQ(nu_srf_box_rtu(tube, 1, box), 0);
    expectBoxHolds(eval, box, *c->u, *c->unext->u, *c->v, *c->vnext->v, "tube bi-span");
  }
  nu_db_mmbox(&box, 3);
  nurbs_test::drop(tube);
}

TEST_F(ProceduralOffsetTest, TubeAngleSpansAndEdgeRails)
{
  TubeScene s;
  // A span may cover half a turn and a little more: 0.0005 beyond pi still fits in one span, while
  // 0.002 beyond needs a second.
  struct Case {
    double theta1;
    int spans;
  } cases[] = {{M_PI, 1}, {M_PI + 0.0005, 1}, {M_PI + 0.002, 2}, {2 * M_PI, 2}};
  for (const Case& c : cases) {
    // A null rail selects an edge of the base by index, here 0, and a null law leaves the constant
    // radius 0.2.
    nu_surface* tube = nu_srf_prc_rtu(s.base, nullptr, 0, nullptr, 0.2, 0.0, c.theta1);
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(tube->nv, c.spans) << c.theta1;
    EXPECT_DOUBLE_EQ(*tube->noden->v, c.theta1);
    // Edge 0 of the base is the rail: v = 0, tangent Su.
    P3 P, S;
    double* out[1] = {P.data()};
    ASSERT_EQ(nu_eval_srf_rtu(0.4, 1.0, 0, 0, tube, out), 1);
    nu_eval_srf_0(0.4, 0.0, s.base, S.data());
    EXPECT_NEAR(len(minus(P, S)), 0.2, 1e-12);
    nurbs_test::drop(tube);
  }
  // Edge index 4 is refused with a null result.
  EXPECT_EQ(nu_srf_prc_rtu(s.base, nullptr, 4, nullptr, 0.2, 0.0, 1.0), nullptr);
}

TEST_F(ProceduralOffsetTest, UnitVectorDerivativesAndTheSpanEvaluator)
{
  // V(t) = (cos t, sin t, 0) * (2 + t) at t = 0.3: V / |V| = (cos t, sin t, 0).
  const double t = 0.3;
  // Row k holds the k-th derivative, from the vector itself up to order 3. The length 2 + t has no
  // second derivative, so V^(k) = l e^(k) + k e^(k-1); for k = 2 that is 2.3 (-c, -s) + 2 (-s, c).
  double v[4][3], u[4][3];
  const double l = 2 + t;
  const double c = std::cos(t), s = std::sin(t);
  const double dc[4] = {c, -s, -c, s}, ds[4] = {s, c, -s, -c};
  for (int k = 0; k < 4; ++k)
    for (int q = 0; q < 3; ++q) {
      const double base[3] = {dc[k], ds[k], 0};
      const double prev[3] = {k ? dc[k - 1] : 0, k ? ds[k - 1] : 0, 0};
      v[k][q] = l * base[q] + k * prev[q];  // Leibniz with l' = 1
    }
  nu_cpoint vr[4], ur[4];
  // Lays an array of point rows over the flat storage. The first 3 is the highest index, so there
  // are four rows, and the second is the number of coordinates.
  nu_cpoint* V = nu_set_cpn(vr, &v[0][0], 3, 3);
  nu_cpoint* U = nu_set_cpn(ur, &u[0][0], 3, 3);
  ASSERT_EQ(nu_D_unit(V, U, 3, 3), 0);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(u[k][0], dc[k], 1e-12) << k;
    EXPECT_NEAR(u[k][1], ds[k], 1e-12) << k;
  }
  // A zero vector has no direction, so the call must report 1 instead of dividing by its length.
  double zero[4][3] = {};
  EXPECT_EQ(nu_D_unit(nu_set_cpn(vr, &zero[0][0], 3, 3), U, 3, 3), 1);

  // A cubic's fourth derivative is zero.
  nu_spline* cubic = nurbs_test::clampedThrough(3, 2, {0, 0, 1, 2, 3, -1, 4, 0});
  double d[5][3] = {};
  nu_cpoint dr[5];
  // The 7 is a marker: the evaluator has to write the zero of the order above the degree, not skip
  // the row.
  d[4][0] = 7;
  nu_eval_span_rtu(0.4, 4, cubic, nu_set_cpn(dr, &d[0][0], 4, 3));
  EXPECT_EQ(d[4][0], 0.0);
  EXPECT_NE(d[3][0], 0.0);
  nurbs_test::drop(cubic);
}

}  // namespace
