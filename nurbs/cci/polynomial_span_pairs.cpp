/*
 * Finds where two curve spans come within eps of each other and keeps the places in a ring sorted
 * by s, then t. nu_x_ply_ply_eps tries the short answers first: a shared end with the spans on
 * opposite sides of a plane, the same span twice, control boxes too far apart. The remaining pairs
 * go to nu_x_ply_ply_ge, which combines the end points' records with line or arc candidates,
 * subdivision or one iteration. Entries added there pass through nu_plyd_ins, which merges near
 * duplicates. setFromTo then needs the whole sorted ring, and cleanUp must come after it.
 */
#include "nurbs/cci/polynomial_span_pairs.h"

#include "nurbs/cci/entry_rings.h"
#include "nurbs/cci/plane_side.h"
#include "nurbs/cci/span_pair_subdivision.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/conic_analysis.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/project/bezier_polynomials.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/point_on_curves.h"

#include <algorithm>
#include <cmath>
#include <vector>

void nu_ply_eval2(nu_spline* pow, double t, double* P, double* D1, double* D2)
{
  double Q[4] = {0, 0, 0, 0}, E1[4] = {0, 0, 0, 0}, E2[4] = {0, 0, 0, 0};
  nu_cpoint chain[3];
  nu_set_cp2(&chain[0], &chain[1], &chain[2], Q, E1, E2);
  nu_eval_pow(t, 2, pow, chain);
  for (int k = 0; k < 3; ++k) {
    // Coordinates past the spline's dim become 0, so planar spans can use the three-coordinate
    // vector calls below. D1 and D2 may be null, P may not.
    P[k] = k < pow->dim ? Q[k] : 0.0;
    if (D1) D1[k] = k < pow->dim ? E1[k] : 0.0;
    if (D2) D2[k] = k < pow->dim ? E2[k] : 0.0;
  }
}

void nu_ply_interval(nu_ply* ply, double* a, double* b)
{
  // The range is read from the Bezier form but also used to evaluate the power form, so the two
  // must share one parameter.
  nu_spline* bez = nu_Bez_ply(ply);
  nu_ply_range(bez, a, b);
}

namespace {

// Control point i of a Bezier form in real coordinates (3 doubles, unused
// ones 0).
void controlPoint(const nu_spline* bez, int i, double* X)
{
  // The node list is walked from its start, so the cost grows with i, which must lie in 0 .. m.
  const nu_cnode* c = bez->node0;
  for (int k = 0; k < i && c; ++k) c = c->next;
  const double w = bez->rat == -1 ? c->Pw[bez->dim] : 1.0;
  for (int k = 0; k < 3; ++k) X[k] = k < bez->dim ? c->Pw[k] / w : 0.0;
}

// The control box of a Bezier form.
void controlBox(const nu_spline* bez, double* lo, double* hi)
{
  // The start values lie outside real data, so the first point sets both bounds. For planar spans
  // the third axis ends as 0 .. 0 and cannot separate two boxes.
  for (int k = 0; k < 3; ++k) lo[k] = 1e300, hi[k] = -1e300;
  for (int i = 0; i <= bez->m; ++i) {
    double X[3];
    controlPoint(bez, i, X);
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], X[k]), hi[k] = std::max(hi[k], X[k]);
  }
}

// Unit direction of the span leaving its end (0 start, 1 end): from the
// end control point to the next one inwards that differs from it, within
// tol. False when all coincide.
bool endDirection(const nu_spline* bez, int end, double tol, double* d)
{
  double E[3];
  controlPoint(bez, end ? bez->m : 0, E);
  // Control points stacked on the end carry no direction and are passed over. With end 1 and m = 3
  // the points tried are 2, 1, 0.
  for (int j = 1; j <= bez->m; ++j) {
    double X[3];
    controlPoint(bez, end ? bez->m - j : j, X);
    nu_V_AmB(X, E, d, 3);
    const double L = nu_v_len(d, 3);
    if (L > tol) {
      for (int k = 0; k < 3; ++k) d[k] /= L;
      return true;
    }
  }
  return false;
}

// Unit tangent from the first derivative, the second standing in for a
// vanishing first.
void unitTangent(const double* D1, const double* D2, double* T)
{
  const double* D = nu_v_len(D1, 3) > NU_tol_mach10 ? D1 : D2;
  const double L = nu_v_len(D, 3);
  // When both derivatives vanish T is zero; its dot product with the other tangent is then 0 and
  // the entry counts as not parallel.
  for (int k = 0; k < 3; ++k) T[k] = L > 0 ? D[k] / L : 0.0;
}

