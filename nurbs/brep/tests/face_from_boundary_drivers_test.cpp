/*
 * Runs the fitting drivers on small synthetic inputs and checks status, measured deviation, pass
 * flag, span counts and the surface or face handed out. The point-set tests sample a known bicubic
 * into a Cloud, call a driver, and mostly measure the result again with largestDistance, so that
 * the driver's own figures are not taken on trust. FitRun and the small guard structs release
 * surfaces and put hooks back when a scope ends, which matters because the abort hook and the face
 * splitter are globals shared by the tests. The last test replaces the cloud by four boundary
 * lines and counts the calls to a stub splitter.
 */
#include "nurbs/brep/face_from_boundary_drivers.h"

#include "nurbs/brep/face_from_boundary_fit.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/curves/lines.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using FfbDriverTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// A bicubic with an interior knot each way: a one-span start cannot take
// its shape, one refinement can.
SurfaceFixture target()
{
  // Degree 3 with one interior knot gives five control points each way, so i and j run from 0 to 4
  // and i / 4.0 spans the unit interval.
  return nurbs_test::gridSurface("two-span bicubic", 3, 3, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {0.5}, 0, 1), [](int i, int j) {
                                   return std::array<double, 3>{i / 4.0, j / 4.0, 0.3 * std::sin(1.7 * i + 0.9 * j)};
                                 });
}

// The one-span bicubic z = 0 over the unit square.
SurfaceFixture flatStart()
{
  // Four evenly spaced control points of a cubic Bezier reproduce a linear function, so this
  // surface maps (u, v) to exactly (u, v, 0).
  return nurbs_test::gridSurface("flat start", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [](int i, int j) { return std::array<double, 3>{i / 3.0, j / 3.0, 0.0}; });
}

// Samples of a fixture on a (k + 1) x (k + 1) grid with their parameters.
struct Cloud {
  std::vector<std::array<double, 3>> pts;
  std::vector<std::array<double, 2>> uv;
  // Pointers into pts and uv, in the pointer-array form the drivers take. They hold only while
  // those vectors keep their storage; after adding a point, pp has to be built again.
  std::vector<double*> pp, tp;
  Cloud(const SurfaceFixture& f, int k)
  {
    nurbs_test::ReferenceSurface ref(f);
    for (int i = 0; i <= k; ++i)
      for (int j = 0; j <= k; ++j) {
        // With k = 12 the steps are 1/12 and the cloud has 13 x 13 = 169 points, both edges of the
        // domain included.
        const double u = static_cast<double>(i) / k, v = static_cast<double>(j) / k;
        const auto p = ref.point(u, v);
        pts.push_back({p[0], p[1], p[2]});
        uv.push_back({u, v});
      }
    // The addresses are taken only after both vectors are complete, since growth during the loop
    // above could have moved the elements.
    for (auto& p : pts) pp.push_back(p.data());
    for (auto& t : uv) tp.push_back(t.data());
  }
  int n() const { return static_cast<int>(pts.size()); }
};

