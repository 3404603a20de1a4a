/*
 * Checks spline arithmetic by values: the result of an operation on two splines, evaluated at t,
 * must equal the operation applied to their values at t. Fixtures are built into kernel splines,
 * combined, read back into fixtures and evaluated by the independent reference, so the kernel's
 * own evaluator takes no part. Further tests fix the structure of results, such as degree, span
 * count, rational form and domain, and the refusals. The last group covers derivative splines,
 * which come back as a ring of pieces split where the derivative jumps, and the C1 test that finds
 * such knots.
 */
#include "nurbs/curves/spline_arithmetic.h"

#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/derivative_splines.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nurbs_test;

class SplineArithmetic : public KernelTest {};

using Vec = std::vector<double>;


// The reference value (from the left at the domain's end).
Vec valueOf(const SplineFixture& f, double t, int order = 0)
{
  // evaluate returns the orders 0 to order together and only the last is kept. At the end of the
  // domain there is no span to the right, hence the switch to the left side.
  const ReferenceSpline r(f);
  return r.evaluate(t, order, t >= r.end())[static_cast<std::size_t>(order)];
}

// The domain runs from node0 to noden; the node chain can continue beyond both.
double domainStart(const nu_spline* bs) { return *bs->node0->t; }
double domainEnd(const nu_spline* bs) { return *bs->noden->t; }

// A 1-D fixture (rat 0 or 1) on [0, 3].
SplineFixture scalarFixture(int m, int rat) { return makeFixture("scalar", m, 1, rat, clampedKnots(m, {1.0, 2.0}, 0.0, 3.0)); }

SplineFixture vectorFixture(int m, int dim, int rat, std::vector<double> inner = {0.5, 1.25, 2.0})
{
  return makeFixture("vector", m, dim, rat, clampedKnots(m, std::move(inner), 0.0, 3.0));
}

// Callback for the caller-defined product: it reads three coordinates of each factor and writes
// two. Each output is linear in a and in b, so the result is a spline of the summed degree. With
// arg = 2, a = (1, 2, 3) and b = (4, 5, 6) give 5 - 16 = -11 and 18.
void crossFirstSecond(double* a, double* b, int arg, double* out)
{
  out[0] = a[0] * b[1] - arg * a[1] * b[0];
  out[1] = a[2] * b[2];
}

// One row of the table: apply works on the kernel splines built from p and q, expect does the same
// on plain values at one parameter.
struct Operation {
  std::string name;
  SplineFixture p, q;
  std::function<nu_spline*(nu_spline*, nu_spline*)> apply;
  std::function<Vec(const Vec&, const Vec&)> expect;
};

// The scalar comes as a vector of length one, since values of 1-D splines are vectors too.
Vec times(const Vec& s, const Vec& v)
{
  Vec r(v.size());
  for (std::size_t k = 0; k < v.size(); ++k) r[k] = s[0] * v[k];
  return r;
}

