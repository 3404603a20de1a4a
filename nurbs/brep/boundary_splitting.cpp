/*
 * Cuts faces by relinking tedge rings. A chain that meets a boundary is spliced in together with
 * its reversed copy; a closed chain clear of every boundary becomes two loops as it stands. Before
 * its first splice an operation saves the tedges after the cut points and the last tedges of the
 * chains, and hands over ownership, because the chains' own rings are gone afterwards. A split
 * then settles the loop types, builds the second face, shares out the holes, trims the surfaces
 * and renews the boxes, in that order.
 */
#include "nurbs/brep/boundary_splitting.h"

#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/domain_shrinking.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/tedge_continuity.h"
#include "nurbs/surfaces/sub_surfaces.h"

#include <utility>

namespace {

nu_tedge* lastOf(const nu_boundary* L) { return L->te0 ? L->te0->prev : nullptr; }

void ownAll(nu_boundary* bnd)
{
  for (nu_tedge* te : nu_ring::members(bnd->te0)) te->owner = bnd;
}

// Follows the ring of from and changes owner pointers only, so it has to run before a splice
// merges that ring with another loop.
void giveTedges(nu_boundary* from, nu_boundary* to)
{
  for (nu_tedge* te : nu_ring::members(from->te0)) te->owner = to;
}

void refreshBox(nu_ob* ob)
{
  // The box is cached, so it must be dropped before nu_box can build one from the moved geometry.
  nu_boxdel(ob);
  nu_box(ob);
}

// The new face after F in its shell ring, on a copy of F's surface.
nu_face* faceBeside(nu_face* F, nu_boundary* outer)
{
  // The new face gets its own copy so that trimming one face's surface leaves the other's alone.
  nu_surface* srf = reinterpret_cast<nu_surface*>(nu_copy(O(F->srf)));
  return nu_bld_face(F->next && F->next != F ? F->next : nullptr, F, F->owner, srf, F->flipnorm, F->ftype, outer);
}

// Moves every boundary of F other than its first and `keep` whose first
// pedge starts inside `loop` to the end of G's ring. false with *status
// set when a point cannot be classified.
bool moveHolesInside(nu_face* F, nu_boundary* keep, nu_boundary* loop, nu_face* G, int* status)
{
  for (nu_boundary* b : nu_ring::members(F->ob)) {
    // keep shares the cut with loop, so its start point can lie on loop and has no clear inside or
    // outside.
    if (b == F->ob || b == keep || !b->te0) continue;
    double uv[2];
    if (!nu__pedge_end(b->te0->pedge, 0, uv)) continue;
    // One point decides for the whole hole, which relies on the loops of a face not crossing each
    // other.
    const int inside = nu_q_uv_bnd(uv[0], uv[1], loop->te0, 1, nullptr);
    if (inside < 0) {
      if (status) *status = 1;
      return false;
    }
    if (inside != 1) continue;
    nu_ring::leaveRing(b, &F->ob);
    b->next = b->prev = b;
    nu_boundary* ring = G->ob;
    nu_ring::appendToRing(ring, b);
    G->ob = ring;
    b->owner = G;
  }
  return true;
}

// Cuts the face's surface to the box of its first boundary, moved out to
// convenient knots.
void shrinkToOuter(nu_face* face)
{
  const nu_mmbox* box = face->ob ? nu_box(O(face->ob)) : nullptr;
  if (!box) return;
  double lo[2] = {box->min[0], box->min[1]}, hi[2] = {box->max[0], box->max[1]};
  // The bounds go in as a u pair and a v pair; a nonzero answer leaves the surface uncut.
  if (jxw_shrink_srf_domain(face->srf, &lo[0], &hi[0], &lo[1], &hi[1]) == 0) nu_srf_sub_trim(lo, hi, face->srf);
}

// Drops the pointer only: the tedges now belong to a rebuilt loop and must not go when the chain
// record is freed.
void clearRing(nu_boundary* L) { L->te0 = nullptr; }

bool recomputeType(nu_boundary* bnd, int* status)
{
  int st = 0;
  bnd->btype = nu_q_bnd_type_x(bnd, &st);
  if (st == 0) return true;
  if (status) *status = st;
  return false;
}

}  // namespace

bool nu__pedge_end(nu_ob* pedge, int end, double* uv)
{
  double d[2], P[3] = {};
  if (!pedge || nu_domain(pedge, d) != 0) return false;
  if ((end ? nu_evalb1_0(d[1], pedge, P) : nu_eval1_0(d[0], pedge, P)) < 0) return false;
  uv[0] = P[0];
  uv[1] = P[1];
  return true;
}

