#include "nurbs/surfaces/boundary_spline_fits.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_eval.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using BoundarySplineFitsTest = nurbs_test::KernelTest;

// Sample storage: points of 3 doubles and the pointer list over them.
struct Samples {
  std::vector<std::array<double, 3>> P;
  std::vector<double*> ptrs;
  Samples(int n, const std::function<std::array<double, 3>(double)>& f)
  {
    for (int i = 0; i < n; ++i) P.push_back(f(static_cast<double>(i) / (n - 1)));
    for (auto& p : P) ptrs.push_back(p.data());
  }
  double** list() { return ptrs.data(); }
  int count() const { return static_cast<int>(P.size()); }
};

// A clamped cubic on [0, 1] with n uniform spans, control points zero.
nu_spline* startSpline(int n)
{
  std::vector<double> knots(3, 0.0);
  for (int i = 1; i < n; ++i) knots.push_back(static_cast<double>(i) / n);
  knots.insert(knots.end(), 3, 1.0);
  std::vector<double> points(static_cast<std::size_t>(3 * (n + 3)), 0.0);
  int status = 0;
  return nu_bs_array(3, n, knots.data(), 0, points.data(), 3, 0, &status);
}

std::vector<double> knotsOf(const nu_spline* bs)
{
  std::vector<double> k;
  for (const nu_cnode* c = bs->node0; c; c = c->next) {
    if (k.empty() || *c->t != k.back()) k.push_back(*c->t);
    if (c == bs->noden) break;
  }
  return k;
}

bool hasKnot(const nu_spline* bs, double t)
{
  for (double k : knotsOf(bs))
    if (std::fabs(k - t) < 1e-9) return true;
  return false;
}

// A straight line with bumps {a, b, height} over x in [a, b].
std::function<std::array<double, 3>(double)> bumps(std::vector<std::array<double, 3>> shapes)
{
  return [shapes](double x) {
    double y = 0.0;
    for (const auto& s : shapes)
      if (x > s[0] && x < s[1]) y += s[2] * std::pow(std::sin(M_PI * (x - s[0]) / (s[1] - s[0])), 2);
    return std::array<double, 3>{x, y, 0.0};
  };
}

// With room for one more span, only the span holding the bump is split.
TEST_F(BoundarySplineFitsTest, OnlyTheWorstSpansAreRefined)
{
  Samples s(201, bumps({{{0.55, 0.7, 0.01}}}));
  double** P[1] = {s.list()};
  const int counts[1] = {s.count()};
  nu_spline* bs[1] = {startSpline(4)};
  EXPECT_EQ(nu_bs_cmp_fit_by_spans(P, nullptr, 1, counts, nullptr, 1e-9, 0.1, 5, 0, bs), 2);
  EXPECT_EQ(knotsOf(bs[0]).size(), 6u);
  EXPECT_TRUE(hasKnot(bs[0], 0.625));
  nu_db_bs(&bs[0]);

  // A large and a small bump: the small one's span stays whole while the
  // large one takes both new spans.
  Samples t(201, bumps({{{0.55, 0.7, 0.05}}, {{0.05, 0.2, 0.002}}}));
  double** Q[1] = {t.list()};
  bs[0] = startSpline(4);
  nu_bs_cmp_fit_by_spans(Q, nullptr, 1, counts, nullptr, 1e-9, 0.1, 6, 0, bs);
  EXPECT_EQ(knotsOf(bs[0]).size(), 7u);
  EXPECT_FALSE(hasKnot(bs[0], 0.125));
  EXPECT_TRUE(hasKnot(bs[0], 0.625));
  nu_db_bs(&bs[0]);
}

TEST_F(BoundarySplineFitsTest, SpanShortOfDataStopsTheFit)
{
  Samples s(3, bumps({}));
  double** P[1] = {s.list()};
  const int counts[1] = {s.count()};
  nu_spline* bs[1] = {startSpline(4)};
  EXPECT_EQ(nu_bs_cmp_fit_by_spans(P, nullptr, 1, counts, nullptr, 1.0, 0.1, 10, 0, bs), 2);
  EXPECT_EQ(knotsOf(bs[0]).size(), 5u);
  nu_db_bs(&bs[0]);
}

