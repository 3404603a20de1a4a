/*
 * Compares the grid evaluators, which fill a table of surface points for lists of u and v values,
 * with independently computed reference points, and tests their failures, helper functions and
 * storage in a setup file. Fixtures from gridFixtures are paired with value lists from evenSplit
 * and irregular, and results go into a Grid, whose sentinels show which slots were written. The
 * table kEvaluators is shared between the comparison and the setup file test, and the latter
 * depends on its order.
 */
#include "nurbs/builtin_tess/tss_grid_eval.h"

#include "nurbs/builtin_tess/tss_face_context.h"
#include "nurbs/builtin_tess/tss_setup.h"
#include "nurbs/core/generic.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using TssGridEvalTest = nurbs_test::KernelTest;
using nurbs_test::SurfaceFixture;

// nu x nv slots of three doubles, as rows of pointers; every slot starts
// at a sentinel.
struct Grid {
  // The three levels point into each other: rows into slots, slots into store. The store gets its
  // full size before any address is taken and must not grow later, and a copied Grid would still
  // point into the original.
  std::vector<double> store;
  std::vector<std::vector<double*>> slots;
  std::vector<double**> rows;
  Grid(int nu, int nv) : store(static_cast<std::size_t>(nu * nv * 3), -777.0)
  {
    for (int i = 0; i < nu; ++i) {
      slots.emplace_back();
      // Slot (i, j) starts at (i * nv + j) * 3. With nv = 4, slot (1, 2) starts at double 18.
      for (int j = 0; j < nv; ++j) slots.back().push_back(&store[static_cast<std::size_t>((i * nv + j) * 3)]);
    }
    // The row pointers are taken once the slots are complete, since adding to a row could move its
    // data.
    for (auto& r : slots) rows.push_back(r.data());
  }
  double*** get() { return rows.data(); }
  bool untouched() const
  {
    // An exact comparison is enough, because the sentinel is stored and read back without
    // arithmetic.
    for (double x : store)
      if (x != -777.0) return false;
    return true;
  }
};

// The distinct knots of a fixture direction from its domain start to end.
std::vector<double> spanEnds(const std::vector<double>& k, double lo, double hi)
{
  // Repeated knots collapse to one because a value must exceed the last one kept. The interior
  // knots 0.5, 1, 1, 1, 1.5 on [0, 2] give 0, 0.5, 1, 1.5, 2. The knots must be in ascending
  // order.
  std::vector<double> e;
  for (double x : k)
    if (x >= lo && x <= hi && (e.empty() || x > e.back())) e.push_back(x);
  return e;
}

// Lists over [lo, hi] with knots ends: every span in s parts, the knots
// only, and an irregular list.
std::vector<double> evenSplit(const std::vector<double>& ends, int s)
{
  std::vector<double> l;
  // A span adds its start and inner values but not its end, which the next span adds, so the last
  // end is appended after the loop. Ends 0, 0.5, 2 with s = 2 give 0, 0.25, 0.5, 1.25, 2.
  for (std::size_t a = 0; a + 1 < ends.size(); ++a)
    for (int r = 0; r < s; ++r) l.push_back(ends[a] + r * (ends[a + 1] - ends[a]) / s);
  l.push_back(ends.back());
  return l;
}

std::vector<double> irregular(double lo, double hi)
{
  std::vector<double> l;
  // On [0, 2] this gives 0, 0.14, 0.62, 0.666, 1.2, 1.82, 2. The domain ends are included, but the
  // interior knots 0.5 and 1.25 are missed, so the values neither follow the knots nor split a
  // span evenly.
  for (double f : {0.0, 0.07, 0.31, 0.333, 0.6, 0.91, 1.0}) l.push_back(lo + f * (hi - lo));
  return l;
}

