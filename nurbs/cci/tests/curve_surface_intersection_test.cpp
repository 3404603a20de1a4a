/*
 * Runs the curve-surface intersection on small shapes whose answers are known by hand or by
 * sampling, and compares the nodes it leaves in the header. The fixture builds the objects and
 * owns them until TearDown; intersect wraps them in a header, runs the search and returns a Result
 * that frees the header. The nodes hang in a circular list, which ring flattens for the checks,
 * and expectSoundRing tests what must hold whatever the shape. Later tests cover trees kept
 * between calls, an abort through the global hook, and absent or wrong objects.
 */
#include "nurbs/cci/curve_surface_intersection.h"

#include "nurbs/cci/curve_surface_points.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/curve_span_trees.h"
#include "nurbs/project/surface_spans.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using nurbs_test::CtrlPt;
using nurbs_test::SurfaceFixture;

using Codes = std::vector<std::pair<int, int>>;

// The plane z = 0 over [0, 1]² with u along x and v along y.
SurfaceFixture plane(int stype)
{
  // Control points run with u fastest: (0, 0), (1, 0), (0, 1), (1, 1), so on the plane u equals x
  // and v equals y.
  SurfaceFixture f{"plane", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0}};
  f.stype = stype;
  return f;
}

// A planar quadrilateral in z = 0 that is not a parallelogram.
SurfaceFixture quad(int stype)
{
  // A parallelogram would have its last corner at (1, 1). Moved to (1.3, 1.2), the corner takes in
  // (1.1, 0.9), the point the tests pierce, which lies outside the unit square.
  SurfaceFixture f{"planar quad", 1, 1, 3, 0, 0, {0, 1}, {0, 1}, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1.3, 1.2, 0}};
  f.stype = stype;
  return f;
}

// A cone whose radius grows by 1e-6 over its height of 2: all but a
// cylinder.
SurfaceFixture nearCylinder()
{
  // At z = 1, where acrossCylinder runs, the radius is 1 + 5e-7. That shifts the crossings by
  // about 1.1e-7 in t, well below the 1e-5 the table test allows, so the unit cylinder's
  // parameters serve as expected values.
  SurfaceFixture f = nurbs_test::revolution("near cylinder", 1, {0, 2}, {{1, 0, 1}, {1 + 1e-6, 2, 1}});
  f.stype = 3;
  return f;
}

// A bicubic height field over [0, 3]² whose x and y are u and v (control
// points at the Greville abscissae).
SurfaceFixture heightField()
{
  SurfaceFixture f{"height field", 3, 3, 3, 0, 0, nurbs_test::clamped(3, {1, 2}, 0, 3),
                   nurbs_test::clamped(3, {1, 2}, 0, 3), {}};
  // Each value is the mean of three successive knots, such as (0 + 0 + 1) / 3 = 1/3 and (1 + 2 +
  // 3) / 3 = 2. With these the spline's x and y reproduce u and v, which the sampling test relies
  // on when it uses C[0] and C[1] as surface parameters.
  const double g[6] = {0, 1.0 / 3, 1, 2, 8.0 / 3, 3};
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) f.points.insert(f.points.end(), {g[i], g[j], 0.4 * std::sin(1.3 * i + 0.7 * j)});
  return f;
}

// Takes the fixture by value, so the caller's typed surface keeps its stype and the same geometry
// can be run both ways.
SurfaceFixture untyped(SurfaceFixture f)
{
  f.stype = 0;
  return f;
}

struct Shape {
  std::vector<CtrlPt> points;
  int degree = 1;
};

const Shape upThroughPlane{{{0.3, 0.4, -1}, {0.3, 0.4, 1}}};
const Shape acrossCylinder{{{-2, -1, 1}, {2, 1, 1}}};
const Shape acrossCone{{{-2, -1, 0.5}, {2, 1, 0.5}}};
// Meets the unit sphere at z = -1 and z = 1, that is at t = 0.25 and t = 0.75.
const Shape alongAxis{{{0, 0, -2}, {0, 0, 2}}};
const Shape acrossTorus{{{-5, -2.5, 0.3}, {5, 2.5, 0.3}}};
const Shape weaving{{{0.2, 0.3, -1}, {0.7, 0.9, 1.5}, {1.3, 1.1, -1.5}, {1.7, 1.9, 1.5}, {2.4, 2.2, -1.5}, {2.8, 2.7, 1}},
                    3};

