// Knot compatibility of two splines: the knot walks in step over both
// distinct-knot sequences (refine, multiplicities, near-equal knots) and the
// chain that brings degree, form and domain together first.

#include "nurbs/curves/knot_compatibility.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/representation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Nearly every walk below dereferences the end nodes' knot pointers without testing them, so the
// entry points call this first.
bool usable(const nu_spline* s) { return s && s->node0 && s->noden && s->node0->t && s->noden->t; }

// On the end knot's run (the walk's last stop).
bool atEnd(const nu_spline* s, const nu_cnode* c) { return c == s->noden || c->t == s->noden->t; }

// The first node of the next distinct knot; noden itself at the end.
nu_cnode* nextDistinct(const nu_spline* s, nu_cnode* c)
{
  // The end run counts as reached at its first node, so a multiple end knot is one stop and
  // further calls keep returning noden.
  if (atEnd(s, c)) return s->noden;
  nu_cnode* n = c->next;
  while (n && !atEnd(s, n) && (n->t == c->t || *n->t == *c->t)) n = n->next;
  return !n || atEnd(s, n) ? s->noden : n;
}

// A bound on the steps of a walk over both splines (each step inserts at
// most one knot or moves one spline on).
int stepBound(const nu_spline* p, const nu_spline* q) { return 4 * (p->n + q->n + p->m + q->m) + 16; }

}  // namespace

// Merges the distinct knots: the smaller of two differing knots is inserted into the other spline.
// Returns 1 for unusable splines, a negative or NaN eps, or a domain no longer than NU_tol_mach.
int nu_bs_kn_refine_eps(nu_spline* p, nu_spline* q, double eps)
{
  if (!usable(p) || !usable(q) || !(eps >= 0)) return 1;
  if (!(*p->noden->t - *p->node0->t > NU_tol_mach) || !(*q->noden->t - *q->node0->t > NU_tol_mach)) return 1;
  // Knot values are compared directly, so both splines are reparametrised unless their ends
  // already match exactly.
  if (*p->node0->t != *q->node0->t || *p->noden->t != *q->noden->t) {
    nu_bs_chv_ln01(p);
    nu_bs_chv_ln01(q);
  }
  nu_cnode* a = nextDistinct(p, p->node0);
  nu_cnode* b = nextDistinct(q, q->node0);
  for (int guard = stepBound(p, q) * 4; guard > 0 && !(atEnd(p, a) && atEnd(q, b)); --guard) {
    const double u = *a->t, v = *b->t;
    if (v - eps > u) {
      // After an insertion the walk resumes from the new node. With u = 0.3 and v = 0.5, q gains
      // 0.3 and the advance below brings b back to 0.5 while a moves on.
      if (nu_bs_add_knot(u, 1, q, 0.0) > 0) b = q->node;
    } else if (u > v + eps) {
      if (nu_bs_add_knot(v, 1, p, 0.0) > 0) a = p->node;
    }
    a = nextDistinct(p, a);
    b = nextDistinct(q, b);
  }
  p->node = p->node0;
  q->node = q->node0;
  return 0;
}

// Raises the lower multiplicity at matching interior knots; the end knots are left alone.
int nu_bs_knmlt_compat_eps(nu_spline* p, nu_spline* q, double eps)
{
  if (!usable(p) || !usable(q)) return 1;
  nu_cnode* a = nextDistinct(p, p->node0);
  nu_cnode* b = nextDistinct(q, q->node0);
  for (int guard = stepBound(p, q) * 4; guard > 0 && !atEnd(p, a) && !atEnd(q, b); --guard) {
    while (!atEnd(p, a) && *a->t < *b->t - eps) a = nextDistinct(p, a);
    while (!atEnd(q, b) && *b->t < *a->t - eps) b = nextDistinct(q, b);
    if (atEnd(p, a) || atEnd(q, b)) break;
    if (std::fabs(*a->t - *b->t) <= eps) {
      const int mp = nu_mlt_kn_bs(a), mq = nu_mlt_kn_bs(b);
      // The count is capped by the spline's own m: mp = 3, mq = 1 and q->m = 2 pass 2.
      if (mq < mp && mq < q->m) nu_bs_add_kn(*b->t, std::min(q->m, mp), q);
      if (mp < mq && mp < p->m) nu_bs_add_kn(*a->t, std::min(p->m, mq), p);
      a = nextDistinct(p, a);
      b = nextDistinct(q, b);
    }
  }
  return 0;
}

