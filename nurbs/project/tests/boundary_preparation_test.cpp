// Boundary preparation: pedge splines cut into spans monotone in u and v,
// G0 closing of consecutive pedges, bridges across collapsed edges, and the
// per-boundary and per-face passes.

#include "nurbs/project/boundary_preparation.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/brep_navigation.h"
#include "testing/brep_fixtures.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using nu_ring::members;

class BoundaryPreparationTest : public KernelTest {};

// A free tedge (no boundary, edge or twin) holding the pedge, mono 0.
nu_tedge* freeTedge(nu_curve* pedge, double pe_tol = 0.0)
{
  return nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0.0, -1, -1, 0, O(pedge), pe_tol, nullptr);
}

nu_curve* pedgeOf(const nu_tedge* te) { return reinterpret_cast<nu_curve*>(te->pedge); }

std::array<double, 2> at(nu_ob* ob, double t)
{
  double P[3] = {};
  nu_eval1_0(t, ob, P);
  return {P[0], P[1]};
}

// 1 when coordinate i of the spline never goes both up and down by more
// than eps over dense samples of its domain.
bool sampledMonotone(nu_spline* bs, int i, double eps = 1e-12)
{
  const double a = *bs->node0->t, b = *bs->noden->t;
  bool up = false, down = false;
  double previous = at(O(bs), a)[i];
  for (int k = 1; k <= 400; ++k) {
    const double x = at(O(bs), a + (b - a) * k / 400)[i];
    up = up || x > previous + eps;
    down = down || x < previous - eps;
    previous = x;
  }
  return !(up && down);
}

// Every spline of the pedge monotone in u and v, the splines following each
// other in parameter, and the whole tracing the original spline.
void expectPreparedShape(nu_curve* crv, nu_spline* original, const std::string& name)
{
  std::vector<nu_spline*> splines = members(crv->bs0);
  EXPECT_EQ(crv->nbs, static_cast<int>(splines.size())) << name;
  for (std::size_t k = 0; k < splines.size(); ++k) {
    EXPECT_TRUE(sampledMonotone(splines[k], 0) && sampledMonotone(splines[k], 1)) << name << " spline " << k;
    if (k > 0) {
      EXPECT_EQ(*splines[k - 1]->noden->t, *splines[k]->node0->t) << name;
    }
  }
  const double a = *original->node0->t, b = *original->noden->t;
  EXPECT_EQ(*splines.front()->node0->t, a) << name;
  EXPECT_NEAR(*splines.back()->noden->t, b, 1e-12) << name;
  for (int k = 0; k <= 100; ++k) {
    const double t = a + (b - a) * k / 100;
    nu_spline* holder = splines.back();
    for (nu_spline* s : splines)
      if (t <= *s->noden->t) {
        holder = s;
        break;
      }
    const auto p = at(O(holder), t), q = at(O(original), t);
    EXPECT_NEAR(p[0], q[0], 1e-9) << name << " t " << t;
    EXPECT_NEAR(p[1], q[1], 1e-9) << name << " t " << t;
  }
}

// A free tedge on a one-spline pedge, prepared alone: the preparation
// succeeds, answers the pedge's new spline count and leaves the tedge
// monotone.
nu_tedge* preparedAlone(nu_spline* bs, const std::string& name)
{
  nu_tedge* te = freeTedge(curveOf({bs}));
  int status = 0;
  const int splines = nu_tes_pre_bnd(te, te, nullptr, &status);
  EXPECT_EQ(splines, pedgeOf(te)->nbs) << name;
  EXPECT_EQ(status, 0) << name;
  EXPECT_EQ(te->mono, 1) << name;
  return te;
}

std::vector<double> cutsOf(nu_curve* crv)
{
  std::vector<double> cuts;
  for (nu_spline* s : members(crv->bs0))
    if (s != crv->bs0) cuts.push_back(*s->node0->t);
  return cuts;
}

