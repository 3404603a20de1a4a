#include "nurbs/ssi/contours.h"

#include "nurbs/cci/derived_patches.h"
#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/cci/zero_set_fitting.h"
#include "nurbs/cci/zero_set_resolution.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/quad_data.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/surfaces/surface_eval.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using nurbs_test::SurfaceFixture;
using Pt = std::array<double, 3>;
using ContourTest = nurbs_test::KernelTest;

nu_ob* O_(void* p) { return O(p); }

// Points of a curve: 400 samples per spline of its ring.
std::vector<Pt> samples(nu_curve* crv)
{
  std::vector<Pt> out;
  if (!crv || !crv->bs0) return out;
  nu_spline* bs = crv->bs0;
  do {
    const double a = *bs->node0->t, b = *bs->noden->t;
    for (int k = 0; k <= 400; ++k) {
      double P[4] = {};
      nu_eval1_0(a + (b - a) * k / 400.0, O_(bs), P);
      out.push_back({P[0], P[1], P[2]});
    }
    bs = bs->next;
  } while (bs && bs != crv->bs0);
  return out;
}

std::vector<nu_curve*> curvesOf(const nu_xss_3d_header* h)
{
  std::vector<nu_curve*> out;
  auto* l = reinterpret_cast<nu_crvs_list*>(h->x_crvs);
  if (!l || !l->crvs0) return out;
  nu_crvs* c = l->crvs0;
  do {
    out.push_back(c->crv);
    c = c->next;
  } while (c && c != l->crvs0);
  return out;
}

double dist(const Pt& a, const Pt& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

// The distance from p to the nearest sample of the curves.
double toCurves(const Pt& p, const std::vector<std::vector<Pt>>& curves)
{
  double best = 1e300;
  for (const auto& c : curves)
    for (std::size_t k = 0; k + 1 < c.size(); ++k) {
      // distance to the chord between samples
      Pt d{c[k + 1][0] - c[k][0], c[k + 1][1] - c[k][1], c[k + 1][2] - c[k][2]};
      const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
      double s = dd > 0 ? ((p[0] - c[k][0]) * d[0] + (p[1] - c[k][1]) * d[1] + (p[2] - c[k][2]) * d[2]) / dd : 0;
      s = std::fmax(0, std::fmin(1, s));
      best = std::fmin(best, dist(p, {c[k][0] + s * d[0], c[k][1] + s * d[1], c[k][2] + s * d[2]}));
    }
  return best;
}

// The distance from p to the fixture's surface by the reference
// evaluator: the nearest of a dense grid, then Gauss-Newton.
double toSurface(const SurfaceFixture& f, const Pt& p)
{
  nurbs_test::ReferenceSurface ref(f);
  double bu = f.umin(), bv = f.vmin(), best = 1e300;
  const int n = 60;
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) {
      const double u = f.umin() + (f.umax() - f.umin()) * i / n, v = f.vmin() + (f.vmax() - f.vmin()) * j / n;
      const auto e = ref.evaluate(u, v, 0, 0);
      const double d = dist(p, {e[0][0][0], e[0][0][1], e[0][0][2]});
      if (d < best) best = d, bu = u, bv = v;
    }
  for (int it = 0; it < 20; ++it) {
    const auto e = ref.evaluate(bu, bv, 1, 1);
    const double* S = e[0][0].data();
    const double* Su = e[1][0].data();
    const double* Sv = e[0][1].data();
    const double r[3] = {S[0] - p[0], S[1] - p[1], S[2] - p[2]};
    const double a = Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2], b = Su[0] * Sv[0] + Su[1] * Sv[1] + Su[2] * Sv[2],
                 c = Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2];
    const double gu = -(r[0] * Su[0] + r[1] * Su[1] + r[2] * Su[2]), gv = -(r[0] * Sv[0] + r[1] * Sv[1] + r[2] * Sv[2]);
    const double det = a * c - b * b;
    if (std::fabs(det) < 1e-300) break;
    bu = std::fmin(f.umax(), std::fmax(f.umin(), bu + (c * gu - b * gv) / det));
    bv = std::fmin(f.vmax(), std::fmax(f.vmin(), bv + (a * gv - b * gu) / det));
    best = std::fmin(best, dist(p, {S[0], S[1], S[2]}));
  }
  const auto e = ref.evaluate(bu, bv, 0, 0);
  return std::fmin(best, dist(p, {e[0][0][0], e[0][0][1], e[0][0][2]}));
}

