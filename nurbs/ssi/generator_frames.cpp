/*
 * Converts to frame coordinates by dot products and back by weighted sums of the axes, which undo
 * each other only while X, Y and Z are orthonormal.
 */
#include "nurbs/ssi/generator_frames.h"

#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/analytic_descriptions.h"

int nu_gen_frame(const double* d, double* Z, double* X, double* Y)
{
  return nu_V_basis_3d(d, Z, X, Y) ? 1 : 0;
}

void nu_gen_world_to_frame(const double* O, const double* X, const double* Y, const double* Z, const double* P,
                           double* f)
{
  double q[3];
  nu_V_AmB(P, O, q, 3);
  f[0] = nu_v_dot(q, X, 3);
  f[1] = nu_v_dot(q, Y, 3);
  f[2] = nu_v_dot(q, Z, 3);
}

void nu_gen_frame_to_world_dir(const double* X, const double* Y, const double* Z, const double* f, double* d)
{
  for (int i = 0; i < 3; ++i) d[i] = f[0] * X[i] + f[1] * Y[i] + f[2] * Z[i];
}

void nu_gen_frame_to_world(const double* O, const double* X, const double* Y, const double* Z, const double* f,
                           double* P)
{
  double d[3];
  nu_gen_frame_to_world_dir(X, Y, Z, f, d);
  nu_V_ApB(O, d, P, 3);
}

void nu_gen_cone_apex(const nu_pro_cne* cne, double* apex)
{
  // The radii must differ, since their difference is the divisor. With r1 = 2, r2 = 1 and h = 3
  // the apex lies 3 beyond C2 along the axis.
  nu_V_ApbB(cne->C2, cne->r2 * cne->h / (cne->r1 - cne->r2), cne->axis, apex, 3);
}
