// Crossing records of curves on faces: builders, tolerances,
// classification of the pieces, snapping to vertices and the merges.

#include "nurbs/brep/crossing_records.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

namespace rings {

// The block comes raw from the allocator, so it is value-initialised by assignment. A ring of one
// (next and prev on itself) is the state the link helpers below expect of a new record.
nu_2cvxbnd* alloc2()
{
  auto* r = static_cast<nu_2cvxbnd*>(nu_al_mem(sizeof(nu_2cvxbnd)));
  *r = nu_2cvxbnd{};
  r->next = r->prev = r;
  return r;
}

// Leaves the neighbours' links alone: the record must already be out of its ring, or its whole
// ring be on the way out. The size handed back must match the one alloc2 asked for.
void free2(nu_2cvxbnd* r)
{
  void* block = r;
  nu_dal_mem(&block, sizeof(nu_2cvxbnd));
}

// Relinks the records in order into one ring; the first is the head (null
// for none).
nu_2cvxbnd* relink(const std::vector<nu_2cvxbnd*>& order)
{
  const std::size_t n = order.size();
  // The modulo closes the ring at both ends: with n = 3, record 0 gets prev = order[2] and record
  // 2 gets next = order[0]; with n = 1 the record links to itself.
  for (std::size_t k = 0; k < n; ++k) {
    order[k]->next = order[(k + 1) % n];
    order[k]->prev = order[(k + n - 1) % n];
  }
  return n ? order[0] : nullptr;
}

// Takes r out of its ring (moving *head on when r is the head) and makes
// it a ring of one.
void detach(nu_2cvxbnd* r, nu_2cvxbnd** head)
{
  nu_ring::leaveRing(r, head);
  r->next = r->prev = r;
}

// Links r in before v; r becomes the head when v was.
void insertBefore(nu_2cvxbnd* r, nu_2cvxbnd* v, nu_2cvxbnd** head)
{
  nu_ring::linkBetween(r, v, v->prev);
  // The place before the head is also the tail, so the parameters decide: a smaller or equal
  // pcrv_t makes r the new head, a larger one leaves r as the last record.
  if (*head == v && r->pcrv_t <= v->pcrv_t) *head = r;
}

// r takes old's place in the ring; old is freed.
void replace(nu_2cvxbnd* r, nu_2cvxbnd* old, nu_2cvxbnd** head)
{
  // A ring of one needs its own case: copying old's links would leave r pointing at the record
  // freed below.
  if (old->next == old) {
    r->next = r->prev = r;
  } else {
    r->next = old->next;
    r->prev = old->prev;
    old->prev->next = r;
    old->next->prev = r;
  }
  if (*head == old) *head = r;
  free2(old);
}

}  // namespace rings

namespace end_codes {

bool isCurveEnd(int code) { return std::abs(code) == 5; }

// The kept record takes the curve-end codes of the dropped one.
void keepCurveEnds(nu_2cvxbnd* kept, const nu_2cvxbnd* dropped)
{
  if (isCurveEnd(dropped->from)) kept->from = dropped->from;
  if (isCurveEnd(dropped->to)) kept->to = dropped->to;
}

}  // namespace end_codes

namespace probes {

// The probe parameters of the piece from r to n, nearest to a curve end
// first when that end is a curve-end record.
void pieceProbes(const nu_2cvxbnd* r, const nu_2cvxbnd* n, double* t)
{
  // With a = 0 and b = 10 the probes are 1, 3, 7 after a start record (from -3), 9, 7, 3 before an
  // end record (to 3), and otherwise 5, 2.5, 7.5.
  const double a = r->pcrv_t, b = n->pcrv_t;
  if (r->from == -3) {
    t[0] = 0.9 * a + 0.1 * b;
    t[1] = 0.7 * a + 0.3 * b;
    t[2] = 0.3 * a + 0.7 * b;
  } else if (n->to == 3) {
    t[0] = 0.9 * b + 0.1 * a;
    t[1] = 0.7 * b + 0.3 * a;
    t[2] = 0.3 * b + 0.7 * a;
  } else {
    const double m = 0.5 * (a + b);
    t[0] = m;
    t[1] = 0.5 * (a + m);
    t[2] = 0.5 * (m + b);
  }
}

// 1 inside, 0 outside, -1 undecided at the pcurve's point at t.
int classifyAt(double t, nu_ob* pcurve, nu_face* face)
{
  double uv[4] = {};
  if (!face || nu_eval1_0(t, pcurve, uv) < 0) return -1;
  int on = 0;
  const int r = nu_bnd_active(uv[0], uv[1], face->ob, &on);
  // A point on the boundary counts as undecided, not as outside, so that the caller goes on to its
  // next probe.
  if (r < 0 || on) return -1;
  return r > 0 ? 1 : 0;
}

}  // namespace probes

