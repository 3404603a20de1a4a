#include "nurbs/cci/bezier_analytic_surfaces.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using nurbs_test::SplineFixture;
using nurbs_test::SurfaceFixture;
using Vec = std::vector<double>;

const double kEps = 1e-3;

// The plane z = 0 over [0, 2]² (x = u, y = v).
SurfaceFixture plane()
{
  SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {0, 2}, {0, 2}, {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0}};
  f.stype = NU_PLANE;
  return f;
}

// An analytic surface of the catalogue with its signed distance computed
// here (up to the side the normal points to) and whether a point's foot
// lies in its domain.
struct Analytic {
  SurfaceFixture fixture;
  std::function<double(const Vec&)> distance;
  std::function<bool(const Vec&)> inDomain;
};

double radius(const Vec& p) { return std::hypot(p[0], p[1]); }

std::vector<Analytic> analytics()
{
  return {
      {plane(), [](const Vec& p) { return p[2]; },
       [](const Vec& p) { return p[0] >= 0 && p[0] <= 2 && p[1] >= 0 && p[1] <= 2; }},
      {nurbs_test::cylinder(), [](const Vec& p) { return radius(p) - 1; },
       [](const Vec& p) { return p[2] >= 0 && p[2] <= 2; }},
      // Radius z for z in [0, 1]; the foot lies on the cone where the
      // point's projection along the normal stays in that range.
      {nurbs_test::cone(), [](const Vec& p) { return (radius(p) - p[2]) / std::sqrt(2.0); },
       [](const Vec& p) {
         const double z = (p[2] + radius(p)) / 2;
         return z >= 0 && z <= 1;
       }},
      {nurbs_test::sphere(), [](const Vec& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1; },
       [](const Vec&) { return true; }},
      {nurbs_test::torus(), [](const Vec& p) { return std::hypot(radius(p) - 3, p[2]) - 1; },
       [](const Vec&) { return true; }},
  };
}

// A clamped cubic through control points that weave in and out of the
// surface (offsets alternately inside and outside), with four spans;
// rational (real coordinates, weights 0.7 .. 1.3) when asked.
SplineFixture weaving(const std::string& surface, bool rational)
{
  std::vector<Vec> P;
  for (int i = 0; i < 7; ++i) {
    const double out = i % 2 ? 0.45 : -0.45, a = 0.7 * i + 0.3;
    if (surface == "plane")
      P.push_back({0.1 + 0.3 * i, 1 + 0.3 * std::sin(1.0 * i), 0.8 * std::sin(1.7 * i)});
    else if (surface == "cylinder")
      P.push_back({(1 + out) * std::cos(a), (1 + out) * std::sin(a), 0.2 + 0.25 * i});
    else if (surface == "cone") {
      const double z = 0.2 + 0.11 * i;
      P.push_back({z * (1 + out) * std::cos(a), z * (1 + out) * std::sin(a), z});
    } else if (surface == "sphere") {
      const double r = 1 + out, b = 0.4 * i - 1.2;
      P.push_back({r * std::cos(b) * std::cos(a), r * std::cos(b) * std::sin(a), r * std::sin(b)});
    } else {
      const double rho = 1 + out, phi = 0.5 * i, psi = 1.1 * i;
      P.push_back({(3 + rho * std::cos(psi)) * std::cos(phi), (3 + rho * std::cos(psi)) * std::sin(phi),
                   rho * std::sin(psi)});
    }
  }
  SplineFixture f{"weaving " + surface, 3, 3, rational ? 1 : 0, nurbs_test::clampedKnots(3, {1, 2, 2.5}, 0, 4), {}};
  for (std::size_t i = 0; i < P.size(); ++i) {
    f.points.insert(f.points.end(), P[i].begin(), P[i].end());
    if (rational) f.points.push_back(1 + 0.3 * std::sin(2.0 * static_cast<double>(i)));
  }
  return f;
}

// A cone about z whose end radii 1 and 1 + 5e-4 differ by less than eps.
SurfaceFixture nearCylinder()
{
  SurfaceFixture f = nurbs_test::revolution("near-cylinder cone", 1, {0, 2}, {{1, 0, 1}, {1 + 5e-4, 2, 1}});
  f.stype = NU_CONE;
  return f;
}

SplineFixture spline(int m, const std::vector<Vec>& P, std::vector<double> inner = {}, double b = 1)
{
  SplineFixture f{"curve", m, 3, 0, nurbs_test::clampedKnots(m, std::move(inner), 0, b), {}};
  for (const Vec& p : P) f.points.insert(f.points.end(), p.begin(), p.end());
  return f;
}

// The quarter of the circle x² + y² = 1 at height z from 45° to 135°
// (rational quadratic, real coordinates).
SplineFixture quarterArc(double z)
{
  const double r = std::sqrt(0.5);
  return {"quarter arc", 2, 3, 1, {0, 0, 1, 1}, {r, r, z, 1, 0, 1 / r, z, r, -r, r, z, 1}};
}

