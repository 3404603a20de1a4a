// Compatible cubic fitting and interpolation of point sets
// (compatible_cubic_fitting.h). One family drives both operations: the
// sets are fitted one after another on the common knots, a failing span is
// halved in every spline built so far and gains a point in every set, and
// the splines fitted before the last refinement are solved again at the
// end. What differs is how a set's points are placed and how a span is
// tested, which the two operations supply.

#include "nurbs/curves/compatible_cubic_fitting.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/span_sampling.h"
#include "nurbs/curves/spline_planes.h"

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

namespace {

constexpr int kNoHandleDirection = 5;
constexpr int kRefinementLimited = 8;
constexpr int kAborted = 9;

using Point = std::vector<double>;

nu_cpoint* pointAt(const nu_cp_list* list, int index)
{
  nu_cpoint* p = list->cp1;
  for (int i = 0; i < index && p; ++i) p = p->next;
  return p;
}

nu_cpoint* insertAfter(nu_cp_list* list, nu_cpoint* p)
{
  nu_cpoint* q = nu_bld_cpt(p->next, p, list->dim);
  if (list->cpn == p) list->cpn = q;
  ++list->n;
  return q;
}

// The i-th direction of a chain, or null.
const double* directionAt(const nu_cpoint* chain, int i)
{
  for (int k = 0; k < i && chain; ++k) chain = chain->next;
  return chain ? chain->P : nullptr;
}

// One point set: its interpolant I, the points its spline S passes
// through at S's knots, and the list whose second and second-to-last
// points size the end handles.
struct Member {
  nu_spline* I = nullptr;
  nu_cp_list* targets = nullptr;
  const nu_cp_list* handleList = nullptr;
  nu_spline* S = nullptr;
};

// S's end handles from I: S's first control point is I's; the second is
// I's second for two single spans, the first for a natural end, else a
// third of the distance to the list's second point along I's first leg.
// The end is the mirror image.
void setEndHandles(nu_spline* S, const nu_spline* I, const nu_cp_list* list, int a, int b)
{
  const int d = S->dim;
  const bool single = I->n == 1 && S->n == 1;
  struct End {
    nu_cnode *s0, *s1;
    const nu_cnode *i0, *i1;
    const double* near;
    int type;
  } ends[2] = {
      {S->node0, S->node0->next, I->node0, I->node0->next, list->cp1->next->P, a},
      {nu_bs_node_at(S, S->n + 2), nu_bs_node_at(S, S->n + 1), nu_bs_node_at(I, I->n + 2), nu_bs_node_at(I, I->n + 1),
       list->cpn->prev->P, b},
  };
  for (const End& e : ends) {
    nu_V_copy(e.i0->Pw, e.s0->Pw, d);
    if (single) {
      nu_V_copy(e.i1->Pw, e.s1->Pw, d);
    } else if (e.type == 3) {
      nu_V_copy(e.s0->Pw, e.s1->Pw, d);
    } else {
      Point u(static_cast<std::size_t>(d));
      nu_V_AmB(e.i1->Pw, e.i0->Pw, u.data(), d);
      if (!nu_V_norm(u.data(), d)) return;
      nu_V_ApbB(e.s0->Pw, nu_v_dist(e.i0->Pw, e.near, d) / 3, u.data(), e.s1->Pw, d);
    }
  }
}

// The plane through I(tau) normal to I's tangent there cuts the span P
// (started at t) within tol of I(tau); false also for a zero tangent.
bool sampleFits(nu_spline* P, nu_spline* I, double tau, double t, double tol)
{
  const int d = I->dim;
  Point X(static_cast<std::size_t>(d)), D(X), Y(X), DY(X);
  if (nu_eval_bs_1(tau, I, X.data(), D.data()) < 0 || !nu_V_norm(D.data(), d)) return false;
  P->node = P->node0;
  nu_cpoint chain[2];
  if (nu_x_sp_pln(P, &t, tol, X.data(), D.data(), nu_set_cp1(&chain[0], &chain[1], Y.data(), DY.data())) <= 0)
    return false;
  return nu_v_dist2(X.data(), Y.data(), d) < tol * tol;
}

// The fitting loop shared by both operations.
class Family {
public:
  // span test (member, span index, power-form span, u0, u1) -> passes
  using SpanTest = std::function<bool(Member&, int, nu_spline*, double, double)>;
  // a new point in member j's targets after point i, for the span middle
  using AddPoint = std::function<void(Member&, int, double)>;

