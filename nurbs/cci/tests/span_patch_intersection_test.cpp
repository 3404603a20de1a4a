/*
 * Checks the intersection of one Bezier span with one bi-quadratic, rational or flat patch, mostly
 * against a paraboloid whose equation is known. A fixture pair is turned into a record, the
 * intersection fills the record's ring with nodes ordered along the curve, and independent
 * reference evaluators and root finding confirm them. The rest covers the parts beneath: the quick
 * line rejection, ring insertion, cell classes, the closed-form route, the abort hook and the
 * depth limit. Ring nodes belong to their record and end with it.
 */
#include "nurbs/cci/span_patch_intersection.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/surfaces/surface_copy.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using SpanPatchTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;
using nurbs_test::SurfaceFixture;

// z = x² + y² over [-1, 1]² (u = x, v = y) as a bi-quadratic Bezier patch;
// its normal Su x Sv points up.
SurfaceFixture paraboloid()
{
  SurfaceFixture f{"paraboloid", 2, 2, 3, 0, 0, nurbs_test::clamped(2, {}, -1, 1), nurbs_test::clamped(2, {}, -1, 1),
                   {}};
  // These are the Bezier coefficients of x² over [-1, 1], and the patch adds one set in each
  // direction. The middle control point is (0, 0, -2) although the surface never goes below 0, so
  // the control net reaches well beneath the patch.
  const double z[3] = {1, -1, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) f.points.insert(f.points.end(), {i - 1.0, j - 1.0, z[i] + z[j]});
  return f;
}
// Positive above the surface and negative below. It is a height difference, not a distance, and it
// knows nothing of the patch's edges.
double aboveParaboloid(const std::vector<double>& P) { return P[2] - P[0] * P[0] - P[1] * P[1]; }

// A Bezier span of degree points - 1 over [0, 1].
SplineFixture span(const std::vector<std::vector<double>>& points)
{
  // Three points make a quadratic; at least two are needed for a span.
  const int m = static_cast<int>(points.size()) - 1;
  SplineFixture f{"span", m, 3, 0, nurbs_test::clampedKnots(m, {}, 0, 1), {}};
  for (const auto& p : points) f.points.insert(f.points.end(), p.begin(), p.end());
  return f;
}

// The record of a span/patch pair built from the fixtures, freed with it.
struct Pair {
  nu_ply_biply_x x{};
  // The patch is the fixture's first bi-span.
  Pair(const SplineFixture& c, const SurfaceFixture& s, double eps)
  {
    nu_spline* bs = nurbs_test::buildSpline(c);
    x.ply = nu_bld_ply(3);
    // The piece gets a copy of the Bezier, so the spline can go right after.
    x.ply->Bez = nu_Bez_copy(bs, nullptr);
    nurbs_test::drop(bs);
    nu_surface* srf = nurbs_test::buildSurface(s);
    // The patch data is taken at the surface's current node, so that is set to the first one
    // before the call.
    srf->node = srf->node0;
    int status = 0;
    nu_pdat_srf(srf, &x.biply, &status);
    EXPECT_EQ(status, 0);
    nurbs_test::drop(srf);
    x.eps = eps;
  }
  ~Pair()
  {
    // The ring is released together with the two pieces, so nothing taken from nodes() may be kept
    // beyond the Pair.
    nu_db_csxdl_eps(&x.ring);
    nu_db_ply(&x.ply);
    nu_db_biply(&x.biply);
  }
  // Returns pointers to the live nodes in ring order, beginning with the head. An empty ring has
  // to be caught first because the loop reads a node before testing.
  std::vector<nu_csxd_eps*> nodes() const
  {
    std::vector<nu_csxd_eps*> out;
    if (!x.ring) return out;
    nu_csxd_eps* n = x.ring;
    do {
      out.push_back(n);
      n = n->next;
    } while (n != x.ring);
    return out;
  }
};

