#include "nurbs/blends/reference_plane.h"

#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/plane_fits.h"
#include "nurbs/surfaces/primitive_surfaces.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// One in-plane axis with the spread of the points along it and the extent
// of their projections.
struct Axis {
  double a[3];
  double spread;
  double lo = 0, hi = 0;
};

void swapAxes(Axis& x, Axis& y)
{
  std::swap(x.spread, y.spread);
  for (int k = 0; k < 3; ++k) std::swap(x.a[k], y.a[k]);
}

// Spread order, largest first; equal spreads never exchange.
void orderBySpread(Axis ax[3])
{
  if (ax[0].spread < ax[1].spread) swapAxes(ax[0], ax[1]);
  if (ax[2].spread > ax[1].spread) swapAxes(ax[1], ax[2]);
  if (ax[1].spread > ax[0].spread) swapAxes(ax[0], ax[1]);
}

double along(const double* P, const double* c, const double* a)
{
  return (P[0] - c[0]) * a[0] + (P[1] - c[1]) * a[1] + (P[2] - c[2]) * a[2];
}

// The extent widened so that x lies at least 0.3 of the width inside it.
void keepInside(Axis& ax, double x)
{
  const double w = 0.3 * (ax.hi - ax.lo);
  if (x - ax.lo < w)
    ax.lo = x - w;
  else if (ax.hi - x < w)
    ax.hi = x + w;
}

}  // namespace

int plane_from_points(int narrays, const int* counts, double*** arrays, const double* keep, const double* dir,
                      double margin, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (margin < 0) margin = 0.05;
  double c[3], axes[3][3], I[3];
  if (nu_prax_pt_arrays(narrays, counts, arrays, c, axes, I)) return 1;
  Axis ax[3];
  for (int i = 0; i < 3; ++i) {
    nu_V_copy(axes[i], ax[i].a, 3);
    // Twice the second moment of the points along the axis.
    ax[i].spread = std::fabs(I[(i + 1) % 3] + I[(i + 2) % 3] - I[i]);
  }
  orderBySpread(ax);
  if (dir) {
    double n[3];
    nu_V_AxB(ax[0].a, ax[1].a, n);
    if (nu_v_dot(dir, n, 3) < 0) swapAxes(ax[0], ax[1]);
  }
  for (int a = 0; a < narrays; ++a)
    for (int i = 0; i < counts[a]; ++i)
      for (int j = 0; j < 2; ++j) {
        const double x = along(arrays[a][i], c, ax[j].a);
        ax[j].lo = std::min(ax[j].lo, x);
        ax[j].hi = std::max(ax[j].hi, x);
      }
  for (int j = 0; j < 2; ++j) {
    if (keep) keepInside(ax[j], along(keep, c, ax[j].a));
    const double W = ax[j].hi - ax[j].lo;
    ax[j].lo -= margin * W;
    ax[j].hi += margin * W;
  }
  double O[3];
  for (int k = 0; k < 3; ++k) O[k] = c[k] + ax[0].lo * ax[0].a[k] + ax[1].lo * ax[1].a[k];
  const double box[4] = {0, 0, ax[0].hi - ax[0].lo, ax[1].hi - ax[1].lo};
  // Points in one place or on a line span no patch.
  if (!(box[2] > NU_tol_dist) || !(box[3] > NU_tol_dist)) return 1;
  *out = nu_pln_from_axes_and_box(O, ax[0].a, ax[1].a, box);
  return *out ? 0 : 1;
}

int pset_local_fit(int n, double** nbhd, const double* keep, const double* dir, double tol, double frac,
                   nu_surface** out)
{
  if (!out) return 2;
  *out = nullptr;
  nu_surface* plane = nullptr;
  if (plane_from_points(1, &n, &nbhd, keep, dir, 0.0, &plane)) return 1;
  const int st = nu_srf_cub_from_pt_set(n, nbhd, tol, frac, 1.0, plane, out);
  nu_db_srf(&plane);
  if (st || !*out) {
    if (*out) nu_db_srf(out);
    return 2;
  }
  return 0;
}
