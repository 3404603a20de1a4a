#include "nurbs/ssi/sphere_cylinder_pairs.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/ssi/analytic_pair_types.h"
#include "nurbs/ssi/circle_knot_points.h"
#include "nurbs/ssi/tests/analytic_pair_fixtures.h"
#include "nurbs/ssi/tests/circle_pair_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace analytic_pair_test;
using circle_pair_test::listPoints;
using circle_pair_test::patchDistance;
using circle_pair_test::plane;
using circle_pair_test::samples;

using SphereCylinderPairTest = nurbs_test::KernelTest;

const Vec X = {1, 0, 0}, Y = {0, 1, 0}, Z = {0, 0, 1};

TEST_F(SphereCylinderPairTest, PointsMoveRadiallyOntoCylindersAndSpheres)
{
  nu_pro_cyl cyl{};
  cyl.base[0] = 1, cyl.base[2] = -1, cyl.axis[2] = 1, cyl.r = 2, cyl.h = 3;
  nu_pro_sph sph{};
  sph.ctr[0] = 1, sph.ctr[1] = 1, sph.R = 2;
  const struct {
    Vec P;
    int cyl;
    Vec onCyl;
    int sph;
  } cases[] = {
      {{4, 0, 7}, 1, {3, 0, 7}, 1},
      {{1, 0.5e-6, 9}, 0, {}, 1},
      {{1, 1, 0.5e-6}, 1, {1, 2, 0.5e-6}, 0},
  };
  for (const auto& c : cases) {
    double Q[3] = {-7, -7, -7};
    ASSERT_EQ(nu_pt_to_cyl(c.P.data(), &cyl, Q), c.cyl);
    for (int i = 0; c.cyl && i < 3; ++i) EXPECT_NEAR(Q[i], c.onCyl[static_cast<std::size_t>(i)], 1e-12);
    ASSERT_EQ(nu_pt_to_sph(c.P.data(), &sph, Q), c.sph);
    if (c.sph) {
      // On the sphere, on the ray from the centre through P.
      const Vec d = {Q[0] - sph.ctr[0], Q[1] - sph.ctr[1], Q[2] - sph.ctr[2]};
      const Vec e = {c.P[0] - sph.ctr[0], c.P[1] - sph.ctr[1], c.P[2] - sph.ctr[2]};
      EXPECT_NEAR(length(d), 2, 1e-12);
      EXPECT_NEAR(dot(unit(d), unit(e)), 1, 1e-12);
    }
  }
}

// A solver run on a pair of fixtures.
using Solver = std::function<int(nu_xss_3d_header*, int*)>;

struct PairCase {
  std::string name;
  SurfaceFixture a, b;
  Solver solve;
  int result;       // of the solver
  int curves;       // in x_crvs
  int closed;       // of those, closed ones
  int points;       // in x_pts
  double length;    // of all curves together (0: not checked)
};

double curveLength(nu_curve* crv)
{
  const std::vector<Vec> s = samples(crv, 64);
  double l = 0;
  for (std::size_t i = 1; i < s.size(); ++i) l += circle_pair_test::distance(s[i - 1].data(), s[i].data());
  return l;
}

// Runs the solver and checks what it added: the counts, every sample of
// every curve and every point within ftol of both patches (the independent
// distance oracle), the total length of the curves.
void runPair(const PairCase& c)
{
  SCOPED_TRACE(c.name);
  nu_surface* A = nurbs_test::buildSurface(c.a);
  nu_surface* B = nurbs_test::buildSurface(c.b);
  nu_xss_3d_header h{};
  h.srfA = O(A);
  h.srfB = O(B);
  h.ftol = 1e-6;
  int err = -1;
  EXPECT_EQ(c.solve(&h, &err), c.result);
  EXPECT_EQ(err, 0);
  const HeaderResult r = headerResult(h);
  EXPECT_EQ(r.curves, c.curves);
  EXPECT_EQ(r.points, c.points);
  EXPECT_EQ(r.overlaps, 0);
  for (const Vec& P : r.samples) {
    EXPECT_LT(patchDistance(A, c.a, P), h.ftol) << P[0] << " " << P[1] << " " << P[2];
    EXPECT_LT(patchDistance(B, c.b, P), h.ftol) << P[0] << " " << P[1] << " " << P[2];
  }
  int closed = 0;
  double length = 0;
  if (auto* list = reinterpret_cast<nu_crvs_list*>(h.x_crvs)) {
    for (nu_crvs* n = list->crvs0; n; n = n->next) {
      EXPECT_EQ(n->crv->nbs, 1) << "each run of arcs merged into one spline";
      closed += nu_get_form_crv(n->crv) >= 1 ? 1 : 0;
      length += curveLength(n->crv);
    }
  }
  EXPECT_EQ(closed, c.closed);
  if (c.length > 0) {
    EXPECT_NEAR(length, c.length, 1e-3 * c.length);  // chords of 64 per span
  }
  dropResults(&h);
  nurbs_test::drop(A);
  nurbs_test::drop(B);
}

