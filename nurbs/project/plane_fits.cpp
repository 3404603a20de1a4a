/*
 * Fits a plane by reducing the points to second moments about their centroid and taking the axis
 * with the smallest spread as the normal. The entry points differ in how they walk their points:
 * each wraps its storage in a visitor, and the shared templates run that visitor twice, first for
 * the centroid and then for the moments.
 */
#include "nurbs/project/plane_fits.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/principal_axes.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Centroid, principal axes and principal moments of count points visited
// by eachPoint(fn), which calls fn on each point in turn: 0, or 1 when the
// principal axes failed.
template <typename EachPoint>
int principalAxes(int count, EachPoint eachPoint, double* centroid, double axes[3][3], double* p)
{
  // The visitor must yield the same count points on both passes, and count must be at least 1
  // because the sum is divided by it.
  nu_V_zero(centroid, 3);
  eachPoint([&](const double* P) { nu_V_ApB(centroid, P, centroid, 3); });
  nu_V_aA(1.0 / count, centroid, centroid, 3);
  // Moments of the centred points: count, zero first moments, x², y², z²,
  // yz, xz, xy.
  double m[10] = {static_cast<double>(count), 0, 0, 0, 0, 0, 0, 0, 0, 0};
  eachPoint([&](const double* P) {
    double d[3];
    nu_V_AmB(P, centroid, d, 3);
    m[4] += d[0] * d[0], m[5] += d[1] * d[1], m[6] += d[2] * d[2];
    m[7] += d[1] * d[2], m[8] += d[0] * d[2], m[9] += d[0] * d[1];
  });
  const double origin[3] = {0, 0, 0};
  int status = 0;
  nu_mmt_prax3_std(m, origin, origin, NU_tol_mach, axes[0], axes[1], axes[2], &p[0], &p[1], &p[2], &status);
  return status ? 1 : 0;
}

// The plane of count points visited by eachPoint(fn).
template <typename EachPoint>
double fitPlane(int count, EachPoint eachPoint, double* centroid, double* normal, int* flag)
{
  *flag = -1;
  if (count < 1) return 0;
  double axes[3][3], p[3];
  if (principalAxes(count, eachPoint, centroid, axes, p)) return 0;
  // Twice the second moments along axes 1, 3 and 2.
  std::pair<double, const double*> e{std::fabs(p[1] + p[2] - p[0]), axes[0]};
  // Second moments 5, 3, 1 along axes 1, 2, 3 give p = (4, 6, 8), hence e = 10, f = 2, g = 6.
  std::pair<double, const double*> f{std::fabs(p[1] + p[0] - p[2]), axes[2]};
  std::pair<double, const double*> g{std::fabs(p[2] + p[0] - p[1]), axes[1]};
  if (e.first < g.first) std::swap(e, g);
  // The first swap leaves g no larger than e, so this one puts the smallest value in f; g may then
  // exceed e.
  if (f.first > g.first) std::swap(f, g);
  nu_V_copy(f.second, normal, 3);
  // The flag compares lo / f with hi / lo without dividing: 6, 10 and 2 give 36 > 20, so 0, while
  // collinear points have lo = 0 and give 1.
  const double lo = std::min(e.first, g.first), hi = std::max(e.first, g.first);
  *flag = lo * lo <= f.first * hi ? 1 : 0;
  return std::sqrt(f.first / (2.0 * count));
}

}  // namespace

double nu_plane_pts(int count, const double* const* pts, double* centroid, double* normal, int* flag)
{
  auto each = [&](auto fn) {
    for (int i = 0; i < count; ++i) fn(pts[i]);
  };
  return fitPlane(count, each, centroid, normal, flag);
}

double nu_plane_cpts(int count, nu_cpoint* first, double* centroid, double* normal, int* flag)
{
  int length = 0;
  for (nu_cpoint* c = first; c && length < count; c = c->next) ++length;
  // Checking the length first lets the visitor follow next without null tests.
  if (length < count) {
    *flag = -1;
    return 0;
  }
  auto each = [&](auto fn) {
    nu_cpoint* c = first;
    for (int i = 0; i < count; ++i, c = c->next) fn(c->P);
  };
  return fitPlane(count, each, centroid, normal, flag);
}

double nu_plane_cpl(nu_cp_list* list, double* centroid, double* normal, int* flag)
{
  if (list->dim != 3) {
    *flag = -1;
    return 0;
  }
  return nu_plane_cpts(list->n, list->cp1, centroid, normal, flag);
}

int nu_prax_pt_arrays(int narrays, const int* counts, double*** arrays, double* centroid, double axes[3][3],
                      double* moments)
{
  if (narrays < 1 || !counts || !arrays || !centroid || !axes || !moments) return 1;
  int total = 0;
  for (int a = 0; a < narrays; ++a)
    if (counts[a] > 0) total += counts[a];
  if (total < 1) return 1;
  auto each = [&](auto fn) {
    for (int a = 0; a < narrays; ++a)
      for (int i = 0; i < counts[a]; ++i) fn(arrays[a][i]);
  };
  return principalAxes(total, each, centroid, axes, moments);
}