void nu_kn_compat_eps(nu_spline* p, double eps_p, nu_spline* q, double eps_q)
{
  if (!usable(p) || !usable(q) || !(eps_p + eps_q > NU_tol_mach)) return;
  // Each knot moves in proportion to its own tolerance: eps_p = 0.01, eps_q = 0.03 give w = 0.75,
  // so 1.00 and 1.02 meet at 1.005. A zero eps_p leaves p's knots fixed.
  const double d = eps_p + eps_q, w = eps_q / d;
  nu_cnode* a = p->node0;
  nu_cnode* b = q->node0;
  for (int guard = stepBound(p, q) * 4; guard > 0; --guard) {
    const double u = *a->t, v = *b->t;
    const bool endP = atEnd(p, a), endQ = atEnd(q, b);
    if (std::fabs(u - v) < d) {
      // If q's next knot still lies below u it is the closer partner, so b advances before
      // anything is merged.
      if (u > v && !endQ && *nextDistinct(q, b)->t < u) {
        b = nextDistinct(q, b);
        continue;
      }
      if (u < v && !endP && *nextDistinct(p, a)->t < v) {
        a = nextDistinct(p, a);
        continue;
      }
      const double mean = w * u + (1 - w) * v;
      *a->t = mean;
      *b->t = mean;
      if (endP || endQ) return;
      a = nextDistinct(p, a);
      b = nextDistinct(q, b);
    } else if (!endP && (endQ || std::fabs(*nextDistinct(q, b)->t - u) > std::fabs(*nextDistinct(p, a)->t - v))) {
      // The step that leaves the closer pair is taken: from 0.2 and 0.5 with next knots 0.4 and
      // 0.8, p moves, since 0.6 exceeds 0.1.
      a = nextDistinct(p, a);
    } else {
      if (endQ) return;
      b = nextDistinct(q, b);
    }
  }
}

int nu_bs_compat_eps(nu_spline* p, double eps_p, nu_spline* q, double eps_q)
{
  if (!usable(p) || !usable(q)) return 1;
  // One degree.
  nu_spline* lower = p->m < q->m ? p : q;
  if (p->m != q->m && nu_set_deg_bs(lower, std::max(p->m, q->m)) != 0) return 1;
  // Both clamped when one is.
  const bool cp = nu_q_bs_mek(p) != 0, cq = nu_q_bs_mek(q) != 0;
  if (cp != cq && nu_bs_mek(cp ? q : p, 0) != 0) return 1;
  // One rational form with end weights 1.
  if (p->rat || q->rat) {
    // The second test also catches a spline whose rat is zero after its weights were normalised.
    for (nu_spline* s : {p, q}) {
      if (s->rat) nu_bs_nrm_wts(s);
      if (!s->rat) nu_bs_make_rat(s);
    }
    if (p->rat != q->rat) {
      nu_bs_to_real(p->rat == -1 ? p : q);
    }
  }
  // The mean domain.
  const double lp = *p->noden->t - *p->node0->t, lq = *q->noden->t - *q->node0->t;
  if (!(lp > NU_tol_mach) || !(lq > NU_tol_mach)) return 1;
  const double h = 0.5 * (*p->node0->t + *q->node0->t), o = 0.5 * (*p->noden->t + *q->noden->t);
  nu_bs_chv_ln(p, h, o);
  nu_bs_chv_ln(q, h, o);
  // Tolerances are scaled from each old domain length to the mean one: [0,1] and [0,3] become
  // [0,2], doubling eps_p. Near knots must merge before refinement, or it would insert close
  // duplicates; multiplicities come last because they need matching knots.
  nu_kn_compat_eps(p, eps_p * (o - h) / lp, q, eps_q * (o - h) / lq);
  nu_bs_kn_refine_eps(p, q, NU_tol_knot);
  nu_bs_knmlt_compat_eps(p, q, NU_tol_knot);
  return 0;
}

int nu_bs_compat(nu_spline* p, nu_spline* q) { return nu_bs_compat_eps(p, NU_tol_knot, q, NU_tol_knot); }

// The first spline is the reference, passed with zero tolerance so that merging does not shift its
// knots.
int nu_bsl_compat_eps(nu_curve* list, double eps)
{
  if (!list || !list->bs0 || list->nbs < 2 || !usable(list->bs0)) return 0;
  nu_spline* b = list->bs0;
  const double a0 = *b->node0->t, a1 = *b->noden->t;
  std::vector<nu_spline*> others;
  for (nu_spline* s = b->next; s && s != b && static_cast<int>(others.size()) < list->nbs - 1; s = s->next)
    others.push_back(s);
  int counted = 0;
  for (nu_spline* s : others) {
    if (nu_q_bs2_compat(b, s)) continue;
    nu_bs_chv_ln(s, a0, a1);
    if (nu_q_bs2_compat(b, s)) continue;
    if (nu_bs_compat_eps(b, 0.0, s, eps) != 0) return 1;
    ++counted;
  }
  // A later spline may have added knots or raised the degree of b, so earlier ones are checked
  // again; a single pair needs no second pass.
  if (counted >= 1 && (list->nbs > 2 || counted > 1))
    for (nu_spline* s : others)
      if (!nu_q_bs2_compat(b, s) && nu_bs_compat_eps(b, 0.0, s, eps) != 0) return 1;
  return 0;
}
