/*
 * Cuts a tedge at a parameter of its 3-D edge and keeps its twin in step. Parameters at the edge's
 * ends are answered from the ring without cutting; otherwise each side is split separately, with
 * the twin links cleared, and the pieces are then paired by direction. The record update is a
 * separate step that reads the already shortened edge, so it must run after the division.
 */
#include "nurbs/brep/tedge_point_division.h"

#include "nurbs/brep/tedge_twin_overlap.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/project/tedge_continuity.h"

#include <initializer_list>

namespace {

constexpr int kRoutine = 6958;

nu_tedge* fail(int step, int* status)
{
  nu_error(kRoutine, step, 909, 2, status);
  return nullptr;
}

// Splits the tedge (holding its own edge) through P at edge parameter t,
// with the edge's tangent there. false on failure, *status set when a
// primitive set it.
bool splitThrough(nu_tedge* te, double t, const double* P, int* status)
{
  double E[4] = {}, T[4] = {};
  if (nu_eval1_0tk(t, te->edge, 1, E, T, nullptr) < 0) return false;
  double s = 0, Q[3], TQ[3], uv[2], duv[2];
  if (!nu_te_set_div_data(te, t, 1, NU_tol_dist, P, T, &s, Q, TQ, uv, duv, status)) return false;
  nu_te_split_lr(te, s, t, uv, duv, duv, Q, TQ, TQ, status);
  return *status == 0;
}

}  // namespace

nu_tedge* nu_te_div_at_pt(double t, nu_tedge* te, const double* P, int* status)
{
  *status = 0;
  if (!te || !P) return fail(2, status);
  int ignored = 0;
  const int gcon = nu_gcon_of_te(te, &ignored);
  nu_ob* E = nu_edge_of_te(te);
  if (!E) return fail(2, status);
  double d[2];
  const double k = NU_tol_knot;
  if (nu_domain(E, d) != 0) return fail(2, status);
  if (t < d[0] - k || t > d[1] + k) return fail(1, status);
  // At the low end a forward tedge starts, so the boundary ending there is its prev; a reversed
  // one ends there itself.
  if (t < d[0] + k) return te->revedge ? te : te->prev;
  if (t > d[1] - k) return te->revedge ? te->prev : te;
  nu_tedge* tw = te->twin && te->twin != te ? te->twin : nullptr;
  if (tw) {
    // Both sides need their own edge before the links go, since splitThrough reads te->edge
    // directly.
    if (!te->edge) te->edge = nu_copy(tw->edge);
    if (!tw->edge) tw->edge = nu_copy(te->edge);
    te->twin = tw->twin = nullptr;
  }
  if (!splitThrough(te, t, P, status)) return nullptr;
  if (tw) {
    if (!splitThrough(tw, t, P, status)) return nullptr;
    // With opposite revedge on [0, 1] cut at 0.4, te holds 0 to 0.4 while tw holds 1 to 0.4, so te
    // pairs with tw->next.
    const bool same = te->revedge == tw->revedge;
    nu_tedge* a = same ? tw : tw->next;
    nu_tedge* b = same ? tw->next : tw;
    nu_tedge* te2 = te->next;
    // A piece left without its twin would silently open the shell there.
    if (nu_te_twin_overlap(te, a, NU_tol_dist, status) != 1 || *status != 0) return nullptr;
    if (nu_te_twin_overlap(te2, b, NU_tol_dist, status) != 1 || *status != 0) return nullptr;
    for (nu_tedge* x : {te, te->next, tw, tw->next}) x->gcon = gcon;
    return te;
  }
  return te;
}

void nu_texV_te_div_upd(nu_tedge* te, nu_texV* rec)
{
  if (!te || !rec || rec->te != te) return;
  nu_ob* E = nu_edge_of_te(te);
  double d[2];
  if (!E || nu_domain(E, d) != 0) return;
  const double k = NU_tol_knot;
  // A reversed tedge keeps the high parameters, so smaller ones lie on its next.
  if (rec->t < d[0] - k)
    rec->te = te->revedge ? te->next : te->prev;
  else if (rec->t > d[1] + k)
    rec->te = te->revedge ? te->prev : te->next;
}
