// Nested-boundary trees: containment of loops, sorting loops into a tree
// and turning the tree back into faces.

#include "nurbs/brep/nested_boundaries.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_chain_lists.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/domain_shrinking.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/sub_surfaces.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRoutine = 6024;

// ---- rings of nodes and boundaries ---------------------------------------

void linkNode(nu_bndn* m, nu_bndn* next, nu_bndn* prev) { nu_ring::linkBetween(m, next, prev); }

// Takes the node out of the ring held by *first (may be null), leaving it
// a ring of one.
void unlinkNode(nu_bndn* m, nu_bndn** first)
{
  // nu_bndn_add relies on *first becoming null here once the ring is empty.
  nu_ring::leaveRing(m, first);
  m->next = m->prev = m;
}

void freeNode(nu_bndn* m)
{
  void* block = m;
  nu_dal_mem(&block, sizeof(nu_bndn));
}


// Links b (a ring of one) directly after at.
void insertAfter(nu_boundary* b, nu_boundary* at)
{
  b->prev = at;
  // at->next is read before it is overwritten. Repeated insertion after the same boundary reverses
  // the order: adding k1, then k2 after B gives B, k2, k1.
  b->next = at->next;
  at->next->prev = b;
  at->next = b;
}

// ---- containment --------------------------------------------------------

// A point just inside the area loop a encloses: beside the middle of the
// first span of its first pedge spline, to the left of the tangent for an
// outer loop, to the right otherwise. False without a span to evaluate.
bool pointJustInside(nu_boundary* a, const nu_mmbox* box, double* P)
{
  const std::vector<nu_spline*> splines = a->te0 ? nu__splines_of(a->te0->pedge) : std::vector<nu_spline*>{};
  nu_spline* bs = splines.empty() ? nullptr : splines.front();
  if (!bs || !bs->node0 || !bs->node0->next || !bs->node0->t || !bs->node0->next->t) return false;
  bs->node = bs->node0;
  const double t = (*bs->node0->t + *bs->node0->next->t) / 2;
  double Q[3] = {}, D[3] = {};
  if (nu_eval1_1(t, O(bs), Q, D) < 0) return false;
  const double du = box->max[0] - box->min[0], dv = box->max[1] - box->min[1];
  // The offset grows with the size and position of the loop's box but never drops below 2
  // NU_tol_knot. A box from (0, 0) to (3, 4) gives d = 5 + 3.5 = 8.5 and h = 17 NU_tol_knot.
  const double d = std::sqrt(du * du + dv * dv) + (box->min[0] + box->max[0] + box->min[1] + box->max[1]) / 2;
  const double h = 2 * NU_tol_knot * std::max(1.0, d);
  const double side = a->btype == 0 ? 1.0 : -1.0;
  // (-D[1], D[0]) is the tangent turned left; it is not normalised, so the real offset is h times
  // the length of D. For an outer loop with D = (1, 0) the point moves towards larger v.
  P[0] = Q[0] - side * h * D[1];
  P[1] = Q[1] + side * h * D[0];
  return true;
}

// ---- sorting loops into the tree ----------------------------------------

// The deepest node at or below n whose loop contains b (children searched
// in ring order, the first hit taken); null when n's loop does not.
nu_bndn* deepestContaining(nu_bndn* n, nu_boundary* b, int* status)
{
  // Each containment test clears *status first, so it has to be checked before the next test; a
  // null result with *status set means failure, not that b lies outside.
  if (!nu_q_bnd_ins_bnd(b, n->bnd, status) || *status) return nullptr;
  for (nu_bndn* k : nu_ring::members(n->children)) {
    nu_bndn* d = deepestContaining(k, b, status);
    if (*status) return nullptr;
    if (d) return d;
  }
  return n;
}

void discardBoundary(nu_boundary* b, nu_boundary** free_list, nu_tel** tel)
{
  if (b->te0) nu_tel_add(b->te0, tel);
  nu__bnd_leave_face(b);
  nu_bnd_put(b, free_list);
}

// ---- building faces -----------------------------------------------------

// The (u, v) box of the boundary widened towards the surrounding knots.
void shrunkBox(nu_boundary* b, nu_surface* srf, double* lo, double* hi)
{
  nu_boxdel(O(b));
  const nu_mmbox* box = nu_box(O(b));
  lo[0] = box->min[0];
  lo[1] = box->min[1];
  hi[0] = box->max[0];
  hi[1] = box->max[1];
  jxw_shrink_srf_domain(srf, &lo[0], &hi[0], &lo[1], &hi[1]);
}

