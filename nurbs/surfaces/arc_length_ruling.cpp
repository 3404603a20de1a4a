// Arc-length matching of a spline family: every copy is split into Bezier
// spans and re-knotted by the fraction of its length at each span boundary;
// then, level by level, the smallest next boundary of any copy becomes a
// common knot (copies whose own boundary lies within eps move it there, the
// others get a Bezier break at the matching arc length), and each interval
// is halved while the copies' parameters of equal length fractions spread
// too far. Knot values of a Bezier chain can change without changing its
// shape, which is what makes the matching free of approximation.

#include "nurbs/surfaces/arc_length_ruling.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/arc_length_positions.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/representation.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/spline_family_skinning.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kDefaultTol = 0.05;
// The least share of the total length a span is given, so that a span of
// no length still keeps a knot interval of its own.
constexpr double kLeastShare = 1e-6;

double resolvedTol(double tol) { return tol > 0.0 ? tol : kDefaultTol; }

bool validList(const nu_curve* list) { return list && list->dim == 3 && list->nbs >= 2 && list->bs0; }

// Both end knots have multiplicity m.
bool clampedEnds(const nu_spline* bs)
{
  const nu_cnode* c = bs->node0;
  for (int i = 1; i < bs->m; ++i, c = c->prev)
    if (!c->prev || *c->prev->t != *bs->node0->t) return false;
  c = bs->noden;
  for (int i = 1; i < bs->m; ++i, c = c->next)
    if (!c->next || *c->next->t != *bs->noden->t) return false;
  return true;
}

// The stored knots of the run of equal values that starts at c.
std::vector<double*> runFrom(nu_cnode* c)
{
  std::vector<double*> run;
  const double value = *c->t;
  for (nu_cnode* n = c; n && *n->t == value; n = n->next) run.push_back(n->t);
  return run;
}

// The node that starts each span of non-zero width, paired with its cached
// length; false when the record does not list exactly these spans.
bool spansWithLengths(const nu_lbs* lengths, const nu_spline* bs, std::vector<nu_cnode*>& starts,
                      std::vector<double>& share)
{
  const nu_lsp* r = lengths->spans;
  for (nu_cnode* c = bs->node0; c != bs->noden; c = c->next) {
    if (!c || !c->next) return false;
    if (c->t == c->next->t) continue;
    if (!r || r->span != c) return false;
    starts.push_back(c);
    share.push_back(r->len);
    r = r->next == lengths->spans ? nullptr : r->next;
  }
  return r == nullptr && !starts.empty();
}

// One copy of the family and the last node of the run at the current level.
struct Member {
  nu_spline* bs;
  nu_cnode* at;
};

nu_cnode* runEnd(nu_cnode* c) { return const_cast<nu_cnode*>(nu_bs_run_end(c, nullptr)); }

// The parameter of the span starting at start where the fraction f of the
// span's length L is reached. A span of no length, or a location that
// lands on an end, takes the point proportional in parameter instead.
double parameterAtFraction(nu_spline* bs, nu_cnode* start, double L, double f, int* failed)
{
  const double t0 = *start->t, t1 = *start->next->t;
  const double proportional = t0 + f * (t1 - t0);
  if (!(L >= NU_tol_dist)) return proportional;
  bs->node = start;
  double P[8], t = proportional;
  int err = 0;
  nu_crvp_fs_sp(bs, f * L, L, 10.0 * NU_tol_dist, P, &t, &err);
  if (err) *failed = 1;
  const double margin = 10.0 * NU_tol_knot;
  if (!(t > t0 + margin && t < t1 - margin)) return proportional;
  return t;
}

double spanLength(nu_spline* bs, nu_cnode* start, int* failed)
{
  bs->node = start;
  int status = 0;
  const double L = nu_len_sp(bs, NU_tol_dist, &status);
  if (status) *failed = 1;
  return L;
}

// A Bezier break of full multiplicity at t inside the span that starts at
// start, its knot given the value v. False when the knot could not go in.
bool breakSpanAt(nu_spline* bs, nu_cnode* start, double t, double v)
{
  double* old = start->next->t;
  if (nu_bs_add_knot(t, bs->m, bs, NU_tol_knot) != bs->m) return false;
  nu_cnode* first = start->next;
  if (first->t == old) return false;
  *first->t = v;
  return true;
}

double spread(const std::vector<double>& t)
{
  const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
  return *hi - *lo;
}

// The copies' ring and what the measuring found about the family.
struct Measured {
  nu_spline* first = nullptr;
  double smallest = 1.0;
  double meanLength = 0.0;
  int degree = 0;
  int ratForm = 0;  // the first rational input's form
};

