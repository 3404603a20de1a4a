// Areas and volumes of trimmed faces on spheres, cones, tori and spline
// surfaces against closed forms: caps, zones and lunes of a sphere (the
// area of a zone is 2 pi r h, Archimedes), pieces of a cone and of a torus,
// a paraboloid over a disc and an annulus. Every region is given so that
// it is neither one patch nor bounded by rectangles, so the face goes
// through the tessellation; regions that reach a pole or an apex meet the
// edges the tessellation contracts there.
#include "nurbs/brep/areas_volumes.h"
#include "nurbs/builtin_tess/face_integration.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using AnalyticFaceIntegralsTest = nurbs_test::KernelTest;
using nurbs_test::Vec3;
using UV = std::vector<std::array<double, 2>>;

// The angle of the surface point at (u, v) about the z axis, and its
// height; the distance from the axis.
double azimuth(nu_surface* s, double u, double v)
{
  const Vec3 P = nurbs_test::pointOn(s, u, v);
  return std::atan2(P[1], P[0]);
}
double height(nu_surface* s, double u, double v) { return nurbs_test::pointOn(s, u, v)[2]; }
double radius(nu_surface* s, double u, double v)
{
  const Vec3 P = nurbs_test::pointOn(s, u, v);
  return std::hypot(P[0], P[1]);
}
// The turn from a to b counter-clockwise, in (0, 2 pi].
double turn(double a, double b)
{
  double d = b - a;
  while (d <= 0) d += 2 * M_PI;
  return d;
}

// The region u0 <= u <= u1, v0 <= v <= v1 of the parameter plane as a
// polygon with a midpoint on every side: not a rectangle to the face
// integration.
UV box(double u0, double v0, double u1, double v1)
{
  const double um = 0.5 * (u0 + u1), vm = 0.5 * (v0 + v1);
  return {{u0, v0}, {um, v0}, {u1, v0}, {u1, vm}, {u1, v1}, {um, v1}, {u0, v1}, {u0, vm}};
}

// z = x^2 + y^2 over [-1, 1]^2 as a biquadratic spline of 4 x 4 spans,
// exact: the blossoms of u and u^2 at the knots are its control values.
nu_surface* paraboloid()
{
  const std::vector<double> k = nurbs_test::clamped(2, {-0.5, 0, 0.5}, -1, 1);
  auto x = [&](int i) { return 0.5 * (k[i] + k[i + 1]); };
  auto xx = [&](int i) { return k[i] * k[i + 1]; };
  return nurbs_test::buildSurface(nurbs_test::gridSurface(
      "paraboloid", 2, 2, k, k, [&](int i, int j) { return std::array<double, 3>{x(i), x(j), xx(i) + xx(j)}; }));
}

struct Region {
  std::string what;
  std::function<nu_surface*()> surface;
  UV outer;                 // empty: a circle of radius outerR about (0, 0)
  double outerR = 0, holeR = 0;  // a circular hole about (0, 0) when above 0
  std::function<double(nu_surface*)> area;
};

nu_face* faceOf(const Region& r)
{
  nu_surface* s = r.surface();
  const double centre[2] = {0, 0};
  nu_boundary* outer =
      r.outer.empty() ? nurbs_test::circleBoundary(centre, r.outerR, 0) : nurbs_test::polygonBoundary(s, r.outer, 0);
  if (r.holeR > 0) {
    nu_boundary* inner = nurbs_test::circleBoundary(centre, r.holeR, 1);
    inner->next = inner->prev = outer;
    outer->next = outer->prev = inner;
  }
  return nu_bld_face(nullptr, nullptr, nullptr, s, 0, 0, outer);
}

nu_surface* sphere() { return nurbs_test::buildSurface(nurbs_test::sphere()); }
nu_surface* cone() { return nurbs_test::buildSurface(nurbs_test::cone()); }
nu_surface* torus() { return nurbs_test::buildSurface(nurbs_test::torus()); }

