/*
 * Places points on a surface: a closed-form analytic answer is taken whenever it reports the point
 * as handled, otherwise a nearest-point search or a projection from given parameters decides. The
 * list function runs the first of these tests on each point and overwrites the coordinates with
 * parameters. It carries running offsets from point to point, so the list must be in the order of
 * the path it describes.
 */
#include "nurbs/project/point_on_surfaces.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/surface_point_measures.h"
#include "nurbs/surfaces/normal_iterations.h"

int nu_pt_on_srf(nu_surface* srf, const double* P, double* u, double* v, double tol, int* status)
{
  *status = 0;
  if (!srf) return 0;
  int handled = 0;
  const int analytic = nu__pt_on_srf_analytic(srf, P, u, v, tol, status, &handled);
  if (handled) return analytic;
  double uv[2] = {*u, *v};
  if (!nu_cls_pt_srf(srf, P, uv, status)) return 0;
  *u = uv[0], *v = uv[1];
  double S[3], N[3];
  const double error = nu_pt_to_srf_error(P, srf, uv, S, N);
  const double d = nu_v_dist(P, S, 3);
  if (error <= NU_tol_dist10) return d < tol;
  // P is off the normal line of the nearest point found: try to reach the
  // normal line of a nearby point instead.
  double found[2], F[3], e = 0;
  *status = nu_pt_nrm_srf_it3(srf, P, uv, nullptr, nullptr, found, F, N, &e);
  // The iteration's foot replaces the nearest point only if it passes all three tests; otherwise
  // the nearest point's own distance decides, and *status keeps the iteration's answer.
  if (*status == 0 && e <= NU_tol_dist10 && nu_v_dist(P, F, 3) < tol) {
    *u = found[0], *v = found[1];
    return 1;
  }
  return d < tol;
}

int nu_pt_on_srf_uv(nu_surface* srf, double* P, double* u, double* v, double tol, int* status)
{
  *status = 0;
  if (!srf) return 0;
  int handled = 0;
  const int analytic = nu__pt_on_srf_analytic(srf, P, u, v, tol, status, &handled);
  if (handled) return analytic;
  double S[3];
  if (!nu_cls_pt_srf_uv(srf, P, u, v, S, tol) || nu_v_dist(P, S, 3) > tol) return 0;
  nu_V_copy(S, P, 3);
  return 1;
}

namespace {

// The whole periods to add to a parameter that moved from previous to now,
// so that it stays on the near side of the seam.
double seamShift(double now, double previous, double period)
{
  // With period 1, moving from 0.95 to 0.05 is 0.10 across the seam against 0.90 back, so +1 is
  // added; the reverse move gives -1.
  if (now + period - previous < previous - now) return period;
  if (now - previous > previous - now + period) return -period;
  return 0;
}

}  // namespace

void nu_pt_on_srf_cpl(nu_surface* srf, nu_cp_list* list, int* failures, int* flag)
{
  *failures = 0;
  *flag = 0;
  if (!srf || !list || list->dim < 3) return;
  const double Pu = *srf->noden->u - *srf->node0->u, Pv = *srf->noden->v - *srf->node0->v;
  double offset[2] = {0, 0}, previous[2] = {0, 0};
  bool first = true;
  nu_cpoint* p = list->cp1;
  for (int k = 0; k < list->n && p; ++k, p = p->next) {
    // An entry without coordinates is skipped and not counted as a failure.
    if (!p->P) continue;
    double u = 0, v = 0;
    int status = 0;
    const int placed = nu_pt_on_srf(srf, p->P, &u, &v, NU_tol_dist, &status);
    if (status) *flag = 1;
    if (!placed) {
      ++*failures;
      continue;
    }
    if (first) previous[0] = u, previous[1] = v, first = false;
    // The shifts add up, so a path crossing the seam twice the same way ends two periods on.
    // previous must hold the raw parameter, without the offset, for the comparison to work.
    if (srf->formu > 0) offset[0] += seamShift(u, previous[0], Pu);
    if (srf->formv > 0) offset[1] += seamShift(v, previous[1], Pv);
    previous[0] = u, previous[1] = v;
    p->P[0] = u + offset[0], p->P[1] = v + offset[1], p->P[2] = 0;
  }
}
