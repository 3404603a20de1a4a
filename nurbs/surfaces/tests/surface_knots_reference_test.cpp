/*
 * Checks knot insertion, end clamping and whole knot vector assignment against surfaces rebuilt
 * from fixtures. The tests build a surface from a fixture, change it through the kernel, then
 * compare its shape, its knots and the sharing of knot doubles between nodes with what the fixture
 * predicts. The v routines are covered by running the same case on a transposed fixture, or by
 * comparing them with the u routine on the transpose. Shape is compared over the part of the
 * domain that survives the operation, so a clamp that cuts the surface is checked only between its
 * new ends.
 */
#include "nurbs/surfaces/surface_knots.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/tests/surface_checks.h"
#include "testing/kernel_test_support.h"
#include "testing/spline_fixtures.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using SurfaceKnotsReferenceTest = nurbs_test::KernelTest;
using nurbs_test::ReferenceSurface;
using nurbs_test::expectKnotSharing;
using nurbs_test::expectSameShape;
using nurbs_test::readBack;
using nurbs_test::transposed;
using nurbs_test::SurfaceFixture;

// A surface periodic in u: uniform quadratic/cubic u knots over [0, nu],
// the last mu columns of control points repeating the first; real rational.
SurfaceFixture periodicInU(int mu, int nu)
{
  // A direction of degree m with n spans has n + 2m - 1 knots. For mu 3 and nu 5 the loop gives -2
  // to 7, ten knots, with the domain 0 to 5 starting at index mu - 1 = 2. There are nu + mu = 8
  // columns, and columns 5, 6 and 7 are overwritten with 0, 1 and 2.
  std::vector<double> uk;
  for (int i = 1 - mu; i <= nu + mu - 1; ++i) uk.push_back(i);
  SurfaceFixture f = nurbs_test::makeSurface("periodic in u", mu, 2, 3, 1, uk, nurbs_test::clamped(2, {0.5}, 0, 1));
  const int w = f.width(), cu = nu + mu;
  for (int j = 0; j < f.nv() + f.mv; ++j)
    for (int c = 0; c < mu; ++c)
      for (int x = 0; x < w; ++x)
        f.points[static_cast<std::size_t>((j * cu + nu + c) * w + x)] = f.points[static_cast<std::size_t>((j * cu + c) * w + x)];
  f.formu = 2;
  return f;
}

// The copies of value present in the knots (exact matches).
int multiplicity(const std::vector<double>& knots, double value)
{
  // Exact comparison is enough because an insertion near an existing knot must take over that
  // knot's value. A copy stored with a slightly different value would be missed here and fail the
  // count.
  int s = 0;
  for (double k : knots) s += k == value ? 1 : 0;
  return s;
}

std::vector<SurfaceFixture> insertionCatalogue()
{
  std::vector<SurfaceFixture> c = nurbs_test::surfaceCatalogue();
  // Mixed flags: real in u but homogeneous storage (the v flag is -1).
  SurfaceFixture mixed = nurbs_test::makeSurface("mixed rational", 2, 3, 3, -1, nurbs_test::clamped(2, {0.3}, 0, 1),
                                                 nurbs_test::clamped(3, {0.5}, 0, 1));
  mixed.ratu = 1;
  c.push_back(mixed);
  return c;
}

// The knots, degree and span count of one direction of a fixture.
struct Direction {
  // The full vector, including the m - 1 knots outside the domain at either end. For 0 0 0 1 2 2 2
  // with m 3 and n 2, lo() reads index 2 and hi() index 4, giving 0 and 2.
  std::vector<double> knots;
  int m, n;
  double lo() const { return knots[static_cast<std::size_t>(m - 1)]; }
  double hi() const { return knots[static_cast<std::size_t>(n + m - 1)]; }
};
Direction direction(const SurfaceFixture& f, bool u)
{
  return u ? Direction{f.uknots, f.mu, f.nu()} : Direction{f.vknots, f.mv, f.nv()};
}