int malformed(int step, int* status)
{
  nu_error(kRoutine, step, 904, 2, status);
  return step;
}

}  // namespace

int nu_q_bnd_ins_bnd(nu_boundary* a, nu_boundary* b, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  *status = 0;
  if (!a || !b) return 0;
  // Preparation may cut pedges, so it comes before the boxes and a's first spline are read.
  nu_set_bnd_mono(a, status);
  if (*status) return 0;
  nu_set_bnd_mono(b, status);
  if (*status) return 0;
  const nu_mmbox* ba = nu_box(O(a));
  const nu_mmbox* bb = nu_box(O(b));
  if (!ba || !bb) return 0;
  if (!nu_box_Xin(ba, bb, 2) && !nu_box_Xeq(ba, bb, 1e-11, 2)) return 0;
  double P[2];
  if (!pointJustInside(a, ba, P)) return 0;
  if (b->btype != 0 && b->btype != 1) return 0;
  int on = 0;
  return nu_q_uv_bnd(P[0], P[1], b->te0, 1, &on) != 0 ? 1 : 0;
}

nu_bndn* nu_bld_bndn(nu_bndn* next, nu_bndn* prev, int outer, nu_boundary* bnd, nu_bndn* children)
{
  auto* n = static_cast<nu_bndn*>(nu_al_mem(sizeof(nu_bndn)));
  linkNode(n, next, prev);
  n->outer = outer;
  n->bnd = bnd;
  n->children = children;
  return n;
}

// Each round of the loop handles one level and ends by linking p there or by going down into one
// child. The outer flags are not looked at; whether outer and inner levels alternate is checked
// only when nu_face_bndn_t walks the tree.
void nu_bndn_add(nu_bndn* p, nu_bndn* parent, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  *status = 0;
  if (!p || !parent) return;
  for (;;) {
    if (!parent->children) {
      linkNode(p, nullptr, nullptr);
      parent->children = p;
      return;
    }
    nu_bndn* descend = nullptr;
    const std::vector<nu_bndn*> kids = nu_ring::members(parent->children);
    for (std::size_t i = 0; i < kids.size() && !descend; ++i) {
      nu_bndn* c = kids[i];
      // This test comes before its converse, so a child that passes both, such as a loop
      // coinciding with p's, goes below p.
      const int cInP = nu_q_bnd_ins_bnd(c->bnd, p->bnd, status);
      if (*status) return;
      if (cInP) {
        // p gathers c and every further child its loop contains.
        unlinkNode(c, &parent->children);
        nu_ring::appendToRing(p->children, c);
        // Children before i were neither in p nor around it, so only later ones need a test. With
        // children a, b, c and p around b and c, a is passed, b and c move below p and the level
        // becomes a, p.
        for (std::size_t j = i + 1; j < kids.size(); ++j) {
          const int inP = nu_q_bnd_ins_bnd(kids[j]->bnd, p->bnd, status);
          if (*status) return;
          if (!inP) continue;
          unlinkNode(kids[j], &parent->children);
          nu_ring::appendToRing(p->children, kids[j]);
        }
        if (parent->children) {
          nu_ring::appendToRing(parent->children, p);
        } else {
          linkNode(p, nullptr, nullptr);
          parent->children = p;
        }
        return;
      }
      const int pInC = nu_q_bnd_ins_bnd(p->bnd, c->bnd, status);
      if (*status) return;
      if (pInC) descend = c;
    }
    if (!descend) {
      nu_ring::appendToRing(parent->children, p);
      // Appending puts p just before the old first child; moving the head there makes it first.
      parent->children = p;
      return;
    }
    parent = descend;
  }
}

void nu_bndn_addin(nu_boundary* bnds, nu_bndn* top, nu_boundary** free_list, nu_tel** tel, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  *status = 0;
  if (!bnds) return;
  // Members move while the ring is walked: take them all first.
  const std::vector<nu_boundary*> ring = nu_ring::members(bnds);
  for (nu_boundary* b : ring) {
    if (b->btype != 1) continue;
    nu_bndn* host = nullptr;
    for (nu_bndn* t : nu_ring::members(top)) {
      host = deepestContaining(t, b, status);
      if (*status) return;
      if (host) break;
    }
    // A hole may hang only below an outer node: under another hole it would enter a ring that
    // nu_face_bndn_t walks as outer nodes, stopping it with step 1.
    if (host && host->outer) {
      nu_bndn_add(nu_bld_bndn(nullptr, nullptr, 0, b, nullptr), host, status);
      if (*status) return;
    } else {
      discardBoundary(b, free_list, tel);
    }
  }
}