  Family(bool periodic, int a, int b, int largestSet)
      : periodic_(periodic), a_(a), b_(b), spanLimit_(4 * largestSet + 16)
  {
  }
  ~Family()
  {
    if (work_) nu_Bez_ret(&work_);
    for (Member& m : members) {
      if (m.I) nu_db_bs(&m.I);
      if (m.targets) nu_db_cpl(&m.targets);
      if (m.S) nu_db_bs(&m.S);
    }
  }
  Family(const Family&) = delete;
  Family& operator=(const Family&) = delete;

  // A new cubic for member k: the start knots for the first, the first's
  // knots for the others.
  nu_spline* newSpline(int k, int dim, const std::function<void(nu_spline*)>& startKnots)
  {
    const int n = k == 0 ? startSpans_ : members[0].S->n;
    nu_spline* S = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, n, 0, periodic_ ? 2 : 0, 0);
    if (k == 0)
      startKnots(S);
    else
      nu_set_bs_dup_kn(members[0].S, S);
    S->node = S->node0;
    return S;
  }
  void setStartSpans(int n) { startSpans_ = n; }

  // Solves member k's spline through its targets: 0 or the solver's status.
  int solve(Member& m)
  {
    nu_spline* S = m.S;
    S->node = S->node0;
    int status = 0;
    if (periodic_) {
      nu_bsp_cub_coef(S, m.targets->cp1, &status);
    } else {
      setEndHandles(S, m.I, m.handleList, a_, b_);
      nu_set_cub_int_coef_soe(S, S->n - 1, m.targets->cp1->next, a_, b_, &status);
    }
    S->node = S->node0;
    return status;
  }

  // Fits member k until every span passes (test may be null: no
  // refinement): 0, or a status that ends the operation.
  int fit(int k, const SpanTest& test, const AddPoint& add)
  {
    Member& m = members[static_cast<std::size_t>(k)];
    for (;;) {
      if (nu_check_abort()) return kAborted;
      if (const int status = solve(m)) return status;
      if (!test) return 0;
      const std::vector<double> u = nu__domain_knots(m.S);
      std::vector<int> failing;
      for (int i = 0; i + 1 < static_cast<int>(u.size()); ++i) {
        nu_find_cnode((u[i] + u[i + 1]) / 2, m.S);
        nu_spline* pow = nu_bs_sp_to_pow(m.S, work_, nullptr);
        if (!pow) continue;  // a zero-length span has nothing to test
        work_ = pow;
        if (!test(m, i, work_, u[i], u[i + 1])) failing.push_back(i);
      }
      if (failing.empty()) return 0;
      // From the last failing span back, so earlier indices stay valid.
      for (auto it = failing.rbegin(); it != failing.rend(); ++it) {
        const int i = *it;
        const double middle = (u[i] + u[i + 1]) / 2;
        for (int j = 0; j <= k; ++j) {
          nu_spline* S = members[static_cast<std::size_t>(j)].S;
          const int inserted = periodic_ ? nu_bsp_add_kn_eps(middle, 1, S, NU_tol_knot)
                                         : nu_bs_add_kn_eps(middle, 1, S, NU_tol_knot);
          if (inserted <= 0) return kRefinementLimited;
        }
        for (Member& other : members)
          if (other.targets) add(other, i, middle);
      }
      lastRefined_ = k;
      if (m.S->n > spanLimit_) return kRefinementLimited;
    }
  }

  // The splines fitted before the last refinement, on the final knots.
  int resolveEarlier()
  {
    for (int j = 0; j < lastRefined_; ++j)
      if (const int status = solve(members[static_cast<std::size_t>(j)])) return status;
    return 0;
  }

  // Takes the splines out, linked in a ring in set order (count from the
  // first member).
  nu_spline* releaseRing(int count)
  {
    nu_spline* first = nullptr;
    for (int j = 0; j < count; ++j) {
      nu_spline* S = members[static_cast<std::size_t>(j)].S;
      members[static_cast<std::size_t>(j)].S = nullptr;
      if (!first) {
        first = S;
        continue;
      }
      S->prev = first->prev;
      S->next = first;
      first->prev->next = S;
      first->prev = S;
    }
    return first;
  }

  std::vector<Member> members;

private:
  bool periodic_;
  int a_, b_;
  int spanLimit_;
  int startSpans_ = 1;
  int lastRefined_ = -1;
  nu_spline* work_ = nullptr;
};