TEST_F(SurfaceKnotsReferenceTest, InsertionInEitherDirectionKeepsTheSurface)
{
  for (const SurfaceFixture& f : insertionCatalogue())
    for (bool u : {true, false}) {
      const Direction d = direction(f, u);
      const double a = d.lo(), b = d.hi();
      const double eps = 1e-6;
      // Values at fractions of the domain, asking for one copy, two copies, and five, which goes
      // beyond the degree of a quadratic or cubic and so tests the cap.
      std::vector<std::pair<double, int>> cases = {{a + 0.37 * (b - a), 1}, {a + 0.61 * (b - a), 2},
                                                   {a + 0.23 * (b - a), 5}};
      // Interior knots are also approached from both sides at a distance inside eps, so the
      // insertion has to snap to them. One request asks for two copies more than are present, the
      // other for one more than the degree allows. Knots at the domain ends are left out because
      // nothing is inserted there.
      for (double k : d.knots)
        if (k > a + eps && k < b - eps) {
          cases.push_back({k + 0.3 * eps, multiplicity(d.knots, k) + 2});
          cases.push_back({k - 0.3 * eps, d.m + 1});
        }
      for (auto [t, mult] : cases) {
        const std::string what =
            f.name + (u ? " u" : " v") + " t=" + std::to_string(t) + " mult=" + std::to_string(mult);
        nu_surface* s = nurbs_test::buildSurface(f);
        // The code is compared with its value before the insertion rather than with 0, since a
        // fixture may already report a joint that is not smooth.
        const int checkBefore = nu_check(O(s));  // 55: a C0 joint of the catalogue's triple knot
        double snapped = t;
        for (double k : d.knots)
          if (std::fabs(k - t) < eps) snapped = k;
        // mult is the multiplicity wanted afterwards, not the number of copies to add, and it is
        // capped at the degree. A double knot in a cubic direction with mult 4 gives min(3, 4) - 2
        // = 1 new copy. If the knot already has that many copies, the result is 0.
        const int expected = std::max(0, std::min(d.m, mult) - multiplicity(d.knots, snapped));
        EXPECT_EQ(nu_srf_add_kn(t, mult, s, u ? 0 : 1, eps), expected) << what;
        EXPECT_EQ(u ? s->nu : s->nv, d.n + expected) << what;
        const Direction now = direction(readBack(s), u);
        EXPECT_EQ(multiplicity(now.knots, snapped), multiplicity(d.knots, snapped) + expected) << what;
        expectSameShape(f, s, f.umin(), f.umax(), f.vmin(), f.vmax(), what);
        expectKnotSharing(s, true, what);
        expectKnotSharing(s, false, what);
        EXPECT_EQ(nu_check(O(s)), checkBefore) << what;
        nurbs_test::drop(s);
      }
    }
}

TEST_F(SurfaceKnotsReferenceTest, VTwinMatchesTheUInsertionOfTheTransposedSurface)
{
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[3];  // real rational, double v knot
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* t = nurbs_test::buildSurface(transposed(f));
  // Both surfaces get the same insertions in the same order, so the rounding should match too and
  // the points are compared to within a few units in the last place. 1.7 is a new value and takes
  // three copies.
  EXPECT_EQ(nu_srf_add_knv(1.7, 3, s, NU_tol_knot), 3);
  EXPECT_EQ(nu_srf_add_knu(1.7, 3, t, NU_tol_knot), 3);
  EXPECT_EQ(nu_srf_add_knv(1.0, 3, s, NU_tol_knot), 1);  // double knot raised to the degree
  EXPECT_EQ(nu_srf_add_knu(1.0, 3, t, NU_tol_knot), 1);
  const SurfaceFixture a = readBack(s), b = transposed(readBack(t));
  EXPECT_EQ(a.vknots, b.vknots);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) EXPECT_DOUBLE_EQ(a.points[i], b.points[i]);
  nurbs_test::drop(s);
  nurbs_test::drop(t);
}

