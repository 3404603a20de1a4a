/*
 * Trims in two steps: meetingParameters collects the parameters at which the spline meets the
 * object, and NUI_trimCurveToObject picks one of them and divides there. The pick looks only at
 * the first two or the last two entries, so the parameters must come in ascending order along the
 * spline. For end 0 the caller's spline itself is divided, for end 1 a copy.
 */
#include "nurbs/api/curve_trimming.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/brep/tedge_face_intersection.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/tedge_face_records.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"

#include <cmath>
#include <vector>

namespace {

// A curve holding a copy of the spline; deleted with it.
nu_curve* curveCopy(nu_spline* bs) { return nu_crv_bs(nu_bs_copy(bs, nullptr, nullptr)); }

// The parameters along bs where it meets the object, in order; the
// intersection's failure code, -1 for another class.
int meetingParameters(nu_spline* bs, nu_ob* object, double tobj, std::vector<double>& ts)
{
  if (object->id == NU_SPLINE_ID) {
    // The curves are deleted together with their splines, hence the copies. The parameter s read
    // below belongs to the first curve, so bs has to be passed first.
    nu_curve* a = curveCopy(bs);
    nu_curve* b = curveCopy(reinterpret_cast<nu_spline*>(object));
    std::vector<nu_ccxd_eps> found;
    const int status = nu_x_crv_crv_eps_entries(O(a), O(b), 2 * tobj, found);
    nu_db_crv(&a);
    nu_db_crv(&b);
    for (const nu_ccxd_eps& p : found) ts.push_back(p.s);
    return status;
  }
  if (object->id == NU_SURFACE_ID) {
    nu_curve* crv = curveCopy(bs);
    nu_xcs_header* h = nu_bld_csxh_eps(O(crv), object, tobj, nullptr);
    int status = 0;
    nu_x_crv_srf_eps(h, &status);
    for (nu_csxd_eps* p : nu_ring::members(h->data)) ts.push_back(p->t);
    nu_db_csxh_eps(&h);
    nu_db_crv(&crv);
    return status;
  }
  if (object->id == NU_FACE_ID) {
    nu_tedge* te = nu_bld_te(nullptr, nullptr, nullptr, O(curveCopy(bs)), 0.0, 0, -1, 0, nullptr, 0.0, nullptr);
    nu_tefxdp* pts = nullptr;
    int code = 0, status = 0;
    nu_x_te_face_eps(te, reinterpret_cast<nu_face*>(object), tobj, &pts, &code, &status);
    for (nu_tefxdp* p : nu_ring::members(pts)) ts.push_back(p->t);
    nu_db_tefxdpl(&pts);
    nu_db_te(&te);
    return code ? code : status;
  }
  return -1;
}

// Takes a divided part out of the ring it shares with the rest, which would otherwise keep
// pointing at it after it is handed out or deleted. A spline alone in its ring is left unchanged.
void detach(nu_spline* bs)
{
  bs->prev->next = bs->next;
  bs->next->prev = bs->prev;
  bs->next = bs->prev = bs;
}

}  // namespace

int NUI_trimCurveToObject(nu_spline* bs, nu_ob* object, int end, nu_spline** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!bs || !object || !bs->node0 || !bs->noden) return -1;
  double tobj = 0;
  NUI_getObjectTolerance(&tobj);
  std::vector<double> ts;
  if (const int code = meetingParameters(bs, object, tobj, ts)) return code;
  if (ts.empty()) return -1;
  const double a = *bs->node0->t, b = *bs->noden->t;
  // The margin grows with the domain: NU_tol_knot up to length 1, 50 times that on [0, 50].
  const double near = NU_tol_knot * std::max(1.0, b - a);
  double t = 0;
  if (end == 0) {
    // With meetings at 0, 3 and 7 on [0, 10], end 0 takes 3 and end 1 takes 7; with 0 alone, end 0
    // fails with -2.
    std::size_t k = std::fabs(ts.front() - a) <= near ? 1 : 0;
    if (k >= ts.size()) return -2;
    t = ts[k];
  } else {
    std::size_t k = ts.size() - 1;
    if (std::fabs(ts.back() - b) <= near) {
      if (k == 0) return -2;
      --k;
    }
    t = ts[k];
  }
  if (end == 0) {
    nu_spline* before = nu_bs_div(bs, t);
    if (!before) return -2;
    if (before == bs) {
      // The meeting is at the end: the whole spline lies before it.
      *out = nu_bs_copy(bs, nullptr, nullptr);
      return 0;
    }
    detach(before);
    *out = before;
    return 0;
  }
  nu_spline* copy = nu_bs_copy(bs, nullptr, nullptr);
  // The part before t comes back and copy keeps the rest. Getting copy itself back means that
  // nothing follows t.
  nu_spline* before = nu_bs_div(copy, t);
  if (before == copy) {
    nu_db_bs(&copy);
    return -2;
  }
  if (before) {
    detach(before);
    nu_db_bs(&before);
  }
  *out = copy;
  return 0;
}