// The largest distance of the cloud's points from the surface: the best
// point of a dense parameter grid, refined by Gauss-Newton steps.
double largestDistance(nu_surface* s, const Cloud& c)
{
  // The domain is read from the first and last nodes of the surface's span grid.
  const double u0 = *s->node0->u, v0 = *s->node0->v, u1 = *s->noden->u, v1 = *s->noden->v;
  // 120 intervals mean 121 samples each way. The dense grid gives Gauss-Newton a start near the
  // closest point, so it is less likely to settle on a merely local minimum.
  constexpr int kGrid = 120;
  std::vector<std::array<double, 3>> grid;
  for (int i = 0; i <= kGrid; ++i)
    for (int j = 0; j <= kGrid; ++j) {
      std::array<double, 3> F{};
      nu_eval2_0(u0 + (u1 - u0) * i / kGrid, v0 + (v1 - v0) * j / kGrid, O(s), F.data());
      grid.push_back(F);
    }
  double worst = 0.0;
  for (const auto& p : c.pts) {
    std::size_t best = 0;
    double bd = 1e300;
    for (std::size_t q = 0; q < grid.size(); ++q) {
      const double d = std::hypot(grid[q][0] - p[0], grid[q][1] - p[1], grid[q][2] - p[2]);
      if (d < bd) {
        bd = d;
        best = q;
      }
    }
    // Undoes the row-by-row storage of the grid: entry 250 is i = 250 / 121 = 2 and j = 250 % 121
    // = 8, hence u lies 2/120 and v 8/120 along the domain.
    double u = u0 + (u1 - u0) * static_cast<double>(best / (kGrid + 1)) / kGrid;
    double v = v0 + (v1 - v0) * static_cast<double>(best % (kGrid + 1)) / kGrid;
    for (int it = 0; it < 20; ++it) {
      double F[3], Su[3], Sv[3];
      nu_eval2_1(u, v, O(s), F, Su, Sv);
      // E is the error vector from the sample to the surface point. The step solves the 2 x 2
      // normal equations built from Su and Sv, leaving out second derivatives.
      const double E[3] = {F[0] - p[0], F[1] - p[1], F[2] - p[2]};
      const double a = Su[0] * Su[0] + Su[1] * Su[1] + Su[2] * Su[2], b = Su[0] * Sv[0] + Su[1] * Sv[1] + Su[2] * Sv[2];
      const double e = Sv[0] * Sv[0] + Sv[1] * Sv[1] + Sv[2] * Sv[2];
      const double gu = Su[0] * E[0] + Su[1] * E[1] + Su[2] * E[2], gv = Sv[0] * E[0] + Sv[1] * E[1] + Sv[2] * E[2];
      const double det = a * e - b * b;
      // Written as a negated comparison so that a NaN determinant also ends the loop, as does a
      // point where Su and Sv are parallel or vanish.
      if (!(std::fabs(det) > 1e-300)) break;
      // Clamping keeps the iterate inside the domain, so a sample nearest to an edge is measured
      // against the edge and not against an extension of the surface.
      u = std::clamp(u - (e * gu - b * gv) / det, u0, u1);
      v = std::clamp(v - (a * gv - b * gu) / det, v0, v1);
    }
    double F[3];
    nu_eval2_0(u, v, O(s), F);
    // The grid distance stays as an upper bound, so an iteration that wandered off cannot make the
    // result worse than its start.
    bd = std::min(bd, std::hypot(F[0] - p[0], F[1] - p[1], F[2] - p[2]));
    worst = std::max(worst, bd);
  }
  return worst;
}

// The outputs start at values the tests do not expect back (7 and -1), so a passing check shows
// that the driver wrote them. The struct owns out and drops it at the end of its scope.
struct FitRun {
  double d[2] = {7, 7};
  int pass = 7;
  nu_surface* out = nullptr;
  int status = -1;
  ~FitRun()
  {
    if (out) nurbs_test::drop(out);
  }
};

// Samples with parameters, a one-span start and a reference surface.
void fitWithParameters(Cloud& c, const int* ctrl, FitRun& r, double tol = 0.001)
{
  // Reference and start are two separate objects of the same shape. Both are dropped after the
  // call while the callers go on reading r.out, so the result has to be independent of them.
  nu_surface* R = nurbs_test::buildSurface(flatStart());
  nu_surface* S = nurbs_test::buildSurface(flatStart());
  const int n[1] = {c.n()};
  double** pts[1] = {c.pp.data()};
  double** uv[1] = {c.tp.data()};
  const double dtol[1] = {tol};
  r.status = nu_srf_from_psets_and_uv(1, n, pts, nullptr, uv, dtol, nullptr, nullptr, 0.0, R, S, nullptr, ctrl, r.d,
                                      &r.pass, &r.out);
  nurbs_test::drop(R);
  nurbs_test::drop(S);
}

TEST_F(FfbDriverTest, PointSetsWithParametersRefineUntilWithinTolerance)
{
  Cloud c(target(), 12);
  FitRun r;
  fitWithParameters(c, nullptr, r);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.pass, 1);
  ASSERT_NE(r.out, nullptr);
  EXPECT_LE(r.d[0], 0.001);
  EXPECT_GE(r.d[0], 0.0);
  EXPECT_EQ(r.d[1], 0.0);  // no normals tested
  // The start has a single span, so more than one in u proves that refinement took place.
  EXPECT_GT(r.out->nu, 1);
  EXPECT_LE(largestDistance(r.out, c), 0.001 + 1e-9);
}