// Two arcs with radial normals fitted from Bezier cubics: both splines end
// with the same knots, every sample within the tolerance, the tangents
// perpendicular to the normals; an impossible tolerance stops at the span
// limit.
TEST_F(BoundarySplineFitsTest, CompatibleSplinesFollowPointsAndNormals)
{
  auto arc = [](double r, double z) {
    return [r, z](double s) { return std::array<double, 3>{r * std::cos(2.5 * s), r * std::sin(2.5 * s), z}; };
  };
  Samples a(120, arc(1.0, 0.0)), b(90, arc(2.0, 1.0));
  std::vector<std::array<double, 3>> na, nb;
  for (auto& p : a.P) na.push_back({p[0], p[1], 0.0});
  for (auto& p : b.P) nb.push_back({p[0] / 2, p[1] / 2, 0.0});
  std::vector<double*> pa, pb;
  for (auto& n : na) pa.push_back(n.data());
  for (auto& n : nb) pb.push_back(n.data());
  double** P[2] = {a.list(), b.list()};
  double** N[2] = {pa.data(), pb.data()};
  const int counts[2] = {a.count(), b.count()};
  std::vector<int> ha(static_cast<std::size_t>(a.count()), 0), hb(static_cast<std::size_t>(b.count()), 0);
  ha.front() = ha.back() = hb.front() = hb.back() = 1;
  int* H[2] = {ha.data(), hb.data()};
  nu_spline* bs[2] = {nullptr, nullptr};
  const int result = nu_bs_cmp_fit_by_spans(P, N, 2, counts, H, 1e-4, 1e-2, 30, 3, bs);
  ASSERT_NE(bs[0], nullptr);
  ASSERT_NE(bs[1], nullptr);
  EXPECT_LE(result, 1);
  EXPECT_EQ(knotsOf(bs[0]), knotsOf(bs[1]));
  for (int l = 0; l < 2; ++l) {
    double E0[3], E1[3];
    nu_eval_bs_0(0.0, bs[l], E0);
    nu_eval_bs_0(1.0, bs[l], E1);
    for (int x = 0; x < 3; ++x) {
      EXPECT_NEAR(E0[x], P[l][0][x], 1e-12);
      EXPECT_NEAR(E1[x], P[l][counts[l] - 1][x], 1e-12);
    }
    double Q[3], D[3];
    nu_eval_bs_1(0.0, bs[l], Q, D);
    EXPECT_NEAR((D[0] * N[l][0][0] + D[1] * N[l][0][1]) / std::hypot(D[0], D[1]), 0.0, 1e-9);
    for (int i = 0; i <= 40; ++i) {
      nu_eval_bs_0(i / 40.0, bs[l], Q);
      EXPECT_NEAR(std::hypot(Q[0], Q[1]), l == 0 ? 1.0 : 2.0, 2e-4);
    }
  }
  nu_db_bs(&bs[0]);
  nu_db_bs(&bs[1]);

  nu_spline* lone[1] = {startSpline(2)};
  EXPECT_EQ(nu_bs_cmp_fit_by_spans(P, nullptr, 1, counts, nullptr, 1e-13, 1e-2, 8, 0, lone), 2);
  EXPECT_EQ(knotsOf(lone[0]).size(), 9u);
  nu_db_bs(&lone[0]);
}

TEST_F(BoundarySplineFitsTest, UnknownEndFlagIsReported)
{
  Samples s(20, bumps({}));
  double** P[1] = {s.list()};
  const int counts[1] = {s.count()};
  std::vector<int> h(20, 0);
  h[5] = 7;
  int* H[1] = {h.data()};
  nu_spline* bs[1] = {startSpline(1)};
  testing::internal::CaptureStdout();
  EXPECT_EQ(nu_bs_cmp_fit_by_spans(P, nullptr, 1, counts, H, 1e-6, 0.1, 4, 0, bs), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "bad h value 7\n");
  nu_db_bs(&bs[0]);
}

