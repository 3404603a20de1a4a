// Look-ups in tedge/face intersection data and the consistency pass of two
// sets.

#include "nurbs/brep/tedge_face_lookup.h"

#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/brep_navigation.h"

#include <cmath>

namespace {

// Calls visit on every member of the ring from first (null accepted);
// stops early when visit answers true and returns that member.
template <class T, class Visit>
T* findInRing(T* first, Visit visit)
{
  T* m = first;
  if (!m) return nullptr;
  do {
    if (visit(m)) return m;
    m = m->next;
  } while (m && m != first);
  return nullptr;
}

bool closedSurface(const nu_face* face)
{
  const nu_surface* srf = nu_srf_of_face(face);
  return srf && (srf->formu != 0 || srf->formv != 0);
}

int vidAt(int end, nu_tedge* te, nu_tefxdh* head)
{
  const nu_tefxdp* p = nu_tefxdp_find_end(end, te, head);
  return p ? p->vid : 0;
}

nu_tedge* twinOf(const nu_tedge* te) { return te ? te->twin : nullptr; }

bool onEdgeEnd(double t, const double* d, double tol)
{
  return std::fabs(t - d[0]) < tol || std::fabs(t - d[1]) < tol;
}

// Snaps the points of the set lying within NU_tol_dist of P to the ends
// of their tedges' edges, and their boundary parameters on face.
void snapNearPoints(nu_tefxdh* set, const double* P, const nu_face* face)
{
  findInRing(set->first, [&](nu_tefxde* e) {
    double d[2];
    const bool hasEdge = nu__te_edge_domain(e->te, d);
    findInRing(e->pts, [&](nu_tefxdp* q) {
      if (!nu_q_dist(q->P, P, NU_tol_dist, 3)) return false;
      if (hasEdge) q->t = nu__nearer_end(q->t, d);
      findInRing(q->fxl, [&](nu_tefxd* r) {
        double bd[2];
        if (r->face == face && nu__te_edge_domain(r->bte, bd)) r->bt = nu__nearer_end(r->bt, bd);
        return false;
      });
      return false;
    });
    return false;
  });
}

// A record lies on a vertex of the other shell: its boundary tedge has an
// edge and its bt lies within NU_tol_dist of an end of that edge.
bool recordOnVertex(const nu_tefxd* r)
{
  double d[2];
  return nu__te_edge_domain(r->bte, d) && onEdgeEnd(r->bt, d, NU_tol_dist);
}

void consistencyPass(nu_tefxdh* first, nu_tefxdh* second)
{
  findInRing(first->first, [&](nu_tefxde* e) {
    double d[2];
    if (!nu__te_edge_domain(e->te, d)) return false;
    const nu_face* face = nu_face_of_te(e->te);
    findInRing(e->pts, [&](nu_tefxdp* p) {
      if (!onEdgeEnd(p->t, d, NU_tol_knot) || !p->fxl || !p->fxl->bte) return false;
      // The snap does not depend on which record qualifies: once is enough.
      if (findInRing(p->fxl, recordOnVertex)) snapNearPoints(second, p->P, face);
      return false;
    });
    return false;
  });
}

}  // namespace

nu_tefxde* nu_tefxde_find(nu_tedge* te, nu_tefxdh* head)
{
  if (!te || !head) return nullptr;
  if (!te->edge && te->twin) te = te->twin;
  nu_tefxde* e = head->first;
  if (!e) return nullptr;
  do {
    if (e->te == te) return e;
    if (nu_identity_before(te, e->te)) return nullptr;
    e = e->next;
  } while (e && e != head->first);
  return nullptr;
}

nu_tefxdp* nu_tefxdp_find_end(int end, nu_tedge* te, nu_tefxdh* head)
{
  const nu_tefxde* e = nu_tefxde_find(te, head);
  if (!e || !e->pts) return nullptr;
  nu_tefxdp* F = e->pts;
  nu_tefxdp* L = F->prev;
  const nu_face* face = nu_face_of_te(te);
  const bool forward = (face ? face->flipnorm : 0) == te->revedge;
  if (forward) return end == 0 ? L : F;
  return end == 1 ? L : F;
}

nu_tefxd* nu_tefxd_find(nu_face* face, const double* uv, nu_tefxdp* point)
{
  if (!face || !point) return nullptr;
  const bool closed = closedSurface(face) && uv;
  return findInRing(point->fxl, [&](nu_tefxd* r) {
    return r->face == face && (!closed || nu_q_dist1(r->uv, uv, NU_tol_knot, 2));
  });
}

nu_tefxdp* nu_tefxdp_find(nu_tedge* te, nu_tefxdp* point, nu_tefxdh* other)
{
  if (!point || !point->fxl || !point->fxl->bte) return nullptr;
  const nu_tefxd* R = point->fxl;
  nu_tefxde* e = nu_tefxde_find(R->bte, other);
  if (!e) return nullptr;
  nu_tefxdp* q = findInRing(e->pts, [&](nu_tefxdp* c) { return std::fabs(c->t - R->bt) <= NU_tol_knot; });
  if (!q || !q->fxl || std::fabs(q->fxl->bt - point->t) > 1000.0 * NU_tol_knot) return nullptr;
  nu_tefxd* mine = findInRing(q->fxl, [&](nu_tefxd* r) { return r->bte == te; });
  if (!mine) return nullptr;
  q->fxl = mine;
  return q;
}

int nu_find_V_id(nu_tedge* A, nu_tefxdp* pA, nu_tedge* B, nu_tefxdp* pB, nu_tefxdh* head)
{
  if (pA && pA->vid != 0) return pA->vid;
  if (pB && pB->vid != 0) return pB->vid;
  if (A == B || pA == pB) return 0;

  // Backwards around V from A; a fan that closes without reaching B's
  // twin again is broken and ends the search.
  nu_tedge* X = nu_te_prev_true(twinOf(A));
  for (nu_tedge* start = X; X && X->twin != B;) {
    if (int vid = vidAt(0, X, head)) return vid;
    X = nu_te_prev_true(twinOf(X));
    if (X == start) return 0;
  }
  if (X) return 0;

  nu_tedge* Y = nu_te_next_true(twinOf(B));
  for (nu_tedge* start = Y; Y && Y->twin != A;) {
    if (int vid = vidAt(1, Y, head)) return vid;
    Y = nu_te_next_true(twinOf(Y));
    if (Y == start) return 0;
  }
  return 0;
}

void nu_tefxhs_consistent(nu_tefxdh* set1, nu_tefxdh* set2)
{
  if (!set1 || !set2 || !set1->first) return;
  consistencyPass(set1, set2);
  if (!set2->first) return;
  consistencyPass(set2, set1);
}