// A run that ended with status 0 and handed out its surface.
void expectHandedOut(const FitRun& r, const char* what)
{
  // These checks do not stop the test, so a caller still needs its own ASSERT_NE before it
  // dereferences out.
  EXPECT_EQ(r.status, 0) << what;
  EXPECT_NE(r.out, nullptr) << what;
}

// The span limits of a control record hold for its own call only.
TEST_F(FfbDriverTest, AControlRecordLimitsOnlyItsOwnCall)
{
  Cloud c(target(), 12);
  {
    FitRun r;
    // The first entry allows ten iterations and the next two cap the spans at one in u and one in
    // v, which is too few for the target's shape.
    const int ctrl[5] = {10, 1, 1, 0, 0};
    fitWithParameters(c, ctrl, r);
    expectHandedOut(r, "limited");
    ASSERT_NE(r.out, nullptr);
    EXPECT_EQ(r.pass, 0);  // handed out although the check failed
    EXPECT_GT(r.d[0], 0.001);
    EXPECT_EQ(r.out->nu, 1);
    EXPECT_EQ(r.out->nv, 1);
  }
  // Same cloud and tolerance without a control record: had the cap of one span outlived the first
  // call, this fit would stay at nu = 1 and fail its check.
  FitRun later;
  fitWithParameters(c, nullptr, later);
  expectHandedOut(later, "later call");
  EXPECT_EQ(later.pass, 1);
  ASSERT_NE(later.out, nullptr);
  EXPECT_GT(later.out->nu, 1);
}

TEST_F(FfbDriverTest, ZeroIterationsHandOutTheStartSurface)
{
  Cloud c(target(), 6);
  FitRun r;
  const int ctrl[5] = {0, 4, 4, 0, 0};
  fitWithParameters(c, ctrl, r);
  expectHandedOut(r, "no iteration");
  // With no iteration nothing is measured, so both deviations read -1 rather than 0, which would
  // look like a perfect fit.
  EXPECT_EQ(r.d[0], -1.0);
  EXPECT_EQ(r.d[1], -1.0);
  EXPECT_EQ(r.pass, 0);
  ASSERT_NE(r.out, nullptr);
  nurbs_test::expectSameShape(flatStart(), r.out, 0, 1, 0, 1, "untouched start");
}

// Makes the kernel's abort check answer 1 for as long as the object lives. The destructor clears
// the global hook even when a test leaves its scope early, so later tests are not aborted.
struct AbortAlways {
  AbortAlways() { nu_check_abort_func = [] { return 1; }; }
  ~AbortAlways() { nu_check_abort_func = nullptr; }
};

