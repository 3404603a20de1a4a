#include "tessellator/curve_to_compact_spline.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/wrappers/compact_spline.h"

#include <algorithm>
#include <vector>

namespace zeTess {
namespace {

// The copied chain as separate rings of one, so that each spline can be
// replaced, merged or deleted on its own.
std::vector<nu_spline*> detachedCopy(const nu_spline* first)
{
  std::vector<nu_spline*> out;
  nu_spline* copy = nu_bsl_copy(first);
  if (!copy) return out;
  nu_spline* s = copy;
  do {
    out.push_back(s);
    s = s->next;
  } while (s && s != copy);
  for (nu_spline* t : out) t->next = t->prev = t;
  return out;
}

void deleteAll(std::vector<nu_spline*>& splines)
{
  for (nu_spline*& s : splines) {
    nu_ob* ob = O(s);
    if (ob) nu_delete(&ob);
    s = nullptr;
  }
}

// Raises bs one degree at a time until it has degree m, keeping the record.
bool raiseToDegree(nu_spline* bs, int m)
{
  while (bs->m < m) {
    nu_spline* raised = nu_bs_deg_up(bs);
    if (!raised) return false;
    nu_bs_transfer(bs, &raised);
  }
  return true;
}

bool unifyDegreeAndWeights(std::vector<nu_spline*>& chain)
{
  int m = 0;
  bool rational = false;
  for (const nu_spline* s : chain) {
    m = std::max(m, s->m);
    rational = rational || s->rat != 0;
  }
  for (nu_spline* s : chain) {
    if (!raiseToDegree(s, m)) return false;
    if (rational) nu_bs_make_rat(s);
  }
  return true;
}

}  // namespace

bool curveToCompactSpline(const nu_curve* curve, zeNU::nuCompactSpline& spline)
{
  if (!curve || !curve->bs0) return false;
  // A form not computed yet (-2) is worked out and kept, as every kernel
  // query of the form does; only a form that stays negative is refused.
  auto* source = const_cast<nu_curve*>(curve);
  if ((curve->form == -2 ? nu_get_form_crv(source) : curve->form) < 0) return false;
  std::vector<nu_spline*> chain = detachedCopy(curve->bs0);
  if (chain.empty() || !unifyDegreeAndWeights(chain)) {
    deleteAll(chain);
    return false;
  }
  nu_spline* merged = chain.front();
  if (chain.size() > 1) {
    for (std::size_t k = 1; k < chain.size(); ++k) nu_bs_merge_no_form(merged, &chain[k]);
    nu_get_form_bs(merged);
  }
  double domain[2] = {};
  if (nu_domain(O(source), domain) >= 0) nu_bs_chv_ln(merged, domain[0], domain[1]);
  spline.fromNU(merged);
  deleteAll(chain);
  return true;
}

}  // namespace zeTess