// Parameters within NU_tol_knot of an end become it; true when snapped.
bool snapToEnd(double* x, double a, double b)
{
  // The exact end value is stored, not just a near one, because setFromTo later compares s with
  // the interval ends by ==.
  if (std::fabs(*x - a) < NU_tol_knot) {
    *x = a;
    return true;
  }
  if (std::fabs(*x - b) < NU_tol_knot) {
    *x = b;
    return true;
  }
  return false;
}

// Leaves the entry a ring of one. The list head is not touched, so a caller removing the head must
// move it first.
void unlink(nu_ccxd_eps* entry)
{
  entry->prev->next = entry->next;
  entry->next->prev = entry->prev;
  entry->next = entry->prev = entry;
}

// Builds the entry at (s, t) and inserts it with the knot merge tolerance;
// false when it could not be made.
bool addEntry(nu_plyd* plyd, double s, double t, double ks, double kt, int from = 0, int to = 0)
{
  int err = 0;
  nu_ccxd_eps* e = nu_st_to_ply_plyd(s, t, plyd, &err);
  if (!e || err) {
    nu_db_ccxd_eps(&e);
    return false;
  }
  e->from = from;
  e->to = to;
  // A return of 0 means the entry was merged into a stored one and is still owned here, so it is
  // freed; that still counts as success.
  if (!nu_plyd_ins(e, plyd, ks, kt)) nu_db_ccxd_eps(&e);
  return true;
}

// The entries of one end point's record.
bool endEntries(nu_plyd* plyd, const nu_ply_end_rec* rec, double x, bool ofA)
{
  // No record means that this end does not come within eps of the other span, which is not a
  // failure.
  if (!rec) return true;
  bool ok = true;
  auto add = [&](double y) {
    // The call stands before ok in the expression, so the second place is still tried after the
    // first has failed.
    ok = addEntry(plyd, ofA ? x : y, ofA ? y : x, NU_tol_knot, NU_tol_knot) && ok;
  };
  if (rec->found1) add(rec->t1);
  if (rec->found2 && !(rec->found1 && rec->t2 == rec->t1)) add(rec->t2);
  return ok;
}

bool allEndEntries(nu_plyd* plyd, const nu_ply_end_rec* recs[4])
{
  double a0, a1, b0, b1;
  nu_ply_interval(plyd->plyA, &a0, &a1);
  nu_ply_interval(plyd->plyB, &b0, &b1);
  return endEntries(plyd, recs[0], a0, true) && endEntries(plyd, recs[1], a1, true) &&
         endEntries(plyd, recs[2], b0, false) && endEntries(plyd, recs[3], b1, false);
}

// Plane test of span A against span B at a shared end (0 start, 1 end of
// each): A's control points strictly on the side of n, B's on the other.
bool oppositeSides(nu_spline* A, int endA, nu_spline* B, int endB, const double* M, const double* n)
{
  // The shared end lies on or next to the plane and would spoil a strict answer, so each span's
  // control point at that end is left out. Answers of 0 and -2 count as not separated.
  const int qa = nu_q_bs_pl(M, n, A, endA ? 1 : -1);
  const int qb = nu_q_bs_pl(M, n, B, endB ? 1 : -1);
  return (qa == 1 && qb == -1) || (qa == -1 && qb == 1);
}

