#include "nurbs/blends/point_set_curves.h"

#include "nurbs/blends/point_set_points.h"
#include "nurbs/blends/tests/point_clouds.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace nurbs_test;

class PointSetCurvesTest : public KernelTest {};

constexpr double kR = 2.0;
constexpr double kTol = 1e-3;

nu_curve* interpolant(const std::vector<std::vector<double>>& pts)
{
  PointList list(3, pts);
  int status = 0;
  return nu_crv_cub_intp_cpl(list.get(), nullptr, 0, nullptr, 0, 0, &status);
}

Xyz pointOf(nu_curve* c, double t)
{
  double P[3];
  nu_eval1_0(t, O(c->bs0), P);
  return at(P);
}
double firstKnot(const nu_curve* c) { return *c->bs0->node0->t; }
double lastKnot(const nu_curve* c) { return *c->bs0->noden->t; }

// The largest distance from n points of a to the dense polyline of b.
double strayFrom(nu_curve* a, nu_curve* b, int n = 100)
{
  std::vector<Xyz> dense;
  for (int i = 0; i <= 3000; ++i) dense.push_back(pointOf(b, firstKnot(b) + (lastKnot(b) - firstKnot(b)) * i / 3000));
  double worst = 0;
  for (int i = 0; i <= n; ++i) {
    const Xyz P = pointOf(a, firstKnot(a) + (lastKnot(a) - firstKnot(a)) * i / n);
    double best = 1e300;
    for (const auto& Q : dense) best = std::min(best, len(sub(P, Q)));
    worst = std::max(worst, best);
  }
  return worst;
}

// The largest departure of n points of the curve from the sphere.
double offSphere(nu_curve* c, int n = 100)
{
  double worst = 0;
  for (int i = 0; i <= n; ++i)
    worst = std::max(worst, std::fabs(len(pointOf(c, firstKnot(c) + (lastKnot(c) - firstKnot(c)) * i / n)) - kR));
  return worst;
}

std::unique_ptr<PointList> floorCloud()
{
  return cloudOf(gridPoints(20, 0, 1, 0, 1, [](double s, double t) { return Xyz{s, t, 0}; }));
}

std::unique_ptr<PointList> sphereCap()
{
  return cloudOf(gridPoints(30, 0.2, 1.2, 0.1, 1.1, [](double lon, double lat) { return onSphere(kR, lon, lat); }));
}

// A guide far from a cloud sparser than the radius (every gathering finds
// a single point, so every projection fails): the result is the
// least-squares refit of the guide itself, over its chord length.
TEST_F(PointSetCurvesTest, FarGuideGivesItsOwnRefit)
{
  const auto cloud = floorCloud();
  nu_curve* guide = interpolant({{0, 5, 0}, {1, 5, 0.3}, {2, 5, 0}, {3, 5, -0.3}});
  ASSERT_NE(guide, nullptr);
  nu_curve* out = nullptr;
  ASSERT_EQ(pset_crv_from_crv(cloud->get(), guide, 0, nullptr, nullptr, nullptr, nullptr, 0.02, kTol, 1, -1, &out), 0);
  ASSERT_NE(out, nullptr);
  EXPECT_LT(strayFrom(out, guide), 2 * kTol);
  EXPECT_LT(strayFrom(guide, out), 2 * kTol);
  EXPECT_EQ(firstKnot(out), 0.0);
  EXPECT_EQ(out->bs0->m, 3);
  EXPECT_EQ(out->bs0->rat, 0);
  nu_db_crv(&out);
  nu_db_crv(&guide);
}