namespace vertex_snap {

// The curve's point at t into P (zeros first).
void pointAt(nu_ob* curve, double t, double* P, int n)
{
  double buf[4] = {};
  nu_eval1_0(t, curve, buf);
  for (int k = 0; k < n; ++k) P[k] = buf[k];
}

// Puts the record on the vertex where the edge parameter e, the pedge
// parameter p and, for the twin, its pedge parameter at the same vertex.
void snapTo(nu_2cvxbnd* r, nu_ob* edge, double e, double p, int atStart)
{
  nu_tedge* te = r->te;
  r->edge_t = e;
  pointAt(edge, e, r->edge_P, 3);
  r->pedge_t = p;
  pointAt(te->pedge, p, r->pedge_uv, 2);
  nu_tedge* tw = te->twin;
  // Without a twin pedge the record's twin_t and twin_uv keep their earlier values; the edge and
  // pedge values are already set by then.
  if (!tw || !tw->pedge) return;
  double d[2];
  if (nu_domain(tw->pedge, d) != 0) return;
  // The twin's pedge end matching the edge's start is its domain start
  // when it runs along the edge.
  const bool twinStart = (tw->revedge == 0) == (atStart != 0);
  // For a twin with revedge 0 the edge's start gives d[0] and its end d[1]; with revedge set the
  // two change places.
  r->twin_t = twinStart ? d[0] : d[1];
  pointAt(tw->pedge, r->twin_t, r->twin_uv, 2);
}

}  // namespace vertex_snap

namespace merging {

double convertedTol(const nu_2cvxbnd* r, double tol, nu_ob* pcurve, nu_surface* surface)
{
  return nu_3d_tol_to_pcrv_tol(r->pcrv_t, tol, pcurve, surface);
}

}  // namespace merging

}  // namespace

nu_cvxbnd* nu_bld_cvxbnd(nu_cvxbnd* next, nu_cvxbnd* prev, double t, double edge_t, nu_tedge* te, double dist,
                         int piece)
{
  auto* r = static_cast<nu_cvxbnd*>(nu_al_mem(sizeof(nu_cvxbnd)));
  *r = nu_cvxbnd{};
  r->t = t;
  r->edge_t = edge_t;
  r->te = te;
  r->dist = dist;
  r->piece = piece;
  // A missing neighbour leaves that link on the record itself, so putting a record into an
  // existing ring takes both next and prev.
  r->next = next ? next : r;
  r->prev = prev ? prev : r;
  if (next) next->prev = r;
  if (prev) prev->next = r;
  return r;
}

void nu_dbl_cvxbnd(nu_cvxbnd** list)
{
  if (!list || !*list) return;
  // members gives a list of the records taken beforehand, so freeing one does not disturb the walk
  // to the next.
  for (nu_cvxbnd* r : nu_ring::members(*list)) {
    nu_db_bnd(&r->bnd);
    void* block = r;
    nu_dal_mem(&block, sizeof(nu_cvxbnd));
  }
  *list = nullptr;
}

nu_2cvxbnd* nu_bld_2cvxbnd(nu_2cvxbnd** list, nu_face* face, nu_tedge* te, double crv_t, const double* crv_P,
                           double pcrv_t, const double* pcrv_uv, double edge_t, const double* edge_P,
                           double pedge_t, const double* pedge_uv, double twin_t, const double* twin_uv,
                           double dist3, double dist2, int from, int to, int pass)
{
  nu_2cvxbnd* r = rings::alloc2();
  r->face = face;
  r->te = te;
  r->crv_t = crv_t;
  r->pcrv_t = pcrv_t;
  r->edge_t = edge_t;
  r->pedge_t = pedge_t;
  r->twin_t = twin_t;
  for (int k = 0; k < 3; ++k) {
    r->crv_P[k] = crv_P ? crv_P[k] : 0.0;
    r->edge_P[k] = edge_P ? edge_P[k] : 0.0;
  }
  for (int k = 0; k < 2; ++k) {
    r->pcrv_uv[k] = pcrv_uv ? pcrv_uv[k] : 0.0;
    r->pedge_uv[k] = pedge_uv ? pedge_uv[k] : 0.0;
    r->twin_uv[k] = twin_uv ? twin_uv[k] : 0.0;
  }
  r->dist3 = dist3;
  r->dist2 = dist2;
  r->from = from;
  r->to = to;
  r->pass = pass;
  // The new record goes to the tail and *list is not changed. When *list is null it is not set
  // either: the caller has to keep the returned record as the head.
  if (list && *list) {
    nu_2cvxbnd* head = *list;
    nu_ring::appendToRing(head, r);
  }
  return r;
}

