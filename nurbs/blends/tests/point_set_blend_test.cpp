#include "nurbs/blends/point_set_blend.h"

#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class PointSetBlendTest : public KernelTest {};

constexpr double kSlope = 0.3;
constexpr double kTol = 1e-3;

// The gap x in [1, 2] between two tilted strips, filled smoothly: the
// height leaves the first strip and meets the second with their slopes.
double gapHeight(double x) { return kSlope * (x - 1) - kSlope * (x - 1) * (x - 1); }

struct TwoFaces {
  nu_face* a = nullptr;  // z = slope (x - 1), x in [0, 1]
  nu_face* b = nullptr;  // z = -slope (x - 2), x in [2, 3]
  nu_tedge* pair[2] = {nullptr, nullptr};
  std::unique_ptr<PointList> cloud;
  TwoFaces()
  {
    a = nu_face_srf(planeSurface({0, 0, -kSlope}, {1, 0, kSlope}, {0, 1, 0}));
    b = nu_face_srf(planeSurface({2, 0, 0}, {1, 0, -kSlope}, {0, 1, 0}));
    pair[0] = edgeAt(a, 1);
    pair[1] = edgeAt(b, 2);
    cloud = cloudOf(gridPoints(20, 1, 2, 0, 1, [](double s, double t) { return Xyz{s, t, gapHeight(s)}; }));
  }
  ~TwoFaces()
  {
    nu_db_face(&a);
    nu_db_face(&b);
  }
  // The tedge of f whose edge runs along x = x0.
  static nu_tedge* edgeAt(nu_face* f, double x0)
  {
    for (nu_tedge* te : tedgesOf(f)) {
      double d[2], P[3];
      nu_ob* e = nu_edge_of_te(te);
      if (e && nu_domain(e, d) == 0 && nu_eval1_0(0.5 * (d[0] + d[1]), e, P) >= 0 && std::fabs(P[0] - x0) < 1e-9 &&
          std::fabs(P[1] - 0.5) < 1e-9)
        return te;
    }
    return nullptr;
  }
  void continuity(int g0, int g1)
  {
    pair[0]->gcon = g0;
    pair[1]->gcon = g1;
  }
};

Xyz unitNormal(nu_surface* s, double u, double v)
{
  double P[3], N[3];
  nu_eval2_0normal(u, v, O(s), 1, P, N);
  return at(N);
}

Xyz pointOf(nu_surface* s, double u, double v)
{
  double P[3];
  nu_eval2_0(u, v, O(s), P);
  return at(P);
}

// The largest distance of the surface's v = v0 edge from the line x = x0,
// z = 0, and of its interior from the cloud's shape.
struct Departures {
  double first = 0, second = 0, inside = 0;
  double angleFirst = 0, angleSecond = 0;
};

Departures measure(nu_surface* S)
{
  const nu_srf_box d = nu_srf_domain(S);
  Departures r;
  const Xyz nA{-kSlope, 0, 1}, nB{kSlope, 0, 1};
  const auto angle = [](const Xyz& n, const Xyz& m) {
    return std::acos(std::min(1.0, std::fabs(dot(n, m)) / (len(n) * len(m))));
  };
  for (int i = 0; i <= 50; ++i) {
    const double u = d.u0 + (d.u1 - d.u0) * i / 50;
    const Xyz p = pointOf(S, u, d.v0), q = pointOf(S, u, d.v1);
    r.first = std::max(r.first, std::hypot(p[0] - 1, p[2]));
    r.second = std::max(r.second, std::hypot(q[0] - 2, q[2]));
    r.angleFirst = std::max(r.angleFirst, angle(unitNormal(S, u, d.v0), nA));
    r.angleSecond = std::max(r.angleSecond, angle(unitNormal(S, u, d.v1), nB));
    for (int j = 1; j < 10; ++j) {
      const Xyz m = pointOf(S, u, d.v0 + (d.v1 - d.v0) * j / 10);
      r.inside = std::max(r.inside, std::fabs(m[2] - gapHeight(m[0])));
    }
  }
  return r;
}

