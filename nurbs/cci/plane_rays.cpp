// Lines, rays and planes against planes and spheres.

#include "nurbs/cci/plane_rays.h"

#include "nurbs/core/startup.h"

#include <cmath>

namespace {

double dot(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int i = 0; i < dim; ++i) s += a[i] * b[i];
  return s;
}

void cross(const double* a, const double* b, double* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// (Q - P).N
double offset(const double* P, const double* Q, const double* N, int dim)
{
  double s = 0;
  for (int i = 0; i < dim; ++i) s += (Q[i] - P[i]) * N[i];
  return s;
}

}  // namespace

// Returns 0 on success and 1 for a parallel line, the reverse of the ray routine below. Only an
// exact zero counts as parallel, so a nearly parallel line can give a very large lambda.
int nu_x_ln_pln(const double* P, const double* D, const double* Q, const double* N, double* lambda, int dim)
{
  const double h = dot(D, N, dim);
  if (h == 0.0) return 1;
  *lambda = offset(P, Q, N, dim) / h;
  return 0;
}

// Returns 1 with the point, -1 when the line lies in the plane, 0 when it runs beside it; out is
// written for 1 only. s may be negative, so hits behind P count.
int nu_x_ray_pln(const double* P, const double* D, const double* Q, const double* N, double* out, int dim)
{
  const double g = offset(P, Q, N, dim), h = dot(D, N, dim);
  if (std::fabs(h) < NU_tol_dist) return std::fabs(g) < NU_tol_dist ? -1 : 0;
  const double s = std::fabs(g) < NU_tol_dist ? 0.0 : g / h;
  for (int i = 0; i < dim; ++i) out[i] = P[i] + s * D[i];
  return 1;
}

int nu_x_ray_sph(const double* P, const double* D, const double* centre, double radius, double* X1,
                 double* X2, int dim)
{
  double V[3];
  for (int i = 0; i < dim; ++i) V[i] = P[i] - centre[i];
  const double dd = dot(D, D, dim), b = dot(V, D, dim);
  // A quarter of the discriminant of |V + s D| = radius. P = (-2,0,0), D = (1,0,0) and a unit
  // sphere at the origin give b = -2, q = 1, hence X1 = (1,0,0) at s = 3 and X2 = (-1,0,0) at s =
  // 1.
  const double q = b * b - dd * (dot(V, V, dim) - radius * radius);
  if (q < -NU_tol_dist) return 0;
  if (std::fabs(q) < NU_tol_dist) {
    for (int i = 0; i < dim; ++i) X1[i] = P[i] - b / dd * D[i];
    return 1;
  }
  const double r = std::sqrt(q);
  for (int i = 0; i < dim; ++i) {
    X1[i] = P[i] + (r - b) / dd * D[i];
    X2[i] = P[i] + (-r - b) / dd * D[i];
  }
  return 2;
}

int nu_x_pln_pln(const double* P1, const double* N1, const double* P2, const double* N2, double* point,
                 double* direction)
{
  cross(N1, N2, direction);
  if (std::sqrt(dot(direction, direction, 3)) < NU_tol_machsqrt) return 0;
  double towards[3];
  // This vector lies in the first plane at right angles to the common line, so following it from
  // P1 reaches that line at its point nearest P1.
  cross(N1, direction, towards);
  return nu_x_ray_pln(P1, towards, P2, N2, point, 3) == 1 ? 1 : 0;
}