// A polynomial patch over [-1, 1]^2 of degree 2 each way whose height is
// the tensor-Bezier sum a(x) + b(y) given by control values.
SurfaceFixture heightPatch(std::string name, std::array<double, 3> ax, std::array<double, 3> by)
{
  return nurbs_test::gridSurface(std::move(name), 2, 2, {-1, -1, 1, 1}, {-1, -1, 1, 1}, [=](int i, int j) {
    return std::array<double, 3>{-1.0 + i, -1.0 + j, ax[static_cast<std::size_t>(i)] + by[static_cast<std::size_t>(j)]};
  });
}

// A bicubic wave over [0, 2]^2 with two interior knots each way.
SurfaceFixture wave()
{
  return nurbs_test::gridSurface("wave", 3, 3, nurbs_test::clamped(3, {0.7, 1.3}, 0, 2),
                                 nurbs_test::clamped(3, {0.7, 1.3}, 0, 2), [](int i, int j) {
                                   const double x = 2.0 * i / 4, y = 2.0 * j / 4;
                                   return std::array<double, 3>{x, y, 0.3 * std::sin(2 * x + y)};
                                 });
}

SurfaceFixture torus()
{
  return nurbs_test::torus();  // major radius 3, minor 1, about z
}

// A 3-D result header on a fixture's surface; everything freed with it.
struct ZeroRun {
  SurfaceFixture f;
  nu_surface* srf;
  nu_xss_3d_header* h = nullptr;
  int status = -7, dropped = -7;
  explicit ZeroRun(SurfaceFixture fx) : f(std::move(fx)), srf(nurbs_test::buildSurface(f)) {}
  ZeroRun(const ZeroRun&) = delete;
  ~ZeroRun()
  {
    nu_db_ssxh(&h);
    nurbs_test::drop(srf);
  }
  std::vector<std::vector<Pt>> curves() const
  {
    std::vector<std::vector<Pt>> out;
    for (nu_curve* c : curvesOf(h)) out.push_back(samples(c));
    return out;
  }
};

struct ContourRow {
  std::string name;
  std::function<SurfaceFixture()> surface;
  Pt P, N;
  int closedCurves;  // curves with form 1 expected (-1: not checked)
  int curves;
  std::function<double(const Pt&)> onSurface;  // an implicit equation; null: the reference distance
};

double sphereEq(const Pt& p) { return std::fabs(std::hypot(p[0], p[1], p[2]) - 1); }
double cylinderEq(const Pt& p) { return std::fabs(std::hypot(p[0], p[1]) - 1); }
double torusEq(const Pt& p) { return std::fabs(std::hypot(std::hypot(p[0], p[1]) - 3, p[2]) - 1); }

