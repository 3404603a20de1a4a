/*
 * Works out and caches whether a spline is open or closed, and which conic type it has. A form of
 * -2 marks the cache as stale: nu_get_form_bs then calls nu_set_form_bs, which derives tolerances
 * from the spline's box and knot range and leaves the decision to nu_q_bsp. Curves get only the
 * setters here.
 */
#include "nurbs/core/form_flags.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>

namespace {

thread_local long long formNodes = 0;

}  // namespace

long long nu__bs_form_nodes() { return formNodes; }

int nu_q_bs_prc(const nu_spline* bs)
{
  if (!bs) return 0;
  // The lookup takes the address of a head pointer, so a local copy keeps bs->sub out of its
  // reach.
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
  // Tested before the -2 check, so a stored form is replaced by 0 for these spans too.
  if (nu_q_Bez(bs) && bs->m <= 2 && !nu_q_bs_prc(bs)) {
    bs->form = 0;
    return;
  }
  if (bs->form != -2) return;
  double e = NU_tol_dist, k = NU_tol_knot;
  // The form is worked out with form 0, so that the evaluations it needs
  // do not come back here.
  bs->form = 0;
  nu_mmbox* box = nu_box(O(bs));
  if (nu_q_box_valid(box)) {
    double diagonal = nu_v_dist(box->min, box->max, bs->dim);
    // A spline smaller than the distance tolerance keeps form 0, since its ends would coincide
    // whatever its shape.
    if (diagonal < NU_tol_dist) return;
    // Small splines get a tighter test: a diagonal of 0.01 cuts e to a hundredth, but never below
    // NU_tol_mach.
    if (diagonal < 1.0) e *= diagonal;
    e = std::max(e, NU_tol_mach);
    if (bs->node0 && bs->noden && bs->node0->t && bs->noden->t) {
      double width = *bs->noden->t - *bs->node0->t;
      if (width < 1.0) k *= width;
      k = std::max(k, NU_tol_mach);
    }
  }
  formNodes += static_cast<long long>(bs->n) + 2LL * bs->m - 1;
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
  // Procedural splines keep the type they already have.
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
        // The ratio is unchanged when all weights are scaled alike. Weights 1, 0.5, 1 give s = 4,
        // an ellipse; 1, 2, 1 give 0.25, a hyperbola; equal weights give 1, a parabola. A middle
        // weight near zero leaves type 0.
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