// Roots of g along the span by dense sampling and bisection.
std::vector<double> sampledRoots(const SplineFixture& c, const std::function<double(const std::vector<double>&)>& g)
{
  const nurbs_test::ReferenceSpline ref(c);
  auto at = [&](double t) { return g(ref.evaluate(t, 0, false)[0]); };
  std::vector<double> roots;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    double a = double(i) / n, b = double(i + 1) / n;
    // Zero counts as not negative, so a root exactly on a grid point is seen by just one of its
    // two intervals. A curve that only touches the surface changes no sign and gives no root,
    // which limits this helper to true crossings.
    if ((at(a) < 0) == (at(b) < 0)) continue;
    // Sixty halvings of an interval of 1/2000 go below the spacing of doubles, so the result is as
    // exact as the evaluation allows.
    for (int k = 0; k < 60; ++k) {
      const double m = 0.5 * (a + b);
      ((at(a) < 0) == (at(m) < 0) ? a : b) = m;
    }
    roots.push_back(0.5 * (a + b));
  }
  return roots;
}

struct Expected {
  double t;
  // In the tables below, -3 stands for a part under the patch, 1 for a part above it between two
  // hits, 3 for a part above it that runs to the end of the span, and -4 for a span end with
  // nothing beyond.
  int from, to;
  int at_u, at_v;
  int parallel = 0;
};

struct Case {
  std::string name;
  SplineFixture curve;
  std::vector<Expected> nodes;
};

TEST_F(SpanPatchTest, SpansAgainstAParaboloidPatch)
{
  // The line has x = -0.9 + 1.8t and meets the surface where x² + 0.01 = 0.26, so x is -0.5 or 0.5
  // and t is about 0.2222 or 0.7778. The cubic has evenly spaced points on the same line, so its
  // roots are the same.
  const double r1 = (0.9 - 0.5) / 1.8, r2 = (0.9 + 0.5) / 1.8;
  // The touching line passes (0.3, 0.2, 0.13) at t = 0.5, where its slope of 0.6 equals the
  // surface's 2x. It stays below on both sides, hence -3 twice. The edge line has z = 2t and the
  // edge point lies at 1.04, giving t = 0.52.
  const std::vector<Case> cases = {
      {"line crossing twice", span({{-0.9, 0.1, 0.26}, {0.9, 0.1, 0.26}}), {{r1, -3, 1, 0, 0}, {r2, 1, -3, 0, 0}}},
      {"cubic crossing twice",
       span({{-0.9, 0.1, 0.26}, {-0.3, 0.1, 0.26}, {0.3, 0.1, 0.26}, {0.9, 0.1, 0.26}}),
       {{r1, -3, 1, 0, 0}, {r2, 1, -3, 0, 0}}},
      {"span rising from the patch", span({{0.2, 0.3, 0.13}, {0.2, 0.3, 1}}), {{0, -4, 3, 0, 0}}},
      {"line crossing the edge u = 1", span({{1, 0.2, 0}, {1, 0.2, 2}}), {{0.52, -3, 3, 1, 0}}},
      {"line touching the patch inside", span({{-0.2, 0.2, -0.17}, {0.8, 0.2, 0.43}}), {{0.5, -3, -3, 0, 0, 1}}},
      {"line missing the patch", span({{-0.9, 0.1, -0.5}, {0.9, 0.1, -0.5}}), {}},
  };
  // The knot and distance checks below all rest on this eps, which the record passes on to the
  // intersection.
  const double eps = 1e-6 + NU_tol_dist;
  for (const Case& c : cases) {
    Pair pair(c.curve, paraboloid(), eps);
    int err = -1;
    nu_x_ply_biply_eps(&pair.x, &err);
    EXPECT_EQ(err, 0) << c.name;
    const std::vector<nu_csxd_eps*> nodes = pair.nodes();
    EXPECT_EQ(nodes.size(), c.nodes.size()) << c.name;
    // Skips the case once the sizes differ, since the nodes are matched by index; the other cases
    // still run.
    if (nodes.size() != c.nodes.size()) continue;
    const nurbs_test::ReferenceSpline curve(c.curve);
    const SurfaceFixture surface = paraboloid();
    const nurbs_test::ReferenceSurface patch(surface);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const nu_csxd_eps* n = nodes[i];
      const Expected& e = c.nodes[i];
      EXPECT_NEAR(n->t, e.t, 1e-7) << c.name << " " << i;
      EXPECT_EQ(n->from, e.from) << c.name << " " << i;
      EXPECT_EQ(n->to, e.to) << c.name << " " << i;
      EXPECT_EQ(n->at_u_knot, e.at_u) << c.name << " " << i;
      EXPECT_EQ(n->at_v_knot, e.at_v) << c.name << " " << i;
      EXPECT_EQ(n->parallel, e.parallel) << c.name << " " << i;
      // The points lie on both objects and within eps of each other.
      const std::vector<double> C = curve.evaluate(n->t, 0, false)[0], S = patch.point(n->uv[0], n->uv[1]);
      EXPECT_LT(nu_v_dist(C.data(), n->C, 3), 1e-10) << c.name << " " << i;
      EXPECT_LT(nu_v_dist(S.data(), n->S, 3), 1e-10) << c.name << " " << i;
      EXPECT_LE(nu_v_dist(n->C, n->S, 3), eps) << c.name << " " << i;
      EXPECT_NEAR(n->dist, nu_v_dist(n->C, n->S, 3), 1e-15) << c.name << " " << i;
    }
    // Transversal hits agree with the roots of the implicit form.
    if (c.name.find("crossing twice") != std::string::npos) {
      const std::vector<double> roots = sampledRoots(c.curve, aboveParaboloid);
      ASSERT_EQ(roots.size(), nodes.size()) << c.name;
      for (std::size_t i = 0; i < roots.size(); ++i) EXPECT_NEAR(nodes[i]->t, roots[i], 1e-7) << c.name;
    }
  }
}