class CurveSurfaceIntersectionTest : public nurbs_test::KernelTest {
protected:
  // Results are locals of the tests, so their headers are already gone when the curves and
  // surfaces they refer to are deleted here.
  void TearDown() override
  {
    for (nu_curve* c : curves_) {
      nu_ob* ob = O(c);
      nu_delete(&ob);
    }
    for (nu_surface* s : surfaces_) nurbs_test::drop(s);
    KernelTest::TearDown();
  }
  // The vector owns the curve; callers borrow the pointer and must not delete it.
  nu_curve* curve(const Shape& s)
  {
    curves_.push_back(nurbs_test::curveOf({nurbs_test::clampedSpline(s.degree, s.points, 3)}));
    return curves_.back();
  }
  nu_surface* surface(const SurfaceFixture& f)
  {
    surfaces_.push_back(nurbs_test::buildSurface(f));
    return surfaces_.back();
  }
  std::vector<nu_curve*> curves_;
  std::vector<nu_surface*> surfaces_;
};

// Walks the list from h->data until it comes back there. An empty header has null data, which the
// loop must not enter, and gives an empty vector. The pointers are borrowed and die with the
// header or when their node is removed.
std::vector<nu_csxd_eps*> ring(const nu_xcs_header* h)
{
  std::vector<nu_csxd_eps*> out;
  nu_csxd_eps* p = h->data;
  if (p) do {
      out.push_back(p);
      p = p->next;
    } while (p != h->data);
  return out;
}

Codes codesOf(const nu_xcs_header* h)
{
  Codes c;
  for (nu_csxd_eps* p : ring(h)) c.push_back({p->from, p->to});
  return c;
}