// With every projection failing, the stored sequence shows in the chord
// length (the result's domain): a constraint at a sample's parameter
// replaces that sample in the curve form, and goes just before it in the
// edge form (whose failed samples inside a span are dropped). A
// constraint at the first knot replaces the start in both.
TEST_F(PointSetCurvesTest, ConstraintReplacesOrPrecedesTheSample)
{
  const auto cloud = floorCloud();
  const pset_pair same{cloud->get(), cloud->get()};
  const double radii[2] = {0.02, 0.02};  // below the spacing: every projection fails
  nu_curve* guide = interpolant({{0, 5, 0}, {1, 5, 0}, {2, 5, 0}, {3, 5, 0}});
  ASSERT_NE(guide, nullptr);
  int counts[3];
  ASSERT_EQ(pset_bs_span_samples(counts, guide->bs0, 0.5 / std::sqrt(kTol)), 3);
  auto G = [&](double t) { return pointOf(guide, t); };
  struct Row {
    const char* name;
    double t;
    Xyz C;
  };
  const Row rows[] = {{"at a span end", 1.0, {1, 5.2, 0}}, {"at the first knot", 0.0, {0, 5.1, 0}}};
  for (const Row& r : rows) {
    // Curve form: the guide's samples, the one at t replaced by C.
    std::vector<Xyz> seq{r.t == 0 ? r.C : G(0)};
    for (int s = 0; s < 3; ++s)
      for (int k = 1; k <= counts[s]; ++k) {
        const double t = s + static_cast<double>(k) / counts[s];
        seq.push_back(t == r.t ? r.C : G(t));
      }
    // Edge form: span ends only, C before the sample at t.
    std::vector<Xyz> edge{r.t == 0 ? r.C : G(0)};
    for (int s = 1; s <= 3; ++s) {
      if (s == r.t) edge.push_back(r.C);
      edge.push_back(G(s));
    }
    auto chord = [](const std::vector<Xyz>& v, const Xyz& upTo, double* at) {
      double L = 0;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (i) L += len(sub(v[i], v[i - 1]));
        if (v[i] == upTo) *at = L;
      }
      return L;
    };
    double* cp[1] = {const_cast<double*>(r.C.data())};
    const double par[1] = {r.t};
    nu_curve* a = nullptr;
    nu_curve* b = nullptr;
    ASSERT_EQ(pset_crv_from_crv(cloud->get(), guide, 1, cp, nullptr, nullptr, par, 0.02, kTol, 1, -1, &a), 0) << r.name;
    ASSERT_EQ(pset_edge_from_crv(&same, guide, 1, cp, nullptr, nullptr, par, radii, nullptr, nullptr, -1, &b), 0)
        << r.name;
    double atA = -1, atB = -1;
    EXPECT_NEAR(lastKnot(a), chord(seq, r.C, &atA), 1e-9) << r.name;
    EXPECT_NEAR(lastKnot(b), chord(edge, r.C, &atB), 1e-9) << r.name;
    EXPECT_LT(len(sub(pointOf(a, atA), r.C)), 1e-7) << r.name;  // through the constraint exactly
    EXPECT_LT(len(sub(pointOf(b, atB), r.C)), 1e-7) << r.name;
    nu_db_crv(&a);
    nu_db_crv(&b);
  }
  nu_db_crv(&guide);
}

// A guide above the sphere cap is drawn onto it; through points with the
// last one as a constraint end there exactly; a closed flag with ends apart
// interpolates open.
TEST_F(PointSetCurvesTest, CurvesOnTheSphereCap)
{
  const auto cloud = sphereCap();
  std::vector<std::vector<double>> through;
  for (int i = 0; i <= 4; ++i) {
    const Xyz P = onSphere(kR + 0.02, 0.4 + 0.15 * i, 0.5 + 0.05 * i);
    through.push_back({P[0], P[1], P[2]});
  }
  nu_curve* guide = interpolant(through);
  ASSERT_NE(guide, nullptr);
  nu_curve* out = nullptr;
  ASSERT_EQ(pset_crv_from_crv(cloud->get(), guide, 0, nullptr, nullptr, nullptr, nullptr, 0.3, kTol, 1, 0.0, &out), 0);
  EXPECT_LT(offSphere(out), 2 * kTol);
  nu_db_crv(&out);

  PointList list(3, through);
  double* cp[1] = {through.back().data()};
  ASSERT_EQ(pset_crv_from_pts(cloud->get(), list.get(), 1, 1, cp, nullptr, nullptr, 0.3, kTol, 1, 0.0, &out), 0);
  EXPECT_EQ(out->form, 0);
  EXPECT_LT(len(sub(pointOf(out, lastKnot(out)), at(cp[0]))), 1e-7);
  nu_db_crv(&out);

  double stray[3] = {9, 9, 9};
  double* missing[1] = {stray};
  EXPECT_EQ(pset_crv_from_pts(cloud->get(), list.get(), 0, 1, missing, nullptr, nullptr, 0.3, kTol, 1, 0.0, &out), 1);
  EXPECT_EQ(out, nullptr);
  nu_db_crv(&guide);
}