// A cubic with a knot of multiplicity 3 at 1: its two spans are the Bezier
// segments of the points (seven of them, the fourth shared).
nu_spline* twoSegmentCubic(const std::vector<CtrlPt>& P)
{
  std::vector<double> C;
  for (const CtrlPt& p : P) C.insert(C.end(), {p.x, p.y});
  const double K[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  return buildSpline({"two segments", 3, 2, 0, std::vector<double>(K, K + 9), C});
}

struct PedgeCase {
  std::string name;
  nu_spline* (*build)();
  std::vector<double> cuts;  // expected cut parameters (NAN: not checked)
};

TEST_F(BoundaryPreparationTest, SplinesAreCutWhereTheyTurn)
{
  const PedgeCase table[] = {
      {"straight segment", [] { return segment(0, 0, 2, 1, 0, 1); }, {}},
      {"polyline turning back in u at its knot",
       [] { return clampedSpline(1, {{0, 0}, {1, 1}, {0.5, 2}}); }, {1}},
      {"polyline straight through its knot", [] { return clampedSpline(1, {{0, 0}, {1, 1}, {2, 2}}); }, {}},
      // u = 4 s (1 - s) on one span: the extremum in the middle.
      {"parabola with a u extremum", [] { return clampedSpline(2, {{0, 0}, {2, 1}, {0, 2}}); }, {0.5}},
      // The same parabola over two spans: the extremum at 1.25.
      {"quadratic of two spans", [] { return clampedSpline(2, {{0, 0}, {2, 1}, {2, 2}, {0, 3}}); }, {NAN}},
      // v = -(s - 0.5)^2 elevated to a cubic: v' vanishes in the middle.
      {"cubic with v' = 0 mid-span", [] { return clampedSpline(3, {{0, 0}, {1, 1.0 / 3}, {2, 1.0 / 3}, {3, 0}}); },
       {0.5}},
      // The same with weights 1, 2, 2, 1, stored plain and homogeneous:
      // still symmetric about the middle.
      {"rational cubic with v' = 0 mid-span",
       [] { return buildSpline({"", 3, 2, 1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1, 1.0 / 3, 2, 2, 1.0 / 3, 2, 3, 0, 1}}); },
       {0.5}},
      {"homogeneous cubic with v' = 0 mid-span",
       [] { return buildSpline({"", 3, 2, -1, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 2, 2.0 / 3, 2, 4, 2.0 / 3, 2, 3, 0, 1}}); },
       {0.5}},
      {"cubic turning in both coordinates",
       [] { return clampedSpline(3, {{0, 0}, {3, 1}, {3, 3}, {0, 4}, {-1, 2}, {1, 0}}); }, {NAN}},
      {"monotone cubic of several spans",
       [] { return clampedSpline(3, {{0, 0}, {1, 0.2}, {1.5, 1}, {3, 1.2}, {4, 3}, {5, 3.5}}); }, {}},
      {"degree 5 wave", [] { return clampedSpline(5, {{0, 0}, {1, 2}, {2, -2}, {3, 2}, {4, -2}, {5, 0}}); }, {NAN}},
  };
  for (const PedgeCase& c : table) {
    nu_spline* bs = c.build();
    nu_spline* original = nu_bs_copy(bs, nullptr, nullptr);
    nu_tedge* te = preparedAlone(bs, c.name);
    const std::vector<double> cuts = cutsOf(pedgeOf(te));
    if (c.cuts.size() == 1 && std::isnan(c.cuts[0])) {
      EXPECT_FALSE(cuts.empty()) << c.name;
    } else {
      ASSERT_EQ(cuts.size(), c.cuts.size()) << c.name;
      for (std::size_t k = 0; k < cuts.size(); ++k) EXPECT_NEAR(cuts[k], c.cuts[k], 1e-9) << c.name;
    }
    expectPreparedShape(pedgeOf(te), original, c.name);
    if (!cuts.empty()) {
      EXPECT_EQ(pedgeOf(te)->form, -2) << c.name;
    }
    drop(original);
    dropObject(te);
  }
}

TEST_F(BoundaryPreparationTest, CubicTurningMidSpanIsCutAtTheTurn)
{
  // Two spans; v rises and turns back inside the second.
  nu_spline* bs = nu_bs_data(2, 0, 3, 2, 0, 0,
                             std::vector<double>{0, 0, 1, 0, 2, 0.5, 3, 0.75, 4, 0.5}.data(),
                             std::vector<double>{0, 0, 0, 1, 2, 2, 2}.data());
  nu_spline* original = nu_bs_copy(bs, nullptr, nullptr);
  nu_tedge* te = preparedAlone(bs, "two-span cubic");
  std::vector<nu_spline*> splines = members(pedgeOf(te)->bs0);
  ASSERT_EQ(splines.size(), 2u);
  // The cut lies where v' = 0, found by dense sampling of the original.
  double best = 0, bestV = -HUGE_VAL;
  for (int k = 0; k <= 20000; ++k) {
    const double t = 2.0 * k / 20000, v = at(O(original), t)[1];
    if (v > bestV) bestV = v, best = t;
  }
  EXPECT_NEAR(*splines[1]->node0->t, best, 1e-4);
  EXPECT_NEAR(at(O(splines[1]), *splines[1]->node0->t)[1], bestV, 1e-9);
  expectPreparedShape(pedgeOf(te), original, "two-span cubic");
  drop(original);
  dropObject(te);
}