double gap(const double* a, const double* b)
{
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Every node's points lie on their objects at its parameters, within the
// tolerance of each other, in ascending t, with final side codes only.
void expectSoundRing(const nu_xcs_header* h, const std::string& what)
{
  // Lies below the parameters of the test curves, so the first node passes the ascending test.
  double last = -1e300;
  for (nu_csxd_eps* p : ring(h)) {
    double C[3], S[3];
    // A fatal assertion leaves only this helper, not the test that called it, so the caller's own
    // checks still run.
    ASSERT_GE(nu_eval1_0(p->t, h->crv, C), 0) << what;
    ASSERT_GE(nu_eval2_0(p->uv[0], p->uv[1], h->srf, S), 0) << what;
    EXPECT_LT(gap(C, p->C), 1e-9) << what << ": C on the curve at t " << p->t;
    EXPECT_LT(gap(S, p->S), 1e-9) << what << ": S on the surface at uv " << p->uv[0] << ", " << p->uv[1];
    EXPECT_NEAR(gap(p->C, p->S), p->dist, 1e-12) << what;
    EXPECT_LE(p->dist, h->eps + NU_tol_dist) << what;
    EXPECT_GE(p->t, last) << what << ": ascending t";
    last = p->t;
    for (int code : {p->from, p->to}) EXPECT_TRUE(code >= -2 && code <= 2) << what << ": final code " << code;
  }
}

// A finished intersection; the header goes with it.
struct Result {
  Result(nu_xcs_header* h, int s) : header(h), status(s) {}
  // The destructor frees the header, so a copy would free it a second time. Returning a Result by
  // value from intersect still works, because the unnamed object is built directly in the caller.
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result() { nu_db_csxh_eps(&header); }
  nu_xcs_header* header;
  int status;
};

Result intersect(nu_curve* c, nu_surface* s, double eps = 1e-4)
{
  nu_xcs_header* h = nu_bld_csxh_eps(O(c), O(s), eps, nullptr);
  // Starts at a value the checks reject, so a status that was never written shows up as a failure.
  int status = -1;
  nu_x_crv_srf_eps(h, &status);
  return Result(h, status);
}

TEST_F(CurveSurfaceIntersectionTest, CurvesAgainstEverySurfaceKind)
{
  // acrossCylinder has x = -2 + 4t and y = -1 + 2t, so its distance from the axis is √5 · |2t -
  // 1|. Distance 1 gives t = 0.5 ± 0.5 / √5, about 0.2764 and 0.7236. The cone has radius 0.5 at z
  // = 0.5, which halves the offset.
  const double sq = 1 / std::sqrt(5.0);
  const std::vector<double> acrossRadius1 = {0.5 - 0.5 * sq, 0.5 + 0.5 * sq};
  // In the torus row the line at z = 0.3 is 11.18034 long and passes the axis at t = 0.5. It meets
  // the surface at distances 3 ± √(1 - 0.3²) from the axis, 2.04606 and 3.95394, and dividing
  // these by the length gives the offsets in t.
  struct Row {
    const char* what;
    SurfaceFixture surface;
    Shape shape;
    std::vector<double> t;  // parameters of the nodes
    // Each pair holds the side before and the side after the node in ascending t. In these rows 1
    // is above or outside and -1 is below or inside.
    Codes codes;
  } rows[] = {
      {"plane, upwards", plane(1), upThroughPlane, {0.5}, {{-1, 1}}},
      {"plane, downwards", plane(1), {{{0.3, 0.4, 1}, {0.3, 0.4, -1}}}, {0.5}, {{1, -1}}},
      {"untyped plane", plane(0), {{{0.3, 0.4, 1}, {0.3, 0.4, -1}}}, {0.5}, {{1, -1}}},
      {"planar quad", quad(21), {{{1.1, 0.9, -1}, {1.1, 0.9, 1}}}, {0.5}, {{-1, 1}}},
      {"untyped planar quad", quad(0), {{{1.1, 0.9, -1}, {1.1, 0.9, 1}}}, {0.5}, {{-1, 1}}},
      {"cylinder", nurbs_test::cylinder(), acrossCylinder, acrossRadius1, {{1, -1}, {-1, 1}}},
      {"cone", nurbs_test::cone(), acrossCone, {0.5 - 0.25 * sq, 0.5 + 0.25 * sq}, {{1, -1}, {-1, 1}}},
      {"near cylinder", nearCylinder(), acrossCylinder, acrossRadius1, {{1, -1}, {-1, 1}}},
      {"sphere through both poles", nurbs_test::sphere(), alongAxis, {0.25, 0.75}, {{1, -1}, {-1, 1}}},
      {"untyped sphere through both poles", untyped(nurbs_test::sphere()), alongAxis, {0.25, 0.75}, {{1, -1}, {-1, 1}}},
      {"torus",
       nurbs_test::torus(),
       acrossTorus,
       {0.5 - 3.95394 / 11.18034, 0.5 - 2.04606 / 11.18034, 0.5 + 2.04606 / 11.18034, 0.5 + 3.95394 / 11.18034},
       {{1, -1}, {-1, 1}, {1, -1}, {-1, 1}}},
      {"straight segment beside the box", plane(1), {{{2, 2, -1}, {2, 2, 1}}}, {}, {}},
      {"curve beside the box", plane(0), {{{2, 2, -1}, {3, 2, 0}, {2, 2, 1}}, 2}, {}, {}},
  };
  for (const Row& r : rows) {
    Result x = intersect(curve(r.shape), surface(r.surface));
    EXPECT_EQ(x.status, 0) << r.what;
    expectSoundRing(x.header, r.what);
    const auto nodes = ring(x.header);
    EXPECT_EQ(nodes.size(), r.t.size()) << r.what;
    // The size check above does not stop the test, so both lengths bound the index.
    for (std::size_t i = 0; i < nodes.size() && i < r.t.size(); ++i) EXPECT_NEAR(nodes[i]->t, r.t[i], 1e-5) << r.what;
    EXPECT_EQ(codesOf(x.header), r.codes) << r.what;
    for (nu_csxd_eps* p : nodes) EXPECT_EQ(p->parallel, 0) << r.what;
    EXPECT_EQ(nu_check(O(x.header)), 0) << r.what << ": the header's own check accepts the ring";
  }
}

TEST_F(CurveSurfaceIntersectionTest, TypedAndUntypedSurfacesGiveTheSameNodes)
{
  const std::pair<SurfaceFixture, Shape> rows[] = {
      {plane(1), upThroughPlane},
      {plane(1), {{{0.3, 0.4, -1}, {0.5, 0.5, 0}, {0.7, 0.6, 1}}}},
      {plane(1), {{{0.1, 0.2, -1}, {0.5, 0.5, 1.5}, {0.9, 0.7, -1.5}, {0.6, 0.2, 1}}, 3}},
      {quad(21), {{{1.1, 0.9, -1}, {1.1, 0.9, 1}}}},
      {nurbs_test::sphere(), alongAxis},
      {nurbs_test::sphere(), {{{-2, -1, 0.3}, {2, 1, 0.3}}}},
      {nurbs_test::cylinder(), acrossCylinder},
      {nurbs_test::cone(), acrossCone},
      {nearCylinder(), acrossCylinder},
      {nurbs_test::torus(), acrossTorus},
  };
  for (const auto& [fixture, shape] : rows) {
    nu_curve* c = curve(shape);
    // Both runs share one curve and one shape, so a difference between the rings can only come
    // from the stype.
    Result typed = intersect(c, surface(fixture));
    Result general = intersect(c, surface(untyped(fixture)));
    const auto a = ring(typed.header), b = ring(general.header);
    EXPECT_FALSE(a.empty()) << fixture.name << ": every row crosses its surface";
    EXPECT_EQ(a.size(), b.size()) << fixture.name;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
      EXPECT_NEAR(a[i]->t, b[i]->t, 1e-6) << fixture.name;
      EXPECT_LT(gap(a[i]->C, b[i]->C), 1e-6) << fixture.name;
      EXPECT_LT(gap(a[i]->S, b[i]->S), 1e-6) << fixture.name;
      EXPECT_NEAR(a[i]->uv[0], b[i]->uv[0], 1e-6) << fixture.name;
      EXPECT_NEAR(a[i]->uv[1], b[i]->uv[1], 1e-6) << fixture.name;
      EXPECT_EQ(a[i]->from, b[i]->from) << fixture.name;
      EXPECT_EQ(a[i]->to, b[i]->to) << fixture.name;
      EXPECT_EQ(a[i]->at_t_knot, b[i]->at_t_knot) << fixture.name;
    }
  }
}

