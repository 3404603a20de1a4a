/*
 * Checks length-matched copies of spline lists, the ruled surfaces built from them and the
 * re-knotting of Bezier spans by length. The expected values do not come from the kernel's own
 * length code: a spline is read back into a Frozen fixture, its reference evaluator feeds a
 * LengthTable, and the table converts between parameters and fractions of length by summed chords.
 * Inputs are frozen before the kernel call where the test must show that they were left alone or
 * compare the shape afterwards. Kernel splines handed to a list are freed with that list, while
 * the resulting ring or surface is freed separately.
 */
#include "nurbs/surfaces/arc_length_ruling.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/degree_change.h"
#include "testing/curve_fixtures.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ArcLengthRulingTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSpline;
using nurbs_test::SplineFixture;

using Point = std::vector<double>;

// Runs over the coordinates of a, so b must have at least as many.
double dist(const Point& a, const Point& b)
{
  double s = 0.0;
  for (std::size_t k = 0; k < a.size(); ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return std::sqrt(s);
}

// Arc length of a parametric curve by dense chords: the fraction of the
// length reached at a parameter and the parameter of a fraction, both
// interpolated in the table.
class LengthTable {
public:
  // Keeps the curve for later evaluation, so whatever its closure refers to must outlive the
  // table. The last sample uses b itself, since a + (b - a) could round to a value just off the
  // end. Chords fall slightly short of the true length: a circle cut into 6000 equal chords loses
  // about 5e-8 of it, far below the tolerances used here.
  LengthTable(std::function<Point(double)> curve, double a, double b, int samples = 6000) : curve_(std::move(curve))
  {
    Point last;
    for (int k = 0; k <= samples; ++k) {
      const double t = k == samples ? b : a + (b - a) * k / samples;
      Point p = curve_(t);
      t_.push_back(t);
      s_.push_back(k == 0 ? 0.0 : s_.back() + dist(last, p));
      last = p;
    }
  }
  double total() const { return s_.back(); }
  // A curve of no length divides by 1 instead of 0, so its fraction is 0 at every parameter.
  double fractionAt(double t) const { return interpolate(t_, s_, t) / (total() > 0.0 ? total() : 1.0); }
  Point atFraction(double f) const { return curve_(interpolate(s_, t_, f * total())); }

private:
  // Needs x in non-descending order, and clamps values outside it to the end entries. Where x has
  // a plateau, as the lengths do over a collapsed span, lower_bound picks its first entry: x = {0,
  // 1, 1, 2}, y = {0, 1, 2, 3} and v = 1 give 1, not 2.
  static double interpolate(const std::vector<double>& x, const std::vector<double>& y, double v)
  {
    auto it = std::lower_bound(x.begin(), x.end(), v);
    if (it == x.begin()) return y.front();
    if (it == x.end()) return y.back();
    const std::size_t k = static_cast<std::size_t>(it - x.begin());
    const double w = x[k] > x[k - 1] ? (v - x[k - 1]) / (x[k] - x[k - 1]) : 0.0;
    return y[k - 1] + w * (y[k] - y[k - 1]);
  }
  std::function<Point(double)> curve_;
  std::vector<double> t_, s_;
};

// A kernel spline frozen as a fixture with its reference evaluator.
struct Frozen {
  explicit Frozen(const nu_spline* bs) : f(nurbs_test::readBack(bs)), ref(f) {}
  Point at(double t) const { return ref.evaluate(t, 0, t >= ref.end())[0]; }
  // The closure holds this, so the Frozen must neither move nor be destroyed while the table is in
  // use.
  LengthTable lengths() const
  {
    return LengthTable([this](double t) { return at(t); }, ref.start(), ref.end());
  }
  // Declared before ref because members are initialised in this order and ref is built from f.
  SplineFixture f;
  ReferenceSpline ref;
};

// The fixture with a constant z coordinate added.
SplineFixture lifted(SplineFixture f, double z)
{
  const int w = f.dim + (f.rat ? 1 : 0);
  std::vector<double> out;
  for (std::size_t i = 0; i < f.points.size(); i += static_cast<std::size_t>(w)) {
    out.insert(out.end(), f.points.begin() + static_cast<long>(i), f.points.begin() + static_cast<long>(i) + f.dim);
    // Homogeneous points (rat -1) store coordinates already multiplied by the weight, so z must be
    // too: z = 2 with weight 0.5 is stored as 1, but as 2 in the real form.
    out.push_back(f.rat == -1 ? z * f.points[i + static_cast<std::size_t>(f.dim)] : z);
    if (f.rat) out.push_back(f.points[i + static_cast<std::size_t>(f.dim)]);
  }
  f.points = out;
  ++f.dim;
  return f;
}

// A straight cubic whose speed grows from almost nothing: its parameter is
// far from proportional to length.
SplineFixture clusteredLine()
{
  // The end knots are repeated degree times, not degree + 1, so 6 knots go with 6 - 3 + 1 = 4
  // points. Halfway through the parameter range x is 0.375 * 0.05 + 0.375 * 0.1 + 0.125 * 3 =
  // 0.431, only about 14% of the length 3.
  return {"clustered line", 3, 3, 0, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 0.05, 0, 0, 0.1, 0, 0, 3, 0, 0}};
}