TEST_F(BoundaryPreparationTest, RationalQuadraticCutAtItsExtremum)
{
  // A 120-degree arc of the unit circle about (0, 0) from 30 to 150
  // degrees: v is largest at 90 degrees, u falls throughout.
  const double w = 0.5;  // cos(60 degrees)
  for (int rat : {1, -1}) {
    const double P[3][3] = {{std::cos(M_PI / 6), 0.5, 1}, {0, 2, w}, {-std::cos(M_PI / 6), 0.5, 1}};
    std::vector<double> points;
    for (const auto& p : P) {
      const double f = rat == -1 ? p[2] : 1.0;
      points.insert(points.end(), {p[0] * f, p[1] * f, p[2]});
    }
    nu_spline* bs = buildSpline({"arc", 2, 2, rat, {0, 0, 1, 1}, points});
    nu_spline* original = nu_bs_copy(bs, nullptr, nullptr);
    nu_tedge* te = preparedAlone(bs, std::to_string(rat));
    std::vector<nu_spline*> splines = members(pedgeOf(te)->bs0);
    ASSERT_EQ(splines.size(), 2u) << rat;
    const auto top = at(O(splines[1]), *splines[1]->node0->t);
    EXPECT_NEAR(top[0], 0, 1e-12) << rat;
    EXPECT_NEAR(top[1], 1, 1e-12) << rat;
    expectPreparedShape(pedgeOf(te), original, "arc");
    drop(original);
    dropObject(te);
  }
}

TEST_F(BoundaryPreparationTest, DerivativeRootsNextToASpanStartAreIgnored)
{
  // The first segment falls in u; the second turns back up r after its
  // start (u = s^2 - 2 r s), the turn itself far below any tolerance.
  for (double r : {5e-10, 2e-9}) {
    nu_spline* bs = twoSegmentCubic({{1, 0},
                                     {2.0 / 3, 0.1},
                                     {1.0 / 3, 0.2},
                                     {0, 0.3},
                                     {-2 * r / 3, 0.4},
                                     {(1 - 4 * r) / 3, 0.5},
                                     {1 - 2 * r, 0.6}});
    nu_tedge* te = preparedAlone(bs, std::to_string(r));
    // Within 10 NU_tol_knot of the span's start the root does not count;
    // beyond it the spline is cut at the span's start.
    const std::vector<double> cuts = cutsOf(pedgeOf(te));
    EXPECT_EQ(cuts, r < 10 * NU_tol_knot ? std::vector<double>{} : std::vector<double>{1}) << r;
    dropObject(te);
  }
}

// u = (t - c)^3, v = t over [0, 3] with simple knots at 1 and 2: rising
// throughout with a stationary point at c, just after the start. The
// control points are the blossoms of u and v.
nu_spline* stationaryCubic(double c)
{
  const double K[10] = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
  std::vector<double> P;
  for (int i = 0; i < 6; ++i) {
    const double x = K[i + 1], y = K[i + 2], z = K[i + 3];
    P.insert(P.end(), {(x - c) * (y - c) * (z - c), (x + y + z) / 3});
  }
  return buildSpline({"stationary", 3, 2, 0, {0, 0, 0, 1, 2, 3, 3, 3}, P});
}

TEST_F(BoundaryPreparationTest, MonotoneCurvesGetRefinedPolygons)
{
  // The B-spline polygons of the first two spans dip although the curve
  // rises: midpoint knots are added there, nothing is cut.
  nu_spline* bs = stationaryCubic(1e-7 / 3);
  nu_spline* original = nu_bs_copy(bs, nullptr, nullptr);
  nu_tedge* te = preparedAlone(bs, "stationary cubic");
  ASSERT_EQ(pedgeOf(te)->nbs, 1);
  EXPECT_GT(bs->n, 3);
  expectPreparedShape(pedgeOf(te), original, "stationary cubic");
  // Every polygon leg rises in u (legs within NU_tol_knot count flat).
  for (nu_cnode* c = bs->node0; c->next; c = c->next) EXPECT_GT(c->next->Pw[0] - c->Pw[0], -NU_tol_knot);
  drop(original);
  dropObject(te);
}

