/*
 * Merges two faces whose pcurves lie in one common parameter plane, and also picks from a ring of
 * faces the one whose outer loop runs closest to a curve. Merging deletes the smooth tedges the
 * faces share, which leaves gaps in their loops. Each loop is then cut at its gaps into chains,
 * all chains are gathered on the first face, and chains are joined wherever one ends at the start
 * of another. Owners, boxes and loop types are set again only at the end, so they cannot be relied
 * on in between. The second face is deleted once its loops have moved.
 */
#include "nurbs/brep/face_merging.h"

#include "nurbs/brep/boundary_splitting.h"
#include "nurbs/brep/brep_queries.h"
#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_continuity.h"

#include <cmath>
#include <vector>

namespace {

// The end of a's pedge meets the start of b's within NU_tol_knot.
bool meets(nu_tedge* a, nu_tedge* b)
{
  // Both points are in the parameter plane, so the comparison says nothing about 3-D distance. An
  // end that cannot be read counts as not meeting.
  double e[2], s[2];
  return nu__pedge_end(a->pedge, 1, e) && nu__pedge_end(b->pedge, 0, s) && nu_v_dist(e, s, 2) <= NU_tol_knot;
}

bool shared(nu_tedge* te, nu_face* A, nu_face* B)
{
  nu_tedge* tw = te->twin;
  if (!tw || tw == te || nu_face_of_te(tw) != B) return false;
  int status = 0;
  // The pair must join smoothly, and the tedge must not run along a side of A's surface, where it
  // would still bound the merged face.
  return nu_gcon_of_te(te, &status) > 0 && nu_te_on_srf_e(te, A->srf) == -1;
}

void removeTedge(nu_tedge* te)
{
  nu_boundary* b = te->owner;
  // Leaving the ring also updates the boundary's first tedge, which may leave the boundary empty.
  // The tedge is then closed on itself so that its deletion touches no former neighbour.
  nu_ring::leaveRing(te, b ? &b->te0 : nullptr);
  te->next = te->prev = te;
  te->owner = nullptr;
  nu_db_te(&te);
}

void closeChain(std::vector<nu_tedge*>& chain)
{
  // The modulo links the last tedge back to the first. A chain of one points to itself.
  for (std::size_t i = 0; i < chain.size(); ++i) {
    chain[i]->next = chain[(i + 1) % chain.size()];
    chain[(i + 1) % chain.size()]->prev = chain[i];
  }
}

// Cuts every boundary of the face whose ring is no longer one closed chain
// into its chains, each a ring of its own starting at the chain's start;
// the extra chains go to new boundaries at the end of the face's ring.
void cutIntoChains(nu_face* face)
{
  // The boundaries are listed beforehand, so the ones added during the walk are not cut again.
  for (nu_boundary* b : nu_ring::members(face->ob)) {
    std::vector<nu_tedge*> tes = nu_ring::members(b->te0);
    const std::size_t n = tes.size();
    std::vector<std::size_t> starts;  // indices that start a chain
    for (std::size_t i = 0; i < n; ++i)
      if (!meets(tes[(i + n - 1) % n], tes[i])) starts.push_back(i);
    // No start means that the ring is still closed or has no tedges left, and it stays as it is.
    if (starts.empty()) continue;
    for (std::size_t c = 0; c < starts.size(); ++c) {
      std::vector<nu_tedge*> chain;
      // The last chain runs past the end of the list to the first start. With five tedges and
      // starts 1 and 3, the chains are 1, 2 and then 3, 4, 0 (i from 3 to 5).
      const std::size_t end = c + 1 < starts.size() ? starts[c + 1] : starts[0] + n;
      for (std::size_t i = starts[c]; i < end; ++i) chain.push_back(tes[i % n]);
      closeChain(chain);
      if (c == 0) {
        b->te0 = chain.front();
        nu_boxdel(O(b));
        continue;
      }
      nu_boundary* ring = face->ob;
      nu_boundary* nb = nu_bld_bnd(nullptr, nullptr, face, 0, chain.front());
      nu_ring::appendToRing(ring, nb);
      face->ob = ring;
    }
  }
}

bool isOpen(nu_boundary* b) { return b->te0 && !meets(b->te0->prev, b->te0); }

// Joins open chains end to start: behind each open chain the first other
// chain (onwards in ring order) that starts where it ends, until it closes
// or nothing fits.
void joinChains(nu_face* A)
{
  // The list stays fixed while chains are joined. A boundary whose chain was taken keeps its place
  // with a null te0 and is skipped from then on.
  std::vector<nu_boundary*> all = nu_ring::members(A->ob);
  for (std::size_t i = 0; i < all.size(); ++i) {
    nu_boundary* b = all[i];
    while (b->te0 && isOpen(b)) {
      nu_boundary* fit = nullptr;
      for (std::size_t k = 1; k < all.size() && !fit; ++k) {
        nu_boundary* o = all[(i + k) % all.size()];
        if (o->te0 && meets(b->te0->prev, o->te0)) fit = o;
      }
      if (!fit) break;
      nu_tedge *first = b->te0, *last = first->prev, *oFirst = fit->te0, *oLast = oFirst->prev;
      double e[2];
      // The ends meet within a tolerance, so the next chain's start is moved exactly onto this
      // chain's end before linking.
      if (nu__pedge_end(last->pedge, 1, e)) jxw_edge_set_end(oFirst->pedge, 0, e);
      // Splices two rings into one: 1, 2 and 3, 4 become 1, 2, 3, 4 and back to 1.
      last->next = oFirst;
      oFirst->prev = last;
      oLast->next = first;
      first->prev = oLast;
      // The chain closes exactly where its ends meet.
      if (meets(oLast, first)) {
        double f[2];
        if (nu__pedge_end(oLast->pedge, 1, f)) jxw_edge_set_end(first->pedge, 0, f);
      }
      // The emptied boundary is left in the face's ring, and the merge removes it afterwards.
      fit->te0 = nullptr;
      nu_boxdel(O(b));
    }
  }
}

}  // namespace