// Decision after the end entries: 1 the end places explain the pair, 0
// subdivide, -1 a single contact at a shared end.
int decide(nu_plyd* plyd)
{
  const std::vector<nu_ccxd_eps*> all = nu_ccxd_ring_to_vector(plyd->head);
  std::vector<nu_ccxd_eps*> md;
  for (nu_ccxd_eps* e : all) {
    // Entries that are a closest place in neither direction say nothing about the pair; one of the
    // others beyond eps is enough to ask for subdivision.
    if (!e->md_A_to_B && !e->md_B_to_A) continue;
    if (e->dist > plyd->eps) return 0;
    md.push_back(e);
  }
  if (md.empty()) return 0;
  nu_spline* A = nu_Bez_ply(plyd->plyA);
  nu_spline* B = nu_Bez_ply(plyd->plyB);
  const nu_ccxd_eps* p = md.front();
  const nu_ccxd_eps* q = md.back();
  // Two places count as a stretch only when they differ in both parameters; otherwise the pair is
  // judged as one contact further down.
  if (md.size() >= 2 && q->s != p->s && q->t != p->t) {
    const bool prc = nu_q_bs_prc(A) || nu_q_bs_prc(B);
    int count = 10;
    if (!prc) {
      const int product = A->m * B->m;
      // Both spans are straight here, and between two near places two straight stretches stay
      // near, so no sample is needed.
      if (product < 2) return 1;
      // The number of samples follows the product: m of 2 and 3 gives 6, so 4 samples, placed at
      // 1/5, 2/5, 3/5 and 4/5 of the stretch.
      count = product == 2 ? 1 : product - 2;
    }
    // Every sample of A between the two places lies within eps of B
    // without crossing it: a coincident stretch.
    nu_spline* powA = nu_pow_ply(plyd->plyA);
    nu_spline* powB = nu_pow_ply(plyd->plyB);
    for (int i = 1; i <= count; ++i) {
      const double s = p->s + (q->s - p->s) * i / (count + 1);
      double P[3], t = 0;
      nu_ply_eval2(powA, s, P, nullptr, nullptr);
      if (!nu_cls_pt_powab(powB, P, &t)) return 0;
      // Any class but 0 means that the curves are apart or cross at this sample, so the stretch is
      // not coincident.
      if (nu_ply_pair_cls(powA, powB, s, t, plyd->eps, A->dim) != 0) return 0;
    }
    return 1;
  }
  const nu_ccxd_eps* first = all.front();
  const int endA = nu_q_bs_endknot(A, first->s), endB = nu_q_bs_endknot(B, first->t);
  // A single contact is settled here only when it sits at an end of both spans; an inner place
  // goes to subdivision.
  if (endA != -1 && endA != 1) return 0;
  if (endB != -1 && endB != 1) return 0;
  const int ea = endA == 1 ? 1 : 0, eb = endB == 1 ? 1 : 0;
  double dA[3], dB[3], n[3], O[3];
  if (!endDirection(A, ea, NU_tol_dist, dA) || !endDirection(B, eb, NU_tol_dist, dB)) return 0;
  nu_V_AmB(dA, dB, n, 3);
  // Directions that agree leave no usable normal, as at a tangential contact, so the plane test
  // cannot decide.
  if (nu_v_len1(n, 3) <= NU_tol_dist) return 0;
  controlPoint(A, ea ? A->m : 0, O);
  return oppositeSides(A, ea, B, eb, O, n) ? -1 : 0;
}

// from/to of the sorted ring: between neighbours from the distances and
// the mid point of A against B; -1 at A's exact ends.
void setFromTo(nu_plyd* plyd)
{
  const std::vector<nu_ccxd_eps*> v = nu_ccxd_ring_to_vector(plyd->head);
  if (v.empty()) return;
  double a0, a1;
  nu_ply_interval(plyd->plyA, &a0, &a1);
  const double eps = plyd->eps;
  // -1 says that A has nothing before this entry; a first entry inside A gets 1, apart.
  v.front()->from = v.front()->at_s_knot && v.front()->s == a0 ? -1 : 1;
  nu_spline* powA = nu_pow_ply(plyd->plyA);
  nu_spline* powB = nu_pow_ply(plyd->plyB);
  for (std::size_t i = 0; i + 1 < v.size(); ++i) {
    nu_ccxd_eps *P = v[i], *N = v[i + 1];
    // With a distance beyond eps no mid point is needed: if only N is too far, P->to becomes 1 and
    // N->from 0.
    if (P->dist > eps || N->dist > eps) {
      P->to = N->dist > eps ? 1 : 0;
      N->from = P->dist > eps ? 1 : 0;
      continue;
    }
    double X[3], Y[3], t = 0;
    // Both neighbours are near, so the middle of A between them decides: s of 0.2 and 0.6 are
    // tested at 0.4. A failed closest-point search counts as apart.
    nu_ply_eval2(powA, 0.5 * (P->s + N->s), X, nullptr, nullptr);
    bool apart = true;
    if (nu_cls_pt_powab(powB, X, &t)) {
      nu_ply_eval2(powB, t, Y, nullptr, nullptr);
      apart = nu_v_dist2(X, Y, 3) > eps * eps;
    }
    P->to = N->from = apart ? 1 : 0;
  }
  v.back()->to = v.back()->at_s_knot && v.back()->s == a1 ? -1 : 1;
}

bool nearDuplicateTangential(const nu_ccxd_eps* P, const nu_ccxd_eps* N)
{
  // Points are compared here, not parameters: such a pair can lie further apart in s or t than the
  // knot tolerance of nu_plyd_ins and still be nearly one place. Parallel may be 1 or -1.
  return P->md_A_to_B && P->md_B_to_A && P->parallel && N->md_A_to_B && N->md_B_to_A && N->parallel &&
         nu_v_dist(P->A, N->A, 3) <= 4 * NU_tol_dist && nu_v_dist(P->B, N->B, 3) <= 4 * NU_tol_dist &&
         std::fabs(P->dist) < NU_tol_dist && std::fabs(P->dist - N->dist) < 0.001 * NU_tol_dist;
}