TEST_F(BoundaryPreparationTest, PassLimitEndsARefinementThatCannotSucceed)
{
  // With a vanishing flatness tolerance the polygons around a stationary
  // point that no midpoint knot reaches never become monotone; the
  // refinement gives up after 32 passes.
  const double saved = NU_tol_knot;
  NU_tol_knot = 1e-300;
  nu_tedge* te = freeTedge(curveOf({stationaryCubic(1e-12)}));
  int status = 0;
  nu_tes_pre_bnd(te, te, nullptr, &status);
  NU_tol_knot = saved;
  EXPECT_EQ(status, 6156);
  EXPECT_EQ(te->mono, 0);
  ASSERT_FALSE(errors().empty());
  int passLimits = 0;
  for (const ErrorRecord& e : errors()) passLimits += e.routine == 6085 && e.subcode == 1;
  EXPECT_EQ(passLimits, 1);
  EXPECT_EQ(errors().front().routine, 6085);
  EXPECT_EQ(errors().front().subcode, 1);
  const ErrorRecord& last = errors().back();
  EXPECT_EQ(last.routine, 6156);
  EXPECT_EQ(last.subcode, 2);
  EXPECT_EQ(last.category, 904);
  EXPECT_EQ(last.severity, 2);
  bool nested = false, refinement = false;
  for (const ErrorRecord& e : errors()) {
    nested = nested || (e.routine == 6085 && e.subcode == 2);
    refinement = refinement || (e.routine == 6077 && e.subcode == 1);
  }
  EXPECT_TRUE(nested);
  EXPECT_TRUE(refinement);
  dropObject(te);
}

// Two straight tedges A: (0, 0) -> E and B: S -> (1, 1) in a run.
struct Pair {
  nu_tedge* a;
  nu_tedge* b;
};
Pair straightPair(const double* E, const double* S, double pe_tol = 0.0)
{
  const double p0[2] = {0, 0}, p1[2] = {1, 1};
  nu_tedge* a = freeTedge(nu_crv_line_t2pt(0, 1, p0, E, 2), pe_tol);
  nu_tedge* b = freeTedge(nu_crv_line_t2pt(1, 2, S, p1, 2), pe_tol);
  a->next = a->prev = b;
  b->next = b->prev = a;
  return {a, b};
}

// The last control point of a pedge and the first (non-rational pedges).
std::array<double, 2> endOf(nu_tedge* te)
{
  const double* P = lastNode(pedgeOf(te)->bs0->prev)->Pw;
  return {P[0], P[1]};
}
std::array<double, 2> startOf(nu_tedge* te)
{
  const double* P = pedgeOf(te)->bs0->node0->Pw;
  return {P[0], P[1]};
}

TEST_F(BoundaryPreparationTest, GapsBetweenPedgesAreClosedByCategory)
{
  const struct {
    std::string name;
    double E[2], S[2];
    double pe_tol;
    int category;
    double meet[2];  // where both ends end up
  } table[] = {
      {"no gap", {0.5, 0.4}, {0.5, 0.4}, 0, 0, {0.5, 0.4}},
      {"rounding gap", {0.5, 0.4}, {0.5 + 1e-15, 0.4}, 0, 1, {0.5 + 0.5e-15, 0.4}},
      {"knot-sized gap", {0.5, 0.4}, {0.5 + 2e-11, 0.4}, 0, 2, {0.5 + 1e-11, 0.4}},
      {"gap of 1e-8 in u", {0.5, 0.4}, {0.5 + 1e-8, 0.4}, 0, 3, {0.5 + 0.5e-8, 0.4}},
      {"gaps in u and v", {0.5, 0.4}, {0.5 + 1e-8, 0.4 - 4e-7}, 0, 3, {0.5 + 0.5e-8, 0.4 - 2e-7}},
      {"large gap within pe_tol", {0.5, 0.4}, {0.5, 0.6}, 0.5, 10, {0.5, 0.5}},
      {"near-zero ends snap to zero", {3e-16, 0.4}, {-3e-16, 0.4}, 0, 0, {0, 0.4}},
  };
  for (const auto& c : table) {
    Pair p = straightPair(c.E, c.S, c.pe_tol);
    EXPECT_EQ(nu_tes_pe_g0(p.a, p.b, nullptr, 0), c.category) << c.name;
    const auto e = endOf(p.a), s = startOf(p.b);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(e[i], s[i]) << c.name;
      EXPECT_NEAR(e[i], c.meet[i], 2e-16) << c.name;
    }
    nu_db_te_l(p.a);
  }
}

