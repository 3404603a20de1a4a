#include "nurbs/core/parametric.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <vector>

namespace {

// A minimal two-parameter class: S(u, v) = (u, v, u v), served by the
// NU_TRIBEZIER record with its eval slot installed for the test.
int lastQuadrant = 0;
int evalPlane(double u, double v, nu_ob*, int quadrant, int n, double** out)
{
  lastQuadrant = quadrant;
  const double values[6][3] = {{u, v, u * v}, {1, 0, v}, {0, 1, u}, {0, 0, 0}, {0, 0, 1}, {0, 0, 0}};
  for (int k = 0; k < (n + 1) * (n + 2) / 2 && k < 6; ++k)
    if (out[k])
      for (int x = 0; x < 3; ++x) out[k][x] = values[k][x];
  return 0;
}

class ParametricTest : public nurbs_test::PatchedClassTest<NU_TRIBEZIER_ID> {
protected:
  void SetUp() override
  {
    PatchedClassTest::SetUp();
    record_->eval2 = evalPlane;
    record_->dim = [](nu_ob*) { return 3; };  // the test's objects are bare records
  }
};

// A layer above core takes over some objects' evaluation through the hook:
// the hook answers for the objects it takes, the class for the rest, and
// after removal the class for all.
const nu_ob* hookedObject = nullptr;
bool evalHooked(double, double, nu_ob* ob, int quadrant, int n, double** out, int* status)
{
  if (ob != hookedObject) return false;
  lastQuadrant = -quadrant;
  for (int k = 0; k < (n + 1) * (n + 2) / 2; ++k)
    if (out[k])
      for (int x = 0; x < 3; ++x) out[k][x] = 7.0;
  *status = 1;
  return true;
}

TEST_F(ParametricTest, EvaluationHookAnswersForTheObjectsItTakes)
{
  nu_ob taken{NU_TRIBEZIER_ID};
  nu_ob left{NU_TRIBEZIER_ID};
  nu_ob spline{NU_SPLINE_ID};
  double p[3], pu[3], pv[3];
  double* out[3] = {p, pu, pv};
  hookedObject = &taken;
  ASSERT_EQ(nu_eval2_hook_set(evalHooked), nullptr);
  EXPECT_EQ(nu_eval2_n(0.5, 0.25, &taken, 0, 1, out), 1);  // the hook's status
  EXPECT_EQ(lastQuadrant, -1);                              // quadrant checked first
  EXPECT_EQ(pu[1], 7.0);
  EXPECT_EQ(nu_eval2_n(0.5, 0.25, &left, 3, 1, out), 0);
  EXPECT_EQ(lastQuadrant, 3);
  EXPECT_EQ(p[2], 0.125);
  EXPECT_EQ(nu_eval2_n(0.5, 0.25, &spline, 1, 1, out), -1);  // guards before the hook
  EXPECT_EQ(nu_eval2_hook_set(nullptr), evalHooked);
  EXPECT_EQ(nu_eval2_n(0.5, 0.25, &taken, 2, 1, out), 0);
  EXPECT_EQ(lastQuadrant, 2);
}

TEST_F(ParametricTest, TwoParameterEvaluationGuardsAndQuadrants)
{
  nu_ob patch{NU_TRIBEZIER_ID};
  nu_ob spline{NU_SPLINE_ID};
  double p[3], pu[3], pv[3], puu[3], puv[3], pvv[3];
  double* out[6] = {p, pu, pv, puu, puv, pvv};
  EXPECT_EQ(nu_eval2_n(0.5, 0.5, &patch, 1, -1, out), -1);
  EXPECT_EQ(nu_eval2_n(0.5, 0.5, &patch, 1, 1, nullptr), -1);
  EXPECT_EQ(nu_eval2_n(0.5, 0.5, &spline, 1, 1, out), -1);
  EXPECT_EQ(nu_eval2_n(0.5, 0.5, nullptr, 1, 1, out), -1);
  for (int quadrant : {1, 2, 3, 4}) {
    EXPECT_EQ(nu_eval2_n(0.5, 0.5, &patch, quadrant, 1, out), 0);
    EXPECT_EQ(lastQuadrant, quadrant);
  }
  EXPECT_EQ(nu_eval2_n(0.5, 0.5, &patch, 0, 1, out), 0);
  EXPECT_EQ(lastQuadrant, 1);  // any other quadrant counts as 1
  EXPECT_EQ(nu_eval2_2(0.25, 2.0, &patch, p, pu, pv, puu, puv, pvv), 0);
  EXPECT_EQ(p[2], 0.5);
  EXPECT_EQ(pu[2], 2.0);
  EXPECT_EQ(pv[2], 0.25);
  EXPECT_EQ(puv[2], 1.0);

  // The abstract two-parameter class answers its neutral values.
  nu_ob base{NU_POB2_ID};
  int nu = 7, nv = 7;
  EXPECT_EQ(nu_span2_count(&base, &nu, &nv), 0);
  EXPECT_EQ(nu, 0);
  EXPECT_EQ(nu_span2_vector(&base, p, pu), -1);
  EXPECT_EQ(nu_domain_dim(&base), 2);
  EXPECT_EQ(nu_domain_dim(&spline), 1);
  double domain[4];
  EXPECT_EQ(nu_domain(&base, domain), -1);
}

// Cones on u in [0, 2π], v in [0, 1] with the apex at v = 0 (apexAtMax
// false) or at v = 1: S = (r cos u, r sin u, v), r = v or 1 - v.
bool apexAtMax = false;
int evalCone(double u, double v, nu_ob*, int, int n, double** out)
{
  const double r = apexAtMax ? 1 - v : v, dr = apexAtMax ? -1 : 1;
  const double c = std::cos(u), s = std::sin(u);
  const double values[6][3] = {{r * c, r * s, v},      {-r * s, r * c, 0}, {dr * c, dr * s, 1},
                               {-r * c, -r * s, 0},    {-dr * s, dr * c, 0}, {0, 0, 0}};
  for (int k = 0; k < (n + 1) * (n + 2) / 2 && k < 6; ++k)
    if (out[k])
      for (int x = 0; x < 3; ++x) out[k][x] = values[k][x];
  return 0;
}
int domainCone(nu_ob*, double* d)
{
  d[0] = 0;
  d[1] = 0;
  d[2] = 2 * M_PI;
  d[3] = 1;
  return 0;
}

class NormalTest : public nurbs_test::PatchedClassTest<NU_TRIBEZIER_ID> {
protected:
  void SetUp() override
  {
    PatchedClassTest::SetUp();
    record_->eval2 = evalCone;
    record_->dim = [](nu_ob*) { return 3; };  // the test's objects are bare records
    record_->domain = domainCone;
  }
};

TEST_F(NormalTest, LimitNormalAtAnApexAgreesWithTheNormalsNearIt)
{
  nu_ob cone{NU_TRIBEZIER_ID};
  for (bool atMax : {false, true}) {
    apexAtMax = atMax;
    const double apex = atMax ? 1.0 : 0.0, near = atMax ? 1.0 - 1e-4 : 1e-4;
    for (double u : {0.0, 1.0, 2 * M_PI}) {
      double nearby[3];
      ASSERT_EQ(nu_eval2_normal(u, near, &cone, 1, nearby), 0);
      for (int quadrant : {1, 2, 3, 4, 0}) {
        double P[3], N[3];
        EXPECT_EQ(nu_eval2_0normal(u, apex, &cone, quadrant, P, N), 1);
        EXPECT_NEAR(P[2], apex, 0.0);
        EXPECT_NEAR(N[0] * nearby[0] + N[1] * nearby[1] + N[2] * nearby[2], 1.0, 1e-9)
            << "apex at " << apex << ", u " << u << ", quadrant " << quadrant;
      }
    }
  }
  // The regular normal is Pu × Pv made unit.
  apexAtMax = false;
  double Pu[3], Pv[3], N[3];
  EXPECT_EQ(nu_eval2_1normal(0.0, 0.5, &cone, 1, nullptr, Pu, Pv, N), 0);
  EXPECT_NEAR(N[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(N[2], -std::sqrt(0.5), 1e-12);
  EXPECT_EQ(Pu[1], 0.5);
  EXPECT_EQ(nu_eval2_normal(0.0, 0.5, &cone, 1, nullptr), -1);
}

// Objects of 2 and of 4 coordinates: the plane S(u, v) = (u, v) and the
// surface S(u, v) = (u, v, u v, 7), each evaluated at its own width only.
int planeDim = 2;
int evalWidth(double u, double v, nu_ob*, int, int n, double** out)
{
  const double values[6][4] = {{u, v, u * v, 7}, {1, 0, v, 0}, {0, 1, u, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}};
  for (int k = 0; k < (n + 1) * (n + 2) / 2 && k < 6; ++k)
    if (out[k])
      for (int x = 0; x < planeDim; ++x) out[k][x] = values[k][x];
  return 0;
}

// Leaves a pattern in the stack below the caller, where the next call's
// locals will lie.
[[gnu::noinline]] void dirtyStack()
{
  volatile double junk[512];
  for (int i = 0; i < 512; ++i) junk[i] = 7.0;
  (void)junk[511];
}

class WidthTest : public nurbs_test::PatchedClassTest<NU_TRIBEZIER_ID> {
protected:
  void SetUp() override
  {
    PatchedClassTest::SetUp();
    record_->eval2 = evalWidth;
    record_->dim = [](nu_ob*) { return planeDim; };
  }
};

TEST_F(WidthTest, NormalsOfObjectsOfOtherDimensionsThanThree)
{
  nu_ob surface{NU_TRIBEZIER_ID};
  for (double u : {0.0, 0.5, 2.0})
    for (double v : {0.0, 0.25, -1.0}) {
      // A plane object lies in z = 0: its normal is the z axis.
      planeDim = 2;
      double P[3] = {9, 9, 9}, Pu[3], Pv[3], N[3];
      dirtyStack();
      ASSERT_EQ(nu_eval2_1normal(u, v, &surface, 1, P, Pu, Pv, N), 0);
      EXPECT_EQ(N[0], 0.0) << u << " " << v;
      EXPECT_EQ(N[1], 0.0) << u << " " << v;
      EXPECT_EQ(N[2], 1.0) << u << " " << v;
      EXPECT_EQ(P[0], u);
      EXPECT_EQ(P[2], 0.0);
      EXPECT_EQ(Pu[2], 0.0);
      // Four coordinates: the normal of the first three, (-v, -u, 1) made unit.
      planeDim = 4;
      dirtyStack();
      ASSERT_EQ(nu_eval2_1normal(u, v, &surface, 1, P, Pu, Pv, N), 0);
      const double length = std::sqrt(u * u + v * v + 1);
      EXPECT_NEAR(N[0], -v / length, 1e-15);
      EXPECT_NEAR(N[1], -u / length, 1e-15);
      EXPECT_NEAR(N[2], 1 / length, 1e-15);
      EXPECT_EQ(P[2], u * v);
    }
}

}  // namespace

namespace {

// A one-parameter interval object, served by the NU_MESHEDGE record.
struct Interval {
  int id;
  double a, b;
};

nu_ob* makeInterval(double a, double b)
{
  auto* i = static_cast<Interval*>(nu_al_mem(sizeof(Interval)));
  *i = Interval{NU_MESHEDGE_ID, a, b};
  return O(i);
}
nu_ob* copyInterval(nu_ob* ob) { return makeInterval(as<Interval>(ob)->a, as<Interval>(ob)->b); }
int deleteInterval(nu_ob** ob)
{
  void* p = *ob;
  nu_dal_mem(&p, sizeof(Interval));
  *ob = nullptr;
  return 0;
}
int domainInterval(nu_ob* ob, double* d)
{
  d[0] = as<Interval>(ob)->a;
  d[1] = as<Interval>(ob)->b;
  return 0;
}
nu_ob* divideInterval(nu_ob* ob, double t)
{
  nu_ob* before = makeInterval(as<Interval>(ob)->a, t);
  as<Interval>(ob)->a = t;
  return before;
}

class IntervalTest : public nurbs_test::PatchedClassTest<NU_MESHEDGE_ID> {
protected:
  void SetUp() override
  {
    PatchedClassTest::SetUp();
    record_->copy = copyInterval;
    record_->del = deleteInterval;
    record_->domain = domainInterval;
    record_->divide = divideInterval;
    // The interval lies on the x axis: t is the point's x.
    record_->close_point = [](nu_ob* ob, const double* P, double* t) {
      *t = std::clamp(P[0], as<Interval>(ob)->a, as<Interval>(ob)->b);
      return 0;
    };
    record_->point_on = [](nu_ob* ob, const double* P, double eps, double* t) {
      nu_close_point(ob, P, t);
      return std::hypot(P[0] - *t, P[1]) <= eps ? 1 : 0;
    };
  }
};

TEST_F(IntervalTest, ClosePointAndPointOnReachTheSlots)
{
  nu_ob* ob = makeInterval(0.0, 4.0);
  const double above[2] = {5.0, 0.5};
  double t = -1;
  EXPECT_EQ(nu_close_point(ob, above, &t), 0);
  EXPECT_EQ(t, 4.0);
  EXPECT_EQ(nu_point_on(ob, above, 1.2, &t), 1);
  EXPECT_EQ(nu_point_on(ob, above, 1.0, &t), 0);
  EXPECT_EQ(nu_close_point(ob, nullptr, &t), -1);
  EXPECT_EQ(nu_close_point(ob, above, nullptr), -1);
  EXPECT_EQ(nu_point_on(nullptr, above, 1.0, &t), -1);
  nu_ob list{NU_LIST_ID};
  EXPECT_EQ(nu_close_point(&list, above, &t), -1) << "not a parametric object";
  record_->close_point = nullptr;
  EXPECT_EQ(nu_close_point(ob, above, &t), -1) << "no slot";
  nu_delete(&ob);
}

TEST_F(IntervalTest, DivideAndTrim)
{
  nu_ob* ob = makeInterval(0.0, 4.0);
  EXPECT_EQ(nu_divide1(ob, 0.0), nullptr);
  EXPECT_EQ(nu_divide1(ob, 4.0), ob);
  nu_ob* trimmed = nu_trim1(ob, 1.0, 3.0);
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(as<Interval>(trimmed)->a, 1.0);
  EXPECT_EQ(as<Interval>(trimmed)->b, 3.0);
  EXPECT_EQ(as<Interval>(ob)->a, 0.0);  // untouched
  EXPECT_EQ(as<Interval>(ob)->b, 4.0);
  EXPECT_EQ(nu_trim1(ob, 2.0, 2.0 + 1e-12), nullptr);
  nu_ob* whole = nu_trim1(ob, -1.0, 5.0);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(as<Interval>(whole)->a, 0.0);
  nu_delete(&whole);
  nu_delete(&trimmed);
  nu_delete(&ob);
}

// Unit tangent and curvature vector from either side, against the
// reference evaluator's derivatives (T = D1/|D1|, K = (D2 - (D2.T) T)/|D1|^2).
using TangentCurvatureTest = nurbs_test::KernelTest;

std::vector<double> unitTangent(const std::vector<double>& d1)
{
  double n = 0;
  for (double x : d1) n += x * x;
  std::vector<double> t(d1);
  for (double& x : t) x /= std::sqrt(n);
  return t;
}

std::vector<double> curvatureVector(const std::vector<double>& d1, const std::vector<double>& d2)
{
  const std::vector<double> t = unitTangent(d1);
  double n = 0, dt = 0;
  for (std::size_t i = 0; i < d1.size(); ++i) n += d1[i] * d1[i], dt += d2[i] * t[i];
  std::vector<double> k(d1.size());
  for (std::size_t i = 0; i < d1.size(); ++i) k[i] = (d2[i] - dt * t[i]) / n;
  return k;
}

TEST_F(TangentCurvatureTest, BothSidesAgreeWithTheReferenceDerivatives)
{
  // A cubic with a triple knot at 1 (a corner: tangent and curvature jump)
  // and a simple knot at 2 (curvature continuous), and a rational quartic.
  const std::vector<nurbs_test::SplineFixture> cases = {
      nurbs_test::makeFixture("cubic corner", 3, 3, 0, nurbs_test::clampedKnots(3, {1, 1, 1, 2}, 0.0, 3.0)),
      nurbs_test::makeFixture("rational quartic", 4, 3, 1, nurbs_test::clampedKnots(4, {1.0, 2.0}, 0.0, 3.0)),
  };
  for (const nurbs_test::SplineFixture& f : cases) {
    nu_spline* bs = nurbs_test::buildSpline(f);
    const nurbs_test::ReferenceSpline ref(f);
    for (double t : {0.4, 1.0, 1.7, 2.0, 2.6}) {
      for (bool left : {false, true}) {
        const auto d = ref.evaluate(t, 2, left);
        const std::vector<double> T = unitTangent(d[1]), K = curvatureVector(d[1], d[2]);
        double gotT[3] = {9, 9, 9}, gotK[3] = {9, 9, 9};
        const int rt = left ? nu_evalb1_t(t, O(bs), gotT) : nu_eval1_t(t, O(bs), gotT);
        const int rk = left ? nu_evalb1_k(t, O(bs), gotK) : nu_eval1_k(t, O(bs), gotK);
        // The evaluation's own answer (1 at a knot where that order jumps).
        double P[3], D1[3], D2[3];
        const int r1 = left ? nu_evalb1_1(t, O(bs), P, D1) : nu_eval1_1(t, O(bs), P, D1);
        const int r2 = left ? nu_evalb1_2(t, O(bs), P, D1, D2) : nu_eval1_2(t, O(bs), P, D1, D2);
        EXPECT_EQ(rt, r1) << f.name << " t " << t << " left " << left;
        EXPECT_EQ(rk, r2) << f.name << " t " << t << " left " << left;
        for (int x = 0; x < 3; ++x) {
          EXPECT_NEAR(gotT[x], T[x], 1e-12) << f.name << " t " << t << " left " << left;
          EXPECT_NEAR(gotK[x], K[x], 1e-10 * (1 + std::fabs(K[x]))) << f.name << " t " << t << " left " << left;
        }
      }
    }
    // At the corner the two sides really differ, and the break is told.
    if (f.name == "cubic corner") {
      double Tr[3], Tl[3], Kr[3], Kl[3];
      EXPECT_EQ(nu_eval1_t(1.0, O(bs), Tr), 1);
      EXPECT_EQ(nu_evalb1_t(1.0, O(bs), Tl), 1);
      EXPECT_EQ(nu_eval1_k(1.0, O(bs), Kr), 1);
      EXPECT_EQ(nu_evalb1_k(1.0, O(bs), Kl), 1);
      EXPECT_GT(std::fabs(Tr[0] - Tl[0]) + std::fabs(Tr[1] - Tl[1]) + std::fabs(Tr[2] - Tl[2]), 0.1);
      EXPECT_GT(std::fabs(Kr[0] - Kl[0]) + std::fabs(Kr[1] - Kl[1]) + std::fabs(Kr[2] - Kl[2]), 0.1);
    }
    nurbs_test::drop(bs);
  }
  double T[3];
  EXPECT_EQ(nu_evalb1_t(0.5, nullptr, T), -1);
  EXPECT_EQ(nu_eval1_k(0.5, nullptr, T), -1);
  EXPECT_EQ(nu_evalb1_k(0.5, nullptr, T), -1);
}

}  // namespace
