#pragma once
// Constant-radius fillet surfaces for the rail, trimming and true-up
// tests: a quarter cylinder swept along a straight centre line, degree 1
// in u (the centre line's parameter) and a rational quadratic arc in v
// from contact A (v = 0) to contact B (v = 1).

#include "testing/brep_fixtures.h"
#include "testing/surface_fixtures.h"

#include <cmath>

namespace nurbs_test {

// Centre C(u) = c0 + u dir for u in [u0, u1]; contact A at C + a, contact
// B at C + b (a and b perpendicular, of the radius' length).
inline nu_surface* quarterArcSurface(Vec3 c0, Vec3 dir, Vec3 a, Vec3 b, double u0, double u1)
{
  SurfaceFixture f{"quarter arc", 1, 2, 3, 1, 1, {u0, u1}, {0, 0, 1, 1}, {}};
  const double w[3] = {1, std::sqrt(0.5), 1};
  const Vec3 rows[3] = {a, {a[0] + b[0], a[1] + b[1], a[2] + b[2]}, b};
  for (int j = 0; j < 3; ++j)
    for (double u : {u0, u1}) {
      for (int k = 0; k < 3; ++k) f.points.push_back(c0[k] + u * dir[k] + rows[j][k]);
      f.points.push_back(w[j]);
    }
  return buildSurface(f);
}

// The fillet of radius r between the floor z = 0 (side A) and the wall
// y = 0 (side B) along the x axis, over x in [x0, x1].
inline nu_surface* floorWallFillet(double r, double x0, double x1)
{
  return quarterArcSurface({0, r, r}, {1, 0, 0}, {0, 0, -r}, {0, -r, 0}, x0, x1);
}

}  // namespace nurbs_test