TEST_F(ContourTest, PlaneSectionsLieOnThePlaneAndOnTheSurface)
{
  const double tol = 1e-4;
  const std::vector<ContourRow> rows = {
      {"sphere low", nurbs_test::sphere, {0, 0, -0.5}, {0, 0, 1}, 1, 1, sphereEq},
      {"sphere high, tilted plane", nurbs_test::sphere, {0, 0, 0.4}, {0.2, 0.1, 1}, 1, 1, sphereEq},
      {"sphere through its equator, a knot line", nurbs_test::sphere, {0, 0, 0}, {0, 0, 1}, 1, 1, sphereEq},
      {"cylinder", nurbs_test::cylinder, {0, 0, 1.3}, {0, 0, 1}, 1, 1, cylinderEq},
      {"cylinder oblique", nurbs_test::cylinder, {0, 0, 1}, {0.3, 0, 1}, 1, 1, cylinderEq},
      {"cylinder along its seam", nurbs_test::cylinder, {0, 0, 0}, {0, 1, 0}, 0, -1, cylinderEq},
      {"torus, two circles", torus, {0, 0, 0.5}, {0, 0, 1}, 2, 2, torusEq},
      {"torus below", torus, {0, 0, -0.8}, {0, 0, 1}, 2, 2, torusEq},
      {"wave", wave, {0, 0, 0.1}, {0, 0, 1}, -1, -1, nullptr},
      {"wave, vertical plane", wave, {1.1, 0, 0}, {1, 0.2, 0}, -1, 1, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ZeroRun r(row.surface());
    r.h = nu_srf_contour(r.srf, row.P.data(), row.N.data(), tol, &r.status, &r.dropped);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.dropped, 0);
    const auto crvs = curvesOf(r.h);
    if (row.curves >= 0) {
      EXPECT_EQ(static_cast<int>(crvs.size()), row.curves);
    }
    EXPECT_FALSE(crvs.empty());
    if (row.closedCurves >= 0) {
      int closed = 0;
      for (nu_curve* c : crvs) closed += c->form == 1;
      EXPECT_EQ(closed, row.closedCurves);
    }
    const double nl = std::hypot(row.N[0], row.N[1], row.N[2]);
    double worstPlane = 0, worstSurface = 0;
    for (nu_curve* c : crvs) {
      EXPECT_EQ(c->dim, 3);
      const auto pts = samples(c);
      for (std::size_t k = 0; k < pts.size(); k += row.onSurface ? 1 : 40) {
        const Pt& p = pts[k];
        const double plane =
            std::fabs((p[0] - row.P[0]) * row.N[0] + (p[1] - row.P[1]) * row.N[1] + (p[2] - row.P[2]) * row.N[2]) / nl;
        worstPlane = std::fmax(worstPlane, plane);
        worstSurface = std::fmax(worstSurface, row.onSurface ? row.onSurface(p) : toSurface(r.f, p));
      }
    }
    EXPECT_LT(worstPlane, tol);
    EXPECT_LT(worstSurface, tol);
  }
}

TEST_F(ContourTest, ASectionCoversTheWholeCircle)
{
  // Every point of the true section circle lies near a fitted curve.
  ZeroRun r(nurbs_test::sphere());
  r.h = nu_srf_contour(r.srf, Pt{0, 0, 0.6}.data(), Pt{0, 0, 1}.data(), 1e-4, &r.status, &r.dropped);
  const auto crvs = r.curves();
  const double rho = 0.8;
  for (int k = 0; k < 64; ++k) {
    const double a = 2 * M_PI * k / 64;
    EXPECT_LT(toCurves({rho * std::cos(a), rho * std::sin(a), 0.6}, crvs), 1e-3) << k;
  }
}

TEST_F(ContourTest, ParameterCurvesMapOntoTheSpaceCurveWithinTheDistanceTolerance)
{
  const double tol = 1e-4;
  for (auto make : {nurbs_test::sphere, wave}) {
    SurfaceFixture f = make();
    SCOPED_TRACE(f.name);
    nu_surface* srf = nurbs_test::buildSurface(f);
    int status = -1, dropped = -1;
    const Pt P{0, 0, f.name == "wave" ? 0.1 : 0.3}, N{0, 0, 1};
    nu_xss_header* h = nu_srf_contour_2crv(srf, P.data(), N.data(), tol, &status, &dropped);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(dropped, 0);
    ASSERT_NE(h->cseg0, nullptr);
    nurbs_test::ReferenceSurface ref(f);
    int segments = 0;
    double worstOnCurve = 0, worstPlane = 0;
    nu_xss_crvseg* c = h->cseg0;
    do {
      ++segments;
      auto* crv = reinterpret_cast<nu_curve*>(c->crv);
      auto* pcrv = reinterpret_cast<nu_curve*>(c->pcrvA);
      ASSERT_NE(crv, nullptr);
      ASSERT_NE(pcrv, nullptr);
      EXPECT_EQ(pcrv->dim, 2);
      const std::vector<std::vector<Pt>> space = {samples(crv)};
      for (const Pt& uv : samples(pcrv)) {
        const auto e = ref.evaluate(uv[0], uv[1], 0, 0);
        const Pt S{e[0][0][0], e[0][0][1], e[0][0][2]};
        worstOnCurve = std::fmax(worstOnCurve, toCurves(S, space));
        worstPlane = std::fmax(worstPlane, std::fabs(S[2] - P[2]));
      }
      c = c->next;
    } while (c != h->cseg0);
    EXPECT_GE(segments, 1);
    EXPECT_LT(worstOnCurve, 1e-3);
    // The parameter spans are accepted only when their image passes within
    // NU_tol_dist of the mid points on the surface (squared distances
    // against NU_tol_dist2; against NU_tol_dist, up to 0.001 would pass and
    // the wave's image strays 2e-5 from the plane).
    EXPECT_LT(worstPlane, 5e-6);
    nu_ob* ob = O_(h);
    nu_delete(&ob);
    nurbs_test::drop(srf);
  }
}

