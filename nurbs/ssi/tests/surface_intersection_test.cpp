#include "nurbs/ssi/surface_intersection.h"

#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/ssi/analytic_pair_dispatch.h"
#include "nurbs/ssi/overlap_segments.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace analytic_pair_test;

using SurfaceIntersectionTest = nurbs_test::KernelTest;

const Vec X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

SurfaceFixture untyped(SurfaceFixture f)
{
  f.stype = 0;
  return f;
}

SurfaceFixture torusAt(double major, double minor)
{
  std::vector<std::vector<double>> profile;
  for (const auto& c : nurbs_test::circle()) profile.push_back({major + minor * c[0], minor * c[1], c[2]});
  SurfaceFixture f = nurbs_test::revolution("torus", 2, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, profile);
  f.formv = 1;
  f.stype = NU_TORUS;
  return f;
}

// A bicubic patch over [0, 2] x [0, 2] with two interior knots a
// direction: z = height(x, y) sampled at the control points.
SurfaceFixture wave(double z0, double amplitude, double phase)
{
  return nurbs_test::gridSurface("wave", 3, 3, nurbs_test::clamped(3, {0.7, 1.3}, 0, 2),
                                 nurbs_test::clamped(3, {0.7, 1.3}, 0, 2), [=](int i, int j) {
                                   const double x = 2.0 * i / 4, y = 2.0 * j / 4;
                                   return std::array<double, 3>{x, y, z0 + amplitude * std::sin(2 * x + phase + y)};
                                 });
}

// A 3-D header on two surfaces built from fixtures; lists and surfaces
// are freed with it.
struct Intersected {
  SurfaceFixture fa, fb;
  nu_xss_3d_header h{};
  int err = -7;
  Intersected(SurfaceFixture a, SurfaceFixture b, double ftol = 1e-5) : fa(std::move(a)), fb(std::move(b))
  {
    h.srfA = O(nurbs_test::buildSurface(fa));
    h.srfB = O(nurbs_test::buildSurface(fb));
    h.ftol = ftol;
  }
  Intersected(const Intersected&) = delete;
  ~Intersected()
  {
    dropResults(&h);
    nu_delete(&h.srfA);
    nu_delete(&h.srfB);
  }
  // Fit mode 1: every fitted piece refined to ftol.
  HeaderResult intersect(double eps = 1e-6)
  {
    nu_x_srf_srf_eps(&h, eps, 0, 1, &err);
    return headerResult(h);
  }
};

// Every end of a curve of the list that starts another curve of it.
int joinableEnds(nu_ob* list)
{
  auto* l = reinterpret_cast<nu_crvs_list*>(list);
  if (!l) return 0;
  std::vector<std::pair<Vec, Vec>> ends;
  nu_crvs* c = l->crvs0;
  for (int i = 0; i < l->n; ++i, c = c->next) {
    Vec S, E;
    nu_spline* first = c->crv->bs0;
    nu_spline* last = first->prev;
    nu_eval_bs_0(*first->node0->t, first, S.data());
    nu_eval_bs_0(*last->noden->t, last, E.data());
    ends.push_back({S, E});
  }
  int n = 0;
  for (std::size_t i = 0; i < ends.size(); ++i)
    for (std::size_t j = 0; j < ends.size(); ++j)
      if (i != j && length(minus(ends[i].second, ends[j].first)) < 1e-6) ++n;
  return n;
}