SplineFixture uniformLine(double y) { return {"uniform line", 1, 3, 0, {0, 2}, {0, y, 0, 3, y, 0}}; }

// The two-dimensional catalogue circle lifted to z.
SplineFixture circleAt(double z) { return lifted(nurbs_test::rationalCircle(), z); }

// Fixtures that are not three-dimensional are lifted to z = 0.5. An unknown name records a test
// failure but does not stop the test, and the caller gets an empty fixture.
SplineFixture catalogue(const std::string& name)
{
  for (const SplineFixture& f : nurbs_test::splineCatalogue())
    if (f.name == name) return f.dim == 3 ? f : lifted(f, 0.5);
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

// A list (nu_curve) of kernel splines built from fixtures; the curve owns
// them.
nu_curve* listOf(const std::vector<nu_spline*>& splines) { return nurbs_test::curveOf(splines); }

// Each call of build makes new splines, which the list then owns. tol is both the tolerance given
// to the kernel and the bound on the measured spread; degree and rat are the values expected of
// every copy.
struct FamilyCase {
  std::string name;
  std::function<std::vector<nu_spline*>()> build;
  double tol;
  int degree, rat;
};

std::vector<FamilyCase> families()
{
  auto fromFixtures = [](std::vector<SplineFixture> fs) {
    // Captures the fixtures by value because the returned function runs after fromFixtures has
    // returned.
    return [fs] {
      std::vector<nu_spline*> out;
      for (const SplineFixture& f : fs) out.push_back(nurbs_test::buildSpline(f));
      return out;
    };
  };
  // The expected rat follows list order: in the mixed family the homogeneous cubic comes before
  // the real rational quartic, so the copies are homogeneous (-1), while the quartic sets the
  // degree, 4.
  return {
      {"straight lines and a circle", fromFixtures({clusteredLine(), uniformLine(1.0), circleAt(2.0)}), 0.01, 3, 1},
      {"mixed degrees and rational forms",
       fromFixtures({catalogue("clamped degree 2"), catalogue("homogeneous cubic"), catalogue("real rational quartic")}),
       0.02, 4, -1},
      {"periodic and clamped",
       [] {
         nu_spline* p = nurbs_test::periodicCubic(0);
         nu_bs_dim_up(p, 1.0);
         return std::vector<nu_spline*>{p, nurbs_test::buildSpline(catalogue("clamped degree 5"))};
       },
       0.05, 5, 0},
  };
}

// The copies of every family: one knot vector over [0, mean length], the
// largest degree and the first rational form; each copy traces its spline,
// and at every parameter the copies stand at the same fraction of their
// lengths (within the tolerance); the inputs are untouched.
TEST_F(ArcLengthRulingTest, CopiesShareKnotsAndMatchLengthFractions)
{
  for (const FamilyCase& c : families()) {
    SCOPED_TRACE(c.name);
    std::vector<nu_spline*> inputs = c.build();
    nu_curve* list = listOf(inputs);
    // Held by pointer so that each Frozen stays at its address while the vector grows; the length
    // tables below refer back to them.
    std::vector<std::unique_ptr<Frozen>> before;
    for (nu_spline* s : inputs) before.push_back(std::make_unique<Frozen>(s));
    double mean = 0.0;
    std::vector<LengthTable> inputLengths;
    for (const auto& f : before) {
      inputLengths.push_back(f->lengths());
      mean += inputLengths.back().total() / static_cast<double>(inputs.size());
    }

    int status = -1;
    nu_spline* family = nu_bs_cmp_albs(list, c.tol, &status);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(status, 0);
    const std::vector<nu_spline*> copies = nu_ring::members(family);
    ASSERT_EQ(copies.size(), inputs.size());

    std::vector<std::unique_ptr<Frozen>> after;
    for (nu_spline* s : copies) after.push_back(std::make_unique<Frozen>(s));
    for (std::size_t i = 0; i < copies.size(); ++i) {
      EXPECT_EQ(copies[i]->m, c.degree) << "copy " << i;
      EXPECT_EQ(copies[i]->rat, c.rat) << "copy " << i;
      EXPECT_EQ(after[i]->f.knots, after[0]->f.knots) << "copy " << i;
      EXPECT_NEAR(after[i]->ref.start(), 0.0, 1e-15);
      // The tolerance is relative because mean comes from chord sums, while the kernel measures
      // the length in its own way.
      EXPECT_NEAR(after[i]->ref.end(), mean, 1e-6 * mean);
      // Inputs are only read.
      const Frozen again(inputs[i]);
      EXPECT_EQ(again.f.knots, before[i]->f.knots);
      EXPECT_EQ(again.f.points, before[i]->f.points);
    }

    std::vector<LengthTable> copyLengths;
    for (const auto& f : after) copyLengths.push_back(f->lengths());
    double worst = 0.0;
    for (int k = 0; k <= 60; ++k) {
      const double t = mean * k / 60.0;
      double lo = 1.0, hi = 0.0;
      for (std::size_t i = 0; i < copies.size(); ++i) {
        // The fraction is measured on the copy itself, so the distance check below tests only the
        // shape. How well the copies agree with each other is tested by the spread: fractions
        // 0.498, 0.500 and 0.503 at one t give 0.005.
        const double f = copyLengths[i].fractionAt(t);
        lo = std::min(lo, f);
        hi = std::max(hi, f);
        const double length = inputLengths[i].total();
        EXPECT_LT(dist(after[i]->at(t), inputLengths[i].atFraction(f)), 1e-4 * length) << "copy " << i << " t " << t;
      }
      worst = std::max(worst, hi - lo);
    }
    EXPECT_LT(worst, c.tol) << "spread of length fractions at equal parameters";

    // The copies form a ring of their own, so freeing them leaves the inputs to be freed with the
    // list.
    nu_db_bs_loop(&family);
    nu_db_crv(&list);
  }
}

// The ruled surface through the list: rows are its splines (traced by
// length fraction), each ruling is straight and joins points at equal
// fractions, u runs over [0, mean length].
TEST_F(ArcLengthRulingTest, RuledSurfaceJoinsPointsAtEqualLengthFractions)
{
  const std::vector<SplineFixture> fixtures = {clusteredLine(), uniformLine(1.0), circleAt(2.0)};
  std::vector<nu_spline*> inputs;
  for (const SplineFixture& f : fixtures) inputs.push_back(nurbs_test::buildSpline(f));
  std::vector<LengthTable> inputLengths;
  double mean = 0.0;
  for (nu_spline* s : inputs) {
    // Shared with the closure below, which keeps the Frozen alive after this iteration ends.
    auto frozen = std::make_shared<Frozen>(s);
    inputLengths.emplace_back([frozen](double t) { return frozen->at(t); }, frozen->ref.start(), frozen->ref.end());
    mean += inputLengths.back().total() / 3.0;
  }
  nu_curve* list = listOf(inputs);
  const double tol = 0.01;
  int status = -1;
  nu_surface* S = nu_srf_rul_albs(list, tol, &status);
  ASSERT_NE(S, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(S->stype, NU_SRF_RULED);
  EXPECT_EQ(S->mv, 1);
  const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
  const nurbs_test::ReferenceSurface ref(net);
  EXPECT_NEAR(net.umin(), 0.0, 1e-15);
  EXPECT_NEAR(net.umax(), mean, 1e-6 * mean);
  // Two spans of degree 1 have three knots, and a degree 1 direction passes through its control
  // rows at the knots, so v knot j is where input spline j is expected.
  ASSERT_EQ(net.nv(), 2);
  std::vector<double> rows;
  for (int j = 0; j < 3; ++j) rows.push_back(net.vknots[static_cast<std::size_t>(j)]);

  std::vector<LengthTable> rowLengths;
  // v is captured by value since it changes with each iteration; ref outlives the tables.
  for (double v : rows)
    rowLengths.emplace_back([&ref, v](double u) { return ref.point(u, v); }, net.umin(), net.umax());
  for (int k = 0; k <= 40; ++k) {
    const double u = net.umax() * k / 40.0;
    double lo = 1.0, hi = 0.0;
    for (std::size_t j = 0; j < rows.size(); ++j) {
      const double f = rowLengths[j].fractionAt(u);
      lo = std::min(lo, f);
      hi = std::max(hi, f);
      EXPECT_LT(dist(ref.point(u, rows[j]), inputLengths[j].atFraction(f)), 1e-4 * inputLengths[j].total())
          << "row " << j << " u " << u;
    }
    EXPECT_LT(hi - lo, tol) << "u " << u;
    for (std::size_t j = 0; j + 1 < rows.size(); ++j) {
      const Point a = ref.point(u, rows[j]), b = ref.point(u, rows[j + 1]);
      // Three quarters of the way in v need not be three quarters along the ruling. With weights 1
      // and 0.5 at its ends, the fraction is 0.75 * 0.5 / (0.25 * 1 + 0.75 * 0.5) = 0.6, so the
      // test projects m onto the segment and does not assume 0.75.
      const Point m = ref.point(u, 0.25 * rows[j] + 0.75 * rows[j + 1]);
      // On the segment from a to b (the weights may differ along it).
      double along = 0.0, len2 = 0.0;
      for (std::size_t x = 0; x < 3; ++x) {
        along += (m[x] - a[x]) * (b[x] - a[x]);
        len2 += (b[x] - a[x]) * (b[x] - a[x]);
      }
      // When both ends coincide lambda is 0, and m must then equal a.
      const double lambda = len2 > 0.0 ? along / len2 : 0.0;
      EXPECT_GE(lambda, 0.0);
      EXPECT_LE(lambda, 1.0);
      Point expected(3);
      for (std::size_t x = 0; x < 3; ++x) expected[x] = a[x] + lambda * (b[x] - a[x]);
      EXPECT_LT(dist(m, expected), 1e-9) << "ruling at u " << u;
    }
  }
  nurbs_test::drop(S);
  nu_db_crv(&list);
}

// Lists that cannot be matched give null from both entry points, with the
// status cleared and nothing allocated.
TEST_F(ArcLengthRulingTest, RefusesListsItCannotMatch)
{
  struct Refused {
    std::string name;
    std::function<nu_curve*()> build;
  };
  const std::vector<Refused> cases = {
      {"null list", [] { return static_cast<nu_curve*>(nullptr); }},
      {"one spline", [] { return listOf({nurbs_test::buildSpline(uniformLine(0.0))}); }},
      {"two-dimensional list",
       [] {
         return listOf({nurbs_test::buildSpline(nurbs_test::rationalCircle()), nurbs_test::buildSpline(nurbs_test::rationalCircle())});
       }},
      {"empty three-dimensional list", [] { return nu_bld_crv(3); }},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    nu_curve* list = c.build();
    // Starts at -1 so that a status of 0 shows the call wrote it; it is reset before the second
    // entry point for the same reason.
    int status = -1;
    EXPECT_EQ(nu_bs_cmp_albs(list, 0.0, &status), nullptr);
    EXPECT_EQ(status, 0);
    status = -1;
    EXPECT_EQ(nu_srf_rul_albs(list, 0.0, &status), nullptr);
    EXPECT_EQ(status, 0);
    if (list) nu_db_crv(&list);
  }
}

// Re-knotting by length: span boundaries land on the fractions of length
// measured independently, the shape stays, and the smallest fraction is
// reported.
TEST_F(ArcLengthRulingTest, ReknotsBezierSpansByLengthFraction)
{
  struct Reknot {
    std::string name;
    SplineFixture f;
  };
  // For the polyline the spans have lengths 1, 3 and 4 out of 8, so the boundaries move from 1, 2,
  // 3 to 0.125, 0.5, 1 and the smallest fraction is 0.125.
  const std::vector<Reknot> cases = {
      {"polyline", {"polyline", 1, 3, 0, {0, 1, 2, 3}, {0, 0, 0, 1, 0, 0, 1, 3, 0, 1, 3, 4}}},
      {"cubic", catalogue("clamped degree 3")},
      {"real rational quartic", catalogue("real rational quartic")},
      {"circle", circleAt(0.0)},
  };
  for (const Reknot& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* bs = nurbs_test::buildSpline(c.f);
    // Split before freezing, so that the boundaries collected below are those of the Bezier spans
    // that get re-knotted.
    nu_bs_Bez_spans(bs);
    const Frozen before(bs);
    const LengthTable lengths = before.lengths();
    std::vector<double> oldKnots;
    // Compares knot pointers, not values: nodes of a repeated knot share one, so a change of
    // pointer marks a span, whose right end is collected. The values are copied because
    // re-knotting changes the knots.
    for (nu_cnode* k = bs->node0; k != bs->noden; k = k->next)
      if (k->t != k->next->t) oldKnots.push_back(*k->next->t);
    // Creates the length record that nu_lbs_of returns below; without this call there would be
    // none to pass on.
    nu_len_bs(bs, 0.0, nullptr);
    double smallest = 1.0;
    nu_bs_Bez_to_pc_al(nu_lbs_of(bs), bs, &smallest);
    EXPECT_EQ(nu_lbs_of(bs), nullptr) << "the length cache goes with the old knots";
    const Frozen after(bs);
    EXPECT_EQ(after.ref.start(), 0.0);
    EXPECT_EQ(after.ref.end(), 1.0);
    std::vector<double> newKnots;
    for (nu_cnode* k = bs->node0; k != bs->noden; k = k->next)
      if (k->t != k->next->t) newKnots.push_back(*k->next->t);
    ASSERT_EQ(newKnots.size(), oldKnots.size());
    double least = 1.0, previous = 0.0;
    for (std::size_t i = 0; i < newKnots.size(); ++i) {
      const double expected = lengths.fractionAt(oldKnots[i]);
      EXPECT_NEAR(newKnots[i], expected, 1e-6) << "boundary " << i;
      EXPECT_LT(dist(after.at(newKnots[i]), before.at(oldKnots[i])), 1e-9) << "boundary " << i;
      least = std::min(least, newKnots[i] - previous);
      previous = newKnots[i];
    }
    EXPECT_NEAR(smallest, least, 1e-12);
    // Within the spans too, the shape is kept.
    const LengthTable afterLengths = after.lengths();
    // Compared at equal fractions of length, not at equal parameters, since the parameter ranges
    // of the spans have changed.
    for (int k = 0; k <= 20; ++k) {
      const double f = k / 20.0;
      EXPECT_LT(dist(afterLengths.atFraction(f), lengths.atFraction(f)), 1e-5 * lengths.total());
    }
    nurbs_test::drop(bs);
  }
}

// Splines or spans of no length still get strictly increasing knots: a
// zero-length span keeps an interval of its own, a spline of no length
// keeps the proportions of its knots.
TEST_F(ArcLengthRulingTest, SpansOfNoLengthKeepIntervalsOfTheirOwn)
{
  struct Degenerate {
    std::string name;
    SplineFixture f;
    std::vector<double> expected;  // boundaries; empty: only checked increasing
  };
  // The collapsed spline has its middle three points at x = 2, so its lengths alone would put two
  // boundaries at 0.5. The point has no length at all, and its knots 0, 1, 4 give 1/4 and 4/4.
  const std::vector<Degenerate> cases = {
      {"collapsed middle span",
       {"collapsed", 2, 3, 0, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0}},
       {}},
      {"a point", {"point", 2, 3, 0, {0, 0, 1, 1, 4, 4}, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}}, {0.25, 1.0}},
  };
  for (const Degenerate& c : cases) {
    SCOPED_TRACE(c.name);
    // Needs no splitting first: the interior knots of these degree 2 fixtures are already double.
    nu_spline* bs = nurbs_test::buildSpline(c.f);
    nu_len_bs(bs, 0.0, nullptr);
    double smallest = 1.0;
    nu_bs_Bez_to_pc_al(nu_lbs_of(bs), bs, &smallest);
    EXPECT_GT(smallest, 0.0);
    std::vector<double> boundaries;
    double previous = *bs->node0->t;
    for (nu_cnode* k = bs->node0; k != bs->noden; k = k->next)
      if (k->t != k->next->t) {
        // A division by a zero length would show up here as an infinite or NaN knot.
        EXPECT_TRUE(std::isfinite(*k->next->t));
        EXPECT_GT(*k->next->t, previous);
        previous = *k->next->t;
        boundaries.push_back(previous);
      }
    EXPECT_EQ(boundaries.back(), 1.0);
    if (!c.expected.empty()) {
      ASSERT_EQ(boundaries.size(), c.expected.size());
      for (std::size_t i = 0; i < boundaries.size(); ++i) EXPECT_NEAR(boundaries[i], c.expected[i], 1e-12);
    }
    nurbs_test::drop(bs);
  }
}

