#pragma once
// Fixtures of the variable-fillet tests: two planes meeting along the x
// axis (the floor z = 0 and the wall y = 0, the fillet in y > 0, z > 0),
// spine segments along their meeting line, and radius laws.

#include "nurbs/blends/variable_fillet_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "testing/brep_fixtures.h"

#include <array>

namespace nurbs_test {

// The floor z = 0 over x in [x0, x1], y in [0, 4]; its normal is +z, so the
// fillet lies on side +1.
inline nu_surface* floorPlane(double x0 = -1, double x1 = 5)
{
  return planeSurface({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, x0, x1, 0, 4);
}
// The wall y = 0 over x in [x0, x1], z in [0, 4]; its normal is -y, so the
// fillet lies on side -1.
inline nu_surface* wallPlane(double x0 = -1, double x1 = 5)
{
  return planeSurface({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, x0, x1, 0, 4);
}
inline nu_face* wholeFace(nu_surface* srf, double x0, double x1)
{
  return faceOn(srf, {{x0, 0}, {x1, 0}, {x1, 4}, {x0, 4}});
}

inline nu_curve* line3(Vec3 a, Vec3 b, double t0, double t1) { return nu_crv_line_t2pt(t0, t1, a.data(), b.data(), 3); }

// The radius law from r0 at t0 to r1 at t1 (r0 = r1 allowed).
inline nu_curve* radiusLaw(double t0, double t1, double r0, double r1)
{
  return nu_crv_bs(nu_bs_line_t2pt(t0, t1, &r0, &r1, 1));
}

}  // namespace nurbs_test