TEST_F(SurfaceKnotsReferenceTest, NothingIsInsertedAtTheEndsOrAtFullMultiplicity)
{
  SurfaceFixture f = nurbs_test::surfaceCatalogue()[1];  // triple u knot at 1, u domain [0, 2]
  nu_surface* s = nurbs_test::buildSurface(f);
  // The type serves as a marker: refused calls must leave it as it is, while the successful
  // insertion at the end of the test must reset it to 0.
  s->stype = NU_BEZIER;
  // The ends themselves, values within the tolerance of an end, and values outside the domain are
  // all refused.
  for (double t : {0.0, 1e-11, 2.0 - 1e-11, 2.0, -1.0, 3.0}) EXPECT_EQ(nu_srf_add_knu(t, 1, s, NU_tol_knot), 0) << t;
  EXPECT_EQ(nu_srf_add_knu(1.0 + 1e-12, 3, s, NU_tol_knot), 0);
  EXPECT_EQ(nu_srf_add_uknot(0.5, 0, s, NU_tol_knot), 0);
  EXPECT_EQ(nu_srf_add_kn(0.5, 1, nullptr, 0, NU_tol_knot), 0);
  EXPECT_EQ(s->stype, NU_BEZIER);
  EXPECT_EQ(readBack(s).points, f.points);
  EXPECT_EQ(nu_srf_add_kn(0.25, 1, s, 0, NU_tol_knot), 1);
  EXPECT_EQ(s->stype, 0);
  nurbs_test::drop(s);
}

TEST_F(SurfaceKnotsReferenceTest, PeriodicInsertionStaysPeriodic)
{
  // t: first span, last span, inner, the inner bound u(node0 + mu - 1) with
  // mult 2, second span, second-last span with mult 3 (periodic: one copy).
  const std::vector<std::pair<double, int>> cases = {{0.4, 1}, {4.6, 1}, {2.5, 1}, {2.0, 2}, {1.3, 1}, {3.7, 3}};
  for (bool u : {true, false})
    for (auto [t, mult] : cases) {
      // The periodic direction is moved to v for the second pass, so both twins face the same
      // knots and points.
      const SurfaceFixture f = u ? periodicInU(3, 5) : transposed(periodicInU(3, 5));
      const std::string what = f.name + (u ? " u" : " v") + " t=" + std::to_string(t);
      nu_surface* s = nurbs_test::buildSurface(f);
      ASSERT_EQ(u ? nu_q_srf_u_per(s) : nu_q_srf_v_per(s), 1);
      EXPECT_EQ(nu_srf_add_kn(t, mult, s, u ? 0 : 1, NU_tol_knot), 1) << what;
      EXPECT_EQ(u ? nu_q_srf_u_per(s) : nu_q_srf_v_per(s), 1) << what;
      expectSameShape(f, s, f.umin(), f.umax(), f.vmin(), f.vmax(), what);
      // Columns n .. n + m - 1 repeat 0 .. m - 1; outer knots one period apart.
      const SurfaceFixture r = u ? readBack(s) : transposed(readBack(s));
      // The readback is turned so that the periodic direction is u in both passes. One insertion
      // makes n 6, so columns 6, 7 and 8 must repeat 0, 1 and 2.
      const int n = r.nu(), m = r.mu, cu = n + m, w = r.width();
      for (int j = 0; j < r.nv() + r.mv; ++j)
        for (int c = 0; c < m; ++c)
          for (int x = 0; x < w; ++x)
            EXPECT_DOUBLE_EQ(r.points[static_cast<std::size_t>((j * cu + n + c) * w + x)],
                             r.points[static_cast<std::size_t>((j * cu + c) * w + x)])
                << what;
      const double T = 5.0;
      // An insertion near an end also has to appear one period away outside the other end.
      // Inserting 4.6 gives -1 -0.4 0 1 2 3 4 4.6 5 6 7: index 1 holds -0.4, which is index 7
      // minus 5, and index 9 holds 6, which is index 3 plus 5. Equality is exact, so the outer
      // knots must be derived from the inner ones by the period.
      for (int c = 1; c < m; ++c) {
        EXPECT_EQ(r.uknots[static_cast<std::size_t>(m - 1 - c)], r.uknots[static_cast<std::size_t>(n + m - 1 - c)] - T) << what;
        EXPECT_EQ(r.uknots[static_cast<std::size_t>(n + m - 1 + c)], r.uknots[static_cast<std::size_t>(m - 1 + c)] + T) << what;
      }
      expectKnotSharing(s, true, what);
      expectKnotSharing(s, false, what);
      nurbs_test::drop(s);
    }
}

