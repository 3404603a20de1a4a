// Span and node lookup: hinted linear walks along the node chain; a long
// jump resumes the walk next to where it ends, found by bisection.

#include "nurbs/curves/span_lookup.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/span_index.h"
#include "nurbs/curves/curve_form.h"

#include <cmath>

namespace {

// The lookups dereference both end knots without further tests, so this check has to come first.
bool hasDomain(const nu_spline* bs)
{
  return bs && bs->node0 && bs->noden && bs->node0->t && bs->noden->t;
}

// Wraps t into a periodic domain [a, b] by the remainder (never by repeated
// steps): below a lands in [a, b); above b lands in (a, b]. False when t is
// not finite or the period is not positive.
bool wrapPeriodic(const nu_spline* bs, double& t)
{
  double a = *bs->node0->t, b = *bs->noden->t, period = b - a;
  if (!std::isfinite(t) || !(period > 0.0)) return false;
  if (t < a) {
    // fmod keeps the sign of its first argument, so r is at most 0 here. On [0, 4], t = -1 gives r
    // = -1 and lands on 3.
    double r = std::fmod(t - a, period);
    t = r < 0.0 ? a + r + period : a + r;
    // A tiny negative r can round up to b, which would break the half-open range.
    if (t >= b) t = a;
  } else if (t > b) {
    double r = std::fmod(t - a, period);
    // A whole number of periods above the domain stays at the end: on [0, 4], t = 8 becomes 4
    // while t = 9 becomes 1.
    t = r == 0.0 ? b : a + r;
  }
  return true;
}

// Decides which span owns a parameter that equals a knot: Plain lets the starting span keep it,
// Left and Right force one side.
enum class Tie { Plain, Left, Right };

int findNode(double t, nu_spline* bs, Tie tie)
{
  if (!hasDomain(bs) || !std::isfinite(t)) return 0;
  nu_cnode* h = bs->node ? bs->node : bs->node0;
  // noden closes the last span and starts none inside the domain, so the hint steps back by one.
  if (h == bs->noden) {
    h = bs->noden->prev;
    bs->node = h;
  }
  if (nu_get_form_bs(bs) == 2 && !wrapPeriodic(bs, t)) return 0;
  // Equal knot pointers mean a zero-length span, which cannot serve as a starting span; the search
  // restarts at node0.
  if (!h || !h->next || !h->prev || h->t == h->next->t) h = bs->node0;

  // With knots 0, 1, 2, t = 1 and the hint on [0, 1], Plain stays there, while Right walks on and
  // settles on [1, 2].
  bool walkForward = tie == Tie::Right ? t >= *h->next->t : t > *h->next->t;
  nu_cnode *before = nullptr, *after = nullptr;
  if (walkForward) {
    nu_cnode* p = h->next;
    // A jump resumes the walk just before the node it would stop on.
    if (nu__span_jump_is_long(bs, p, t) && nu__span_bisect(bs, t, tie == Tie::Right, &before, &after)) p = before;
    int found = 0;
    while (p != bs->noden && p->next) {
      p = p->next;
      found = tie == Tie::Right ? t < *p->t : t <= *p->t;
      if (found) break;
    }
    // p is the first node whose knot passes t, so the node before it ends any run of equal knots
    // and starts a non-empty span. Beyond the domain p is noden and found is 0.
    bs->node = p->prev;
    return found;
  }
  bool keep = tie == Tie::Left ? t > *h->t : t >= *h->t;
  if (keep) {
    bs->node = h;
    return 1;
  }
  nu_cnode* c = h;
  if (nu__span_jump_is_long(bs, c, t) && nu__span_bisect(bs, t, tie != Tie::Left, &before, &after)) c = after;
  int found = 0;
  // Going back, the walk meets the last node of a run first, so it too stops on a non-empty span.
  // Reaching node0 without a match leaves found at 0.
  while (c != bs->node0 && c->prev && !found) {
    c = c->prev;
    found = tie == Tie::Left ? t > *c->t : t >= *c->t;
  }
  bs->node = c;
  return found;
}

// The last node of the run of equal knots that ends at or after c.
nu_cnode* lastOfRun(nu_cnode* c)
{
  while (c->next && c->next->t == c->t) c = c->next;
  return c;
}

// The first node, going back, that shares c's knot.
nu_cnode* firstOfRunBack(nu_cnode* c)
{
  while (c->prev && c->prev->t == c->t) c = c->prev;
  return c;
}

}  // namespace

