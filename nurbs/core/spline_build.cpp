// Spline builders and destroyers.

#include "nurbs/core/spline.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>

namespace {

// With one neighbour given, the other is read from it before any link changes, so a spline linked
// to itself grows into a ring of two. If both are given they must already be adjacent, because
// splines between them would drop out of the ring.
void linkIntoRing(nu_spline* bs, nu_spline* next, nu_spline* prev)
{
  if (next && !prev) prev = next->prev;
  if (prev && !next) next = prev->next;
  if (!next && !prev) {
    bs->next = bs->prev = bs;
    return;
  }
  bs->next = next;
  bs->prev = prev;
  next->prev = bs;
  prev->next = bs;
}

double* newPoint(int width) { return nu_al_dbl(width); }

// Knot pointers of the uniform layout: node0 .. noden own 0 .. n; the m - 1
// nodes on either side share the end values (clamped) or continue the
// spacing (form 2).
void fillUniformKnots(nu_spline* bs)
{
  int i = 0;
  for (nu_cnode* c = bs->node0;; c = c->next, ++i) {
    c->t = nu_bld_knot(i);
    if (c == bs->noden) break;
  }
  // Both loops extend outward from knots already stored at node0 and noden, so they must follow
  // the first loop. For m = 3, n = 2 the clamped result is 0,0,0,1,2,2,2 with end runs of length
  // m; form 2 gives -2,-1,0,1,2,3,4, each in its own double.
  for (nu_cnode* c = bs->node0; c->prev; c = c->prev)
    c->prev->t = bs->form == 2 ? nu_bld_knot(*c->t - 1.0) : c->t;
  for (nu_cnode* c = bs->noden; c->next; c = c->next)
    c->next->t = bs->form == 2 ? nu_bld_knot(*c->t + 1.0) : c->t;
}

}  // namespace

// Every builder here comes through this function, so a new spline is linked into a ring before its
// nodes exist.
nu_spline* nu_bld_bs_won(int dim, nu_spline* next, nu_spline* prev, int ctype, int m, int n,
                         int rat, int form)
{
  auto* bs = reinterpret_cast<nu_spline*>(nu_create(NU_SPLINE_ID));
  bs->dim = dim;
  bs->ctype = ctype;
  bs->m = m;
  bs->n = n;
  bs->rat = rat;
  bs->form = form;
  linkIntoRing(bs, next, prev);
  return bs;
}

nu_spline* nu_bld_bs_kn(int dim, nu_spline* next, nu_spline* prev, int ctype, int m, int n,
                        int rat, int form, int uniform)
{
  nu_spline* bs = nu_bld_bs_won(dim, next, prev, ctype, m, n, rat, form);
  int width = dim + (rat ? 1 : 0);
  nu_cnode* last = nullptr;
  // Index 0 is node0 and index n is noden, which leaves m - 1 control points after noden. For m =
  // 3, n = 2 that is five nodes here and two more in front, seven in total.
  for (int i = 0; i < n + m; ++i) {
    last = nu_bld_cnd(nullptr, last, newPoint(width), nullptr);
    if (i == 0) bs->node0 = last;
    if (i == n) bs->noden = last;
  }
  // The nodes in front of node0 carry only knots; their control point is null, so loops over
  // points must start at node0.
  for (int i = 0; i < m - 1; ++i) nu_bld_cnd(bs->node0->prev ? bs->node0->prev : bs->node0, nullptr, nullptr, nullptr);
  bs->node = bs->node0;
  if (uniform) fillUniformKnots(bs);
  return bs;
}

nu_spline* nu_bld_bs(int dim, nu_spline* next, nu_spline* prev, int ctype, int m, int n, int rat,
                     int form)
{
  return nu_bld_bs_kn(dim, next, prev, ctype, m, n, rat, form, 0);
}

nu_spline* nu_bld_bskn(const nu_spline* src, int dim, nu_spline* next, nu_spline* prev, int ctype,
                       int rat, int form, double tol)
{
  if (!src || !src->node0 || src->m < 1 || src->n < 1) return nullptr;
  nu_spline* bs = nu_bld_bs(dim, next, prev, ctype, src->m, src->n, rat, form);
  const nu_cnode* s = src->node0;
  nu_cnode* d = bs->node0;
  // Steps back m - 1 nodes to the first knot of both chains; src must have that many nodes before
  // node0.
  for (int i = 1; i < src->m; ++i) {
    s = s->prev;
    d = d->prev;
  }
  double* run = nullptr;
  for (; s && d; s = s->next, d = d->next) {
    // A source with an unset knot cannot be copied, so the half-filled spline is destroyed.
    if (!s->t) {
      nu_db_bs(&bs);
      return nullptr;
    }
    // Compares with the first value of the run, not the previous knot, so a series of tiny steps
    // cannot drift into one long run.
    if (!run || std::fabs(*s->t - *run) > tol) run = nu_bld_knot(*s->t);
    d->t = run;
  }
  bs->node = bs->node0;
  return bs;
}