TEST_F(SurfaceKnotsReferenceTest, PeriodicInsertionRefusals)
{
  nu_surface* s = nurbs_test::buildSurface(periodicInU(3, 5));
  // The periodic routine called directly refuses a value on a knot, even a simple one, whereas
  // nu_srf_add_kn raised the simple knot at 2.0 in the test above.
  EXPECT_EQ(nu_srf_add_knu_per(1.0 + 1e-12, s, NU_tol_knot), 0);  // on a knot
  EXPECT_EQ(nu_srf_add_knu_per(1e-12, s, NU_tol_knot), 0);        // at the start
  EXPECT_EQ(nu_srf_add_knv_per(0.25, s, NU_tol_knot), 0);         // v is not periodic
  EXPECT_EQ(s->nu, 5);
  nurbs_test::drop(s);
  nu_surface* open = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[0]);
  EXPECT_EQ(nu_srf_add_knu_per(0.5, open, NU_tol_knot), 0);
  nurbs_test::drop(open);
}

void clampEnds(double a, double b, nu_surface* s, bool u)
{
  if (u)
    nu_srf_knmeu(a, b, s);
  else
    nu_srf_knmev(a, b, s);
}

TEST_F(SurfaceKnotsReferenceTest, ClampingToTheCurrentEndsKeepsTheSurface)
{
  // A clamped surface: nothing changes, not even a knot double.
  SurfaceFixture clampedF = nurbs_test::surfaceCatalogue()[3];
  nu_surface* s = nurbs_test::buildSurface(clampedF);
  // Keeping the address, not the value, shows whether the knot double was replaced by an equal
  // one.
  const double* u0 = s->node0->u;
  nu_srf_knmeu(0, 1, s);
  nu_srf_knmev(-5, 7, s);
  EXPECT_EQ(s->node0->u, u0);
  EXPECT_EQ(readBack(s).points, clampedF.points);
  EXPECT_EQ(readBack(s).uknots, clampedF.uknots);
  nurbs_test::drop(s);

  // Unclamped and periodic surfaces gain full end multiplicity in place.
  for (const SurfaceFixture& base : {nurbs_test::surfaceCatalogue()[4], periodicInU(3, 5)})
    for (bool u : {true, false}) {
      // Transposing puts the unclamped or periodic direction of the base under the v routine as
      // well.
      const SurfaceFixture f = u ? base : transposed(base);
      const Direction d = direction(f, u);
      nu_surface* t = nurbs_test::buildSurface(f);
      clampEnds(d.lo(), d.hi(), t, u);
      EXPECT_EQ(u ? nu_q_srf_mek_u(t) : nu_q_srf_mek_v(t), 1) << f.name;
      // An unclamped vector already holds n + 2m - 1 knots, so clamping changes the outer ones and
      // the control points but adds no span.
      EXPECT_EQ(u ? t->nu : t->nv, d.n) << f.name;
      expectSameShape(f, t, f.umin(), f.umax(), f.vmin(), f.vmax(), f.name);
      expectKnotSharing(t, u, f.name);
      nurbs_test::drop(t);
    }
}

TEST_F(SurfaceKnotsReferenceTest, ClampingInsideTheEndSpansCutsTheSurface)
{
  for (const SurfaceFixture& base : {nurbs_test::surfaceCatalogue()[3], nurbs_test::surfaceCatalogue()[4],
                                     periodicInU(3, 5)})
    for (bool u : {true, false}) {
      const SurfaceFixture f = u ? base : transposed(base);
      const Direction d = direction(f, u);
      const std::size_t m = static_cast<std::size_t>(d.m), n = static_cast<std::size_t>(d.n);
      // a lies 40 percent into the first span and b 30 percent before the end of the last one. For
      // the periodic fixture those spans are 0 to 1 and 4 to 5, so a is 0.4 and b is 4.7. No
      // interior knot is passed, so only the end spans are shortened.
      const double a = d.lo() + 0.4 * (d.knots[m] - d.lo()), b = d.hi() - 0.3 * (d.hi() - d.knots[n + m - 2]);
      nu_surface* s = nurbs_test::buildSurface(f);
      clampEnds(a, b, s, u);
      const std::string what = f.name + (u ? " u" : " v");
      EXPECT_EQ(u ? *s->node0->u : *s->node0->v, a) << what;
      EXPECT_EQ(u ? *s->noden->u : *s->noden->v, b) << what;
      EXPECT_EQ(u ? nu_q_srf_mek_u(s) : nu_q_srf_mek_v(s), 1) << what;
      if (u)
        expectSameShape(f, s, a, b, f.vmin(), f.vmax(), what);
      else
        expectSameShape(f, s, f.umin(), f.umax(), a, b, what);
      expectKnotSharing(s, u, what);
      nurbs_test::drop(s);
    }
}

