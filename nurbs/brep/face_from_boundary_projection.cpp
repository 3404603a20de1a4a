// Surface parameters for the samples of the face-from-boundary fit: each
// point's foot on the reference surface, found by a Newton iteration from
// the previous point's parameters while the feet move steadily, and by a
// global closest-point search where they jump.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_point_measures.h"
#include "nurbs/surfaces/normal_iterations.h"

namespace {

void domain_box(const nu_surface* D, double* lo, double* hi)
{
  lo[0] = *D->node0->u;
  lo[1] = *D->node0->v;
  hi[0] = *D->noden->u;
  hi[1] = *D->noden->v;
}

// Newton iteration to the foot of the normal from start; true when P ends
// within NU_tol_dist10 of the normal line.
bool newton_foot(nu_surface* F, const double* lo, const double* hi, const double* P, const double* start,
                 double* uv, double* S, double* N)
{
  double e = 0.0;
  int status = nu_pt_nrm_srf_it3(F, P, start, lo, hi, uv, S, N, &e);
  return status == 0 && e <= NU_tol_dist10;
}

// Projects one array's points onto psrf in order; see nu_ffb_project_for_uv.
void project_array(nu_surface* psrf, nu_pnt_set* s)
{
  double d1 = 0.0, d2 = 0.0;
  bool prev_ok = false;
  for (int j = 0; j < s->n; ++j) {
    const double* P = s->pts[j];
    double* uv = s->uv[j];
    if (j > 0) nu_V_copy(s->uv[j - 1], uv, 2);
    double L1 = d1 <= 0.001 ? 0.004 : 4.0 * d1;
    double L2 = d2 <= 0.001 ? 0.004 : 4.0 * d2;
    double foot[3];
    int status = nu_ffb_proj_pt(psrf, psrf, P, uv, foot, nullptr, prev_ok ? 1 : 0);
    if (status == 0 && prev_ok) {
      d1 = nu_v_dist(foot, P, 3);
      d2 = nu_v_dist(foot, s->pts[j - 1], 3);
      if (d1 > L1 || d2 > L2) status = nu_ffb_proj_pt(psrf, psrf, P, uv, foot, nullptr, 0);
    }
    if (status != 0) {
      s->w[j] = 0.0;
      d1 = d2 = 0.0;
      prev_ok = false;
      continue;
    }
    d1 = nu_v_dist(foot, P, 3);
    d2 = j > 0 ? nu_v_dist(foot, s->pts[j - 1], 3) : 100.0;
    prev_ok = true;
  }
}

}  // namespace

int nu_ffb_proj_pt(nu_surface* F, nu_surface* D, const double* P, double* uv, double* foot, double* nrm, int local)
{
  if (!F || !D || !P || !uv || !D->node0 || !D->noden) return 1;
  double lo[2], hi[2];
  domain_box(D, lo, hi);
  double S[3], N[3], res[2];
  if (local) {
    double start[2] = {uv[0], uv[1]};
    if (newton_foot(F, lo, hi, P, start, res, S, N)) {
      nu_V_copy(res, uv, 2);
      if (foot) nu_V_copy(S, foot, 3);
      if (nrm) nu_V_copy(N, nrm, 3);
      return 0;
    }
  }
  int cstatus = 0;
  double cuv[2] = {uv[0], uv[1]};
  if (!nu_cls_pt_srf(F, P, cuv, &cstatus)) return 1;
  nu_V_copy(cuv, uv, 2);
  if (nu_pt_to_srf_error(P, F, cuv, S, N) <= NU_tol_dist10) {
    if (foot) nu_V_copy(S, foot, 3);
    if (nrm) nu_V_copy(N, nrm, 3);
    return cstatus;
  }
  if (!newton_foot(F, lo, hi, P, cuv, res, S, N)) return 1;
  nu_V_copy(res, uv, 2);
  if (foot) nu_V_copy(S, foot, 3);
  if (nrm) nu_V_copy(N, nrm, 3);
  return 0;
}

int nu_ffb_project_for_uv(nu_ffb* ffb)
{
  if (!ffb) return 1;
  nu_ffb_iter it;
  nu_ffb_iter_init(&it, ffb, 1, 1, 1);
  nu_pnt_set* s = nullptr;
  while (nu_ffb_iter_next(&it, &s, nullptr, nullptr)) {
    if (s->uv || s->n < 1 || !s->pts) continue;
    if (!ffb->psrf) return NU_FFB_NO_SURFACE;
    s->uv = nu_al_pnt_block(s->n, 2, nullptr);
    if (!s->uv) return 1;
    if (!s->w) {
      // A point set without weights cannot mark its unprojectable points.
      return 1;
    }
    double start[2] = {*ffb->psrf->node0->u, *ffb->psrf->node0->v};
    nu_V_copy(start, s->uv[0], 2);
    project_array(ffb->psrf, s);
  }
  return 0;
}
