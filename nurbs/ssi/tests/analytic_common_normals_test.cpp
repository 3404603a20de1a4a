#include "nurbs/ssi/analytic_common_normals.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/box_record.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/tests/common_normal_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace common_normal_test;
using nurbs_test::SurfaceFixture;
using AnalyticCommonNormalTest = nurbs_test::KernelTest;

// A fixture with every control point (x, y, z) sent to map(x, y, z).
template <typename Map>
SurfaceFixture moved(SurfaceFixture f, Map map)
{
  const std::size_t w = static_cast<std::size_t>(f.width());
  for (std::size_t p = 0; p < f.points.size(); p += w) {
    const Vec q = map(Vec{f.points[p], f.points[p + 1], f.points[p + 2]});
    for (std::size_t i = 0; i < 3; ++i) f.points[p + i] = q[i];
  }
  return f;
}

SurfaceFixture cylinderAlongX(double y, double z, double r = 1)
{
  return moved(nurbs_test::cylinder(), [&](const Vec& p) { return Vec{p[2] - 1, r * p[0] + y, r * p[1] + z}; });
}

SurfaceFixture shifted(SurfaceFixture f, const Vec& d)
{
  return moved(std::move(f), [&](const Vec& p) { return Vec{p[0] + d[0], p[1] + d[1], p[2] + d[2]}; });
}

SurfaceFixture scaled(SurfaceFixture f, double k)
{
  return moved(std::move(f), [&](const Vec& p) { return Vec{k * p[0], k * p[1], k * p[2]}; });
}

// A fixture turned so that its z axis runs along `axis` from `origin`,
// lengths across the axis times `across` and along it times `along`.
SurfaceFixture placed(SurfaceFixture f, const Vec& origin, const Vec& axis, double across = 1, double along = 1)
{
  const Vec w = unit(axis);
  const Vec u = unit(cross(std::fabs(w[0]) < 0.9 ? Vec{1, 0, 0} : Vec{0, 1, 0}, w)), v = cross(w, u);
  return moved(std::move(f), [&](const Vec& p) {
    Vec q;
    for (int k = 0; k < 3; ++k) q[k] = origin[k] + across * (p[0] * u[k] + p[1] * v[k]) + along * p[2] * w[k];
    return q;
  });
}

SurfaceFixture untyped(SurfaceFixture f)
{
  f.stype = 0;
  return f;
}

struct SearchRun {
  std::vector<nu_cnormd> global;  // copies of the global records
  std::set<int> handedOut;        // V_id of every copy given to a span pair
  int status = -2;
};

// The analytic search over every span pair of two surfaces; each copy is
// checked against its pair's rectangles and its global record.
SearchRun searchAnalytic(const SurfaceFixture& fa, const SurfaceFixture& fb)
{
  nu_Hspsp H{};
  SearchRun run;
  int id = 20, idAfterFirst = -1;
  forEverySpanPair(fa, fb, &H, [&](nu_Hspsp* h, nu_spAspB* pair, nu_xss_node* la, nu_xss_node* lb) {
    nu_cnormd* ring = nullptr;
    int err = 0;
    const int n = nu_find_cnorm_spec(h, pair, &ring, &id, &err);
    EXPECT_EQ(err, 0);
    if (idAfterFirst < 0) idAfterFirst = id;
    EXPECT_EQ(id, idAfterFirst) << "the global points are made once";
    int seen = 0;
    for (nu_cnormd* p = ring; p; p = p->next == ring ? nullptr : p->next, ++seen) {
      double lo[2], hi[2];
      nu_get_corner_uv(la->snode, 0, &lo[0], &lo[1]);
      nu_get_corner_uv(la->snode, 2, &hi[0], &hi[1]);
      EXPECT_TRUE(p->pVa[0] >= lo[0] && p->pVa[0] <= hi[0] && p->pVa[1] >= lo[1] && p->pVa[1] <= hi[1]);
      nu_get_corner_uv(lb->snode, 0, &lo[0], &lo[1]);
      nu_get_corner_uv(lb->snode, 2, &hi[0], &hi[1]);
      EXPECT_TRUE(p->pVb[0] >= lo[0] && p->pVb[0] <= hi[0] && p->pVb[1] >= lo[1] && p->pVb[1] <= hi[1]);
      EXPECT_NE(p->uvboxa, nullptr);
      if (p->uvboxa) {
        EXPECT_EQ(p->uvboxa->min[0], p->pVa[0]);
        EXPECT_EQ(p->uvboxb->max[1], p->pVb[1]);
      }
      run.handedOut.insert(p->V_id);
    }
    EXPECT_EQ(seen, n);
    nu_db_cnorml(&ring);
  });
  EXPECT_NE(H.cnormh, nullptr);
  run.status = H.cnormh ? H.cnormh->status : -2;
  if (H.cnormh && H.cnormh->cnorm0) {
    nu_cnormd* g = H.cnormh->cnorm0;
    do {
      run.global.push_back(detached(*g));
      g = g->next;
    } while (g != H.cnormh->cnorm0);
  }
  EXPECT_EQ(static_cast<int>(run.global.size()), id - 20);
  dropSpanPairs(&H);
  return run;
}