void nu_db_2cvxbnd(nu_2cvxbnd** list)
{
  if (!list || !*list) return;
  for (nu_2cvxbnd* r : nu_ring::members(*list)) rings::free2(r);
  *list = nullptr;
}

nu_2cvxbnd* nu_2cvxbnd_copy(const nu_2cvxbnd* record, nu_2cvxbnd* head)
{
  if (!record) return nullptr;
  nu_2cvxbnd* r = rings::alloc2();
  *r = *record;
  // The assignment above also copied the source's links, which would tie the copy to the source's
  // ring. The face and te pointers stay shared with the source.
  r->next = r->prev = r;
  if (head) nu_ring::appendToRing(head, r);
  return r;
}

nu_2cvxbnd* nu_2cvxbnd_list_copy(const nu_2cvxbnd* list)
{
  if (!list) return nullptr;
  nu_2cvxbnd* head = nullptr;
  const nu_2cvxbnd* r = list;
  do {
    // For the first record head is still null, so its copy starts a ring of one; later copies are
    // appended, which keeps the order.
    nu_2cvxbnd* c = nu_2cvxbnd_copy(r, head);
    if (!head) head = c;
    r = r->next;
  } while (r && r != list);
  return head;
}

double nu_3d_tol_to_pcrv_tol(double t, double tol, nu_ob* pcurve, nu_surface* surface)
{
  double uv[4] = {}, duv[4] = {}, P[4] = {}, Su[4] = {}, Sv[4] = {};
  if (!pcurve || !surface || nu_eval1_1(t, pcurve, uv, duv) < 0 ||
      nu_eval2_1(uv[0], uv[1], O(surface), P, Su, Sv) < 0)
    return tol;
  double c2 = 0;
  for (int k = 0; k < 3; ++k) {
    // Chain rule: this is one component of the 3-D velocity of the curve on the surface, so c is
    // the 3-D length travelled per unit of t.
    const double d = duv[0] * Su[k] + duv[1] * Sv[k];
    c2 += d * d;
  }
  const double c = std::sqrt(c2);
  // Comparing by product keeps a vanishing speed out of the division. With tol 0.01, c = 2 gives
  // 0.005, while c = 0.00001 gives the cap of 100, since 100c is only 0.001.
  return tol <= 100.0 * c ? tol / c : 100.0;
}

double nu_2cvxbnd_set_2d_tol(nu_ob* pcurve, nu_surface* surface, double tol, int* status)
{
  int local = 0;
  int& st = status ? *status : local;
  double d[2];
  if (!pcurve || !surface || nu_dim(pcurve) != 2 || nu_domain(pcurve, d) != 0) {
    st = 1;
    return tol;
  }
  st = 0;
  double largest = 0;
  for (int i = 0; i <= 10; ++i) {
    double uv[4] = {}, P[4] = {}, Su[4] = {}, Sv[4] = {};
    if (nu_eval1_0(d[0] + i * (d[1] - d[0]) / 10.0, pcurve, uv) < 0 ||
        nu_eval2_1(uv[0], uv[1], O(surface), P, Su, Sv) < 0)
      continue;
    double s = 0;
    // The sum bounds the squared stretch in every uv direction, and the largest sample gives the
    // tightest tolerance. With |Su| = 3 and |Sv| = 4 the stretch is 5, so tol 0.01 becomes 0.002.
    for (int k = 0; k < 3; ++k) s += Su[k] * Su[k] + Sv[k] * Sv[k];
    if (s > largest) largest = s;
  }
  const double a = std::sqrt(largest);
  // Also reached when each sample failed to evaluate, since largest is then still 0.
  if (a < NU_tol_machsqrt) {
    st = 1;
    return std::max(tol, NU_tol_machsqrt);
  }
  return std::max(tol / a, NU_tol_machsqrt);
}

