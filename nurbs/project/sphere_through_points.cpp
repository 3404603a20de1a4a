/*
 * Finds sphere centres and radii by vector geometry, with one dispatcher choosing the construction
 * by type. A single point is handled in the dispatcher itself, two points through their midpoint
 * and chord, three through their circle and its normal, and four through a linear system. Centre
 * and radius double as input hints, so the helpers read them before overwriting them.
 */
#include "nurbs/project/sphere_through_points.h"

#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circle_geometry.h"

#include <cmath>

namespace {

int throughTwo(const double* p0, const double* p1, double* c, double* r, bool withHint)
{
  double m[3], chord[3];
  nu_V_ApB(p0, p1, m, 3);
  nu_V_aA(0.5, m, m, 3);
  const double q = nu_v_dist(p0, m, 3);
  if (!withHint) {
    nu_V_copy(m, c, 3);
    *r = q;
    return 0;
  }
  nu_V_AmB(p1, p0, chord, 3);
  const double cc = nu_v_len2(chord, 3);
  if (cc == 0) return 1;
  if (q >= *r) {
    nu_V_copy(m, c, 3);
    *r = q;
    return 0;
  }
  double k[3];
  nu_V_AmB(c, m, k, 3);
  // Removing the hint's part along the chord leaves a direction in the bisector plane, whose
  // points are equally far from p0 and p1. With q = 3 and r = 5 the centre then lies 4 from the
  // midpoint.
  nu_V_ApbB(k, -nu_v_dot(k, chord, 3) / cc, chord, k, 3);
  const double kk = nu_v_len2(k, 3);
  if (kk == 0) return 1;
  nu_V_ApbB(m, std::sqrt((*r - q) * (*r + q) / kk), k, c, 3);
  return 0;
}

int throughThree(const double* const* p, double* c, double* r, int type)
{
  double C3[3], r3 = 0, N[3];
  if (nu_cir_CrN_3pt(p[0], p[1], p[2], 3, C3, &r3, N) != 0) return 1;
  double d[3];
  nu_V_AmB(c, C3, d, 3);
  if (type == 5 || (type == 6 && r3 > *r)) {
    nu_V_copy(C3, c, 3);
    *r = r3;
  } else if (type == 6) {
    double side[3];
    nu_V_AmB(c, p[0], side, 3);
    // The first branch took r3 > r, so the root's argument is not negative here; r = 5 and r3 = 3
    // give h = 4.
    const double h = std::sqrt(*r * *r - r3 * r3);
    nu_V_ApbB(C3, nu_v_dot(side, N, 3) < 0 ? -h : h, N, c, 3);
  } else {
    nu_V_ApbB(C3, nu_v_dot(d, N, 3), N, c, 3);
    *r = nu_v_dist(p[0], c, 3);
  }
  return 0;
}

int throughFour(const double* const* p, double* c, double* r)
{
  double rows[3][3], rhs[3];
  double* rowPointers[3] = {rows[0], rows[1], rows[2]};
  for (int i = 0; i < 3; ++i) {
    double sum[3];
    nu_V_AmB(p[i + 1], p[i], rows[i], 3);
    nu_V_ApB(p[i + 1], p[i], sum, 3);
    // Equal distance from two neighbouring points means (p[i+1] - p[i]) . c = (|p[i+1]|² -
    // |p[i]|²) / 2, one plane per row.
    rhs[i] = nu_v_dot(rows[i], sum, 3) / 2;
  }
  if (!nu_slv_nxn(rowPointers, rhs, c, 3)) return 1;
  *r = nu_v_dist(p[0], c, 3);
  return 0;
}

}  // namespace

int nu_cen_rad_sph_thru_pts(const double* const* pts, double* centre, double* radius, int type)
{
  switch (type) {
  case 1: *radius = nu_v_dist(pts[0], centre, 3); return 0;
  case 2: {
    double d[3];
    nu_V_AmB(pts[0], centre, d, 3);
    const double len = nu_v_len(d, 3);
    if (len == 0) return 1;
    nu_V_ApbB(pts[0], *radius / len, d, centre, 3);
    return 0;
  }
  case 3: return throughTwo(pts[0], pts[1], centre, radius, false);
  case 4: return throughTwo(pts[0], pts[1], centre, radius, true);
  case 5:
  case 6:
  case 7: return throughThree(pts, centre, radius, type);
  case 8: return throughFour(pts, centre, radius);
  default: return 1;
  }
}
