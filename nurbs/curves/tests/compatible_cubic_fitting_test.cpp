/*
 * Fits families of cubic splines to several point lists, or to the rows of a point grid, and
 * checks that the members share one knot vector and still meet their own points. A test copies
 * plain coordinates into kernel records through ListOfLists or grid, calls one of the two fitting
 * functions and walks the returned ring with ringOf. Distances are taken from samples of
 * DeBoorCurve. A returned family is a circular list that is released as a whole with
 * nu_db_bs_loop.
 */
#include "nurbs/curves/compatible_cubic_fitting.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/tests/fit_checks.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using CompatibleCubicFittingTest = nurbs_test::KernelTest;
using nurbs_test::Coords;
using nurbs_test::DeBoorCurve;
using Points = std::vector<Coords>;

// A list of lists built from plain coordinates, destroyed with the test.
class ListOfLists {
public:
  ListOfLists(int dim, const std::vector<Points>& sets)
  {
    lists_ = nu_bld_cpl_l(0, nullptr, nullptr);
    for (const Points& P : sets) {
      // The list is created with all its point records linked, so the loop below only fills in
      // coordinates. Once appended, the list is reached and released through lists_.
      nu_cp_list* l = nu_bld_cpl(nullptr, nullptr, static_cast<int>(P.size()), dim);
      nu_cpoint* p = l->cp1;
      for (const Coords& X : P) {
        for (int k = 0; k < dim; ++k) p->P[k] = X[static_cast<std::size_t>(k)];
        p = p->next;
      }
      nu_cpll_app_cpl(lists_, l);
    }
  }
  ~ListOfLists() { nu_db_cpl_l(&lists_); }
  // The destructor releases lists_, so a copy would release the same records twice.
  ListOfLists(const ListOfLists&) = delete;
  ListOfLists& operator=(const ListOfLists&) = delete;
  nu_cpl_list* get() const { return lists_; }

private:
  nu_cpl_list* lists_ = nullptr;
};

// Samples f at equal steps over [0, 1] with both ends included. The count must be at least 2,
// since the step divides by count - 1.
Points row(int count, const std::function<Coords(double)>& f)
{
  Points P;
  for (int i = 0; i < count; ++i) P.push_back(f(static_cast<double>(i) / (count - 1)));
  return P;
}

double chordTotal(const Points& P)
{
  double total = 0;
  for (std::size_t i = 1; i < P.size(); ++i) {
    double d2 = 0;
    for (std::size_t k = 0; k < P[i].size(); ++k) d2 += (P[i][k] - P[i - 1][k]) * (P[i][k] - P[i - 1][k]);
    total += std::sqrt(d2);
  }
  return total;
}

// Follows next until it is back at the first spline and checks on the way that prev mirrors next.
// The cap of 100 ends the walk if the ring is broken and never returns to its start.
std::vector<nu_spline*> ringOf(nu_spline* first)
{
  std::vector<nu_spline*> out;
  nu_spline* s = first;
  do {
    out.push_back(s);
    EXPECT_EQ(s->next->prev, s);
    s = s->next;
  } while (s != first && out.size() < 100);
  return out;
}

// All knots from the first node.
std::vector<double> allKnots(const nu_spline* bs)
{
  // node0 marks the start of the domain, not of the chain, so the walk first goes back to the node
  // without a predecessor. That way the knots outside the domain are compared too.
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  std::vector<double> t;
  for (; c; c = c->next) t.push_back(*c->t);
  return t;
}

TEST_F(CompatibleCubicFittingTest, FamiliesShareOneKnotVectorAndStayWithinTheTolerance)
{
  // The lists differ in length, in waviness and, through 4 * s * s, in spacing, so no single list
  // suits the knots of the others.
  const std::vector<Points> sets = {
      row(9, [](double s) { return Coords{4 * s, 0, std::sin(3 * s)}; }),
      row(40, [](double s) { return Coords{4 * s, 1, 0.6 * std::sin(7 * s) + s}; }),
      row(25, [](double s) { return Coords{4 * s * s, 2, std::cos(4 * s)}; }),
  };
  const double meanLength = (chordTotal(sets[0]) + chordTotal(sets[1]) + chordTotal(sets[2])) / 3;
  ListOfLists lists(3, sets);
  for (double tol : {0.05, 1e-3}) {
    int status = -1;
    nu_spline* first = nu_bs_cmp_cub_fit_pts(lists.get(), tol, nullptr, nullptr, 0, 0, &status);
    ASSERT_NE(first, nullptr) << tol;
    EXPECT_EQ(status, 0);
    const std::vector<nu_spline*> fits = ringOf(first);
    ASSERT_EQ(fits.size(), 3u);
    for (std::size_t k = 0; k < fits.size(); ++k) {
      EXPECT_EQ(fits[k]->m, 3);
      // The knots are compared exactly, not within a tolerance: members of a family must hold
      // identical values.
      EXPECT_EQ(allKnots(fits[k]), allKnots(fits[0]));
      EXPECT_NEAR(*fits[k]->node0->t, 0.0, 1e-15);
      // The common domain starts at 0 and ends at the mean of the three chord lengths, not at the
      // length of any one list.
      EXPECT_NEAR(*fits[k]->noden->t, meanLength, 1e-9);
      // Refinements made for later lists were carried back: every fit,
      // the first included, meets its own list.
      EXPECT_LT(nurbs_test::worstMiss(sets[k], DeBoorCurve(fits[k]).samples(64)), tol * (1 + 1e-6)) << k << " " << tol;
    }
    nu_db_bs_loop(&first);
  }
}