TEST_F(BoundaryPreparationTest, AnEndMeetingAnAxisParallelLegMovesToIt)
{
  // A ends with a vertical leg (u constant): B's start moves onto A's u.
  // B starts with a horizontal leg (v constant): A's end moves onto B's v,
  // and B's second point keeps the leg horizontal.
  const double E[2] = {0.5, 0.5}, S[2] = {0.5 + 1e-8, 0.5 + 2e-8};
  const double p0[2] = {0.5, 0}, p1[2] = {1, 0.5 + 2e-8};
  nu_tedge* a = freeTedge(nu_crv_line_t2pt(0, 1, p0, E, 2));
  nu_tedge* b = freeTedge(nu_crv_line_t2pt(1, 2, S, p1, 2));
  a->next = a->prev = b;
  b->next = b->prev = a;
  EXPECT_EQ(nu_tes_pe_g0(a, b, nullptr, 0), 3);
  const auto e = endOf(a), s = startOf(b);
  EXPECT_EQ(e[0], 0.5);
  EXPECT_EQ(s[0], 0.5);
  EXPECT_EQ(e[1], 0.5 + 2e-8);
  EXPECT_EQ(s[1], 0.5 + 2e-8);
  EXPECT_EQ(pedgeOf(a)->bs0->node0->Pw[0], 0.5);  // A's leg stays vertical
  EXPECT_EQ(lastNode(pedgeOf(b)->bs0)->Pw[1], 0.5 + 2e-8);  // B's leg stays horizontal
  nu_db_te_l(a);
}

TEST_F(BoundaryPreparationTest, ABrokenLoopIsReportedNotClosed)
{
  // Regression: a gap of 0.5 between pedges of tolerance 0 used to be closed
  // like any rounding gap, and the loop then passed as closed.
  const double E[2] = {0.5, 0.5}, S[2] = {0.5, 1.0};
  Pair p = straightPair(E, S);
  EXPECT_EQ(nu_tes_pe_g0(p.a, p.b, nullptr, 0), -3);
  EXPECT_EQ(endOf(p.a)[1], 0.5);
  EXPECT_EQ(startOf(p.b)[1], 1.0);
  EXPECT_TRUE(errors().empty());

  int status = 0;
  nu_tes_pre_bnd(p.a, p.b, nullptr, &status);
  EXPECT_EQ(status, 6156);
  ASSERT_EQ(errors().size(), 1u);
  EXPECT_EQ(errors()[0].routine, 6156);
  EXPECT_EQ(errors()[0].subcode, 1);
  EXPECT_EQ(errors()[0].category, 904);
  EXPECT_EQ(errors()[0].severity, 2);
  EXPECT_EQ(p.a->mono, 0);
  EXPECT_EQ(p.b->mono, 0);
  EXPECT_EQ(startOf(p.b)[1], 1.0);
  nu_db_te_l(p.a);
}