// Every node of the pair's ring lies on both objects within eps.
void expectOnBoth(const Pair& pair, const SplineFixture& c, const SurfaceFixture& s, const std::string& name)
{
  // The reference evaluators work from the fixtures, not from the kernel's objects, so a wrong
  // parameter and a wrong stored point are both noticed.
  const nurbs_test::ReferenceSpline curve(c);
  const nurbs_test::ReferenceSurface patch(s);
  for (const nu_csxd_eps* n : pair.nodes()) {
    const std::vector<double> C = curve.evaluate(n->t, 0, false)[0], S = patch.point(n->uv[0], n->uv[1]);
    EXPECT_LT(nu_v_dist(C.data(), n->C, 3), 1e-9) << name << " " << n->t;
    EXPECT_LT(nu_v_dist(S.data(), n->S, 3), 1e-9) << name << " " << n->t;
    EXPECT_LE(nu_v_dist(n->C, n->S, 3), pair.x.eps) << name << " " << n->t;
  }
}

TEST_F(SpanPatchTest, SpansInThePatchAreOverlapsBetweenTheirEnds)
{
  struct Overlap {
    std::string name;
    SplineFixture curve;
    int at_v;
  };
  // The first span has x = y = t - 0.5 and z = 2(t - 0.5)², which is x² + y². The second has z =
  // x² + 1, the paraboloid at v = -1. Both therefore lie in the surface over their whole length.
  const std::vector<Overlap> cases = {
      {"span lying in the patch", span({{-0.5, -0.5, 0.5}, {0, 0, -0.5}, {0.5, 0.5, 0.5}}), 0},
      {"span along the patch edge v = -1", span({{-0.5, -1, 1.25}, {0, -1, 0.75}, {0.5, -1, 1.25}}), 1},
  };
  for (const Overlap& c : cases) {
    Pair pair(c.curve, paraboloid(), 1e-6 + NU_tol_dist);
    int err = -1;
    nu_x_ply_biply_eps(&pair.x, &err);
    EXPECT_EQ(err, 0) << c.name;
    const std::vector<nu_csxd_eps*> nodes = pair.nodes();
    // Fatal, because front() and back() need a node, and an overlap needs one for each end.
    ASSERT_GE(nodes.size(), 2u) << c.name;
    EXPECT_EQ(nodes.front()->t, 0) << c.name;
    EXPECT_EQ(nodes.front()->from, -4) << c.name;
    EXPECT_EQ(nodes.back()->t, 1) << c.name;
    EXPECT_EQ(nodes.back()->to, -4) << c.name;
    // Written as i + 1 < size so that an unsigned size never has to be reduced. Between
    // neighbouring nodes the code is 0 on both sides, so the overlap has no hole.
    for (std::size_t i = 0; i + 1 < nodes.size(); ++i) {
      EXPECT_EQ(nodes[i]->to, 0) << c.name << " " << i;
      EXPECT_EQ(nodes[i + 1]->from, 0) << c.name << " " << i;
    }
    for (const nu_csxd_eps* n : nodes) {
      EXPECT_EQ(n->parallel, 1) << c.name;
      EXPECT_EQ(n->at_v_knot, c.at_v) << c.name;
    }
    expectOnBoth(pair, c.curve, paraboloid(), c.name);
  }
}