TEST_F(ContourTest, HorizonsOfASphere)
{
  // Each horizon is the circle where the plane n . x = c meets the sphere.
  struct Row {
    std::string name;
    Pt p;
    int eye;
    Pt n;
    double c;
  };
  const double tol = 1e-4;
  const Pt d{0.3, 0.2, 1};
  const double dl = std::hypot(d[0], d[1], d[2]);
  const std::vector<Row> rows = {
      {"along a direction: the great circle square to it", d, 0, {d[0] / dl, d[1] / dl, d[2] / dl}, 0},
      {"from an eye outside: the tangency circle", {0, 0, 3}, 1, {0, 0, 1}, 1.0 / 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ZeroRun r(nurbs_test::sphere());
    r.h = nu_srf_horizon(r.srf, row.p.data(), row.eye, tol, &r.status, &r.dropped);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.dropped, 0);
    const auto crvs = r.curves();
    ASSERT_FALSE(crvs.empty());
    for (const auto& c : crvs)
      for (const Pt& p : c) {
        EXPECT_NEAR(p[0] * row.n[0] + p[1] * row.n[1] + p[2] * row.n[2], row.c, 10 * tol);
        EXPECT_LT(sphereEq(p), 10 * tol);
      }
    // A frame of the plane: every point of the true circle is reached.
    Pt e1{-row.n[1], row.n[0], 0};
    if (std::hypot(e1[0], e1[1]) < 1e-9) e1 = {1, 0, 0};
    const double l1 = std::hypot(e1[0], e1[1], e1[2]);
    e1 = {e1[0] / l1, e1[1] / l1, e1[2] / l1};
    const Pt e2{row.n[1] * e1[2] - row.n[2] * e1[1], row.n[2] * e1[0] - row.n[0] * e1[2],
                row.n[0] * e1[1] - row.n[1] * e1[0]};
    const double rho = std::sqrt(1 - row.c * row.c);
    for (int k = 0; k < 32; ++k) {
      const double a = 2 * M_PI * k / 32, ca = rho * std::cos(a), sa = rho * std::sin(a);
      const Pt q{row.c * row.n[0] + ca * e1[0] + sa * e2[0], row.c * row.n[1] + ca * e1[1] + sa * e2[1],
                 row.c * row.n[2] + ca * e1[2] + sa * e2[2]};
      EXPECT_LT(toCurves(q, crvs), 1e-3) << k;
    }
  }
}

TEST_F(ContourTest, DraftWithANonUnitDirectionEqualsTheUnitOne)
{
  const double tol = 1e-4, angle = M_PI / 3;
  std::vector<std::vector<Pt>> unit, scaled;
  for (double s : {1.0, 2.5}) {
    ZeroRun r(nurbs_test::sphere());
    r.h = nu_bld_ssxh(nullptr, O_(r.srf), nullptr, nullptr, nullptr, tol);
    const Pt d{0, 0, s};
    nu_draft(d.data(), angle, r.h, 1, &r.status, &r.dropped);
    EXPECT_EQ(r.status, 0);
    (s == 1.0 ? unit : scaled) = r.curves();
  }
  ASSERT_FALSE(unit.empty());
  ASSERT_EQ(unit.size(), scaled.size());
  for (const auto& c : unit)
    for (const Pt& p : c) {
      // the normal of the unit sphere is p: |p . d| = cos 60
      EXPECT_NEAR(std::fabs(p[2]), 0.5, 10 * tol);
      EXPECT_LT(toCurves(p, scaled), 10 * tol);
    }
  for (const auto& c : scaled)
    for (const Pt& p : c) EXPECT_LT(toCurves(p, unit), 10 * tol);
}