std::vector<Operation> operations()
{
  auto dot = [](const Vec& a, const Vec& b) {
    double s = 0;
    for (std::size_t k = 0; k < a.size(); ++k) s += a[k] * b[k];
    return Vec{s};
  };
  auto cross = [](const Vec& a, const Vec& b) {
    return Vec{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  auto coord = [](const Vec& a, const Vec& b) {
    Vec r(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) r[k] = a[k] * b[k];
    return r;
  };
  auto sum = [](const Vec& a, const Vec& b) {
    Vec r(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) r[k] = a[k] + b[k];
    return r;
  };
  auto diff = [](const Vec& a, const Vec& b) {
    Vec r(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) r[k] = a[k] - b[k];
    return r;
  };
  auto product = [](int type) {
    // type is captured by value because the returned function outlives the call to product.
    return [type](nu_spline* p, nu_spline* q) { return nu_bs_mult_bs(p, q, type, nullptr, 0, 0); };
  };
  std::vector<Operation> ops;
  // Scalar fixtures exist only for rat 0 and 1, so under ratP = -1 the scalar rows use a
  // polynomial scalar and only the other rows meet the premultiplied form.
  for (int ratP : {0, 1, -1})
    for (int ratQ : {0, 1}) {
      const std::string tag = " rat " + std::to_string(ratP) + "/" + std::to_string(ratQ);
      ops.push_back({"scalar times vector" + tag, scalarFixture(2, ratP == -1 ? 0 : ratP), vectorFixture(3, 3, ratQ),
                     nu_bs_times_bs, times});
      // The same product with the factors swapped: the 1-D factor has to be recognised in either
      // position.
      ops.push_back({"vector times scalar" + tag, vectorFixture(3, 3, ratQ), scalarFixture(2, ratP == -1 ? 0 : ratP),
                     nu_bs_times_bs, [](const Vec& v, const Vec& s) { return times(s, v); }});
      ops.push_back({"dot" + tag, vectorFixture(3, 3, ratP), vectorFixture(2, 3, ratQ, {1.5}), nu_bs_dot_bs, dot});
      ops.push_back({"cross" + tag, vectorFixture(2, 3, ratP), vectorFixture(3, 3, ratQ, {0.7, 2.2}), product(3), cross});
      ops.push_back({"coordinates" + tag, vectorFixture(3, 2, ratP), vectorFixture(1, 2, ratQ, {1.0, 2.5}), product(4), coord});
      // The value 2 serves both as the callback's arg and as the number of coordinates it writes.
      ops.push_back({"caller's operation" + tag, vectorFixture(2, 3, ratP), vectorFixture(2, 3, ratQ, {1.0}),
                     [](nu_spline* p, nu_spline* q) { return nu_bs_mult_bs(p, q, 0, crossFirstSecond, 2, 2); },
                     [](const Vec& a, const Vec& b) { return Vec{a[0] * b[1] - 2 * a[1] * b[0], a[2] * b[2]}; }});
      ops.push_back({"sum" + tag, vectorFixture(3, 3, ratP), vectorFixture(2, 3, ratQ, {1.0, 1.7}), nu_bs_plus_bs, sum});
      ops.push_back({"difference" + tag, vectorFixture(4, 2, ratP), vectorFixture(2, 2, ratQ, {0.4}), nu_bs_minus_bs, diff});
      // With the lower degree first, a subtraction that swapped its operands to raise a degree
      // would show up as a wrong sign.
      ops.push_back({"difference, lower degree first" + tag, vectorFixture(1, 3, ratP, {2.0}), vectorFixture(3, 3, ratQ),
                     nu_bs_minus_bs, diff});
    }
  return ops;
}

TEST_F(SplineArithmetic, ResultsEvaluateToTheOperationOfTheValues)
{
  for (const Operation& op : operations()) {
    nu_spline* p = buildSpline(op.p);
    nu_spline* q = buildSpline(op.q);
    nu_spline* r = op.apply(p, q);
    ASSERT_NE(r, nullptr) << op.name;
    EXPECT_EQ(domainStart(r), 0.0) << op.name;
    EXPECT_EQ(domainEnd(r), 3.0) << op.name;
    // A result is a ring of one, so its next pointer leads back to itself.
    EXPECT_EQ(r->next, r) << op.name;
    const SplineFixture got = readBack(r);
    // Steps of 0.1 also land on or next to interior knots such as 0.5, 1 and 2, where a misplaced
    // knot would show.
    for (int i = 0; i <= 30; ++i) {
      const double t = 3.0 * i / 30.0;
      const Vec want = op.expect(valueOf(op.p, t), valueOf(op.q, t));
      const Vec have = valueOf(got, t);
      // The sizes must agree before the loop below indexes both vectors.
      ASSERT_EQ(have.size(), want.size()) << op.name;
      for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(have[k], want[k], 1e-9 * (1 + std::fabs(want[k]))) << op.name << " at " << t;
    }
    for (nu_spline* s : {p, q, r}) drop(s);
  }
}

TEST_F(SplineArithmetic, ProductsHaveTheSumOfTheDegreesInBezierSpanForm)
{
  // n counts spans between neighbouring knots, null spans included. The product of the two cubics
  // has three real spans, and in Bezier form each interior knot is held six times, adding five
  // null spans: 3 + 2 * 5 = 13. Its C2 continuity alone would need only four copies and give n =
  // 9.
  struct Case {
    SplineFixture p, q;
    int degree, n;
  };
  const std::vector<Case> cases{
      {makeFixture("quadratic Bezier", 2, 1, 0, clampedKnots(2, {}, 0.0, 1.0)),
       makeFixture("cubic Bezier", 3, 3, 0, clampedKnots(3, {}, 0.0, 1.0)), 5, 1},
      {makeFixture("cubic", 3, 1, 0, clampedKnots(3, {1.0, 2.0}, 0.0, 3.0)),
       makeFixture("cubic", 3, 2, 0, clampedKnots(3, {1.0, 2.0}, 0.0, 3.0)), 6, 13},
  };
  for (const Case& c : cases) {
    nu_spline* p = buildSpline(c.p);
    nu_spline* q = buildSpline(c.q);
    nu_spline* r = nu_bs_times_bs(p, q);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->m, c.degree);
    EXPECT_EQ(r->n, c.n);
    for (nu_spline* s : {p, q, r}) drop(s);
  }
}

TEST_F(SplineArithmetic, FactorsOnDifferentDomainsAreMappedToTheUnitInterval)
{
  nu_spline* p = buildSpline(makeFixture("on [0, 1]", 2, 1, 0, clampedKnots(2, {0.5}, 0.0, 1.0)));
  nu_spline* q = buildSpline(makeFixture("on [0, 2]", 2, 2, 0, clampedKnots(2, {0.5}, 0.0, 2.0)));
  // The factors are read back before the product, so the expected values cannot be affected by
  // anything the call does to its inputs.
  const SplineFixture pf = readBack(p), qf = readBack(q);
  nu_spline* r = nu_bs_times_bs(p, q);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(domainStart(r), 0.0);
  EXPECT_EQ(domainEnd(r), 1.0);
  EXPECT_EQ(domainEnd(q), 2.0);  // the input keeps its domain
  const SplineFixture rf = readBack(r);
  for (double s : {0.0, 0.2, 0.5, 0.9, 1.0}) {
    // Parameter s of the result belongs to s on [0, 1] and to 2s on [0, 2]: at s = 0.2 the factors
    // are taken at 0.2 and 0.4.
    const Vec want = times(valueOf(pf, s), valueOf(qf, 2 * s));
    const Vec have = valueOf(rf, s);
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(have[k], want[k], 1e-12) << s;
  }
  for (nu_spline* x : {p, q, r}) drop(x);
}

TEST_F(SplineArithmetic, DimensionRulesRefuseWithNull)
{
  nu_spline* a = buildSpline(vectorFixture(2, 2, 0));
  nu_spline* b = buildSpline(vectorFixture(2, 3, 0));
  EXPECT_EQ(nu_bs_mult_bs(a, b, 1, nullptr, 0, 0), nullptr);  // neither factor 1-D
  EXPECT_EQ(nu_bs_mult_bs(a, b, 2, nullptr, 0, 0), nullptr);
  EXPECT_EQ(nu_bs_mult_bs(a, b, 3, nullptr, 0, 0), nullptr);
  // Equal dimensions are not enough for the cross product, which needs three coordinates.
  EXPECT_EQ(nu_bs_mult_bs(a, a, 3, nullptr, 0, 0), nullptr);
  EXPECT_EQ(nu_bs_mult_bs(a, b, 4, nullptr, 0, 0), nullptr);
  // A callback with a result of zero coordinates is refused, and so is the unknown type 5 below.
  EXPECT_EQ(nu_bs_mult_bs(a, b, 0, crossFirstSecond, 0, 0), nullptr);
  EXPECT_EQ(nu_bs_mult_bs(a, b, 5, nullptr, 0, 0), nullptr);
  EXPECT_EQ(nu_bs_add_bs(a, b, 1, nullptr, 0), nullptr);
  EXPECT_EQ(nu_bs_invert(a), nullptr);
  EXPECT_EQ(nu_bs_times_bs(nullptr, a), nullptr);
  drop(a);
  drop(b);
}

TEST_F(SplineArithmetic, RationalSumsKeepACommonWeightAndOtherwiseMultiplyThem)
{
  const SplineFixture pf = vectorFixture(2, 2, 1);
  SplineFixture same = vectorFixture(2, 2, 1);
  // Each point is stored as x, y, weight, hence the step of 3. With rat 1 the coordinates are real
  // ones, so x can move without touching the weight.
  for (std::size_t i = 0; i < same.points.size(); i += 3) same.points[i] += 1.0;  // x moved, weights kept
  const SplineFixture other = vectorFixture(3, 2, 1, {1.0});
  nu_spline* p = buildSpline(pf);
  nu_spline* q = buildSpline(same);
  nu_spline* r = buildSpline(other);
  nu_spline* s1 = nu_bs_plus_bs(p, q);
  nu_spline* s2 = nu_bs_plus_bs(p, r);
  ASSERT_NE(s1, nullptr);
  ASSERT_NE(s2, nullptr);
  // The weight functions are extracted as 1-D polynomial splines, which makes the denominators
  // directly comparable.
  nu_spline* wp = nu_bs_w(p);
  nu_spline* wr = nu_bs_w(r);
  nu_spline* w1 = nu_bs_w(s1);
  nu_spline* w2 = nu_bs_w(s2);
  const SplineFixture fp = readBack(wp), fr = readBack(wr), f1 = readBack(w1), f2 = readBack(w2);
  for (double t : {0.0, 0.4, 1.1, 2.3, 3.0}) {
    EXPECT_NEAR(valueOf(f1, t)[0], valueOf(fp, t)[0], 1e-12) << t;
    EXPECT_NEAR(valueOf(f2, t)[0], valueOf(fp, t)[0] * valueOf(fr, t)[0], 1e-12) << t;
  }
  // Keeping the common denominator also keeps the degree at 2; multiplying the two weight
  // functions would have raised it to 4.
  EXPECT_EQ(s1->m, 2);
  for (nu_spline* x : {p, q, r, s1, s2, wp, wr, w1, w2}) drop(x);
}

TEST_F(SplineArithmetic, ControlPointOperationsMapTheValues)
{
  for (int rat : {0, 1, -1}) {
    const SplineFixture f = vectorFixture(3, 3, rat);
    nu_spline* bs = buildSpline(f);
    double C[3] = {0.5, -1.0, 2.0};
    nu_spline* scaled = nu_bs_times_c(bs, -2.5);
    nu_spline* moved = nu_bs_plus_C(bs, C);
    nu_spline* back = nu_bs_minus_C(moved, C);
    nu_spline* dotted = nu_bs_dot_C(bs, C);
    // scaled is -2.5 times the curve, so the combination is 2 + 0.5 * 2.5 = 3.25 times it. The
    // operands share their weights.
    nu_spline* comb = nu_bs_linear_comb(2.0, bs, -0.5, scaled);
    EXPECT_EQ(C[0], 0.5);  // the vector is given back unchanged
    const SplineFixture fs = readBack(scaled), fm = readBack(moved), fb = readBack(back), fd = readBack(dotted),
                        fc = readBack(comb);
    for (double t : {0.0, 0.3, 1.7, 3.0}) {
      const Vec v = valueOf(f, t);
      double dot = 0;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(valueOf(fs, t)[k], -2.5 * v[k], 1e-12) << rat;
        EXPECT_NEAR(valueOf(fb, t)[k], v[k], 1e-12) << rat;
        EXPECT_NEAR(valueOf(fc, t)[k], 3.25 * v[k], 1e-12) << rat;
        dot += v[k] * C[k];
      }
      // For rat -1 the translated and dotted values are not compared; the round trip through moved
      // and back still is, above.
      if (rat != -1) {
        // Adding to real coordinates (rat 0, 1) translates the curve.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(valueOf(fm, t)[k], v[k] + C[k], 1e-12) << rat;
        EXPECT_NEAR(valueOf(fd, t)[0], dot, 1e-12) << rat;
      }
    }
    for (nu_spline* x : {bs, scaled, moved, back, dotted, comb}) drop(x);
  }
}

