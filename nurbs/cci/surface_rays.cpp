// Rays against surfaces through the curve/surface intersection.

#include "nurbs/cci/surface_rays.h"

#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lines.h"

#include <algorithm>
#include <cmath>

namespace {

// Writes the straight line curve over [lo, hi] into the cache.
bool shapeLine(const double* P, const double* D, double lo, double hi, nu_curve** line)
{
  // Ends sit at the line's own parameters, so a point found at curve parameter t is P + t D with
  // no conversion.
  double A[3], B[3];
  for (int i = 0; i < 3; ++i) {
    A[i] = P[i] + lo * D[i];
    B[i] = P[i] + hi * D[i];
  }
  nu_curve* crv = *line;
  if (!crv) {
    *line = nu_crv_line_t2pt(lo, hi, A, B, 3);
    return *line != nullptr;
  }
  // Only the end knots, end points and boxes are rewritten, so a cached curve must already be a
  // one-span 3-D line such as the branch above builds.
  nu_spline* bs = crv->bs0;
  *bs->node0->t = lo;
  *bs->noden->t = hi;
  for (int i = 0; i < 3; ++i) {
    bs->node0->Pw[i] = A[i];
    bs->noden->Pw[i] = B[i];
  }
  // The boxes are kept and rewritten, so a run of rays allocates nothing
  // for them.
  for (nu_ob* ob : {O(bs), O(crv)})
    if (nu_mmbox* box = nu_box(ob))
      for (int i = 0; i < 3; ++i) {
        // A negative component of D makes B the smaller end on that axis.
        box->min[i] = std::min(A[i], B[i]);
        box->max[i] = std::max(A[i], B[i]);
      }
  return true;
}

}  // namespace

int nu_ray_box_t(const double* P, const double* D, const double* min, const double* max, double b, double* lo,
                 double* hi)
{
  bool haveLower = false, haveUpper = false;
  double lower = 0, upper = 0;
  auto bound = [&](double t, bool isUpper) {
    if (isUpper) {
      upper = haveUpper ? std::min(upper, t) : t;
      haveUpper = true;
    } else {
      lower = haveLower ? std::max(lower, t) : t;
      haveLower = true;
    }
  };
  for (int i = 0; i < 3; ++i) {
    const double l = min[i] - P[i] - b, h = max[i] - P[i] + b;
    // Comparing before dividing keeps a tiny or zero D[i] from giving a huge or undefined t.
    const bool lUsable = std::fabs(l) * NU_tol_mach10 < std::fabs(D[i]);
    const bool hUsable = std::fabs(h) * NU_tol_mach10 < std::fabs(D[i]);
    // The sign of D[i] decides which plane is the entry. With P 0, D -2, b 0 and slab [-4, -1],
    // the max plane gives lower 0.5 and the min plane upper 2.
    if (lUsable) bound(l / D[i], D[i] < 0);
    if (hUsable) bound(h / D[i], D[i] > 0);
    if (!lUsable && !hUsable && (l > 0 || h < 0)) return 0;
  }
  // A zero D sets no bounds and ends here; touching at a single t still counts as a hit.
  if (!haveLower || !haveUpper || upper < lower) return 0;
  *lo = lower;
  *hi = upper;
  return 1;
}

int nu_x_ray_srf_eps(const double* P, const double* D, nu_surface* srf, int full, double eps, nu_spa_tr** tree,
                     nu_curve** line, nu_csxd_eps** result)
{
  *result = nullptr;
  double mn[3], mx[3];
  if (!srf || !nu_box(O(srf)) || nu_box_get(O(srf), mn, mx) != 0) return 0;
  double lo, hi;
  if (!nu_ray_box_t(P, D, mn, mx, NU_tol_dist + eps, &lo, &hi)) return 0;
  if (!full && lo < 0) lo = 0;
  if (hi < lo - eps) return 0;
  // Keeps the knots apart for positive eps: with eps 0.01, a ray clipped to lo 0 and hi -0.005
  // gets [0, 0.01].
  if (hi < lo + eps) hi = lo + eps;
  if (!shapeLine(P, D, lo, hi, line)) return 0;
  nu_xcs_header* header = nu_bld_csxh_eps(O(*line), O(srf), eps, nullptr);
  int status = 0;
  nu_x_crv_srf_dat(header, &status, nullptr, tree);
  *result = header->data;
  // Detached first, so the ring outlives the header and passes to the caller.
  header->data = nullptr;
  nu_db_csxh_eps(&header);
  return status;
}
