/*
 * Cleans and refines the entry list of a tolerant curve/curve intersection, and uses such an
 * intersection to decide whether two splines coincide. The list routines copy the ring into a
 * vector first and then fold, flag, free or move its entries; in from and to, 0 means joined to
 * the neighbour on that side. The same-curve test rejects by the middle and the ends of P before
 * it pays for a full intersection of two temporary one-spline curves.
 */
#include "nurbs/cci/same_curves.h"

#include "nurbs/cci/point_lists.h"
#include "nurbs/cci/tolerant_curve_pairs.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/project/closest_curve_points.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double startOf(const nu_spline* bs) { return *bs->node0->t; }
double endOf(const nu_spline* bs) { return *bs->noden->t; }

std::vector<nu_ccxd_eps*> ringOf(nu_ccxd_eps* head)
{
  std::vector<nu_ccxd_eps*> v;
  // The vector is a snapshot, so callers can free or relink entries while walking it; meeting head
  // again ends the single turn round the ring.
  for (nu_ccxd_eps* e = head; e; e = e->next == head ? nullptr : e->next) v.push_back(e);
  return v;
}

bool clearOfEnds(double x, const nu_curve* crv)
{
  const double a = startOf(crv->bs0), b = endOf(crv->bs0->prev);
  return std::fabs(x - a) > NU_tol_knot && std::fabs(x - b) > NU_tol_knot;
}

bool interior(const nu_ccxd_eps* V, const nu_ccxd_eps* E, const nu_ccxd_eps* N, const nu_curve* A, const nu_curve* B)
{
  return E->from == 0 && E->to == 0 && clearOfEnds(E->s, A) && clearOfEnds(E->t, B) && N->from == 0 &&
         N->md_A_to_B && N->md_B_to_A && V->to == 0 && V->md_A_to_B && V->md_B_to_A;
}

// Nearest point of spline bs to X: parameter and point; false when none.
bool footOn(nu_spline* bs, const double* X, double* t, double* P)
{
  int status = 0;
  // The current span node is the caller's state and is put back whether or not a foot was found.
  nu_cnode* saved = bs->node;
  const bool found = nu_cls_pt_bs(bs, X, t, &status) == 1 && nu_eval_bs_0(*t, bs, P) >= 0;
  bs->node = saved;
  return found;
}

double dist3(const double* a, const double* b) { return nu_v_dist(a, b, 3); }

// A one-spline curve over bs, taken out of its ring; undone by release.
struct Borrowed {
  nu_spline* bs;
  nu_spline* next;
  nu_spline* prev;
  nu_cnode* node;
  nu_curve* crv;

  explicit Borrowed(nu_spline* s) : bs(s), next(s->next), prev(s->prev), node(s->node), crv(nu_bld_crv(s->dim))
  {
    // A ring of one makes the temporary curve see this spline alone. The neighbours' links to bs
    // are not touched, so putting back its own two pointers restores the ring.
    bs->next = bs->prev = bs;
    crv->bs0 = crv->bs = bs;
    crv->nbs = 1;
  }
  ~Borrowed()
  {
    // The curve must let go of bs before it is deleted, as the spline stays the caller's.
    crv->bs0 = crv->bs = nullptr;
    crv->nbs = 0;
    nu_ob* o = O(crv);
    nu_delete(&o);
    bs->next = next;
    bs->prev = prev;
    bs->node = node;
  }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
};

double endGap(nu_spline* P, double p, nu_spline* Q, double q)
{
  double X[3] = {0, 0, 0}, Y[3] = {0, 0, 0};
  nu_cnode* sp = P->node;
  nu_cnode* sq = Q->node;
  nu_eval_bs_0(p, P, X);
  nu_eval_bs_0(q, Q, Y);
  P->node = sp;
  Q->node = sq;
  return dist3(X, Y);
}

// The inner intersection's answer: direction d when it covers all of P
// as one run, else 0; maxd raised to the foot entries' distances.
int coversP(nu_xcc_header* h, nu_spline* P, int d, double* maxd)
{
  // Full cover needs entries at both ends of P and to = 0 at each entry before the end; one gap in
  // between is enough for 0.
  const std::vector<nu_ccxd_eps*> v = ringOf(h->ccxd0);
  if (v.empty() || std::fabs(v.front()->s - startOf(P)) > NU_tol_knot ||
      std::fabs(v.back()->s - endOf(P)) > NU_tol_knot)
    return 0;
  for (nu_ccxd_eps* e : v) {
    if (e->md_A_to_B || e->md_B_to_A) *maxd = std::max(*maxd, e->dist);
    if (e->s < endOf(P) - NU_tol_knot && e->to != 0) return 0;
  }
  return d;
}