std::vector<SurfaceFixture> gridFixtures()
{
  using nurbs_test::clamped;
  using nurbs_test::makeSurface;
  std::vector<SurfaceFixture> c;
  // The degrees add up to 6, from 1 x 5 to 5 x 1, so each degree up to five occurs in both
  // directions. With three values of rat that makes 15 surfaces.
  for (int p = 1; p <= 5; ++p) {
    const int q = 6 - p;
    for (int rat : {0, -1, 1})
      c.push_back(makeSurface("degrees " + std::to_string(p) + " x " + std::to_string(q) + " rat " + std::to_string(rat),
                              p, q, 3, rat, clamped(p, {0.5, 1.25}, 0, 2), clamped(q, {0.4}, 0, 1)));
  }
  // A triple knot in a cubic leaves spans of zero length and mere positional continuity, which an
  // evaluator must step over without dividing by the span length.
  c.push_back(makeSurface("triple knot", 3, 3, 3, 0, clamped(3, {0.5, 1, 1, 1, 1.5}, 0, 2), clamped(3, {0.4, 0.8}, 0, 1.2)));
  c.push_back(nurbs_test::cylinder());
  c.push_back(nurbs_test::sphere());
  return c;
}

// A null fn stands for the evaluation record evaluator, which needs a different surface argument
// and is therefore called separately.
struct Evaluator {
  const char* name;
  nu_tss_grid_eval_fn fn;
};

// The order is fixed: the setup file test pairs entry k with setter k and expects the code k + 1.
const Evaluator kEvaluators[] = {{"iso, shorter list", nu_tss_grid_eval_bs_srf},
                                 {"iso at u values", nu_tss_grid_eval_bs_srf_u},
                                 {"iso at v values", nu_tss_grid_eval_bs_srf_v},
                                 {"forward differences", nu_tss_grid_eval_fdiff}};

TEST_F(TssGridEvalTest, EveryEvaluatorEqualsTheReferencePoints)
{
  for (const SurfaceFixture& f : gridFixtures()) {
    nu_surface* srf = nurbs_test::buildSurface(f);
    const nurbs_test::ReferenceSurface ref(f);
    const std::vector<double> ue = spanEnds(f.uknots, f.umin(), f.umax()), ve = spanEnds(f.vknots, f.vmin(), f.vmax());
    const struct {
      const char* shape;
      std::vector<double> u, v;
    } lists[] = {{"even split", evenSplit(ue, 3), evenSplit(ve, 2)},
                 {"knots only", evenSplit(ue, 1), evenSplit(ve, 1)},
                 {"irregular", irregular(f.umin(), f.umax()), irregular(f.vmin(), f.vmax())}};
    nu_tss_obp context{};
    nu_tss_obp_init(O(srf), &context);
    for (const auto& l : lists) {
      const int nu = static_cast<int>(l.u.size()), nv = static_cast<int>(l.v.size());
      std::vector<Evaluator> all(std::begin(kEvaluators), std::end(kEvaluators));
      all.push_back({"evaluation record", nullptr});
      for (const Evaluator& e : all) {
        // A fresh grid for each evaluator keeps correct points of the previous one from hiding
        // slots that were not written.
        Grid g(nu, nv);
        const int r = e.fn ? e.fn(nu, l.u.data(), nv, l.v.data(), srf, g.get())
                           : nu_tss_grid_eval_nupp(nu, l.u.data(), nv, l.v.data(), reinterpret_cast<nu_surface*>(&context), g.get());
        ASSERT_EQ(r, 0) << f.name << ", " << l.shape << ", " << e.name;
        for (int i = 0; i < nu; ++i)
          for (int j = 0; j < nv; ++j) {
            const std::vector<double> P = ref.point(l.u[static_cast<std::size_t>(i)], l.v[static_cast<std::size_t>(j)]);
            for (int x = 0; x < 3; ++x)
              ASSERT_NEAR(g.rows[static_cast<std::size_t>(i)][j][x], P[static_cast<std::size_t>(x)], 1e-9)
                  << f.name << ", " << l.shape << ", " << e.name << " at (" << i << ", " << j << ")";
          }
      }
    }
    nurbs_test::drop(srf);
  }
}

