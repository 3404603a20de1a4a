/*
 * Runs the line-line intersection on pairs of two-point splines and compares the entries it leaves
 * in a header's ring with expected parameters and flags. makeSegment turns a plain description of
 * a segment into a spline, while referencePoint evaluates the same description by hand, so a
 * reported point is checked without the kernel's own evaluator. Further tests cover a header that
 * already holds an entry and the step from a fraction of the length to a spline parameter.
 */
#include "nurbs/cci/line_line.h"

#include "nurbs/core/startup.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using LineLineTest = nurbs_test::KernelTest;
using nurbs_test::drop;
using Point = std::array<double, 3>;

// Weights are given as a pair: makeSegment decides by w0 alone whether the spline is rational, so
// a weighted segment needs a nonzero w0.
struct SegmentSpec {
  Point P0, P1;
  double t0 = 0, t1 = 1;
  double w0 = 0, w1 = 0;  // both 0: polynomial
};

nu_spline* makeSegment(int dim, const SegmentSpec& s)
{
  const int rat = s.w0 != 0 ? 1 : 0;
  // Coordinates go in as they are, not multiplied by the weight, which follows them. A weighted
  // 3-D segment gives eight numbers, a plain 2-D one four.
  std::vector<double> P;
  for (const Point* X : {&s.P0, &s.P1}) {
    for (int i = 0; i < dim; ++i) P.push_back((*X)[i]);
    if (rat) P.push_back(X == &s.P0 ? s.w0 : s.w1);
  }
  const double K[2] = {s.t0, s.t1};
  return nu_bs_data(dim, 0, 1, 1, 0, rat, P.data(), K);
}

// The segment's point at parameter t, from its ends and weights.
Point referencePoint(const SegmentSpec& s, double t)
{
  double u = (t - s.t0) / (s.t1 - s.t0);
  // A zero weight counts as 1, which turns the formula below into plain linear interpolation.
  double w0 = s.w0 != 0 ? s.w0 : 1, w1 = s.w1 != 0 ? s.w1 : 1;
  double W = (1 - u) * w0 + u * w1;
  Point X;
  for (int i = 0; i < 3; ++i) X[i] = ((1 - u) * w0 * s.P0[i] + u * w1 * s.P1[i]) / W;
  return X;
}

// A flag of 1 opens a coincident run that closes at the next entry; 0 is a single point or the end
// of a run.
struct Expected {
  double s, t;
  int flag;
};

struct Case {
  std::string name;
  int dim;
  SegmentSpec A, B;
  std::vector<Expected> entries;
};

// In "collinear overlap" A is x = 2s and B is x = 3 - t with t in [0, 2]. They share x from 1 to
// 2, which gives (0.5, 2) and (1, 1): the order follows A although t falls.
std::vector<Case> cases()
{
  return {
      {"right-angle crossing", 2, {{0, 0, 0}, {2, 0, 0}}, {{1, -1, 0}, {1, 1, 0}}, {{0.5, 0.5, 0}}},
      {"crossing on A, beyond B", 2, {{0, 0, 0}, {2, 2, 0}}, {{2, 0, 0}, {1.5, 0.5, 0}}, {}},
      {"collinear overlap", 2, {{0, 0, 0}, {2, 0, 0}}, {{3, 0, 0}, {1, 0, 0}, 0, 2},
       {{0.5, 2, 1}, {1, 1, 0}}},
      {"collinear, B inside A", 3, {{0, 0, 0}, {0, 0, 4}, 1, 3}, {{0, 0, 1}, {0, 0, 3}},
       {{1.5, 0, 1}, {2.5, 1, 0}}},
      {"end to end", 2, {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {2, 0, 0}}, {{1, 0, 0}}},
      {"crossing at a shared end, not collinear", 3, {{0, 0, 0}, {1, 1, 1}}, {{1, 1, 1}, {2, 0, 1}},
       {{1, 0, 0}}},
      {"parallel, 0.0005 apart", 2, {{0, 0, 0}, {2, 0, 0}}, {{1, 0.0005, 0}, {3, 0.0005, 0}}, {}},
      {"short perpendicular segments", 3, {{0, 0, 0}, {0.01, 0, 0}}, {{0.005, -0.005, 0}, {0.005, 0.005, 0}},
       {{0.5, 0.5, 0}}},
      {"short skew crossing in 3-D", 3, {{0, 0, 0}, {0.002, 0.001, 0}}, {{0.001, 0, -0.001}, {0.001, 0.001, 0.001}},
       {{0.5, 0.5, 0}}},
      {"skew, 0.0009 apart", 3, {{0, 0, 0}, {2, 0, 0}}, {{1, -1, 0}, {1, 1, 0.0018}}, {}},
      {"rational segment", 3, {{0, 0, 0}, {2, 0, 0}, 0, 1, 1, 3}, {{1, -1, 0}, {1, 1, 0}}, {{0.25, 0.5, 0}}},
  };
}