TEST_F(SplineArithmetic, ReciprocalsAndWeights)
{
  SplineFixture f = scalarFixture(3, 1);
  // Points are coordinate and weight pairs, hence the step of 2. Coordinates of at least 1.5 keep
  // the function away from zero, so its reciprocal has no pole.
  for (std::size_t i = 0; i < f.points.size(); i += 2) f.points[i] = 1.5 + std::fabs(f.points[i]);  // positive
  nu_spline* bs = buildSpline(f);
  nu_spline* inv = nu_bs_invert(bs);
  nu_spline* w = nu_bs_w(bs);
  ASSERT_NE(inv, nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(inv->rat, -1);
  EXPECT_EQ(w->rat, 0);
  // The weight spline is polynomial and has no weight function of its own, so asking for one
  // yields null.
  EXPECT_EQ(nu_bs_w(w), nullptr);
  const SplineFixture fi = readBack(inv), fw = readBack(w);
  for (double t : {0.0, 0.8, 2.2, 3.0}) {
    EXPECT_NEAR(valueOf(fi, t)[0] * valueOf(f, t)[0], 1.0, 1e-12) << t;
    // The weight function: the reference's value of a rat 1 spline is x, so
    // rebuild it from a homogeneous view.
    SplineFixture hom = f;
    // Read as a polynomial 2-D spline, the pairs (x w, w) have the weight function as their second
    // coordinate.
    hom.rat = 0;
    hom.dim = 2;
    for (std::size_t i = 0; i < hom.points.size(); i += 2) hom.points[i] *= hom.points[i + 1];
    EXPECT_NEAR(valueOf(fw, t)[0], valueOf(hom, t)[1], 1e-12) << t;
  }
  for (nu_spline* x : {bs, inv, w}) drop(x);
}

// --- derivative splines ---

// The derivative ring's value at t (the piece whose domain holds t, from
// the right except at the last end).
Vec derivativeAt(nu_spline* ring, double t)
{
  // Pieces are half-open, so a joint belongs to the piece on its right, matching the side the
  // reference takes. Only the last piece also accepts its end.
  for (nu_spline* s : nu_ring::members(ring))
    if (t >= domainStart(s) && (t < domainEnd(s) || s->next == ring)) return valueOf(readBack(s), t);
  // A parameter outside all pieces gives an empty vector, which the caller's size check turns into
  // a failure.
  return {};
}

TEST_F(SplineArithmetic, DerivativeSplinesMatchTheEvaluator)
{
  for (const SplineFixture& f : splineCatalogue()) {
    nu_spline* bs = buildSpline(f);
    nu_spline* d = nu_bs_der(bs);
    ASSERT_NE(d, nullptr) << f.name;
    ReferenceSpline r(f);
    for (int i = 0; i <= 40; ++i) {
      const double t = r.start() + (r.end() - r.start()) * i / 40.0;
      // The left side is used only at the last sample, the domain's end; elsewhere the right-hand
      // derivative is compared.
      const Vec want = r.evaluate(t, 1, i == 40)[1];
      const Vec have = derivativeAt(d, t);
      ASSERT_EQ(have.size(), want.size()) << f.name;
      for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_NEAR(have[k], want[k], 1e-8 * (1 + std::fabs(want[k]))) << f.name << " at " << t;
    }
    // Differentiation lowers the degree of a polynomial spline by one. Degree 1 is left out
    // because there is no such promise for it here.
    if (!f.rat && f.m > 1) {
      EXPECT_EQ(d->m, f.m - 1) << f.name;
    }
    if (f.rat) {
      EXPECT_EQ(d->rat, -1) << f.name;
    }
    // The derivative may consist of several pieces, so the whole ring is released, not just one
    // spline.
    nu_db_bs_loop(&d);
    drop(bs);
  }
}

TEST_F(SplineArithmetic, DerivativeAtATripleKnotIsOneQuadraticWhereSmoothAndTwoAtACorner)
{
  // Cubic with a triple knot at 1 on [0, 2]: the point at the knot is the
  // middle of its neighbours at equal knot spacing, so the curve is C1.
  const std::vector<double> knots = clampedKnots(3, {1, 1, 1}, 0.0, 2.0);
  // The point at the knot is (3, 2), halfway between (2, 2) and (4, 2). Both one-sided derivatives
  // are 3 * (1, 0) = (3, 0).
  SplineFixture smooth{"smooth", 3, 2, 0, knots, {0, 0, 1, 2, 2, 2, 3, 2, 4, 2, 5, 0, 6, 1}};
  // Only the point after the knot differs, (4, 3) for (4, 2). The derivative jumps from (3, 0) to
  // (3, 3).
  SplineFixture corner{"corner", 3, 2, 0, knots, {0, 0, 1, 2, 2, 2, 3, 2, 4, 3, 5, 0, 6, 1}};
  nu_spline* a = buildSpline(smooth);
  nu_spline* b = buildSpline(corner);
  nu_spline* da = nu_bs_der(a);
  nu_spline* db = nu_bs_der(b);
  ASSERT_NE(da, nullptr);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(da->next, da);
  EXPECT_EQ(da->m, 2);
  // The derivative is continuous but can have a kink at 1, so a quadratic needs the knot twice,
  // not three times.
  EXPECT_EQ(readBack(da).knots, clampedKnots(2, {1, 1}, 0.0, 2.0));
  ASSERT_EQ(nu_ring::members(db).size(), 2u);
  EXPECT_EQ(domainEnd(db), 1.0);
  EXPECT_EQ(domainStart(db->next), 1.0);
  for (nu_spline* s : nu_ring::members(db)) EXPECT_EQ(s->m, 2);
  // The coordinates are small integers, so the one-sided derivatives agree exactly and even a zero
  // tolerance passes.
  EXPECT_EQ(nu_q_bs_c1(a, 0.0, 0), 1);
  EXPECT_EQ(nu_q_bs_c1(b, 0.0, 0), 0);
  EXPECT_EQ(*b->node->t, 1.0);  // left on the failing knot's run
  nu_db_bs_loop(&da);
  nu_db_bs_loop(&db);
  drop(a);
  drop(b);
}

TEST_F(SplineArithmetic, ContinuityTestRefusesBadArguments)
{
  const std::vector<double> knots = clampedKnots(3, {1, 1, 1}, 0.0, 2.0);
  nu_spline* bs = buildSpline({"corner", 3, 2, 0, knots, {0, 0, 1, 2, 2, 2, 3, 2, 4, 3, 5, 0, 6, 1}});
  // Mode 0 takes a distance tolerance, which must not be negative. Mode 1 takes an angle, and a
  // right angle is already too large. Any mode such as 2 gets its own code, -3.
  EXPECT_EQ(nu_q_bs_c1(bs, -0.1, 0), -2);
  EXPECT_EQ(nu_q_bs_c1(bs, M_PI / 2, 1), -2);
  EXPECT_EQ(nu_q_bs_c1(bs, 0.1, 2), -3);
  // The test starts from the current node, and no span begins at noden, so it cannot start there.
  bs->node = bs->noden;
  EXPECT_EQ(nu_q_bs_c1(bs, 0.1, 0), -1);
  bs->node = bs->node0;
  // The corner turns by 45 degrees.
  EXPECT_EQ(nu_q_bs_c1(bs, 0.5, 1), 0);
  // The failing call leaves the current node at the corner, so the start is set again before the
  // next call. The turn is about 0.785 radians: over the limit 0.5, within 1.5.
  bs->node = bs->node0;
  EXPECT_EQ(nu_q_bs_c1(bs, 1.5, 1), 1);
  // After a passing test the current node is back where the call found it.
  EXPECT_EQ(bs->node, bs->node0);
  drop(bs);
}

}  // namespace
