#include "nurbs/brep/face_chain_insertion.h"

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curve_on_face.h"
#include "nurbs/brep/edge_between_edges.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_point_division.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

// ----- chain ends ----------------------------------------------------------

// The edge parameter where the tedge starts (end 0) or ends (end 1) in its
// running direction; false without an edge.
bool edgeParameterAt(nu_tedge* te, int end, double* t)
{
  nu_ob* E = nu_edge_of_te(te);
  double d[2];
  if (!E || nu_domain(E, d) != 0) return false;
  *t = (end != 0) != (te->revedge != 0) ? d[1] : d[0];
  return true;
}

// The 3-D point where the tedge starts (end 0) or ends (end 1).
bool edgeEnd3(nu_tedge* te, int end, double* P)
{
  double t;
  if (!edgeParameterAt(te, end, &t)) return false;
  nu_ob* E = nu_edge_of_te(te);
  const bool fromLeft = (end != 0) != (te->revedge != 0);
  return (fromLeft ? nu_evalb1_0(t, E, P) : nu_eval1_0(t, E, P)) >= 0;
}

// Closed chains (3-D ends within NU_tol_dist) are typed by their turn in
// the parameter plane; open ones are -1.
int chainType(nu_boundary* Q, const double* S3, const double* E3)
{
  const double d = std::hypot(S3[0] - E3[0], S3[1] - E3[1], S3[2] - E3[2]);
  return d <= NU_tol_dist ? nu_q_bnd_type(Q) : -1;
}

// ----- face search -----------------------------------------------------------

// The face, among the count + 1 faces from `face` in ring order, that takes
// the chain: by its first tedge's middle point (state 1 or the face's
// undecided -1), by that point moved a little either way in u (state 1),
// or by a classified, non-slot boundary tedge under the chain's 3-D start
// (state -1). Null when none fits or when *status was set.
nu_face* faceForChain(nu_face* face, int count, nu_tedge* first, const double* S3, int* state, int* status)
{
  if (count == 0) {
    *state = 1;
    return face;
  }
  double d[2], P[4] = {}, dom[4] = {};
  if (nu_domain(first->pedge, d) != 0 || nu_eval1_0(0.5 * (d[0] + d[1]), first->pedge, P) < 0) return nullptr;
  const double du = nu_domain(O(face->srf), dom) == 0 ? 0.001 * (dom[2] - dom[0]) : 0;
  auto candidates = [&](auto accepts) -> nu_face* {
    nu_face* f = face;
    for (int k = 0; k <= count && f; ++k, f = f->next)
      if (accepts(f)) return f;
    return nullptr;
  };
  int answer = 0;
  if (nu_face* f = candidates([&](nu_face* g) { return (answer = nu_bnd_active(P[0], P[1], g->ob, nullptr)) != 0; })) {
    *state = answer;
    return f;
  }
  if (nu_face* f = candidates([&](nu_face* g) {
        return nu_bnd_active(P[0] + du, P[1], g->ob, nullptr) != 0 && nu_bnd_active(P[0] - du, P[1], g->ob, nullptr) != 0;
      })) {
    *state = 1;
    return f;
  }
  *state = -1;
  return candidates([&](nu_face* g) {
    nu_tedge* te = nullptr;
    double t = 0;
    return *status == 0 && nu_q_pt_on_e_of_f(S3, g, &te, &t, status) > 0 && te->gcon != -2 && te->owner &&
           te->owner->btype >= 0;
  });
}

// ----- vertex search and sector test ---------------------------------------

// Whether the chain tedge N, leaving V (or arriving there when ends is
// set, read backwards), runs into the corner of the face between T, which
// arrives at V, and T's next, about the surface's normal at V. The two
// sides of a slot's tip pass at once.
bool inSector(nu_tedge* T, nu_tedge* N, int ends, const double* V, nu_surface* srf)
{
  nu_tedge* U = T->next;
  if (T->twin == U && T->gcon == -2) return true;
  double tN, tT, tU, n[3];
  if (!edgeParameterAt(N, ends, &tN) || !edgeParameterAt(T, 1, &tT) || !edgeParameterAt(U, 0, &tU)) return false;
  if (nu_eval_srf_n(V[0], V[1], srf, n) < 0) return false;
  int onB0 = 0, onB1 = 0, st = 0;
  return nu_eA_betw_eB0_eB1(ends, n, N->revedge, tN, nu_edge_of_te(N), T->revedge, tT, nu_edge_of_te(T), U->revedge,
                            tU, nu_edge_of_te(U), &onB0, &onB1, &st) == 1;
}

// The first tedge of F whose pedge ends within NU_tol_dist of V (u, v),
// passing the sector test with N when `sector` is set.
nu_tedge* tedgeEndingAt(nu_face* F, const double* V, nu_tedge* N, int ends, bool sector)
{
  for (nu_boundary* b : nu_ring::members(F->ob))
    for (nu_tedge* te : nu_ring::members(b->te0)) {
      double uv[2];
      if (!nu__pedge_end(te->pedge, 1, uv) || std::hypot(uv[0] - V[0], uv[1] - V[1]) > NU_tol_dist) continue;
      if (!sector || inSector(te, N, ends, V, F->srf)) return te;
    }
  return nullptr;
}

// ----- division at the chain's ends -----------------------------------------

