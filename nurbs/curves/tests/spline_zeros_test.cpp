#include "nurbs/curves/spline_zeros.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/knot_insertion.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class SplineZeros : public KernelTest {};

// A test's spline, dropped when the test ends (also after a failed assertion).
using Owned = std::unique_ptr<nu_spline, void (*)(nu_spline*)>;
Owned own(nu_spline* bs) { return Owned(bs, drop); }

struct Zero {
  double t;
  int order, left, right, pos, isolated;
};

std::vector<Zero> listOf(const nu_bspt* r)
{
  std::vector<Zero> out;
  for (; r; r = r->next) out.push_back({r->t, r->order, r->left, r->right, r->pos, r->isolated});
  return out;
}

// The zeros of the spline, the list destroyed again.
std::vector<Zero> zerosOf(nu_spline* bs, double eps)
{
  nu_bspt* head = nu_zeros_bs_tol(bs, eps);
  if (head) {
    EXPECT_EQ(head->prev, nullptr);
  }
  std::vector<Zero> out = listOf(head);
  nu_db_bspt(&head);
  return out;
}

// A scalar spline on clamped knots with the given inner knots on [a, b].
SplineFixture scalar(int m, std::vector<double> inner, double a, double b, std::vector<double> values)
{
  return SplineFixture{"scalar", m, 1, 0, clampedKnots(m, std::move(inner), a, b), std::move(values)};
}

void expectZeros(const std::vector<Zero>& got, const std::vector<Zero>& want, const std::string& name)
{
  ASSERT_EQ(got.size(), want.size()) << name;
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(name + " record " + std::to_string(i));
    EXPECT_NEAR(got[i].t, want[i].t, 1e-12);
    EXPECT_EQ(got[i].order, want[i].order);
    EXPECT_EQ(got[i].left, want[i].left);
    EXPECT_EQ(got[i].right, want[i].right);
    EXPECT_EQ(got[i].pos, want[i].pos);
    EXPECT_EQ(got[i].isolated, want[i].isolated);
  }
}

TEST_F(SplineZeros, RecordsCarrySidesOrderAndPlace)
{
  const double r = std::sqrt(0.5);
  struct Case {
    std::string name;
    SplineFixture f;
    std::vector<Zero> want;
  };
  const std::vector<Case> cases = {
      {"t - 0.5", scalar(1, {}, 0, 1, {-0.5, 0.5}), {{0.5, 0, -1, 1, 0, 1}}},
      {"t - 0.5 rational", {"rational", 2, 1, 1, {0, 0, 1, 1}, {-0.5, 1, 0, r, 0.5, 1}}, {{0.5, 0, -1, 1, 0, 1}}},
      {"0.5 - t cubic", scalar(3, {0.25, 0.75}, 0, 1, {0.5, 0.5 - 1.0 / 12, 0.5 - 1.0 / 3, -0.5 + 1.0 / 3, -0.5 + 1.0 / 12, -0.5}),
       {{0.5, 0, 1, -1, 0, 1}}},
      {"touching (t - 0.5)^2", scalar(2, {}, 0, 1, {0.25, -0.25, 0.25}), {{0.5, 1, 1, 1, 0, 1}}},
      {"touching -(t - 1.5)^2 inside a span", scalar(2, {1, 2}, 0, 3, {-2.25, -0.75, 0.25, -0.75, -2.25}),
       {{1.5, 1, -1, -1, 0, 1}}},
      {"zero at a knot, twice", scalar(1, {1}, 0, 2, {-1, 0, 1}), {{1, 0, -1, 1, 1, 1}, {1, 0, -1, 1, -1, 1}}},
      {"zero on two adjacent spans", scalar(1, {1, 2, 3}, 0, 4, {1, 0, 0, 0, 1}),
       {{1, 0, 1, -1, 1, 1}, {1, 2, 0, 0, -1, 0}, {3, 2, 0, 0, 1, 0}, {3, 0, -1, 1, -1, 1}}},
      {"constant 0", scalar(3, {1}, 0, 2, {0, 0, 0, 0, 0}), {{0, 2, 0, 0, -2, 0}, {2, 2, 0, 0, 2, 0}}},
      {"positive", scalar(2, {1}, 0, 2, {1, 0.5, 0.5, 1}), {}},
      {"negative", scalar(2, {1}, 0, 2, {-1, -0.5, -0.5, -1}), {}},
  };
  for (const Case& c : cases) {
    nu_spline* bs = buildSpline(c.f);
    expectZeros(zerosOf(bs, 1e-9), c.want, c.name);
    drop(bs);
  }
}