int sameCurve(nu_spline* P, nu_spline* Q, double eps, double* maxd, int* err)
{
  *err = 0;
  *maxd = 0;
  if (!P || !Q || P->dim != Q->dim) return 0;
  const double a = startOf(P), b = endOf(P);
  double X[3] = {0, 0, 0}, TX[3] = {0, 0, 0}, Y[3] = {0, 0, 0}, TY[3] = {0, 0, 0};
  nu_cnode* sp = P->node;
  nu_eval_bs_1(0.5 * (a + b), P, X, TX);
  P->node = sp;
  double t = 0;
  if (!footOn(Q, X, &t, Y)) return 0;
  *maxd = dist3(X, Y);
  if (*maxd > eps) return 0;
  double P2[3] = {0, 0, 0};
  nu_cnode* sq = Q->node;
  nu_eval_bs_1(t, Q, P2, TY);
  Q->node = sq;
  // The tangents at the middle and at its foot give the direction, which pairs the ends: a goes
  // with Q's start for d = 1 and with Q's end for d = -1.
  const int d = nu_v_dot(TX, TY, P->dim) > 0 ? 1 : -1;
  const double c = startOf(Q), e = endOf(Q);
  *maxd = std::max({*maxd, endGap(P, a, Q, d > 0 ? c : e), endGap(P, b, Q, d > 0 ? e : c)});
  if (*maxd > eps) return 0;
  Borrowed bp(P), bq(Q);
  nu_xcc_header* h = nu_bld_ccxh_eps(O(bp.crv), O(bq.crv), eps, nullptr);
  nu_x_crv_crv_eps(h, err);
  const int answer = *err ? 0 : coversP(h, P, d, maxd);
  // The header refers to the borrowed curves, so it is freed before bp and bq are undone on
  // return.
  nu_db_ccxh_eps(&h);
  return answer;
}

// The sorted, folded entries of the list, relinked as the list.
std::vector<nu_ccxd_eps*> sortAndFold(nu_xcc_header* hdr)
{
  std::vector<nu_ccxd_eps*> v = ringOf(hdr->ccxd0);
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && nu_ccxd_cmp_eps(v[j], v[j - 1]) < 0; --j) std::swap(v[j], v[j - 1]);
  // Only the points are compared, not s and t, so on a closed curve an entry at the end can fold
  // into the one at the start. Flags set in the entry about to be freed are carried over first.
  auto fold = [](nu_ccxd_eps* from, nu_ccxd_eps* into) {
    if (nu_v_dist(from->A, into->A, 3) > 1e-10 || nu_v_dist(from->B, into->B, 3) > 1e-10) return false;
    for (auto f : {&nu_ccxd_eps::at_s_knot, &nu_ccxd_eps::at_t_knot, &nu_ccxd_eps::md_A_to_B, &nu_ccxd_eps::md_B_to_A})
      if (from->*f) into->*f = from->*f;
    return true;
  };
  std::vector<nu_ccxd_eps*> out;
  for (nu_ccxd_eps* e : v) {
    if (!out.empty() && fold(out.back(), e)) {
      nu_db_ccxd_eps(&out.back());
      out.pop_back();
    }
    out.push_back(e);
  }
  if (out.size() > 1 && fold(out.back(), out.front())) {
    nu_db_ccxd_eps(&out.back());
    out.pop_back();
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i]->next = out[(i + 1) % out.size()];
    out[(i + 1) % out.size()]->prev = out[i];
  }
  hdr->ccxd0 = out.empty() ? nullptr : out.front();
  return out;
}

// 0 when an entry within eps lies at the same parameter as v[i] (modulo
// the period T) or at the next distinct parameter met stepping by dir;
// else 1. The walk wraps for a closed A and stops at the list's end for an
// open one.
int neighbourFlag(const std::vector<nu_ccxd_eps*>& v, std::size_t i, int dir, bool closed, double T, double eps)
{
  // With T = 10 the parameters 0 and 10 differ by fmod(10, 10) = 0 and count as one place; T = 0
  // compares them as they are.
  auto same = [T](double x, double y) {
    double d = std::fabs(x - y);
    if (T > 0) d = std::fmod(d, T), d = std::min(d, T - d);
    return d <= NU_tol_knot;
  };
  const long n = static_cast<long>(v.size());
  // Example for dir 1 from s = 1 with further entries at 2, 2 and 3, none within eps: both at 2
  // are looked at, and the change to 3 ends the walk.
  double group = v[i]->s;
  bool second = false;
  for (long step = 1; step < n; ++step) {
    long j = static_cast<long>(i) + dir * step;
    if (!closed && (j < 0 || j >= n)) break;
    j = ((j % n) + n) % n;
    const nu_ccxd_eps* e = v[static_cast<std::size_t>(j)];
    if (!same(e->s, group)) {
      if (second) break;
      second = true;
      group = e->s;
    }
    if (e->dist < eps) return 0;
  }
  return 1;
}

}  // namespace