TEST_F(CompatibleCubicFittingTest, StartSpansFollowTheLargestList)
{
  const struct {
    int count, a;
    int spans;
  } cases[] = {{9, 0, 2}, {10, 0, 4}, {99, 1, 4}, {100, 0, 8}, {1000, 0, 16}};
  // The data lie on straight lines, which a cubic reproduces without refinement, so the span count
  // that comes back is the starting one. It follows the larger list: 9 points give 2 spans, 10 and
  // 99 give 4, 100 gives 8 and 1000 gives 16, while the list of five points has no influence.
  for (const auto& c : cases) {
    ListOfLists lists(2, {row(5, [](double s) { return Coords{s, 2 * s}; }),
                          row(c.count, [](double s) { return Coords{s, 1 + 2 * s}; })});
    int status = -1;
    nu_spline* first = nu_bs_cmp_cub_fit_pts(lists.get(), 1e-4, nullptr, nullptr, c.a, c.a, &status);
    ASSERT_NE(first, nullptr) << c.count;
    EXPECT_EQ(first->n, c.spans) << c.count;
    EXPECT_EQ(first->next->n, c.spans) << c.count;
    nu_db_bs_loop(&first);
  }
}

TEST_F(CompatibleCubicFittingTest, ClosedListsGivePeriodicFamiliesWithAtLeastFourSpans)
{
  auto ring = [](int count, double r, double z) {
    Points P = row(count, [&](double s) {
      return Coords{r * std::cos(2 * M_PI * s), 0.7 * r * std::sin(2 * M_PI * s), z};
    });
    // sin(2 pi) is not exactly zero in floating point, so the last point is overwritten to make
    // the ring close bit for bit.
    P.back() = P.front();
    return P;
  };
  const std::vector<Points> sets = {ring(7, 1, 0), ring(30, 2, 1)};
  ListOfLists lists(3, sets);
  int status = -1;
  nu_spline* first = nu_bs_cmp_cub_fit_pts(lists.get(), 1e-3, nullptr, nullptr, 2, 2, &status);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(status, 0);
  for (nu_spline* s : ringOf(first)) {
    EXPECT_EQ(s->form, 2);
    // An open family with at most nine points may start with 2 spans; a periodic one must have at
    // least 4.
    EXPECT_GE(s->n, 4);
    EXPECT_EQ(allKnots(s), allKnots(first));
  }
  EXPECT_LT(nurbs_test::worstMiss(sets[1], DeBoorCurve(first->next).samples(64)), 1e-3 * (1 + 1e-6));
  nu_db_bs_loop(&first);
}

TEST_F(CompatibleCubicFittingTest, GivenDirectionsSetTheEndTangents)
{
  const Points P = row(12, [](double s) { return Coords{3 * s, std::sin(4 * s)}; });
  ListOfLists lists(2, {P});
  // The second direction has length sqrt(2), so given directions need not be unit vectors. The
  // records live on the stack and refer to these arrays, which therefore have to last through the
  // call.
  double up[2] = {0, 1}, down[2] = {1, -1};
  nu_cpoint start{nullptr, nullptr, up}, end{nullptr, nullptr, down};
  int status = -1;
  nu_spline* first = nu_bs_cmp_cub_fit_pts(lists.get(), 1e-3, &start, &end, 0, 0, &status);
  ASSERT_NE(first, nullptr);
  double X[2], D[2];
  nu_eval_bs_1(*first->node0->t, first, X, D);
  EXPECT_NEAR(D[0] / nu_v_len(D, 2), 0, 1e-9);
  nu_eval_bs_1(*first->noden->t, first, X, D);
  // The direction (1, -1) has the normalised x component 1 / sqrt(2), which is what the end
  // tangent must show.
  EXPECT_NEAR(D[0] / nu_v_len(D, 2), std::sqrt(0.5), 1e-9);
  nu_db_bs_loop(&first);
}

