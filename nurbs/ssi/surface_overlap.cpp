/*
 * Rejects surface pairs that cannot meet before the costly stages start, and solves coplanar pairs
 * directly. The coplanar case repeats the rejection test first, then checks B against the plane
 * found for A.
 */
#include "nurbs/ssi/surface_overlap.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/surface.h"
#include "nurbs/ssi/boundary_overlaps.h"
#include "nurbs/surfaces/surface_predicates.h"

namespace {

nu_mmbox* boxOf(nu_surface* srf)
{
  nu_mmbox* box = nu_box(O(srf));
  // A box whose max lies below its min in the first coordinate counts as no box, which makes the
  // pair unable to meet.
  return box && box->max[0] >= box->min[0] ? box : nullptr;
}

// 1 when plane is planar and its plane misses the other box by more than
// eps + NU_tol_dist.
bool planeMissesBox(nu_surface* plane, const nu_mmbox* other, double eps)
{
  double P[3] = {}, N[3] = {};
  // False for a surface that is not planar means only that this test cannot reject the pair.
  if (!nu_q_srf_plnr(plane, NU_tol_dist, P, N)) return false;
  return nu_q_box_x_pln(P, N, other, eps + NU_tol_dist) == 0;
}

nu_surface* surfaceOf(nu_ob* ob)
{
  return ob && nu_child(nu_id_object(ob), NU_SURFACE_ID) ? reinterpret_cast<nu_surface*>(ob) : nullptr;
}

}  // namespace

int nu_xss_q_srf2_ov(nu_surface* A, nu_surface* B, double eps)
{
  if (!A || !B) return 0;
  nu_mmbox* boxA = boxOf(A);
  nu_mmbox* boxB = boxOf(B);
  if (!boxA || !boxB || !nu_box_Xover(boxA, boxB, eps, A->dim)) return 0;
  if (planeMissesBox(A, boxB, eps) || planeMissesBox(B, boxA, eps)) return 0;
  return 1;
}

int nu_xss_plnr_ovl(nu_xss_3d_header* h, double eps, int* err)
{
  *err = 0;
  if (!h) return 0;
  nu_surface* A = surfaceOf(h->srfA);
  nu_surface* B = surfaceOf(h->srfB);
  if (!A || !B || !nu_xss_q_srf2_ov(A, B, eps)) return 0;
  double P[3] = {}, N[3] = {};
  // The order matters: the first call fills P and N, which the second reads.
  if (!nu_q_srf_plnr(A, NU_tol_dist, P, N) || !nu_q_srf_on_pln(B, NU_tol_dist, P, N)) return 0;
  nu_xss_ovl_cvs(h, eps, err);
  return 1;
}