Solver withFlag(int (*solver)(nu_xss_3d_header*, int, int*), int flag)
{
  return [solver, flag](nu_xss_3d_header* h, int* err) { return solver(h, flag, err); };
}

// The fixture with its u range cut to two of its four quarter spans, from
// column first on (a half turn of a surface of revolution).
SurfaceFixture halfTurn(SurfaceFixture f, std::size_t first = 0)
{
  const std::size_t w = static_cast<std::size_t>(f.width()), columns = 9;
  std::vector<double> points;
  for (std::size_t p = 0; p < f.points.size(); p += w * columns)
    points.insert(points.end(), f.points.begin() + static_cast<std::ptrdiff_t>(p + first * w),
                  f.points.begin() + static_cast<std::ptrdiff_t>(p + (first + 5) * w));
  f.points = points;
  f.uknots = {0, 0, 1, 1, 2, 2};
  f.formu = 0;
  return f;
}

TEST_F(SphereCylinderPairTest, SpheresAgainstPlanes)
{
  const double r03 = std::sqrt(1 - 0.09), full = 2 * M_PI * r03;
  // Where the circle of z = 0.3 meets the edge x = -0.5 of a patch.
  const double cut = std::acos(-0.5 / r03);
  const Vec pole = unit({1, 1, 1});
  const SurfaceFixture unit1 = sphereAt({0, 0, 0}, 1);
  const std::vector<PairCase> cases = {
      {"circle inside the plane patch", squareAt({0, 0, 0.3}, X, Y, 2), unit1, withFlag(nu_x_sph_pln, 1), 1, 1, 1,
       0, full},
      {"sphere first", unit1, squareAt({0, 0, 0.3}, X, Y, 2), withFlag(nu_x_sph_pln, 0), 1, 1, 1, 0, full},
      {"inward sphere", squareAt({0, 0, 0.3}, X, Y, 2), sphereAt({0, 0, 0}, 1, -1), withFlag(nu_x_sph_pln, 1), 1, 1,
       1, 0, full},
      {"plane quadrilateral", plane({-2, -2, 0.3}, {4, 0, 0}, {0, 4, 0}, 1, 1, NU_PLNQUAD), unit1,
       withFlag(nu_x_sph_pln, 1), 1, 1, 1, 0, full},
      // A small circle inside one span of the sphere crosses no knot line.
      {"circle inside one span", squareAt(scaled(0.99, pole), unit(cross(pole, Z)), unit(cross(pole, cross(pole, Z)))),
       unit1, withFlag(nu_x_sph_pln, 1), 1, 1, 1, 0, 2 * M_PI * std::sqrt(1 - 0.99 * 0.99)},
      // The patch leaves out x < -0.5: the arcs on it, split at the sphere's
      // meridians and the patch edge, come back as one arc across the start.
      {"plane patch covering part of the circle", plane({-0.5, -2, 0.3}, {2.5, 0, 0}, {0, 4, 0}), unit1,
       withFlag(nu_x_sph_pln, 1), 1, 1, 0, 0, 2 * cut * r03},
      {"tangent at the pole", squareAt({0, 0, 1}, X, Y, 2), unit1, withFlag(nu_x_sph_pln, 1), 1, 0, 0, 1, 0},
      {"tangent point off the patch", squareAt({3, 0, 1}, X, Y, 2), unit1, withFlag(nu_x_sph_pln, 1), 1, 0, 0, 0, 0},
      {"plane above", squareAt({0, 0, 1.5}, X, Y, 2), unit1, withFlag(nu_x_sph_pln, 1), 1, 0, 0, 0, 0},
      // Grids of several spans have no plane description: the general road.
      {"plane grid", plane({-2, -2, 0.3}, {4, 0, 0}, {0, 4, 0}, 2, 2), unit1, withFlag(nu_x_sph_pln, 1), 0, 0, 0, 0, 0},
      {"cylinder in place of the plane", cylinderAt({0, 0, 0}, Z, 1, 1), unit1, withFlag(nu_x_sph_pln, 1), 0, 0, 0,
       0, 0},
  };
  for (const PairCase& c : cases) runPair(c);
}

