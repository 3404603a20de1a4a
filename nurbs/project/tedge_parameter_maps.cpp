// Edge parameter to pedge parameters through the face surfaces.

#include "nurbs/project/tedge_parameter_maps.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/seam_closest_points.h"

#include <algorithm>

namespace {

// The pedge parameter of the edge point E on one side of the tedge pair.
int sideParameter(nu_tedge* te, double t, const double* E, double* out)
{
  nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
  nu_ob* pedge = te->pedge;
  if (!srf || !pedge) return -1;
  double s = te->revedge == 1 ? -t : t;
  double uv0[3] = {};
  if (nu_eval1_0(s, pedge, uv0) < 0) return -1;
  // This is the start for the surface search. uv0 stays untouched because its coordinates are put
  // back when the search ends on a collapsed edge.
  double uv[2] = {uv0[0], uv0[1]};
  const int pole = jxw_clspt_srf(srf, E, 40, uv);
  if (pole < 0 || pole > 4) return -1;
  // Along a collapsed edge the coordinate running along it names no point.
  if (pole == 2 || pole == 4) uv[1] = uv0[1];
  if (pole == 1 || pole == 3) uv[0] = uv0[0];
  if (jxw_clspt_crv(pedge, uv, 40, &s) == 0) {
    double q[3] = {}, S[4] = {};
    // With pe_tol 1e-4 and e_tol 2e-4 the local answer may lie up to 3e-4 from E. NU_tol_dist
    // keeps two zero tolerances from demanding an exact hit. A failed evaluation in the test below
    // also leads to the global search, whose answer is taken without a second distance test.
    const double tol = std::max(te->pe_tol + te->e_tol, NU_tol_dist);
    if (nu_eval1_0(s, pedge, q) < 0 || nu_eval2_0(q[0], q[1], O(srf), S) < 0 ||
        !nu_q_dist2(S, E, tol * tol, 3)) {
      if (jxw_clspt_crv(pedge, uv, 0, &s) != 0) return -1;
    }
  } else if (jxw_clspt_crv(pedge, uv, 0, &s) != 0) {
    return -1;
  }
  *out = s;
  return 0;
}

}  // namespace

int jxw_pedge_t_at_edge_t(nu_tedge* tedge, double t, double* t_pedge, double* t_twin_pedge)
{
  if (!tedge) return -1;
  nu_ob* edge = nu_edge_of_te(tedge);
  if (!edge) {
    if (t_pedge) *t_pedge = t;
    if (!t_twin_pedge) return 0;
    *t_twin_pedge = -t;
    // The result is -1 although -t was stored, so a caller that tests for 0, such as
    // mappedParameter, does not use the stored value.
    return -1;
  }
  double E[4] = {};
  if (nu_eval1_0(t, edge, E) < 0) return -1;
  if (t_pedge && sideParameter(tedge, t, E, t_pedge) != 0) return -1;
  // Without a twin the result is 0 and *t_twin_pedge keeps whatever the caller put there.
  if (!t_twin_pedge || !tedge->twin) return 0;
  // The twin projects the same E, but with its own direction flag and tolerances.
  return sideParameter(tedge->twin, t, E, t_twin_pedge);
}

int jxw_tedge_t_at_P3D(nu_tedge* tedge, const double* point, double* t_edge, double* t_pedge,
                       double* t_twin_pedge)
{
  nu_ob* edge = nu_edge_of_te(tedge);
  if (!edge) return -1;
  double t = 0;
  if (jxw_clspt_crv(edge, point, 0, &t) != 0) return -1;
  if (t_edge) *t_edge = t;
  if (t_pedge || t_twin_pedge) return jxw_pedge_t_at_edge_t(tedge, t, t_pedge, t_twin_pedge);
  return 0;
}
