// Fillets between curved faces and a plane (testing/fillet_rings.h): a
// cylinder, a cone frustum, spheres (exact with its poles on the plane or on
// the axis, fitted by a spline, resting on the plane), tori (cut by the
// plane, fitted, resting on it), a cylinder fitted by a spline, and the
// convex rims of a cylinder and of a dome; every row through the
// interface's rolling ball and through the offsets' intersection with
// circular sections, or through the interface's offset branch for two
// radii. Each fillet is a ring about the z axis: its sampled points lie on
// the ring's section (distance r from the ball's centre circle) between the
// two contacts, its edges and rails on the contact circles, its area is the
// ring's (Pappus) and the volume it adds to or takes from the corner, by the
// divergence theorem, the closed form's. The tee of two cylinders against a
// brute-force canal surface.
#include "nurbs/api/circular_surface_fillet.h"

#include "nurbs/blends/surface_fillets.h"
#include "nurbs/blends/variable_fillet_driver.h"
#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/brep/areas_volumes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/surfaces/primitive_surfaces.h"
#include "testing/brep_fixtures.h"
#include "testing/fillet_rings.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;
using namespace nurbs_test::rings;

class FilletVolumesTest : public KernelTest {};
class FilletRingsTest : public KernelTest, public ::testing::WithParamInterface<std::size_t> {};

void dropCurve(nu_curve*& c)
{
  nu_ob* ob = O(c);
  nu_delete(&ob);
  c = nullptr;
}

struct Fillets {
  int status = -99;
  nu_srfs_list* surfaces = nullptr;
  nu_curve* railA = nullptr;
  nu_curve* railB = nullptr;
  nu_ob* variable = nullptr;  // the variable fillet's surface and rails
  wq_vfi_rail_rec* variableA = nullptr;
  wq_vfi_rail_rec* variableB = nullptr;
  Fillets() = default;
  Fillets(const Fillets&) = delete;
  Fillets& operator=(const Fillets&) = delete;
  ~Fillets()
  {
    if (surfaces) nu_db_srfl(&surfaces);
    if (railA) dropCurve(railA);
    if (railB) dropCurve(railB);
    nu_delete(&variable);
    wq_vfi_db_rail_loop(&variableA);
    wq_vfi_db_rail_loop(&variableB);
  }
  std::vector<nu_surface*> all() const
  {
    if (variable && variable->id == NU_SURFACE_ID) return {reinterpret_cast<nu_surface*>(variable)};
    return surfacesOf(surfaces);
  }
};

// The largest measure of the points of `on` at the rail's (u, v), sampled
// along every spline of the rail.
double worstAlongRail(nu_curve* rail, nu_surface* on, const std::function<double(const P3&)>& measure)
{
  double worst = 0;
  for (nu_spline* bs : nu_ring::members(rail->bs0)) {
    double d[2] = {};
    nu_domain(O(bs), d);
    for (int i = 0; i <= 40; ++i) {
      double uv[2] = {};
      nu_eval1_0(d[0] + (d[1] - d[0]) * i / 40, O(bs), uv);
      worst = std::max(worst, measure(pointOf(on, uv[0], uv[1])));
    }
  }
  return worst;
}

// The largest measure along the parameter curves of a variable fillet's
// rail on `on`.
double worstAlongRail(wq_vfi_rail_rec* rail, nu_surface* on, const std::function<double(const P3&)>& measure)
{
  double worst = 0;
  for (wq_vfi_rail_rec* r : nu_ring::members(rail)) worst = std::max(worst, worstAlongRail(r->pcurve, on, measure));
  return worst;
}

// How the fillet is made: the interface's rolling ball (equal radii), the
// offsets' intersection with circular sections (nu_rbf_srf_srf, equal
// radii), the interface's offset branch (different radii: conic sections),
// or the variable fillet with one radius along the curve where the
// surfaces meet (Hermite patches).
enum class Route { ball, offsets, conic, variable };
const char* nameOf(Route r)
{
  return r == Route::ball ? "ball" : r == Route::offsets ? "offsets" : r == Route::conic ? "conic" : "variable";
}