TEST_F(SphereCylinderPairTest, SpheresAgainstSpheres)
{
  const double rc = std::sqrt(1 - 0.25);  // two unit spheres one apart
  const std::vector<PairCase> cases = {
      {"crossing", sphereAt({0, 0, 0}, 1), sphereAt({1, 0, 0}, 1), nu_x_sph_sph, 1, 1, 1, 0, 2 * M_PI * rc},
      {"crossing, turned poles", sphereAt({0, 0, 0}, 1, 1, {1, 2, 3}), sphereAt({0.3, 1, 0.2}, 1.2, -1),
       nu_x_sph_sph, 1, 1, 1, 0, 0},
      // The smaller sphere first, touching the larger from inside.
      {"internal tangency", sphereAt({1, 0, 0}, 1), sphereAt({0, 0, 0}, 2), nu_x_sph_sph, 1, 0, 0, 1, 0},
      {"external tangency", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 3}, 2), nu_x_sph_sph, 1, 0, 0, 1, 0},
      {"apart", sphereAt({0, 0, 0}, 1), sphereAt({0, 0, 3.5}, 2), nu_x_sph_sph, 1, 0, 0, 0, 0},
      {"nested", sphereAt({0, 0, 0}, 3), sphereAt({0.5, 0, 0}, 1), nu_x_sph_sph, 1, 0, 0, 0, 0},
      {"a plane typed as a sphere", squareAt({0, 0, 0}, X, Y), sphereAt({0, 0, 0}, 1), nu_x_sph_sph, 0, 0, 0, 0, 0},
  };
  std::vector<PairCase> typed = cases;
  typed.back().a.stype = NU_SPHERE;
  for (const PairCase& c : typed) runPair(c);
}

TEST_F(SphereCylinderPairTest, SpheresAgainstCylinders)
{
  // Radius 1 about z from z = -1 to 2; spheres centred on the axis.
  const SurfaceFixture cyl = cylinderAt({0, 0, -1}, Z, 1, 3);
  const double two = 2 * M_PI;
  const std::vector<PairCase> cases = {
      {"two circles", cyl, sphereAt({0, 0, 0.5}, std::sqrt(2.0)), withFlag(nu_x_sph_cyl, 1), 1, 2, 2, 0, 2 * two},
      {"sphere first", sphereAt({0, 0, 0.5}, std::sqrt(2.0)), cyl, withFlag(nu_x_sph_cyl, 0), 1, 2, 2, 0, 2 * two},
      {"one circle within the axis range", cyl, sphereAt({0, 0, 1.5}, std::sqrt(2.0)), withFlag(nu_x_sph_cyl, 1), 1,
       1, 1, 0, two},
      {"tangent circle", cyl, sphereAt({0, 0, 0.5}, 1), withFlag(nu_x_sph_cyl, 1), 1, 1, 1, 0, two},
      {"tangent point", cyl, sphereAt({2, 0, 0.5}, 1), withFlag(nu_x_sph_cyl, 1), 1, 0, 0, 1, 0},
      {"half a cylinder", halfTurn(cyl), sphereAt({0, 0, 0.5}, std::sqrt(2.0)), withFlag(nu_x_sph_cyl, 1), 1, 2, 0,
       0, two},
      {"sphere off the axis", cyl, sphereAt({0.5, 0, 0.5}, 1), withFlag(nu_x_sph_cyl, 1), 0, 0, 0, 0, 0},
      {"sphere inside", cyl, sphereAt({0, 0, 0.5}, 0.5), withFlag(nu_x_sph_cyl, 1), 1, 0, 0, 0, 0},
  };
  for (const PairCase& c : cases) runPair(c);
}

TEST_F(SphereCylinderPairTest, CylindersAgainstCylinders)
{
  // Radius 1 about z from z = 0 to 2.
  const SurfaceFixture cyl = cylinderAt({0, 0, 0}, Z, 1, 2);
  const std::vector<PairCase> cases = {
      // Axes 1 apart: lines at x = 0.5, y = +-sqrt(0.75) over the common range z in [0.5, 2].
      {"two lines", cyl, cylinderAt({1, 0, 0.5}, Z, 1, 3), nu_x_cyl_cyl, 1, 2, 0, 0, 3},
      {"inward second cylinder", cyl, cylinderAt({1, 0, 0.5}, Z, 1, 3, -1), nu_x_cyl_cyl, 1, 2, 0, 0, 3},
      // The half turn of B on the side y > 0 holds one of the two lines.
      {"one line leaves a patch", cyl, halfTurn(cylinderAt({1, 0, 0.5}, Z, 1, 3), 2), nu_x_cyl_cyl, 1, 1, 0, 0, 1.5},
      {"touching outside", cyl, cylinderAt({3, 0, 0}, Z, 2, 2), nu_x_cyl_cyl, 1, 1, 0, 0, 2},
      {"touching inside", cyl, cylinderAt({1, 0, 0}, Z, 2, 2), nu_x_cyl_cyl, 1, 1, 0, 0, 2},
      {"crossing axes touching", cyl, cylinderAt({-1, 2, 1}, X, 1, 2), nu_x_cyl_cyl, 1, 0, 0, 1, 0},
      {"apart", cyl, cylinderAt({3, 0, 0}, Z, 1, 2), nu_x_cyl_cyl, 1, 0, 0, 0, 0},
      {"crossing axes", cyl, cylinderAt({-1, 0.5, 1}, X, 1, 2), nu_x_cyl_cyl, 0, 0, 0, 0, 0},
      {"coincident", cyl, cylinderAt({0, 0, 1}, Z, 1, 2), nu_x_cyl_cyl, 0, 0, 0, 0, 0},
  };
  for (const PairCase& c : cases) runPair(c);
}