void nu_clean_Hcc_eps2(nu_xcc_header* hdr, int* err)
{
  if (!hdr || !hdr->ccxd0 || hdr->ccxd0->next == hdr->ccxd0) return;
  nu_curve* A = as<nu_curve>(hdr->crvA);
  nu_spline* bs = A->bs ? A->bs : A->bs0;
  const double T = endOf(bs) - startOf(bs);
  const bool closed = nu_get_form_crv(A) > 0;
  std::vector<nu_ccxd_eps*> v = sortAndFold(hdr);
  for (std::size_t i = 0; i < v.size(); ++i) {
    // Flags are settled while the far entries are still listed: a far neighbour is what ends a
    // run, and removing it first would join two separate runs.
    const bool far = v[i]->dist > hdr->eps;
    v[i]->from = far ? -1 : neighbourFlag(v, i, -1, closed, closed ? T : 0, hdr->eps);
    v[i]->to = far ? -1 : neighbourFlag(v, i, 1, closed, closed ? T : 0, hdr->eps);
  }
  for (nu_ccxd_eps*& e : v)
    if (e->dist > hdr->eps) {
      // The head moves on before its entry is freed, and becomes null when that entry is the last
      // one.
      if (hdr->ccxd0 == e) hdr->ccxd0 = e->next == e ? nullptr : e->next;
      nu_db_ccxd_eps(&e);
    }
  if (!closed)
    for (nu_ccxd_eps* e : ringOf(hdr->ccxd0)) {
      if (e->s == startOf(A->bs0)) e->from = -1;
      if (e->s == endOf(A->bs0->prev)) e->to = -1;
    }
  nu_ccxd_prop(hdr, err);
}

void nu_clean_Hcc_eps1(nu_xcc_header* hdr)
{
  if (!hdr || !hdr->ccxd0) return;
  std::vector<nu_ccxd_eps*> v = ringOf(hdr->ccxd0);
  if (v.size() < 3) return;
  nu_curve* A = as<nu_curve>(hdr->crvA);
  nu_curve* B = as<nu_curve>(hdr->crvB);
  // After a removal i stays, so the next entry is tested against the same predecessor: a joined
  // run of five can shrink to its first and last.
  for (std::size_t i = 1; i + 1 < v.size();) {
    if (interior(v[i - 1], v[i], v[i + 1], A, B)) {
      nu_db_ccxd_eps(&v[i]);
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }
}

void nu_improve_Hcc(nu_xcc_header* hdr)
{
  if (!hdr || !hdr->ccxd0) return;
  nu_spline* PA = as<nu_curve>(hdr->crvA)->bs0;
  nu_spline* PB = as<nu_curve>(hdr->crvB)->bs0;
  for (nu_ccxd_eps* e : ringOf(hdr->ccxd0)) {
    while (e->dist > NU_tol_dist) {
      double t = 0, s = 0, B[3] = {0, 0, 0}, A[3] = {0, 0, 0};
      if (!footOn(PB, e->A, &t, B) || !footOn(PA, B, &s, A)) break;
      const double d = dist3(A, B);
      if (!(d < e->dist)) break;
      // From 0.8, a new distance of 0.5 is below 0.6 and earns another round; 0.7 is stored too
      // but ends the loop.
      const bool gained = d < 0.75 * e->dist;
      e->s = s;
      e->t = t;
      std::copy(A, A + 3, e->A);
      std::copy(B, B + 3, e->B);
      e->dist = d;
      if (!gained) break;
    }
  }
}

int nu_bs_eq_dir_eps(nu_spline* P, nu_spline* Q, double eps, int* err)
{
  double maxd = 0;
  return sameCurve(P, Q, eps, &maxd, err);
}

int nu_bs_bs_max_d(nu_spline* P, nu_spline* Q, double eps, double* maxd, int* err)
{
  return sameCurve(P, Q, eps, maxd, err);
}
