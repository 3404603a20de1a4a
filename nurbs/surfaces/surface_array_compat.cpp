// Surface array compatibility in eleven steps, each a pass over the array.

#include "nurbs/surfaces/surface_array_compat.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The limit is tested against the largest degree before the first raise, so status 201 leaves the
// degrees as they were.
constexpr int kMaxDegree = 31;

// A view of the caller's pointer table that owns nothing: i is the row (along v, n of them), j the
// column (along u, count of them).
struct Array {
  nu_surface*** S;
  int count, n;
  nu_surface*& at(int i, int j) const { return S[i][j]; }
  template <class F>
  void each(F f) const
  {
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < count; ++j)
        if (S[i][j]) f(S[i][j]);
  }
};

// lo and hi read the knots of the first and last domain nodes without a test, so both nodes must
// exist; complete sees to that for the array steps.
double lo(const nu_surface* s, bool u) { return *nu_snode_knot(s->node0, u); }
double hi(const nu_surface* s, bool u) { return *nu_snode_knot(s->noden, u); }

void clamp(const Array& A)
{
  A.each([](nu_surface* s) {
    nu_srf_knmeu(lo(s, true), hi(s, true), s);
    nu_srf_knmev(lo(s, false), hi(s, false), s);
  });
}

// Replaces the surface's contents by the raised copy's and frees the old.
bool raiseInPlace(nu_surface* s, bool u)
{
  // The transfer exchanges the contents of the two records, so s keeps its address and raised
  // leaves with the old net, which is then freed.
  nu_surface* raised = u ? nu_srf_deg_up_u(s) : nu_srf_deg_up_v(s);
  if (!raised) return false;
  nu_srf_transfer(s, raised);
  nu_db_srf(&raised);
  return true;
}

// Takes the maximum of each direction separately: degrees (2, 3) and (3, 1) both end as (3, 3),
// though no input had that pair.
int degrees(const Array& A)
{
  const nu_surface* first = A.at(0, 0);
  int mu = 0, mv = 0;
  bool equal = true;
  A.each([&](nu_surface* s) {
    mu = std::max(mu, s->mu);
    mv = std::max(mv, s->mv);
    equal = equal && s->mu == first->mu && s->mv == first->mv;
  });
  if (equal) return 0;
  if (mu > kMaxDegree || mv > kMaxDegree) return 201;
  int status = 0;
  // Once status is set both loops are skipped for the remaining surfaces, so the first failure's
  // code is the one returned.
  A.each([&](nu_surface* s) {
    while (!status && s->mu < mu)
      if (!raiseInPlace(s, true)) status = 202;
    while (!status && s->mv < mv)
      if (!raiseInPlace(s, false)) status = 203;
  });
  return status;
}

// When the states agree nothing is converted, so an all-rational array may still hold homogeneous
// points afterwards; scaleWeights therefore handles both forms.
void rationalState(const Array& A)
{
  const bool first = nu_srf_rational(A.at(0, 0));
  bool differ = false;
  A.each([&](nu_surface* s) { differ = differ || nu_srf_rational(s) != first; });
  if (!differ) return;
  A.each([](nu_surface* s) {
    // Homogeneous points become real before the flags say so.
    nu_srf_to_real(s);
    nu_srf_to_rat(s);
    s->ratu = s->ratv = 1;
  });
}

// Step 4 (u, per column) and step 5 (v, per row).
void intervals(const Array& A, bool u)
{
  // For u a line is an array column and k runs over its rows; for v the roles swap. get hides the
  // exchange of indices.
  const int lines = u ? A.count : A.n, across = u ? A.n : A.count;
  auto get = [&](int line, int k) { return u ? A.at(k, line) : A.at(line, k); };
  for (int line = 0; line < lines; ++line) {
    double starts = 0, lengths = 0;
    for (int k = 0; k < across; ++k) {
      starts += lo(get(line, k), u);
      lengths += hi(get(line, k), u) - lo(get(line, k), u);
    }
    const double start = line == 0 ? starts / across : hi(get(line - 1, 0), u);
    const double end = start + lengths / across;
    for (int k = 0; k < across; ++k) nu_srf_prm_ab(get(line, k), u ? 0 : 1, start, end);
  }
}