TEST_F(SpanPatchTest, APointAtAPoleCarriesTheMiddleOfTheFreeParameter)
{
  // The cone's first patch (u in [0, 1], apex at v = 0) and a line along
  // its axis through the apex.
  const SurfaceFixture cone = nurbs_test::cone();
  // z runs from -0.5 to 0.5, so the apex at z = 0 is reached at t = 0.5.
  const SplineFixture axis = span({{0, 0, -0.5}, {0, 0, 0.5}});
  Pair pair(axis, cone, 1e-6 + NU_tol_dist);
  int err = -1;
  nu_x_ply_biply_eps(&pair.x, &err);
  EXPECT_EQ(err, 0);
  const std::vector<nu_csxd_eps*> nodes = pair.nodes();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_NEAR(nodes[0]->t, 0.5, 1e-7);
  // Every u gives the same point at the apex, so the result is fixed to the middle of [0, 1]. It
  // is compared exactly because it is set, not iterated.
  EXPECT_EQ(nodes[0]->uv[0], 0.5);
  EXPECT_EQ(nodes[0]->uv[1], 0);
  expectOnBoth(pair, axis, cone, "apex");
}

TEST_F(SpanPatchTest, TheLineShortcutKeepsLinesThatMayMeetTheNet)
{
  struct Line {
    std::string name;
    SplineFixture spline;
    int patch, edge;  // answers against the paraboloid's net and its edge at v = -1
  };
  // An answer of 0 rules a meeting out and 1 leaves it open. The endless line through the span is
  // what counts: the vertical line ends at z = -9, far from the net, and still gives 1. At y = 0.3
  // it passes the edge at y = -1 by, so the edge answers 0.
  const std::vector<Line> cases = {
      {"vertical line through the patch, far below it", span({{0.2, 0.3, -10}, {0.2, 0.3, -9}}), 1, 0},
      {"vertical line beside the patch", span({{5, 0.3, -10}, {5, 0.3, -9}}), 0, 0},
      {"line along u, well above the net", span({{-0.5, 0, 10}, {0.5, 0, 10}}), 0, 0},
      {"line along u through the net", span({{-0.5, 0, 0.5}, {0.5, 0, 0.5}}), 1, 0},
      {"line along the edge v = -1, beside the segment", span({{5, -1, 1}, {6, -1, 1}}), 1, 1},
      {"a curved span is never ruled out", span({{5, 0, 0}, {6, 0, 1}, {7, 0, 0}}), 1, 1},
  };
  // Only the patch of this pair matters; its span and its eps of 0 are there because the
  // constructor asks for them.
  Pair net(span({{0, 0, 0}, {1, 0, 0}}), paraboloid(), 0);
  // The patch comes from the pair's piece and is not released here, whereas the edge taken from it
  // is given back at the end of the test.
  nu_surface* patch = nu_Bez_biply(net.x.biply);
  nu_spline* edge = nu_bs_Bez_vkn(0, patch, nullptr);
  for (const Line& c : cases) {
    nu_spline* bs = nurbs_test::buildSpline(c.spline);
    EXPECT_EQ(nu_q_line_x_biply(bs, patch, 1e-6), c.patch) << c.name;
    EXPECT_EQ(nu_q_line_x_bs(bs, edge, 1e-6), c.edge) << c.name;
    nurbs_test::drop(bs);
  }
  nu_Bez_ret(&edge);
}

