// Contour, horizon and draft entry points over the zero-set engine.

#include "nurbs/ssi/contours.h"

#include "nurbs/cci/derived_patches.h"
#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/zero_set_resolution.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"

#include <cmath>

namespace {

nu_ob* asOb(nu_surface* s) { return O(s); }

// The plane as (a, b, c, d) with d = -N . P, so that N . X + d is zero for the points X on it. P =
// (1, 2, 5) and N = (0, 0, 2) give (0, 0, 2, -10): N keeps its given length.
void planeData(const double* P, const double* N, double* data)
{
  nu_V_copy(N, data, 3);
  data[3] = -nu_v_dot(N, P, 3);
}

// The fast contour suits rational 3-D surfaces of degrees up to 5 (their
// spans' patches have four components then).
bool fastContour(const nu_surface* srf)
{
  return srf->mu <= 5 && srf->mv <= 5 && srf->dim == 3 && nu_srf_rational(srf);
}

}  // namespace

nu_xss_3d_header* nu_srf_contour(nu_surface* srf, const double* P, const double* N, double tol, int* status,
                                 int* dropped)
{
  nu_xss_3d_header* h = nu_bld_ssxh(nullptr, asOb(srf), nullptr, nullptr, nullptr, tol);
  double data[4];
  planeData(P, N, data);
  // The test of srf keeps fastContour from reading through a null pointer; the general callback is
  // passed on then. Both callbacks get the same four numbers.
  nu_derived_srf_zero(h, srf && fastContour(srf) ? nu_bez_dot_fast_cb : nu_bez_dot_cb, data, 1, status, dropped);
  return h;
}

nu_xss_header* nu_srf_contour_2crv(nu_surface* srf, const double* P, const double* N, double tol, int* status,
                                   int* dropped)
{
  nu_xss_header* h = nu_bld_xss_Hsegs(nullptr, asOb(srf), tol, tol, nullptr, nullptr, nullptr);
  double data[4];
  planeData(P, N, data);
  // The return value is not passed on: the segments reach the caller through h, the outcome
  // through status and dropped.
  nu_contour_2crv(data, h, 1, status, dropped);
  return h;
}

nu_xss_3d_header* nu_srf_horizon(nu_surface* srf, const double* p, int eye, double tol, int* status, int* dropped)
{
  nu_xss_3d_header* h = nu_bld_ssxh(nullptr, asOb(srf), nullptr, nullptr, nullptr, tol);
  // The fourth number makes the data homogeneous: (p, 1) is a point, (p, 0) a direction. Every
  // non-zero eye counts as 1.
  double data[4] = {p[0], p[1], p[2], eye ? 1.0 : 0.0};
  nu_horizon(data, h, 1, status, dropped);
  return h;
}

nu_surface* nu_contour(double* data, nu_xss_3d_header* h, int refine, int* status, int* dropped)
{
  return nu_derived_srf_zero(h, nu_bez_dot_cb, data, refine, status, dropped);
}

nu_surface* nu_horizon(double* data, nu_xss_3d_header* h, int refine, int* status, int* dropped)
{
  return nu_derived_srf_zero(h, nu_bez_normal, data, refine, status, dropped);
}

int nu_contour_2crv(double* data, nu_xss_header* h, int refine, int* status, int* dropped)
{
  return nu_derived_srf_zero2(h, nu_bez_dot_cb, data, refine, status, dropped);
}

int nu_horizon_2crv(double* data, nu_xss_header* h, int refine, int* status, int* dropped)
{
  return nu_derived_srf_zero2(h, nu_bez_normal, data, refine, status, dropped);
}

nu_surface* nu_draft(const double* direction, double angle, nu_xss_3d_header* h, int refine, int* status,
                     int* dropped)
{
  // The callback gets the cosine, not the angle: 60 degrees, passed in as about 1.0472, becomes
  // 0.5.
  double data[4] = {direction[0], direction[1], direction[2], std::cos(angle)};
  return nu_derived_srf_zero(h, nu_draft_fn, data, refine, status, dropped);
}

nu_surface* nu_reflect_zero(nu_xss_3d_header* h, const double* a, const double* b, double x, int refine, int* status,
                            int* dropped)
{
  // The data here is three pointers in the order a, b, cosine. The array and x live in this call's
  // frame, so they are valid only until the engine returns.
  const void* data[3] = {a, b, &x};
  return nu_derived_srf_zero(h, nu_reflect_fn, const_cast<void**>(data), refine, status, dropped);
}