TEST_F(SurfaceKnotsReferenceTest, ClampingInVMatchesClampingTheTransposeInU)
{
  const SurfaceFixture f = nurbs_test::surfaceCatalogue()[4];  // unclamped 2 x 4
  nu_surface* s = nurbs_test::buildSurface(f);
  nu_surface* t = nurbs_test::buildSurface(transposed(f));
  // The same ends go to the v clamp of the surface and the u clamp of its transpose; transposing
  // the second result back makes the nets comparable point by point.
  nu_srf_knmev(-0.05, 0.95, s);
  nu_srf_knmeu(-0.05, 0.95, t);
  const SurfaceFixture a = readBack(s), b = transposed(readBack(t));
  EXPECT_EQ(a.vknots, b.vknots);
  ASSERT_EQ(a.points.size(), b.points.size());
  for (std::size_t i = 0; i < a.points.size(); ++i) EXPECT_DOUBLE_EQ(a.points[i], b.points[i]);
  expectSameShape(f, s, f.umin(), f.umax(), -0.05, 0.95, "v clamp");
  nurbs_test::drop(s);
  nurbs_test::drop(t);
}

TEST_F(SurfaceKnotsReferenceTest, WholeKnotVectors)
{
  // Simple knots: mu 3, nu 2 open gives 0 0 0 1 2 2 2 with shared ends;
  // periodic numbers every position in its own double.
  nu_surface* s = nu_bld_srf(3, 0, 3, 2, 2, 3, 0, 0, 0, 2);
  nu_set_srf_sim_knu(s);
  nu_set_srf_sim_knv(s);
  nu_set_srf_sim_knu(s);  // writing again releases the knots held
  SurfaceFixture r = readBack(s);
  EXPECT_EQ(r.uknots, (std::vector<double>{0, 0, 0, 1, 2, 2, 2}));
  EXPECT_EQ(r.vknots, (std::vector<double>{-1, 0, 1, 2, 3, 4}));
  expectKnotSharing(s, true, "simple u");
  expectKnotSharing(s, false, "simple v");
  // nu_kni_srf needs room for nu + 1 and nv + 1 values. It returns only knots of the domain, so
  // the outer v knots -1 and 4 do not appear.
  double uk[3], vk[4];
  nu_kni_srf(s, uk, vk);
  EXPECT_EQ(std::vector<double>(uk, uk + 3), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(std::vector<double>(vk, vk + 4), (std::vector<double>{0, 1, 2, 3}));

  // A copy keeps the triple knot's sharing; the surface's own copy works.
  nu_surface* src = nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[1]);
  nu_surface* dst = nu_bld_srf(3, 0, 3, 3, src->nu, src->nv, 0, 0, 0, 0);
  nu_set_srf_dup_knu(src, dst);
  nu_set_srf_dup_knv(src, dst);
  nu_set_srf_dup_knu(dst, dst);
  EXPECT_EQ(readBack(dst).uknots, readBack(src).uknots);
  EXPECT_EQ(readBack(dst).vknots, readBack(src).vknots);
  expectKnotSharing(dst, true, "copy u");
  expectKnotSharing(dst, false, "copy v");
  nu_set_srf_dup_knu(s, dst);  // too few source positions: unchanged
  EXPECT_EQ(readBack(dst).uknots, readBack(src).uknots);

  // From a spline: the u knots of a spline with a double interior knot.
  nurbs_test::SplineFixture sf{"spline", 3, 2, 0, {0, 0, 0, 0.5, 0.5, 1, 1, 1}, {}};
  // Only the knots are used, so zero points will do. Eight knots at degree 3 mean three spans, one
  // of them of zero length between the two copies of 0.5.
  sf.points.assign(static_cast<std::size_t>((sf.spans() + 3) * 2), 0.0);
  nu_spline* bs = nurbs_test::buildSpline(sf);
  nu_surface* t = nu_bld_srf(3, 0, 3, 2, sf.spans(), 1, 0, 0, 0, 0);
  nu_set_srf_bs_knu(bs, t);
  nu_set_srf_sim_knv(t);
  EXPECT_EQ(readBack(t).uknots, sf.knots);
  expectKnotSharing(t, true, "from a spline");
  // The v direction has degree 2 and one span, so it has four positions and takes four knots from
  // the front, although the spline has another degree and more knots.
  nu_set_srf_bs_knv(bs, t);  // the spline's first four knots
  EXPECT_EQ(readBack(t).vknots, (std::vector<double>{0, 0, 0, 0.5}));
  expectKnotSharing(t, false, "v from a spline");
  nurbs_test::drop(bs);
  nurbs_test::drop(t);
  nurbs_test::drop(src);
  nurbs_test::drop(dst);
  nurbs_test::drop(s);
}

}  // namespace