// The unit sphere (u around z on [0, 4], v from the south pole 0 to the
// north pole 2), the cone z = rho up to z = 1 (apex at v = 0), the torus of
// radii 3 and 1 (v around the tube from the outer equator).
const std::vector<Region>& regions()
{
  static const std::vector<Region> r = {
      {"north polar cap", sphere, box(0, 1.5, 4, 2), 0, 0,
       [](nu_surface* s) { return 2 * M_PI * (1 - height(s, 0, 1.5)); }},
      {"south polar cap", sphere, box(0, 0, 4, 0.3), 0, 0,
       [](nu_surface* s) { return 2 * M_PI * (height(s, 0, 0.3) + 1); }},
      {"zone", sphere, box(0, 0.4, 4, 1.3), 0, 0,
       [](nu_surface* s) { return 2 * M_PI * (height(s, 0, 1.3) - height(s, 0, 0.4)); }},
      {"part of a zone", sphere, box(0.7, 0.4, 3.2, 1.3), 0, 0,
       [](nu_surface* s) {
         return turn(azimuth(s, 0.7, 1), azimuth(s, 3.2, 1)) * (height(s, 0, 1.3) - height(s, 0, 0.4));
       }},
      {"lune", sphere, box(0.3, 0, 2.6, 2), 0, 0,
       [](nu_surface* s) { return 2 * turn(azimuth(s, 0.3, 1), azimuth(s, 2.6, 1)); }},
      {"cone from its apex", cone, box(0, 0, 4, 0.7), 0, 0,
       [](nu_surface* s) { return M_PI * std::sqrt(2.0) * std::pow(radius(s, 0, 0.7), 2); }},
      {"piece of a frustum", cone, box(0.5, 0.3, 3.5, 0.9), 0, 0,
       [](nu_surface* s) {
         return 0.5 * turn(azimuth(s, 0.5, 1), azimuth(s, 3.5, 1)) * std::sqrt(2.0) *
                (std::pow(radius(s, 0, 0.9), 2) - std::pow(radius(s, 0, 0.3), 2));
       }},
      {"band of a torus", torus, box(1, 0.5, 3.5, 2.5), 0, 0,
       [](nu_surface* s) {
         // Around the tube: theta from the outer equator; the area element
         // is (R + r cos theta) r dtheta dphi.
         auto theta = [&](double v) {
           const Vec3 P = nurbs_test::pointOn(s, 0, v);
           return std::atan2(P[2], std::hypot(P[0], P[1]) - 3);
         };
         const double t0 = theta(0.5), t1 = t0 + turn(t0, theta(2.5));
         return turn(azimuth(s, 1, 0), azimuth(s, 3.5, 0)) * (3 * (t1 - t0) + std::sin(t1) - std::sin(t0));
       }},
      {"paraboloid over a disc", paraboloid, {}, 0.8, 0,
       [](nu_surface*) { return M_PI / 6 * (std::pow(1 + 4 * 0.64, 1.5) - 1); }},
      {"paraboloid over an annulus", paraboloid, {}, 0.9, 0.4,
       [](nu_surface*) { return M_PI / 6 * (std::pow(1 + 4 * 0.81, 1.5) - std::pow(1 + 4 * 0.16, 1.5)); }},
  };
  return r;
}

// The area of each region within its stated error, the error estimate
// within the tolerance asked for.
TEST_F(AnalyticFaceIntegralsTest, AreasOfTrimmedFacesMatchClosedForms)
{
  const double tol = 1e-9;
  for (const Region& r : regions()) {
    nu_face* face = faceOf(r);
    const double exact = r.area(face->srf);
    double area = 0, err = 1;
    EXPECT_EQ(nu_mp_area_fac(face, tol, 0, &area, &err), 0) << r.what;
    EXPECT_NEAR(area, exact, 10 * tol) << r.what;
    EXPECT_LE(err, tol) << r.what;
    nurbs_test::dropObject(face);
  }
}

// Closed solids made of trimmed pieces: the divergence sums from a point
// off every symmetry are three times the volume.
TEST_F(AnalyticFaceIntegralsTest, VolumesOfSolidsFromTrimmedPieces)
{
  struct Solid {
    std::string what;
    std::vector<Region> pieces;
    double volume;
  };
  const std::function<double(nu_surface*)> all = [](nu_surface*) { return 0.0; };
  const std::vector<Solid> solids = {
      {"sphere as a cap and the rest",
       {{"cap", sphere, box(0, 1.4, 4, 2), 0, 0, all}, {"rest", sphere, box(0, 0, 4, 1.4), 0, 0, all}},
       4 * M_PI / 3},
      {"sphere as two lunes",
       {{"east", sphere, box(0, 0, 1.7, 2), 0, 0, all}, {"west", sphere, box(1.7, 0, 4, 2), 0, 0, all}},
       4 * M_PI / 3},
      {"torus as three bands",
       {{"outer", torus, box(0, 0, 4, 1.3), 0, 0, all},
        {"inner", torus, box(0, 1.3, 4, 2.9), 0, 0, all},
        {"last", torus, box(0, 2.9, 4, 4), 0, 0, all}},
       2 * M_PI * M_PI * 3},
      {"cone and its base", {{"side", cone, box(0, 0, 4, 1), 0, 0, all}}, M_PI / 3},
  };
  const Vec3 O{0.31, -0.27, 0.19};
  for (const Solid& solid : solids) {
    double sum = 0;
    std::vector<nu_face*> faces;
    for (const Region& piece : solid.pieces) faces.push_back(faceOf(piece));
    if (solid.what.rfind("cone", 0) == 0) faces.push_back(nurbs_test::discFace(1, true));
    for (nu_face* face : faces) {
      nu_srf_ref_data data{nullptr, O.data()};
      double v = 0, err = 1;
      EXPECT_EQ(nu_integ_face(face, nu_vol_srf_fn, &data, &data.srf, 1e-9, 0, 0, &v, &err), 0) << solid.what;
      sum += v;
      nurbs_test::dropObject(face);
    }
    EXPECT_NEAR(sum / 3, solid.volume, 1e-8) << solid.what;
  }
}

}  // namespace