int nu_2cvxbnd_set_to_from(nu_2cvxbnd* list, nu_ob* pcurve, nu_face* face)
{
  if (!list || list->next == list) return -1;
  int result = 0;
  const std::vector<nu_2cvxbnd*> all = nu_ring::members(list);
  // Stops one short of the end: the link from the last record back to the head closes the ring but
  // is no piece of the curve.
  for (std::size_t k = 0; k + 1 < all.size(); ++k) {
    nu_2cvxbnd* r = all[k];
    nu_2cvxbnd* n = all[k + 1];
    // A piece with code 0 is an overlap with the boundary; it has no side to find and keeps its
    // codes.
    if (r->to == 0) continue;
    double t[3];
    probes::pieceProbes(r, n, t);
    int side = -1;
    for (int i = 0; i < 3 && side < 0; ++i) side = probes::classifyAt(t[i], pcurve, face);
    // A piece that no probe could decide is marked -1 like an outside one; the result -2 reports
    // it, and the remaining pieces are still classified.
    if (side < 0) result = -2;
    r->to = n->from = side > 0 ? 1 : -1;
  }
  return result;
}

void nu_2cvxbnd_snap_to_vertex(nu_2cvxbnd* record, double tol)
{
  if (!record || !record->te || !record->te->pedge) return;
  nu_ob* edge = nu_edge_of_te(record->te);
  double e[2], p[2];
  if (!edge || nu_domain(edge, e) != 0 || nu_domain(record->te->pedge, p) != 0) return;
  const bool rev = record->te->revedge == 1;
  // A pedge with revedge 1 runs against its edge, so the edge's start lies at the end of the
  // pedge's domain.
  const double pAtStart = rev ? p[1] : p[0], pAtEnd = rev ? p[0] : p[1];
  const double near = 10.0 * NU_tol_knot;
  auto at = [&](double ee, double pp) {
    double E[3];
    vertex_snap::pointAt(edge, ee, E, 3);
    // Any one of the three tests is enough: the edge parameter, the pedge parameter, or the 3-D
    // distance within tol.
    return std::fabs(record->edge_t - ee) <= near || std::fabs(record->pedge_t - pp) <= near ||
           nu_q_dist(record->edge_P, E, tol, 3);
  };
  // The start is tested first, so on an edge short enough for both ends to match, the record goes
  // to the start vertex.
  if (at(e[0], pAtStart))
    vertex_snap::snapTo(record, edge, e[0], pAtStart, 1);
  else if (at(e[1], pAtEnd))
    vertex_snap::snapTo(record, edge, e[1], pAtEnd, 0);
}

void nu_2cvxbnd_mrg_cross(nu_2cvxbnd** record, nu_2cvxbnd** list, double e)
{
  if (!record || !*record || !list) return;
  // Ownership passes here: the caller's pointer is cleared, and the record ends up either linked
  // into the list or freed.
  nu_2cvxbnd* s = *record;
  *record = nullptr;
  s->next = s->prev = s;
  if (!*list) {
    *list = s;
    return;
  }
  nu_2cvxbnd* h = *list;
  if (s->pcrv_t < h->pcrv_t - e) {
    rings::insertBefore(s, h, list);
    *list = s;
    return;
  }
  // Within e of the head the two are one crossing, and the smaller dist2 stays; on a tie the
  // record already in the list does.
  if (s->pcrv_t <= h->pcrv_t + e) {
    if (s->dist2 < h->dist2) {
      // If the head starts an overlap, its replacement must start it too, or the overlap's end
      // record would lose its partner.
      if (h->to == 0) s->to = 0;
      end_codes::keepCurveEnds(s, h);
      rings::replace(s, h, list);
    } else {
      end_codes::keepCurveEnds(h, s);
      rings::free2(s);
    }
    return;
  }
  // Finds the first record not more than e below s. With records at 0.2 and 0.5 and e = 0.01, s at
  // 0.505 stops at 0.5 and merges; s at 0.4 stops there too but is inserted before it.
  nu_2cvxbnd* v = h->next;
  while (v != h && v->pcrv_t + e < s->pcrv_t) v = v->next;
  if (v == h) {
    rings::insertBefore(s, h, list);  // at the end
    *list = h;
    return;
  }
  if (std::fabs(s->pcrv_t - v->pcrv_t) > e) {
    if (v->from != 0)
      rings::insertBefore(s, v, list);
    else
      rings::free2(s);  // inside the overlap that ends at v
    return;
  }
  if (v->dist2 > s->dist2) {
    // The new record takes over the old one's codes, overlap zeros included, except where its own
    // code marks a curve end.
    if (!end_codes::isCurveEnd(s->from)) s->from = v->from;
    if (!end_codes::isCurveEnd(s->to)) s->to = v->to;
    rings::replace(s, v, list);
  } else {
    end_codes::keepCurveEnds(v, s);
    rings::free2(s);
  }
}

