/*
 * Checks the root and extremum lists of spline spans against a plane, cylinder, cone and torus.
 * Each test builds a one-span spline, hands it to the routine for one surface and reads back two
 * parameter lists with their counts. The first test compares them with an implicit function
 * sampled densely along the same span, evaluated without the spline kernel. The second feeds
 * simple lines and circles whose counts are known beforehand, where a count of -1 stands for a
 * function that vanishes along the whole span.
 */
#include "nurbs/cci/analytic_surface_polynomials.h"

#include "nurbs/core/spline.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using AnalyticPolynomialTest = nurbs_test::KernelTest;

using Vec = std::vector<double>;

// A one-span spline on [a, b]; points hold x, y, z (and the weight when
// rational, real coordinates).
struct Span {
  std::string name;
  int m;
  int rat;
  // Holds m + 1 points, three numbers each or four when rat is set; coordinates are not
  // premultiplied by the weight.
  Vec points;
};

// The default interval is not 0 to 1, so parameters left in the span's local range would show up
// in the tests. The caller releases the spline with nurbs_test::drop.
nu_spline* build(const Span& s, double a = 0.5, double b = 2.0)
{
  nurbs_test::SplineFixture f{s.name, s.m, 3, s.rat, {}, s.points};
  // Each end value is repeated m times, not m + 1: degree 2 gives 0.5, 0.5, 2, 2 for its three
  // points.
  f.knots.assign(static_cast<std::size_t>(s.m), a);
  f.knots.insert(f.knots.end(), static_cast<std::size_t>(s.m), b);
  return nurbs_test::buildSpline(f);
}

// De Casteljau on the homogeneous points, independent of the kernel.
Vec pointAt(const Span& s, double t, double a = 0.5, double b = 2.0)
{
  // Local parameter in 0 to 1; for example t = 1.25 on the default interval gives 0.5.
  const double x = (t - a) / (b - a);
  const int w = s.rat ? 4 : 3;
  std::vector<Vec> q;
  for (int i = 0; i <= s.m; ++i) {
    const double wt = s.rat ? s.points[static_cast<std::size_t>(i * w + 3)] : 1.0;
    q.push_back({s.points[static_cast<std::size_t>(i * w)] * wt, s.points[static_cast<std::size_t>(i * w + 1)] * wt,
                 s.points[static_cast<std::size_t>(i * w + 2)] * wt, wt});
  }
  // Working in place is sound because i ascends: q[i + 1] still holds the previous round's value
  // when q[i] is replaced.
  for (int r = 1; r <= s.m; ++r)
    for (int i = 0; i + r <= s.m; ++i)
      for (int k = 0; k < 4; ++k) q[i][k] = (1 - x) * q[i][k] + x * q[i + 1][k];
  return {q[0][0] / q[0][3], q[0][1] / q[0][3], q[0][2] / q[0][3]};
}

