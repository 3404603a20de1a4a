// Rescaling, evening out and knot removal of a spline.

#include "nurbs/curves/spline_improvement.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/domain_shrinking.h"
#include "nurbs/curves/knot_removal.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/reparametrisation.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

double norm(const std::vector<double>& v)
{
  double s = 0.0;
  for (double x : v) s += x * x;
  return std::sqrt(s);
}

// Every distinct knot double after node c scaled about t by e.
void scaleKnotsAfter(nu_cnode* c, double t, double e)
{
  const double* last = c->t;
  for (nu_cnode* x = c->next; x; x = x->next) {
    if (x->t && x->t != last) *x->t = t + e * (*x->t - t);
    last = x->t;
  }
}

void evenOut(nu_spline* bs)
{
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  const std::size_t width = static_cast<std::size_t>(bs->dim);
  std::vector<double> P(width + 1), DL(width + 1), DR(width + 1);
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
    if (!c->next || c->next->t == c->t || c->t == bs->node0->t) continue;  // not the last node of an interior run
    if (nu_mlt_kn_bs(c) < bs->m) continue;
    const double t = *c->t;
    if (nu_evalb1_1(t, O(bs), P.data(), DL.data()) < 0 || nu_eval1_1(t, O(bs), P.data(), DR.data()) < 0) continue;
    const double left = norm(DL), right = norm(DR);
    if (left == 0.0 || right == 0.0) continue;
    // Parameters after t stretched by e divide the speed there by e.
    const double e = right / left;
    if (std::fabs((t1 - t) * (1.0 - e)) > NU_tol_knot) scaleKnotsAfter(c, t, e);
  }
  if (std::fabs(*bs->noden->t - t1) > NU_tol_knot) nu_bs_chv_ln(bs, t0, t1);
}

// The last node of the run holding the knot value x between node0 and
// noden, or null.
nu_cnode* runOf(nu_spline* bs, double x)
{
  for (nu_cnode* c = bs->node0->next; c && c != bs->noden; c = c->next)
    if (*c->t == x && (!c->next || c->next->t != c->t)) return c;
  return nullptr;
}

void removeKnots(nu_spline* bs, double tol)
{
  std::vector<std::pair<double, int>> runs;
  for (nu_cnode* c = bs->node0->next; c && c != bs->noden; c = c->next)
    if (c->t != bs->node0->t && c->t != bs->noden->t && (!c->next || c->next->t != c->t))
      runs.emplace_back(*c->t, nu_mlt_kn_bs(c));
  for (const auto& [x, mult] : runs)
    for (int k = 0; k < mult; ++k) {
      nu_cnode* c = runOf(bs, x);
      if (!c) break;
      bs->node = c;
      if (nu_bs_rem_knot(bs, tol, 1) != 1) break;
    }
  bs->node = bs->node0;
}

}  // namespace

void jxw_improve_bs(nu_spline* spline, int rescale, int even_out, int remove_knots, double tol)
{
  if (!spline || !spline->node0 || !spline->noden) return;
  if (rescale) {
    const double L = jxw_length_polygon(spline);
    if (!(L > 0.0)) return;
    nu_bs_chv_ln(spline, 0.0, L);
  }
  if (even_out) evenOut(spline);
  if (remove_knots) removeKnots(spline, tol);
  nu_set_form_bs_invalid(spline);
  nu_set_flags_bs(spline);
}
