#include "nurbs/brep/face_from_boundary_fit.h"

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_equations.h"
#include "nurbs/curves/lsq_smoothing.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <cmath>
#include <string>
#include <vector>

namespace {

using FfbLoopTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

SurfaceFixture bicubic()
{
  return nurbs_test::makeSurface("bicubic", 3, 3, 3, 0, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {0.5}, 0, 1));
}

// The unit square z = 0 as a bicubic patch of one span each way (normal +z).
SurfaceFixture flatPatch()
{
  return nurbs_test::gridSurface("flat", 3, 3, nurbs_test::clamped(3, {}, 0, 1), nurbs_test::clamped(3, {}, 0, 1),
                                 [](int i, int j) { return std::array<double, 3>{i / 3.0, j / 3.0, 0.0}; });
}

// A work record over a copy of the working surface (also the reference),
// with point sets that point into storage the record keeps.
struct Record {
  nu_ffb* ffb = nullptr;

  explicit Record(const SurfaceFixture& f, int maxnu = 1200, int maxnv = 1200, int allu = 0, int allv = 0)
  {
    ffb = nu_ffb_create();
    nu_ffb_init(ffb, 0.0, 1000, maxnu, maxnv, allu, allv);
    ffb->srf = nurbs_test::buildSurface(f);
    ffb->psrf = nurbs_test::buildSurface(f);
    EXPECT_EQ(nu_ffb_spans_init(ffb), 0);
  }
  ~Record() { nu_ffb_cleanup(&ffb); }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;

  // A point set with parameters (and normals when given).
  nu_pnt_set* addSet(const std::vector<std::array<double, 3>>& pts, const std::vector<std::array<double, 2>>& uv,
                     double dtol, double frac, const std::vector<std::array<double, 3>>& nrm = {},
                     double atol = 0.0)
  {
    const auto& P = points_.emplace_back(pts);
    const auto& N = normals_.emplace_back(nrm);
    auto& pp = pointers_.emplace_back();
    auto& np = pointers_.emplace_back();
    auto& tp = pointers_.emplace_back();
    for (const auto& p : P) pp.push_back(const_cast<double*>(p.data()));
    for (const auto& n : N) np.push_back(const_cast<double*>(n.data()));
    for (const auto& t : uv) tp.push_back(const_cast<double*>(t.data()));
    nu_pnt_set* s = nu_bld_pnt_set(static_cast<int>(pts.size()), pp.data(), nrm.empty() ? nullptr : np.data(),
                                   tp.data(), 1.0, dtol, atol, frac);
    nu_add_pnt_set(s, &ffb->sets);
    ++ffb->nset;
    return s;
  }

private:
  std::deque<std::vector<std::array<double, 3>>> points_, normals_;
  std::deque<std::vector<double*>> pointers_;
};

// ---- Check ----------------------------------------------------------------

TEST_F(FfbLoopTest, FractionsAllowTheirShareOfFailures)
{
  struct Case {
    const char* what;
    int n;
    double frac;
    int failing;
    int pass;
  };
  const std::vector<Case> cases = {
      {"0.75 of 8 with 2 failing", 8, 0.75, 2, 1}, {"0.75 of 8 with 3 failing", 8, 0.75, 3, 0},
      {"1.0 with 1 failing", 8, 1.0, 1, 0},         {"0.9 of 10 with 1 failing", 10, 0.9, 1, 1},
      {"0.9 of 10 with 2 failing", 10, 0.9, 2, 0},  {"fraction 0 with all failing", 4, 0.0, 4, 1},
  };
  for (const Case& c : cases) {
    Record r(flatPatch());
    std::vector<std::array<double, 3>> pts;
    std::vector<std::array<double, 2>> uv;
    for (int j = 0; j < c.n; ++j) {
      const double u = (j + 0.5) / c.n, v = 0.3;
      uv.push_back({u, v});
      pts.push_back({u, v, j < c.failing ? 0.01 : 0.0});
    }
    nu_pnt_set* s = r.addSet(pts, uv, 0.001, c.frac);
    int pass = -1;
    double d[2] = {0, 0};
    ASSERT_EQ(nu_ffb_check_fit(r.ffb, &pass, d), 0) << c.what;
    EXPECT_EQ(pass, c.pass) << c.what;
    EXPECT_NEAR(d[0], c.failing ? 0.01 : 0.0, 1e-9) << c.what;
    EXPECT_EQ(d[1], 0.0) << c.what;
    for (int j = 0; j < c.n; ++j) {
      EXPECT_EQ(s->w[j], j < c.failing ? 5.0 : 1.0) << c.what;  // failing samples weigh more in the next fit
      EXPECT_NEAR(s->dev[j], j < c.failing ? -0.01 : 0.0, 1e-9) << c.what;
    }
    EXPECT_EQ(r.ffb->nbad[0], c.failing) << c.what;
  }
}