TEST_F(BoundaryPreparationTest, RunsAndTheirExtraPairs)
{
  // Three straight tedges in a ring with small gaps at every joint.
  const double g = 1e-9;
  const double P[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  const struct {
    int type;
    bool joint[3];  // joint k: between tedge k and tedge k + 1
  } table[] = {{0, {true, false, false}}, {1, {true, false, true}}, {2, {true, true, false}},
               {3, {true, true, true}},   {7, {true, false, false}}};
  for (const auto& c : table) {
    std::vector<nu_tedge*> te;
    nu_tedge* ring = nullptr;
    for (int k = 0; k < 3; ++k) {
      const double* from = P[k];
      const double to[2] = {P[(k + 1) % 3][0] + g, P[(k + 1) % 3][1]};
      te.push_back(freeTedge(nu_crv_line_t2pt(0, 1, from, to, 2)));
      nu_ring::appendToRing(ring, te.back());
    }
    // The run is te[0] .. te[1]; type 1 adds joint 2 (te[2] -> te[0]),
    // type 2 joint 1 (te[1] -> te[2]).
    EXPECT_EQ(nu_tes_pe_g0(te[0], te[1], nullptr, c.type), 3) << c.type;
    for (int k = 0; k < 3; ++k) {
      const bool closed = endOf(te[k]) == startOf(te[(k + 1) % 3]);
      EXPECT_EQ(closed, c.joint[k]) << c.type << " joint " << k;
    }
    nu_db_te_l(ring);
  }

  // A single tedge with type 0 closes nothing; null ends and a missing
  // pedge inside the run are refused, one at an extra pair is skipped.
  const double q0[2] = {0, 0}, q1[2] = {1, 0};
  nu_tedge* lone = freeTedge(nu_crv_line_t2pt(0, 1, q0, q1, 2));
  EXPECT_EQ(nu_tes_pe_g0(lone, lone, nullptr, 0), 0);
  EXPECT_EQ(nu_tes_pe_g0(nullptr, lone, nullptr, 0), -1);
  EXPECT_EQ(nu_tes_pe_g0(lone, nullptr, nullptr, 0), -1);
  nu_tedge* bare = nu_bld_te(lone, lone, nullptr, nullptr, 0, -1, -1, 0, nullptr, 0, nullptr);
  EXPECT_EQ(nu_tes_pe_g0(lone, bare, nullptr, 0), -2);
  EXPECT_EQ(nu_tes_pe_g0(lone, lone, nullptr, 3), 0);
  nu_db_te_l(lone);
}

// The fan: the plane quadrilateral collapsed along u = 0 (a pole, edge 3).
nu_surface* fanSurface()
{
  SurfaceFixture f{"fan", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0}};
  f.poleu = 1;
  return buildSurface(f);
}

TEST_F(BoundaryPreparationTest, EndsOnACommonPoleAreBridged)
{
  // A counter-clockwise loop of three tedges around the fan's domain: the
  // last ends at (0, 1) and the first starts at (0, 0), both on the pole.
  nu_surface* srf = fanSurface();
  const double P[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  nu_tedge* ring = nullptr;
  std::vector<nu_tedge*> te;
  for (int k = 0; k < 3; ++k) {
    te.push_back(freeTedge(nu_crv_line_t2pt(0, 1, P[k], P[k + 1], 2), k == 2 ? 1e-7 : 0));
    nu_ring::appendToRing(ring, te.back());
  }
  nu_boundary* bnd = nu_bld_bnd(nullptr, nullptr, nullptr, 0, ring);
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, bnd);

  EXPECT_EQ(nu_tes_pe_g0(te[0], te[2], srf, 2), 20);
  std::vector<nu_tedge*> after = members(bnd->te0);
  ASSERT_EQ(after.size(), 4u);
  nu_tedge* bridge = after[3];
  EXPECT_EQ(te[2]->next, bridge);
  EXPECT_EQ(bridge->next, te[0]);
  EXPECT_EQ(bridge->owner, bnd);
  EXPECT_EQ(bridge->edge, nullptr);
  EXPECT_EQ(bridge->twin, nullptr);
  EXPECT_EQ(bridge->gcon, -1);
  EXPECT_EQ(bridge->mono, 1);
  EXPECT_EQ(bridge->e_tol, 0.0);
  EXPECT_EQ(bridge->pe_tol, 1e-7);
  EXPECT_EQ(startOf(bridge), (std::array<double, 2>{0, 1}));
  EXPECT_EQ(endOf(bridge), (std::array<double, 2>{0, 0}));
  // It runs down the pole side, parametrised by v the way the singular
  // tedge test expects of a counter-clockwise loop.
  double pole[3] = {};
  EXPECT_EQ(nu_q_te_sing(bridge, 1, pole), 4);
  // Now the loop is closed: nothing more to do.
  EXPECT_EQ(nu_tes_pe_g0(te[0], te[2], srf, 3), 0);
  dropObject(face);
}

TEST_F(BoundaryPreparationTest, TedgesWithoutPedgeOrAlreadyMonotone)
{
  nu_tedge* bare = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 0, nullptr, 0, nullptr);
  int status = 0;
  nu_tes_pre_bnd(bare, bare, nullptr, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(bare->mono, 1);
  dropObject(bare);

  // A pedge that is a spline rather than a curve cannot be cut.
  nu_tedge* odd = nu_bld_te(nullptr, nullptr, nullptr, nullptr, 0, -1, -1, 0, O(segment(0, 0, 1, 1, 0, 1)), 0,
                            nullptr);
  nu_tes_pre_bnd(odd, odd, nullptr, &status);
  EXPECT_EQ(status, 6156);
  EXPECT_EQ(odd->mono, 0);
  dropObject(odd);
  nu_tes_pre_bnd(nullptr, nullptr, nullptr, nullptr);  // no status to set: nothing breaks
}