// The parameters of the breaks of a curve's spline (its distinct knots).
std::vector<Vec> breakPoints(nu_curve* crv)
{
  std::vector<Vec> out;
  nu_spline* bs = crv->bs0;
  for (nu_cnode* k = bs->node0; k; k = k->next) {
    if (k == bs->node0 || k->t != k->prev->t) {
      Vec P;
      nu_eval_bs_0(*k->t, bs, P.data());
      out.push_back(P);
    }
    if (k == bs->noden) break;
  }
  return out;
}

TEST_F(SphereCylinderPairTest, CirclesBreakAtTheKnotLinesOfBothSurfaces)
{
  // A turned sphere against a tilted plane patch whose edges cut the circle:
  // every crossing of the circle with a knot line of either surface on the
  // kept arcs is a break of a curve.
  const SurfaceFixture fs = sphereAt({0.1, -0.2, 0}, 1, 1, {1, 2, 3});
  const SurfaceFixture fp = plane({-0.6, -2, 0.25}, {1.3, 0, 0.2}, {0, 4, -0.1});
  nu_surface* S = nurbs_test::buildSurface(fs);
  nu_surface* P = nurbs_test::buildSurface(fp);
  nu_xss_3d_header h{};
  h.srfA = O(P);
  h.srfB = O(S);
  h.ftol = 1e-6;
  int err = -1;
  ASSERT_EQ(nu_x_sph_pln(&h, 1, &err), 1);
  ASSERT_EQ(err, 0);
  // The patch's edges x = -0.6 and x = 0.7 leave two arcs.
  auto* list = reinterpret_cast<nu_crvs_list*>(h.x_crvs);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->n, 2);
  std::vector<Vec> breaks, points;
  for (nu_crvs* c = list->crvs0; c; c = c->next) {
    for (const Vec& b : breakPoints(c->crv)) breaks.push_back(b);
    for (const Vec& q : samples(c->crv)) points.push_back(q);
  }
  // The circle of the classifier.
  double centre[3], rho = 0;
  auto* L = static_cast<nu_pro_pln*>(nu_get_srf_pro(P, &err));
  ASSERT_EQ(nu_xss_plsp_typ(L, static_cast<nu_pro_sph*>(nu_get_srf_pro(S, &err)), NU_tol_dist, centre, &rho),
            NU_PLSP_CIRCLE);
  const double* n = L->N;
  int crossings = 0;
  for (nu_surface* srf : {S, P}) {
    nu_cp_list* pts = nu_bld_cpl(nullptr, nullptr, 0, 4);
    nu_x_cirsrf_knpl(srf, centre, n, rho, NU_tol_machsqrt, pts, &err);
    for (const auto& q : listPoints(pts)) {
      if (patchDistance(S, fs, {q[0], q[1], q[2]}) > 1e-7 || patchDistance(P, fp, {q[0], q[1], q[2]}) > 1e-7)
        continue;  // on a dropped arc
      double nearest = 1e10;
      for (const Vec& b : breaks) nearest = std::min(nearest, circle_pair_test::distance(b.data(), q.data()));
      EXPECT_LT(nearest, 1e-6) << q[0] << " " << q[1] << " " << q[2];
      ++crossings;
    }
    nu_db_cpl(&pts);
  }
  EXPECT_GE(crossings, 5);  // the four edge crossings and a line of the sphere
  for (const Vec& q : points) {
    EXPECT_LT(patchDistance(S, fs, q), 1e-7);
    EXPECT_LT(patchDistance(P, fp, q), 1e-7);
  }
  dropResults(&h);
  nurbs_test::drop(S);
  nurbs_test::drop(P);
}

}  // namespace