// Some entry near s0 other than P and N sits on knots of both with
// parallel tangents.
bool tangentialKnotEntryNear(nu_plyd* plyd, nu_ccxd_eps* P, nu_ccxd_eps* N, double s0)
{
  auto qualifies = [&](const nu_ccxd_eps* e) {
    return std::fabs(e->s - s0) <= 2 * NU_tol_knot && e->at_s_knot && e->at_t_knot && e->parallel;
  };
  for (nu_ccxd_eps* e = P; e != plyd->head;) {
    e = e->prev;
    if (qualifies(e)) return true;
    // The ring ascends in s, so once an entry falls below the window no earlier one can lie in it;
    // the forward walk stops by the same rule.
    if (e->s < s0 - 2 * NU_tol_knot) break;
  }
  for (nu_ccxd_eps* e = N->next; e != plyd->head; e = e->next) {
    if (qualifies(e)) return true;
    if (e->s > s0 + 2 * NU_tol_knot) break;
  }
  return false;
}

void cleanUp(nu_plyd* plyd)
{
  // The loop runs over a copy of the ring, since nu_plyd_del frees entries on the way. It also
  // hands their from/to flags to the neighbours, which is why setFromTo has to run first.
  for (nu_ccxd_eps* e : nu_ccxd_ring_to_vector(plyd->head))
    if (e->dist > plyd->eps) nu_plyd_del(plyd, e);
  if (!plyd->head) return;
  nu_ccxd_eps* P = plyd->head;
  while (P->next != plyd->head) {
    nu_ccxd_eps* N = P->next;
    if (!nearDuplicateTangential(P, N)) {
      P = N;
      continue;
    }
    nu_ccxd_eps* drop = nullptr;
    bool both = false;
    if (P->at_s_knot == N->at_s_knot && P->at_t_knot == N->at_t_knot) {
      // Equal knot states: the smaller distance stays, and on a tie the earlier entry does.
      drop = N->dist < P->dist ? P : N;
    } else if (std::abs(P->at_s_knot) >= std::abs(N->at_s_knot) && std::abs(P->at_t_knot) >= std::abs(N->at_t_knot)) {
      drop = N;
    } else if (std::abs(N->at_s_knot) >= std::abs(P->at_s_knot) && std::abs(N->at_t_knot) >= std::abs(P->at_t_knot)) {
      drop = P;
    } else {
      // Each entry is on a knot the other lacks, for example P on one of A and N on one of B. Both
      // go only if a third entry nearby is on knots of both curves; s0 comes from the one on A's
      // knot.
      const double s0 = P->at_s_knot ? P->s : N->s;
      both = tangentialKnotEntryNear(plyd, P, N, s0);
    }
    if (both) {
      // The follower is read before the deletions free N. If it is the head, the pair closed the
      // ring and the scan is done.
      nu_ccxd_eps* after = N->next;
      const bool wrapped = after == plyd->head;
      nu_plyd_del(plyd, P);
      nu_plyd_del(plyd, N);
      if (!plyd->head || wrapped) return;
      P = after;
    } else if (drop) {
      nu_ccxd_eps* keep = drop == P ? N : P;
      nu_plyd_del(plyd, drop);
      // The survivor is compared again with its new follower, so a run of near duplicates shrinks
      // to one entry.
      P = keep;
      if (!plyd->head) return;
    } else {
      P = N;
    }
  }
}

// One end point of span `of` at x, against the other span's Bezier form:
// the record when the point lies within eps.
bool endRecord(nu_ply* of, double x, nu_ply* other, double eps, nu_ply_end_rec* rec)
{
  double P[3];
  nu_ply_eval2(nu_pow_ply(of), x, P, nullptr, nullptr);
  nu_pt_on_hit hit{};
  *rec = nu_ply_end_rec{0, 0.0, 0, 0.0};
  // The record was cleared just above, so a failed test leaves it reading as nothing found.
  if (!nu_pt_on_Bez_eps(P, nu_Bez_ply(other), eps, &hit)) return false;
  // An inner place needs both a hit and a distance within eps, while the end place is judged by
  // distance alone.
  rec->found1 = hit.in_hit && hit.in_dist <= eps ? 1 : 0;
  rec->t1 = hit.in_t;
  rec->found2 = hit.end_dist <= eps ? 1 : 0;
  rec->t2 = hit.end_t;
  return rec->found1 || rec->found2;
}

}  // namespace