// Copies every spline of the list into the ring, splits it into Bezier
// spans, measures it and re-knots it by length; false for an unusable
// spline (the ring built so far stays in out for the caller to free).
bool copyAndMeasure(nu_curve* list, Measured& out, int* failed)
{
  nu_spline* s = list->bs0;
  nu_spline* last = nullptr;
  for (int i = 0; i < list->nbs; ++i, s = s->next) {
    if (!s || s->dim != 3 || !s->node0 || !s->noden) return false;
    nu_spline* copy = nu_bs_copy(s, out.first, last);
    if (!copy) return false;
    if (!out.first) out.first = copy;
    last = copy;
    nu_bs_Bez_spans(copy);
    int count = 0;
    out.meanLength += nu_len_bs(copy, NU_tol_dist, &count) / list->nbs;
    if (count) *failed = 1;
    nu_lbs* lengths = nu_lbs_of(copy);
    if (!lengths || !clampedEnds(copy)) return false;
    nu_bs_Bez_to_pc_al(lengths, copy, &out.smallest);
    if (*copy->node0->t != 0.0 || *copy->noden->t != 1.0) return false;
    out.degree = std::max(out.degree, copy->m);
    if (!out.ratForm && copy->rat) out.ratForm = copy->rat;
  }
  return true;
}

class Matching {
public:
  Matching(std::vector<Member> members, double tol, double eps, int* failed)
      : members_(std::move(members)), tol_(tol), eps_(eps), failed_(failed)
  {
  }

  // Walks the levels from 0 to 1; false when a knot could not be placed or
  // the copies do not reach the end together.
  bool run()
  {
    double level = 0.0;
    for (;;) {
      const double d = nextLevel();
      std::vector<nu_cnode*> starts;
      for (Member& m : members_) {
        if (!placeKnot(m, level, d)) return false;
        starts.push_back(m.at);
      }
      if (!refine(starts, level, d)) return false;
      int atEnd = 0;
      for (Member& m : members_) {
        m.at = advance(m.at, d);
        if (m.at == nullptr) return false;
        if (reachedEnd(m)) ++atEnd;
      }
      if (atEnd == static_cast<int>(members_.size())) return true;
      if (atEnd > 0) return false;
      level = d;
    }
  }

private:
  double nextLevel() const
  {
    double d = 1.0;
    for (const Member& m : members_) d = std::min(d, *m.at->next->t);
    return d;
  }

  static bool reachedEnd(const Member& m)
  {
    for (nu_cnode* c = m.bs->noden; c; c = c->next)
      if (c == m.at) return true;
    return false;
  }

  // The copy's next boundary moves to d when it lies within eps of it (the
  // end of the domain only when it is d); otherwise the span breaks at the
  // arc length of d.
  bool placeKnot(Member& m, double level, double d)
  {
    nu_cnode* next = m.at->next;
    const double k = *next->t;
    const bool isEnd = next == m.bs->noden;
    if (k < d + eps_ && (!isEnd || k == d)) {
      *next->t = d;
      return true;
    }
    const double L = spanLength(m.bs, m.at, failed_);
    const double t = parameterAtFraction(m.bs, m.at, L, (d - level) / (k - level), failed_);
    return breakSpanAt(m.bs, m.at, t, d);
  }

  // Halves [lo, hi] while the parameters of equal length fractions spread
  // by 0.9 tol or more; starts are the copies' span starts at lo.
  bool refine(const std::vector<nu_cnode*>& starts, double lo, double hi)
  {
    const std::size_t count = members_.size();
    std::vector<double> L(count), middle(count);
    for (std::size_t i = 0; i < count; ++i) {
      L[i] = spanLength(members_[i].bs, starts[i], failed_);
      middle[i] = parameterAtFraction(members_[i].bs, starts[i], L[i], 0.5, failed_);
    }
    const double limit = 0.9 * tol_;
    if (spread(middle) < limit && quarterSpread(starts, L, 0.25) < limit && quarterSpread(starts, L, 0.75) < limit)
      return true;
    const double mid = 0.5 * (lo + hi);
    if (!(mid > lo && mid < hi)) return true;
    std::vector<nu_cnode*> right(count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!breakSpanAt(members_[i].bs, starts[i], middle[i], mid)) return false;
      right[i] = runEnd(starts[i]->next);
    }
    return refine(starts, lo, mid) && refine(right, mid, hi);
  }

  double quarterSpread(const std::vector<nu_cnode*>& starts, const std::vector<double>& L, double f)
  {
    std::vector<double> t(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i)
      t[i] = parameterAtFraction(members_[i].bs, starts[i], L[i], f, failed_);
    return spread(t);
  }

  // The last node of the run at d, searched from the node at the previous
  // level past the knots refinement put between.
  static nu_cnode* advance(nu_cnode* at, double d)
  {
    nu_cnode* c = at;
    while (c->next && *c->next->t < d) c = c->next;
    if (!c->next || *c->next->t != d) return nullptr;
    return runEnd(c->next);
  }

  std::vector<Member> members_;
  double tol_, eps_;
  int* failed_;
};