TEST_F(SpanPatchTest, NodesJoinTheRingInCurveOrderOrFoldIntoTheirTwin)
{
  struct Add {
    double t, u, v;
    int parallel, from;
    int linked;
  };
  // The fourth node repeats the first within the knot tolerance; the fifth
  // has its t but another place on the patch and goes before it.
  const std::vector<Add> adds = {
      {0.5, 0.1, 0.1, 0, 99, 1}, {0.2, 0.3, 0.3, 0, 99, 1}, {0.8, 0.2, 0.2, 0, 99, 1},
      {0.5 + 1e-11, 0.1, 0.1, 1, -3, 0}, {0.5, 0.7, 0.7, 0, 99, 1}, {0.1, 0.5, 0.5, 0, 99, 1},
  };
  // An empty record is enough, since the nodes are placed by their own t and uv.
  nu_ply_biply_x x{};
  for (const Add& a : adds) {
    nu_csxd_eps* n = nu_bld_csxd_eps(nullptr, nullptr);
    n->t = a.t, n->uv[0] = a.u, n->uv[1] = a.v, n->parallel = a.parallel, n->from = a.from, n->to = 99;
    const int linked = nu_csxd_add_biply(n, &x);
    EXPECT_EQ(linked, a.linked) << a.t;
    // A node that was folded in is not linked, so it still belongs to the caller and has to be
    // freed here; a linked one is freed with the ring.
    if (!linked) nu_db_csxd_eps(&n);
  }
  std::vector<double> ts, us;
  nu_csxd_eps* n = x.ring;
  do {
    ts.push_back(n->t), us.push_back(n->uv[0]);
    n = n->next;
  } while (n != x.ring);
  // The ring's head has moved to the smallest t, although 0.5 was added first and 0.1 last.
  EXPECT_EQ(ts, (std::vector<double>{0.1, 0.2, 0.5, 0.5, 0.8}));
  // Among equal t the newer node stands first: u = 0.7 comes before 0.1.
  EXPECT_EQ(us, (std::vector<double>{0.5, 0.3, 0.7, 0.1, 0.2}));
  // The fourth node in ring order, with t = 0.5 and u = 0.1, is the one that took in the repeat.
  const nu_csxd_eps* twin = x.ring->next->next->next;
  EXPECT_EQ(twin->parallel, 1);
  EXPECT_EQ(twin->from, -3);
  EXPECT_EQ(twin->to, 99);
  EXPECT_EQ(x.ring->prev->t, 0.8);
  nu_db_csxdl_eps(&x.ring);
}

// The plane z = 0 over [0, 2] x [0, 3] as a typed bilinear patch.
SurfaceFixture flatPlane()
{
  SurfaceFixture f{"plane", 1, 1, 3, 0, 0, nurbs_test::clamped(1, {}, 0, 1), nurbs_test::clamped(1, {}, 0, 1),
                   {0, 0, 0, 2, 0, 0, 0, 3, 0, 2, 3, 0}};
  // Gives the plane a type; the test of rational patches clears this same field to keep to the
  // subdivision.
  f.stype = 1;
  return f;
}