nu_ccxd_eps* nu_st_to_ply_plyd(double s, double t, nu_plyd* plyd, int* err)
{
  (void)err;
  double a0, a1, b0, b1;
  nu_ply_interval(plyd->plyA, &a0, &a1);
  nu_ply_interval(plyd->plyB, &b0, &b1);
  // Snapping comes before the evaluation, so that the points and tangents belong to the exact end
  // parameter.
  const bool ks = snapToEnd(&s, a0, a1);
  const bool kt = snapToEnd(&t, b0, b1);
  double PA[3], PB[3], D1[3], D2[3], TA[3], TB[3];
  nu_ply_eval2(nu_pow_ply(plyd->plyA), s, PA, D1, D2);
  unitTangent(D1, D2, TA);
  nu_ply_eval2(nu_pow_ply(plyd->plyB), t, PB, D1, D2);
  unitTangent(D1, D2, TB);
  nu_ccxd_eps* e = nu_bld_ccxd_eps(nullptr, nullptr, s, t, PA, PB, nu_v_dist(PA, PB, 3), 0, 3);
  const double c = nu_v_dot(TA, TB, 3);
  const double k = 1 - 0.01 * NU_tol_machsqrt;
  // 1 for tangents running the same way, -1 for opposite ways, 0 for everything else.
  e->parallel = c > k ? 1 : (c < -k ? -1 : 0);
  e->at_s_knot = ks ? 1 : 0;
  e->at_t_knot = kt ? 1 : 0;
  // A place inside both spans is taken as closest in both directions without a test.
  if (!ks && !kt) {
    e->md_A_to_B = e->md_B_to_A = 1;
  } else {
    double r[3];
    nu_V_AmB(PA, PB, r, 3);
    // At an end the connecting vector must be perpendicular to the other curve's tangent. With PA
    // - PB = (0, 0.001, 0) and TB = (1, 0, 0) the product is 0 and the flag is set; coinciding
    // points set both flags.
    e->md_A_to_B = std::fabs(nu_v_dot(r, TB, 3)) < NU_tol_machsqrt ? 1 : 0;
    e->md_B_to_A = std::fabs(nu_v_dot(r, TA, 3)) < NU_tol_machsqrt ? 1 : 0;
  }
  e->from = e->to = 0;
  return e;
}

int nu_plyd_ins(nu_ccxd_eps* entry, nu_plyd* plyd, double ks, double kt)
{
  for (nu_ccxd_eps* E : nu_ccxd_ring_to_vector(plyd->head)) {
    // The test is strict, so a ks or kt of 0 merges nothing, not even equal parameters.
    if (std::fabs(E->s - entry->s) >= ks || std::fabs(E->t - entry->t) >= kt) continue;
    // The stored entry keeps its parameters and points and only gains flags; a from or to other
    // than -1 replaces its own. The caller still owns the new entry when 0 is returned.
    if (entry->at_s_knot) E->at_s_knot = 1;
    if (entry->at_t_knot) E->at_t_knot = 1;
    if (entry->md_A_to_B) E->md_A_to_B = 1;
    if (entry->md_B_to_A) E->md_B_to_A = 1;
    if (entry->from != -1) E->from = entry->from;
    if (entry->to != -1) E->to = entry->to;
    return 0;
  }
  entry->next = entry->prev = entry;
  if (!plyd->head) {
    plyd->head = entry;
    return 1;
  }
  // Before the first entry that comes strictly later in (s, t).
  nu_ccxd_eps* E = plyd->head;
  // If nothing comes later, the loop ends back at the head and linking before the head puts the
  // entry last. The test after it tells this case from a new first entry.
  do {
    if (E->s > entry->s || (E->s == entry->s && E->t > entry->t)) break;
    E = E->next;
  } while (E != plyd->head);
  nu_ring::linkBetween(entry, E, E->prev);
  if (E == plyd->head && (E->s > entry->s || (E->s == entry->s && E->t > entry->t))) plyd->head = entry;
  return 1;
}

void nu_plyd_del(nu_plyd* plyd, nu_ccxd_eps* entry)
{
  if (entry->next == entry) {
    plyd->head = nullptr;
    nu_db_ccxd_eps(&entry);
    return;
  }
  // A gap recorded beside the removed entry passes to its neighbour. The head checks keep the
  // flags from running round the ring between last and first.
  if (entry->to == 1 && entry != plyd->head) entry->prev->to = 1;
  if (entry->from == 1 && entry->next != plyd->head) entry->next->from = 1;
  if (entry == plyd->head) plyd->head = entry->next;
  unlink(entry);
  nu_db_ccxd_eps(&entry);
}