TEST_F(ContourTest, AContourThroughASaddleJoinsItsFourBranches)
{
  // z = x^2 - y^2 (Bezier values 1, -1, 1 of x^2 on [-1, 1]), shifted so the
  // saddle lies off the patch middle is not needed: it is interior.
  ZeroRun r(heightPatch("saddle", {1, -1, 1}, {-1, 1, -1}));
  const double tol = 1e-4;
  r.h = nu_srf_contour(r.srf, Pt{0, 0, 0}.data(), Pt{0, 0, 1}.data(), tol, &r.status, &r.dropped);
  EXPECT_EQ(r.status, 0);
  const auto crvs = r.curves();
  ASSERT_FALSE(crvs.empty());
  for (const auto& c : crvs)
    for (const Pt& p : c) {
      EXPECT_LT(std::fabs(std::fabs(p[0]) - std::fabs(p[1])), 10 * tol);
      EXPECT_LT(std::fabs(p[2]), tol);
    }
  // Every branch reaches from the boundary to the saddle.
  for (double a : {0.02, 0.3, 0.6, 0.99})
    for (int sx : {-1, 1})
      for (int sy : {-1, 1}) EXPECT_LT(toCurves({sx * a, sy * a, 0}, crvs), 1e-3) << a << " " << sx << " " << sy;
}

TEST_F(ContourTest, AClosedContourRoundAnExtremumIsFound)
{
  // z = x^2 + y^2 on one span: the circle z = 0.25 touches no span edge.
  ZeroRun r(heightPatch("bowl", {1, -1, 1}, {1, -1, 1}));
  const double tol = 1e-4;
  r.h = nu_srf_contour(r.srf, Pt{0, 0, 0.25}.data(), Pt{0, 0, 1}.data(), tol, &r.status, &r.dropped);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.dropped, 0);
  const auto list = curvesOf(r.h);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->form, 1);
  const auto crvs = r.curves();
  for (const Pt& p : crvs[0]) EXPECT_NEAR(std::hypot(p[0], p[1]), 0.5, 10 * tol);
  for (int k = 0; k < 32; ++k) {
    const double a = 2 * M_PI * k / 32;
    EXPECT_LT(toCurves({0.5 * std::cos(a), 0.5 * std::sin(a), 0.25}, crvs), 1e-3) << k;
  }
}

TEST_F(ContourTest, ASecondRunGivesTheSameCurves)
{
  std::vector<std::vector<Pt>> first, second;
  for (auto* out : {&first, &second}) {
    ZeroRun r(torus());
    r.h = nu_srf_contour(r.srf, Pt{0, 0, 0.3}.data(), Pt{0.1, 0, 1}.data(), 1e-4, &r.status, &r.dropped);
    *out = r.curves();
  }
  ASSERT_EQ(first.size(), second.size());
  ASSERT_FALSE(first.empty());
  for (const auto& c : first)
    for (const Pt& p : c) EXPECT_LT(toCurves(p, second), 1e-6);
  for (const auto& c : second)
    for (const Pt& p : c) EXPECT_LT(toCurves(p, first), 1e-6);
}

TEST_F(ContourTest, APlaneMissingOrTouchingTheSurfaceGivesNoCurve)
{
  // The bowl's lowest point is the origin.
  for (double z : {0.0, -0.5}) {
    ZeroRun r(heightPatch("bowl", {1, -1, 1}, {1, -1, 1}));
    r.h = nu_srf_contour(r.srf, Pt{0, 0, z}.data(), Pt{0, 0, 1}.data(), 1e-4, &r.status, &r.dropped);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(curvesOf(r.h).empty()) << z;
  }
}

TEST_F(ContourTest, ASectionAlongASliverSpanLosesNothing)
{
  // A span narrower than NU_tol_dist is never split; the section running
  // through it along v is joined in its neighbours, and nothing is left
  // out.
  SurfaceFixture f = nurbs_test::gridSurface("sliver", 1, 1, {0, 1, 1 + 5e-7, 2}, {0, 1}, [](int i, int j) {
    const double x[] = {0, 1, 1 + 5e-7, 2};
    return std::array<double, 3>{x[i], static_cast<double>(j), 0.5 * x[i] + static_cast<double>(j)};
  });
  ZeroRun r(f);
  r.h = nu_srf_contour(r.srf, Pt{1 + 2.5e-7, 0, 0}.data(), Pt{1, 0, 0}.data(), 1e-4, &r.status, &r.dropped);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.dropped, 0);
  const auto crvs = r.curves();
  ASSERT_FALSE(crvs.empty());
  for (const auto& c : crvs)
    for (const Pt& p : c) EXPECT_NEAR(p[0], 1 + 2.5e-7, 1e-6);
  for (double y : {0.0, 0.3, 0.9}) EXPECT_LT(toCurves({1 + 2.5e-7, y, 0.5 + y}, crvs), 1e-5) << y;
}