int nu_find_cnode(double t, nu_spline* bs) { return findNode(t, bs, Tie::Plain); }
int nu_find_cnode_l(double t, nu_spline* bs) { return findNode(t, bs, Tie::Left); }
int nu_find_cnode_r(double t, nu_spline* bs) { return findNode(t, bs, Tie::Right); }

nu_cnode* nu_cnd_bs_t_mod(nu_spline* bs, double* t)
{
  if (!hasDomain(bs) || !t || !std::isfinite(*t)) return nullptr;
  double a = *bs->node0->t, b = *bs->noden->t;
  // Unlike the wrap in findNode, the end itself is moved to the start: on [0, 4], t = 4 becomes 0.
  if (nu_get_form_bs(bs) != 0 && (*t < a || *t >= b)) {
    if (!(b > a)) return nullptr;
    double r = std::fmod(*t - a, b - a);
    if (r < 0.0) r += b - a;
    *t = a + r;
    if (*t >= b) *t = a;
  }
  nu_cnode* first = bs->node0;
  nu_cnode* last = bs->noden->prev;
  if (!first->next || !last) return nullptr;
  // The end spans are answered before the hint is used, so on an open spline a parameter outside
  // the domain gets the first or last span.
  if (*t < *first->next->t) return first;
  if (*t >= *last->t) return last;
  nu_cnode* c = bs->node;
  if (c && c->t) {
    // The current node may lie outside the domain; it is brought back inside before the walk
    // starts.
    if (*c->t < a) {
      while (c->t != first->t && c->next) c = c->next;
    }
    if (*c->t > *last->t) c = firstOfRunBack(last);
  } else {
    c = 2.0 * *t <= a + b ? first : last;
  }
  nu_cnode* after = nullptr;
  // Bisection only moves the starting node. The two walks below still settle the span, the second
  // passing equal knots so that the last node of a run is returned.
  if (nu__span_jump_is_long(bs, c, *t)) nu__span_bisect(bs, *t, true, &c, &after);
  while (c->prev && *t < *c->t) c = c->prev;
  while (c->next && c != last && *t >= *c->next->t) c = c->next;
  return c;
}

// t is passed by value, so the wrapped parameter is not visible to the caller.
nu_cnode* nu_cnd_bs_t(nu_spline* bs, double t) { return nu_cnd_bs_t_mod(bs, &t); }

int nu_set_bs_t(nu_spline* bs, double* t)
{
  if (!hasDomain(bs) || !t || !std::isfinite(*t)) return -1;
  double a = *bs->node0->t, b = *bs->noden->t;
  nu_cnode* h = bs->node;
  // Both ends of the current span count as inside, so a parameter on its right knot keeps the left
  // span, and a closed spline's end is not shifted. With knots 0, 1, 2 and node on [0, 1], t = 1
  // returns here; a fresh search would choose [1, 2].
  if (h && h->t && h->next && h->next->t && h->next->t != h->t && a <= *t && *t <= b &&
      *h->t <= *t && *t <= *h->next->t && a <= *h->t && *h->t < b)
    return 1;

  if (nu_get_form_bs(bs) > 0) nu_period_shift(a, b, t);
  double x = *t;
  nu_cnode* last = bs->noden->prev;
  nu_cnode* c;
  if (bs->n <= 1 || !bs->node0->next || x < *bs->node0->next->t) {
    c = bs->node0;
  } else if (last && x >= *last->t) {
    c = last;
  } else {
    c = bs->node;
    if (!c || !c->t || !c->next || c->next->t == c->t) c = bs->node0;
    nu_cnode* after = nullptr;
    if (nu__span_jump_is_long(bs, c, x)) nu__span_bisect(bs, x, true, &c, &after);
    while (c->prev && x < *c->t) c = c->prev;
    while (c->next && c->next->t && x >= *c->next->t) c = c->next;
  }
  bs->node = c;
  // node has been set even when the answer is 0: a parameter outside the domain leaves it on the
  // first or last span.
  return a <= x && x <= b ? 1 : 0;
}