TEST_F(CurveSurfaceIntersectionTest, PoleNodesCarryTheMiddleOfTheFreeParameter)
{
  for (int stype : {4, 0}) {
    nu_surface* s = surface(nurbs_test::sphere());
    s->stype = stype;
    Result x = intersect(curve(alongAxis), s);
    const auto nodes = ring(x.header);
    ASSERT_EQ(nodes.size(), 2u) << "one node per pole, stype " << stype;
    // The order is u min, v min, u max, v max, so d[1] and d[3] are the two poles and the middle
    // of u comes from d[0] and d[2].
    double d[4];
    ASSERT_EQ(nu_domain(O(s), d), 0);
    EXPECT_EQ(nodes[0]->uv[1], d[1]);
    EXPECT_EQ(nodes[1]->uv[1], d[3]);
    for (nu_csxd_eps* p : nodes) EXPECT_EQ(p->uv[0], 0.5 * (d[0] + d[2])) << "stype " << stype;
  }
}

TEST_F(CurveSurfaceIntersectionTest, ContactsOfSpecialShape)
{
  // The parabola's height at its middle is 0.25 · 0.5 - 0.5 · 0.5 + 0.25 · 0.5 + dz = dz = 5e-5.
  // That is inside eps = 1e-4, so it counts as a contact although the curve stays above the plane,
  // and both its sides are 1.
  const double e = 1e-4, dz = 0.5 * e;
  struct Row {
    const char* what;
    Shape shape;
    Codes codes;  // after thinning
    std::vector<int> tKnot, parallel;
  } rows[] = {
      // From a span joint both spans find the point: one node on the knot.
      {"through a span joint", {{{0.3, 0.4, -1}, {0.5, 0.5, 0}, {0.7, 0.6, 1}}}, {{-1, 1}}, {1}, {0}},
      // The ends of a closed loop touch the plane; the duplicate test does
      // not join them.
      {"closed loop", {{{0.5, 0.5, 0}, {0.9, 0.5, 1}, {0.1, 0.5, 1}, {0.5, 0.5, 0}}, 3}, {{-2, 1}, {1, -2}}, {1, 1}, {0, 0}},
      // Within the plane throughout: within codes between the nodes.
      {"lying in the plane", {{{0.2, 0.5, 0}, {0.8, 0.5, 0}}}, {{-2, 0}, {0, -2}}, {1, 1}, {1, 1}},
      // A parabola whose lowest point is eps / 2 above the plane.
      {"parabola within eps", {{{0.2, 0.5, 0.5 + dz}, {0.5, 0.5, -0.5 + dz}, {0.8, 0.5, 0.5 + dz}}, 2}, {{1, 1}}, {0}, {1}},
  };
  for (const Row& r : rows)
    for (int stype : {1, 0}) {
      const std::string what = std::string(r.what) + ", stype " + std::to_string(stype);
      Result x = intersect(curve(r.shape), surface(plane(stype)), e);
      EXPECT_EQ(x.status, 0) << what;
      expectSoundRing(x.header, what);
      const auto nodes = ring(x.header);
      // Comparing i + 1 with the size keeps the unsigned arithmetic from wrapping when the ring is
      // empty.
      for (std::size_t i = 0; i + 1 < nodes.size(); ++i)
        EXPECT_EQ(nodes[i]->to, nodes[i + 1]->from) << what << ": the sides between two nodes agree";
      // Thinning can drop nodes, so the pointers collected above must not be used after it; the
      // ring is read afresh below.
      nu_thin_Hcs(x.header);
      EXPECT_EQ(codesOf(x.header), r.codes) << what;
      std::vector<int> knot, parallel;
      for (nu_csxd_eps* p : ring(x.header)) {
        knot.push_back(p->at_t_knot);
        parallel.push_back(p->parallel);
      }
      EXPECT_EQ(knot, r.tKnot) << what;
      EXPECT_EQ(parallel, r.parallel) << what;
    }
}