// Step 6 (u, per column) and step 7 (v, per row): every surface's knots
// into the line's first, then the first's into every other.
void commonKnots(const Array& A, bool u)
{
  const int lines = u ? A.count : A.n, across = u ? A.n : A.count;
  auto get = [&](int line, int k) { return u ? A.at(k, line) : A.at(line, k); };
  auto refine = u ? nu_refine_srf_u : nu_refine_srf_v;
  for (int line = 0; line < lines; ++line) {
    nu_surface* first = get(line, 0);
    // The first loop collects the union in the first surface, the second hands it out. With
    // interior knots 0.3, 0.5 and 0.7 in three surfaces, the second one can get 0.7 only after the
    // third has been visited. Knots are matched by value, so the line's intervals must already
    // agree.
    for (int k = 1; k < across; ++k) refine(get(line, k), first, NU_tol_knot);
    for (int k = 1; k < across; ++k) refine(first, get(line, k), NU_tol_knot);
  }
}

// The mean ratio of the weights along two lines of count nodes.
double weightRatio(nu_snode* a, bool aAlongU, nu_snode* b, bool bAlongU, int count, int dim)
{
  double sum = 0;
  for (int k = 0; k < count && a && b; ++k, a = nu_snode_next(a, aAlongU), b = nu_snode_next(b, bAlongU)) {
    // A missing point or a zero divisor gives the neutral ratio 1, which makes weights leave the
    // surface unscaled.
    if (!a->Pw || !b->Pw || b->Pw[dim] == 0.0) return 1.0;
    sum += a->Pw[dim] / b->Pw[dim];
  }
  return sum / count;
}

// A common factor on all weights leaves the shape unchanged; in real form only the entry at index
// dim is touched.
void scaleWeights(nu_surface* s, double r)
{
  const int dim = s->dim;
  const bool homogeneous = nu_srf_homogeneous(s);
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* x = row; x; x = x->unext) {
      if (!x->Pw) continue;
      // A homogeneous point scales as a whole to stay the same point.
      for (int k = homogeneous ? 0 : dim; k <= dim; ++k) x->Pw[k] *= r;
    }
  nu_boxdel(O(s));
}

int weights(const Array& A)
{
  if (!nu_srf_rational(A.at(0, 0))) return 0;
  // The order matters: each surface is matched to a neighbour that already has its final weights,
  // so the scale of the first surface spreads up the first column and from there along every row.
  for (int i = 0; i < A.n; ++i)
    for (int j = 0; j < A.count; ++j) {
      nu_surface* X = A.at(i, j);
      if (!nu_srf_rational(X)) return 801;
      double r = 1.0;
      if (j > 0) {
        nu_surface* L = A.at(i, j - 1);
        r = weightRatio(nu_snd_srf(L, 3, 1), false, X->node0, false, L->nv + L->mv, X->dim);
      } else if (i > 0) {
        nu_surface* D = A.at(i - 1, 0);
        r = weightRatio(nu_snd_srf(D, 1, 3), true, X->node0, true, D->nu + D->mu, X->dim);
      } else if (X->node0->Pw[X->dim] < 0) {
        r = -1.0;
      }
      if (r != 1.0) scaleWeights(X, r);
    }
  return 0;
}

// Sets two lines of count points to their midpoints.
void meet(nu_snode* a, nu_snode* b, bool alongU, int width)
{
  for (; a && b; a = nu_snode_next(a, alongU), b = nu_snode_next(b, alongU)) {
    if (!a->Pw || !b->Pw) continue;
    // Both points receive the same computed double, so the edges agree exactly and not just within
    // a tolerance: 1 and 3 both become 2.
    for (int k = 0; k < width; ++k) a->Pw[k] = b->Pw[k] = 0.5 * (a->Pw[k] + b->Pw[k]);
  }
}

