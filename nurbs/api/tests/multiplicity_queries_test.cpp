/*
 * Builds small splines, surfaces and a face with known knots, control points and weights, and
 * checks the queries that count multiplicities and spans and that judge uniformity, rationality
 * and closure. Most tests run a table of named rows, and the row name is printed when an
 * expectation fails. Tables hold borrowed pointers, so the geometry is dropped after the last row
 * that uses it.
 */
#include "nurbs/api/multiplicity_queries.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using MultiplicityQueriesTest = nurbs_test::KernelTest;
using nurbs_test::SplineFixture;

// A planar spline of degree m on the knots with the control points (x, y).
nu_spline* spline(int m, std::vector<double> knots, const std::vector<std::array<double, 2>>& points)
{
  // The knots leave out the extra end knot of the textbook form, so a spline needs knots - m + 1
  // points. The cubic below has 9 knots and therefore 7 points.
  SplineFixture f{"spline", m, 2, 0, std::move(knots), {}};
  for (const auto& p : points) f.points.insert(f.points.end(), p.begin(), p.end());
  return nurbs_test::buildSpline(f);
}

// A clamped cubic on [0, 3] with a double knot at 1 whose first three
// control points coincide.
nu_spline* cubicWithRun()
{
  return spline(3, {0, 0, 0, 1, 1, 2, 3, 3, 3}, {{0, 0}, {0, 0}, {0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}});
}

// The spline with every weight w (real rational form).
nu_spline* weighted(double w)
{
  // The three numbers in the fixture are degree 2, dimension 2 and the rational flag, so a point
  // takes three values with the weight last.
  SplineFixture f{"weighted", 2, 2, 1, {0, 0, 1, 2, 2}, {}};
  for (int i = 0; i < 4; ++i) f.points.insert(f.points.end(), {double(i), double(i % 2), w});
  return nurbs_test::buildSpline(f);
}

TEST_F(MultiplicityQueriesTest, KnotAndControlPointMultiplicity)
{
  nu_spline* bs = cubicWithRun();
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "surface", 3, 2, 3, 0, nurbs_test::clamped(3, {0.5, 0.5}, 0, 1), nurbs_test::clamped(2, {1}, 0, 2)));
  // The face refers to srf, and the test ends by deleting the face without dropping srf
  // separately.
  nu_face* face = nu_bld_face(nullptr, nullptr, nullptr, srf, 0, 0, nullptr);
  struct Case {
    std::string name;
    nu_ob* ob;
    double t;
    // For a surface or face, 0 selects u and 1 selects v.
    int dir;
    // A parameter outside the domain gives 0 knots but -1 points. The knot count alone cannot tell
    // it from a parameter between two knots, such as 1.5, which also gives 0.
    int knots, points;
  } cases[] = {
      {"spline start", O(bs), 0.0, 0, 3, 3},
      {"spline start within the knot tolerance", O(bs), 1e-11, 0, 3, 3},
      {"inside the run of points", O(bs), 1.0, 0, 2, 0},
      {"between knots", O(bs), 1.5, 0, 0, 1},
      {"spline end", O(bs), 3.0, 0, 3, 1},
      {"before the domain", O(bs), -0.5, 0, 0, -1},
      {"after the domain", O(bs), 3.5, 0, 0, -1},
      {"surface double u knot", O(srf), 0.5, 0, 2, 1},
      {"surface v start", O(srf), 0.0, 1, 2, 1},
      {"surface inner v knot", O(srf), 1.0, 1, 1, 1},
      {"face works on its surface", O(face), 0.5, 0, 2, 1},
      {"face outside v", O(face), 2.5, 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NUI_knotMultiplicity(c.ob, c.t, c.dir), c.knots) << c.name;
    EXPECT_EQ(NUI_cvMultiplicity(c.ob, c.t, c.dir), c.points) << c.name;
  }
  EXPECT_EQ(NUI_knotMultiplicity(nullptr, 0, 0), 0);
  // An object that has no knots answers 0 to these queries, including the point query, where -1 is
  // kept for a parameter outside the domain.
  nu_ob* list = nu_create(NU_LIST_ID);
  EXPECT_EQ(NUI_knotMultiplicity(list, 0, 0), 0);
  EXPECT_EQ(NUI_cvMultiplicity(list, 0, 0), 0);
  EXPECT_EQ(NUI_numNonZeroSpans(list, 0), 0);
  nu_delete(&list);
  nurbs_test::drop(bs);
  nu_db_face(&face);
}

