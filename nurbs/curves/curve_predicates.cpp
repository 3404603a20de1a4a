/*
 * Answers questions about a curve's ends by working out both end points and comparing them with
 * each other or with a given point. Most tests take the ends from nu_set_pt_soe_crv, while
 * nu_q_bsp evaluates the curve itself at its domain ends. For that it changes the stored forms for
 * a moment, so the curve must not be used elsewhere during the call.
 */
#include "nurbs/curves/curve_predicates.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <vector>

namespace {

// Both end points of the curve (2 dim doubles); false when either fails.
bool endPoints(nu_curve* crv, std::vector<double>& P)
{
  if (!crv || !crv->bs0 || crv->dim <= 0) return false;
  P.assign(2 * static_cast<std::size_t>(crv->dim), 0.0);
  return nu_set_pt_soe_crv(crv, 0, P.data()) == 0 && nu_set_pt_soe_crv(crv, 1, P.data() + crv->dim) == 0;
}

nu_spline* lastSpline(const nu_curve* crv) { return crv->bs0->prev ? crv->bs0->prev : crv->bs0; }

}  // namespace

int nu_q_crv_clsd(nu_curve* crv)
{
  std::vector<double> P;
  if (!endPoints(crv, P)) return 0;
  return nu_q_dist2(P.data(), P.data() + crv->dim, NU_tol_dist2, crv->dim);
}

int nu_q_crv_soe(nu_curve* crv, int end, double* P)
{
  if (!P) return -1;
  return nu_set_pt_soe_crv(crv, end ? 1 : 0, P) == 0 ? 0 : -1;
}

int nu_q_pt_on_crv_soe(const double* P, nu_curve* crv, double tol, double* t)
{
  std::vector<double> ends;
  double domain[2];
  if (!P || !t || !endPoints(crv, ends) || nu_dom_def_crv(crv, domain) != 0) return 0;
  // The start is tested first, so a point at the seam of a closed curve reports the start
  // parameter and -1.
  if (nu_q_dist(P, ends.data(), tol, crv->dim)) {
    *t = domain[0];
    return -1;
  }
  if (nu_q_dist(P, ends.data() + crv->dim, tol, crv->dim)) {
    *t = domain[1];
    return 1;
  }
  return 0;
}

int nu_q_bsp(nu_curve* crv, double, double tol)
{
  double domain[2];
  if (!crv || !crv->bs0 || crv->dim <= 0 || nu_dom_def_crv(crv, domain) != 0) return 0;
  // Open meanwhile: a closed domain would shift its end onto its start.
  nu_spline* first = crv->bs0;
  nu_spline* last = lastSpline(crv);
  // With a single spline first and last are the same object; both saved forms are then equal, so
  // the order of restoring does not matter.
  const int forms[3] = {crv->form, first->form, last->form};
  nu_spline* const current = crv->bs;
  crv->form = first->form = last->form = 0;
  std::vector<double> P(2 * static_cast<std::size_t>(crv->dim));
  nu_ob* ob = O(crv);
  const int r0 = nu_eval1_0(domain[0], ob, P.data());
  const int r1 = nu_evalb1_0(domain[1], ob, P.data() + crv->dim);
  // Everything is put back before the results are checked, so a failed evaluation leaves the curve
  // as it was.
  crv->form = forms[0];
  first->form = forms[1];
  last->form = forms[2];
  crv->bs = current;
  if (r0 < 0 || r1 < 0) return 0;
  // The distance is compared squared, hence tol * tol: a tol of 0.1 is passed as 0.01.
  const bool equal = tol <= 0.0 ? nu_q_V_equal(P.data(), P.data() + crv->dim, crv->dim)
                                : nu_q_dist2(P.data(), P.data() + crv->dim, tol * tol, crv->dim);
  return equal ? 1 : 0;
}