// Records that do not describe the spline, unclamped ends and null
// arguments leave the spline as it was.
TEST_F(ArcLengthRulingTest, ReknottingRefusesWhatItCannotRead)
{
  nu_spline* bs = nurbs_test::buildSpline(catalogue("clamped degree 3"));
  nu_spline* other = nurbs_test::buildSpline(catalogue("clamped degree 2"));
  nu_spline* unclamped = nurbs_test::buildSpline(catalogue("unclamped cubic"));
  // Only these two get a length record, so each record case below has a real one to offer.
  nu_len_bs(other, 0.0, nullptr);
  nu_len_bs(unclamped, 0.0, nullptr);
  struct Refused {
    std::string name;
    nu_lbs* record;
    nu_spline* spline;
  };
  const std::vector<Refused> cases = {
      {"record of another spline", nu_lbs_of(other), bs},
      {"unclamped spline", nu_lbs_of(unclamped), unclamped},
      {"no record", nullptr, bs},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    const SplineFixture before = nurbs_test::readBack(c.spline);
    double smallest = 1.0;
    nu_bs_Bez_to_pc_al(c.record, c.spline, &smallest);
    const SplineFixture after = nurbs_test::readBack(c.spline);
    EXPECT_EQ(after.knots, before.knots);
    EXPECT_EQ(after.points, before.points);
    // The output must keep its starting value, as a refused call reports no fraction.
    EXPECT_EQ(smallest, 1.0);
  }
  // Covers a null spline and a null output together; the call only has to return.
  nu_bs_Bez_to_pc_al(nu_lbs_of(other), nullptr, nullptr);
  nurbs_test::drop(bs);
  nurbs_test::drop(other);
  nurbs_test::drop(unclamped);
}