nu_bndn* nu_bndn_last_rem(nu_bndn* root, int keep, nu_boundary** free_list, nu_tel** tel)
{
  if (!root || !root->children || !root->children->outer) return root;
  // Taken before root is freed. Only this first child's flag decides, and the returned ring is the
  // whole former child level.
  nu_bndn* first = root->children;
  if (nu_boundary* b = root->bnd) {
    if (keep) {
      nu__bnd_leave_face(b);
      nu_bnd_put(b, free_list);
    } else {
      discardBoundary(b, free_list, tel);
    }
  }
  nu_bndn* ring = root;
  unlinkNode(root, &ring);
  freeNode(root);
  return first;
}

nu_bndn* nu_bndn_last_bnd(nu_bndn* node, nu_surface* srf)
{
  if (!node) return nullptr;
  nu_bndn* best = node;
  int bestCount = 0;
  for (nu_bndn* m : nu_ring::members(node)) {
    const nu_mmbox* box = m->bnd ? nu_box(O(m->bnd)) : nullptr;
    if (!box || !srf) continue;
    const double p[2] = {box->min[0], box->min[1]}, q[2] = {box->max[0], box->max[1]};
    const int count = nu_num_snd(p, q, srf);
    if (count > bestCount) {
      bestCount = count;
      best = m;
    }
  }
  // nu_face_bndn_t takes start->prev as its last member, so the loop chosen here stays with the
  // given face. For a ring A, B, C with counts 4, 9, 9 the best is B and C is returned, giving the
  // walk C, A, B.
  return best->next;
}

// *status is not cleared on entry and must be 0: it is read after each recursive call, where a
// leftover value would end the walk.
nu_face* nu_face_bndn_t(nu_face* face, nu_bndn* start, int shrink, int depth, int* status)
{
  int own_status = 0;
  if (!status) status = &own_status;
  if (!face || !start) return nullptr;
  nu_bndn* const last = start->prev;
  nu_surface* const S = face->srf;
  const int F = face->flipnorm;
  nu_shell* const shell = face->owner;
  nu_bndn* ring = start;
  for (nu_bndn* n = start;;) {
    if (!n->outer) {
      malformed(1, status);
      return nullptr;
    }
    nu_boundary* B = n->bnd;
    nu__bnd_leave_face(B);
    if (n->children == n) {
      malformed(3, status);
      return nullptr;
    }
    for (nu_bndn* k : nu_ring::members(n->children)) {
      if (k->outer) {
        malformed(2, status);
        return nullptr;
      }
      nu__bnd_leave_face(k->bnd);
      insertAfter(k->bnd, B);
      if (k->children) {
        // A depth above 0 makes every island a new face, the last of its ring included.
        nu_face_bndn_t(face, k->children, shrink, depth + 1, status);
        if (*status) return nullptr;
        k->children = nullptr;
      }
      unlinkNode(k, &n->children);
      freeNode(k);
    }
    // The given face comes last because its surface is trimmed in place; by then every other face,
    // islands included, has taken its piece or copy from the full S.
    if (n == last && depth == 0) {
      // Loops the tree did not hold stay with the face, after the new ring.
      nu_boundary* rest = face->ob;
      face->ob = B;
      for (nu_boundary* b : nu_ring::members(rest)) {
        b->next = b->prev = b;
        nu_ring::appendToRing(face->ob, b);
      }
      // Covers the holes and the leftover loops too, since all of them are now in B's ring.
      for (nu_boundary* b : nu_ring::members(B)) b->owner = face;
      if (shrink && S) {
        double lo[2], hi[2];
        shrunkBox(B, S, lo, hi);
        nu_srf_sub_trim(lo, hi, S);
      }
    } else {
      nu_surface* srf = nullptr;
      if (shrink && S) {
        double lo[2], hi[2];
        shrunkBox(B, S, lo, hi);
        srf = nu_srf_sub_uvbox(lo, hi, S);
      }
      // Each new face needs a surface of its own; without shrinking, or when no piece could be
      // cut, it gets a full copy.
      if (!srf) srf = reinterpret_cast<nu_surface*>(nu_copy(O(S)));
      nu_bld_face(face->next, face, shell, srf, F, 0, B);
    }
    nu_boxdel(O(face));
    const bool wasLast = n == last;
    nu_bndn* next = n->next;
    unlinkNode(n, &ring);
    freeNode(n);
    if (wasLast) break;
    n = next;
  }
  return nullptr;
}