std::vector<nu_csxd_eps> nodesOf(const nu_xcs_header* h)
{
  std::vector<nu_csxd_eps> out;
  if (const nu_csxd_eps* p = h->data) do {
      out.push_back(*p);
      p = p->next;
    } while (p != h->data);
  return out;
}

// The curve of one spline against the surface through the spline entry.
class BezierAnalyticSurfaceTest : public nurbs_test::KernelTest {
protected:
  std::vector<nu_csxd_eps> intersect(const SplineFixture& c, const SurfaceFixture& s, int* error)
  {
    nu_surface* srf = nurbs_test::buildSurface(s);
    nu_spline* bs = nurbs_test::buildSpline(c);
    nu_curve* crv = nu_bld_crv(3);
    crv->bs0 = crv->bs = bs;
    crv->nbs = 1;
    nu_xcs_header* h = nu_bld_csxh_eps(O(crv), O(srf), kEps, nullptr);
    nu_x_bs_srf_spec_eps(bs, h, error);
    EXPECT_EQ(bs->node, bs->node0);
    std::vector<nu_csxd_eps> nodes = nodesOf(h);
    nu_db_csxh_eps(&h);
    nu_ob* o = O(crv);
    nu_delete(&o);
    nurbs_test::drop(srf);
    return nodes;
  }

  // Every node's points evaluated independently on both objects, in
  // ascending t, within eps of each other, with final side codes.
  void checkNodes(const std::vector<nu_csxd_eps>& nodes, const SplineFixture& c, const SurfaceFixture& s)
  {
    const nurbs_test::ReferenceSpline curve(c);
    const nurbs_test::ReferenceSurface surface(s);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const nu_csxd_eps& p = nodes[i];
      SCOPED_TRACE("node at t = " + std::to_string(p.t));
      if (i) {
        EXPECT_LE(nodes[i - 1].t, p.t);
      }
      const Vec C = curve.evaluate(p.t, 0, false)[0], S = surface.point(p.uv[0], p.uv[1]);
      double d2 = 0;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p.C[k], C[k], 1e-9);
        EXPECT_NEAR(p.S[k], S[k], 1e-9);
        d2 += (C[k] - S[k]) * (C[k] - S[k]);
      }
      EXPECT_NEAR(p.dist, std::sqrt(d2), 1e-9);
      EXPECT_LE(p.dist, kEps + 1e-9);
      for (int code : {p.from, p.to}) EXPECT_TRUE(code >= -2 && code <= 2) << code;
    }
  }
};

TEST_F(BezierAnalyticSurfaceTest, WeavingCurvesMissNoCrossingAndEveryNodeLiesOnBoth)
{
  for (const Analytic& a : analytics())
    for (bool rational : {false, true}) {
      SCOPED_TRACE(a.fixture.name + (rational ? " / rational" : ""));
      const SplineFixture c = weaving(a.fixture.name, rational);
      int error = -1;
      const std::vector<nu_csxd_eps> nodes = intersect(c, a.fixture, &error);
      EXPECT_EQ(error, 0);
      EXPECT_FALSE(nodes.empty());
      checkNodes(nodes, c, a.fixture);
      // Dense sampling of the signed distance: every change of sign whose
      // place lies in the surface's domain has a node beside it, with the
      // side codes of a crossing.
      const nurbs_test::ReferenceSpline curve(c);
      const int samples = 8000;
      const double t0 = curve.start(), step = (curve.end() - t0) / samples;
      Vec prev = curve.evaluate(t0, 0, false)[0];
      for (int i = 1; i <= samples; ++i) {
        const double t = t0 + step * i;
        const Vec P = curve.evaluate(t, 0, false)[0];
        const double d0 = a.distance(prev), d1 = a.distance(P);
        if ((d0 < 0) != (d1 < 0) && a.inDomain(P) && a.inDomain(prev)) {
          const auto hit = std::find_if(nodes.begin(), nodes.end(), [&](const nu_csxd_eps& p) {
            return p.t >= t - step - 1e-9 && p.t <= t + 1e-9;
          });
          ASSERT_NE(hit, nodes.end()) << "crossing missed near t = " << t;
          EXPECT_EQ(hit->from, -hit->to) << "at t = " << hit->t;
          EXPECT_NE(hit->from, 0);
        }
        prev = P;
      }
    }
}

struct NodeCase {
  std::string name;
  SurfaceFixture surface;
  SplineFixture curve;
  std::vector<double> t;       // the nodes' curve parameters
  std::vector<int> from, to;   // their side codes; empty: not checked
  std::vector<int> parallel;   // their tangency flags; empty: not checked
  std::vector<int> atT;        // their curve-knot flags; empty: not checked
};

