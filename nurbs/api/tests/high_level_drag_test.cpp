#include "nurbs/api/high_level_drag.h"

#include "nurbs/api/tests/high_level_support.h"
#include "nurbs/core/surface.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using nurbs_test::at;
using nurbs_test::distance;
using nurbs_test::domain2Of;
using nurbs_test::domainOf;
using nurbs_test::drop;
using nurbs_test::line3;
using nurbs_test::Point3;
using nurbs_test::surfaceAt;
using HighLevelDragTest = nurbs_test::HighLevelTest;

Point3 plus(Point3 a, Point3 b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

// The largest distance, over a grid on the result's domain, between the
// result at (u, v) and expected(s, t) at the same fractions of the domain.
template <class F>
double worstGap(nu_ob* srf, F expected)
{
  const auto d = domain2Of(srf);
  double worst = 0;
  for (int i = 0; i <= 8; ++i)
    for (int j = 0; j <= 8; ++j) {
      const double s = i / 8.0, t = j / 8.0;
      const Point3 p = surfaceAt(srf, d[0] + s * (d[2] - d[0]), d[1] + t * (d[3] - d[1]));
      worst = std::max(worst, distance(p, expected(s, t)));
    }
  return worst;
}

nu_ob* section()
{
  return O(nurbs_test::clampedThrough(3, 3, {0, 0, 0, 0, 1, 1, 0, 2, -1, 0, 3, 0.5}));
}

// Along a straight rail the section is only translated: the Coons patch is
// linear along the rail and is the result.
TEST_F(HighLevelDragTest, StraightRailTranslatesTheSectionWithoutFitting)
{
  nu_ob* rail = line3({0, 0, 0}, {3, 0, 0});
  nu_ob* A = section();
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 1, &A, &out), 0);
  ASSERT_EQ(out->id, NU_SURFACE_ID);
  const nu_surface* srf = reinterpret_cast<nu_surface*>(out);
  EXPECT_EQ(srf->mu, 1);
  EXPECT_EQ(srf->nu, 1);
  EXPECT_LT(worstGap(out, [&](double s, double t) { return plus(at(A, t), {3 * s, 0, 0}); }), 1e-12);
  drop(out);
  drop(A);
  drop(rail);
}

// A cubic rail (straight, unevenly parametrised) makes the fit run; the
// translated section is bicubic, so the fit must reproduce it.
TEST_F(HighLevelDragTest, FittedSweepAlongACubicRailKeepsTheTranslatedSection)
{
  nu_ob* rail = O(nurbs_test::clampedThrough(3, 3, {0, 0, 0, 0.5, 0, 0, 2, 0, 0, 3, 0, 0}));
  nu_ob* A = section();
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 1, &A, &out), 0);
  ASSERT_EQ(out->id, NU_SURFACE_ID);
  EXPECT_EQ(reinterpret_cast<nu_surface*>(out)->mu, 3);
  EXPECT_LT(worstGap(out, [&](double s, double t) { return plus(at(A, t), at(rail, s)); }), 1e-9);
  drop(out);
  drop(A);
  drop(rail);
}

// Along a rail that turns a quarter about z, the made-up end section is the
// section turned likewise and moved to the rail's end; the fit keeps all
// four boundaries.
TEST_F(HighLevelDragTest, OneTurningRailEndsInTheTurnedSection)
{
  nu_ob* rail = O(nurbs_test::clampedThrough(3, 3, {0, 0, 0, 1, 0, 0, 2, 1, 0, 2, 2, 0}));
  nu_ob* A = O(nurbs_test::clampedThrough(3, 3, {0, 0, 0, 0, 0.3, 0.5, 0, 0.2, 1, 0, 0.5, 1.5}));
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 1, &A, &out), 0);
  ASSERT_EQ(out->id, NU_SURFACE_ID);
  const auto d = domain2Of(out);
  for (double f : {0.0, 0.3, 0.7, 1.0}) {
    const double u = d[0] + f * (d[2] - d[0]), v = d[1] + f * (d[3] - d[1]);
    const Point3 a = at(A, f);
    EXPECT_LT(distance(surfaceAt(out, d[0], v), a), 1e-9) << f;
    EXPECT_LT(distance(surfaceAt(out, d[2], v), {2 - a[1], 2, a[2]}), 1e-9) << f;
    EXPECT_LT(distance(surfaceAt(out, u, d[1]), at(rail, f)), 1e-9) << f;
  }
  drop(out);
  drop(A);
  drop(rail);
}

// Sections across the rail at x = 0, 1, 2 and 3; with last the last one.
std::vector<nu_ob*> ladder(nu_ob* last)
{
  std::vector<nu_ob*> out;
  for (double x : {0.0, 1.0, 2.0}) out.push_back(line3({x, 0, 0}, {x, 1, 0}));
  out.push_back(last);
  return out;
}

TEST_F(HighLevelDragTest, SeveralSectionsMergeThePiecesUpToTheFirstFailure)
{
  nu_ob* rail = line3({0, 0, 0}, {3, 0, 0});
  struct Case {
    const char* name;
    nu_ob* last;
    int code;
    double reach;  // the x the surface ends at
  };
  const std::vector<Case> cases = {
      {"all pieces", line3({3, 0, 0}, {3, 1, 0}), 0, 3},
      // Crosses the rail's end at its middle, so the third piece fails.
      {"third piece fails", line3({3, -0.5, 0}, {3, 0.5, 0}), 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<nu_ob*> sections = ladder(c.last);
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 4, sections.data(), &out), c.code);
    ASSERT_EQ(out->id, NU_SURFACE_ID);
    EXPECT_LT(worstGap(out, [&](double s, double t) { return Point3{c.reach * s, t, 0}; }), 1e-9);
    drop(out);
    for (nu_ob*& s : sections) drop(s);
  }
  drop(rail);
}