int startSpans(int largest, int a)
{
  const int n = largest < 2 ? 1 : largest < 10 ? 2 : largest < 100 ? 4 : largest < 1000 ? 8 : 16;
  return a == 2 ? std::max(n, 4) : n;
}

// Multiplies every stored knot of bs once by f.
void scaleKnots(nu_spline* bs, double f)
{
  nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  std::set<double*> done;
  for (; c; c = c->next)
    if (done.insert(c->t).second) *c->t *= f;
}

}  // namespace

nu_spline* nu_bs_cmp_cub_fit_pts(const nu_cpl_list* lists, double tol, const nu_cpoint* start_dirs,
                                 const nu_cpoint* end_dirs, int a, int b, int* status)
{
  *status = 0;
  if (!lists || lists->n < 1 || !lists->cpl1) return nullptr;
  std::vector<const nu_cp_list*> sets;
  int largest = 0;
  for (const nu_cp_list* l = lists->cpl1; l && static_cast<int>(sets.size()) < lists->n; l = l->next) {
    sets.push_back(l);
    largest = std::max(largest, l->n);
  }
  const bool periodic = a == 2 || b == 2;
  Family family(periodic, a, b, largest);
  family.setStartSpans(startSpans(largest, a));
  family.members.resize(sets.size());
  double total = 0;
  // The point of member m's interpolant at the common parameter u in [0, 1].
  auto onInterpolant = [](const Member& m, double u, double* X) {
    const double t0 = *m.I->node0->t, tn = *m.I->noden->t;
    nu_eval_bs_0(t0 + u * (tn - t0), m.I, X);
  };
  const Family::SpanTest test = [&](Member& m, int, nu_spline* P, double u0, double u1) {
    const double t0 = *m.I->node0->t, L = *m.I->noden->t - t0;
    const double tau0 = t0 + u0 * L, tau1 = t0 + u1 * L;
    std::vector<double> inside;
    for (double tau : nu__domain_knots(m.I))
      if (tau > tau0 && tau <= tau1) inside.push_back(tau);
    for (int k : nu__coarse_to_fine(static_cast<int>(inside.size()))) {
      const double tau = inside[static_cast<std::size_t>(k - 1)];
      if (!sampleFits(P, m.I, tau, u0 + (tau - tau0) / (tau1 - tau0) * (u1 - u0), tol)) return false;
    }
    return true;
  };
  const Family::AddPoint add = [&](Member& m, int i, double middle) {
    nu_cpoint* p = insertAfter(m.targets, pointAt(m.targets, i));
    onInterpolant(m, middle, p->P);
  };
  for (std::size_t k = 0; k < sets.size(); ++k) {
    Member& m = family.members[k];
    const double* T0 = directionAt(start_dirs, static_cast<int>(k));
    const double* T1 = directionAt(end_dirs, static_cast<int>(k));
    int reported = 0;
    m.I = periodic ? nu_bsp_cub_intp_cpl(sets[k], 0, &reported)
                   : nu_bs_cub_intp_cpl(sets[k], T0, T0 ? -2 : a, T1, T1 ? -2 : b, 0, &reported);
    if (reported || !m.I) {
      *status = reported ? reported : 2;
      return nullptr;
    }
    m.handleList = sets[k];
    total += *m.I->noden->t;
    m.S = family.newSpline(static_cast<int>(k), m.I->dim, [](nu_spline* S) { nu_set_bs_unif_kn(0, 1, S); });
    const std::vector<double> u = nu__domain_knots(m.S);
    m.targets = nu_bld_cpl(nullptr, nullptr, static_cast<int>(u.size()), m.I->dim);
    nu_cpoint* p = m.targets->cp1;
    for (double uj : u) {
      onInterpolant(m, uj, p->P);
      p = p->next;
    }
    if (!periodic) {
      nu_V_copy(m.I->node0->Pw, m.targets->cp1->P, m.I->dim);
      nu_V_copy(nu_bs_node_at(m.I, m.I->n + 2)->Pw, m.targets->cpn->P, m.I->dim);
    }
    if (const int s = family.fit(static_cast<int>(k), test, add)) {
      *status = s;
      return nullptr;
    }
  }
  if (const int s = family.resolveEarlier()) {
    *status = s;
    return nullptr;
  }
  const double scale = total / static_cast<double>(sets.size());
  for (Member& m : family.members) scaleKnots(m.S, scale);
  return family.releaseRing(static_cast<int>(sets.size()));
}

