// Ordered curve/curve intersection lists: one bracket search for both
// entry kinds, then a drop, a merge or a link.

#include "nurbs/cci/point_lists.h"

#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

// The new entry's place relative to the entry at c: < 0 before it, > 0
// after it, 0 the same place.
template <class T, class Cmp>
T* walkForward(T* head, T** cursor, Cmp place)
{
  T* c = *cursor;
  while (place(c) > 0) {
    if (c->next == head) {
      *cursor = c;
      return nullptr;
    }
    c = c->next;
  }
  *cursor = c;
  return c;
}

template <class T, class Cmp>
T* walkBackward(T* head, T** cursor, Cmp place)
{
  T* c = *cursor;
  while (place(c) < 0) {
    if (c == head) {
      *cursor = head;
      return nullptr;
    }
    c = c->prev;
  }
  *cursor = c;
  return c;
}

template <class T>
struct Bracket {
  T* lower = nullptr;
  T* upper = nullptr;
};

template <class T, class Cmp>
Bracket<T> bracketEntry(T* head, T** cursor, Cmp place)
{
  Bracket<T> b;
  const int r = place(*cursor);
  if (r > 0) {
    b.upper = walkForward(head, cursor, place);
    b.lower = walkBackward(head, cursor, place);
  } else if (r < 0) {
    b.lower = walkBackward(head, cursor, place);
    b.upper = walkForward(head, cursor, place);
  } else {
    b.lower = b.upper = *cursor;
  }
  return b;
}

// Links the ring first .. last (last->next == first) after x.
template <class T>
void linkAfter(T* x, T* first, T* last)
{
  T* n = x->next;
  x->next = first;
  first->prev = x;
  last->next = n;
  n->prev = last;
}

// Links the ring first .. last after lower, or before upper when there is
// no lower (then first becomes the head when upper was it).
template <class T>
void linkBetween(T** head, Bracket<T> b, T* first, T* last)
{
  if (b.lower) {
    linkAfter(b.lower, first, last);
    return;
  }
  linkAfter(b.upper->prev, first, last);
  if (b.upper == *head) *head = first;
}

double distance2(const double* a, const double* b, int dim)
{
  double s = 0;
  for (int i = 0; i < dim; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
  return s;
}

bool samePoint(const nu_ccxd* a, const nu_ccxd* b, int dim) { return distance2(a->P, b->P, dim) <= NU_tol_dist2; }

bool sameEntry(const nu_ccxd* a, const nu_ccxd* b)
{
  return samePoint(a, b, 3) && std::fabs(a->s - b->s) <= NU_tol_knot && std::fabs(a->t - b->t) <= NU_tol_knot;
}

auto plainPlace(const nu_ccxd* entry)
{
  return [entry](const nu_ccxd* c) { return entry->s < c->s ? -1 : entry->s > c->s ? 1 : 0; };
}

// Unlinks and frees a plain entry; the head moves on, a list of one
// becomes empty.
void removeEntry(nu_ccxh* header, nu_ccxd* x)
{
  if (x == header->data) header->data = x->next == x ? nullptr : x->next;
  --header->count;
  nu_db_ccxd(&x);
}

// Takes x out of its ring, leaving it a ring of one.
template <class T>
void detach(T* x)
{
  x->prev->next = x->next;
  x->next->prev = x->prev;
  x->next = x->prev = x;
}

void combineFlags(nu_ccxd_eps* stored, const nu_ccxd_eps* added)
{
  for (auto side : {&nu_ccxd_eps::from, &nu_ccxd_eps::to}) {
    if (added->*side == 0)
      stored->*side = 0;
    else if (added->*side == 1 && stored->*side == -1)
      stored->*side = 1;
  }
  for (auto md : {&nu_ccxd_eps::md_A_to_B, &nu_ccxd_eps::md_B_to_A})
    if (stored->*md == 0 && added->*md != 0) stored->*md = added->*md;
}

// The plain point insert; samePlace decides whether a neighbour makes the
// entry a duplicate.
template <class Same>
void insertPoint(nu_ccxh* header, nu_ccxd** cursor, nu_ccxd* entry, Same same)
{
  if (!header->data) {
    header->data = *cursor = entry;
    header->count = 1;
    return;
  }
  if (!*cursor) *cursor = header->data;
  const Bracket<nu_ccxd> b = bracketEntry(header->data, cursor, plainPlace(entry));
  const bool insideInterval = b.lower && b.lower->flag == 1 && b.upper;
  if (insideInterval || (b.lower && same(b.lower, entry)) || (b.upper && same(b.upper, entry))) {
    nu_db_ccxd(&entry);
    return;
  }
  linkBetween(&header->data, b, entry, entry);
  ++header->count;
  *cursor = entry;
}

// Two interval ends touching at X that stay apart meet at their mean s.
void meetAtMean(nu_ccxd* a, nu_ccxd* b)
{
  if (std::fabs(a->s - b->s) < 100 * NU_tol_knot) a->s = b->s = 0.5 * (a->s + b->s);
}

bool keepsApart(const double* end_point, const nu_ccxd* x)
{
  return end_point && distance2(end_point, x->P, 3) <= NU_tol_dist2;
}

// The interval ending at E meets the entry after it when that starts no
// later or at the same point: a point is swallowed, an interval joined.
void absorbFollower(nu_ccxh* header, nu_ccxd** cursor, nu_ccxd* E, const double* end_point)
{
  nu_ccxd* N = E->next;
  if (N == header->data || N == E) return;
  if (!(N->s <= E->s || samePoint(N, E, 3))) return;
  if (N->flag != 1) {
    removeEntry(header, N);
  } else if (keepsApart(end_point, N)) {
    meetAtMean(E, N);
  } else {
    *cursor = E->prev;
    removeEntry(header, E);
    removeEntry(header, N);
  }
}

}  // namespace