TEST_F(FfbLoopTest, AnOutOfAngleNormalFailsAndMarksItsBispan)
{
  Record r(flatPatch());
  const double tilt = 0.1;
  const std::vector<std::array<double, 3>> pts = {{0.2, 0.2, 0}, {0.8, 0.8, 0}};
  const std::vector<std::array<double, 2>> uv = {{0.2, 0.2}, {0.8, 0.8}};
  const std::vector<std::array<double, 3>> nrm = {{0, 0, 1}, {std::sin(tilt), 0, std::cos(tilt)}};
  nu_pnt_set* s = r.addSet(pts, uv, 0.001, 1.0, nrm, 0.01);
  int pass = -1;
  double d[2];
  ASSERT_EQ(nu_ffb_check_fit(r.ffb, &pass, d), 0);
  EXPECT_EQ(pass, 0);
  EXPECT_NEAR(d[1], std::sin(tilt), 1e-9);
  EXPECT_EQ(r.ffb->nbad[0], 1);
  EXPECT_EQ(r.ffb->nbadn[0], 1);
  EXPECT_EQ(s->w[1], 1.0);  // within distance: the point weight stays
  EXPECT_EQ(s->wn[1], 5.0);
  // Both directions split: the normal failure overrides the bins.
  ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0);
  EXPECT_EQ(r.ffb->nu, 2);
  EXPECT_EQ(r.ffb->nv, 2);

  // Samples of weight 0 pass untested.
  Record q(flatPatch());
  nu_pnt_set* z = q.addSet({{0.5, 0.5, 3.0}}, {{0.5, 0.5}}, 0.001, 1.0);
  z->w[0] = 0.0;
  ASSERT_EQ(nu_ffb_check_fit(q.ffb, &pass, d), 0);
  EXPECT_EQ(pass, 1);
  EXPECT_EQ(d[0], 0.0);
}

// ---- Bins and refinement ----------------------------------------------

TEST_F(FfbLoopTest, BinsCountTheTwelfthsOfFailingSamples)
{
  Record r(bicubic());  // two spans each way: [0, 0.5], [0.5, 1]
  const double h = 0.5 / 12;
  const std::vector<std::array<double, 2>> marks = {
      {0.5, 0.5},                 // the start of bispan (1, 1): twelfth 0 in both
      {0.5 + h, 0.5 + h * 0.5},   // at the end of twelfth 0 still 0
      {0.5 + h * 1.5, 0.75},      // twelfth 1 in u, 5 in v
      {1.0, 1.0}};                // the domain end: twelfth 11
  for (const auto& m : marks) nu_ffb_mark_bins(r.ffb, m.data());
  nu_ffb_count_bins(r.ffb);
  const std::uint32_t word = r.ffb->bins[1 * r.ffb->nu + 1];
  EXPECT_EQ(word & 0xFFFu, (1u << 0) | (1u << 1) | (1u << 11));
  EXPECT_EQ((word >> 12) & 0xFFFu, (1u << 0) | (1u << 5) | (1u << 11));
  EXPECT_EQ(nu_ffb_bin_ucount(word), 3);
  EXPECT_EQ(nu_ffb_bin_vcount(word), 3);
  EXPECT_EQ(r.ffb->bins[0], 0u);
}