// All v seams come before the u seams, so the four points at an interior corner end equal. With 0
// below and 4 above on the left, 2 and 6 on the right, the first pass gives 2, 2 and 4, 4, and the
// second sets all four to 3.
void sharedEdges(const Array& A)
{
  for (int l = 1; l < A.n; ++l)
    for (int j = 0; j < A.count; ++j) {
      nu_surface* below = A.at(l - 1, j);
      meet(nu_snd_srf(below, 1, 3), A.at(l, j)->node0, true, nu_srf_width(below));
      nu_boxdel(O(below));
      nu_boxdel(O(A.at(l, j)));
    }
  for (int b = 1; b < A.count; ++b)
    for (int i = 0; i < A.n; ++i) {
      nu_surface* left = A.at(i, b - 1);
      meet(A.at(i, b)->node0, nu_snd_srf(left, 3, 1), false, nu_srf_width(left));
      nu_boxdel(O(left));
      nu_boxdel(O(A.at(i, b)));
    }
}

// The length of the u (v) derivative at the end (start) of the direction,
// in the middle of the other.
double speed(nu_surface* s, bool u, bool atEnd)
{
  const double t = atEnd ? hi(s, u) : lo(s, u), m = 0.5 * (lo(s, !u) + hi(s, !u));
  std::vector<double> P(static_cast<std::size_t>(s->dim)), Su(P), Sv(P);
  // A failed evaluation counts as zero speed, which speeds then reports as a seam that cannot be
  // matched.
  if (nu_eval_srf_1(u ? t : m, u ? m : t, s, P.data(), Su.data(), Sv.data()) < 0) return 0.0;
  double sum = 0;
  for (double x : u ? Su : Sv) sum += x * x;
  return std::sqrt(sum);
}

// Step 10 (u, along the middle row) and step 11 (v, along the middle
// column).
int speeds(const Array& A, bool u)
{
  const int lines = u ? A.count : A.n;
  const int middle = u ? A.n / 2 : A.count / 2;
  auto get = [&](int line) { return u ? A.at(middle, line) : A.at(line, middle); };
  for (int line = 0; line + 1 < lines; ++line) {
    nu_surface* X = get(line);
    nu_surface* Y = get(line + 1);
    const double t = speed(X, u, true), o = speed(Y, u, false);
    // Dividing by o t shows the test: o/t + t/o must not exceed 1 / NU_tol_dist, so wildly
    // different speeds are refused before the division by t.
    if (t < NU_tol_mach || o < NU_tol_mach || (o * o + t * t) * NU_tol_dist > o * t) return u ? 1001 : 1101;
    // Stretching Y's interval by o / t divides its derivative by the same factor. With t = 2, o =
    // 4, X ending at 1 and Y of length 1, Y gets [1, 3] and its speed drops to 2. X was itself
    // adjusted in the previous pass of the loop, so the match carries along the array.
    const double a = hi(X, u), b = a + o * (hi(Y, u) - lo(Y, u)) / t;
    const int across = u ? A.n : A.count;
    // The whole line gets the interval, not just the middle surface, so the knots made common
    // earlier stay common.
    for (int k = 0; k < across; ++k) nu_srf_prm_ab(u ? A.at(k, line + 1) : A.at(line + 1, k), u ? 0 : 1, a, b);
  }
  return 0;
}

int runStep(const Array& A, int step)
{
  // Later steps build on earlier ones: knots are merged on equal degrees and intervals, and edge
  // points are paired one to one only once the knots agree. Steps 10 and 11 only change
  // parameters, so the edges from step 9 stay joined.
  switch (step) {
  case 1: clamp(A); return 0;
  case 2: return degrees(A);
  case 3: rationalState(A); return 0;
  case 4: intervals(A, true); return 0;
  case 5: intervals(A, false); return 0;
  case 6: commonKnots(A, true); return 0;
  case 7: commonKnots(A, false); return 0;
  case 8: return weights(A);
  case 9: sharedEdges(A); return 0;
  case 10: return speeds(A, true);
  case 11: return speeds(A, false);
  default: return 0;
  }
}