namespace {

// A row's points with two more values each: the point's parameter on the
// row's interpolant, then its span allowance x (t_k - t_{k-1}) (0 for the
// first point, and everywhere for x <= 0).
nu_cp_list* augmented(const std::vector<const double*>& points, int dim, const nu_spline* I, double x)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, static_cast<int>(points.size()), dim + 2);
  const std::vector<double> t = nu__domain_knots(I);
  nu_cpoint* p = list->cp1;
  for (std::size_t k = 0; k < points.size() && p; ++k, p = p->next) {
    nu_V_copy(points[k], p->P, dim);
    p->P[dim] = k < t.size() ? t[k] : t.back();
    p->P[dim + 1] = (k == 0 || x <= 0 || k >= t.size()) ? 0.0 : x * (t[k] - t[k - 1]);
  }
  return list;
}

// The interpolant of a set of points (a plain list of their coordinates).
nu_spline* interpolant(const std::vector<const double*>& points, int dim, bool periodic, const double* T0, int a,
                       const double* T1, int b, int* status)
{
  nu_cp_list* plain = nu_bld_cpl(nullptr, nullptr, static_cast<int>(points.size()), dim);
  nu_cpoint* p = plain->cp1;
  for (const double* X : points) {
    nu_V_copy(X, p->P, dim);
    p = p->next;
  }
  nu_spline* I = periodic ? nu_bsp_cub_intp_cpl(plain, 0, status) : nu_bs_cub_intp_cpl(plain, T0, a, T1, b, 0, status);
  nu_db_cpl(&plain);
  return I;
}

// The cross direction at row `at` (0 first, else last) of column i: the
// given one, else estimated from the two to four rows at that edge in the
// direction of travel; false when no estimate can be made.
bool crossDirection(const std::vector<std::vector<const double*>>& rows, int i, bool first, const double* given,
                    double* D, int dim)
{
  if (given) {
    nu_V_copy(given, D, dim);
    return true;
  }
  const int nv = static_cast<int>(rows.size());
  auto R = [&](int j) { return rows[static_cast<std::size_t>(first ? j : nv - 1 - j)][static_cast<std::size_t>(i)]; };
  int status = 0;
  if (nv == 2) {
    nu_V_AmB(R(1), R(0), D, dim);
    if (!first) nu_V_aA(-1, D, D, dim);
    return nu_V_norm(D, dim) != 0;
  }
  if (nv == 3) {
    if (first)
      nu_set_cir_tan_3pt(0, R(0), R(1), R(2), D, dim, &status);
    else
      nu_set_cir_tan_3pt(2, R(2), R(1), R(0), D, dim, &status);
  } else if (first) {
    nu_set_cub_dP_4pt(0, R(0), R(1), R(2), R(3), D, dim, &status);
  } else {
    nu_set_cub_dP_4pt(1, R(3), R(2), R(1), R(0), D, dim, &status);
  }
  return status != 1;
}

}  // namespace