// Every global point is a common normal of the two surfaces at its
// parameters, and every one went to some span pair.
void checkCommonNormals(const SearchRun& run, const SurfaceFixture& fa, const SurfaceFixture& fb)
{
  for (const nu_cnormd& p : run.global) {
    Vec Ra, Na, Rb, Nb;
    pointAndNormal(fa, p.pVa, &Ra, &Na);
    pointAndNormal(fb, p.pVb, &Rb, &Nb);
    const Vec Va = vec(p.Va), Vb = vec(p.Vb);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(Ra[k], Va[k], 1e-6);
      EXPECT_NEAR(Rb[k], Vb[k], 1e-6);
    }
    EXPECT_NEAR(std::fabs(dot(Na, Nb)), 1, 1e-9) << "normals parallel";
    const Vec D = minus(Vb, Va);
    const double L = std::sqrt(dot(D, D));
    EXPECT_NEAR(std::fabs(dot(D, Na)), L, 1e-7) << "connecting vector along the normal";
    EXPECT_NEAR(p.dist, L, 1e-6);
    EXPECT_NEAR(std::fabs(dot(vec(p.Na), Na)), 1, 1e-9);
    EXPECT_EQ(p.samedir, dot(vec(p.Na), vec(p.Nb)) > 0 ? 1 : 0);
    EXPECT_EQ(p.pVa[0], p.uva[0]);
    EXPECT_EQ(p.pVb[1], p.uvb[1]);
    EXPECT_EQ(run.handedOut.count(p.V_id), 1u) << "handed to a span pair";
  }
}