TEST_F(SpanPatchTest, TheClosedFormRouteAgreesWithTheSubdivision)
{
  struct Route {
    std::string name;
    SurfaceFixture surface;
    SplineFixture curve;
  };
  // The line has z = -1 + 2t and crosses at t = 0.5 in (1, 0.75), so uv is (0.5, 0.25). The arch
  // has z = -1 + 6t - 6t², zero at about 0.2113 and 0.7887. The cubic meets the plane only at its
  // start.
  const std::vector<Route> cases = {
      {"line through a plane", flatPlane(), span({{0.5, 0.5, -1}, {1.5, 1, 1}})},
      {"arch through a plane twice", flatPlane(), span({{0.2, 0.5, -1}, {1, 1.5, 2}, {1.8, 2.5, -1}})},
      {"cubic rising from a plane", flatPlane(), span({{0.4, 0.4, 0}, {0.6, 0.6, 0.3}, {0.9, 0.9, 0.5}, {1, 1, 1}})},
  };
  for (const Route& c : cases) {
    std::vector<std::vector<double>> found[2];
    for (int closedForm : {0, 1}) {
      // Each route gets a fresh pair, so neither can profit from nodes or trees left behind by the
      // other.
      Pair pair(c.curve, c.surface, 1e-6 + NU_tol_dist);
      int err = -1;
      if (closedForm) {
        nu_ccxd_eps* none[4] = {nullptr, nullptr, nullptr, nullptr};
        nu_x_ply_biply_eps_ge(&pair.x, nullptr, nullptr, none, 1, &err);
      } else {
        nu_x_ply_biply_eps(&pair.x, &err);
      }
      EXPECT_EQ(err, 0) << c.name << " " << closedForm;
      for (const nu_csxd_eps* n : pair.nodes())
        found[closedForm].push_back({n->t, n->uv[0], n->uv[1], double(n->from), double(n->to)});
      expectOnBoth(pair, c.curve, c.surface, c.name);
    }
    ASSERT_EQ(found[0].size(), found[1].size()) << c.name;
    // Two empty results would agree as well, so at least one node is demanded.
    EXPECT_FALSE(found[0].empty()) << c.name;
    // The fields are t, u, v, from and to. The last two are whole numbers, so within 1e-7 they
    // have to be equal.
    for (std::size_t i = 0; i < found[0].size(); ++i)
      for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(found[0][i][k], found[1][i][k], 1e-7) << c.name << " " << i;
  }
}

TEST_F(SpanPatchTest, CellsAreSortedByTheirCapAndCake)
{
  // The cake: the unit square in z = 0, half-thickness 0.01.
  struct Cell {
    std::string name;
    double start[3], dir[3], length, capSpread, cakeSpread;
    int expected;
  };
  // How much spread is accepted depends on the position: a cap spread of 0.05 still counts as
  // straight across the cake, giving class 2, but along it the same spread gives 1 instead of 3.
  const std::vector<Cell> cases = {
      {"cap far above", {0.5, 0.5, 5}, {0, 0, 1}, 1, 0, 0, 0},
      {"cap of no length", {0.5, 0.5, 0}, {0, 0, 1}, 0, 0, 0, 0},
      {"spread cap", {0.5, 0.5, -0.5}, {0, 0, 1}, 1, 0.3, 0, 1},
      {"spread cake", {0.5, 0.5, -0.5}, {0, 0, 1}, 1, 0, 0.3, 1},
      {"straight cap across a flat cake", {0.5, 0.5, -0.5}, {0, 0, 1}, 1, 0.05, 0.05, 2},
      {"straight cap along a flat cake", {0.2, 0.5, 0}, {1, 0, 0}, 0.5, 0.001, 0.001, 3},
      {"bent cap along a flat cake", {0.2, 0.5, 0}, {1, 0, 0}, 0.5, 0.05, 0.001, 1},
  };
  for (const Cell& c : cases) {
    const nu_cap cap{{c.start[0], c.start[1], c.start[2]}, {c.dir[0], c.dir[1], c.dir[2]}, c.length, 0.01,
                     c.capSpread};
    const nu_cake cake{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1, 1, 0.01, c.cakeSpread};
    EXPECT_EQ(nu_cap_cake_class(&cake, &cap, 1e-6), c.expected) << c.name;
  }
}

