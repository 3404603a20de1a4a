/*
 * Switches coordinates between plain and weight-multiplied form, or appends a weight of 1, without
 * altering weights that are already there. For splines, rat records the form and is tested first,
 * so repeating a call changes nothing.
 */
#include "nurbs/curves/representation.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/core/vectors.h"

void nu_bs_to_hom(nu_spline* bs)
{
  if (!bs || bs->rat != 1) return;
  // The n + m control points sit on node0 and the nodes after it, so the walk runs past noden to
  // the last of them.
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) nu_V_aA(c->Pw[bs->dim], c->Pw, c->Pw, bs->dim);
  bs->rat = -1;
}

void nu_bs_to_real(nu_spline* bs)
{
  if (!bs || bs->rat != -1) return;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) {
    double w = c->Pw[bs->dim];
    if (w != 1.0 && w != 0.0) nu_V_aA(1.0 / w, c->Pw, c->Pw, bs->dim);
  }
  bs->rat = 1;
}

void nu_bs_make_rat(nu_spline* bs)
{
  if (!bs || bs->rat != 0) return;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) {
    double* wider = nu_al_dbl(bs->dim + 1);
    nu_V_copy(c->Pw, wider, bs->dim);
    wider[bs->dim] = 1.0;
    // Freed only after the copy, because this buffer of dim doubles is the one source of the
    // coordinates.
    nu_dal_dbl(&c->Pw, bs->dim);
    c->Pw = wider;
  }
  bs->rat = 1;
  nu_sub_str_clr(&bs->sub);
}

void nu_cpt_hom_real(int direction, nu_cpoint* first, int count, int d)
{
  for (nu_cpoint* p = first; p && count > 0; p = p->next, --count) {
    const double w = p->P[d];
    if (w == 1.0 || w == 0.0) continue;
    nu_V_aA(direction == 1 ? w : 1.0 / w, p->P, p->P, d);
  }
}