TEST_F(PointSetBlendTest, BlendsFollowTheEdgesAndTheCloud)
{
  const struct {
    int g0, g1;
    double share;
    bool tangent;
  } cases[] = {{0, 0, 1, false}, {1, 1, 1, true}, {2, 2, 1, true}, {-1, 2, 1.5, true}};
  for (const auto& c : cases) {
    TwoFaces f;
    ASSERT_NE(f.pair[0], nullptr);
    ASSERT_NE(f.pair[1], nullptr);
    f.continuity(c.g0, c.g1);
    nu_surface* S = nullptr;
    ASSERT_EQ(pset_srf_blend_betw_te_pair(f.cloud->get(), 0, nullptr, f.pair, nullptr, kTol, c.share, 1, &S), 0)
        << c.g0 << " " << c.g1;
    const Departures r = measure(S);
    EXPECT_LT(r.first, kTol) << c.g0;
    EXPECT_LT(r.second, kTol) << c.g1;
    EXPECT_LT(r.inside, 5 * kTol) << c.g0 << " " << c.g1;
    if (c.tangent) {
      EXPECT_LT(r.angleFirst, 0.01) << c.g0;
      EXPECT_LT(r.angleSecond, 0.01) << c.g1;
    }
    nu_db_srf(&S);
  }
}

TEST_F(PointSetBlendTest, RunOutRowsReachIntoTheFace)
{
  TwoFaces f;
  const double lengths[2] = {0.1, 0.1};
  const struct {
    double factor;
    int n, m;
  } cases[] = {{601, 600, 3}, {400, 399, 4}, {1001, 1000, 2}, {2001, 2000, 1}};
  const Xyz nA{-kSlope, 0, 1};
  for (const auto& c : cases) {
    pset_te_samples s;
    ASSERT_EQ(pset_te_blend_samples(f.pair[0], nullptr, c.factor, lengths, &s), 0);
    EXPECT_EQ(s.n, c.n);
    EXPECT_EQ(s.m, c.m);
    for (int i = 0; i < s.n; i += 97) {
      const Xyz edge = at(s.pts + 3 * i);
      EXPECT_NEAR(edge[0], 1, 1e-9);
      // The outermost point of a row: on the face, a tenth from the edge.
      const Xyz out = at(s.rows + 3 * (static_cast<std::size_t>(s.m) * i + (i % 2 ? 0 : s.m - 1)));
      EXPECT_NEAR(len(sub(out, edge)), 0.1, 1e-6) << i;
      EXPECT_NEAR(dot(sub(out, edge), nA), 0, 1e-9) << i;
      EXPECT_LT(out[0], 1) << i;
    }
    pset_te_samples_db(&s);
  }
  pset_te_samples none;
  ASSERT_EQ(pset_te_blend_samples(f.pair[0], nullptr, 601, nullptr, &none), 0);
  EXPECT_EQ(none.m, 0);
  pset_te_samples_db(&none);
}