void nu__splice_te(nu_tedge* a, nu_tedge* b, nu_tedge* c, nu_tedge* d)
{
  double ae[2], ds[2];
  // Both target points are read before any control point moves. The pedges of a and d are the
  // fixed references; only b and c are adjusted, so callers choose by argument position which side
  // gives way.
  const bool haveA = nu__pedge_end(a->pedge, 1, ae), haveD = nu__pedge_end(d->pedge, 0, ds);
  if (haveA) jxw_edge_set_end(b->pedge, 0, ae);
  if (haveD) jxw_edge_set_end(c->pedge, 1, ds);
  for (nu_tedge* te : {b, c}) {
    nu_boxdel(te->pedge);
    if (te->owner) nu_boxdel(O(te->owner));
  }
  a->next = b;
  b->prev = a;
  c->next = d;
  d->prev = c;
}

nu_boundary* nu_cpy_rev_bnd_bseg(nu_boundary* chain)
{
  if (!chain) return nullptr;
  const int btype = chain->btype == 0 ? 1 : chain->btype == 1 ? 0 : -1;
  nu_boundary* rev = nu_bld_bnd(nullptr, nullptr, chain->owner, btype, nullptr);
  std::vector<nu_tedge*> tes = nu_ring::members(chain->te0);
  nu_tedge* first = nullptr;
  for (auto it = tes.rbegin(); it != tes.rend(); ++it) {
    nu_tedge* T = *it;
    nu_ob* pedge = nu_copy(T->pedge);
    if (pedge && pedge->id == NU_CURVE_ID) nu_crv_rev_dir(reinterpret_cast<nu_curve*>(pedge));
    // Walking the chain backwards and putting each new tedge in before first appends it at the
    // ring's end: a, b, c becomes c', b', a', with c' as te0.
    nu_tedge* made = nu_bld_te(first, nullptr, rev, nullptr, T->e_tol, T->revedge ? 0 : 1, T->gcon, T->mono, pedge,
                               T->pe_tol, T);
    if (!first) first = made;
    T->gcon = made->gcon = -2;
  }
  rev->te0 = first;
  if (chain->box) {
    rev->box = nu_bld_mmbox(2);
    nu_box_copy(chain->box, rev->box, 2);
  }
  return rev;
}

int nu_f_spl_bnd_t(int flag, nu_boundary* L1, nu_boundary* L2, nu_tedge* T1, nu_tedge* T2, int shrink, int* status)
{
  if (status) *status = 0;
  nu_boundary* R = T1->owner;
  nu_face* F = R->owner;
  // With a single cut vertex the chain is closed. The counter-clockwise side has to be L2, which
  // becomes a loop by itself below, while the other side is hung into the old loop after T1.
  if (T1 == T2 && L1->btype == 0) std::swap(L1, L2);
  nu_tedge* after1 = T1->next;
  nu_tedge* after2 = T2->next;
  giveTedges(L2, R);
  nu_tedge* l1First = L1->te0;
  nu_tedge* l1Last = lastOf(L1);
  if (T1 != T2) {
    // R becomes after1 ... T2, L2 and back to after1; the splice after this branch makes the other
    // loop after2 ... T1, L1. The boundary's pedges move onto the chain's ends, not the reverse.
    nu__splice_te(lastOf(L2), after1, T2, L2->te0);
    R->te0 = after1;
  } else {
    R->te0 = L2->te0;
    nu_boxdel(O(R));
  }
  nu__splice_te(l1Last, after2, T1, l1First);
  nu_boundary* N = nu_bld_bnd(nullptr, nullptr, nullptr, 0, l1First);
  if (!recomputeType(R, status) || !recomputeType(N, status)) {
    faceBeside(F, N);  // nothing is lost: the loop goes to a face of its own
    clearRing(L1);
    clearRing(L2);
    return 0;
  }
  if (flag || R->btype == 0) {
    // The records trade contents rather than places in the face, so R stays in F's ring with the
    // other loop. The owner pointers must then be set again on both rings.
    std::swap(R->te0, N->te0);
    std::swap(R->box, N->box);
    std::swap(R->btype, N->btype);
    ownAll(R);
    ownAll(N);
  }
  nu_face* G = faceBeside(F, N);
  clearRing(L1);
  clearRing(L2);
  if (!flag && !moveHolesInside(F, R, N, G, status)) return 0;
  if (shrink) {
    shrinkToOuter(F);
    shrinkToOuter(G);
  }
  refreshBox(O(F));
  refreshBox(O(G));
  for (nu_tedge* te : nu_ring::members(R->te0)) {
    int st = 0;
    const int g = nu_gcon_of_te(te, &st);
    if (st != 0) {
      if (status) *status = st;
      return 0;
    }
    // Walking R alone is enough, since a cut pair divided between the two loops has one side here.
    // A pair with both sides in R, such as a bridge, keeps -2.
    if (g == -2 && te->twin && te->twin->owner != R) te->gcon = te->twin->gcon = 1;
  }
  return 1;
}

int nu_f_spl_bnd(int flag, nu_boundary* L1, nu_boundary* L2, nu_tedge* T1, nu_tedge* T2, int* status)
{
  return nu_f_spl_bnd_t(flag, L1, L2, T1, T2, 1, status);
}