TEST_F(BezierAnalyticSurfaceTest, SpecialContactsGiveTheirNodesAndCodes)
{
  const double c = 5e-4;  // a lift within eps
  const std::vector<NodeCase> cases = {
      {"line crossing the plane", plane(), spline(1, {{0.5, 0.5, -1}, {0.5, 0.5, 1}}), {0.5}, {-1}, {1}, {0}, {0}},
      {"line lying in the plane", plane(), spline(1, {{0.5, 0.5, 0}, {1.5, 0.5, 0}}), {0, 1}, {-2, 0}, {0, -2}, {1, 1},
       {1, 1}},
      {"parabola within eps of the plane", plane(),
       spline(2, {{0.2, 0.5, 1 + c}, {1, 0.5, -1 + c}, {1.8, 0.5, 1 + c}}), {0.5}, {1}, {1}, {1}, {0}},
      {"line ending on the plane", plane(), spline(1, {{0.5, 0.5, -1}, {0.5, 0.5, 0}}), {1}, {-1}, {-2}, {0}, {1}},
      {"crossing at a span joint", plane(), spline(1, {{0.5, 0.5, -1}, {0.5, 0.5, 0}, {0.5, 0.5, 1}}, {1}, 2), {1},
       {-1}, {1}, {0}, {1}},
      {"line leaving the plane's domain", plane(), spline(1, {{1, 1, 0}, {3, 1, 0}}), {0, 0.5}, {-2, 0}, {0, 2}, {1, 1},
       {1, 0}},
      // Only the knot line u = 1 and the ends give nodes; the middle one
      // carries its knot flag through the cleaning.
      {"arc lying in the cylinder across a knot line", nurbs_test::cylinder(), quarterArc(1), {0, 0.5, 1},
       {-2, 0, 0}, {0, 0, -2}, {1, 1, 1}, {1, 0, 1}},
      {"line through both poles of the sphere", nurbs_test::sphere(), spline(1, {{0, 0, -2}, {0, 0, 2}}), {0.25, 0.75},
       {}, {}, {0, 0}, {}},
      {"line touching the cylinder", nurbs_test::cylinder(), spline(1, {{-1, 1, 1}, {1, 1, 1}}), {0.5}, {}, {}, {1}, {}},
      {"line across the torus", nurbs_test::torus(), spline(1, {{-5, 0.5, 0}, {5, 0.5, 0}}), {}, {}, {}, {}, {}},
      {"line across a cone that is nearly a cylinder", nearCylinder(), spline(1, {{-2, 0.5, 1}, {2, 0.5, 1}}),
       {0.5 - std::sqrt(0.75) / 4, 0.5 + std::sqrt(0.75) / 4}, {}, {}, {0, 0}, {}},
      {"line through the cone's apex along its axis", nurbs_test::cone(), spline(1, {{0, 0, -1}, {0, 0, 1}}), {}, {},
       {}, {}, {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    int error = -1;
    const std::vector<nu_csxd_eps> nodes = intersect(k.curve, k.surface, &error);
    EXPECT_EQ(error, 0);
    checkNodes(nodes, k.curve, k.surface);
    if (k.t.empty()) continue;
    ASSERT_EQ(nodes.size(), k.t.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_NEAR(nodes[i].t, k.t[i], 1e-8) << i;
      const auto expect = [&](const std::vector<int>& want, int got, const char* what) {
        if (!want.empty()) {
          EXPECT_EQ(got, want[i]) << what << " of node " << i;
        }
      };
      expect(k.from, nodes[i].from, "from");
      expect(k.to, nodes[i].to, "to");
      expect(k.parallel, nodes[i].parallel, "parallel");
      expect(k.atT, nodes[i].at_t_knot, "at_t_knot");
    }
  }
}

}  // namespace

TEST_F(BezierAnalyticSurfaceTest, ATypeItsNetDoesNotBearOutStillGivesEndNodesAndReportsIt)
{
  // The plane's net flagged as a cylinder: no description, no signed
  // distance; the ends on the plane are still found, their inner sides 0.
  SurfaceFixture s = plane();
  s.stype = NU_CYLINDER;
  const SplineFixture c = spline(1, {{0.5, 0.5, 0}, {1.5, 0.5, 0}});
  int error = 0;
  const std::vector<nu_csxd_eps> nodes = intersect(c, s, &error);
  EXPECT_EQ(error, 1);
  checkNodes(nodes, c, s);
  ASSERT_EQ(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].t, 0.0);
  EXPECT_EQ(nodes[0].from, -2);
  EXPECT_EQ(nodes[0].to, 0);
  EXPECT_EQ(nodes[1].t, 1.0);
  EXPECT_EQ(nodes[1].from, 0);
  EXPECT_EQ(nodes[1].to, -2);
}