TEST_F(FfbDriverTest, AnAbortEndsWithItsStatusAndClearedOutputs)
{
  Cloud c(target(), 6);
  {
    AbortAlways abort;
    FitRun r;
    fitWithParameters(c, nullptr, r);
    EXPECT_EQ(r.status, 911);
    EXPECT_EQ(r.out, nullptr);
    EXPECT_EQ(r.pass, 0);
    EXPECT_EQ(r.d[0], -1.0);
  }
  {
    AbortAlways abort;
    const int n[1] = {c.n()};
    double** pts[1] = {c.pp.data()};
    int nfaces = 5;
    // A deliberately non-null placeholder, there only to show that the aborted call resets the
    // pointer; it must not be dereferenced.
    nu_face* faces = reinterpret_cast<nu_face*>(&nfaces);
    EXPECT_EQ(nu_face_from_bndry_shape(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, n, pts,
                                       nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, nullptr, nullptr, nullptr,
                                       &nfaces, &faces),
              911);
    EXPECT_EQ(nfaces, 0);
    EXPECT_EQ(faces, nullptr);
    nu_surface* out = nullptr;
    // This entry reports the same abort as the general status 1 instead of 911.
    EXPECT_EQ(nu_srf_cub_from_pt_set(c.n(), c.pp.data(), 0.001, 1.0, 0.0, nullptr, &out), 1);
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(FfbDriverTest, APointCloudBecomesOneFaceSurface)
{
  Cloud c(target(), 10);
  for (double frac : {1.0, 1.5}) {
    nu_surface* out = nullptr;
    // Tolerance 0 falls back to 1000 NU_tol_dist; fraction 1.5 to 1.
    ASSERT_EQ(nu_srf_cub_from_pt_set(c.n(), c.pp.data(), 0.0, frac, 0.1, nullptr, &out), 0) << frac;
    ASSERT_NE(out, nullptr);
    EXPECT_LE(largestDistance(out, c), 1000 * NU_tol_dist + 1e-9) << frac;
    nurbs_test::drop(out);
  }
}

TEST_F(FfbDriverTest, TheReferenceCloudEntryChecksItsSurface)
{
  Cloud c(target(), 10);
  nu_surface* out = nullptr;
  // A reference of degree 1 in u is turned down with status 1 and no output, whereas the bicubic
  // one below is accepted.
  const SurfaceFixture linear = nurbs_test::makeSurface("linear in u", 1, 3, 3, 0, {0, 1}, nurbs_test::clamped(3, {}, 0, 1));
  nu_surface* bad = nurbs_test::buildSurface(linear);
  EXPECT_EQ(nu_srf_from_pts_and_psrf(c.n(), c.pp.data(), 0.001, 1.0, 0.0, bad, nullptr, &out), 1);
  EXPECT_EQ(out, nullptr);
  nurbs_test::drop(bad);

  nu_surface* R = nurbs_test::buildSurface(flatStart());
  ASSERT_EQ(nu_srf_from_pts_and_psrf(c.n(), c.pp.data(), 0.001, 1.0, 0.1, R, nullptr, &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_LE(largestDistance(out, c), 0.001 + 1e-9);
  nurbs_test::expectSameShape(flatStart(), R, 0, 1, 0, 1, "the caller's reference untouched");
  nurbs_test::drop(out);
  nurbs_test::drop(R);
}

}  // namespace

namespace {

TEST_F(FfbDriverTest, BoundaryShapeGivesOneFaceOrStatusThreeWhenNoCheckPasses)
{
  Cloud c(target(), 10);
  const int n[1] = {c.n()};
  double** pts[1] = {c.pp.data()};
  int nfaces = 0;
  nu_face* faces = nullptr;
  ASSERT_EQ(nu_face_from_bndry_shape(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, n, pts, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, 0.1, nullptr, nullptr, nullptr, &nfaces, &faces),
            0);
  EXPECT_EQ(nfaces, 1);
  ASSERT_NE(faces, nullptr);
  ASSERT_NE(faces->srf, nullptr);
  EXPECT_LE(largestDistance(faces->srf, c), 1000 * NU_tol_dist + 1e-9);
  nu_db_face_l(faces);

  // Two samples at one place, a unit apart in z: no surface passes both.
  c.pts.push_back({0.5, 0.5, 5.0});
  // Appending to pts may have moved its storage, so every pointer is taken again. The centre
  // sample has x = y = 0.5 and a height within 0.3 of zero, as all control heights are, so the new
  // point at z = 5 stands more than 4.7 above it.
  c.pp.clear();
  for (auto& p : c.pts) c.pp.push_back(p.data());
  const int m[1] = {c.n()};
  pts[0] = c.pp.data();
  faces = reinterpret_cast<nu_face*>(&nfaces);
  EXPECT_EQ(nu_face_from_bndry_shape(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 1, m, pts, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, 0.1, nullptr, nullptr, nullptr, &nfaces, &faces),
            3);
  EXPECT_EQ(nfaces, 0);
  EXPECT_EQ(faces, nullptr);
}

}  // namespace

namespace {

TEST_F(FfbDriverTest, TheRetroFitFollowsTheReferenceDerivatives)
{
  const SurfaceFixture R = target();
  SurfaceFixture start = R;
  // Coordinates are stored as x, y, z triples, so indices 2, 5, 8 and so on are the heights. The
  // start keeps the target's knots and loses only its z values, which leaves a fit able to
  // reproduce the target exactly.
  for (std::size_t q = 2; q < start.points.size(); q += 3) start.points[q] = 0.0;
  Cloud c(R, 8);
  nu_surface* ref = nurbs_test::buildSurface(R);
  nu_surface* S = nurbs_test::buildSurface(start);
  const int n[1] = {c.n()};
  double** pts[1] = {c.pp.data()};
  double** uv[1] = {c.tp.data()};
  const double dtol[1] = {0.001};
  int rows[4] = {0, 0, 0, 0};
  FitRun r;
  r.status = nu_srf_from_psets_and_uv_retro(1, n, pts, nullptr, uv, dtol, nullptr, nullptr, 0.0, ref, S, rows, nullptr,
                                            r.d, &r.pass, &r.out);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.pass, 1);
  ASSERT_NE(r.out, nullptr);
  nurbs_test::expectSameShape(R, r.out, 0, 1, 0, 1, "retro fit");

  // The same call with a null row array is refused with status 1. Reusing ref and S here relies on
  // the first call having left both with the caller.
  FitRun none;
  none.status = nu_srf_from_psets_and_uv_retro(1, n, pts, nullptr, uv, dtol, nullptr, nullptr, 0.0, ref, S, nullptr,
                                               nullptr, none.d, &none.pass, &none.out);
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, nullptr);
  EXPECT_EQ(none.d[0], -1.0);
  nurbs_test::drop(ref);
  nurbs_test::drop(S);
}

}  // namespace

namespace {

// A square boundary of four lines in the plane z = 0 and a flat cloud
// inside: the face step calls the splitter once per piece and face.
struct SquareBoundary {
  // lines and objs refer to the same four curves, once as curves and once as generic objects. They
  // are deleted once, through objs.
  nu_curve* lines[4] = {};
  nu_ob* objs[4] = {};
  SquareBoundary()
  {
    // The first corner is repeated at the end so that c[k + 1] closes the square at k = 3, from
    // (0, 1, 0) back to the origin.
    const double c[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (int k = 0; k < 4; ++k) {
      lines[k] = nu_crv_line_2pt(c[k], c[k + 1], 3);
      objs[k] = O(lines[k]);
    }
  }
  ~SquareBoundary()
  {
    for (nu_ob*& o : objs) nu_delete(&o);
  }
};

// A global counter, because the splitter hook is a plain function pointer and cannot carry state.
// Each case resets it before its run.
int splitCalls = 0;
int splitterAddingOne(nu_face*, nu_curve* curve, double tol, int flag, int* added)
{
  // Reports one added face on the first call and none afterwards, without linking a face into the
  // ring. The ring therefore keeps one face: four lines make four calls, while the reported count
  // becomes 1 + 1 = 2.
  EXPECT_NE(curve, nullptr);
  EXPECT_NEAR(tol, 1000 * NU_tol_dist, 1e-15);
  EXPECT_EQ(flag, 1);
  *added = splitCalls++ == 0 ? 1 : 0;
  return 0;
}
// Does not touch the counter, which is why the failing case expects 0 calls. Its -2 has to come
// out of the driver as status 1 with no faces.
int splitterFailing(nu_face*, nu_curve*, double, int, int* added)
{
  *added = 0;
  return -2;
}

// The member initializer saves the current splitter before the constructor body replaces it, so
// the destructor can restore whatever was installed.
struct SplitterInstalled {
  nu_ffb_split_fn before = nu_ffb_face_splitter;
  explicit SplitterInstalled(nu_ffb_split_fn fn) { nu_ffb_face_splitter = fn; }
  ~SplitterInstalled() { nu_ffb_face_splitter = before; }
};

TEST_F(FfbDriverTest, TrimmingBoundariesGoThroughTheFaceSplitter)
{
  SquareBoundary square;
  const int nobj[1] = {4};
  nu_ob** objs[1] = {square.objs};
  const auto run = [&](int* nfaces, nu_face** faces) {
    return nu_face_from_bndry_shape(1, nobj, objs, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, 0.1, nullptr, nullptr, nullptr, nfaces,
                                    faces);
  };
  struct Case {
    const char* what;
    nu_ffb_split_fn fn;
    int status, count, calls;
  };
  const std::vector<Case> cases = {
      {"no splitter: the whole face", nullptr, 0, 1, 0},
      {"each piece over the ring", splitterAddingOne, 0, 2, 4},
      {"a failing split", splitterFailing, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SplitterInstalled installed(c.fn);
    splitCalls = 0;
    // Starts at -1 so that the expected 0 of the failing case must have been written by the
    // driver.
    int nfaces = -1;
    nu_face* faces = nullptr;
    EXPECT_EQ(run(&nfaces, &faces), c.status) << c.what;
    EXPECT_EQ(nfaces, c.count) << c.what;
    EXPECT_EQ(faces != nullptr, c.status == 0) << c.what;
    EXPECT_EQ(splitCalls, c.calls) << c.what;
    if (faces) nu_db_face_l(faces);
  }
}

}  // namespace