TEST_F(MultiplicityQueriesTest, SpansAndUniformity)
{
  // Four points fit each row, since knots - m + 1 is 4 throughout: 4 - 1 + 1, 6 - 3 + 1 and 5 - 2
  // + 1.
  const std::vector<std::array<double, 2>> four{{0, 0}, {1, 1}, {2, 0}, {3, 1}};
  struct Case {
    const char* name;
    int m;
    std::vector<double> knots;
    // Repeated knots add no span, so 0, 1, 1, 2 has two. Its spans are equally long, yet the inner
    // double knot makes it non-uniform, while the repeated ends of 0, 0, 1, 2, 2 do no harm. A
    // single clamped span counts as non-uniform.
    int spans, uniform;
  } cases[] = {
      {"knots 0, 1, 2, 3", 1, {0, 1, 2, 3}, 3, 1},
      {"knots 0, 1, 1, 2", 1, {0, 1, 1, 2}, 2, 0},
      {"one span", 3, {0, 0, 0, 1, 1, 1}, 1, 0},
      {"clamped uniform quadratic", 2, {0, 0, 1, 2, 2}, 2, 1},
      {"uneven spans", 1, {0, 1, 3, 4}, 3, 0},
  };
  for (const Case& c : cases) {
    nu_spline* bs = spline(c.m, c.knots, four);
    EXPECT_EQ(NUI_numNonZeroSpans(O(bs), 0), c.spans) << c.name;
    EXPECT_EQ(NUI_areKnotsUniform(O(bs), 0), c.uniform) << c.name;
    nurbs_test::drop(bs);
  }
  nu_surface* srf = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "surface", 2, 2, 3, 0, nurbs_test::clamped(2, {1, 2}, 0, 3), nurbs_test::clamped(2, {1, 1}, 0, 2)));
  EXPECT_EQ(NUI_numNonZeroSpans(O(srf), 0), 3);
  EXPECT_EQ(NUI_areKnotsUniform(O(srf), 0), 1);
  // In v the knot 1 is double: two spans of length 1, but not uniform.
  EXPECT_EQ(NUI_numNonZeroSpans(O(srf), 1), 2);
  EXPECT_EQ(NUI_areKnotsUniform(O(srf), 1), 0);
  nurbs_test::drop(srf);
}

TEST_F(MultiplicityQueriesTest, RealRationality)
{
  nu_spline* polynomial = cubicWithRun();
  nu_spline* ones = weighted(1.0);
  // The weight is off by 5e-5, which the queries are expected to treat as 1.
  nu_spline* nearlyOne = weighted(1.00005);
  // All weights are equal here, yet the spline counts as rational: the weights are judged against
  // 1, not against one another.
  nu_spline* heavy = weighted(1.2);
  nu_surface* cylinder = nurbs_test::buildSurface(nurbs_test::cylinder());
  nu_surface* patch = nurbs_test::buildSurface(nurbs_test::makeSurface(
      "patch", 2, 2, 3, 0, nurbs_test::clamped(2, {}, 0, 1), nurbs_test::clamped(2, {}, 0, 1)));
  struct Case {
    const char* name;
    nu_ob* ob;
    int expected;
  } cases[] = {
      {"polynomial", O(polynomial), 0},
      {"weights 1", O(ones), 0},
      {"weights 1.00005", O(nearlyOne), 0},
      {"weights 1.2", O(heavy), 1},
      {"rational cylinder", O(cylinder), 1},
      {"polynomial patch", O(patch), 0},
      {"null", nullptr, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(NUI_isReallyRational(c.ob), c.expected) << c.name;

  // Has the same degree, knots and x, y values as the weighted splines but no weights, so a pair
  // with one of them differs in the weights alone.
  nu_spline* polynomialTwin = spline(2, {0, 0, 1, 2, 2}, {{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  struct Pair {
    const char* name;
    nu_spline* a;
    nu_spline* b;
    int expected;
  } pairs[] = {
      {"weights 1 and polynomial", ones, polynomialTwin, 1},
      {"weights 1.00005 and 1", nearlyOne, ones, 1},
      {"weights 1.2 and polynomial", heavy, polynomialTwin, 0},
      {"two polynomials", polynomialTwin, polynomialTwin, 1},
      {"different span counts", polynomial, polynomialTwin, 0},
      {"null", nullptr, ones, 0},
  };
  for (const Pair& p : pairs) EXPECT_EQ(NUI_areRationalTheSame(p.a, p.b), p.expected) << p.name;
  for (nu_spline* bs : {polynomial, ones, nearlyOne, heavy, polynomialTwin}) nurbs_test::drop(bs);
  nurbs_test::drop(cylinder);
  nurbs_test::drop(patch);
}

TEST_F(MultiplicityQueriesTest, RealClosure)
{
  struct Case {
    const char* name;
    double gap;  // of the end from the start
    int form;
    int expected;
  } cases[] = {
      {"open form, ends within 1e-6", 5e-7, 0, 1},
      {"open form, ends apart", 1e-3, 0, 0},
      {"closed form, ends apart", 1e-3, 1, 1},
      {"form computed, ends meet", 0.0, -2, 1},
  };
  for (const Case& c : cases) {
    // The end knots are clamped, so the curve starts at (0, 0) and ends at (gap, 0), and the gap
    // is the distance between its ends.
    nu_spline* bs = spline(2, {0, 0, 1, 2, 2}, {{0, 0}, {1, 1}, {2, 0}, {c.gap, 0}});
    // Set after building to replace whatever form the fixture gave. A stored 1 is accepted even
    // with ends 1e-3 apart, whereas 0 still has the ends measured.
    bs->form = c.form;
    EXPECT_EQ(NUI_isCurveReallyClosed(bs), c.expected) << c.name;
    nurbs_test::drop(bs);
  }
  EXPECT_EQ(NUI_isCurveReallyClosed(nullptr), 0);
}

}  // namespace