TEST_F(CurveSurfaceIntersectionTest, AFreeformSurfaceIsCrossedWhereTheHeightChangesSign)
{
  nu_surface* s = surface(heightField());
  nu_curve* c = curve(weaving);
  // Dense sampling of the curve's height over the surface (x and y are u
  // and v) counts the crossings.
  int expected = 0;
  double previous = 0;
  for (int i = 0; i <= 20000; ++i) {
    double C[3], S[3];
    const double t = 3.0 * i / 20000;
    nu_eval1_0(t, O(c), C);
    nu_eval2_0(C[0], C[1], O(s), S);
    const double h = C[2] - S[2];
    // The first sample has nothing before it to compare with. A height of exactly 0 counts as not
    // above, so a crossing that lands on a sample is still counted once.
    if (i > 0 && (h > 0) != (previous > 0)) ++expected;
    previous = h;
  }
  // Keeps the test from passing on a curve that hardly meets the surface.
  ASSERT_GE(expected, 3);
  Result x = intersect(c, s);
  EXPECT_EQ(x.status, 0);
  expectSoundRing(x.header, "height field");
  const Codes codes = codesOf(x.header);
  ASSERT_EQ(static_cast<int>(codes.size()), expected);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    EXPECT_EQ(codes[i].first, -codes[i].second) << "a transversal crossing at node " << i;
    if (i > 0) {
      EXPECT_EQ(codes[i].first, codes[i - 1].second) << "sides alternate at node " << i;
    }
  }
}

TEST_F(CurveSurfaceIntersectionTest, KeptTreesGiveTheSameRingCallAfterCall)
{
  nu_surface* s = surface(heightField());
  nu_curve* c = curve(weaving);
  Result plain = intersect(c, s);
  ASSERT_NE(plain.header->data, nullptr);
  // Both start null and are expected to be set after the first call; the second and third calls
  // get them passed back in. The test owns them and deletes them after the last call.
  nu_scv_tr* ct = nullptr;
  nu_spa_tr* st = nullptr;
  for (int call = 0; call < 3; ++call) {
    nu_xcs_header* h = nu_bld_csxh_eps(O(c), O(s), 1e-4, nullptr);
    int status = -1;
    nu_x_crv_srf_dat(h, &status, &ct, &st);
    EXPECT_EQ(status, 0);
    EXPECT_NE(ct, nullptr) << "the curve tree is handed back";
    EXPECT_NE(st, nullptr) << "the surface tree is handed back";
    EXPECT_EQ(nu_compare(O(h), O(plain.header)), 0) << "call " << call;
    nu_db_csxh_eps(&h);
  }
  nu_scv_tr_del(ct, 3);
  nu_spa_tr_del(st);
}