nu_spline* nu_bs_array(int m, int n, const double* knots, int stride, const double* points,
                       int dim, int rational, int* status)
{
  *status = 0;
  if (m < 1) {
    *status = -1;
    return nullptr;
  }
  if (n < 1) {
    *status = -2;
    return nullptr;
  }
  int count = n + 2 * m - 1;
  double tol = NU_tol_knot;
  if (knots) {
    double length = knots[n + m - 1] - knots[m - 1];
    // Written as a negation so that a NaN length is rejected too.
    if (!(length > NU_tol_knot)) {
      *status = -3;
      return nullptr;
    }
    // The tolerance grows with domains longer than 1, so a length of 1000 merges knots within 1000
    // times NU_tol_knot; shorter domains keep the absolute value.
    if (length > 1.0) tol = length * NU_tol_knot;
    double runValue = knots[0];
    int runLength = 1;
    for (int i = 1; i < count; ++i) {
      if (!std::isfinite(knots[i]) || knots[i] < runValue - tol) {
        *status = -3;
        return nullptr;
      }
      if (knots[i] <= runValue + tol) {
        if (++runLength > m) {
          *status = -3;
          return nullptr;
        }
      } else {
        runValue = knots[i];
        runLength = 1;
      }
    }
  }

  nu_spline* bs = nu_bld_bs(dim, nullptr, nullptr, 0, m, n, rational ? -1 : 0, 0);
  nu_cnode* c = bs->node0;
  for (int i = 1; i < m; ++i) c = c->prev;
  double* stored = nullptr;
  for (int i = 0; c; c = c->next, ++i) {
    // Without knots the values are clamped and uniform: m = 3, n = 2 gives 0,0,0,1,2,2,2. The
    // sharing test below matches the one in the validation loop, so no stored run exceeds m.
    double value = knots ? knots[i] : (i < m ? 0.0 : std::fmin(i - m + 1, n));
    if (!stored || value > *stored + tol) stored = nu_bld_knot(value);
    c->t = stored;
  }

  int width = dim + (rational ? 1 : 0);
  int step = stride > 0 ? stride : width;
  c = bs->node0;
  for (int i = 0; i < n + m; ++i, c = c->next) {
    if (points) {
      nu_V_copy(points + static_cast<long>(i) * step, c->Pw, width);
    } else {
      nu_V_zero(c->Pw, width);
      c->Pw[0] = i;
      if (rational) c->Pw[dim] = 1.0;
    }
  }
  // Coordinates were copied without multiplying by the weight, which is what rat 1 means. The
  // width is the same for -1 and 1.
  if (rational) bs->rat = 1;
  bs->node = bs->node0;
  return bs;
}

void nu_db_bs(nu_spline** bs)
{
  if (!bs || !*bs) return;
  nu_ob* ob = O(*bs);
  nu_delete(&ob);
  *bs = nullptr;
}

// Always returns 0. Once the ring is cut, the spline before the first one ends the walk with a
// null next.
int nu_db_bs_loop(nu_spline** bs)
{
  if (!bs || !*bs) return 0;
  nu_spline* first = *bs;
  // Cut the ring in front of the first spline, then walk to its end.
  if (first->prev && first->prev != first) {
    first->prev->next = nullptr;
    first->prev = nullptr;
  }
  nu_spline* s = first;
  while (s) {
    nu_spline* next = s->next == s ? nullptr : s->next;
    // Self-linking keeps the destruction from touching neighbours, and the successor's prev is
    // cleared because it would point to freed memory.
    s->next = s->prev = s;  // destroy it alone
    if (next) next->prev = nullptr;
    nu_db_bs(&s);
    s = next;
  }
  *bs = nullptr;
  return 0;
}

void nu_db_bs_lpn(nu_spline** bs, int count)
{
  if (!bs || !*bs) return;
  nu_spline* s = *bs;
  for (int i = 0; i < count && s; ++i) {
    nu_spline* next = s->next;
    // Decided before the destruction, while s can still be read. A spline that is its own
    // successor is the last one left in the ring.
    bool last = !next || next == s || next == *bs;
    nu_db_bs(&s);
    if (last) break;
    s = next;
  }
  *bs = nullptr;
}