TEST_F(CompatibleCubicFittingTest, RefinementThatCannotConvergeStopsWithAStatus)
{
  // Both cases have to end with status 8 and no spline, which also shows that the refinement loop
  // stops by itself.
  struct Case {
    const char* name;
    Points points;
    double tol;
    int type;
  } cases[] = {
      // Nothing meets a zero tolerance: every span holding a data point
      // fails however often it is halved.
      {"zero tolerance", {{0, 0}, {1, 0.5}, {2, 0}, {3, 1}}, 0.0, 3},
      // Far below what halving uniform knots reaches within the span limit.
      {"too fine", row(7, [](double s) { return Coords{s * s, std::sin(5 * s)}; }), 1e-14, 0},
  };
  for (const Case& c : cases) {
    ListOfLists lists(2, {c.points});
    int status = -1;
    EXPECT_EQ(nu_bs_cmp_cub_fit_pts(lists.get(), c.tol, nullptr, nullptr, c.type, c.type, &status), nullptr)
        << c.name;
    EXPECT_EQ(status, 8) << c.name;
  }
  // A failing interpolant ends the operation with its status.
  ListOfLists twice(2, {{{0, 0}, {0, 0}, {1, 1}}});
  int status = -1;
  EXPECT_EQ(nu_bs_cmp_cub_fit_pts(twice.get(), 1e-3, nullptr, nullptr, 0, 0, &status), nullptr);
  EXPECT_EQ(status, 2);
}

// A grid of nv rows y = j, the points of a row spaced unevenly in x.
nu_sp_array* grid(int nu, int nv, const std::function<double(int, int)>& x,
                  const std::function<double(double, double)>& z)
{
  nu_sp_array* g = nu_bld_sp_ary(nu, nv, 3);
  nu_spt* r = g->sp1;
  for (int j = 0; j < nv; ++j, r = r->vnext) {
    nu_spt* p = r;
    for (int i = 0; i < nu; ++i, p = p->unext) {
      // x is stored first because z is computed from the stored x and the row number.
      p->P[0] = x(i, j);
      p->P[1] = j;
      p->P[2] = z(p->P[0], j);
    }
  }
  return g;
}

Points rowPoints(const nu_sp_array* g, int j)
{
  const nu_spt* r = g->sp1;
  for (int k = 0; k < j; ++k) r = r->vnext;
  Points P;
  // The count against nu ends the row after its own points, whether or not the unext chain ends
  // there.
  for (const nu_spt* p = r; p && static_cast<int>(P.size()) < g->nu; p = p->unext) P.push_back({p->P[0], p->P[1], p->P[2]});
  return P;
}

TEST_F(CompatibleCubicFittingTest, GridRowsAreInterpolatedOnCommonKnots)
{
  nu_sp_array* g = grid(
      7, 4, [](int i, int j) { return i + 0.4 * j * std::sin(i); },
      [](double x, double y) { return std::sin(0.8 * x) + 0.2 * y * y; });
  // The second argument changes the knot count: with 0 the seven points of a row give six spans,
  // one per interval, and with 0.05 more knots appear. In both cases the rows must still be
  // interpolated on common knots.
  for (double x : {0.0, 0.05}) {
    int status = -1;
    nu_spline* first = nu_bs_cmp_cub_rintp(g, x, nullptr, nullptr, 0, 0, nullptr, nullptr, nullptr, nullptr, &status);
    ASSERT_NE(first, nullptr) << x;
    EXPECT_EQ(status, 0);
    const std::vector<nu_spline*> rows = ringOf(first);
    ASSERT_EQ(rows.size(), 4u);
    if (x <= 0) {
      EXPECT_EQ(first->n, 6);
    } else {
      EXPECT_GT(first->n, 6);
    }
    for (std::size_t j = 0; j < rows.size(); ++j) {
      EXPECT_EQ(allKnots(rows[j]), allKnots(first));
      // Every point of the row lies on its spline.
      EXPECT_LT(nurbs_test::worstMiss(rowPoints(g, static_cast<int>(j)), DeBoorCurve(rows[j]).samples(200)), 1e-4);
    }
    nu_db_bs_loop(&first);
  }
  nu_db_sp_ary(&g);
}

