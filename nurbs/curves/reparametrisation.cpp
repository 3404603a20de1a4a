// The fractional-linear change u -> u / (x + (1 - x) u): with u = φ(s) the
// basis functions of the old knots at φ(s), times ((1 - s) + x s)^m, are
// the new basis functions scaled by that polynomial's blossoms over each
// knot window, so the new weights are the old ones times the control
// values of ((1 - s) + x s)^m on the new knots (a Bezier with knots
// inserted).
#include "nurbs/curves/reparametrisation.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_division.h"

#include <cmath>

namespace {

bool hasDomain(const nu_spline* bs)
{
  return bs && bs->node0 && bs->noden && bs->node0->t && bs->noden->t;
}

// Applies f to every stored knot of the chain once.
template <class F>
void mapKnots(nu_spline* bs, F f)
{
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (; c; c = c->next)
    if (c->t && (!c->prev || c->prev->t != c->t)) *c->t = f(*c->t);
}

// The weights of the n + m control points, multiplied by factor: only the
// weight for real coordinates, the whole point for homogeneous ones.
void scaleWeights(nu_spline* bs, double factor)
{
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next)
    nu_V_aA(factor, c->Pw + (bs->rat == -1 ? 0 : bs->dim), c->Pw + (bs->rat == -1 ? 0 : bs->dim),
            bs->rat == -1 ? bs->dim + 1 : 1);
}

nu_cnode* lastControlNode(const nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

// Steps 3 to 6 on [0, 1] with real rational points: false when the weight
// factors do not line up with the control points.
bool moebiusOnUnitDomain(nu_spline* bs, double x)
{
  for (nu_cnode* c = bs->node0->next; c && c != bs->noden; c = c->next)
    if (c->t != c->prev->t && c->t != bs->node0->t && c->t != bs->noden->t)
      *c->t = *c->t / (x + (1.0 - x) * *c->t);
  const int m = bs->m;
  nu_spline* bez = nu_bld_bs_Bez(1, 0, m, 0, 0);
  double power = 1.0;
  for (nu_cnode* c = bez->node0; c; c = c->next, power *= x) c->Pw[0] = power;
  for (nu_cnode* c = bs->node0->next; c && c != bs->noden;) {
    int run = 1;
    nu_cnode* e = c;
    while (e->next && e->next != bs->noden && (e->next->t == e->t || *e->next->t == *e->t)) {
      e = e->next;
      ++run;
    }
    nu_bs_add_knot(*c->t, run, bez, 0.0);
    c = e->next;
  }
  const bool aligned = bez->n == bs->n;
  if (aligned) {
    nu_cnode* f = bez->node0;
    for (nu_cnode* c = bs->node0; c && f; c = c->next, f = f->next) c->Pw[bs->dim] *= f->Pw[0];
  }
  nu_db_bs(&bez);
  return aligned;
}

}  // namespace

void nu_bs_chv_ln01(nu_spline* bs)
{
  if (!hasDomain(bs)) return;
  const double t0 = *bs->node0->t, d = *bs->noden->t - t0;
  const double divisor = d < NU_tol_mach ? 1.0 : d;
  mapKnots(bs, [&](double t) { return (t - t0) / divisor; });
  *bs->node0->t = 0.0;
  *bs->noden->t = 1.0;
}

void nu_bs_chv_ln(nu_spline* bs, double a, double b)
{
  if (!hasDomain(bs) || !std::isfinite(a) || !std::isfinite(b)) return;
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  if (!(tn - t0 > NU_tol_mach)) return;
  mapKnots(bs, [&](double t) {
    const double f = (t - t0) / (tn - t0);
    return a * (1.0 - f) + b * f;
  });
  *bs->node0->t = a;
  *bs->noden->t = b;
}

int nu_bs_chv_fln(nu_spline* bs, double x)
{
  if (!hasDomain(bs) || !(x > 0.0) || !std::isfinite(x)) return 0;
  nu_spline* copy = nu_bs_copy(bs, nullptr, nullptr);
  if (!copy) return 0;
  // The weight factors only hold for a clamped knot vector: outer knots
  // that the map does not move would bend the ends.
  if ((!nu_q_bs_msek(copy, 0) || !nu_q_bs_msek(copy, 1)) && nu_bs_mek(copy, 0) != 0) {
    nu_db_bs(&copy);
    return 0;
  }
  const double a = *copy->node0->t, b = *copy->noden->t;
  nu_bs_chv_ln01(copy);
  const int rat = copy->rat;
  nu_bs_make_rat(copy);
  nu_bs_to_real(copy);
  if (!moebiusOnUnitDomain(copy, x)) {
    nu_db_bs(&copy);
    return 0;
  }
  if (rat == -1) nu_bs_to_hom(copy);
  mapKnots(copy, [&](double u) { return a * (1.0 - u) + b * u; });
  *copy->node0->t = a;
  *copy->noden->t = b;
  copy->node = copy->node0;
  nu_set_form_bs_invalid(copy);
  nu_bs_transfer(bs, &copy);
  return 1;
}

int nu_bs_s_to_t(nu_spline* bs, double s, double t)
{
  if (!hasDomain(bs)) return 0;
  const double t0 = *bs->node0->t, tn = *bs->noden->t;
  if (!(t0 < s && s < tn && t0 < t && t < tn)) return 0;
  return nu_bs_chv_fln(bs, ((s - t0) * (tn - t)) / ((tn - s) * (t - t0)));
}

int nu_bs_wtab(nu_spline* bs, double a, double b)
{
  if (!hasDomain(bs)) return 0;
  const double c = bs->rat ? bs->node0->Pw[bs->dim] : 1.0;
  const double d = bs->rat ? lastControlNode(bs)->Pw[bs->dim] : 1.0;
  if (a == 1.0 && b == 1.0 && c == 1.0 && d == 1.0) return 1;
  if (!(a > 0.0 && b > 0.0 && c > 0.0 && d > 0.0) || !std::isfinite(a) || !std::isfinite(b))
    return 0;
  const double x = std::exp(std::log(b / (d * (a / c))) / bs->m);
  if (!nu_bs_chv_fln(bs, x)) return 0;
  scaleWeights(bs, a / c);
  bs->node0->Pw[bs->dim] = a;
  lastControlNode(bs)->Pw[bs->dim] = b;
  return 1;
}

void nu_bs_nrm_wts(nu_spline* bs)
{
  if (!hasDomain(bs) || !bs->rat) return;
  double s = 0.0;
  nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c; ++i, c = c->next) s += std::fabs(c->Pw[bs->dim]);
  if (!(s > 0.0) || !std::isfinite(s)) return;
  scaleWeights(bs, (bs->n + bs->m) / s);
}