// The two splines must be different, since dst's knots are released before src is read. Sharing
// follows pointers, not values: equal knots stored separately stay separate.
void nu_set_bs_dup_kn(const nu_spline* src, nu_spline* dst)
{
  if (!src || !dst || !src->node0 || !dst->node0) return;
  nu__bs_release_knots(dst);
  const nu_cnode* s = src->node0;
  nu_cnode* d = dst->node0;
  for (int i = 1; i < dst->m && s->prev && d->prev; ++i) {
    s = s->prev;
    d = d->prev;
  }
  int count = dst->n + 2 * dst->m - 1;
  for (int i = 0; i < count && s && d; ++i, s = s->next, d = d->next) {
    if (i > 0 && s->prev && s->prev->t == s->t)
      d->t = d->prev->t;
    else
      d->t = nu_bld_knot(s->t ? *s->t : 0.0);
  }
}

nu_cnode* nu_bs_node_at(const nu_spline* bs, int k)
{
  nu_cnode* c = bs->node0;
  for (int i = 0; i < k && c; ++i) c = c->next;
  return c;
}

nu_cnode* nu_bs_last_point_node(const nu_spline* bs)
{
  nu_cnode* c = bs->noden;
  for (int i = 1; i < bs->m && c; ++i) c = c->next;
  return c;
}

// Counts from c onward, so starting inside a run gives only the remainder. Runs are recognised by
// shared pointer, not by equal value.
const nu_cnode* nu_bs_run_end(const nu_cnode* c, int* length)
{
  int run = 1;
  while (c->next && c->next->t == c->t) {
    c = c->next;
    ++run;
  }
  if (length) *length = run;
  return c;
}

nu_spline* nu_bld_bs_Bez(int dim, int ctype, int degree, int rat, int form)
{
  nu_spline* bs = nu_bld_bs(dim, nullptr, nullptr, ctype, degree, 1, rat, form);
  double* zero = nu_bld_knot(0.0);
  double* one = nu_bld_knot(1.0);
  // With a single span noden directly follows node0, so the two loops meet without overlapping and
  // each knot gets multiplicity equal to the degree.
  for (nu_cnode* c = bs->node0; c; c = c->prev) c->t = zero;
  for (nu_cnode* c = bs->noden; c; c = c->next) c->t = one;
  int width = nu_bs_width(bs);
  for (nu_cnode* c = bs->node0; c; c = c->next) nu_V_zero(c->Pw, width);
  return bs;
}

void nu__bs_release_knots(nu_spline* bs)
{
  nu_cnode* first = bs->node0;
  while (first && first->prev) first = first->prev;
  for (nu_cnode* c = first; c; c = c->next) {
    // Frees a shared double only at the last node of its run; earlier nodes just drop their
    // pointer. This relies on sharing nodes being adjacent.
    if (c->t && !(c->next && c->next->t == c->t)) nu_dal_dbl(&c->t, 1);
    c->t = nullptr;
  }
}

nu_spline* nu_bs_data(int dim, int ctype, int m, int n, int clamped, int rational,
                      const double* P, const double* K)
{
  nu_spline* bs = nu_bld_bs(dim, nullptr, nullptr, ctype, m, n, rational, 0);
  const int width = nu_bs_width(bs);
  int k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next, ++k)
    for (int i = 0; i < width; ++i) c->Pw[i] = P[static_cast<std::size_t>(k) * width + i];
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  const double* next = K;
  for (int i = 1 - m; c; c = c->next, ++i) {
    // Here i is 0 at node0 and n at noden. Clamped input supplies n + 1 values: for m = 3, n = 2,
    // K = 0,1,2 is read at i = -2, 1 and 2, giving 0,0,0,1,2,2,2.
    const bool reads = !clamped || i == 1 - m || (i >= 1 && i <= n);
    if (!reads) {
      c->t = c->prev->t;
      continue;
    }
    const double value = *next++;
    if (c->prev && std::fabs(value - *c->prev->t) <= NU_tol_knot)
      c->t = c->prev->t;
    else
      c->t = nu_bld_knot(value);
  }
  bs->form = -2;
  return bs;
}

// Knots are shared only on exact equality, so values that differ by rounding get separate doubles
// and count as distinct knots. w is read only when rational.
nu_spline* nu_bs_from_array(void*, int ctype, int m, int n, int rational, const double* xyz,
                            const double* w, int form, const double* K)
{
  nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, ctype, m, n, rational, form, 0);
  int k = 0;
  for (nu_cnode* c = bs->node0; c; c = c->next, ++k) {
    for (int i = 0; i < 3; ++i) c->Pw[i] = xyz[3 * k + i];
    if (rational) c->Pw[3] = w[k];
  }
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  for (int i = 0; c; c = c->next, ++i)
    c->t = i > 0 && K[i] == K[i - 1] ? c->prev->t : nu_bld_knot(K[i]);
  return bs;
}