TEST_F(SpanPatchTest, LinesThroughRationalPatchesOfNoTypeFindTheirCrossing)
{
  // First patches (a quarter turn about z) of real-rational surfaces of
  // revolution, their type cleared so that the subdivision does the work;
  // each line crosses its patch once, away from edges and poles.
  struct Crossing {
    std::string name;
    SurfaceFixture surface;
    SplineFixture line;
    std::function<double(const std::vector<double>&)> implicit;
  };
  // The lambdas below hold this one by reference, so the table must not outlive it.
  auto radius = [](const std::vector<double>& P) { return std::sqrt(P[0] * P[0] + P[1] * P[1]); };
  // Each line starts inside its surface and ends outside, so the implicit form changes sign once.
  // All of them keep to positive x and y, which matters because the implicit form describes the
  // full turn and the patch only a quarter of it.
  const std::vector<Crossing> cases = {
      {"cylinder", nurbs_test::cylinder(), span({{0.2, 0.2, 1}, {1.5, 1.5, 1}}),
       [&](const std::vector<double>& P) { return radius(P) - 1; }},
      {"cone", nurbs_test::cone(), span({{0.1, 0.1, 0.5}, {1, 0.8, 0.5}}),
       [&](const std::vector<double>& P) { return radius(P) - P[2]; }},
      {"sphere below its equator", nurbs_test::sphere(), span({{0.1, 0.2, -0.3}, {1, 1, -0.4}}),
       [](const std::vector<double>& P) { return P[0] * P[0] + P[1] * P[1] + P[2] * P[2] - 1; }},
      {"torus", nurbs_test::torus(), span({{2, 2, 0.3}, {3.5, 3.3, 0.4}}),
       [&](const std::vector<double>& P) { return std::hypot(radius(P) - 3, P[2]) - 1; }},
  };
  const double eps = 1e-6 + NU_tol_dist;
  // Taken by value, since the type is changed and the table is constant.
  for (Crossing c : cases) {
    c.surface.stype = 0;
    Pair pair(c.line, c.surface, eps);
    int err = -1;
    nu_x_ply_biply_eps(&pair.x, &err);
    EXPECT_EQ(err, 0) << c.name;
    const std::vector<double> roots = sampledRoots(c.line, c.implicit);
    // Tests the fixture before the kernel: if the line met the surface more than once, the
    // comparison of a single node would mean nothing.
    ASSERT_EQ(roots.size(), 1u) << c.name << ": the fixture crosses once";
    const std::vector<nu_csxd_eps*> nodes = pair.nodes();
    ASSERT_EQ(nodes.size(), 1u) << c.name;
    EXPECT_NEAR(nodes[0]->t, roots[0], 1e-7) << c.name;
    EXPECT_EQ(nodes[0]->parallel, 0) << c.name;
    expectOnBoth(pair, c.line, c.surface, c.name);
  }
}

int alwaysAbort() { return 1; }