// Curves at fixed v run along u, here of degree 6, and must fail, while curves at fixed u run
// along the quadratic and succeed. The general evaluator follows the shorter list, so swapping the
// lists of 3 and 10 values changes its result from 0 to -1.
TEST_F(TssGridEvalTest, DegreeSixAlongTheCurvesFails)
{
  SurfaceFixture f = nurbs_test::makeSurface("sextic x quadratic", 6, 2, 3, 0, nurbs_test::clamped(6, {}, 0, 1),
                                             nurbs_test::clamped(2, {0.5}, 0, 1));
  nu_surface* srf = nurbs_test::buildSurface(f);
  // The list of ten lacks 0.9, so it does not split the single u span evenly, and forward
  // differences cannot step through it. The cases hold references to both lists, which must
  // outlive them.
  const std::vector<double> three = {0, 0.5, 1}, ten = {0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 1};
  struct Case {
    const char* what;
    nu_tss_grid_eval_fn fn;
    const std::vector<double>& u;
    const std::vector<double>& v;
    int result;
  } const cases[] = {
      {"curves at v values run along the sextic", nu_tss_grid_eval_bs_srf_v, three, ten, -1},
      {"curves at u values run along the quadratic", nu_tss_grid_eval_bs_srf_u, three, ten, 0},
      {"3 u values and 10 v values: curves at the u values", nu_tss_grid_eval_bs_srf, three, ten, 0},
      {"10 u values and 3 v values: curves at the v values", nu_tss_grid_eval_bs_srf, ten, three, -1},
      {"forward differences fall back on knots only", nu_tss_grid_eval_fdiff, ten, three, -1},
  };
  for (const Case& c : cases) {
    Grid g(static_cast<int>(c.u.size()), static_cast<int>(c.v.size()));
    EXPECT_EQ(c.fn(static_cast<int>(c.u.size()), c.u.data(), static_cast<int>(c.v.size()), c.v.data(), srf, g.get()), c.result)
        << c.what;
    if (c.result < 0) {
      // These failures come before any point is written, unlike the failure of a single patch in
      // the next test.
      EXPECT_TRUE(g.untouched()) << c.what;
    }
  }
  nurbs_test::drop(srf);
}

// A patch that cannot be converted to Bezier form (its last control point
// has lost its coordinates: a broken grid) fails the forward differences
// with -1 when that patch's turn comes; the patches before it are already
// written, which the face tessellation does not mind (it drops the grid on
// -1). The iso-curve walk is not asked.
TEST_F(TssGridEvalTest, APatchThatCannotBeConvertedFailsTheForwardDifferences)
{
  const SurfaceFixture f = nurbs_test::makeSurface("bicubic, 3 x 2 spans", 3, 3, 3, 0,
                                                   nurbs_test::clamped(3, {0.5, 1.25}, 0, 2),
                                                   nurbs_test::clamped(3, {0.4}, 0, 1));
  nu_surface* srf = nurbs_test::buildSurface(f);
  const nurbs_test::ReferenceSurface ref(f);
  // Halving the spans gives 7 u values and 5 v values with one even step inside each span. The
  // forward differences therefore work patch by patch and do not fall back on the iso-curves.
  const std::vector<double> u = evenSplit({0, 0.5, 1.25, 2}, 2), v = evenSplit({0, 0.4, 1}, 2);
  const int nu = static_cast<int>(u.size()), nv = static_cast<int>(v.size());
  // The last control point, P(5, 4): only the last patch holds it.
  nu_snode* last = srf->node0;
  // Three spans of degree 3 have 6 control points in u, and two spans have 5 in v, so five and
  // four steps from the first node reach the last one.
  for (int i = 0; i < 5; ++i) last = last->unext;
  for (int j = 0; j < 4; ++j) last = last->vnext;
  double* kept = last->Pw;
  last->Pw = nullptr;
  Grid g(nu, nv);
  EXPECT_EQ(nu_tss_grid_eval_fdiff(nu, u.data(), nv, v.data(), srf, g.get()), -1);
  // The pointer goes back before anything else uses the surface, since the second call and the
  // final drop need the complete grid.
  last->Pw = kept;
  // The first patch was written before the last one failed.
  const std::vector<double> P = ref.point(u[0], v[0]);
  for (int x = 0; x < 3; ++x) EXPECT_NEAR(g.rows[0][0][x], P[static_cast<std::size_t>(x)], 1e-9);
  // Mended, the same call succeeds.
  Grid h(nu, nv);
  EXPECT_EQ(nu_tss_grid_eval_fdiff(nu, u.data(), nv, v.data(), srf, h.get()), 0);
  nurbs_test::drop(srf);
}

