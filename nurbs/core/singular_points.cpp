/*
 * Decides whether a parameter pair sits on a collapsed surface edge, from the pole bits (1 for the
 * minimum end, 2 for the maximum) and the distance to the first and last knot nodes. The object
 * form picks the surface by id and hands over to the surface form.
 */
#include "nurbs/core/singular_points.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/startup.h"

#include <cmath>

int nu_q_srf_singular_pt(const nu_surface* srf, const double* uv, int* flags)
{
  if (!srf || !uv || (srf->poleu == 0 && srf->polev == 0)) return 0;
  if (!srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v || !srf->noden->u ||
      !srf->noden->v)
    return 0;
  int f[4] = {0, 0, 0, 0};
  const double t = NU_tol_knot, u = uv[0], v = uv[1];
  f[0] = (srf->polev & 1) && std::fabs(v - *srf->node0->v) < t;
  f[1] = (srf->poleu & 2) && std::fabs(u - *srf->noden->u) < t;
  f[2] = (srf->polev & 2) && std::fabs(v - *srf->noden->v) < t;
  f[3] = (srf->poleu & 1) && std::fabs(u - *srf->node0->u) < t;
  // Runs after the distance tests, so an edge can be flagged though its own pole bit is clear:
  // polev = 1 with formv > 0 at minimum v sets f[0], then f[2].
  if (f[0] && srf->formv > 0) f[2] = 1;
  if (f[1] && srf->formu > 0) f[3] = 1;
  if (f[2] && srf->formv > 0) f[0] = 1;
  if (f[3] && srf->formu > 0) f[1] = 1;
  if (flags)
    for (int e = 0; e < 4; ++e) flags[e] = f[e];
  return f[0] || f[1] || f[2] || f[3] ? 1 : 0;
}

int nu_q_ob_singular_pt(nu_ob* ob, double u, double v, int* flags)
{
  const double uv[2] = {u, v};
  if (!ob) return 0;
  if (ob->id == NU_SURFACE_ID) return nu_q_srf_singular_pt(reinterpret_cast<nu_surface*>(ob), uv, flags);
  if (ob->id == NU_FACE_ID) return nu_q_srf_singular_pt(reinterpret_cast<nu_face*>(ob)->srf, uv, flags);
  return 0;
}