int nu_n_sp_in_bs(const nu_spline* bs)
{
  if (!bs) return 0;
  if (bs->n < 2) return bs->n;
  int count = 0;
  // Counts changes of knot pointer: knots 0, 1, 1, 2 with the two 1s shared give 2.
  for (const nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next)
    if (c->next && c->next->t != c->t) ++count;
  return count;
}

int nu_n_node_sp(const nu_cnode* node, int k, int base)
{
  if (!node) return 0;
  int steps = base;
  // Each pass crosses the rest of a run and then one real span. From the first node of 0, 1, 1, 2
  // with k = 2 and base 0, the passes add 1 and 2 steps, giving 3. A chain that ends early returns
  // the steps made so far.
  for (int passed = 0; passed < k && node->next; ++passed) {
    while (node->next && node->next->t == node->t) {
      node = node->next;
      ++steps;
    }
    if (!node->next) break;
    node = node->next;
    ++steps;
  }
  return steps;
}

nu_cnode* nu_f_bs_cnd_k(const nu_spline* bs)
{
  if (!bs || !bs->noden) return nullptr;
  nu_cnode* c = bs->noden;
  while (c->next) c = c->next;
  return c;
}

double* nu_Pw_bsk(const nu_spline* bs)
{
  if (!bs || !bs->noden) return nullptr;
  nu_cnode* c = bs->noden;
  // Stops m - 1 nodes after noden even if the chain goes on, unlike nu_f_bs_cnd_k, which runs to
  // the very end.
  for (int i = 1; i < bs->m && c->next; ++i) c = c->next;
  return c->Pw;
}

nu_cnode* nu_cnd_bs_left(const nu_spline* bs)
{
  if (!bs || !bs->node0) return nullptr;
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  return c;
}

nu_cnode* nu_cnd_bs_right(const nu_spline* bs) { return nu_f_bs_cnd_k(bs); }

int nu_cnd_bs_next(const nu_spline* bs, nu_cnode** node, int type)
{
  if (!bs || !node) return 0;
  nu_cnode* c = *node ? *node : bs->node;
  if (!c) return 0;
  switch (type) {
  case 1:
  case 3: {
    if (c == bs->noden) return 0;
    if (c->next == bs->noden) {
      // noden starts no span inside the domain, so type 1 refuses it where type 3 accepts it.
      if (type == 1) return 0;
      *node = bs->noden;
      return 1;
    }
    nu_cnode* n = c->next;
    if (!n) return 0;
    *node = lastOfRun(n);
    return 1;
  }
  case -1: {
    if (c == bs->node0 || !c->prev) return 0;
    // The node before the whole run is the last of the preceding run, hence the start of a
    // non-empty span.
    nu_cnode* p = firstOfRunBack(c)->prev;
    if (!p) return 0;
    *node = p;
    return 1;
  }
  case 2:
    if (!c->next) return 0;
    *node = c->next;
    return 1;
  case -2:
  case -3:
    if (!c->prev) return 0;
    *node = c->prev;
    return 1;
  default:
    return 0;
  }
}