// The value of coordinate 0 by the reference evaluator.
double valueAt(const SplineFixture& f, double t)
{
  const ReferenceSpline ref(f);
  return ref.evaluate(t, 0, t >= ref.end())[0][0];
}

// Every sign change between dense samples holds a reported zero, and every
// reported isolated zero is a zero of the function.
void expectAllSignChangesFound(const SplineFixture& f, nu_spline* bs, const std::string& name)
{
  SCOPED_TRACE(name);
  const ReferenceSpline ref(f);
  const double a = ref.start(), b = ref.end();
  nu_bspt* head = nu_zeros_bs(bs);
  const std::vector<Zero> zeros = listOf(head);
  nu_db_bspt(&head);
  for (std::size_t i = 1; i < zeros.size(); ++i) EXPECT_LE(zeros[i - 1].t, zeros[i].t);
  for (const Zero& z : zeros) {
    if (z.isolated) {
      EXPECT_NEAR(valueAt(f, z.t), 0.0, 1e-7) << "at " << z.t;
    }
  }
  const int samples = 4000;
  double x0 = a, f0 = valueAt(f, a);
  for (int i = 1; i <= samples; ++i) {
    const double x1 = a + (b - a) * i / samples, f1 = valueAt(f, x1);
    if ((f0 < -1e-9 && f1 > 1e-9) || (f0 > 1e-9 && f1 < -1e-9)) {
      bool found = false;
      for (const Zero& z : zeros) found = found || (z.t >= x0 - 1e-12 && z.t <= x1 + 1e-12);
      EXPECT_TRUE(found) << "sign change in [" << x0 << ", " << x1 << "]";
    }
    x0 = x1;
    f0 = f1;
  }
}

TEST_F(SplineZeros, EverySignChangeOfTheCatalogueIsFound)
{
  for (const SplineFixture& f : splineCatalogue()) {
    nu_spline* bs = buildSpline(f);
    expectAllSignChangesFound(f, bs, f.name);
    drop(bs);
  }
}

TEST_F(SplineZeros, ZerosSurviveKnotInsertion)
{
  // The same functions with extra knots (and Bezier-span forms) have the
  // same zeros.
  for (const SplineFixture& f : splineCatalogue()) {
    nu_spline* bs = buildSpline(f);
    const ReferenceSpline ref(f);
    const double a = ref.start(), b = ref.end();
    nu_bs_add_kn(a + 0.37 * (b - a), 1, bs);
    nu_bs_add_kn(a + 0.61 * (b - a), bs->m, bs);
    expectAllSignChangesFound(readBack(bs), bs, f.name + " refined");
    drop(bs);
  }
}