// The 3-D family over the pairs it must solve: the analytic pairs in
// closed form and the same geometry without its type through the general
// pipeline, a torus with a sphere, and two free-form patches. Every sample
// of every curve lies within ftol of both surfaces (an independent
// nearest-point oracle), the counts are the expected ones and no curve
// ends where another starts (they were joined).
TEST_F(SurfaceIntersectionTest, ThreeDFamilyFindsTheCurvesOfEachPair)
{
  struct Row {
    std::string name;
    SurfaceFixture a, b;
    int curves, points, overlaps;
  };
  const Vec tilt = unit({1, 0, 0.3});
  const SurfaceFixture cylA = cylinderAt({0, 0, -2}, Z, 1, 4), cylB = cylinderAt({-2, 0.2, 0}, X, 0.7, 4);
  const SurfaceFixture coneA = coneAt({0, 0, 0}, Z, 0.4, 1.4, 1.5),
                       coneB = coneAt({0.3, -1.2, 0.75}, unit({0.1, 1, 0}), 0.3, 0.9, 2.4);
  const std::vector<Row> rows = {
      {"plane, plane", squareAt({0, 0, 0}, X, Y), squareAt({0.2, 0, 0}, Y, Z), 1, 0, 0},
      {"plane, cylinder", squareAt({0, 0, 1}, tilt, Y, 3), cylinderAt({0, 0, 0}, Z, 1, 2), 1, 0, 0},
      {"crossing cylinders", cylA, cylB, 2, 0, 0},
      {"crossing cylinders, general", untyped(cylA), untyped(cylB), 2, 0, 0},
      {"cone, cone", coneA, coneB, 1, 0, 0},
      {"cone, cone, general", untyped(coneA), untyped(coneB), 1, 0, 0},
      {"sphere, torus", sphereAt({3, 0, 0}, 1.5), torusAt(3, 1), 2, 0, 0},
      {"free-form patches", wave(0, 0.3, 0), wave(0.1, -0.3, 0.5), 2, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Intersected run(row.a, row.b);
    const HeaderResult r = run.intersect();
    EXPECT_EQ(run.err, 0);
    EXPECT_EQ(r.curves, row.curves);
    EXPECT_EQ(r.points, row.points);
    EXPECT_EQ(r.overlaps, row.overlaps);
    EXPECT_EQ(joinableEnds(run.h.x_crvs), 0);
    for (const Vec& p : r.samples) {
      EXPECT_LT(distanceTo(row.a, p), 2 * run.h.ftol) << p[0] << " " << p[1] << " " << p[2];
      EXPECT_LT(distanceTo(row.b, p), 2 * run.h.ftol) << p[0] << " " << p[1] << " " << p[2];
    }
  }
}

TEST_F(SurfaceIntersectionTest, TheSameSurfaceTwiceOrANegativeToleranceDoNothing)
{
  SurfaceFixture a = wave(0, 0.3, 0);
  nu_xss_3d_header h{};
  h.srfA = h.srfB = O(nurbs_test::buildSurface(a));
  h.ftol = 1e-5;
  int err = -7;
  nu_x_srf_srf_eps(&h, 1e-6, 0, 0, &err);
  EXPECT_EQ(err, -7) << "no failure, status untouched";
  EXPECT_EQ(h.x_crvs, nullptr);
  EXPECT_EQ(h.x_pts, nullptr);
  nu_delete(&h.srfA);

  Intersected run(wave(0, 0.3, 0), wave(0.1, -0.3, 0.5));
  nu_x_srf_srf_eps(&run.h, -1e-9, 0, 0, &run.err);
  EXPECT_EQ(run.err, -7);
  EXPECT_EQ(run.h.x_crvs, nullptr);
  nu_x_srf_srf_eps(nullptr, 1e-6, 0, 0, &run.err);
  EXPECT_EQ(run.err, -7);
}

// The tolerance only decides whether anything happens: 0 and a wide one
// both run at NU_tol_dist and give the same curves.
TEST_F(SurfaceIntersectionTest, AnyToleranceFromZeroRunsAtTheKernelTolerance)
{
  Intersected zero(wave(0, 0.3, 0), wave(0.1, -0.3, 0.5));
  Intersected wide(wave(0, 0.3, 0), wave(0.1, -0.3, 0.5));
  const HeaderResult a = zero.intersect(0.0), b = wide.intersect(0.05);
  EXPECT_EQ(zero.err, 0);
  EXPECT_EQ(wide.err, 0);
  EXPECT_EQ(a.curves, 2);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  for (std::size_t k = 0; k < a.samples.size(); ++k) EXPECT_LT(length(minus(a.samples[k], b.samples[k])), 1e-12);
}

TEST_F(SurfaceIntersectionTest, SurfacesApartLeaveTheHeaderEmpty)
{
  Intersected run(wave(0, 0.3, 0), wave(5, 0.3, 0));
  const HeaderResult r = run.intersect();
  EXPECT_EQ(run.err, 0);
  EXPECT_TRUE(r.samples.empty());
}

TEST_F(SurfaceIntersectionTest, CoplanarSurfacesGiveOverlapCurvesOnly)
{
  Intersected run(squareAt({0, 0, 0}, X, Y), squareAt({1, 0.5, 0}, X, Y));
  const HeaderResult r = run.intersect();
  EXPECT_EQ(run.err, 0);
  EXPECT_EQ(r.curves, 0);
  EXPECT_GE(r.overlaps, 1);
  EXPECT_EQ(joinableEnds(run.h.x_crvs_ov), 0);
}

// The general pipeline hands over the sphere/torus loop that crosses the
// torus seam in pieces that run end to start (four curves, three of them
// one loop); they come out joined, two closed curves.
TEST_F(SurfaceIntersectionTest, CurvesRunningEndToStartAreJoined)
{
  const SurfaceFixture sphere = sphereAt({3, 0, 0}, 1.5), torus = torusAt(3, 1);
  Intersected pieces(sphere, torus);
  nu_x_srfsrf_eps(&pieces.h, NU_tol_dist, 0, 1, &pieces.err);
  EXPECT_EQ(pieces.err, 0);
  EXPECT_EQ(headerResult(pieces.h).curves, 4);
  EXPECT_EQ(joinableEnds(pieces.h.x_crvs), 3);
  Intersected joined(sphere, torus);
  const HeaderResult r = joined.intersect();
  EXPECT_EQ(r.curves, 2);
  EXPECT_EQ(joinableEnds(joined.h.x_crvs), 0);
}

}  // namespace