// The sides are numbered 0 for lowest v, 1 for highest u, 2 for highest v and 3 for lowest u. The
// answer is -1 when the tedge follows none of them or cannot be tested.
int nu_te_on_srf_e(nu_tedge* te, nu_surface* srf)
{
  double d[4];
  std::vector<nu_spline*> splines = nu__splines_of(te ? te->pedge : nullptr);
  if (!srf || splines.empty() || nu_domain(O(srf), d) != 0) return -1;
  const double e = NU_tol_mach10;
  bool on[4] = {true, true, true, true};
  for (nu_spline* bs : splines)
    for (nu_cnode* c = bs->node0; c; c = c->next) {
      if (!c->Pw) continue;
      // Rational points are stored multiplied by their weight, so they are divided by it before
      // being compared with the domain.
      const double w = bs->rat == -1 ? c->Pw[2] : 1.0;
      const double u = c->Pw[0] / w, v = c->Pw[1] / w;
      // A side stays in the running while every control point lies on it. On the unit square,
      // points (0, 0.2) and (0, 0.9) leave side 3 alone.
      on[0] = on[0] && v <= d[1] + e;
      on[1] = on[1] && u >= d[2] - e;
      on[2] = on[2] && v >= d[3] - e;
      on[3] = on[3] && u <= d[0] + e;
    }
  // The lowest number wins, so a pedge shrunk to the corner (0, 0) of the unit square gives 0 and
  // not 3.
  for (int side = 0; side < 4; ++side)
    if (on[side]) return side;
  return -1;
}