// The crease of two planar clouds drawn from a guide beside it lies on
// their common line.
TEST_F(PointSetCurvesTest, EdgeAlongTheCrease)
{
  const auto floor = cloudOf(gridPoints(20, -1, 1, -1, 1, [](double s, double t) { return Xyz{s, t, 0}; }));
  const auto wall = cloudOf(gridPoints(20, -1, 1, -1, 1, [](double s, double t) { return Xyz{s, 0.2 * t, t}; }));
  const pset_pair pair{floor->get(), wall->get()};
  nu_curve* guide = interpolant({{-0.6, 0.05, 0.04}, {0, 0.06, 0.05}, {0.6, 0.05, 0.04}});
  ASSERT_NE(guide, nullptr);
  nu_curve* out = nullptr;
  ASSERT_EQ(pset_edge_from_crv(&pair, guide, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0.0, &out), 0);
  for (int i = 0; i <= 50; ++i) {
    const Xyz P = pointOf(out, lastKnot(out) * i / 50);
    EXPECT_LT(std::hypot(P[1], P[2]), 2 * kTol) << i;
  }
  EXPECT_NEAR(pointOf(out, 0)[0], -0.6, 0.01);
  nu_db_crv(&out);
  nu_db_crv(&guide);
}

// The section of the cap by a plane along a guide in that plane lies in
// the plane and on the sphere.
TEST_F(PointSetCurvesTest, SectionInAPlane)
{
  const auto cloud = sphereCap();
  const double x = 1.0, Q[3] = {x, 0, 0}, n[3] = {1, 0, 0};
  std::vector<std::vector<double>> pts;
  for (int i = 0; i <= 3; ++i) {
    const double z = 0.9 + 0.15 * i, y = std::sqrt(kR * kR - x * x - z * z);
    pts.push_back({x, 1.02 * y, 1.02 * z});
  }
  nu_curve* guide = interpolant(pts);
  ASSERT_NE(guide, nullptr);
  nu_curve* out = nullptr;
  ASSERT_EQ(pset_crv_in_plane_from_crv(cloud->get(), Q, n, guide, 0.3, kTol, 1, 0.0, &out), 0);
  for (int i = 0; i <= 50; ++i) EXPECT_NEAR(pointOf(out, lastKnot(out) * i / 50)[0], x, 1e-7) << i;
  EXPECT_LT(offSphere(out), 2 * kTol);
  nu_db_crv(&out);
  nu_db_crv(&guide);
}

// Samples per span: at least 6 below degree 3, twice the degree above; a
// span of zero length gets no entry.
TEST_F(PointSetCurvesTest, SpanSampleCounts)
{
  struct Row {
    int m, n, zeroSpan, least;
  };
  for (const Row& r : {Row{2, 3, 1, 6}, Row{5, 2, -1, 10}, Row{3, 4, 2, 6}}) {
    nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, r.m, r.n, 0, 0, 1);
    ASSERT_NE(bs, nullptr);
    int i = 0;
    for (nu_cnode* c = bs->node0; i < r.n + r.m; c = c->next, ++i) c->Pw[0] = c->Pw[1] = c->Pw[2] = 1e-3 * i;
    if (r.zeroSpan >= 0) {
      nu_cnode* c = bs->node0;
      for (int k = 0; k < r.zeroSpan; ++k) c = c->next;
      *c->next->t = *c->t;
    }
    int counts[8];
    const int spans = pset_bs_span_samples(counts, bs, 15.0);
    EXPECT_EQ(spans, r.zeroSpan >= 0 ? r.n - 1 : r.n) << r.m;
    for (int k = 0; k < spans; ++k) EXPECT_EQ(counts[k], r.least) << r.m;
    nu_db_bs(&bs);
  }
}

// Bad input is refused before anything is built.
TEST_F(PointSetCurvesTest, BadInput)
{
  const auto cloud = floorCloud();
  nu_curve* guide = interpolant({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  nu_curve* out = nullptr;
  double P[3] = {0, 0, 0};
  double* cp[1] = {P};
  double* none[1] = {nullptr};
  const double par[1] = {0.5}, past[1] = {9};
  EXPECT_EQ(pset_crv_from_crv(nullptr, guide, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, &out), 1);
  EXPECT_EQ(pset_crv_from_crv(cloud->get(), nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, &out), 1);
  EXPECT_EQ(pset_crv_from_crv(cloud->get(), guide, 1, cp, nullptr, nullptr, nullptr, 0, 0, 0, 0, &out), 1);
  EXPECT_EQ(pset_crv_from_crv(cloud->get(), guide, 1, none, nullptr, nullptr, par, 0, 0, 0, 0, &out), 2);
  EXPECT_EQ(pset_crv_from_crv(cloud->get(), guide, 1, cp, nullptr, nullptr, past, 0, 0, 0, 0, &out), 1);
  PointList one(3, {{0, 0, 0}});
  const pset_pair pair{cloud->get(), cloud->get()};
  EXPECT_EQ(pset_edge_from_pts(&pair, one.get(), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out), 1);
  EXPECT_EQ(pset_edge_from_pts(&pair, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, &out), 1);
  EXPECT_EQ(out, nullptr);
  nu_db_crv(&guide);
}

}  // namespace
