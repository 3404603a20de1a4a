// The form of curves and the end points of splines and curves: these need
// the splines evaluated where an end knot is not clamped.

#include "nurbs/curves/curve_form.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"

#include <algorithm>
#include <vector>

int nu_set_pt_soe_bs(nu_spline* bs, int end, double* point)
{
  if (!bs || !bs->node0 || !bs->noden) return -1;
  int d = bs->dim;
  if (nu_q_bs_msek(bs, end)) {
    // The last control point does not sit at noden, so its node has to be looked up.
    const nu_cnode* last = end == 0 ? bs->node0 : nu_bs_last_point_node(bs);
    const double* pw = last ? last->Pw : nullptr;
    if (!pw) return -1;
    // Only rat -1 stores coordinates multiplied by the weight: (4, 2, 2) in the plane is the point
    // (2, 1). Otherwise they are already the point.
    double w = bs->rat == -1 ? pw[d] : 1.0;
    for (int i = 0; i < d; ++i) point[i] = pw[i] / w;
    return 0;
  }
  nu_cnode* saved = bs->node;
  // The span evaluator works on the current node, so it is set to the first or last span for the
  // call and then restored, leaving the caller's position unchanged.
  bs->node = end == 0 ? bs->node0 : bs->noden->prev;
  int r = nu_eval_span_0(end == 0 ? *bs->node0->t : *bs->noden->t, bs, point);
  bs->node = saved;
  return r == 0 ? 0 : -1;
}

int nu_get_form_crv(nu_curve* crv)
{
  if (crv->form == -2) nu_set_form_crv(crv);
  return crv->form;
}

void nu_set_form_crv(nu_curve* crv)
{
  if (!crv || !crv->bs0) return;
  const bool wasUnknown = crv->form == -2;
  const int d = crv->dim;
  double e = NU_tol_dist2, k = NU_tol_knot2;
  bool tiny = false;
  std::vector<double> end(static_cast<std::size_t>(d)), start(static_cast<std::size_t>(d));
  // The splines form a ring, so the one before bs0 is the last; a null prev means a single spline.
  nu_spline* last = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
  // A stored form of 2 or more skips the join checks altogether.
  if (crv->form <= 1) {
    nu_mmbox* box = nu_box(O(crv));
    if (nu_q_box_valid(box)) {
      // The tolerance is a squared length and so scales with the squared diagonal: a diagonal of
      // 0.1 makes it 100 times smaller. A curve smaller than the tolerance itself is marked tiny,
      // because its ends would always seem to meet.
      const double D2 = nu_v_dist2(box->min, box->max, d);
      if (D2 < e)
        tiny = true;
      else if (D2 < 1.0)
        e *= D2;
      // The floor keeps rounding noise on very small curves from counting as a gap.
      e = std::max(e, NU_tol_mach2);
    }
    if (last->noden && last->noden->t && crv->bs0->node0 && crv->bs0->node0->t) {
      const double W = *last->noden->t - *crv->bs0->node0->t;
      // Here too the tolerance is squared, hence W * W: a domain of length 0.1 scales it by 0.01.
      if (W * W < 1.0) k *= W * W;
      k = std::max(k, NU_tol_mach2);
    }
    nu_spline* s = crv->bs0;
    for (int i = 0; i < crv->nbs && s; ++i, s = s->next) {
      if (s->dim != d) {  // splines of another dimension cannot join
        crv->form = -1;
        return;
      }
      nu_set_form_bs(s);
      nu_spline* next = s->next;
      // The pair last spline and bs0 is not a join to check; whether it meets decides open or
      // closed below.
      if (!next || next == crv->bs0) break;
      if (next->dim != d) {
        crv->form = -1;
        return;
      }
      nu_set_pt_soe_bs(s, 1, end.data());
      nu_set_pt_soe_bs(next, 0, start.data());
      const double gap = *next->node0->t - *s->noden->t;
      if (nu_v_dist2(end.data(), start.data(), d) > e || gap * gap > k) {
        crv->form = -1;
        return;
      }
    }
  }
  int r = 2;
  if (last->dim != d || crv->bs0->dim != d) {
    r = -1;
  } else if (crv->nbs == 1 || crv->bs0 == last) {
    r = nu_get_form_bs(crv->bs0);
  } else {
    nu_set_pt_soe_bs(last, 1, end.data());
    nu_set_pt_soe_bs(crv->bs0, 0, start.data());
    r = !tiny && nu_v_dist2(end.data(), start.data(), d) <= e ? 1 : 0;
  }
  if (wasUnknown) crv->form = r;
}

int nu_set_pt_soe_crv(nu_curve* crv, int end, double* point)
{
  if (!crv || !crv->bs0) return -1;
  nu_spline* bs = end == 0 ? crv->bs0 : (crv->bs0->prev ? crv->bs0->prev : crv->bs0);
  // The caller's point has room for the curve's dimension, which a spline of another dimension
  // might not match.
  if (bs->dim != crv->dim) return -1;
  return nu_set_pt_soe_bs(bs, end, point);
}