// A list whose first spline is a point (an apex) and one with a collapsed
// span still give a valid family and surface: knots increasing and finite,
// the apex row a single point.
TEST_F(ArcLengthRulingTest, ApexAndCollapsedSpansGiveValidSurfaces)
{
  const SplineFixture apex{"apex", 2, 3, 0, {0, 0, 1, 1}, {0, 0, 3, 0, 0, 3, 0, 0, 3}};
  // The last three points coincide, so the second span has no length and the whole length is
  // reached by the end of the first.
  const SplineFixture collapsed{"collapsed", 2, 3, 0, {0, 0, 1, 1, 2, 2}, {1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}};
  for (const SplineFixture& first : {apex, collapsed}) {
    SCOPED_TRACE(first.name);
    nu_curve* list = listOf({nurbs_test::buildSpline(first), nurbs_test::buildSpline(circleAt(0.0))});
    int status = -1;
    nu_surface* S = nu_srf_rul_albs(list, 0.0, &status);
    ASSERT_NE(S, nullptr);
    EXPECT_EQ(status, 0);
    const nurbs_test::SurfaceFixture net = nurbs_test::readBack(S);
    for (std::size_t k = 1; k < net.uknots.size(); ++k) {
      EXPECT_TRUE(std::isfinite(net.uknots[k]));
      // Equal neighbours are allowed because repeated knots appear once per repetition in the
      // list.
      EXPECT_GE(net.uknots[k], net.uknots[k - 1]);
    }
    for (double p : net.points) EXPECT_TRUE(std::isfinite(p));
    const nurbs_test::ReferenceSurface ref(net);
    const Frozen input(list->bs0);
    const LengthTable inputLengths = input.lengths();
    const LengthTable row([&ref, &net](double u) { return ref.point(u, net.vmin()); }, net.umin(), net.umax());
    for (int k = 0; k <= 20; ++k) {
      const double u = net.umin() + (net.umax() - net.umin()) * k / 20.0;
      // For the apex the row has no length, so fractionAt gives 0 and atFraction(0) is the apex
      // itself; the check then requires every point of the row to lie there.
      EXPECT_LT(dist(ref.point(u, net.vmin()), inputLengths.atFraction(row.fractionAt(u))), 1e-6) << "u " << u;
    }
    nurbs_test::drop(S);
    nu_db_crv(&list);
  }
}

}  // namespace