TEST_F(FfbLoopTest, RefinementFollowsTheBinWords)
{
  struct Case {
    const char* what;
    int utwelfths, vtwelfths;
    int extraBad;  // added to the bad count beyond the marks
    int badNormals;
    int nu, nv;    // span counts after refinement
  };
  const std::vector<Case> cases = {
      {"5 u twelfths", 5, 1, 0, 0, 2, 1},     {"5 and 5", 5, 5, 0, 0, 2, 2},
      {"3 and 3", 3, 3, 0, 0, 2, 2},          {"3 u and 2 v", 3, 2, 0, 0, 2, 1},
      {"2 u and 3 v", 2, 3, 0, 0, 1, 2},      {"6 v and 5 u", 5, 6, 0, 0, 2, 2},
      {"a normal failure", 1, 1, 0, 1, 2, 2}, {"more than mu mv bad", 1, 2, 9, 0, 2, 2},
  };
  for (const Case& c : cases) {
    Record r(flatPatch());
    // Failing samples spread over the given twelfths of the one bispan.
    const int n = std::max(c.utwelfths, c.vtwelfths);
    for (int k = 0; k < n; ++k) {
      const double uv[2] = {(std::min(k, c.utwelfths - 1) + 0.5) / 12, (std::min(k, c.vtwelfths - 1) + 0.5) / 12};
      nu_ffb_mark_bins(r.ffb, uv);
    }
    nu_ffb_count_bins(r.ffb);
    r.ffb->nbad[0] = n + c.extraBad;
    r.ffb->nbadn[0] = c.badNormals;
    ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0) << c.what;
    EXPECT_EQ(r.ffb->nu, c.nu) << c.what;
    EXPECT_EQ(r.ffb->nv, c.nv) << c.what;
    EXPECT_EQ(r.ffb->bins[0], 0u) << c.what;  // rebuilt span arrays start clear
    if (c.nu == 2) {
      EXPECT_EQ(r.ffb->ku[1], 0.5) << c.what;
    }
  }
}

TEST_F(FfbLoopTest, RefineAllSwitchesAndSpanLimits)
{
  {
    Record r(bicubic(), 9, 8, 1, -1);
    r.ffb->nbad[0] = 1;
    r.ffb->nbadn[0] = 1;  // would split v too
    ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0);
    EXPECT_EQ(r.ffb->nu, 4);
    EXPECT_EQ(r.ffb->nv, 2);
    ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0);
    EXPECT_EQ(r.ffb->nu, 8);
    ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0);  // 2 nu is no longer below maxnu
    EXPECT_EQ(r.ffb->nu, 8);
  }
  {
    // Every span flagged, but only one more may be made.
    Record r(bicubic(), 3, 2);
    for (int q = 0; q < 4; ++q) r.ffb->nbadn[q] = r.ffb->nbad[q] = 1;
    ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0);
    EXPECT_EQ(r.ffb->nu, 3);
    EXPECT_EQ(r.ffb->nv, 2);
  }
  {
    // A degree-1 direction is never refined.
    const SurfaceFixture f = nurbs_test::makeSurface("linear in v", 3, 1, 3, 0, nurbs_test::clamped(3, {}, 0, 1), {0, 1});
    Record r(f);
    r.ffb->nbad[0] = r.ffb->nbadn[0] = 1;
    ASSERT_EQ(nu_ffb_srf_refine(r.ffb), 0);
    EXPECT_EQ(r.ffb->nu, 2);
    EXPECT_EQ(r.ffb->nv, 1);
  }
}

// ---- Fit ------------------------------------------------------------------

// Samples of a bicubic with their parameters bring a flat start surface of
// the same knots onto it.
TEST_F(FfbLoopTest, FitReproducesASampledBicubic)
{
  const SurfaceFixture target = bicubic();
  nurbs_test::ReferenceSurface ref(target);
  SurfaceFixture start = target;
  for (std::size_t q = 2; q < start.points.size(); q += 3) start.points[q] = 0.0;
  Record r(start);
  std::vector<std::array<double, 3>> pts;
  std::vector<std::array<double, 2>> uv;
  for (int i = 0; i <= 10; ++i)
    for (int j = 0; j <= 10; ++j) {
      const auto p = ref.point(i / 10.0, j / 10.0);
      pts.push_back({p[0], p[1], p[2]});
      uv.push_back({i / 10.0, j / 10.0});
    }
  r.addSet(pts, uv, 1e-6, 1.0);
  ASSERT_EQ(nu_ffb_refine_point_sample(r.ffb), 0);
  ASSERT_EQ(nu_ffb_fit_srf(r.ffb), 0);
  nurbs_test::expectSameShape(target, r.ffb->srf, 0, 1, 0, 1, "fitted");
  int pass = 0;
  double d[2];
  ASSERT_EQ(nu_ffb_check_fit(r.ffb, &pass, d), 0);
  EXPECT_EQ(pass, 1);
  EXPECT_LT(d[0], 1e-6);
}

}  // namespace

