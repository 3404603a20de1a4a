// The 3-D image of a (u, v) curve on a surface, spline by spline: exact
// iso-curves for straight iso-parametric segments, fitted images for the
// rest, and a closed result for a closed input when the ends meet.

#include "nurbs/project/space_curves_of_pcurves.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/parameter_curve_images.h"
#include "nurbs/surfaces/iso_curves.h"

#include <algorithm>
#include <cmath>

namespace {

// The real (u, v) of a 2-D control point.
void realPoint(const nu_spline* bs, const nu_cnode* c, double* uv)
{
  const double w = bs->rat == -1 ? c->Pw[2] : 1.0;
  uv[0] = c->Pw[0] / w;
  uv[1] = c->Pw[1] / w;
}

// The iso-curve piece of a straight degree-1 segment along u = const or
// v = const over the segment's domain; null when the segment is not one
// or the extraction fails. *iso: whether it is one.
nu_spline* isoSegment(nu_surface* srf, nu_spline* bs, bool* iso)
{
  *iso = false;
  if (bs->m != 1 || bs->n != 1 || !bs->node0 || !bs->node0->next) return nullptr;
  double a[2], b[2], dom[2];
  realPoint(bs, bs->node0, a);
  realPoint(bs, bs->node0->next, b);
  int fixed;  // the coordinate that stays
  if (std::fabs(a[0] - b[0]) < NU_tol_knot)
    fixed = 0;
  else if (std::fabs(a[1] - b[1]) < NU_tol_knot)
    fixed = 1;
  else
    return nullptr;
  *iso = true;
  if (nu_domain(O(bs), dom) != 0) return nullptr;
  const int run = 1 - fixed;
  nu_spline* line = fixed == 0 ? nu_bs_srf_u(a[0], srf, nullptr) : nu_bs_srf_v(a[1], srf, nullptr);
  if (!line) return nullptr;
  nu_spline* piece = nu_bs_trim(std::min(a[run], b[run]), std::max(a[run], b[run]), line);
  nu_db_bs(&line);
  if (!piece) return nullptr;
  if (b[run] < a[run]) nu_bs_rev_dir(piece);
  nu_bs_chv_ln(piece, dom[0], dom[1]);
  return piece;
}

// Moves the curve's splines to the end of result and deletes the emptied
// curve.
void takeSplines(nu_curve* result, nu_curve* from)
{
  if (!from) return;
  if (from->bs0) nu_crv_app_bs(result, from->bs0);
  from->bs0 = from->bs = nullptr;
  from->nbs = 0;
  nu_ob* ob = O(from);
  nu_delete(&ob);
}

nu_cnode* lastControl(nu_spline* bs)
{
  nu_cnode* c = bs->node0;
  while (c && c->next) c = c->next;
  return c;
}

void setReal(nu_spline* bs, nu_cnode* c, const double* P)
{
  const double w = bs->rat == -1 ? c->Pw[bs->dim] : 1.0;
  for (int k = 0; k < bs->dim; ++k) c->Pw[k] = P[k] * w;
}

// A result whose ends lie within the closing tolerance is closed: both
// ends clamped and moved to their midpoint.
void closeEnds(nu_curve* result)
{
  if (!result->bs0 || nu_get_form_crv(result) != 0) return;
  double tol2 = 1e-4;
  if (nu_mmbox* box = nu_box(O(result)); box && box->max[0] >= box->min[0]) {
    const double diag2 = nu_v_dist2(box->min, box->max, 3);
    if (diag2 < 1) tol2 *= diag2;
  }
  tol2 = std::max(tol2, NU_tol_mach);
  double A[3], B[3];
  if (nu_set_pt_soe_crv(result, 0, A) != 0 || nu_set_pt_soe_crv(result, 1, B) != 0) return;
  if (nu_v_dist2(A, B, 3) > tol2) return;
  nu_spline* first = result->bs0;
  nu_spline* last = first->prev ? first->prev : first;
  if (nu_bs_mek(first, -1) != 0 || nu_bs_mek(last, 1) != 0) return;
  double M[3];
  nu_V_mid(A, B, M, 3);
  setReal(first, first->node0, M);
  setReal(last, lastControl(last), M);
  for (nu_spline* s : nu_ring::members(first)) nu_boxdel(O(s));
  nu_boxdel(O(result));
  result->form = 1;
}

}  // namespace

nu_curve* nu_crv_srf_xyz_uv(nu_surface* srf, nu_curve* uv, double tol, int* status)
{
  int local = 0;
  if (!status) status = &local;
  *status = 0;
  if (!srf || !uv) return nullptr;
  nu_curve* result = nu_bld_crv(3);
  for (nu_spline* bs : nu_ring::members(uv->bs0)) {
    bool iso = false;
    if (nu_spline* piece = isoSegment(srf, bs, &iso)) {
      nu_crv_app_bs(result, piece);
      continue;
    }
    if (iso) continue;
    int st = 0;
    nu_curve* image = nu_crv_fit_bs_uv(bs, srf, tol, 0, &st);
    if (st != 0) *status = 1;
    takeSplines(result, image);
  }
  if (nu_get_form_crv(uv) == 1) closeEnds(result);
  if (!result->bs0 || nu_get_form_crv(result) < 1) *status = 2;
  return result;
}