void nu_2cvxbnd_mrg_ovlp(nu_2cvxbnd** pair, nu_2cvxbnd** list, double eS, double eE)
{
  if (!pair || !*pair || !list) return;
  nu_2cvxbnd* s = *pair;
  // A single record is no overlap; it stays with the caller, whose pointer is not cleared.
  if (s->next == s) return;
  nu_2cvxbnd* e = s->next;
  *pair = nullptr;
  if (!*list) {
    *list = s;
    return;
  }
  const std::vector<nu_2cvxbnd*> all = nu_ring::members(*list);
  const long n = long(all.size());
  long p = -1;  // the last record before the overlap, or none
  while (p + 1 < n && all[p + 1]->pcrv_t + eS < s->pcrv_t) ++p;
  // With records at 0.1, 0.3, 0.6, 0.9, an overlap from 0.25 to 0.65 and tolerances of 0.01, p is
  // 0 and q is 3: 0.3 and 0.6 are swallowed, leaving 0.1, 0.25, 0.65, 0.9.
  long q = n;  // the first record after it, or none
  while (q - 1 >= 0 && q - 1 > p && all[q - 1]->pcrv_t - eE > e->pcrv_t) --q;
  std::vector<nu_2cvxbnd*> order(all.begin(), all.begin() + (p + 1));
  for (long k = p + 1; k < q; ++k) rings::free2(all[k]);
  if (p >= 0 && all[p]->to == 0)
    rings::free2(s);  // the overlap before runs on into this one
  else
    order.push_back(s);
  // Mirror of the start: when the next record ends an older overlap, that overlap already covers
  // e, and the two become one longer stretch.
  if (q < n && all[q]->from == 0)
    rings::free2(e);
  else
    order.push_back(e);
  // The surviving neighbours still link to freed records, so the ring is rebuilt whole from order;
  // its first entry becomes the head, which may be s.
  order.insert(order.end(), all.begin() + q, all.end());
  *list = rings::relink(order);
}

void nu_mrg_2cvxbnd(nu_2cvxbnd** added, nu_2cvxbnd** list, nu_ob* pcurve, nu_surface* surface, double tol)
{
  if (!added || !*added || !list) return;
  // An empty list takes the added ring as it stands, with no merging among the added records
  // themselves.
  if (!*list) {
    *list = *added;
    *added = nullptr;
    return;
  }
  while (*added) {
    nu_2cvxbnd* r = *added;
    // Each turn consumes either one crossing or, when to is 0, an overlap's start together with
    // the record after it as its end.
    if (r->to != 0) {
      rings::detach(r, added);
      nu_2cvxbnd_mrg_cross(&r, list, merging::convertedTol(r, tol, pcurve, surface));
      continue;
    }
    // An overlap start with no record left to end it is dropped.
    if (r->next == r) {
      nu_db_2cvxbnd(added);
      break;
    }
    // The partner must be read before detaching, because detach points r's links back at r.
    nu_2cvxbnd* n = r->next;
    rings::detach(r, added);
    rings::detach(n, added);
    r->next = r->prev = n;
    n->next = n->prev = r;
    // Each end gets its own tolerance, since the curve's speed on the surface can differ between
    // them. Both are worked out before the merge, which may free r or n.
    const double eS = merging::convertedTol(r, tol, pcurve, surface);
    const double eE = merging::convertedTol(n, tol, pcurve, surface);
    nu_2cvxbnd_mrg_ovlp(&r, list, eS, eE);
  }
}