void make(const FilletRow& row, Route route, nu_surface* A, nu_surface* B, Fillets* out)
{
  if (route == Route::offsets) {
    out->surfaces = nu_rbf_srf_srf(A, B, row.rA, row.rB, 0, 1e-4, 0.01, &out->status);
    return;
  }
  if (route == Route::variable) {
    const double r = std::fabs(row.rA);
    out->status = wq_vfi_srf_srf(O(A), row.rA > 0 ? 1 : -1, O(B), row.rB > 0 ? 1 : -1, r, r, 0, 1, 1e-4, 0.01, 0,
                                 &out->variable, &out->variableA, &out->variableB);
    return;
  }
  out->status =
      NUI_createCircularSurfaceFillet(A, B, row.rA, row.rB, 0, 1e-4, 0.01, 0, &out->surfaces, &out->railA, &out->railB);
}

// How far the rolling ball's cross-section cubic strays from the circular
// arc it stands for, for an arc of radius rad and opening angle theta: the
// cubic from A to B with inner points A + h tA, B - h tB, h = 2/3 |B - A| /
// (1 + cos(theta / 2)), sampled densely (2.7e-4 rad for a quarter arc; the
// ball's fillet is one such cubic across, so this is as near as it gets).
double cubicArcError(double rad, double theta)
{
  const P2 a{rad, 0}, b{rad * std::cos(theta), rad * std::sin(theta)};
  const double h = 2.0 / 3 * std::hypot(b[0] - a[0], b[1] - a[1]) / (1 + std::cos(theta / 2));
  const P2 p1{a[0], a[1] + h}, p2{b[0] + h * std::sin(theta), b[1] - h * std::cos(theta)};
  double worst = 0;
  for (int i = 0; i <= 1000; ++i) {
    const double s = i / 1000.0, c0 = (1 - s) * (1 - s) * (1 - s), c1 = 3 * s * (1 - s) * (1 - s),
                 c2 = 3 * s * s * (1 - s), c3 = s * s * s;
    const double x = c0 * a[0] + c1 * p1[0] + c2 * p2[0] + c3 * b[0], y = c0 * a[1] + c1 * p1[1] + c2 * p2[1] + c3 * b[1];
    worst = std::max(worst, std::fabs(std::hypot(x, y) - rad));
  }
  return worst;
}

// What one route gave for one row: figures beside the closed forms.
struct Measured {
  std::size_t count = 0;
  double gap = 0;    // largest distance of a fillet point from its ring's section
  double beyond = 0; // largest distance of a fillet point past the contacts
  double edge = 0;   // largest distance of the v = v0 and v = v1 edges from A's and B's contact circles
  double railA = 0, railB = 0;
  double area = 0, volume = 0;
};

Measured measure(const FilletRow& row, const Fillets& res, nu_surface* A, nu_surface* B)
{
  const std::vector<nu_surface*> fillets = res.all();
  Measured m;
  m.count = fillets.size();
  for (nu_surface* F : fillets) {
    double d[4];
    nu_domain(O(F), d);
    const int n = 24;
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) {
        const double u = d[0] + (d[2] - d[0]) * i / n, v = d[1] + (d[3] - d[1]) * j / n;
        const P2 X = sectionPoint(pointOf(F, u, v));
        const Ring& g = nearestRing(row, X);
        auto [gap, t] = nearestOnRing(g, X);
        m.gap = std::max(m.gap, gap);
        const double lo = std::min(g.tA, g.tB), hi = std::max(g.tA, g.tB);
        while (t < 0.5 * (lo + hi) - M_PI) t += 2 * M_PI;
        while (t > 0.5 * (lo + hi) + M_PI) t -= 2 * M_PI;
        m.beyond = std::max(m.beyond, std::max(lo - t, t - hi) * std::max(g.ex, g.ez));
        if (j == 0 || j == n) {
          const P2 C = j == 0 ? g.section().start() : g.section().end();
          m.edge = std::max(m.edge, std::hypot(X[0] - C[0], X[1] - C[1]));
        }
      }
  }
  EXPECT_TRUE(filletAreaAndVolume(row, fillets, &m.area, &m.volume));
  auto toContacts = [&](auto* rail, nu_surface* on, bool onA) {
    if (!rail) return 0.0;
    return worstAlongRail(rail, on, [&](const P3& P) {
      double best = 1e300;
      for (const Ring& g : row.rings) {
        const P2 C = onA ? g.section().start() : g.section().end();
        best = std::min(best, std::hypot(std::hypot(P[0], P[1]) - C[0], P[2] - C[1]));
      }
      return best;
    });
  };
  m.railA = std::max(toContacts(res.railA, A, true), toContacts(res.variableA, A, true));
  m.railB = std::max(toContacts(res.railB, B, false), toContacts(res.variableB, B, false));
  return m;
}

}  // namespace