// Divides the boundary tedge of rec at its edge parameter; false when the
// division fails (*status then set).
bool divideAt(const nu_texV& rec, int* status)
{
  double P[4] = {};
  if (nu_eval1_0(rec.t, nu_edge_of_te(rec.te), P) < 0) {
    *status = 1;
    return false;
  }
  if (nu_te_div_at_pt(rec.t, rec.te, P, status)) return true;
  if (*status == 0) *status = 1;
  return false;
}

// ----- insertion ---------------------------------------------------------------

struct Counts {
  int faces = 0, joins = 0, slots = 0;
};

// A free slot loop of F made of Q and W: Q becomes the face's loop.
int slotLoop(nu_face* F, nu_cvxbnd* r, nu_boundary* Q, nu_boundary* W)
{
  const int made = nu_f_add_slot_loop(F, Q, W);
  r->bnd = nullptr;
  return made;
}

// Inserts the chain Q of record r into F with its reversed copy W; false
// when a step set *status. W is the caller's to free unless it became a
// loop of a face (then *keepW).
bool insertChain(nu_face* F, int state, nu_cvxbnd* r, nu_boundary* Q, nu_boundary* W, const double* S3,
                 const double* E3, Counts* c, bool* keepW, int* status)
{
  nu_texV K{}, L{};
  const bool onK = nu_q_pt_on_e_of_f(S3, F, &K.te, &K.t, status) > 0;
  if (*status) return false;
  const bool onL = nu_q_pt_on_e_of_f(E3, F, &L.te, &L.t, status) > 0;
  if (*status) return false;
  double qs[2], we[2];
  if (!nu__pedge_end(Q->te0->pedge, 0, qs) || !nu__pedge_end(W->te0->pedge, 0, we)) {
    *status = 1;
    return false;
  }
  if (!onK && !onL) {
    r->bnd = nullptr;
    if (Q->btype == 1 || Q->btype == 0) {
      *keepW = true;
      c->faces += Q->btype == 1 ? nu_f_spl_new_loop(F, Q, W, status) : nu_f_spl_new_loop(F, W, Q, status);
    } else {
      c->slots += nu_f_add_slot_loop(F, Q, W);
    }
    return *status == 0;
  }
  if (!onK) {
    if (!divideAt(L, status)) return false;
    nu_tedge* T = tedgeEndingAt(F, we, W->te0, 0, true);
    c->slots += T ? nu_f_add_bnd_slot(W, Q, T) : slotLoop(F, r, Q, W);
    return true;
  }
  if (!onL) {
    if (!divideAt(K, status)) return false;
    nu_tedge* R = tedgeEndingAt(F, qs, Q->te0, 0, true);
    c->slots += R ? nu_f_add_bnd_slot(Q, W, R) : slotLoop(F, r, Q, W);
    return true;
  }
  if (!divideAt(K, status)) return false;
  nu_texV_te_div_upd(K.te, &L);
  if (!divideAt(L, status)) return false;
  nu_texV_te_div_upd(L.te, &K);
  const bool sector = state == 1;
  nu_tedge* R = tedgeEndingAt(F, qs, Q->te0, 0, sector);
  nu_tedge* H = tedgeEndingAt(F, we, W->te0, 0, sector);
  if (!R)
    c->slots += H ? nu_f_add_bnd_slot(W, Q, H) : slotLoop(F, r, Q, W);
  else if (H && R->owner == H->owner)
    c->faces += nu_f_spl_bnd(state == -1, Q, W, R, H, status);
  else if (H)
    c->joins += nu_f_jn_bnds(Q, W, R, H);
  else
    c->slots += nu_f_add_bnd_slot(Q, W, R);
  return *status == 0;
}

}  // namespace

int nu_f_spl_bsegs(nu_face* face, nu_cvxbnd* list, int* nfaces, int* njoins, int* nslots, int* status)
{
  *status = 0;
  Counts c;
  auto report = [&](int result) {
    if (nfaces) *nfaces = c.faces;
    if (njoins) *njoins = c.joins;
    if (nslots) *nslots = c.slots;
    return result;
  };
  if (!face || !list) return report(-1);
  for (nu_cvxbnd* r : nu_ring::members(list)) {
    nu_boundary* Q = r->bnd;
    if (!Q || !Q->te0) continue;
    double S3[4] = {}, E3[4] = {};
    if (!edgeEnd3(Q->te0, 0, S3) || !edgeEnd3(Q->te0->prev, 1, E3)) continue;
    Q->btype = chainType(Q, S3, E3);
    int state = 0;
    nu_face* F = faceForChain(face, c.faces, Q->te0, S3, &state, status);
    if (*status) return report(0);
    if (!F) continue;
    Q->owner = F;
    nu_boundary* W = nu_cpy_rev_bnd_bseg(Q);
    if (!W) {
      *status = 1;
      return report(0);
    }
    bool keepW = false;
    const bool done = insertChain(F, state, r, Q, W, S3, E3, &c, &keepW, status);
    if (!keepW) nu_db_bnd(&W);
    if (!done) return report(0);
  }
  return report(c.faces + c.joins + c.slots != 0 ? c.faces : -1);
}

int nu_f_spl_jn_bnds(nu_face* face, nu_curve* curve, double tol, double tol2, int* status)
{
  nu_cvxbnd* list = nu_crv_on_face(face, curve, tol, tol2, 1, status);
  if (*status) return 0;
  int nf = 0, nj = 0, ns = 0;
  nu_f_spl_bsegs(face, list, &nf, &nj, &ns, status);
  nu_dbl_cvxbnd(&list);
  return nf + nj + ns != 0 ? nf : -1;
}