int nu_x_ply_ply_end_on(nu_plyd* plyd, int* err)
{
  *err = 0;
  nu_spline* A = nu_Bez_ply(plyd->plyA);
  nu_spline* B = nu_Bez_ply(plyd->plyB);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      // Ends count as shared within a hundredth of NU_tol_dist. The first shared pair found
      // decides the answer; later pairs are not looked at.
      if (!nu_q_Bez_eq_end(A, B, 0.01 * NU_tol_dist, i, j)) continue;
      double dA[3], dB[3], EA[3], EB[3], M[3], n[3];
      if (!endDirection(A, i, NU_tol_mach10, dA) || !endDirection(B, j, NU_tol_mach10, dB)) {
        *err = 1;
        return 0;
      }
      controlPoint(A, i ? A->m : 0, EA);
      controlPoint(B, j ? B->m : 0, EB);
      // The two ends may differ slightly, so the plane goes through their middle.
      for (int k = 0; k < 3; ++k) M[k] = 0.5 * (EA[k] + EB[k]);
      const double dot = nu_v_dot(dA, dB, 3);
      if (dot > NU_tol_machsqrt)
        for (int k = 0; k < 3; ++k) n[k] = dA[k] + dB[k];
      else if (dot < 0)
        for (int k = 0; k < 3; ++k) n[k] = dA[k] - dB[k];
      else
        return -1;
      if (!oppositeSides(A, i, B, j, M, n)) return -1;
      double a0, a1, b0, b1;
      nu_ply_interval(plyd->plyA, &a0, &a1);
      nu_ply_interval(plyd->plyB, &b0, &b1);
      int e = 0;
      nu_ccxd_eps* entry = nu_st_to_ply_plyd(i ? a1 : a0, j ? b1 : b0, plyd, &e);
      // At A's start nothing comes before and the curves part after it: from -1, to 1. At A's end
      // the two are exchanged.
      entry->from = i ? 1 : -1;
      entry->to = i ? -1 : 1;
      // The single entry replaces whatever the ring held, and the old entries are freed.
      nu_db_ccxdl_eps(&plyd->head);
      plyd->head = entry;
      return 1;
    }
  return 0;
}

int nu_x_ply_ply_q_same(nu_plyd* plyd, int* err)
{
  *err = 0;
  nu_spline* A = nu_Bez_ply(plyd->plyA);
  nu_spline* B = nu_Bez_ply(plyd->plyB);
  double lo[3], hi[3];
  controlBox(A, lo, hi);
  // The tolerance grows with the size of A's control box: when the two lengths add up to 10000, q
  // is twice NU_tol_dist.
  const double q = (1 + (nu_v_len1(lo, 3) + nu_v_len1(hi, 3)) / 10000) * NU_tol_dist;
  double a0, a1, b0, b1;
  nu_ply_interval(plyd->plyA, &a0, &a1);
  nu_ply_interval(plyd->plyB, &b0, &b1);
  double t0, t1;
  // A reversed copy matches with -1; A's start then pairs with B's end, so t falls while s rises.
  if (nu_q_Bez_eq_dir(A, B, q, 1))
    t0 = b0, t1 = b1;
  else if (nu_q_Bez_eq_dir(A, B, q, -1))
    t0 = b1, t1 = b0;
  else
    return 0;
  nu_db_ccxdl_eps(&plyd->head);
  nu_ccxd_eps* first = nu_st_to_ply_plyd(a0, t0, plyd, err);
  nu_ccxd_eps* second = nu_st_to_ply_plyd(a1, t1, plyd, err);
  // The 0 flags facing each other mark the whole stretch between the entries as coincident, and -1
  // marks A's two ends.
  first->from = -1;
  first->to = 0;
  second->from = 0;
  second->to = -1;
  plyd->head = first;
  // The second entry has the larger s, so the ring built by hand keeps the sorted order.
  nu_ring::linkBetween(second, first, first->prev);
  return 1;
}

int nu_q_Bez_Bez_spec(nu_spline* A, nu_spline* B, int* typeA, int* typeB)
{
  auto type = [](nu_spline* Z) {
    // Type 1 needs two control points, no weights and no procedural form; a circle is known by its
    // ctype alone.
    if (Z->m == 1 && Z->rat == 0 && !nu_q_bs_prc(Z)) return 1;
    return Z->ctype == NU_CIRCLE ? 3 : 0;
  };
  *typeA = type(A);
  *typeB = type(B);
  return *typeA || *typeB ? 1 : 0;
}