namespace {

// A flat bicubic with x = u + shift, y = v (Greville abscissae as control
// coordinates), two spans in u.
SurfaceFixture flatTwoSpan(double shift)
{
  const double gu[5] = {0, 1.0 / 6, 0.5, 5.0 / 6, 1}, gv[4] = {0, 1.0 / 3, 2.0 / 3, 1};
  return nurbs_test::gridSurface("flat two-span", 3, 3, nurbs_test::clamped(3, {0.5}, 0, 1),
                                 nurbs_test::clamped(3, {}, 0, 1),
                                 [&](int i, int j) { return std::array<double, 3>{gu[i] + shift, gv[j], 0.0}; });
}

// Edge conditions on the v-min row of S (every other row fixed) against R
// shifted by 0.2 in x: the row moves onto R's normal lines.
TEST_F(FfbLoopTest, EdgeConditionsPutTheEdgeOnTheReferenceNormalLines)
{
  struct Case {
    const char* what;
    double x;
    int knots, corner;
    std::vector<double> exact;  // parameters along the edge that must be met exactly
  };
  const std::vector<Case> cases = {
      {"soft samples, knots and corners", 1.0, 1, 3, {0.0, 0.5, 1.0}},
      {"corners only", -1.0, 0, 3, {0.0, 1.0}},
      {"start corner only", -1.0, 0, 1, {0.0}},
  };
  for (const Case& c : cases) {
    nu_surface* S = nurbs_test::buildSurface(flatTwoSpan(0.0));
    nu_surface* R = nurbs_test::buildSurface(flatTwoSpan(0.2));
    int st = 0;
    nu_mvls* ls = nu_mvls_ob(O(S), 0, &st);
    ASSERT_NE(ls, nullptr);
    nu_mvls_con_srf_bnd_1(ls, 0, 0, 0, 3, 0, &st);
    nu_mvls_fix(ls, &st);
    ASSERT_EQ(st, 0);
    nu_mvls_haze_same(ls, 0, 1e-6, &st);
    EXPECT_EQ(nu_ffb_edge_con(ls, R, 0, 0, c.x, c.knots, c.corner), 0) << c.what;
    nu_mvls_solve(ls, &st);
    EXPECT_EQ(st, 0) << c.what;
    nu_mvls_db(&ls, &st);
    for (double u : c.exact) {
      double P[3];
      nu_eval2_0(u, 0.0, O(S), P);
      EXPECT_NEAR(P[0], u + 0.2, 1e-9) << c.what << " at " << u;
      EXPECT_NEAR(P[1], 0.0, 1e-9) << c.what << " at " << u;
    }
    if (c.x > 0) {
      for (double u : {0.1, 0.3, 0.7, 0.9}) {
        double P[3];
        nu_eval2_0(u, 0.0, O(S), P);
        EXPECT_NEAR(P[0], u + 0.2, 1e-6) << c.what << " at " << u;
      }
    }
    double P[3];
    nu_eval2_0(0.5, 1.0, O(S), P);  // the fixed rows stay
    EXPECT_NEAR(P[0], 0.5, 1e-12) << c.what;
    nurbs_test::drop(S);
    nurbs_test::drop(R);
  }
}

TEST_F(FfbLoopTest, EdgeConditionsRefuseBadArguments)
{
  nu_surface* S = nurbs_test::buildSurface(flatTwoSpan(0.0));
  int st = 0;
  nu_mvls* ls = nu_mvls_ob(O(S), 0, &st);
  nu_mvls_fix(ls, &st);
  EXPECT_EQ(nu_ffb_edge_con(ls, S, 0, 4, 1.0, 0, 0), 3);
  EXPECT_EQ(nu_ffb_edge_con(ls, S, 0, -1, 1.0, 0, 0), 3);
  EXPECT_EQ(nu_ffb_edge_con(ls, S, 1, 0, 1.0, 0, 0), 1);  // no object 1
  EXPECT_EQ(nu_ffb_edge_con(nullptr, S, 0, 0, 1.0, 0, 0), 1);
  EXPECT_EQ(nu_ffb_edge_con(ls, nullptr, 0, 0, 1.0, 0, 0), 2);
  nu_mvls_db(&ls, &st);
  nurbs_test::drop(S);
}

}  // namespace