TEST_F(LineLineTest, EntriesLieOnBothSegmentsInListOrder)
{
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    nu_spline* A = makeSegment(c.dim, c.A);
    nu_spline* B = makeSegment(c.dim, c.B);
    nu_ccxh* header = nu_bld_ccxh(nullptr, 0, nullptr);
    EXPECT_EQ(nu_x_line_line(A, B, header), 1);
    EXPECT_EQ(header->count, static_cast<int>(c.entries.size()));
    nu_ccxd* e = header->data;
    for (const Expected& x : c.entries) {
      if (!e) break;
      EXPECT_NEAR(e->s, x.s, 1e-12);
      EXPECT_NEAR(e->t, x.t, 1e-12);
      EXPECT_EQ(e->flag, x.flag);
      const Point onA = referencePoint(c.A, e->s), onB = referencePoint(c.B, e->t);
      for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(e->P[i], onA[i], 1e-9);
        EXPECT_NEAR(e->P[i], onB[i], 1e-9);
      }
      e = e->next;
    }
    // After as many steps as there are entries the walk must be back at the head; an empty list
    // leaves both sides null. With a wrong count this would only repeat the failure above.
    if (header->count == static_cast<int>(c.entries.size())) {
      EXPECT_EQ(e, header->data);
    }
    nu_db_ccxh(&header);
    drop(A);
    drop(B);
  }
}

TEST_F(LineLineTest, AppendsAfterExistingEntriesAndRefusesMixedDimensions)
{
  nu_spline* A = makeSegment(2, {{0, 0, 0}, {2, 0, 0}});
  nu_spline* B = makeSegment(2, {{1, -1, 0}, {1, 1, 0}});
  nu_spline* C = makeSegment(3, {{1, -1, 0}, {1, 1, 0}});
  const double P[3] = {9, 9, 0};
  // The parameters -1 lie outside both segments, so this entry can't be confused with a computed
  // one.
  nu_ccxh* header = nu_bld_ccxh(nullptr, 1, nu_bld_ccxd(nullptr, nullptr, -1, -1, P, 2));
  EXPECT_EQ(nu_x_line_line(A, C, header), 0);
  EXPECT_EQ(header->count, 1);
  EXPECT_EQ(nu_x_line_line(A, B, header), 1);
  ASSERT_EQ(header->count, 2);
  EXPECT_EQ(header->data->s, -1);
  EXPECT_EQ(header->data->next->s, 0.5);
  // In a closed ring of two, both neighbours of the head are the same entry.
  EXPECT_EQ(header->data->prev, header->data->next);
  nu_db_ccxh(&header);
  drop(A);
  drop(B);
  drop(C);
}

TEST_F(LineLineTest, FractionToParameterSnapsToTheEnds)
{
  nu_spline* plain = makeSegment(2, {{0, 0, 0}, {1, 0, 0}, 2, 4});
  nu_spline* weighted = makeSegment(2, {{0, 0, 0}, {1, 0, 0}, 0, 1, 1, 3});
  // On the weighted line the fraction a solves 3t / (1 + 2t) = a, so a = 0.5 gives t = 0.25. A
  // fraction 1e-12 past an end must land on the end itself, while 1.001 is carried on to 2 + 2 *
  // 1.001 = 4.002 and reported as outside.
  struct Row {
    nu_spline* line;
    double a, t;
    int inside;
  } rows[] = {
      {plain, 0.25, 2.5, 1},      {plain, 1 + 1e-12, 4, 1}, {plain, -1e-12, 2, 1},
      {plain, 1.001, 4.002, 0},   {weighted, 0.5, 0.25, 1}, {weighted, 0.75, 0.5, 1},
  };
  for (const Row& r : rows) {
    double t = -99;
    EXPECT_EQ(nu_line_frac_par(r.a, r.line, &t), r.inside) << r.a;
    EXPECT_NEAR(t, r.t, 1e-14) << r.a;
  }
  drop(plain);
  drop(weighted);
}

}  // namespace