TEST_F(AnalyticCommonNormalTest, ClosedFormPairs)
{
  struct Case {
    std::string name;
    SurfaceFixture A, B;
    int points;  // -1: some, not known in advance
    std::multiset<double> dists;  // rounded to 1e-6; empty: not checked
    std::vector<Vec> onA = {};    // points of A that must be among the Va
    std::vector<Vec> onB = {};    // points of B that must be among the Vb
  };
  const SurfaceFixture ball = turnedSphere({0, 0, 3});
  const SurfaceFixture floor = plane({-5, -5, 0}, {10, 0, 0}, {0, 10, 0});
  const SurfaceFixture torus = nurbs_test::torus();
  const SurfaceFixture bigCone = scaled(nurbs_test::cone(), 4);
  const double h = std::sqrt(0.5);
  // The distances along the lines from (0, +-3, 0) to (0, 0, 5).
  const auto slanted = [](double d) { return std::round((std::sqrt(34.0) + d) * 1e6) / 1e6; };
  // The cone's mirror image in the plane through X + v with normal v,
  // where v = (1, 0, -1) / sqrt 2 is the cone's normal at X = (2, 0, 2),
  // then turned by 90° about the line X + s v: that line stays a normal
  // line of both, and the axes no longer lie in one plane (in one plane
  // the cones would share a whole strip of common normals).
  const auto facing = [](const Vec& p) {
    const double h = std::sqrt(0.5);
    const Vec v = {h, 0, -h}, X = {2, 0, 2}, C = {2 + h, 0, 2 - h};
    const double d = dot(minus(p, C), v);
    const Vec w = {p[0] - 2 * d * v[0] - X[0], p[1] - 2 * d * v[1] - X[1], p[2] - 2 * d * v[2] - X[2]};
    const Vec turned = cross(v, w);
    const double along = dot(v, w);
    return Vec{X[0] + turned[0] + along * v[0], X[1] + turned[1] + along * v[1], X[2] + turned[2] + along * v[2]};
  };
  const std::vector<Case> cases = {
      {"sphere over a plane", ball, floor, 2, {2, 4}},
      {"plane under a sphere", floor, ball, 2, {2, 4}},
      {"two spheres", ball, turnedSphere({0, 0, 0.5}), 4, {0.5, 2.5, 2.5, 4.5}},
      {"concentric spheres", ball, turnedSphere({0, 0, 3}, 2), 0, {}},
      {"sphere beside a cylinder", turnedSphere({3, 0, 1}), nurbs_test::cylinder(), 4, {1, 3, 3, 5}},
      {"sphere centred on a cylinder's axis", turnedSphere({0, 0, 1}, 0.5), nurbs_test::cylinder(), 0, {}},
      {"sphere beside a cone", turnedSphere({1, 0, 0.5}, 0.2), nurbs_test::cone(), 2, {}},
      {"crossing cylinders", nurbs_test::cylinder(), cylinderAlongX(3, 1), 4, {1, 3, 3, 5}},
      {"parallel cylinders", nurbs_test::cylinder(), shifted(nurbs_test::cylinder(), {3, 0, 0}), 0, {}},
      {"torus and a tilted plane", torus, plane({-10, -10, 5}, {20, 0, 6}, {0, 20, 0}), 4, {}},
      {"torus and a sphere off its axis", torus, turnedSphere({5, 0, 4}), 8, {}},
      {"sphere centred on the torus axis", turnedSphere({0, 0, 4}), torus, 0, {}},
      {"torus and a plane across its axis", torus, plane({-10, -10, 5}, {20, 0, 0}, {0, 20, 0}), 0, {}},
      {"coaxial tori", torus, shifted(torus, {0, 0, 5}), 0, {}},
      // Apex at the origin, axis z, half-angle 45°, up to z = 4; a thin
      // cylinder along x through (0, 3, 0.5): the normal from (0, 0, 3.5)
      // meets the cone at (0, 1.75, 1.75).
      {"cylinder across a cone", cylinderAlongX(3, 0.5, 0.25), bigCone, 2, {}},
      {"cone and a cylinder on its axis", bigCone, shifted(nurbs_test::cylinder(), {0, 0, 1}), 0, {}},
      {"facing cones", bigCone, moved(bigCone, facing), -1, {}, {Vec{2, 0, 2}}},
      {"cones on parallel axes", bigCone, shifted(bigCone, {5, 0, 0}), 0, {}},
      // The axis along x 5 above the torus: spine points at 0°, 90°, 180°
      // and 270°, each with the four sign pairs along its line to the axis.
      {"torus under a cylinder across its axis", torus, placed(nurbs_test::cylinder(), {-5, 0, 5}, {1, 0, 0}, 1, 5),
       16, {3, 5, 5, 7, 3, 5, 5, 7, slanted(-2), slanted(0), slanted(0), slanted(2), slanted(-2), slanted(0), slanted(0),
            slanted(2)}},
      {"slanted cylinder beside a torus", placed(nurbs_test::cylinder(), {4, -3, -2}, {-0.3, 1, 0.4}, 0.5, 4), torus,
       -1, {}},
      // The axis runs through the spine point (3, 0, 0) at 45° to the
      // torus's plane: the normals there run across both the spine and the
      // axis, along (1, 0, -1).
      {"cylinder through the spine at a slant", torus,
       placed(nurbs_test::cylinder(), {3 - 3 * h, 0, -3 * h}, {1, 0, 1}, 0.5, 3), 4, {0.5, 0.5, 1.5, 1.5},
       {Vec{3 + h, 0, -h}, Vec{3 - h, 0, h}}, {Vec{3 + h / 2, 0, -h / 2}, Vec{3 - h / 2, 0, h / 2}}},
      {"tilted cone over a torus", placed(bigCone, {1, 2, 6}, {0.2, -0.3, -1}), torus, -1, {}},
      // Apex (3, 0, -4) below the spine point (3, 0, 0), half-angle 45°: the
      // cone's normals through that axis point reach it at (1, 0, -2) and
      // (5, 0, -2); from (-3, 0, 0) one normal reaches (-2, 0, 1).
      {"torus spine through a cone's axis", torus, placed(nurbs_test::cone(), {3, 0, -4}, {0, 0, 1}, 8, 8), 6, {},
       {}, {Vec{1, 0, -2}, Vec{5, 0, -2}}},
      {"tilted tori", torus, placed(torus, {2, 1, 7}, {0.3, 0.4, 1}, 0.8, 0.8), -1, {}},
      // Round the torus axis every spine point sees the other surface the
      // same way: a continuous family, no points.
      {"cylinder on the torus axis", torus, placed(nurbs_test::cylinder(), {0, 0, -2}, {0, 0, 1}, 0.5, 2), 0, {}},
      {"cone on the torus axis", placed(bigCone, {0, 0, -1}, {0, 0, 1}), torus, 0, {}},
      // Spines on parallel axes 2 apart: the four pairs on the line of the
      // centres and the two where the spines cross, seen along the axes.
      {"tori on parallel axes", torus, shifted(torus, {2, 0, 0.5}), 24, {}},
      // The second spine, in the xz-plane, passes through (3, 0, 0) of the
      // first: the normal there runs across both tangents, along x.
      {"linked tori", torus, placed(torus, {6, 0, 0}, {0, 1, 0}), -1, {}, {Vec{4, 0, 0}, Vec{2, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SearchRun run = searchAnalytic(c.A, c.B);
    EXPECT_EQ(run.status, 1);
    if (c.points < 0) {
      EXPECT_FALSE(run.global.empty());
    } else {
      EXPECT_EQ(static_cast<int>(run.global.size()), c.points);
    }
    checkCommonNormals(run, c.A, c.B);
    for (const bool onA : {true, false})
      for (const Vec& P : onA ? c.onA : c.onB) {
        bool there = false;
        for (const nu_cnormd& p : run.global) {
          const Vec d = minus(vec(onA ? p.Va : p.Vb), P);
          there = there || std::sqrt(dot(d, d)) < 1e-6;
        }
        EXPECT_TRUE(there) << (onA ? "A" : "B") << " point " << P[0] << " " << P[1] << " " << P[2];
      }
    if (!c.dists.empty()) {
      std::multiset<double> got;
      for (const nu_cnormd& p : run.global) got.insert(std::round(p.dist * 1e6) / 1e6);
      EXPECT_EQ(got, c.dists);
    }
  }
}

TEST_F(AnalyticCommonNormalTest, GeneralSearchAgreesWithTypesCleared)
{
  struct Case {
    std::string name;
    SurfaceFixture A, B;
    int splits = 1;  // smaller spans give the general search's starts one point each
  };
  const SurfaceFixture ball = turnedSphere({0, 0, 3});
  const SurfaceFixture torus = nurbs_test::torus();
  const std::vector<Case> cases = {
      {"sphere over a plane", ball, plane({-5, -5, 0}, {10, 0, 0}, {0, 10, 0})},
      {"two spheres", ball, turnedSphere({0, 0, 0.5})},
      {"slanted cylinder beside a torus", placed(nurbs_test::cylinder(), {4, -3, -2}, {-0.3, 1, 0.4}, 0.5, 4), torus,
       4},
      {"tilted cone over a torus", placed(scaled(nurbs_test::cone(), 4), {1, 2, 6}, {0.2, -0.3, -1}), torus, 2},
      {"tilted tori", torus, placed(torus, {2, 1, 7}, {0.3, 0.4, 1}, 0.8, 0.8), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SearchRun analytic = searchAnalytic(c.A, c.B);
    const std::vector<nu_cnormd> general = searchAllPairs(untyped(c.A), untyped(c.B), c.splits);
    ASSERT_FALSE(analytic.global.empty());
    const auto same = [](const nu_cnormd& p, const nu_cnormd& q) {
      return std::sqrt(dot(minus(vec(p.Va), vec(q.Va)), minus(vec(p.Va), vec(q.Va)))) < 1e-6 &&
             std::sqrt(dot(minus(vec(p.Vb), vec(q.Vb)), minus(vec(p.Vb), vec(q.Vb)))) < 1e-6;
    };
    for (const nu_cnormd& g : general) {
      bool known = false;
      for (const nu_cnormd& a : analytic.global) known = known || same(g, a);
      EXPECT_TRUE(known) << "general point not among the closed-form ones";
    }
    for (const nu_cnormd& a : analytic.global) {
      bool found = false;
      for (const nu_cnormd& g : general) found = found || same(g, a);
      EXPECT_TRUE(found) << "closed-form point the general search misses";
      // Distances agree up to the sign convention of the general search.
      for (const nu_cnormd& g : general)
        if (same(g, a)) {
          EXPECT_NEAR(std::fabs(g.dist), a.dist, 1e-7);
        }
    }
  }
}

TEST_F(AnalyticCommonNormalTest, OtherPairsAreLeftToTheGeneralSearch)
{
  // A bicubic patch with a sphere has no global search: the header says so
  // and span pairs get nothing.
  SurfaceFixture bump = nurbs_test::surfaceCatalogue()[0];
  const SearchRun run = searchAnalytic(bump, turnedSphere({0, 0, 3}));
  EXPECT_EQ(run.status, -1);
  EXPECT_TRUE(run.global.empty());
  EXPECT_TRUE(run.handedOut.empty());
}

}  // namespace