TEST_F(HighLevelDragTest, SectionsAgainstTheRailsDirectionAreStillSwept)
{
  nu_ob* rail = line3({0, 0, 0}, {2, 0, 0});
  std::vector<nu_ob*> sections = {line3({2, 0, 0}, {2, 1, 0}), line3({0, 0, 0}, {0, 1, 0})};
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 2, sections.data(), &out), 0);
  EXPECT_LT(worstGap(out, [](double s, double t) { return Point3{2 - 2 * s, t, 0}; }), 1e-9);
  drop(out);
  for (nu_ob*& c : sections) drop(c);
  drop(rail);
}

// The circle of radius r about (cx, 0, 0) from (cx + r, 0, 0) in the xy
// plane (upright false) or from (cx - r, 0, 0) in the xz plane.
nu_ob* circle(double cx, double r, bool upright)
{
  const double w = std::sqrt(0.5);
  const double unit[9][3] = {{1, 0, 1}, {1, 1, w}, {0, 1, 1}, {-1, 1, w}, {-1, 0, 1},
                             {-1, -1, w}, {0, -1, 1}, {1, -1, w}, {1, 0, 1}};
  nurbs_test::SplineFixture f{"circle", 2, 3, 1, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, {}};
  for (const auto& p : unit) {
    if (upright) {
      f.points.insert(f.points.end(), {cx - r * p[0], 0, r * p[1], p[2]});
    } else {
      f.points.insert(f.points.end(), {cx + r * p[0], r * p[1], 0, p[2]});
    }
  }
  return O(nurbs_test::buildSpline(f));
}

// The largest |distance from the point to the circle of radius R about
// the z axis at height 0| - tube over a grid on the domain.
double tubeError(nu_ob* srf, double R, double tube)
{
  const auto d = domain2Of(srf);
  double worst = 0;
  for (int i = 0; i <= 12; ++i)
    for (int j = 0; j <= 12; ++j) {
      const Point3 p = surfaceAt(srf, d[0] + i * (d[2] - d[0]) / 12, d[1] + j * (d[3] - d[1]) / 12);
      const double rho = std::hypot(p[0], p[1]) - R;
      worst = std::max(worst, std::fabs(std::hypot(rho, p[2]) - tube));
    }
  return worst;
}

// A closed section along a closed planar rail: a tube without a second
// rail, the section turned with the rail's frame.
TEST_F(HighLevelDragTest, ClosedSectionAlongAClosedRailMakesATube)
{
  nu_ob* rail = circle(0, 1, false);
  nu_ob* A = circle(1.2, 0.2, true);
  nu_ob* out = nullptr;
  ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 1, &A, &out), 0);
  ASSERT_EQ(out->id, NU_SURFACE_ID);
  EXPECT_LT(tubeError(out, 1.2, 0.2), 1e-9);
  drop(out);
  drop(A);
  drop(rail);
}

// An open section along a closed rail gets a second rail fitted at its far
// end: an upright segment sweeps the upright wall over the rail.
TEST_F(HighLevelDragTest, OpenSectionAlongAClosedRailGetsAFittedSecondRail)
{
  nu_ob* loop = O(nurbs_test::clampedThrough(3, 3, {1, 0, 0, 1, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0, 1, 0, 0}));
  nu_ob* unitCircle = circle(0, 1, false);
  nu_ob* A = line3({1, 0, 0}, {1, 0, 1});
  for (nu_ob* rail : {loop, unitCircle}) {
    nu_ob* out = nullptr;
    ASSERT_EQ(Nu_constr_srf_drag(rail, nullptr, 1, &A, &out), 0);
    EXPECT_EQ(out->id, NU_SURFACE_ID);
    const double end = domainOf(rail)[1];
    EXPECT_LT(worstGap(out, [&](double s, double t) { return plus(at(rail, s * end), {0, 0, t}); }), 1e-9);
    drop(out);
  }
  drop(A);
  drop(unitCircle);
  drop(loop);
}

TEST_F(HighLevelDragTest, Refusals)
{
  nu_ob* rail = line3({0, 0, 0}, {3, 0, 0});
  nu_ob* A = line3({0, 0, 0}, {0, 1, 0});
  nu_ob* away = line3({1, 5, 0}, {1, 6, 0});
  nu_ob* two[2] = {A, away};
  nu_ob* withNull[2] = {A, nullptr};
  struct Case {
    const char* name;
    nu_ob* rail;
    int count;
    nu_ob** sections;
    int code;
  };
  const std::vector<Case> cases = {
      {"no sections", rail, 1, nullptr, -2},     {"count 0", rail, 0, two, -2},
      {"count 101", rail, 101, two, -2},         {"a null section", rail, 2, withNull, -2},
      {"no rail", nullptr, 1, two, -3},          {"a section the rail misses", rail, 2, two, -1},
  };
  for (const Case& c : cases) {
    nu_ob* out = nullptr;
    EXPECT_EQ(Nu_constr_srf_drag(c.rail, nullptr, c.count, c.sections, &out), c.code) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
  }
  EXPECT_EQ(Nu_constr_srf_drag(rail, nullptr, 1, two, nullptr), -1);
  drop(away);
  drop(A);
  drop(rail);
}

}  // namespace