namespace {

double startOf(const nu_spline* s) { return *s->node0->t; }
double endOf(const nu_spline* s) { return *s->noden->t; }

int findSpline(double t, nu_curve* crv, Tie tie)
{
  if (!crv || !crv->bs0 || !std::isfinite(t)) return 0;
  nu_spline* c = crv->bs ? crv->bs : crv->bs0;
  if (!hasDomain(c)) return 0;
  // The wrap uses the domain of the current spline alone and changes only the local t.
  if (nu_get_form_bs(c) == 2 && !wrapPeriodic(c, t)) return 0;
  const double a = startOf(c), b = endOf(c);
  const bool forward = tie == Tie::Right ? t >= b : t > b;
  if (forward) {
    // The list may be a ring, so meeting bs0 again ends the walk just as a null next does.
    for (nu_spline* s = c->next; s && s != crv->bs0; s = s->next) {
      if (!hasDomain(s)) break;
      if (tie == Tie::Right ? t < endOf(s) : t <= endOf(s)) {
        crv->bs = s;
        return 1;
      }
    }
    // In a ring bs0->prev is the last spline; without that link the result falls back to bs0.
    crv->bs = tie == Tie::Plain && crv->bs0->prev ? crv->bs0->prev : crv->bs0;
    return 0;
  }
  const bool back = tie == Tie::Left ? t <= a : t < a;
  if (back) {
    nu_spline* s = c;
    int found = 0;
    while (s != crv->bs0 && s->prev && hasDomain(s->prev) && !found) {
      s = s->prev;
      found = tie == Tie::Left ? t > startOf(s) : t >= startOf(s);
    }
    crv->bs = s;
    return found;
  }
  crv->bs = c;
  return 1;
}

}  // namespace

int nu_find_bs(double t, nu_curve* crv) { return findSpline(t, crv, Tie::Plain); }
int nu_find_bs_l(double t, nu_curve* crv) { return findSpline(t, crv, Tie::Left); }
int nu_find_bs_r(double t, nu_curve* crv) { return findSpline(t, crv, Tie::Right); }

int nu_set_crv_t(nu_curve* crv, double* t)
{
  if (!crv || !crv->bs0 || !t || !std::isfinite(*t) || !hasDomain(crv->bs0)) return -1;
  if (!crv->bs) crv->bs = crv->bs0;
  nu_spline* c = crv->bs;
  if (hasDomain(c)) {
    nu_cnode* h = c->node;
    const double a = startOf(c), b = endOf(c);
    // The same shortcut as in nu_set_bs_t: a parameter on the right end of the current span keeps
    // that span and spline and is not shifted.
    if (h && h->t && h->next && h->next->t && h->next->t != h->t && a <= *t && *t <= b &&
        *h->t <= *t && *t <= *h->next->t && a <= *h->t && *h->t < b)
      return 1;
  }
  nu_spline* last = crv->bs0;
  if (crv->nbs > 1) {
    last = crv->bs0->prev;
    // Without a back link from bs0, the last spline is found by counting nbs - 1 steps forward.
    if (!last)
      for (int i = 1; i < crv->nbs && last->next; ++i) last = last->next;
  }
  if (!hasDomain(last)) return -1;
  const double a = startOf(crv->bs0), b = endOf(last);
  if (nu_get_form_crv(crv) > 0 || (crv->nbs == 1 && nu_get_form_bs(crv->bs0) > 0))
    nu_period_shift(a, b, t);
  const double x = *t;
  if (crv->nbs > 1) {
    // The comparisons send a break to the spline on its right. For domains [0, 1], [1, 2], [2, 3]
    // and x = 1, both end tests fail and the walk from the first spline moves on, since 1 >= 1,
    // stopping at [1, 2].
    if (x >= startOf(last)) {
      c = last;
    } else if (x < endOf(crv->bs0)) {
      c = crv->bs0;
    } else {
      c = hasDomain(crv->bs) ? crv->bs : crv->bs0;
      if (x < startOf(c))
        while (c != crv->bs0 && c->prev && hasDomain(c->prev) && x < startOf(c)) c = c->prev;
      else
        while (c->next && c->next != crv->bs0 && hasDomain(c->next) && x >= endOf(c)) c = c->next;
    }
    crv->bs = c;
  } else {
    c = crv->bs = crv->bs0;
  }
  // A closed spline may shift its parameter again; the copy keeps that shift out of *t, and the
  // answer below is judged on the whole curve's domain.
  double local = x;
  if (nu_set_bs_t(c, &local) < 0) return -1;
  return a <= x && x <= b ? 1 : 0;
}

int nu_n_sp_in_crv(const nu_curve* crv)
{
  if (!crv || !crv->bs0) return 0;
  int count = 0;
  const nu_spline* s = crv->bs0;
  // The test comes after the body because in a ring bs0 is both the first spline and the stop
  // mark.
  do {
    count += nu_n_sp_in_bs(s);
    s = s->next;
  } while (s && s != crv->bs0);
  return count;
}