nu_spline* nu_bs_cmp_cub_rintp(const nu_sp_array* grid, double x, const nu_cpoint* start_dirs,
                               const nu_cpoint* end_dirs, int a, int b, const nu_cpoint* first_row_dirs,
                               const nu_cpoint* last_row_dirs, nu_spline** first_handles,
                               nu_spline** last_handles, int* status)
{
  *status = 0;
  if (first_handles) *first_handles = nullptr;
  if (last_handles) *last_handles = nullptr;
  if (!grid || !grid->sp1 || grid->nu < 2 || grid->nv < 1) return nullptr;
  const int dim = grid->dim, nu = grid->nu, nv = grid->nv;
  std::vector<std::vector<const double*>> rows;
  for (const nu_spt* r = grid->sp1; r && static_cast<int>(rows.size()) < nv; r = r->vnext) {
    rows.emplace_back();
    for (const nu_spt* p = r; p && static_cast<int>(rows.back().size()) < nu; p = p->unext) rows.back().push_back(p->P);
    if (static_cast<int>(rows.back().size()) < nu) return nullptr;
  }
  if (static_cast<int>(rows.size()) < nv) return nullptr;
  const bool periodic = a == 2;
  // Sets: the rows, then the last-row handles, then the first-row handles.
  std::vector<std::vector<const double*>> sets = rows;
  std::vector<Point> handlePoints;
  handlePoints.reserve(2 * static_cast<std::size_t>(nu));
  const bool wantLast = last_row_dirs && last_handles && nv >= 2;
  const bool wantFirst = first_row_dirs && first_handles && nv >= 2;
  for (const bool first : {false, true}) {
    if (!(first ? wantFirst : wantLast)) continue;
    const int at = first ? 0 : nv - 1, next = first ? 1 : nv - 2;
    std::vector<const double*> set;
    for (int i = 0; i < nu; ++i) {
      Point D(static_cast<std::size_t>(dim));
      if (!crossDirection(rows, i, first, directionAt(first ? first_row_dirs : last_row_dirs, i), D.data(), dim)) {
        *status = kNoHandleDirection;
        return nullptr;
      }
      const double* P = rows[static_cast<std::size_t>(at)][static_cast<std::size_t>(i)];
      const double reach = nu_v_dist(P, rows[static_cast<std::size_t>(next)][static_cast<std::size_t>(i)], dim) / 3;
      handlePoints.emplace_back(static_cast<std::size_t>(dim));
      nu_V_ApbB(P, first ? reach : -reach, D.data(), handlePoints.back().data(), dim);
      set.push_back(handlePoints.back().data());
    }
    sets.push_back(set);
  }
  Family family(periodic, a, b, nu);
  family.setStartSpans(nu - 1);
  family.members.resize(sets.size());
  for (std::size_t k = 0; k < sets.size(); ++k) {
    Member& m = family.members[k];
    const bool row = static_cast<int>(k) < nv;
    int reported = 0;
    m.I = row ? interpolant(sets[k], dim, periodic, directionAt(start_dirs, static_cast<int>(k)), a,
                            directionAt(end_dirs, static_cast<int>(k)), b, &reported)
              : interpolant(sets[k], dim, periodic, nullptr, 1, nullptr, 1, &reported);
    if (reported || !m.I) {
      *status = reported ? reported : 2;
      return nullptr;
    }
    m.targets = augmented(sets[k], dim, m.I, x);
    m.handleList = m.targets;
  }
  // The rows' interpolants side by side for the averaged knots.
  auto averagedKnots = [&](nu_spline* S) {
    for (int j = 0; j + 1 < nv; ++j) family.members[static_cast<std::size_t>(j)].I->next = family.members[static_cast<std::size_t>(j) + 1].I;
    nu_set_bs_ave_kn(nv, family.members[0].I, S);
    for (int j = 0; j < nv; ++j) family.members[static_cast<std::size_t>(j)].I->next = family.members[static_cast<std::size_t>(j)].I;
  };
  const Family::SpanTest test = [&](Member& m, int i, nu_spline* P, double u0, double u1) {
    const nu_cpoint* p = pointAt(m.targets, i);
    const double p0 = p->P[dim], p1 = p->next->P[dim], e = p->next->P[dim + 1];
    for (int j = 1; j <= 3; ++j)
      if (!sampleFits(P, m.I, p0 + j * (p1 - p0) / 4, u0 + j * (u1 - u0) / 4, e)) return false;
    return true;
  };
  const Family::AddPoint add = [&](Member& m, int i, double) {
    nu_cpoint* p = pointAt(m.targets, i);
    nu_cpoint* q = insertAfter(m.targets, p);
    const double t = (p->P[dim] + q->next->P[dim]) / 2;
    nu_eval_bs_0(t, m.I, q->P);
    q->P[dim] = t;
    q->P[dim + 1] = q->next->P[dim + 1];
  };
  for (std::size_t k = 0; k < sets.size(); ++k) {
    Member& m = family.members[k];
    m.S = family.newSpline(static_cast<int>(k), dim, averagedKnots);
    if (const int s = family.fit(static_cast<int>(k), x > 0 ? test : Family::SpanTest(), add)) {
      *status = s;
      return nullptr;
    }
  }
  if (const int s = family.resolveEarlier()) {
    *status = s;
    return nullptr;
  }
  // Handles come off the end: the first-row ones last.
  std::size_t count = sets.size();
  if (wantFirst) {
    *first_handles = family.members[--count].S;
    family.members[count].S = nullptr;
  }
  if (wantLast) {
    *last_handles = family.members[--count].S;
    family.members[count].S = nullptr;
  }
  return family.releaseRing(nv);
}