namespace {

// A segment header on two surfaces built from fixtures; rings and
// surfaces are freed with it.
struct SegmentRun {
  SurfaceFixture fa, fb;
  nu_xss_header hs{};
  int err = -7;
  SegmentRun(SurfaceFixture a, SurfaceFixture b, double ftol = 1e-5) : fa(std::move(a)), fb(std::move(b))
  {
    hs.id = NU_XSS_HEADER_ID;
    hs.srfA = O(nurbs_test::buildSurface(fa));
    hs.srfB = O(nurbs_test::buildSurface(fb));
    hs.eps = 1e-6;
    hs.ftol = ftol;
  }
  SegmentRun(const SegmentRun&) = delete;
  ~SegmentRun()
  {
    nu_db_Hsegs_contents(&hs);
    nu_delete(&hs.srfA);
    nu_delete(&hs.srfB);
  }
  std::vector<nu_xss_crvseg*> curves() const
  {
    std::vector<nu_xss_crvseg*> out;
    if (nu_xss_crvseg* c = hs.cseg0) do {
        out.push_back(c);
        c = c->next;
      } while (c != hs.cseg0);
    return out;
  }
};

Vec at(nu_ob* crv, double t)
{
  Vec P{};
  nu_eval_crv_0(t, reinterpret_cast<nu_curve*>(crv), P.data());
  return P;
}

// The largest distance between crv(t) and S(pcrv(t)) over nine samples of
// every spline of crv.
double pcurveDeviation(const nu_xss_crvseg* c, nu_ob* pcrv, const SurfaceFixture& f)
{
  const ReferenceSurface s(f);
  double worst = 0;
  auto* crv = reinterpret_cast<nu_curve*>(c->crv);
  nu_spline* bs = crv->bs0;
  do {
    const double t0 = *bs->node0->t, t1 = *bs->noden->t;
    for (int k = 0; k <= 8; ++k) {
      const double t = t0 + (t1 - t0) * k / 8;
      const Vec uv = at(pcrv, t);
      const auto P = s.point(uv[0], uv[1]);
      worst = std::max(worst, length(minus({P[0], P[1], P[2]}, at(c->crv, t))));
    }
    bs = bs->next;
  } while (bs != crv->bs0);
  return worst;
}

bool overlapSides(const nu_xss_crvseg* c)
{
  for (int s : {c->lhsA, c->rhsA, c->lhsB, c->rhsB})
    if (s == 10 || s == -10) return true;
  return false;
}

// The largest distance of the samples of the curve's image on S (nine per
// spline of the 3-D curve) from the surface T.
double imageDistance(const nu_xss_crvseg* c, nu_ob* pcrv, const SurfaceFixture& S, const SurfaceFixture& T)
{
  const ReferenceSurface s(S);
  double worst = 0;
  auto* crv = reinterpret_cast<nu_curve*>(c->crv);
  nu_spline* bs = crv->bs0;
  do {
    const double t0 = *bs->node0->t, t1 = *bs->noden->t;
    for (int k = 0; k <= 8; ++k) {
      const Vec uv = at(pcrv, t0 + (t1 - t0) * k / 8);
      const auto P = s.point(uv[0], uv[1]);
      worst = std::max(worst, distanceTo(T, {P[0], P[1], P[2]}));
    }
    bs = bs->next;
  } while (bs != crv->bs0);
  return worst;
}

// The segment family: one curve segment per point segment (no joining
// here); its 3-D curve lies on both surfaces and the image of each
// parameter-space curve lies on the other surface, over the 3-D curve's
// parameter range.
TEST_F(SurfaceIntersectionTest, SegmentFamilyCurvesRunOnBothSurfacesThroughTheirPcurves)
{
  struct Row {
    std::string name;
    SurfaceFixture a, b;
    int curves;
  };
  const std::vector<Row> rows = {
      {"free-form patches", wave(0, 0.3, 0), wave(0.1, -0.3, 0.5), 2},
      {"sphere, torus", sphereAt({3, 0, 0}, 1.5), torusAt(3, 1), 4},
      {"crossing cylinders", cylinderAt({0, 0, -2}, Z, 1, 4), cylinderAt({-2, 0.2, 0}, X, 0.7, 4), 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SegmentRun run(row.a, row.b);
    nu_xss_3cvs(&run.hs, 0, &run.err);
    EXPECT_EQ(run.err, 0);
    EXPECT_DOUBLE_EQ(run.hs.eps, 1e-6) << "the header's eps is restored";
    const auto curves = run.curves();
    EXPECT_EQ(static_cast<int>(curves.size()), row.curves);
    // The piece fitter works to no less than 50 NU_tol_dist.
    const double tol = std::max(run.hs.ftol, 50 * NU_tol_dist);
    for (const nu_xss_crvseg* c : curves) {
      ASSERT_NE(c->pcrvA, nullptr);
      ASSERT_NE(c->pcrvB, nullptr);
      EXPECT_FALSE(overlapSides(c));
      std::vector<Vec> samples;
      nu_crvs_list list{NU_CRVS_LIST_ID, 1, nullptr, nullptr};
      nu_crvs node{};
      node.next = node.prev = &node;
      node.crv = reinterpret_cast<nu_curve*>(c->crv);
      list.crvs0 = &node;
      curvePoints(O(&list), &samples);
      for (const Vec& p : samples) {
        EXPECT_LT(distanceTo(row.a, p), tol);
        EXPECT_LT(distanceTo(row.b, p), tol);
      }
      EXPECT_LT(imageDistance(c, c->pcrvA, row.a, row.b), tol);
      EXPECT_LT(imageDistance(c, c->pcrvB, row.b, row.a), tol);
    }
  }
}

// Coincident squares overlapping over [0, 1] x [-0.5, 1]: the boundary of
// the region comes as overlap curves on both surfaces; the side each one
// flags (left or right of its direction) is where the region lies.
TEST_F(SurfaceIntersectionTest, CoincidentSurfacesGiveTheBoundaryOfTheirOverlap)
{
  for (const int keep : {1, 0}) {
    SCOPED_TRACE(keep);
    SegmentRun run(squareAt({0, 0, 0}, X, Y), squareAt({1, 0.5, 0}, X, Y));
    nu_xss_3cvs_ll(&run.hs, 0, keep, &run.err);
    EXPECT_EQ(run.err, 0);
    const auto curves = run.curves();
    if (!keep) {
      EXPECT_TRUE(curves.empty()) << "the overlap is the answer, discarded";
      EXPECT_EQ(run.hs.pseg0, nullptr);
      continue;
    }
    double total = 0;
    for (const nu_xss_crvseg* c : curves) {
      ASSERT_TRUE(overlapSides(c));
      EXPECT_LT(pcurveDeviation(c, c->pcrvA, run.fa), run.hs.ftol);
      EXPECT_LT(pcurveDeviation(c, c->pcrvB, run.fb), run.hs.ftol);
      auto* crv = reinterpret_cast<nu_curve*>(c->crv);
      const double t0 = *crv->bs0->node0->t, t1 = *crv->bs0->prev->noden->t;
      const Vec M = at(c->crv, 0.5 * (t0 + t1)), T = unit(minus(at(c->crv, t1), at(c->crv, t0)));
      total += length(minus(at(c->crv, t1), at(c->crv, t0)));
      const Vec left = cross(Z, T);
      auto inside = [](const Vec& p) { return p[0] > 0 && p[0] < 1 && p[1] > -0.5 && p[1] < 1; };
      for (const auto& [lhs, rhs] : {std::pair{c->lhsA, c->rhsA}, std::pair{c->lhsB, c->rhsB}}) {
        EXPECT_TRUE(lhs == 10 || rhs == 10);
        if (lhs == 10 && rhs == 0) {
          EXPECT_TRUE(inside(plus(M, scaled(0.01, left))));
        }
        if (rhs == 10 && lhs == 0) {
          EXPECT_TRUE(inside(plus(M, scaled(-0.01, left))));
        }
      }
    }
    EXPECT_NEAR(total, 5.0, 1e-6) << "the region's perimeter";
  }
}

// Squares overlapping in a corner of side 1e-4 only: the overlap's
// length is within ftol and 0.001 times the boxes' diagonal, too small to
// stand alone. The general stages run; when they find nothing longer the
// overlap curves are put back.
TEST_F(SurfaceIntersectionTest, ATinyOverlapIsSetAsideForTheGeneralStages)
{
  SegmentRun run(squareAt({0, 0, 0}, X, Y), squareAt({2 - 1e-4, 2 - 1e-4, 0}, X, Y), 1e-3);
  nu_xss_3cvs_ll(&run.hs, 0, 0, &run.err);
  EXPECT_EQ(run.err, 0);
  const auto curves = run.curves();
  ASSERT_FALSE(curves.empty());
  double total = 0;
  for (const nu_xss_crvseg* c : curves) {
    EXPECT_TRUE(overlapSides(c));
    auto* crv = reinterpret_cast<nu_curve*>(c->crv);
    total += length(minus(at(c->crv, *crv->bs0->prev->noden->t), at(c->crv, *crv->bs0->node0->t)));
  }
  EXPECT_NEAR(total, 4e-4, 1e-9) << "kept although the keep-overlap flag is 0";
}

// The older overlap builder: an edge of a square lying in a plane that
// crosses it (normals perpendicular) gives exactly one segment, turned to
// run along N_B x N_A, without sides; coincident squares count a fully
// coincident edge and give nothing; boxes apart give 0.
TEST_F(SurfaceIntersectionTest, OlderOverlapBuilder)
{
  {
    SegmentRun run(squareAt({0, 0, 0}, X, Y), squareAt({1, 0, 0}, Y, Z));
    ASSERT_EQ(nu_xss_3cvs_bibez_e(&run.hs), 1);
    const auto curves = run.curves();
    ASSERT_EQ(curves.size(), 1u);
    const nu_xss_crvseg* c = curves[0];
    EXPECT_EQ(c->tan0, 0);
    EXPECT_EQ(c->lhsA, 0);
    EXPECT_EQ(c->rhsB, 0);
    auto* crv = reinterpret_cast<nu_curve*>(c->crv);
    const Vec T = minus(at(c->crv, *crv->bs0->prev->noden->t), at(c->crv, *crv->bs0->node0->t));
    EXPECT_GT(dot(T, cross(X, Z)), 1.9) << "runs along N_B x N_A over the whole edge";
    EXPECT_LT(pcurveDeviation(c, c->pcrvA, run.fa), run.hs.ftol);
    EXPECT_LT(pcurveDeviation(c, c->pcrvB, run.fb), run.hs.ftol);
  }
  {
    SegmentRun run(squareAt({0, 0, 0}, X, Y), squareAt({1, 0.5, 0}, X, Y));
    EXPECT_EQ(nu_xss_3cvs_bibez_e(&run.hs), 2);
    EXPECT_EQ(run.hs.cseg0, nullptr);
    EXPECT_EQ(run.hs.pseg0, nullptr);
    EXPECT_EQ(run.hs.refpt0, nullptr);
  }
  SegmentRun apart(squareAt({0, 0, 0}, X, Y), squareAt({5, 0, 0}, X, Y));
  EXPECT_EQ(nu_xss_3cvs_bibez_e(&apart.hs), 0);
  EXPECT_EQ(nu_xss_3cvs_bibez_e(nullptr), -1);
}

// A 4-D surface against a 3-D one: the boundary matching fails (the
// boundary curves' dimensions differ). The overlap stage reports it and
// the segment pipeline stops with its status instead of running the
// general stages as though no overlap had been looked for.
TEST_F(SurfaceIntersectionTest, AFailedOverlapStageStopsTheSegmentPipeline)
{
  SurfaceFixture fourD = nurbs_test::surfaceCatalogue()[6];
  ASSERT_EQ(fourD.dim, 4);
  const SurfaceFixture flat = squareAt({0.5, 0.5, 0}, X, Y, 2);
  int overlapStatus = 0;
  {
    SegmentRun run(flat, fourD);
    nu_xss_ovl_3cvs(&run.hs, 0, &overlapStatus);
    EXPECT_NE(overlapStatus, 0);
    EXPECT_EQ(run.hs.cseg0, nullptr);
    EXPECT_EQ(run.hs.refpt0, nullptr);
  }
  SegmentRun run(flat, fourD);
  nu_xss_3cvs_ll(&run.hs, 0, 1, &run.err);
  EXPECT_EQ(run.err, overlapStatus);
  EXPECT_EQ(run.hs.pseg0, nullptr);
  EXPECT_EQ(run.hs.cseg0, nullptr);
}

TEST_F(SurfaceIntersectionTest, ResultHeadersTakeTheirListsAndReleaseThem)
{
  nu_ob* A = O(nurbs_test::buildSurface(wave(0, 0.3, 0)));
  nu_ob* B = O(nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[6]));
  nu_xss_3d_header* h = nu_bld_ssxh(A, B, nullptr, nullptr, nullptr, 1e-4);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->id, NU_XSS_3D_HEADER_ID);
  EXPECT_EQ(reinterpret_cast<nu_crvs_list*>(h->x_crvs)->n, 0);
  EXPECT_EQ(reinterpret_cast<nu_cp_list*>(h->x_pts)->dim, 4) << "the larger surface dimension";
  EXPECT_EQ(nu_db_ssxh(&h), 0);
  EXPECT_EQ(h, nullptr);
  h = nu_bld_ssxh(nullptr, B, nullptr, nullptr, nullptr, 1e-4);
  EXPECT_EQ(reinterpret_cast<nu_cp_list*>(h->x_pts)->dim, 3);
  nu_db_ssxh(&h);