int nu_f_spl_new_loop_t(nu_face* face, nu_boundary* hole, nu_boundary* outer, int shrink, int* status)
{
  if (status) *status = 0;
  nu_boundary* ring = face->ob;
  hole->next = hole->prev = hole;
  nu_ring::appendToRing(ring, hole);
  face->ob = ring;
  hole->owner = face;
  ownAll(hole);
  outer->next = outer->prev = outer;
  nu_face* G = faceBeside(face, outer);
  // A failure here returns with the hole already in the face and the new face already built.
  if (!moveHolesInside(face, hole, outer, G, status)) return 0;
  if (shrink) shrinkToOuter(G);
  refreshBox(O(G));
  for (nu_tedge* te : nu_ring::members(hole->te0)) {
    // hole and outer are separate loops by construction, so no continuity query is needed.
    te->gcon = 1;
    if (te->twin) te->twin->gcon = 1;
  }
  return 1;
}

int nu_f_spl_new_loop(nu_face* face, nu_boundary* hole, nu_boundary* outer, int* status)
{
  return nu_f_spl_new_loop_t(face, hole, outer, 1, status);
}

int nu_f_jn_bnds(nu_boundary* L1, nu_boundary* L2, nu_tedge* T1, nu_tedge* T2)
{
  nu_boundary* R1 = T1->owner;
  nu_boundary* R2 = T2->owner;
  nu_face* F = R1->owner;
  nu_tedge* after1 = T1->next;
  nu_tedge* after2 = T2->next;
  nu_tedge *f1 = L1->te0, *e1 = lastOf(L1), *f2 = L2->te0, *e2 = lastOf(L2);
  for (nu_boundary* b : {L1, L2, R2}) giveTedges(b, R1);
  R1->te0 = after1;
  // This first splice matches the end points of the two chains; its links are replaced by the next
  // two. The result runs T1, L1, after2 ... T2, L2, after1 and back to T1.
  nu__splice_te(e2, f1, e1, f2);
  nu__splice_te(e1, after2, T2, f2);
  nu__splice_te(e2, after1, T1, f1);
  refreshBox(O(R1));
  const bool bothHoles = R1->btype != 0 && R2->btype != 0;
  R1->btype = bothHoles ? 1 : 0;
  // Set before R2 leaves the ring, because R2 may have been the face's first boundary.
  if (!bothHoles && F) F->ob = R1;
  for (nu_boundary* b : {L1, L2, R2}) clearRing(b);
  if (F) nu_ring::leaveRing(R2, &F->ob);
  R2->next = R2->prev = R2;
  R2->owner = nullptr;
  nu_db_bnd(&R2);
  return 1;
}

int nu_f_add_bnd_slot(nu_boundary* L1, nu_boundary* L2, nu_tedge* T)
{
  nu_boundary* B = T->owner;
  nu_tedge* after = T->next;
  nu_tedge *f1 = L1->te0, *e1 = lastOf(L1), *f2 = L2->te0, *e2 = lastOf(L2);
  giveTedges(L1, B);
  giveTedges(L2, B);
  nu__splice_te(e2, f1, e1, f2);
  // Replaces the link from e2 to f1 made just above, while e1 to f2 stays: T, L1, L2, after.
  nu__splice_te(e2, after, T, f1);
  clearRing(L1);
  clearRing(L2);
  return 1;
}

int nu_f_add_slot_loop(nu_face* face, nu_boundary* L1, nu_boundary* L2)
{
  nu_tedge *f1 = L1->te0, *e1 = lastOf(L1), *f2 = L2->te0, *e2 = lastOf(L2);
  giveTedges(L2, L1);
  nu__splice_te(e2, f1, e1, f2);
  clearRing(L2);
  nu_boundary* ring = face->ob;
  L1->next = L1->prev = L1;
  nu_ring::appendToRing(ring, L1);
  face->ob = ring;
  L1->owner = face;
  // The loop runs out and back along one curve and encloses nothing, so the type is set without a
  // classification.
  L1->btype = 1;
  return 1;
}

int nu_crv_mod_soe(nu_curve* curve, int end, double tol, const double* point)
{
  if (!curve || !point || !curve->bs0) return -1;
  double d[2], P[4] = {};
  if (nu_dom_def_crv(curve, d) != 0) return -1;
  const int at = end ? nu_evalb1_0(d[1], O(curve), P) : nu_eval1_0(d[0], O(curve), P);
  // The comparison is strict: with tol 0.01 an end 0.004 away is left alone, one exactly 0.01 away
  // is moved. An end that cannot be evaluated is moved as well.
  if (tol > 0 && at >= 0 && nu_v_dist(P, point, curve->dim) < tol) return 0;
  if (jxw_edge_set_end(O(curve), end ? 1 : 0, point) != 0) return -1;
  nu_boxdel(O(curve));
  return 1;
}