namespace {

TEST_F(SurfaceKnotsReferenceTest, ClampingByExtensionChecksFirst)
{
  // -2 in both directions, and bad arguments: nothing happens.
  SurfaceFixture open = nurbs_test::surfaceCatalogue()[4];  // unclamped 2 x 4
  nu_surface* s = nurbs_test::buildSurface(open);
  // The two codes choose the ends to clamp in u and v: -2 leaves a direction alone, -1 takes its
  // start, 1 its end and 0 both. The result is 0 on success, including when there is nothing to
  // do, and 1 for a code outside that range or a null surface.
  EXPECT_EQ(nu_srf_mek(s, -2, -2), 0);
  EXPECT_EQ(nu_srf_mek(s, 2, 0), 1);
  EXPECT_EQ(nu_srf_mek(s, 0, -3), 1);
  EXPECT_EQ(nu_srf_mek(nullptr, 0, 0), 1);
  EXPECT_EQ(readBack(s).uknots, open.uknots);
  EXPECT_EQ(readBack(s).points, open.points);

  // Both directions clamped in place, the shape kept.
  EXPECT_EQ(nu_srf_mek(s, 0, 0), 0);
  EXPECT_EQ(nu_q_srf_mek_u(s), 1);
  EXPECT_EQ(nu_q_srf_mek_v(s), 1);
  expectSameShape(open, s, open.umin(), open.umax(), open.vmin(), open.vmax(), "mek");
  expectKnotSharing(s, true, "mek u");
  expectKnotSharing(s, false, "mek v");
  EXPECT_EQ(nu_srf_mek(s, 0, 0), 0);  // already clamped: unchanged
  nurbs_test::drop(s);

  // A periodic direction becomes closed.
  nu_surface* p = nurbs_test::buildSurface(periodicInU(3, 5));
  // Only the u end is clamped, so the two end knot runs no longer match and the direction cannot
  // stay periodic. Edge 1, at the u maximum, now has the full multiplicity 3, while edge 3, at the
  // u minimum, keeps its simple knot.
  EXPECT_EQ(nu_srf_mek(p, 1, -2), 0);
  EXPECT_EQ(p->formu, 1);
  EXPECT_EQ(nu_srf_mek_mult(p, 1), 3);
  EXPECT_EQ(nu_srf_mek_mult(p, 3), 1);
  nurbs_test::drop(p);

  // A last v span shorter than the knot tolerance: 3 before the u start is touched.
  SurfaceFixture shortEnd = nurbs_test::makeSurface("short end", 2, 2, 3, 0, {-1, 0, 1, 2},
                                                    {-1, 0, 1, 1 + 1e-12, 2});
  // The v domain runs from 0 to 1 + 1e-12, so its last span is only 1e-12 long. Codes 1 and 0 for
  // v involve that end and give 3, whatever is asked for u. Code -1 needs only the first v span, 0
  // to 1, and succeeds.
  nu_surface* t = nurbs_test::buildSurface(shortEnd);
  EXPECT_EQ(nu_srf_mek(t, -1, 1), 3);
  EXPECT_EQ(nu_srf_mek(t, 0, -1), 0);
  EXPECT_EQ(nu_srf_mek(t, 0, 0), 3);
  EXPECT_EQ(nu_srf_mek(t, -2, 0), 3);
  nurbs_test::drop(t);
}

}  // namespace