TEST_F(SpanPatchTest, AnAbortRequestEndsThePairKeepingItsNodes)
{
  // The host is asked on every 500th subdivision call over all pairs:
  // repeat one pair until it is asked.
  nu_check_abort_fn saved = nu_check_abort_func;
  nu_check_abort_func = alwaysAbort;
  const SplineFixture cubic = span({{-0.9, 0.1, 0.26}, {-0.3, 0.1, 0.5}, {0.3, 0.1, 0.0}, {0.9, 0.1, 0.26}});
  int err = 0, runs = 0;
  // Ends when the abort shows in err, or after 2000 runs if the hook is never asked.
  while (err != 5836 && runs++ < 2000) {
    Pair pair(cubic, paraboloid(), 1e-6 + NU_tol_dist);
    nu_x_ply_biply_eps(&pair.x, &err);
    // Has to happen inside the loop, while the pair still owns its nodes. The nodes found before
    // the stop must be complete and lie on both objects.
    if (err == 5836) expectOnBoth(pair, cubic, paraboloid(), "aborted");
  }
  nu_check_abort_func = saved;
  EXPECT_EQ(err, 5836);
}

}  // namespace

namespace {

// The subdivision's depth limit: the cubic crossing the paraboloid twice,
// subdivided from its root cells entered at a given depth. From depth 0
// the subdivision finds both crossings (the roots of the implicit form)
// and answers 0. A cell entered below the limit (17) answers 1 at once and
// adds nothing; one entered at the limit (16) is not split but iterated
// once, answering 1 with only points on both objects at a crossing; one
// entered at 15 is split once, and its first child meeting the limit
// stops the whole subdivision (1).
TEST_F(SpanPatchTest, TheSubdivisionStopsWholeAtItsDepthLimit)
{
  const SplineFixture cubic = span({{-0.9, 0.1, 0.26}, {-0.3, 0.1, 0.26}, {0.3, 0.1, 0.26}, {0.9, 0.1, 0.26}});
  const std::vector<double> roots = sampledRoots(cubic, aboveParaboloid);
  ASSERT_EQ(roots.size(), 2u);
  struct Row {
    int depth, result;
    std::size_t most;  // nodes at most
  };
  const Row rows[] = {{0, 0, 2}, {15, 1, 2}, {16, 1, 2}, {17, 1, 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.depth);
    Pair pair(cubic, paraboloid(), 1e-6 + NU_tol_dist);
    int err = 0;
    // The roots are built here because the depth can only be chosen by calling the tree routine
    // directly, below the entry point used by the other tests.
    nu_ss_tr* spanRoot = nu_tree_ply(pair.x.ply, &err);
    ASSERT_EQ(err, 0);
    nu_sub_pat* patchRoot = nu_tree_biply(pair.x.biply, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(nu_x_ply_biply_tr(&pair.x, spanRoot, patchRoot, r.depth, &err), r.result);
    // Running into the depth limit is told by the result alone; err stays 0.
    EXPECT_EQ(err, 0);
    // A root that its piece still holds is freed with the piece when the pair goes. Only a root no
    // longer held there is released here, so neither tree is freed twice or left behind.
    if (patchRoot && pair.x.biply->tree != patchRoot) nu_db_sp2_tr(&patchRoot);
    if (pair.x.ply->tree != spanRoot) nu_db_ss_tr(&spanRoot);
    const std::vector<nu_csxd_eps*> nodes = pair.nodes();
    if (r.depth == 0) {
      EXPECT_EQ(nodes.size(), 2u);
    }
    if (r.depth == 16) {
      EXPECT_GE(nodes.size(), 1u);
    }
    // The upper limit also catches duplicates at depth 0 and requires an empty ring at depth 17.
    EXPECT_LE(nodes.size(), r.most);
    // A stopped run may have found either crossing, so each node is measured against the nearer
    // root and not matched by index.
    for (const nu_csxd_eps* n : nodes)
      EXPECT_LT(std::min(std::fabs(n->t - roots[0]), std::fabs(n->t - roots[1])), 1e-7) << n->t;
    expectOnBoth(pair, cubic, paraboloid(), "depth " + std::to_string(r.depth));
  }
}

}  // namespace