nu_face* nu_f_match_ob_to_crv(nu_face* face, nu_curve* curve)
{
  if (!face || !curve) return nullptr;
  const nu_mmbox* box = nu_box(O(curve));
  if (!box) return nullptr;
  // The limit starts at 1000 times the diagonal of the curve's box, so faces very far from the
  // curve are never chosen.
  double limit = 1000 * nu_v_dist(box->min, box->max, curve->dim);
  nu_face* best = nullptr;
  for (nu_face* f : nu_ring::members(face)) {
    double worst = 0;
    bool rejected = !f->ob;
    for (nu_tedge* te : f->ob ? nu_ring::members(f->ob->te0) : std::vector<nu_tedge*>{}) {
      double P[4] = {}, d[2];
      double dist = -1;
      nu_ob* edge = nu_edge_of_te(te);
      bool ok = false;
      if (edge) {
        // One point stands for each tedge: the middle of its edge, or without an edge the start of
        // its pedge mapped through the surface.
        ok = nu_domain(edge, d) == 0 && nu_eval1_0(0.5 * (d[0] + d[1]), edge, P) >= 0;
      } else {
        double uv[2];
        ok = nu__pedge_end(te->pedge, 0, uv) && nu_eval2_0(uv[0], uv[1], O(f->srf), P) >= 0;
      }
      double t = 0, C[4] = {};
      if (ok && jxw_clspt_crv(O(curve), P, 0, &t) == 0 && nu_eval1_0(t, O(curve), C) >= 0)
        dist = nu_v_dist(P, C, curve->dim);
      worst = std::fmax(worst, dist);
      if (worst > limit) {
        rejected = true;
        break;
      }
    }
    if (rejected) continue;
    // The best face's largest distance becomes the new limit, so worse faces are dropped at the
    // first tedge beyond it. With 0.5, 0.2 and 0.2 the third face is returned, as a tie passes.
    limit = worst;
    best = f;
  }
  return best;
}

int nu_f_merge_f_srf(nu_face* A, nu_face** B)
{
  if (!A || !B || !*B || A == *B) return 0;
  nu_face* F = *B;
  // The shared tedges are collected before any is removed, because the test reads twins and the
  // walk reads rings that removal changes.
  std::vector<nu_tedge*> cut;
  for (nu_boundary* b : nu_ring::members(A->ob))
    for (nu_tedge* te : nu_ring::members(b->te0))
      if (shared(te, A, F)) cut.push_back(te);
  if (cut.empty()) return 0;
  for (nu_tedge* te : cut) {
    nu_tedge* tw = te->twin;
    // Both links are cleared first, so neither tedge is deleted while its partner still points to
    // it.
    te->twin = tw->twin = nullptr;
    removeTedge(tw);
    removeTedge(te);
  }
  cutIntoChains(A);
  cutIntoChains(F);
  nu_boundary* ring = A->ob;
  for (nu_boundary* b : nu_ring::members(F->ob)) {
    // The boundary's old ring links are dropped before it is appended to A's ring.
    b->next = b->prev = b;
    nu_ring::appendToRing(ring, b);
  }
  A->ob = ring;
  // The loops belong to A now, so F must let go of them before it is deleted.
  F->ob = nullptr;
  joinChains(A);
  for (nu_boundary* b : nu_ring::members(A->ob)) {
    if (b->te0) continue;
    // Boundaries emptied by the removal or by joining go before the next loop, which classifies
    // whatever is left.
    nu_ring::leaveRing(b, &A->ob);
    b->next = b->prev = b;
    b->owner = nullptr;
    nu_db_bnd(&b);
  }
  nu_boundary* outer = nullptr;
  for (nu_boundary* b : nu_ring::members(A->ob)) {
    b->owner = A;
    for (nu_tedge* te : nu_ring::members(b->te0)) te->owner = b;
    // The old box may describe the loop before it was cut or joined, so it is recomputed before
    // classification.
    nu_boxdel(O(b));
    nu_box(O(b));
    b->btype = nu_q_bnd_type(b);
    if (b->btype == 0) outer = b;
  }
  // The outer loop has to come first in the ring. If none was classified as type 0, the head stays
  // where it is.
  if (outer) A->ob = outer;
  nu_boxdel(O(A));
  nu_db_face(B);
  return 1;
}