TEST_F(CompatibleCubicFittingTest, ClosedGridRowsGivePeriodicInterpolants)
{
  // Rows are closed rings (the last point repeats the first), spaced
  // unevenly and differently per row.
  const int nu = 9;
  // The sine term vanishes at i = 0 and, up to rounding, at i = 8, so the rows start and end
  // together while the points between are shifted by an amount that grows with j. The rows close
  // only to rounding here, and periodic splines are still expected.
  auto angle = [&](int i, int j) { return 2 * M_PI * (i + 0.3 * j * std::sin(2 * M_PI * i / (nu - 1))) / (nu - 1); };
  nu_sp_array* g = grid(
      nu, 3, [&](int i, int j) { return (1 + j) * std::cos(angle(i, j)); }, [](double, double) { return 0.0; });
  // grid can only set y to the row number and z from x and y, so a second pass writes the ring's y
  // and the row's height.
  nu_spt* r = g->sp1;
  for (int j = 0; j < 3; ++j, r = r->vnext) {
    nu_spt* p = r;
    for (int i = 0; i < nu; ++i, p = p->unext) {
      p->P[1] = (1 + j) * std::sin(angle(i, j));
      p->P[2] = j;
    }
  }
  for (double x : {0.0, 0.02}) {
    int status = -1;
    nu_spline* first = nu_bs_cmp_cub_rintp(g, x, nullptr, nullptr, 2, 2, nullptr, nullptr, nullptr, nullptr, &status);
    ASSERT_NE(first, nullptr) << x;
    EXPECT_EQ(status, 0);
    const std::vector<nu_spline*> rows = ringOf(first);
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t j = 0; j < rows.size(); ++j) {
      EXPECT_EQ(rows[j]->form, 2);
      EXPECT_EQ(allKnots(rows[j]), allKnots(first));
      EXPECT_LT(nurbs_test::worstMiss(rowPoints(g, static_cast<int>(j)), DeBoorCurve(rows[j]).samples(200)), 1e-4);
    }
    nu_db_bs_loop(&first);
  }
  nu_db_sp_ary(&g);
}

TEST_F(CompatibleCubicFittingTest, CrossHandlesFollowTheEdgeRows)
{
  // Rows z = y^2 along y: the cross direction at the first row is +y, at
  // the last row (y = 2) the parabola's tangent.
  nu_sp_array* g = grid(
      5, 3, [](int i, int) { return i; }, [](double, double y) { return y * y; });
  double given[3] = {0, 0, 1};
  nu_cpoint firstDirs[5], lastDirs[5];
  for (int i = 0; i < 5; ++i) {
    // The records are linked by hand through next. A null coordinate pointer means that no
    // direction is given for that column, so it has to be derived from the rows; only column 2 of
    // the last row has one.
    firstDirs[i] = {i < 4 ? &firstDirs[i + 1] : nullptr, nullptr, nullptr};
    lastDirs[i] = {i < 4 ? &lastDirs[i + 1] : nullptr, nullptr, i == 2 ? given : nullptr};
  }
  nu_spline *firstHandles = nullptr, *lastHandles = nullptr;
  int status = -1;
  nu_spline* first =
      nu_bs_cmp_cub_rintp(g, 0, nullptr, nullptr, 0, 0, firstDirs, lastDirs, &firstHandles, &lastHandles, &status);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(firstHandles, nullptr);
  ASSERT_NE(lastHandles, nullptr);
  EXPECT_EQ(ringOf(first).size(), 3u);
  // A handle spline forms a ring of its own, apart from the family, and so is released separately
  // with nu_db_bs.
  EXPECT_EQ(firstHandles->next, firstHandles);
  EXPECT_EQ(allKnots(firstHandles), allKnots(first));
  EXPECT_EQ(allKnots(lastHandles), allKnots(first));
  // The handle splines pass through P +- |P - Q| / 3 * direction.
  const double q = std::sqrt(2.0) / 3;
  const DeBoorCurve fh(firstHandles), lh(lastHandles);
  // Five points per row give four spans and five domain knots, so u[i] is the parameter of column
  // i.
  const std::vector<double> u = fh.domainKnots();
  for (int i = 0; i < 5; ++i) {
    // First row: the circle through (y, z) = (0, 0), (1, 1), (2, 4) leaves
    // (0, 0) along a direction d; the handle is (i, 0, 0) + sqrt(2) / 3 d.
    const Coords F = fh.at(u[static_cast<std::size_t>(i)]);
    EXPECT_NEAR(F[0], i, 1e-9);
    EXPECT_NEAR(std::hypot(F[1], F[2]), q, 1e-9);
    EXPECT_GT(F[1], 0);
    const Coords L = lh.at(u[static_cast<std::size_t>(i)]);
    // The last two rows are (i, 1, 1) and (i, 2, 4), so the reach is sqrt(10) / 3, about 1.054. At
    // the last row the handle goes against the direction: with (0, 0, 1) given, z is 4 - 1.054 =
    // 2.946.
    const double reach = std::sqrt(1.0 + 9.0) / 3;
    if (i == 2) {
      EXPECT_NEAR(L[1], 2, 1e-9);
      EXPECT_NEAR(L[2], 4 - reach, 1e-9);
    } else {
      EXPECT_NEAR(std::hypot(L[1] - 2, L[2] - 4), reach, 1e-9);
      EXPECT_LT(L[2], 4);
    }
  }
  nu_db_bs_loop(&first);
  nu_db_bs(&firstHandles);
  nu_db_bs(&lastHandles);
  nu_db_sp_ary(&g);
}

}  // namespace