int segmentCount(const nu_spline* bs) { return (bs->n - 1) / bs->m + 1; }

// The last step: equal span counts, one degree, one rational form, and the
// domain [0, mean length].
bool finishFamily(const Measured& family)
{
  const int segments = segmentCount(family.first);
  nu_spline* s = family.first;
  do {
    if (segmentCount(s) != segments) return false;
    while (s->m < family.degree) {
      const int before = s->m;
      nu_bs_Bez_up_deg(s);
      if (s->m == before) return false;
    }
    if (family.ratForm) {
      if (s->rat == 0) nu_bs_make_rat(s);
      if (s->rat == 1 && family.ratForm == -1) nu_bs_to_hom(s);
      if (s->rat == -1 && family.ratForm == 1) nu_bs_to_real(s);
    }
    if (family.meanLength >= NU_tol_dist) nu_bs_chv_ln(s, 0.0, family.meanLength);
    nu_sub_str_clr(&s->sub);
    s->node = s->node0;
    s = s->next;
  } while (s != family.first);
  return true;
}

}  // namespace

void nu_bs_Bez_to_pc_al(nu_lbs* lengths, nu_spline* bs, double* smallest)
{
  if (!lengths || !bs || !smallest || !bs->node0 || !bs->noden || !clampedEnds(bs)) return;
  std::vector<nu_cnode*> starts;
  std::vector<double> share;
  if (!spansWithLengths(lengths, bs, starts, share)) return;
  double total = 0.0;
  for (double l : share) total += l;
  if (total < NU_tol_dist) {
    for (std::size_t i = 0; i < starts.size(); ++i) share[i] = *starts[i]->next->t - *starts[i]->t;
  } else {
    for (double& l : share) l = std::max(l, kLeastShare * total);
  }
  double sum = 0.0;
  for (double l : share) sum += l;
  std::vector<double> boundary(starts.size());
  double cumulative = 0.0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    cumulative += share[i];
    *smallest = std::min(*smallest, share[i] / sum);
    boundary[i] = i + 1 == starts.size() ? 1.0 : cumulative / sum;
  }
  // All runs are read before any value changes, so that a new value equal
  // to an old one cannot join two runs.
  nu_cnode* head = bs->node0;
  while (head->prev) head = head->prev;
  std::vector<std::vector<double*>> runs{runFrom(head)};
  for (nu_cnode* c : starts) runs.push_back(runFrom(c->next));
  for (double* t : runs[0]) *t = 0.0;
  for (std::size_t i = 0; i < starts.size(); ++i)
    for (double* t : runs[i + 1]) *t = boundary[i];
  nu_sub_str_clr(&bs->sub);
  bs->node = bs->node0;
}

nu_spline* nu_bs_cmp_albs(nu_curve* list, double tol, int* status)
{
  if (status) *status = 0;
  if (!validList(list)) return nullptr;
  tol = resolvedTol(tol);
  int failed = 0;
  Measured family;
  bool ok = copyAndMeasure(list, family, &failed);
  if (ok) {
    const double eps = std::min(tol > 0.1 ? 0.01 : 0.1 * tol, 0.5 * family.smallest);
    std::vector<Member> members;
    nu_spline* s = family.first;
    do {
      members.push_back({s, s->node0});
      s = s->next;
    } while (s != family.first);
    ok = Matching(std::move(members), tol, eps, &failed).run() && finishFamily(family);
  }
  if (status && failed) *status = 1;
  if (!ok) {
    nu_db_bs_loop(&family.first);
    return nullptr;
  }
  return family.first;
}

nu_surface* nu_srf_rul_albs(nu_curve* list, double tol, int* status)
{
  if (status) *status = 0;
  if (!validList(list)) return nullptr;
  int failed = 0;
  nu_spline* family = nu_bs_cmp_albs(list, resolvedTol(tol), &failed);
  if (status && failed) *status = 1;
  if (!family) return nullptr;
  nu_surface* srf = nu_srf_lin_cmp_bs(list->nbs, family);
  nu_db_bs_loop(&family);
  return srf;
}