nu_ccxd* nu_ccxh_append(nu_ccxh* header, double s, double t, const double* P, int dim, int swap)
{
  nu_ccxd* e = nu_bld_ccxd(header->data, nullptr, swap ? t : s, swap ? s : t, P, dim);
  if (!header->data) header->data = e;
  ++header->count;
  return e;
}

int nu_ccxd_cmp_eps(nu_ccxd_eps* L, nu_ccxd_eps* R)
{
  const double k = NU_tol_knot;
  if (L->s < R->s - k) return -1;
  if (L->s >= R->s + k) return 1;
  auto before = [&] {
    L->s = std::min(L->s, R->s);
    return -1;
  };
  auto after = [&] {
    L->s = std::max(L->s, R->s);
    return 1;
  };
  if (L->at_s_knot == -1 && R->at_s_knot == 1) return before();
  if (L->at_s_knot == 1 && R->at_s_knot == -1) return after();
  if (L->t < R->t - k) return before();
  if (L->t >= R->t + k) return after();
  if (L->at_t_knot == -1 && R->at_t_knot == 1) return before();
  if (L->at_t_knot == 1 && R->at_t_knot == -1) return after();
  return 0;
}

void nu_ccxd_ins_eps(nu_xcc_header* header, nu_ccxd_eps** cursor, nu_ccxd_eps** entry)
{
  nu_ccxd_eps* e = *entry;
  if (!header->ccxd0) {
    header->ccxd0 = *cursor = e;
    return;
  }
  if (!*cursor) *cursor = header->ccxd0;
  const Bracket<nu_ccxd_eps> b =
      bracketEntry(header->ccxd0, cursor, [e](nu_ccxd_eps* c) { return nu_ccxd_cmp_eps(e, c); });
  if (b.lower && b.lower == b.upper) {
    combineFlags(b.lower, e);
    nu_db_ccxd_eps(entry);
    *cursor = b.lower;
    return;
  }
  linkBetween(&header->ccxd0, b, e, e);
  *cursor = e;
}

void* nu_Hcc_merge(nu_xcc_header* header, nu_ccxd_eps** ring)
{
  nu_ccxd_eps* cursor = header->ccxd0;
  while (*ring) {
    nu_ccxd_eps* e = *ring;
    *ring = e->next == e ? nullptr : e->next;
    detach(e);
    nu_ccxd_ins_eps(header, &cursor, &e);
  }
  return nullptr;
}

void nu_ccxd_ins(nu_ccxh* header, nu_ccxd** cursor, nu_ccxd* entry)
{
  insertPoint(header, cursor, entry, sameEntry);
}

void nu_ss_ins(nu_ccxh* header, nu_ccxd* entry, int dim)
{
  nu_ccxd* cursor = header->data;
  const int d = std::clamp(dim, 1, 3);
  insertPoint(header, &cursor, entry, [d](const nu_ccxd* a, const nu_ccxd* b) { return samePoint(a, b, d); });
}

void nu_ccxd_int(nu_ccxh* header, nu_ccxd** cursor, nu_ccxd* start, const double* end_point)
{
  nu_ccxd* S = start;
  nu_ccxd* E = S->next;
  if (!header->data) {
    header->data = S;
    header->count = 2;
    *cursor = E;
    return;
  }
  if (!*cursor) *cursor = header->data;
  const Bracket<nu_ccxd> b = bracketEntry(header->data, cursor, plainPlace(S));
  nu_ccxd* X = nullptr;
  if (b.upper && samePoint(b.upper, S, 3))
    X = b.upper;
  else if (b.lower && samePoint(b.lower, S, 3))
    X = b.lower;

  header->count += 2;
  if (!X) {
    linkBetween(&header->data, b, S, E);
  } else if (X == header->data || X->prev->flag != 1) {
    linkAfter(X, S, E);
    removeEntry(header, X);
  } else if (keepsApart(end_point, X)) {
    meetAtMean(X, S);
    linkAfter(X, S, E);
  } else {
    detach(E);
    linkAfter(X, E, E);
    --header->count;
    nu_db_ccxd(&S);
    removeEntry(header, X);
  }
  *cursor = E;
  absorbFollower(header, cursor, E, end_point);
}