TEST_F(BoundaryPreparationTest, InternalKnotsOfFullMultiplicity)
{
  const struct {
    std::string name;
    std::vector<CtrlPt> points;
    int expected;
  } table[] = {
      {"straight through", {{0, 0}, {1, 0.1}, {2, 0.2}, {3, 0.3}, {4, 0.4}, {5, 0.5}, {6, 0.6}}, 1},
      {"u turns back at the knot", {{0, 0}, {1, 0.1}, {2, 0.2}, {3, 0.3}, {2, 0.4}, {1, 0.5}, {0, 0.6}}, 0},
      {"wavy polygon before the knot", {{0, 0}, {2, 0.1}, {1, 0.2}, {3, 0.3}, {4, 0.4}, {5, 0.5}, {6, 0.6}}, 0},
  };
  for (const auto& c : table) {
    nu_spline* bs = twoSegmentCubic(c.points);
    nu_cnode* knot = bs->node0->next->next->next;  // control point 3, knot 1
    ASSERT_EQ(*knot->t, 1.0);
    EXPECT_EQ(nu_mono_poly_multi_internal_knot(bs, knot), c.expected) << c.name;
    EXPECT_EQ(nu_mono_poly_multi_internal_knot(bs, bs->node0), 1) << c.name;
    EXPECT_EQ(nu_mono_poly_multi_internal_knot(bs, bs->noden), 1) << c.name;
    drop(bs);
  }
  // A simple knot and degree 1 are always acceptable.
  nu_spline* simple = clampedSpline(3, {{0, 0}, {1, 1}, {0, 2}, {1, 3}, {0, 4}});
  EXPECT_EQ(nu_mono_poly_multi_internal_knot(simple, simple->node0->next), 1);
  drop(simple);
  nu_spline* polyline = clampedSpline(1, {{0, 0}, {1, 1}, {0, 2}});
  EXPECT_EQ(nu_mono_poly_multi_internal_knot(polyline, polyline->node0->next), 1);
  drop(polyline);
  EXPECT_EQ(nu_mono_poly_multi_internal_knot(nullptr, nullptr), 1);
}

TEST_F(BoundaryPreparationTest, BoundaryAndFacePassesPrepareTedgesNotYetMonotone)
{
  nu_face* face = faceWithHole();
  std::vector<nu_tedge*> outer = members(face->ob->te0);
  // The outer boundary's bottom side becomes a parabola dipping below
  // v = 0 and back (a v extremum inside); two tedges are marked unprepared.
  nu_delete(&outer[0]->pedge);
  outer[0]->pedge = O(curveOf({clampedSpline(2, {{0, 0}, {2, -1}, {4, 0}})}));
  outer[0]->mono = 0;
  outer[1]->mono = 0;
  ASSERT_NE(nu_box(O(face->ob)), nullptr);
  ASSERT_TRUE(nu_q_box_valid(face->ob->box));
  int status = 7;
  EXPECT_EQ(nu_set_face_mono(face, &status), 2);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(pedgeOf(outer[0])->nbs, 2);
  for (nu_tedge* te : tedgesOf(face)) EXPECT_EQ(te->mono, 1);
  EXPECT_FALSE(nu_q_box_valid(face->ob->box));
  EXPECT_EQ(nu_set_bnd_mono(face->ob, &status), 0);  // nothing left to do
  EXPECT_EQ(status, 0);

  // A tedge that cannot be prepared stops the pass with the status.
  std::vector<nu_tedge*> inner = members(face->ob->next->te0);
  nu_delete(&inner[2]->pedge);
  inner[2]->pedge = O(segment(2, 2, 2, 1, 0, 1));
  inner[1]->mono = inner[2]->mono = 0;
  EXPECT_EQ(nu_set_face_mono(face, &status), 0);
  EXPECT_EQ(status, 6156);
  EXPECT_EQ(inner[1]->mono, 1);
  EXPECT_EQ(inner[2]->mono, 0);
  EXPECT_EQ(nu_set_bnd_mono(nullptr, &status), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(nu_set_face_mono(nullptr, nullptr), 0);
  dropObject(face);
}

}  // namespace