// Every route of a row: the fillet's points on the ring's section and
// between its contacts, its edges and the rails on the contact circles to
// the fitting tolerance (1e-4; the kernel accepts a fillet when 0.9 of its
// check samples are within it, hence 1.5 times on the worst of a grid),
// its area and the volume it adds or takes off against the closed forms.
TEST_P(FilletRingsTest, FilletsAreTheirRingsPieces)
{
  const double tol = 1e-4;
  const FilletRow& row = filletRows()[GetParam()];
  // The closed forms: every section closes, and the divergence theorem
  // holds on the exact pieces.
  const ClosedForms exact = closedForms(row);
  ASSERT_TRUE(exact.closed) << row.what;
  ASSERT_NEAR((exact.fluxFillet + exact.fluxBases) / 3, exact.volume, 1e-12) << row.what;
  const double area = exact.area, volume = exact.volume;
  // Equal radii roll the ball or intersect the offsets; two radii take
  // the interface's offset branch with conic sections.
  std::vector<Route> routes =
      row.rA == row.rB ? std::vector<Route>{Route::ball, Route::offsets} : std::vector<Route>{Route::conic};
  // The variable fillet runs along the first curve where the surfaces
  // meet: rows where that is the whole corner.
  if (row.oneCurve) routes.push_back(Route::variable);
  for (Route route : routes) {
    const std::string what = row.what + " (" + nameOf(route) + ")";
    SCOPED_TRACE(what);
    nu_surface* A = row.A();
    nu_surface* B = row.B();
    ASSERT_TRUE(A && B);
    Fillets res;
    make(row, route, A, B, &res);
    EXPECT_EQ(res.status, 0);
    EXPECT_FALSE(res.all().empty());
    if (route == Route::ball || route == Route::conic) {
      EXPECT_TRUE(res.railA && res.railB);
    }
    if (route == Route::variable) {
      EXPECT_TRUE(res.variableA && res.variableB);
    }
    const Measured m = measure(row, res, A, B);
    // The ball's one cubic across may stray further than the tolerance
    // from a wide arc; where it does, that is the bound.
    double bound = 1.5 * tol, rmin = 1e300;
    for (const Ring& g : row.rings) {
      rmin = std::min(rmin, std::min(g.ex, g.ez));
      if (route == Route::ball) bound = std::max(bound, tol + cubicArcError(g.ex, std::fabs(g.tB - g.tA)));
    }
    EXPECT_LT(m.gap, bound);
    EXPECT_LT(m.beyond, bound);
    EXPECT_LT(m.edge, bound);
    EXPECT_LT(m.railA, tol);
    EXPECT_LT(m.railB, tol);
    // The trim curves alone are the same contact curves (the ball's on
    // the rows of one ring, to keep the run short).
    if (route == Route::conic || (route == Route::ball && row.oneCurve)) {
      Fillets trims;
      trims.status = NUI_computeTrimCurves(A, B, row.rA, row.rB, 1e-4, 0.01, 0, &trims.railA, &trims.railB);
      EXPECT_EQ(trims.status, 0);
      EXPECT_TRUE(trims.railA && trims.railB);
      const Measured t = measure(row, trims, A, B);
      EXPECT_LT(t.railA, tol);
      EXPECT_LT(t.railB, tol);
    }
    // A fillet everywhere within the bound of its ring's section has an
    // area within the bound over the radius times the area and a volume
    // within the bound times the area of the closed forms.
    EXPECT_NEAR(m.area, area, bound / rmin * area);
    EXPECT_NEAR(m.volume, volume, bound * area);
    nu_db_srf(&A);
    nu_db_srf(&B);
  }
}

