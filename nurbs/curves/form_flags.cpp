/*
 * Works out whether a spline or curve is open, closed or periodic and caches the answer in its
 * form field, where -2 asks for a new computation. The getters run the setters on -2, and the
 * curve setter calls the spline setter on its way through the joints. Tolerances shrink with the
 * box and the parameter domain, so that small shapes are not taken for closed. End points, which
 * the joint tests compare, are read from a control point at a clamped end and evaluated elsewhere.
 */
#include "nurbs/curves/form_flags.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

int nu_q_bs_prc(const nu_spline* bs)
{
  if (!bs) return 0;
  // The lookup gets the address of a local copy, so it cannot move the spline's own list head.
  nu_sub_str* head = bs->sub;
  return nu_sub_str_get(&head, 23) ? 1 : 0;
}

int nu_get_form_bs(nu_spline* bs)
{
  if (bs->form == -2) nu_set_form_bs(bs);
  return bs->form;
}

void nu_set_form_bs(nu_spline* bs)
{
  if (!bs) return;
  // This case overwrites any stored form; past it, a form other than -2 is kept.
  if (nu_q_Bez(bs) && bs->m <= 2 && !nu_q_bs_prc(bs)) {
    bs->form = 0;
    return;
  }
  if (bs->form != -2) return;
  double e = NU_tol_dist, k = NU_tol_knot;
  // The form is worked out with form 0, so that the evaluations it needs
  // do not come back here.
  bs->form = 0;
  nu_mmbox* box = nu_box(reinterpret_cast<nu_ob*>(bs));
  if (nu_q_box_valid(box)) {
    double diagonal = nu_v_dist(box->min, box->max, bs->dim);
    // The ends of so small a spline would coincide by size alone, so it keeps the form 0 stored
    // above.
    if (diagonal < NU_tol_dist) return;
    // A diagonal of 0.01 gives the tolerance 0.01 NU_tol_dist; NU_tol_mach is the floor. The knot
    // tolerance follows the domain width in the same way, but only when the box is valid.
    if (diagonal < 1.0) e *= diagonal;
    e = std::max(e, NU_tol_mach);
    if (bs->node0 && bs->noden && bs->node0->t && bs->noden->t) {
      double width = *bs->noden->t - *bs->node0->t;
      if (width < 1.0) k *= width;
      k = std::max(k, NU_tol_mach);
    }
  }
  bs->form = nu_q_bsp(bs, k, e);
}

nu_spline* nu_set_form_bs_invalid(nu_spline* bs)
{
  if (bs) bs->form = -2;
  return bs;
}

int nu_set_form_bs_value(nu_spline* bs, int value)
{
  if (bs) bs->form = value;
  return value;
}

int nu_set_type_bs(nu_spline* bs)
{
  if (!bs) return 0;
  // Procedural splines keep the type they were given.
  if (nu_q_bs_prc(bs)) return bs->ctype;
  int type = 0;
  if (bs->n == 1 && bs->m == 1) {
    type = NU_LINE;
  } else if (bs->n == 1 && bs->m == 2 && bs->node0 && bs->node0->next && bs->node0->next->next) {
    if (!bs->rat) {
      type = NU_PARABOLA;
    } else {
      const nu_cnode* c = bs->node0;
      double w0 = c->Pw[bs->dim], w1 = c->next->Pw[bs->dim], w2 = c->next->next->Pw[bs->dim];
      if (w1 * w1 > NU_tol_mach2) {
        // The ratio w0 w2 / w1² decides the conic: weights 1, 0.5, 1 give 4, an ellipse; 1, 1, 1
        // give 1, a parabola; 1, 2, 1 give 0.25, a hyperbola. A middle weight near zero leaves the
        // type 0.
        double s = w0 * w2 / (w1 * w1);
        if (std::fabs(s - 1.0) < NU_tol_knot2)
          type = NU_PARABOLA;
        else
          type = s > 1.0 ? NU_ELLIPSE : NU_HYPERBOLA;
      }
    }
  }
  bs->ctype = type;
  return type;
}

int nu_set_pt_soe_bs(nu_spline* bs, int end, double* point)
{
  if (!bs || !bs->node0 || !bs->noden) return -1;
  int d = bs->dim;
  if (nu_q_bs_msek(bs, end)) {
    // There are n + m control points counted from 0, so the last has index n + m - 1.
    const double* pw = end == 0 ? bs->node0->Pw : nu_bs_node_at(bs, bs->n + bs->m - 1)->Pw;
    if (!pw) return -1;
    // With rat -1 the coordinates are stored multiplied by the weight and must be divided;
    // otherwise they are the point itself.
    double w = bs->rat == -1 ? pw[d] : 1.0;
    for (int i = 0; i < d; ++i) point[i] = pw[i] / w;
    return 0;
  }
  // The evaluation starts from the span hint, so the hint is set to the first or last span and put
  // back afterwards.
  nu_cnode* saved = bs->node;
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
  // The first spline's prev link leads to the last one; a null link means there is only one.
  nu_spline* last = crv->bs0->prev ? crv->bs0->prev : crv->bs0;
  // A stored form of 2 skips the joint tests.
  if (crv->form <= 1) {
    nu_mmbox* box = nu_box(reinterpret_cast<nu_ob*>(crv));
    if (nu_q_box_valid(box)) {
      // Everything here is squared, so the tolerance is scaled by the squared diagonal. A curve
      // below the tolerance is marked tiny and, with several splines, never counts as closed.
      const double D2 = nu_v_dist2(box->min, box->max, d);
      if (D2 < e)
        tiny = true;
      else if (D2 < 1.0)
        e *= D2;
      e = std::max(e, NU_tol_mach2);
    }
    if (last->noden && last->noden->t && crv->bs0->node0 && crv->bs0->node0->t) {
      const double W = *last->noden->t - *crv->bs0->node0->t;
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
      // In a circular list the last spline points back to the first; that closing joint is judged
      // below, not as an interior one.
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
  // A form that was already known is left alone, even a -1 whose joints now match; set it to -2
  // first to have it replaced.
  if (wasUnknown) crv->form = r;
}

nu_curve* nu_set_form_crv_invalid(nu_curve* crv)
{
  if (crv) crv->form = -2;
  return crv;
}

int nu_set_form_crv_value(nu_curve* crv, int value)
{
  if (crv) crv->form = value;
  return value;
}

int nu_set_pt_soe_crv(nu_curve* crv, int end, double* point)
{
  if (!crv || !crv->bs0) return -1;
  nu_spline* bs = end == 0 ? crv->bs0 : (crv->bs0->prev ? crv->bs0->prev : crv->bs0);
  if (bs->dim != crv->dim) return -1;
  return nu_set_pt_soe_bs(bs, end, point);
}
