/*
 * Puts one point onto a surface by two searches: a closest-point search whose foot is then checked
 * against the normal, and a ray search whose ring of hits is scanned for the lowest score.
 */
#include "nurbs/cci/point_projection.h"

#include "nurbs/cci/surface_rays.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/surface_spans.h"

bool nu_proj_pt_normal(nu_surface* srf, const double* P, double* uv, double* S)
{
  int status = 0;
  if (!nu_cls_pt_srf(srf, P, uv, &status)) return false;
  double N[3] = {};
  if (nu_eval2_0normal(uv[0], uv[1], O(srf), 1, S, N) < 0) return false;
  double d[3];
  nu_V_AmB(P, S, d, 3);
  // A point lying on the surface gives d = 0 and so passes whatever the normal; on a false answer
  // here uv and S have already been written.
  return nu_v_xnorm(d, N) < NU_tol_dist;
}

bool nu_proj_pt_dir(nu_surface* srf, const double* P, const double* dir, int full, double eps, nu_spa_tr** tree,
                    nu_curve** line, double* uv, double* S)
{
  nu_csxd_eps* hits = nullptr;
  nu_x_ray_srf_eps(P, dir, srf, full, eps, tree, line, &hits);
  if (!hits) return false;
  const nu_csxd_eps* best = nullptr;
  double bestScore = 0;
  const nu_csxd_eps* h = hits;
  do {
    const double score = nu_v_dist(P, h->S, 3) + h->dist;
    // Strictly less, so of two hits with equal scores the earlier one in the ring stays.
    if (!best || score < bestScore) best = h, bestScore = score;
    h = h->next;
  } while (h && h != hits);
  uv[0] = best->uv[0];
  uv[1] = best->uv[1];
  nu_V_copy(best->S, S, 3);
  nu_db_csxdl_eps(&hits);
  return true;
}

void nu_proj_ray_caches_free(nu_spa_tr** tree, nu_curve** line)
{
  if (*tree) nu_spa_tr_del(*tree);
  *tree = nullptr;
  if (*line) {
    nu_ob* o = O(*line);
    nu_delete(&o);
  }
  *line = nullptr;
}