namespace {

// The row's name as the test's: letters and digits, the rest underscores.
std::string rowName(const ::testing::TestParamInfo<std::size_t>& info)
{
  std::string name;
  for (char c : filletRows()[info.param].what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Rows, FilletRingsTest, ::testing::Range<std::size_t>(0, filletRows().size()), rowName);

TEST_F(FilletVolumesTest, TeeOfTwoCylindersIsFilletedRoundTheBranch)
{
  const Tee tee;
  const double tol = 1e-4, area = tee.area();
  for (Route route : {Route::ball, Route::offsets, Route::variable}) {
    SCOPED_TRACE(nameOf(route));
    nu_surface* A = Tee::mainCylinder();
    nu_surface* B = Tee::branchCylinder();
    ASSERT_TRUE(A && B);
    Fillets res;
    if (route == Route::offsets)
      res.surfaces = nu_rbf_srf_srf(A, B, tee.r, tee.r, 0, tol, 0.01, &res.status);
    else if (route == Route::variable)
      res.status = wq_vfi_srf_srf(O(A), 1, O(B), 1, tee.r, tee.r, 0, 1, tol, 0.01, 0, &res.variable, &res.variableA,
                                  &res.variableB);
    else
      res.status = NUI_createCircularSurfaceFillet(A, B, tee.r, tee.r, 0, tol, 0.01, 0, &res.surfaces, &res.railA,
                                                   &res.railB);
    EXPECT_EQ(res.status, 0);
    const std::vector<nu_surface*> fillets = res.all();
    EXPECT_FALSE(fillets.empty());
    double gap = 0, inside = 0, sum = 0;
    for (nu_surface* F : fillets) {
      double d[4];
      nu_domain(O(F), d);
      const int n = 24;
      for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
          const P3 P = pointOf(F, d[0] + (d[2] - d[0]) * i / n, d[1] + (d[3] - d[1]) * j / n);
          gap = std::max(gap, std::fabs(tee.distance(P) - tee.r));
          // Outside both cylinders.
          inside = std::max(inside, std::max(1 - std::hypot(P[0], P[1]), 0.5 - std::hypot(P[1], P[2])));
        }
      double s = 0;
      EXPECT_EQ(nu_area_srf(F, 1e-10, &s), 0);
      sum += s;
    }
    double railA = 0, railB = 0;
    const auto onContact = [&](const P3& P) { return std::fabs(tee.distance(P) - tee.r); };
    if (route == Route::ball) {
      ASSERT_TRUE(res.railA && res.railB);
      railA = worstAlongRail(res.railA, A, onContact);
      railB = worstAlongRail(res.railB, B, onContact);
    }
    if (route == Route::variable) {
      ASSERT_TRUE(res.variableA && res.variableB);
      railA = worstAlongRail(res.variableA, A, onContact);
      railB = worstAlongRail(res.variableB, B, onContact);
    }
    EXPECT_LT(gap, 1.5 * tol);
    EXPECT_LT(inside, tol);
    EXPECT_LT(railA, tol);
    EXPECT_LT(railB, tol);
    EXPECT_NEAR(sum, area, 1.5 * tol / tee.r * area);
    nu_db_srf(&A);
    nu_db_srf(&B);
  }
}