// Run-out rows at corner angles 0.4 and 0.1 rad (belonging to the edge's
// start and end as given when the tedge's revedge equals its face's
// flipnorm, else the other way round): on the flat face each row's
// outermost point lies 0.1 from the edge at the angle interpolated along
// the edge's parameter, turned from the square into the face towards the
// edge's direction.
TEST_F(PointSetBlendTest, RunOutRowsLeaveTheEdgeAtTheInterpolatedAngle)
{
  TwoFaces f;
  nu_tedge* te = f.pair[0];
  const double lengths[2] = {0.1, 0.1}, angles[2] = {0.4, 0.1};
  nu_ob* edge = nu_edge_of_te(te);
  double dom[2], E0[3], E1[3];
  ASSERT_EQ(nu_domain(edge, dom), 0);
  nu_eval1_0(dom[0], edge, E0);
  nu_eval1_0(dom[1], edge, E1);
  const bool asGiven = te->revedge == te->owner->owner->flipnorm;
  const double atStart = angles[asGiven ? 0 : 1], atEnd = angles[asGiven ? 1 : 0];
  // Into the face, square to the edge (x = 1, along y) in its plane.
  const Xyz square = [] {
    const Xyz d{-1, 0, -kSlope};
    return Xyz{d[0] / len(d), d[1] / len(d), d[2] / len(d)};
  }();
  pset_te_samples s;
  ASSERT_EQ(pset_te_blend_samples(te, angles, 601, lengths, &s), 0);
  ASSERT_EQ(s.m, 3);
  double sign = 0;
  for (int i = 0; i < s.n; i += 37) {
    const Xyz P = at(s.pts + 3 * i);
    const double frac = (P[1] - E0[1]) / (E1[1] - E0[1]);  // the edge is straight and uniform along y
    const double theta = atStart + frac * (atEnd - atStart);
    const Xyz out = at(s.rows + 3 * (static_cast<std::size_t>(s.m) * i + (i % 2 ? 0 : s.m - 1)));
    const Xyz d = sub(out, P);
    EXPECT_NEAR(len(d), 0.1, 1e-9) << i;
    EXPECT_NEAR(dot(d, square), 0.1 * std::cos(theta), 1e-9) << i;
    EXPECT_NEAR(std::fabs(d[1]), 0.1 * std::sin(theta), 1e-9) << i;
    if (sign == 0) sign = d[1] > 0 ? 1 : -1;
    EXPECT_GT(sign * d[1], 0) << i;  // always turned the same way
  }
  pset_te_samples_db(&s);
}

// The largest angle between the blend's normal along its v = v0 (or v1)
// edge, away from a fifth of it at either end, and the normal n.
double edgeAngle(nu_surface* S, bool atEnd, const Xyz& n)
{
  const nu_srf_box d = nu_srf_domain(S);
  double worst = 0;
  for (int i = 0; i <= 40; ++i) {
    const double u = d.u0 + (d.u1 - d.u0) * (0.2 + 0.6 * i / 40);
    const Xyz m = unitNormal(S, u, atEnd ? d.v1 : d.v0);
    worst = std::max(worst, std::acos(std::min(1.0, std::fabs(dot(n, m)) / (len(n) * len(m)))));
  }
  return worst;
}

// A cloud that leaves the edges at slope 0.1 where the strips have 0.3:
// followed as it is (gcon 0), the blend's normal along each edge stays
// about atan 0.3 - atan 0.1 = 0.19 rad off the face's; an edge with gcon 1
// (or -1, counted as 1) carries the face's normals into the fit, which
// turns the blend into the face's plane within the samples' 0.01 rad along
// the middle of the edge (the edge has 14 samples at this tolerance, the
// first a fifteenth in: between it and the corner the cloud and the cross
// curve hold the normal back, 0.05 rad a twentieth from the corner).
TEST_F(PointSetBlendTest, ContinuityAcrossAnEdgeTurnsTheBlendIntoTheFace)
{
  const struct {
    int g0, g1;
    bool tangent0, tangent1;
  } cases[] = {{0, 0, false, false}, {1, 0, true, false}, {0, 1, false, true}, {-1, 1, true, true}};
  const double kink = std::atan(kSlope) - std::atan(0.1);
  const Xyz normals[2] = {{-kSlope, 0, 1}, {kSlope, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.g0) + " " + std::to_string(c.g1));
    TwoFaces f;
    f.cloud = cloudOf(gridPoints(20, 1, 2, 0, 1, [](double s, double t) { return Xyz{s, t, 0.1 * (s - 1) * (2 - s)}; }));
    f.continuity(c.g0, c.g1);
    nu_surface* S = nullptr;
    ASSERT_EQ(pset_srf_blend_betw_te_pair(f.cloud->get(), 0, nullptr, f.pair, nullptr, kTol, 1, 1, &S), 0);
    const Departures r = measure(S);
    EXPECT_LT(r.first, kTol);
    EXPECT_LT(r.second, kTol);
    const bool tangent[2] = {c.tangent0, c.tangent1};
    for (int e = 0; e < 2; ++e) {
      const double angle = edgeAngle(S, e == 1, normals[e]);
      if (tangent[e]) {
        EXPECT_LT(angle, 0.01) << e;
      } else {
        EXPECT_NEAR(angle, kink, 0.05 * kink) << e;
      }
    }
    nu_db_srf(&S);
  }
}