int nu_x_Bez_line_eps_noend(nu_spline* Z, nu_spline* L, nu_plyd* plyd, int swap)
{
  if (Z->dim != L->dim) return 1;
  double L0[3], L1[3], D[3];
  controlPoint(L, 0, L0);
  controlPoint(L, 1, L1);
  nu_V_AmB(L1, L0, D, 3);
  // The buffer has to take every candidate the solver returns; m = 3 gives room for 20.
  std::vector<double> roots(6 * static_cast<std::size_t>(Z->m) + 2);
  const int n = nu_x_Bez_line_eps1(Z, L0, D, roots.data());
  for (int i = 0; i < n; ++i) {
    double P[3] = {0, 0, 0};
    const double x = roots[static_cast<std::size_t>(i)];
    nu_eval_bs_0(x, Z, P);
    nu_clsd c{};
    // The candidates were worked out from L0 and D alone, so each is confirmed against the span L
    // itself. With swap set Z is the pair's second curve, and its parameter goes in as t.
    nu_cls_pt_on_Bez_eps(P, L, &c);
    if (c.found) addEntry(plyd, swap ? c.t : x, swap ? x : c.t, NU_tol_knot, NU_tol_knot);
  }
  return 0;
}

int nu_x_Bez_carc_eps_noend(nu_spline* Z, nu_spline* K, nu_plyd* plyd, int swap)
{
  if (Z->dim != K->dim) return 1;
  double c[3] = {0, 0, 0}, N[3] = {0, 0, 0}, R = 0;
  // Without a centre and radius there are no candidates; the code 2 makes the caller treat the
  // pair as not handled.
  if (!nu_pro_cir(K, nullptr, c, &R, N)) return 2;
  double centre[3] = {0, 0, 0};
  for (int k = 0; k < K->dim; ++k) centre[k] = c[k];
  std::vector<double> roots(12 * static_cast<std::size_t>(Z->m) + 2);
  const int n = nu_x_Bez_carc_cands(Z, centre, N, R, roots.data());
  for (int i = 0; i < n; ++i) {
    const double x = roots[static_cast<std::size_t>(i)];
    double P[3] = {0, 0, 0};
    nu_eval_bs_0(x, Z, P);
    nu_clsd f{};
    // Centre, normal and radius describe the full circle, so the point still has to be found on
    // the arc K.
    nu_cls_pt_on_Bez_eps(P, K, &f);
    if (f.found) addEntry(plyd, swap ? f.t : x, swap ? x : f.t, NU_tol_knot, NU_tol_knot);
  }
  return 0;
}

int nu_x_Bez_Bez_spec_eps_noend(nu_plyd* plyd, int typeA, int typeB, int* err)
{
  *err = 0;
  nu_spline* A = nu_Bez_ply(plyd->plyA);
  nu_spline* B = nu_Bez_ply(plyd->plyB);
  int answer = 1;
  // Lines are tried before arcs, so a line against an arc goes to the line solver. The general
  // curve is passed first, hence swap 1 when the special one is A.
  if (typeA == 1)
    answer = nu_x_Bez_line_eps_noend(B, A, plyd, 1);
  else if (typeB == 1)
    answer = nu_x_Bez_line_eps_noend(A, B, plyd, 0);
  else if (typeA == 3)
    answer = nu_x_Bez_carc_eps_noend(B, A, plyd, 1);
  else if (typeB == 3)
    answer = nu_x_Bez_carc_eps_noend(A, B, plyd, 0);
  // Any failure code becomes 0, and the pair then takes the general route through decide.
  return answer == 0 ? 1 : 0;
}

int nu_ply_pair_cls(nu_spline* powA, nu_spline* powB, double s, double t, double eps, int dim)
{
  (void)dim;
  double PA[3], TA[3], PB[3], TB[3];
  nu_ply_eval2(powA, s, PA, TA, nullptr);
  nu_ply_eval2(powB, t, PB, TB, nullptr);
  const bool close = nu_v_dist2(PA, PB, 3) <= eps * eps;
  // Padded to three coordinates, so the cross product serves 2-D too.
  const double cross2 = nu_v_xnorm2(TA, TB);
  // The squared sine is compared with 0.0001, so tangents cross when the sine of their angle
  // exceeds 0.01, about 0.57 degrees. A zero tangent never counts as crossing.
  const bool crossing = cross2 > 0.0001 * nu_v_len2(TA, 3) * nu_v_len2(TB, 3);
  // 0 near and along each other, 1 near and crossing, 2 apart, 3 apart and crossing.
  return (close ? 0 : 2) + (crossing ? 1 : 0);
}