double dot(const Vec& a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Fixed pseudo-random spans of degrees 1 to 4 around the origin, polynomial
// and rational.
std::vector<Span> spans()
{
  std::vector<Span> out;
  for (int m = 1; m <= 4; ++m)
    for (int rat : {0, 1}) {
      Span s{"degree " + std::to_string(m) + (rat ? " rational" : ""), m, rat, {}};
      for (int i = 0; i <= m; ++i) {
        for (int k = 0; k < 3; ++k) s.points.push_back(2.4 * std::sin(1.3 * i + 2.1 * k + 0.7 * m + rat));
        // Weights stay within 0.6 to 1.4, so the division that ends pointAt never meets zero.
        if (rat) s.points.push_back(1.0 + 0.4 * std::sin(0.9 * i + m));
      }
      out.push_back(s);
    }
  return out;
}

// A surface as its builder and the same condition G (zero on the surface)
// computed from real points, G = F / W^k.
struct Surface {
  std::string name;
  std::function<void(nu_spline*, double*, int*, double*, int*)> lists;
  std::function<double(const Vec&)> G;
  // When false, the sampled turns of G are not looked up in the extrema list; the torus is the one
  // such entry.
  bool extremaOfG;  // the extrema are those of G (not refined elsewhere)
};

std::vector<Surface> surfaces()
{
  // Static storage lets the returned lambdas use these arrays after the function has ended. N has
  // unit length, as 1/9 + 4/9 + 4/9 = 1.
  static const double Q[3] = {0.1, 0.2, 0.3}, N[3] = {1.0 / 3, 2.0 / 3, 2.0 / 3};
  static const double O[3] = {0, 0, 0}, tilt[3] = {1 / std::sqrt(3.0), 1 / std::sqrt(3.0), 1 / std::sqrt(3.0)};
  static const double B[3] = {0, 0, -1}, Zaxis[3] = {0, 0, 1};
  // Squared distance of p from the axis through c along a, by Pythagoras; a must be a unit vector
  // for h to be the height along it.
  auto radial2 = [](const Vec& p, const double* c, const double* a) {
    const Vec d{p[0] - c[0], p[1] - c[1], p[2] - c[2]};
    const double h = dot(d, a);
    return dot(d, std::vector<double>(d).data()) - h * h;
  };
  return {
      {"plane", [](nu_spline* Z, double* r, int* nr, double* e, int* ne) { nu_x_Bez_ipln_eps(Z, Q, N, r, nr, e, ne); },
       [](const Vec& p) { return (p[0] - Q[0]) * N[0] + (p[1] - Q[1]) * N[1] + (p[2] - Q[2]) * N[2]; }, true},
      {"cylinder",
       [](nu_spline* Z, double* r, int* nr, double* e, int* ne) { nu_x_Bez_icyl_eps(Z, O, tilt, 1.0, r, nr, e, ne); },
       [=](const Vec& p) { return radial2(p, O, tilt) - 1.0; }, true},
      {"cone",
       [](nu_spline* Z, double* r, int* nr, double* e, int* ne) {
         nu_x_Bez_icne_eps(Z, B, Zaxis, 1.5, 3.0, r, nr, e, ne);
       },
       [=](const Vec& p) {
         const double h = p[2] - B[2];
         // At height h the radius is 1.5 (3 - h) / 3; squaring and multiplying by 9 removes the
         // division. At (1.5, 0, -1), h is 0 and both terms are 20.25.
         return 9.0 * radial2(p, B, Zaxis) - 2.25 * (3.0 - h) * (3.0 - h);
       },
       true},
      {"torus",
       [](nu_spline* Z, double* r, int* nr, double* e, int* ne) {
         // Unlike the other three routines, this one takes the centre and axis before the spline.
         nu_x_Bez_itor_eps(O, Zaxis, Z, 1.5, 0.5, r, nr, e, ne);
       },
       [](const Vec& p) {
         const double L = p[0] * p[0] + p[1] * p[1] + p[2] * p[2];
         const double a = L + 1.5 * 1.5 - 0.25;
         // The quartic torus equation, free of square roots. At (2, 0, 0), L is 4 and a is 6, so
         // 36 - 9 * 4 = 0.
         return a * a - 4 * 2.25 * (p[0] * p[0] + p[1] * p[1]);
       },
       false},
  };
}

TEST_F(AnalyticPolynomialTest, ListsAgreeWithDenseSamplingOfTheSurfaceCondition)
{
  // Must equal the defaults of build and pointAt, which are called below without an interval.
  const double a = 0.5, b = 2.0;
  for (const Surface& surface : surfaces())
    for (const Span& s : spans()) {
      SCOPED_TRACE(surface.name + " / " + s.name);
      nu_spline* Z = build(s);
      const std::size_t cap = 8 * static_cast<std::size_t>(s.m) + 1;
      Vec roots(cap), extrema(cap);
      int nr = 0, ne = 0;
      surface.lists(Z, roots.data(), &nr, extrema.data(), &ne);
      // A negative count has to stop the test here, since the cast in resize would turn it into a
      // huge size.
      ASSERT_GE(nr, 0);
      ASSERT_GE(ne, 0);
      roots.resize(static_cast<std::size_t>(nr));
      extrema.resize(static_cast<std::size_t>(ne));
      EXPECT_TRUE(std::is_sorted(roots.begin(), roots.end()));
      EXPECT_TRUE(std::is_sorted(extrema.begin(), extrema.end()));
      auto G = [&](double t) { return surface.G(pointAt(s, t)); };
      // Scale of G over the span, for relative tolerances.
      const int samples = 4000;
      double scale = 0;
      std::vector<double> g(samples + 1);
      for (int i = 0; i <= samples; ++i) {
        g[i] = G(a + (b - a) * i / samples);
        scale = std::max(scale, std::fabs(g[i]));
      }
      for (double t : roots) {
        EXPECT_GE(t, a);
        EXPECT_LE(t, b);
        // The tolerance grows with the largest sampled |G| but never drops below 1e-9.
        EXPECT_LT(std::fabs(G(t)), 1e-9 * std::max(scale, 1.0)) << t;
      }
      const double step = (b - a) / samples;
      auto near = [&](const Vec& list, double lo, double hi) {
        // The 1e-9 margin accepts a value that rounding has put just outside its sampling
        // interval.
        return std::any_of(list.begin(), list.end(), [&](double t) { return t >= lo - 1e-9 && t <= hi + 1e-9; });
      };
      for (int i = 0; i < samples; ++i) {
        // Zero counts as non-negative in the sign test, so a step from a negative sample to an
        // exact zero is a crossing whose root may sit at t1.
        const double t0 = a + step * i, t1 = t0 + step;
        // No missed crossing: every change of sign holds a root.
        if ((g[i] < 0) != (g[i + 1] < 0)) {
          EXPECT_TRUE(near(roots, t0, t1)) << "crossing in " << t0;
        }
        // No missed turn: every sampled local extremum of G has one nearby.
        if (surface.extremaOfG && i > 0 && (g[i] - g[i - 1]) * (g[i + 1] - g[i]) < 0) {
          // Three samples reveal a turn, so it may lie in either neighbouring step and the window
          // covers both.
          EXPECT_TRUE(near(extrema, t0 - step, t1)) << "turn at " << t0;
        }
      }
      nurbs_test::drop(Z);
    }
}

TEST_F(AnalyticPolynomialTest, SpansInTheSurfaceGiveVanishingLists)
{
  const double O[3] = {0, 0, 0}, Zaxis[3] = {0, 0, 1};
  // The middle weight that makes a quadratic with a right-angled control polygon an exact quarter
  // circle; the midpoint's x is (1 + 2r) / (2 + 2r), about 0.7071.
  const double r = std::sqrt(0.5);
  struct Case {
    std::string name;
    Span span;
    int surface;  // 0 plane z = 0, 1 cylinder of radius 1 about z, 2 torus 1.5 / 0.5 about z
    // Expected counts. A line parallel to the plane at z = 1 has 0 roots but -1 extrema, because
    // its distance is constant and the derivative vanishes throughout.
    int nroots, nextrema;
  } cases[] = {
      {"line in the plane", {"", 1, 0, {0, 0, 0, 1, 1, 0}}, 0, -1, -1},
      {"line crossing the plane", {"", 1, 0, {0, 0, -1, 1, 1, 1}}, 0, 1, 0},
      {"line beside the plane", {"", 1, 0, {0, 0, 1, 1, 1, 1}}, 0, 0, -1},
      {"quarter circle on the cylinder", {"", 2, 1, {1, 0, 0.5, 1, 1, 1, 0.5, r, 0, 1, 0.5, 1}}, 1, -1, -1},
      {"ruling of the cylinder", {"", 1, 0, {1, 0, -1, 1, 0, 2}}, 1, -1, -1},
      {"core-parallel circle on the torus", {"", 2, 1, {2, 0, 0, 1, 2, 2, 0, r, 0, 2, 0, 1}}, 2, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nu_spline* Z = build(c.span);
    Vec roots(8 * static_cast<std::size_t>(c.span.m) + 1), extrema(roots.size());
    // Starts from a value no case expects, so a count the routine leaves unwritten fails the
    // comparison.
    int nr = 7, ne = 7;
    if (c.surface == 0)
      nu_x_Bez_ipln_eps(Z, O, Zaxis, roots.data(), &nr, extrema.data(), &ne);
    else if (c.surface == 1)
      nu_x_Bez_icyl_eps(Z, O, Zaxis, 1.0, roots.data(), &nr, extrema.data(), &ne);
    else
      nu_x_Bez_itor_eps(O, Zaxis, Z, 1.5, 0.5, roots.data(), &nr, extrema.data(), &ne);
    EXPECT_EQ(nr, c.nroots);
    EXPECT_EQ(ne, c.nextrema);
    nurbs_test::drop(Z);
  }
}

}  // namespace