// The corner angles 0.4 (given for the start) and 0.1 (the end) on a face
// with flipnorm 0 and 1: the tedge runs with its edge (revedge 0), so on
// the flipped face they belong to the edge's end and start, and the rows
// turn towards the edge's opposite direction (the flipped normal reverses
// the tedge's way round the face).
TEST_F(PointSetBlendTest, OnAFlippedFaceTheCornerAnglesSwapEnds)
{
  const struct {
    int flipnorm;
    double atStart, atEnd;
    double turn;  // +1 towards the edge's direction, -1 against it
  } cases[] = {{0, 0.4, 0.1, 1}, {1, 0.1, 0.4, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flipnorm);
    TwoFaces f;
    nu_tedge* te = f.pair[0];
    ASSERT_EQ(te->revedge, 0);
    f.a->flipnorm = c.flipnorm;
    const double lengths[2] = {0.1, 0.1}, angles[2] = {0.4, 0.1};
    nu_ob* edge = nu_edge_of_te(te);
    double dom[2], E0[3], E1[3];
    ASSERT_EQ(nu_domain(edge, dom), 0);
    nu_eval1_0(dom[0], edge, E0);
    nu_eval1_0(dom[1], edge, E1);
    const double along = E1[1] > E0[1] ? 1 : -1;
    const Xyz square = [] {
      const Xyz d{-1, 0, -kSlope};
      return Xyz{d[0] / len(d), d[1] / len(d), d[2] / len(d)};
    }();
    pset_te_samples s;
    ASSERT_EQ(pset_te_blend_samples(te, angles, 601, lengths, &s), 0);
    ASSERT_EQ(s.m, 3);
    // Rows from the samples near the edge's ends may leave the face
    // sideways and stop at its boundary: those are skipped.
    for (int i = 37; i + 37 < s.n; i += 37) {
      const Xyz P = at(s.pts + 3 * i);
      const double frac = (P[1] - E0[1]) / (E1[1] - E0[1]);
      const double theta = c.atStart + frac * (c.atEnd - c.atStart);
      const Xyz out = at(s.rows + 3 * (static_cast<std::size_t>(s.m) * i + (i % 2 ? 0 : s.m - 1)));
      const Xyz d = sub(out, P);
      EXPECT_NEAR(len(d), 0.1, 1e-9) << i;
      EXPECT_NEAR(dot(d, square), 0.1 * std::cos(theta), 1e-9) << i;
      EXPECT_NEAR(d[1], c.turn * along * 0.1 * std::sin(theta), 1e-9) << i;
    }
    pset_te_samples_db(&s);
    f.a->flipnorm = 0;
  }
}

TEST_F(PointSetBlendTest, BadInput)
{
  TwoFaces f;
  nu_tedge* half[2] = {f.pair[0], nullptr};
  nu_surface* S = nullptr;
  EXPECT_EQ(pset_srf_blend_betw_te_pair(f.cloud->get(), 0, nullptr, nullptr, nullptr, kTol, 1, 1, &S), 1);
  EXPECT_EQ(pset_srf_blend_betw_te_pair(f.cloud->get(), 0, nullptr, half, nullptr, kTol, 1, 1, &S), 1);
  const pset_region flat{{1, 1, 1}, {1, 1, 1}, 1};
  EXPECT_EQ(pset_srf_blend_betw_te_pair(f.cloud->get(), 6, &flat, f.pair, nullptr, kTol, 1, 1, &S), 1);
  EXPECT_EQ(S, nullptr);
}

}  // namespace
