/*
 * Builds degree-1 splines by allocating the record, filling its control points and knots, and
 * leaving the current node at node0. The segment builders set both ends directly, while the
 * polyline goes through the shared copy loop and the chord-length knot setter. The curve functions
 * wrap a finished spline and pass on a null one.
 */
#include "nurbs/curves/lines.h"

#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/setup_helpers.h"

nu_spline* nu_bs_line_2pt(const double* P0, const double* P1, int dim)
{
  const double length = nu_v_dist(P0, P1, dim);
  if (length < NU_tol_dist) return nullptr;
  return nu_bs_line_t2pt(0.0, length, P0, P1, dim);
}

nu_spline* nu_bs_line_t2pt(double t0, double t1, const double* P0, const double* P1, int dim)
{
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, NU_LINE, 1, 1, 0, 0, 0);
  if (!bs) return nullptr;
  nu_set_cnode_1(bs, t0, P0, 1.0);
  nu_set_cnode_2(bs, &t1, P1, 1.0);
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_bs_linear(const nu_cp_list* list)
{
  if (!list || list->n < 2 || !list->cp1) return nullptr;
  const int dim = list->dim;
  for (const nu_cpoint* p = list->cp1; p->next; p = p->next)
    if (nu_v_dist2(p->P, p->next->P, dim) < NU_tol_dist2) return nullptr;
  const int count = list->n;
  nu_spline* bs =
      nu_bld_bs_kn(dim, nullptr, nullptr, count == 2 ? NU_LINE : 0, 1, count - 1, 0, 0, 0);
  if (!bs) return nullptr;
  // The copy below starts at the current node, so that node must be node0 by now. A degree-1
  // spline passes through its control points, so the data points go in unchanged.
  bs->node = bs->node0;
  nu_set_lin_coef(bs, count, list->cp1);
  // Points (0,0), (3,0), (3,4) get the knots 0, 3 and 7.
  nu_set_bs_kn(bs, list->cp1, 0);
  bs->node = bs->node0;
  return bs;
}

void nu_set_lin_coef(nu_spline* bs, int count, const nu_cpoint* first)
{
  if (!bs) return;
  nu_cnode* c = bs->node ? bs->node : bs->node0;
  for (int i = 0; i < count && c && first; ++i, c = c->next, first = first->next)
    nu_V_copy(first->P, c->Pw, bs->dim);
}

nu_curve* nu_crv_line_2pt(const double* P0, const double* P1, int dim)
{
  nu_spline* bs = nu_bs_line_2pt(P0, P1, dim);
  return bs ? nu_crv_bs(bs) : nullptr;
}

nu_curve* nu_crv_linear(const nu_cp_list* list)
{
  nu_spline* bs = nu_bs_linear(list);
  return bs ? nu_crv_bs(bs) : nullptr;
}

nu_curve* nu_crv_line_t2pt(double t0, double t1, const double* P0, const double* P1, int dim)
{
  // The check is made here because nu_bs_line_t2pt makes none.
  if (nu_v_dist2(P0, P1, dim) < NU_tol_dist2) return nullptr;
  nu_spline* bs = nu_bs_line_t2pt(t0, t1, P0, P1, dim);
  return bs ? nu_crv_bs(bs) : nullptr;
}