TEST_F(ContourTest, PiecesThatCannotBeFittedAreCounted)
{
  // A chain whose joined piece names no derived patch gives no curve, and
  // the fit says one piece was left out instead of reporting success.
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::sphere());
  nu_xssd a{}, b{};
  a.s_e_i = -1;
  b.s_e_i = 1;
  b.V[0] = 1;
  a.V_id = b.V_id = 0;  // never generated
  nu_xssd* p = nu_xssd_copy(&a);
  nu_xssd* q = nu_xssd_copy(&b);
  p->next = p->prev = q;
  q->next = q->prev = p;
  nu_xss_header h{NU_XSS_HEADER_ID, nullptr, O_(srf), 1e-4, 1e-4, nullptr, nullptr, nullptr};
  h.pseg0 = nu_bld_xss_ptseg(nullptr, p, q, 0, 0, 0, 0);
  int status = -1, dropped = -1;
  EXPECT_EQ(nu_zero_fit(&h, 1, &status, &dropped), 0);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(h.cseg0, nullptr);
  nu_db_Hsegs_contents(&h);
  nurbs_test::drop(srf);
}

TEST_F(ContourTest, ReflectionLinesOfASphere)
{
  // Mirroring a = z in the unit sphere's normal p gives r = 2 p_z p - z;
  // r . z = 2 p_z^2 - 1 = x: the lines are the circles p_z = +-sqrt((1 + x) / 2).
  const Pt a{0, 0, 1}, b{0, 0, 1}, zero{0, 0, 0};
  const double x = 0.2, tol = 1e-4, z = std::sqrt((1 + x) / 2);
  ZeroRun r(nurbs_test::sphere());
  r.h = nu_bld_ssxh(nullptr, O_(r.srf), nullptr, nullptr, nullptr, tol);
  nu_reflect_zero(r.h, a.data(), b.data(), x, 1, &r.status, &r.dropped);
  EXPECT_EQ(r.status, 0);
  const auto crvs = r.curves();
  ASSERT_FALSE(crvs.empty());
  for (const auto& c : crvs)
    for (const Pt& p : c) EXPECT_NEAR(std::fabs(p[2]), z, 10 * tol);
  ZeroRun none(nurbs_test::sphere());
  none.h = nu_bld_ssxh(nullptr, O_(none.srf), nullptr, nullptr, nullptr, tol);
  nu_reflect_zero(none.h, zero.data(), b.data(), x, 1, &none.status, &none.dropped);
  EXPECT_EQ(none.status, 0);
  EXPECT_TRUE(curvesOf(none.h).empty());
}

TEST_F(ContourTest, DerivedPatchesBoundTheirFunctions)
{
  // The contour and horizon patches of a rational span evaluate to the
  // functions they stand for (sampled against the reference evaluator).
  SurfaceFixture f = nurbs_test::sphere();
  nu_surface* srf = nurbs_test::buildSurface(f);
  nu_surface* w = reinterpret_cast<nu_surface*>(nu_copy(O_(srf)));
  nu_srf_to_rat(w);
  nu_srf_to_hom(w);
  int st = 0;
  w->node = w->node0;
  nu_surface* span = nu_srf_sp_to_Bez(w, nullptr, &st);
  ASSERT_NE(span, nullptr);
  double plane[4] = {0.2, -0.1, 1, -0.3};
  nu_surface* f1 = nu_bez_dot(span, plane);
  double umin, umax, vmin, vmax;
  nu_bez_range(span, &umin, &umax, &vmin, &vmax);
  nurbs_test::ReferenceSurface ref(f);
  for (double a : {0.1, 0.5, 0.9})
    for (double b : {0.2, 0.7}) {
      const double u = umin + a * (umax - umin), v = vmin + b * (vmax - vmin);
      double value = 0, P[4];
      nu_eval_srf_0(u, v, f1, &value);
      nu_eval_srf_0(u, v, span, P);
      const auto e = ref.evaluate(u, v, 0, 0);
      const double* X = e[0][0].data();
      const double g = plane[0] * X[0] + plane[1] * X[1] + plane[2] * X[2] + plane[3];
      // f = w g: the same sign and zero set
      EXPECT_EQ(value > 0, g > 0);
      EXPECT_NEAR(P[0], X[0], 1e-12);
    }
  nu_db_srf(&f1);
  nu_db_srf(&span);
  nu_db_srf(&w);
  nurbs_test::drop(srf);
}