TEST_F(SplineZeros, SmallEndOfAMixedSpanStillSearchesItsInterior)
{
  // Two Bezier spans joined at t = 1 where the function touches 0; the
  // second, (0, 1, -2, 1), crosses 0 twice more inside. Its end value is
  // within eps while its inner values are not: both inner crossings must
  // be reported besides the zero at the knot.
  const SplineFixture f{"touch then cross", 3, 1, 0, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {1, 1, 1, 0, 1, -2, 1}};
  const Owned owned = own(buildSpline(f));
  nu_spline* bs = owned.get();
  const std::vector<Zero> zeros = zerosOf(bs, 1e-9);
  const double u1 = (12 - std::sqrt(24.0)) / 20, u2 = (12 + std::sqrt(24.0)) / 20;
  std::vector<double> ts;
  for (const Zero& z : zeros) ts.push_back(z.t);
  ASSERT_EQ(ts.size(), 4u);
  EXPECT_EQ(ts[0], 1.0);
  EXPECT_EQ(ts[1], 1.0);
  EXPECT_NEAR(ts[2], 1 + u1, 1e-12);
  EXPECT_NEAR(ts[3], 1 + u2, 1e-12);
  EXPECT_EQ(zeros[2].left, 1);
  EXPECT_EQ(zeros[2].right, -1);
  EXPECT_EQ(zeros[3].left, -1);
  EXPECT_EQ(zeros[3].right, 1);
  expectAllSignChangesFound(f, bs, f.name);

  // The same with the end value small but not 0.
  nu_bs_node_at(bs, 3)->Pw[0] = 1e-10;
  const std::vector<Zero> nearly = zerosOf(bs, 1e-9);
  ASSERT_EQ(nearly.size(), 4u);
  EXPECT_EQ(nearly[1].t, 1.0);
  EXPECT_EQ(nearly[1].pos, -1);
  EXPECT_NEAR(nearly[2].t, 1 + u1, 1e-9);
  EXPECT_NEAR(nearly[3].t, 1 + u2, 1e-9);
}

TEST_F(SplineZeros, DefaultToleranceFollowsTheRange)
{
  // A range below 1 uses sqrt(NU_tol_mach) itself.
  const double e = std::sqrt(NU_tol_mach);
  struct Case {
    double value;
    std::size_t records;
  };
  for (const Case& c : {Case{0.9 * e, 2}, Case{-0.9 * e, 2}, Case{1.1 * e, 0}}) {
    nu_spline* bs = buildSpline(scalar(2, {}, 0, 1, {c.value, c.value, c.value}));
    nu_bspt* head = nu_zeros_bs(bs);
    EXPECT_EQ(listOf(head).size(), c.records) << c.value;
    nu_db_bspt(&head);
    drop(bs);
  }
  // A range of 1000 widens it in proportion: the interior touch at 1e-6
  // above 0 is a zero.
  const Owned wide = own(buildSpline(scalar(1, {1, 2}, 0, 3, {1000, 1e-6, 1e-6, 1000})));
  nu_bspt* head = nu_zeros_bs(wide.get());
  const std::vector<Zero> zeros = listOf(head);
  nu_db_bspt(&head);
  ASSERT_EQ(zeros.size(), 4u);
  EXPECT_EQ(zeros[1].isolated, 0);
  EXPECT_EQ(zeros[1].t, 1.0);
  EXPECT_EQ(zeros[2].t, 2.0);
  EXPECT_EQ(nu_zeros_bs(nullptr), nullptr);
  EXPECT_EQ(nu_zeros_bs_tol(nullptr, 1.0), nullptr);
}

TEST_F(SplineZeros, RecordChainsAreBuiltAndDestroyedWhole)
{
  nu_bspt* first = nu_bld_bspt(nullptr);
  nu_bspt* second = nu_bld_bspt(first);
  nu_bspt* third = nu_bld_bspt(first);  // appended after the last
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->prev, second);
  EXPECT_EQ(third->next, nullptr);
  EXPECT_EQ(second->order + second->left + second->right + second->pos + second->isolated, 0);
  nu_bspt* middle = second;
  EXPECT_EQ(nu_db_bspt(&middle), 0);  // the whole chain; the counting allocator checks
  EXPECT_EQ(middle, nullptr);
  EXPECT_EQ(nu_db_bspt(&middle), 1);
  EXPECT_EQ(nu_db_bspt(nullptr), 1);
}

}  // namespace
