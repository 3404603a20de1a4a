/*
 * Makes, fills and deletes the result headers of a surface/surface intersection. A run starts from
 * the 3-D header, whose surfaces and tolerance seed a zeroed bispan header and segment header.
 * Once the segment rings hold the findings, the extraction walks them and appends their curves and
 * points to the 3-D header's lists. It must run before the segment contents are freed, since the
 * rings are its only source.
 */
#include "nurbs/cci/intersection_results.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_lists.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <algorithm>

namespace {

int surfaceDim(nu_ob* srf) { return reinterpret_cast<nu_surface*>(srf)->dim; }

bool overlapCurve(const nu_xss_crvseg* c)
{
  // One matching side is enough: sides 1, 0, -10, 1 make the curve an overlap.
  for (int side : {c->lhsA, c->rhsA, c->lhsB, c->rhsB})
    if (side == 10 || side == -10) return true;
  return false;
}

// Appends the curve to *list, making the list when it is missing.
void appendCurve(nu_ob** list, nu_curve* crv)
{
  if (!*list)
    *list = O(nu_bld_crvl(crv));
  else
    nu_crvl_app_crv(reinterpret_cast<nu_crvs_list*>(*list), crv);
}

}  // namespace

nu_xss_3d_header* nu_bld_ssxh(nu_ob* srfA, nu_ob* srfB, nu_ob* x_crvs, nu_ob* x_pts, nu_ob* x_crvs_ov,
                              double ftol)
{
  auto* h = reinterpret_cast<nu_xss_3d_header*>(nu_create(NU_XSS_3D_HEADER_ID));
  h->srfA = srfA;
  h->srfB = srfB;
  h->ftol = ftol;
  h->x_crvs = x_crvs ? x_crvs : O(nu_bld_crvl(nullptr));
  h->x_crvs_ov = x_crvs_ov ? x_crvs_ov : O(nu_bld_crvl(nullptr));
  if (!x_pts) {
    // Surface dimensions count only when both surfaces are given: 2 and 3 give 3, while one
    // surface alone also gives 3.
    const int dim = srfA && srfB ? std::max(surfaceDim(srfA), surfaceDim(srfB)) : 3;
    x_pts = O(nu_bld_cpl(nullptr, nullptr, 0, dim));
  }
  h->x_pts = x_pts;
  return h;
}

int nu_db_ssxh(nu_xss_3d_header** header)
{
  if (!header || !*header) return 0;
  nu_ob* ob = O(*header);
  *header = nullptr;
  return nu_delete(&ob);
}

nu_xss_header* nu_bld_xss_Hsegs(nu_ob* srfA, nu_ob* srfB, double eps, double ftol, nu_xss_ptseg* pseg0,
                                nu_xss_crvseg* cseg0, nu_xss_refpt* refpt0)
{
  auto* h = reinterpret_cast<nu_xss_header*>(nu_create(NU_XSS_HEADER_ID));
  h->srfA = srfA;
  h->srfB = srfB;
  h->eps = eps;
  h->ftol = ftol;
  h->pseg0 = pseg0;
  h->cseg0 = cseg0;
  h->refpt0 = refpt0;
  return h;
}

void nu_init_Hspsp_Hsegs(const nu_xss_3d_header* h, double eps, nu_Hspsp* Hspsp, nu_xss_header* Hsegs)
{
  *Hspsp = nu_Hspsp{};
  Hspsp->srfA = reinterpret_cast<nu_surface*>(h->srfA);
  Hspsp->srfB = reinterpret_cast<nu_surface*>(h->srfB);
  Hspsp->eps = eps;
  Hspsp->ftol = h->ftol;
  *Hsegs = nu_xss_header{};
  // The record is zeroed in place rather than made by nu_create, so its id has to be set by hand.
  Hsegs->id = NU_XSS_HEADER_ID;
  Hsegs->srfA = h->srfA;
  Hsegs->srfB = h->srfB;
  Hsegs->eps = eps;
  Hsegs->ftol = h->ftol;
}

void nu_xss_extr_seg_cvs_pts(nu_xss_3d_header* h, nu_xss_header* segs, int copy)
{
  if (!h || !segs) return;
  if (nu_xss_crvseg* c = segs->cseg0) do {
      if (c->crv) {
        nu_curve* crv = reinterpret_cast<nu_curve*>(c->crv);
        // Without a copy the segment gives up its pointer, so the curve has one owner and freeing
        // the ring later cannot take it from the list.
        if (copy)
          crv = nu_crv_copy(crv, nullptr);
        else
          c->crv = nullptr;
        appendCurve(overlapCurve(c) ? &h->x_crvs_ov : &h->x_crvs, crv);
      }
      c = c->next;
    } while (c != segs->cseg0);
  if (!segs->refpt0) return;
  // Reached only with reference points; otherwise the earlier point list stays as it was.
  nu_delete(&h->x_pts);
  auto* pts = nu_bld_cpl(nullptr, nullptr, 0, 3);
  const nu_xss_refpt* p = segs->refpt0;
  do {
    nu_cpl_app_pt(pts, p->Va);
    p = p->next;
  } while (p != segs->refpt0);
  h->x_pts = O(pts);
}