// The mid point of a quad on f = 0 where f = v - h(u), h piecewise linear:
// 0 up to u = 0.3, 0.6 on [0.34, 0.52], 0 from 0.56 on. The quad runs from
// (0, 0) to (1, 0) with end directions (1, 1) and (1, -1), so the planar
// cubic bulges to v = 0.18 at a = 0.5: the zero set there lies 0.42 off
// (more than a fifth of the chord), so the search is retried a quarter of
// the way to 1 or to 0 as the bias alternates from call to call. With bias
// 1 a = 0.625 lands on h = 0; with bias 0 a = 0.375 meets the plateau
// 0.4 off and a = 0.28125 lands on h = 0. Two calls take the two biases (in an
// order the calls before decide), so their fractions (tm, with t 0 to 1)
// are these two, and each mid point lies on f = 0.
TEST_F(ContourTest, AMidPointFarFromTheZeroSetIsRetriedTowardsEitherEndInTurn)
{
  SurfaceFixture fx{"v - h(u)", 1, 1, 1, 0, 0, {0, 0.3, 0.34, 0.52, 0.56, 1}, {-1, 1}, {}};
  const double h[6] = {0, 0, 0.6, 0.6, 0, 0};
  for (double v : {-1.0, 1.0})
    for (double hi : h) fx.points.push_back(v - hi);
  nu_surface* fsrf = nurbs_test::buildSurface(fx);
  nu_surface* ssrf = nurbs_test::buildSurface(nurbs_test::gridSurface("plane", 1, 1, {0, 1}, {-1, 1}, [](int i, int j) {
    return std::array<double, 3>{double(i), 2.0 * j - 1, 0};
  }));
  std::vector<double> fractions;
  for (int call = 0; call < 2; ++call) {
    double P0[3] = {0, 0, 0}, P1[3] = {1, 0, 0}, T0[3] = {1, 0, 0}, T1[3] = {1, 0, 0}, t0 = 0, t1 = 1;
    double uv0[2] = {0, 0}, uv1[2] = {1, 0}, duv0[2] = {M_SQRT1_2, M_SQRT1_2}, duv1[2] = {M_SQRT1_2, -M_SQRT1_2};
    double Pm[3] = {}, Tm[3] = {}, uvm[2] = {}, duvm[2] = {}, uvmB[2] = {}, duvmB[2] = {}, tm = -1;
    nu_qdata quad{};
    quad.P0 = P0, quad.P1 = P1, quad.T0 = T0, quad.T1 = T1, quad.t0 = &t0, quad.t1 = &t1;
    quad.uv0[0] = uv0, quad.uv1[0] = uv1, quad.duv0[0] = duv0, quad.duv1[0] = duv1;
    nu_set_Qm(Pm, Tm, uvm, duvm, uvmB, duvmB, &tm, &quad);
    double fuv[2] = {}, suv[2] = {};
    nu_srfdat F{fsrf, fuv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    nu_srfdat S{ssrf, suv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int status = 99;
    ASSERT_EQ(nu_zero_Qm_set(&F, &S, &quad, &status), 1);
    EXPECT_EQ(status, 0);
    fractions.push_back(tm);
    // On f = 0: v = h(u), which is 0 where the accepted searches land.
    EXPECT_NEAR(uvm[1], 0, 1e-6);
    EXPECT_NEAR(Pm[1], uvm[1], 1e-9);
  }
  std::sort(fractions.begin(), fractions.end());
  ASSERT_EQ(fractions.size(), 2u);
  EXPECT_NEAR(fractions[0], 0.28125, 1e-12);
  EXPECT_NEAR(fractions[1], 0.625, 1e-12);
  nu_db_srf(&fsrf);
  nu_db_srf(&ssrf);
}

}  // namespace