// End flags of joined pieces: a piece of two or more points ends flagged;
// a later piece whose first point has a normal starts flagged instead.
TEST_F(BoundarySplineFitsTest, JoinedPiecesCarryEndFlags)
{
  double p[6][3] = {}, n[3][3] = {};
  double* A[3] = {p[0], p[1], p[2]};
  double* B[1] = {p[3]};
  double* C[2] = {p[4], p[5]};
  double* NB[1] = {n[0]};
  double* NC[2] = {n[1], n[2]};
  struct Case {
    bool normals;
    std::vector<int> h;
  } cases[] = {{true, {1, 0, 0, 0, 1, 1}}, {false, {1, 0, 1, 0, 0, 1}}};
  for (const Case& c : cases) {
    double** pts[3] = {A, B, C};
    double** nml[3] = {nullptr, c.normals ? NB : nullptr, c.normals ? NC : nullptr};
    const int counts[3] = {3, 1, 2};
    nu_side_list L;
    ASSERT_EQ(nu_side_list_concat(3, counts, pts, nml, &L), 0);
    ASSERT_EQ(L.count, 6);
    EXPECT_EQ(std::vector<int>(L.h, L.h + 6), c.h);
    EXPECT_EQ(L.pts[3], p[3]);
    EXPECT_EQ(L.nmls[4], c.normals ? n[1] : nullptr);
    nu_side_list_free(&L);
  }
  nu_side_list L;
  const int none[1] = {0};
  double** nothing[1] = {nullptr};
  EXPECT_EQ(nu_side_list_concat(1, none, nothing, nullptr, &L), 1);
}

// The four sides of a curved square fitted in pairs: opposite sides share
// their knots, every side runs through its corners and meets its corner
// normals perpendicularly.
TEST_F(BoundarySplineFitsTest, PairsOfOppositeSidesShareKnots)
{
  auto side = [](int k) {
    return [k](double s) {
      const double w = 0.1 * std::sin(M_PI * s);
      switch (k) {
        case 0: return std::array<double, 3>{s, -w, 0};
        case 1: return std::array<double, 3>{1 + w, s, 0};
        case 2: return std::array<double, 3>{s, 1 + w, 0};
        default: return std::array<double, 3>{-w, s, 0};
      }
    };
  };
  Samples s0(60, side(0)), s1(40, side(1)), s2(50, side(2)), s3(70, side(3));
  Samples* S[4] = {&s0, &s1, &s2, &s3};
  double corner[4][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  double* corners[4] = {corner[0], corner[1], corner[2], corner[3]};
  const int pieces[4] = {1, 1, 1, 1};
  int c[4][1];
  double** lists[4][1];
  int* counts[4];
  double*** pts[4];
  for (int k = 0; k < 4; ++k) {
    c[k][0] = S[k]->count();
    lists[k][0] = S[k]->list();
    counts[k] = c[k];
    pts[k] = lists[k];
  }
  nu_spline* B[4];
  for (nu_spline*& b : B) b = startSpline(1);
  EXPECT_EQ(nu_bnd_pairs_fit(corners, pieces, 1e-4, 1e-2, counts, pts, nullptr, 12, 12, B), 0);
  EXPECT_EQ(knotsOf(B[0]), knotsOf(B[2]));
  EXPECT_EQ(knotsOf(B[1]), knotsOf(B[3]));
  for (int k = 0; k < 4; ++k) {
    double E[3];
    nu_eval_bs_0(1.0, B[k], E);
    const auto& last = S[k]->P.back();
    for (int x = 0; x < 3; ++x) EXPECT_NEAR(E[x], last[static_cast<std::size_t>(x)], 1e-12) << k;
    nu_db_bs(&B[k]);
  }
}

}  // namespace
