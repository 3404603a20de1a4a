// Merging, finishing and thinning the point ring of a curve/surface
// intersection header.

#include "nurbs/cci/curve_surface_points.h"

#include "nurbs/cci/collapsed_edges.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_form.h"

#include <cmath>
#include <cstdlib>

namespace {

using Node = nu_csxd_eps;

// What the merge needs to know of the header's objects: the curve's end
// parameters and closedness, the surface's domain (umin, vmin, umax, vmax)
// and the 1 % neighbourhoods in u and v.
struct Frame {
  double tS = 0, tE = 0;
  double dom[4] = {};
  double Du = 0, Dv = 0;
  bool closed = false;
};

bool curveEnds(nu_ob* crv, double* tS, double* tE)
{
  if (!crv) return false;
  if (crv->id == NU_CURVE_ID) {
    const nu_curve* c = reinterpret_cast<const nu_curve*>(crv);
    const nu_spline* first = c->bs0;
    const nu_spline* last = first ? (first->prev ? first->prev : first) : nullptr;
    if (!first || !first->node0 || !first->node0->t || !last->noden || !last->noden->t) return false;
    *tS = *first->node0->t;
    *tE = *last->noden->t;
    return true;
  }
  double d[2];
  if (nu_domain(crv, d) < 0) return false;
  *tS = d[0];
  *tE = d[1];
  return true;
}

bool curveClosed(nu_ob* crv)
{
  return crv && crv->id == NU_CURVE_ID && nu_get_form_crv(reinterpret_cast<nu_curve*>(crv)) > 0;
}

Frame frameOf(const nu_xcs_header* h)
{
  Frame f;
  curveEnds(h->crv, &f.tS, &f.tE);
  f.closed = curveClosed(h->crv);
  if (h->srf && nu_domain(h->srf, f.dom) >= 0) {
    f.Du = 0.01 * (f.dom[2] - f.dom[0]);
    f.Dv = 0.01 * (f.dom[3] - f.dom[1]);
  }
  return f;
}

const nu_surface* surfaceRecord(nu_ob* srf)
{
  return srf && srf->id == NU_SURFACE_ID ? reinterpret_cast<const nu_surface*>(srf) : nullptr;
}

bool nearInUv(const Node* L, const Node* N, const Frame& f)
{
  return std::fabs(L->uv[0] - N->uv[0]) < f.Du && std::fabs(L->uv[1] - N->uv[1]) < f.Dv;
}

bool atEnd(double t, double end) { return std::fabs(t - end) < NU_tol_knot; }

// The two ends of a closed curve are one place for the side codes.
bool samePlaceForSides(const Node* L, const Node* N, const Frame& f)
{
  if (!nearInUv(L, N, f)) return false;
  if (std::fabs(L->t - N->t) < NU_tol_knot) return true;
  return f.closed && ((atEnd(L->t, f.tS) && atEnd(N->t, f.tE)) || (atEnd(L->t, f.tE) && atEnd(N->t, f.tS)));
}

// One side code of two nodes at one place: an undecided provisional code
// takes a decided one; a domain code wins on both; otherwise a provisional
// or curve-end code of the stored node gives way to the new node's.
void reconcile(int& l, int& n)
{
  const int a = l, b = n;
  if (std::abs(a) > 2 && std::abs(b) > 2) {
    if (std::abs(b) == 4)
      n = a;
    else if (std::abs(a) == 4)
      l = b;
  }
  if (a == 2 || b == 2)
    l = n = 2;
  else if (std::abs(a) > 2 || a == -2)
    l = n;
  else
    n = l;
}

void reconcileSides(Node* head, Node* N, const Frame& f)
{
  Node* L = head;
  do {
    if (samePlaceForSides(L, N, f)) {
      reconcile(L->from, N->from);
      reconcile(L->to, N->to);
    }
    L = L->next;
  } while (L != head);
}

bool samePoint(const Node* L, const Node* N, const Frame& f, double dtSpeed)
{
  if (!nearInUv(L, N, f)) return false;
  const double dt = std::fabs(L->t - N->t);
  if (dt < NU_tol_knot) return true;
  return dt < dtSpeed && (0.01 * L->dist > N->dist || 0.01 * N->dist > L->dist);
}

void foldInto(Node* L, const Node* N)
{
  if (L->dist > N->dist) {
    L->t = N->t;
    for (int k = 0; k < 2; ++k) L->uv[k] = N->uv[k];
    for (int k = 0; k < 3; ++k) {
      L->C[k] = N->C[k];
      L->S[k] = N->S[k];
    }
    L->dist = N->dist;
    L->at_t_knot = N->at_t_knot;
  }
  L->at_u_knot |= N->at_u_knot;
  L->at_v_knot |= N->at_v_knot;
  L->md_S_to_C |= N->md_S_to_C;
  L->md_C_to_su |= N->md_C_to_su;
  L->md_C_to_sv |= N->md_C_to_sv;
  L->parallel |= N->parallel;
  if (L->from == 0 && N->from != 0) L->from = N->from;
  if (L->to == 0 && N->to != 0) L->to = N->to;
}

// The parameter step that moves the curve by NU_tol_dist at N; none where
// the curve stands still.
double speedStep(nu_ob* crv, double t)
{
  double P[3] = {}, D[3] = {};
  if (nu_eval1_1(t, crv, P, D) < 0) return 0;
  const double v = std::sqrt(D[0] * D[0] + D[1] * D[1] + D[2] * D[2]);
  return v > NU_tol_mach10 ? NU_tol_dist / v : 0;
}

// The node N goes before: the first node not below N.t; a node entering
// the domain (from 2) after the nodes at its t that leave it. Null: after
// the last node.
Node* insertionPlace(Node* head, const Node* N)
{
  Node* last = head->prev;
  Node* P = head;
  if (N->t > head->t)
    while (P->t < N->t) P = P->next;
  if (N->from != 2) return P;
  auto close = [N](const Node* x) { return std::fabs(x->t - N->t) < NU_tol_knot; };
  while (P != last && close(P) && P->from != 2) P = P->next;
  if (N->to != 2)
    while (P != last && close(P) && P->to == 2) P = P->next;
  if (P == last && close(P) && !(P->from == 2 && N->to == 2)) return nullptr;
  return P;
}

void insertOrdered(nu_xcs_header* h, Node* N)
{
  Node* head = h->data;
  Node* last = head->prev;
  if (N->t > last->t) {
    nu_ring::linkBetween(N, head, head->prev);
    return;
  }
  if (N->t < head->t - NU_tol_knot) {
    nu_ring::linkBetween(N, head, head->prev);
    h->data = N;
    return;
  }
  Node* P = insertionPlace(head, N);
  if (!P) {
    nu_ring::linkBetween(N, head, head->prev);
    return;
  }
  const bool alone = head->next == head;
  nu_ring::linkBetween(N, P, P->prev);
  if (P == head && std::fabs(N->t - P->t) < NU_tol_knot && !(alone && N->to != 2)) h->data = N;
}

template <class Op>
void eachNode(Node* head, Op op)
{
  if (!head) return;
  Node* p = head;
  do {
    op(p);
    p = p->next;
  } while (p != head);
}

int finalCode(int code)
{
  switch (code) {
    case -3: return -1;
    case 3: return 1;
    case 4: return 0;
    case -4: return -2;
    default: return code;
  }
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void setDomainSide(int& code)
{
  if (code != 1 && code != -1) code = 2;
}

// A tangential node on an edge of the domain: the side the tangent leaves
// the domain through gets code 2.
void markDomainExit(nu_xcs_header* h, Node* p, const double* dom)
{
  const double s = NU_tol_machsqrt;
  const bool uMin = std::fabs(p->uv[0] - dom[0]) < NU_tol_knot, uMax = std::fabs(p->uv[0] - dom[2]) < NU_tol_knot;
  const bool vMin = std::fabs(p->uv[1] - dom[1]) < NU_tol_knot, vMax = std::fabs(p->uv[1] - dom[3]) < NU_tol_knot;
  if (!uMin && !uMax && !vMin && !vMax) return;
  double T[3] = {}, P[3] = {}, Su[3] = {}, Sv[3] = {};
  if (nu_eval1_t(p->t, h->crv, T) < 0 || nu_eval2_1(p->uv[0], p->uv[1], h->srf, P, Su, Sv) < 0) return;
  const double tu = dot3(T, Su), tv = dot3(T, Sv);
  // On a min edge a tangent against the inward derivative leaves after
  // the point; on a max edge before it.
  auto edge = [&](bool on, double x, bool isMin) {
    if (!on) return;
    if (x < -s) setDomainSide(isMin ? p->to : p->from);
    if (x > s) setDomainSide(isMin ? p->from : p->to);
  };
  edge(uMin, tu, true);
  edge(vMin, tv, true);
  edge(uMax, tu, false);
  edge(vMax, tv, false);
}

// ---- thinning ----

int endOrDomain(int code) { return code == 2 || code == -2; }

// Which of two nodes at one point stays: true when A goes.
bool firstGoes(const Node* A, const Node* B)
{
  bool preferB = (B->from == 2 && !endOrDomain(A->from)) || (B->to == 2 && !endOrDomain(A->to)) ||
                 (B->from == -2 && A->from != -2) || (B->to == -2 && A->to != -2);
  bool preferA = !preferB && ((A->from == 2 && B->from != 2) || (A->to == 2 && B->to != 2) ||
                              (A->from == -2 && B->from != -2) || (A->to == -2 && B->to != -2));
  // A preference for a node off the surface lapses against one right on it.
  if (preferB && B->dist > 0.001 * NU_tol_dist && A->dist < 0.00001 * NU_tol_dist) preferB = false;
  if (preferA && A->dist > 0.001 * NU_tol_dist && B->dist < 0.00001 * NU_tol_dist) preferA = false;
  return preferB || (!preferA && B->dist < A->dist);
}

void drop(nu_xcs_header* h, Node* n)
{
  if (h->data == n) h->data = n->next;
  nu_db_csxd_eps(&n);
}

void thinDuplicates(nu_xcs_header* h, const Frame& f, double Dt)
{
  Node* A = h->data;
  while (A->next != h->data) {
    Node* B = A->next;
    while (B != h->data && nu_q_dist2(A->C, B->C, NU_tol_dist2, 3)) {
      const bool near = std::fabs(A->t - B->t) < Dt && std::fabs(A->uv[0] - B->uv[0]) < f.Du &&
                        std::fabs(A->uv[1] - B->uv[1]) < f.Dv;
      if (!near) {
        B = B->next;
        continue;
      }
      if (firstGoes(A, B)) {
        if (!endOrDomain(B->from)) B->from = A->from;
        drop(h, A);
        A = B;
      } else {
        if (!endOrDomain(A->to)) A->to = B->to;
        drop(h, B);
      }
      B = A->next;
    }
    if (A->next == h->data) break;
    A = A->next;
  }
}

int ringLength(const Node* head)
{
  int n = 0;
  eachNode(const_cast<Node*>(head), [&](Node*) { ++n; });
  return n;
}

void thinOverlaps(nu_xcs_header* h)
{
  int count = ringLength(h->data);
  Node* A = h->data;
  while (count >= 3) {
    Node* S = A->next;
    const bool lastSeen = S->next == h->data;
    if (A->to == 0 && S->from == 0 && S->to == 0) {
      drop(h, S);
      --count;
    } else {
      A = S;
    }
    if (lastSeen) break;
  }
}

void copySeamCodes(Node* first, Node* end)
{
  int from = 0, to = 0;
  bool haveFrom = false, haveTo = false, tangential = false;
  int n = 0;
  for (Node* p = first; p != end; p = p->next, ++n) {
    tangential = tangential || p->parallel;
    if (p->from == 1 || p->from == -1) from = p->from, haveFrom = true;
    if (p->to == 1 || p->to == -1) to = p->to, haveTo = true;
  }
  if (n < 2 || !tangential) return;
  for (Node* p = first; p != end; p = p->next) {
    if (haveFrom && p->from == 2) p->from = from;
    if (haveTo && p->to == 2) p->to = to;
  }
}

void thinSeams(nu_xcs_header* h)
{
  const nu_surface* s = surfaceRecord(h->srf);
  if (!s || (s->formu == 0 && s->formv == 0)) return;
  Node* head = h->data;
  Node* first = head;
  do {
    Node* end = first->next;
    while (end != head && std::fabs(end->t - first->t) < NU_tol_machsqrt) end = end->next;
    copySeamCodes(first, end);
    first = end;
  } while (first != head);
}

}  // namespace

int nu_csxd_add_data(nu_csxd_eps* N, nu_xcs_header* H)
{
  // Every point at a pole gets one uv, so that they meet as duplicates.
  nu_srf_sing_uv(surfaceRecord(H->srf), N->uv);
  if (!H->data) {
    N->next = N->prev = N;
    H->data = N;
    return 1;
  }
  const Frame f = frameOf(H);
  reconcileSides(H->data, N, f);
  const double dtSpeed = speedStep(H->crv, N->t);
  Node* L = H->data;
  do {
    if (samePoint(L, N, f, dtSpeed)) {
      foldInto(L, N);
      return 0;
    }
    L = L->next;
  } while (L != H->data);
  insertOrdered(H, N);
  return 1;
}

void nu_csxd_mrg_eps(nu_xcs_header* header, nu_csxd_eps** ring)
{
  if (!ring) return;
  while (*ring) {
    Node* n = *ring;
    *ring = n->next == n ? nullptr : n->next;
    n->prev->next = n->next;
    n->next->prev = n->prev;
    n->next = n->prev = n;
    if (!nu_csxd_add_data(n, header)) nu_db_csxd_eps(&n);
  }
}

void nu_csxd_set_lr(nu_xcs_header* header)
{
  double tS, tE;
  if (!header || !curveEnds(header->crv, &tS, &tE)) return;
  eachNode(header->data, [&](Node* p) {
    if (atEnd(p->t, tS)) p->from = -2;
    if (atEnd(p->t, tE)) p->to = -2;
  });
}

void nu_csxd_fix_sides(nu_xcs_header* header)
{
  if (!header) return;
  double dom[4];
  const bool haveDomain = header->srf && nu_domain(header->srf, dom) >= 0;
  eachNode(header->data, [&](Node* p) {
    p->from = finalCode(p->from);
    p->to = finalCode(p->to);
    if (p->parallel && haveDomain) markDomainExit(header, p, dom);
  });
}

void nu_thin_Hcs(nu_xcs_header* header)
{
  if (!header || !header->data || header->data->next == header->data) return;
  const Frame f = frameOf(header);
  thinDuplicates(header, f, 0.01 * (f.tE - f.tS));
  thinOverlaps(header);
  thinSeams(header);
}