// The hook takes no arguments, so the header it looks at has to be a global.
nu_xcs_header* abortWatched = nullptr;
int abortOnceFound() { return abortWatched && abortWatched->data ? 1 : 0; }

// Runs the intersection until the host's abort request (made once the
// header holds a node, and looked at every so many subdivision steps)
// ends one run; that run's answer.
template <class Call>
int runUntilAborted(nu_curve* c, nu_surface* s, Call call)
{
  nu_check_abort_func = abortOnceFound;
  int answer = 0;
  // An answer of 0 means the run ended without noticing the request. Repeating it moves the
  // process-wide step counters on, so a later run can be caught. After 1000 runs the 0 goes back
  // to the test, whose checks reject it.
  for (int run = 0; run < 1000 && !answer; ++run) {
    // Drops the header of the run before. The one that ends the loop stays in abortWatched for the
    // caller to look at and free.
    nu_db_csxh_eps(&abortWatched);
    abortWatched = nu_bld_csxh_eps(O(c), O(s), 1e-4, nullptr);
    answer = call(abortWatched);
  }
  // The hook is process-wide; left set, it would still be asked during later intersections.
  nu_check_abort_func = nullptr;
  return answer;
}

TEST_F(CurveSurfaceIntersectionTest, AnAbortStopsTheDescentAndKeepsEarlierNodes)
{
  nu_surface* s = surface(heightField());
  nu_curve* c = curve(weaving);
  // The temporary Result lives until the end of this statement, long enough for its nodes to be
  // counted; only the count is kept.
  const std::size_t all = ring(intersect(c, s).header).size();

  const int error = runUntilAborted(c, s, [](nu_xcs_header* h) {
    int e = 0;
    nu_crvsrf_x_eps(h, nullptr, nullptr, 0, 0, &e);
    return e;
  });
  // The abort hook is asked every so many steps of process-wide counters,
  // so which stage notices it depends on the work done before: the patch
  // subdivision reports 5836, the span pairs of a patch edge a failed pair
  // (3).
  EXPECT_TRUE(error == 5836 || error == 3) << error;

  const int status = runUntilAborted(c, s, [](nu_xcs_header* h) {
    int st = -1;
    nu_x_crv_srf_eps(h, &st);
    return st;
  });
  EXPECT_EQ(status, 2);
  const std::size_t kept = ring(abortWatched).size();
  EXPECT_GE(kept, 1u) << "nodes merged before the abort stay";
  EXPECT_LE(kept, all);
  expectSoundRing(abortWatched, "aborted");
  nu_db_csxh_eps(&abortWatched);
}

TEST_F(CurveSurfaceIntersectionTest, MissingObjectsGiveNothing)
{
  nu_curve* c = curve(upThroughPlane);
  nu_surface* s = surface(plane(1));
  // Stored straight into curves_ because curve() builds 3-D curves; TearDown still deletes it.
  curves_.push_back(nurbs_test::curveOf({nurbs_test::segment(0.3, 0.4, 0.6, 0.4, 0, 1)}));
  nu_curve* flat = curves_.back();  // a 2-D curve lying across the plane's domain
  // A null curve, a null surface, the two swapped, and a curve of the wrong dimension must all
  // give status 0 and an empty ring.
  const std::pair<nu_ob*, nu_ob*> rows[] = {{nullptr, O(s)}, {O(c), nullptr}, {O(s), O(c)}, {O(flat), O(s)}};
  for (const auto& [crv, srf] : rows) {
    nu_xcs_header* h = nu_bld_csxh_eps(crv, srf, 1e-4, nullptr);
    int status = -1;
    nu_x_crv_srf_eps(h, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(h->data, nullptr);
    nu_db_csxh_eps(&h);
  }
  int status = -1;
  nu_x_crv_srf_eps(nullptr, &status);
  EXPECT_EQ(status, 0);
}

}  // namespace