  // A segment header with an overlap curve and an intersection curve, and
  // a reference point, moved into a 3-D header by copy and by take-over.
  for (const int copy : {1, 0}) {
    nu_xss_header* hs = nu_bld_xss_Hsegs(A, A, 1e-6, 1e-5, nullptr, nullptr, nullptr);
    SegmentRun run(squareAt({0, 0, 0}, X, Y), squareAt({1, 0.5, 0}, X, Y));
    nu_xss_3cvs_ll(&run.hs, 0, 1, &run.err);
    ASSERT_NE(run.hs.cseg0, nullptr);
    hs->cseg0 = run.hs.cseg0;
    run.hs.cseg0 = nullptr;
    nu_xss_crvseg* plain = nu_bld_xss_crvseg(hs->cseg0, 1, 2, O(nu_crv_copy(
                                                                  reinterpret_cast<nu_curve*>(hs->cseg0->crv), nullptr)),
                                             nullptr, nullptr, 0, 0, 1, 0, 0, 1);
    const double Va[3] = {1, 2, 3};
    hs->refpt0 = nu_bld_xss_seg_refpt(nullptr, 9, Va, Va, nullptr, nullptr, 0, 1);
    nu_xss_3d_header* out = nu_bld_ssxh(A, A, nullptr, nullptr, nullptr, 1e-5);
    nu_xss_extr_seg_cvs_pts(out, hs, copy);
    const HeaderResult r = headerResult(*out);
    EXPECT_EQ(r.curves, 1);
    EXPECT_GE(r.overlaps, 1);
    EXPECT_EQ(r.points, 1);
    EXPECT_EQ(plain->crv == nullptr, copy == 0);
    nu_db_ssxh(&out);
    nu_ob* ob = O(hs);
    nu_delete(&ob);
  }
  nu_delete(&A);
  nu_delete(&B);
}

}  // namespace