void nu_x_ply_ply_ge(nu_plyd* plyd, const nu_ply_end_rec* recs[4], int* err)
{
  *err = 0;
  nu_spline* A = nu_Bez_ply(plyd->plyA);
  nu_spline* B = nu_Bez_ply(plyd->plyB);
  int typeA = 0, typeB = 0;
  bool handled = false;
  if (nu_q_Bez_Bez_spec(A, B, &typeA, &typeB)) {
    int e = 0;
    handled = nu_x_Bez_Bez_spec_eps_noend(plyd, typeA, typeB, &e) != 0;
    if (e) {
      *err = 1;
      return;
    }
  }
  // The end entries are added on both routes, and before decide, which judges the pair from the
  // ring they form.
  if (!allEndEntries(plyd, recs)) {
    *err = 2;
    return;
  }
  if (!handled) {
    const int answer = decide(plyd);
    if (answer == 0) {
      int e = 0;
      nu_plyd_sub(plyd, &e);
      if (e) *err = 3;
    } else if (answer == -1) {
      double ia[2], ib[2];
      nu_ply_interval(plyd->plyA, &ia[0], &ia[1]);
      nu_ply_interval(plyd->plyB, &ib[0], &ib[1]);
      double s = 0, t = 0, ks = 0, kt = 0;
      int within = 0, e = 0;
      // The iteration starts from the ring's first entry and also yields the merge tolerances ks
      // and kt, so a result close enough to a stored entry is merged into it.
      const int converged = nu_ply_ply_it(&s, nu_pow_ply(plyd->plyA), nu_pow_ply(plyd->plyB), 10, ia, ib,
                                          plyd->head->s, plyd->head->t, &t, plyd->eps, &within, &ks, &kt, &e);
      if (e) {
        *err = 4;
        return;
      }
      if (converged && !addEntry(plyd, s, t, ks, kt)) *err = 5;
    }
  }
  // This order matters: the flags are worked out from entries beyond eps too, which cleanUp then
  // removes.
  setFromTo(plyd);
  cleanUp(plyd);
}

int nu_x_ply_ply_eps(nu_plyd* plyd, int* err)
{
  *err = 0;
  int e = 0;
  const int shared = nu_x_ply_ply_end_on(plyd, &e);
  if (e) {
    *err = 1;
    return 0;
  }
  if (shared == 1) return 1;
  // The spans share an end but no plane separated them; they may be the same span, which is tested
  // before the general search.
  if (shared == -1) {
    const int same = nu_x_ply_ply_q_same(plyd, &e);
    if (e) *err = 2;
    if (same || e) return same;
  }
  nu_spline* A = nu_Bez_ply(plyd->plyA);
  nu_spline* B = nu_Bez_ply(plyd->plyB);
  double loA[3], hiA[3], loB[3], hiB[3];
  controlBox(A, loA, hiA);
  controlBox(B, loB, hiB);
  const double gap = 1.42 * plyd->eps;
  // One axis with a gap is enough to rule the pair out. With eps = 0.01 the boxes may lie up to
  // 0.0142 apart and still be searched.
  for (int k = 0; k < 3; ++k)
    if (loA[k] > hiB[k] + gap || loB[k] > hiA[k] + gap) return 0;
  double a0, a1, b0, b1;
  nu_ply_interval(plyd->plyA, &a0, &a1);
  nu_ply_interval(plyd->plyB, &b0, &b1);
  nu_ply_end_rec rec[4];
  // The order is fixed: A's start, A's end, B's start, B's end, as allEndEntries reads them. An
  // end that is not near the other span stays null.
  const nu_ply_end_rec* recs[4] = {
      endRecord(plyd->plyA, a0, plyd->plyB, plyd->eps, &rec[0]) ? &rec[0] : nullptr,
      endRecord(plyd->plyA, a1, plyd->plyB, plyd->eps, &rec[1]) ? &rec[1] : nullptr,
      endRecord(plyd->plyB, b0, plyd->plyA, plyd->eps, &rec[2]) ? &rec[2] : nullptr,
      endRecord(plyd->plyB, b1, plyd->plyA, plyd->eps, &rec[3]) ? &rec[3] : nullptr,
  };
  nu_x_ply_ply_ge(plyd, recs, &e);
  if (e) *err = 3;
  // 0 does not mean that nothing was found: places from the general search are in plyd->head, and
  // 1 is kept for the two short answers above.
  return 0;
}