bool complete(const Array& A)
{
  if (!A.S || A.count < 1 || A.n < 1) return false;
  for (int i = 0; i < A.n; ++i) {
    if (!A.S[i]) return false;
    for (int j = 0; j < A.count; ++j)
      if (!A.S[i][j] || !A.S[i][j]->node0 || !A.S[i][j]->noden) return false;
  }
  return true;
}

int refine(const nu_surface* src, nu_surface* dst, double tol, bool u)
{
  if (!src || !dst || !src->node0 || !src->noden) return 0;
  const double* endCell = nu_snode_knot(src->noden, u);
  int inserted = 0;
  // Knots are told apart by the address of their double, not by value: nodes sharing one double
  // form a single knot, and their number is its multiplicity. The walk ends at the double of the
  // domain end, which is not inserted.
  for (nu_snode* n = nu_snode_next(src->node0, u); n && nu_snode_knot(n, u) != endCell;) {
    const double* cell = nu_snode_knot(n, u);
    int multiplicity = 0;
    for (; n && nu_snode_knot(n, u) == cell; n = nu_snode_next(n, u)) ++multiplicity;
    inserted += u ? nu_srf_add_knu(*cell, multiplicity, dst, tol) : nu_srf_add_knv(*cell, multiplicity, dst, tol);
  }
  return inserted;
}

}  // namespace

void nu_srf_ary_compat(nu_surface*** S, int count, int n, int step, int* status)
{
  int local = 0;
  int& result = status ? *status : local;
  const Array A{S, count, n};
  // An incomplete array returns before result is written, so the caller's status keeps its old
  // value.
  if (!complete(A)) return;
  if (step >= 1 && step <= 11) {
    result = 0;
    result = runStep(A, step);
    return;
  }
  if (step >= 0) return;
  const int last = std::min(-step, 11);
  for (int k = 1; k <= last; ++k) {
    result = 0;
    result = runStep(A, k);
    if (result) return;
  }
}

int nu_refine_srf_u(const nu_surface* src, nu_surface* dst, double tol) { return refine(src, dst, tol, true); }
int nu_refine_srf_v(const nu_surface* src, nu_surface* dst, double tol) { return refine(src, dst, tol, false); }

int nu_srf_compat(nu_surface** a, nu_surface** b, int* which)
{
  if (!a || !b || !which || !*a || !*b) return 0;
  *which = 0;
  nu_surface* column0[1] = {*a};
  nu_surface* column1[1] = {*b};
  nu_surface** column[2] = {column0, column1};
  int status = 0;
  // As a column the two share the u interval and u knots, but b follows a in v; the row pass then
  // makes v common and puts b after a in u.
  nu_srf_ary_compat(column, 1, 2, -7, &status);
  if (status) *which = 1;
  nu_surface* row0[2] = {*a, *b};
  nu_surface** row[1] = {row0};
  // This pass runs even after a failure of the first, and if it fails too, 2 replaces 1.
  nu_srf_ary_compat(row, 2, 1, -7, &status);
  if (status) *which = 2;
  nu_boxdel(O(*a));
  nu_boxdel(O(*b));
  // Undoes the side by side placement of the row pass. Two surfaces on [0, 1] × [0, 1] leave it
  // with v on [0.5, 1.5] and b's u on [1, 2], which is mapped back to [0, 1].
  nu_srf_chv_lnu(*b, lo(*a, true), hi(*a, true));
  nu_srf_chv_lnv(*b, lo(*a, false), hi(*a, false));
  return *which ? -1 : 0;
}