// The interior points are evenly spaced, so a single one lies at a = 1/2, where the quadratic row
// is 1/4, 1/2, 1/4 and the cubic row is 1/8, 3/8, 3/8, 1/8.
TEST_F(TssGridEvalTest, BernsteinRowsOfOneInteriorPoint)
{
  double quadratic[3] = {}, cubic[4] = {};
  nu_tss_bernstein_rows(2, 1, quadratic);
  nu_tss_bernstein_rows(3, 1, cubic);
  const double q[3] = {0.25, 0.5, 0.25}, c[4] = {0.125, 0.375, 0.375, 0.125};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(quadratic[i], q[i], 1e-15);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cubic[i], c[i], 1e-15);
  double rows[2 * 3] = {};
  nu_tss_bernstein_rows(2, 2, rows);  // a = 1/3 and 2/3
  // The rows follow each other with degree + 1 values each. Entry 0 is (1 - 1/3) squared and entry
  // 5, the last of the second row, is (2/3) squared; both are 4/9.
  EXPECT_NEAR(rows[0], 4.0 / 9, 1e-15);
  EXPECT_NEAR(rows[5], 4.0 / 9, 1e-15);
}

// The result is the number of values strictly inside each span, so thirds give 2 and halves give
// 1. Zero covers two situations: nothing between the knots, or an uneven split, as with 0.4 in the
// span from 0 to 1. Direction 0 is u and 1 is v.
TEST_F(TssGridEvalTest, UniformStepsCountEvenSplitsOnly)
{
  SurfaceFixture f = nurbs_test::makeSurface("two spans", 2, 2, 3, 0, nurbs_test::clamped(2, {1}, 0, 2),
                                             nurbs_test::clamped(2, {}, 0, 1));
  nu_surface* srf = nurbs_test::buildSurface(f);
  struct Case {
    const char* what;
    std::vector<double> values;
    int direction, steps;
  } const cases[] = {
      {"thirds of both u spans", {0, 1.0 / 3, 2.0 / 3, 1, 4.0 / 3, 5.0 / 3, 2}, 0, 2},
      {"the knots only", {0, 1, 2}, 0, 0},
      {"one span split unevenly", {0, 0.4, 1, 1.5, 2}, 0, 0},
      {"halves of the single v span", {0, 0.5, 1}, 1, 1},
      {"a single value", {0}, 1, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nu_tss_uniform_span_steps(static_cast<int>(c.values.size()), c.values.data(), srf, c.direction), c.steps)
        << c.what;
  nurbs_test::drop(srf);
}

TEST_F(TssGridEvalTest, StandardEvaluatorsRoundTripThroughTheSetUpFile)
{
  nu_tss_setup* (*setters[4])(nu_tss_setup*) = {nu_tss_setup_subd_crit_grid_eval_iso, nu_tss_setup_subd_crit_grid_eval_iso_u,
                                               nu_tss_setup_subd_crit_grid_eval_iso_v,
                                               nu_tss_setup_subd_crit_grid_eval_fdiff};
  for (int k = 0; k < 4; ++k) {
    nu_tss_setup* a = nu_tss_fetch_setup();
    setters[k](a);
    EXPECT_EQ(a->grid_eval, kEvaluators[k].fn) << kEvaluators[k].name;
    EXPECT_EQ(nu__tss_grid_eval_code(a->grid_eval), k + 1);
    std::FILE* file = std::tmpfile();
    ASSERT_EQ(nu_tss_write_setup(file, a), 0);
    // Writing leaves the position at the end of the file, so it is rewound before the text scan
    // and again before the setup is read.
    std::rewind(file);
    std::string text;
    // The character stays an int until it has been compared with EOF, which a char could not tell
    // apart from data.
    for (int ch = std::fgetc(file); ch != EOF; ch = std::fgetc(file)) text.push_back(static_cast<char>(ch));
    EXPECT_EQ(text.find("unknown grid evaluator"), std::string::npos) << kEvaluators[k].name;
    std::rewind(file);
    // A second, newly fetched setup receives the file, so the evaluator found in it must come from
    // the file and not from the first setup.
    nu_tss_setup* b = nu_tss_fetch_setup();
    ASSERT_EQ(nu_tss_read_setup(file, b), 0);
    EXPECT_EQ(b->use_grid_evaluator, 1) << kEvaluators[k].name;
    EXPECT_EQ(b->grid_eval, kEvaluators[k].fn) << kEvaluators[k].name;
    std::fclose(file);
    nu_tss_return_setup(&a);
    nu_tss_return_setup(&b);
  }
  // The code 999 lies outside the range 1 to 4 of the standard evaluators.
  EXPECT_EQ(nu__tss_grid_eval_code(nu_tss_grid_eval_nupp), 999) << "no setter installs the record evaluator";
}

}  // namespace
