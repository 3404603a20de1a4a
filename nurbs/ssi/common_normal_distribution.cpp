/*
 * Walks the span pairs of two surfaces, has the common-normal points of each pair searched, and
 * spreads each new point over the span pairs that contain it. A point passes a duplicate test
 * against the pair's own ring, then a contact test that may add a reference point and branch
 * points, and is copied last. Copies made for one pair are what the duplicate test of a later pair
 * meets. The ring a search returns is freed after its pair; the records made from it stay with the
 * two headers.
 */
#include "nurbs/ssi/common_normal_distribution.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/ssi/analytic_common_normals.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/tangential_branches.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kFailed = 2;

void pointBoxAt(nu_mmbox* box, double u, double v)
{
  box->min[0] = box->max[0] = u;
  box->min[1] = box->max[1] = v;
}

// The span of srf holding (u, v).
nu_snode* spanAt(nu_surface* srf, double u, double v)
{
  // The lookup leaves its answer in the surface's current node, so it is read at once, before
  // another lookup on the same surface moves it.
  nu_find_snode(u, v, srf);
  return srf->node;
}

// One branch point along dir (already signed) leaving the contact.
void branchData(nu_xss_pdat* pd, nu_snode* span, const double* pV, const nu_snode* table, const double* dir,
                int* err)
{
  pd->node = span;
  pd->pV[0] = pV[0], pd->pV[1] = pV[1];
  nu_dV_to_dpV(table, dir, pd->dpV, 1, err);
}

// The four branch points of a crossing contact, in a ring of their own
// (null with *err set on failure).
nu_xssd* branchPoints(const nu_cnormd* p, nu_Hspsp* H, const nu_snode* TA, const nu_snode* TB,
                      const double* d1, const double* d2, int* err)
{
  nu_snode* spanA = spanAt(H->srfA, p->pVa[0], p->pVa[1]);
  nu_snode* spanB = spanAt(H->srfB, p->pVb[0], p->pVb[1]);
  const double* dirs[4] = {d1, d1, d2, d2};
  const double signs[4] = {1, -1, 1, -1};
  const int sides[4] = {2, 2, -2, -2};
  nu_xssd* ring = nullptr;
  for (int k = 0; k < 4 && !*err; ++k) {
    auto* x = static_cast<nu_xssd*>(
        nu_al_loop(ring, ring ? ring->prev : nullptr, static_cast<int>(sizeof(nu_xssd))));
    if (!x) {
      *err = kFailed;
      break;
    }
    if (!ring) ring = x;
    x->V_id = p->V_id, x->ss_tan = 1, x->s_e_i = sides[k];
    // The two surface points may still lie a little apart, less than 0.1 NU_tol_dist, so neither
    // is preferred.
    nu_V_aApbB(0.5, TA->Pw, 0.5, TB->Pw, x->V, 3);
    nu_V_aA(signs[k], dirs[k], x->dV, 3);
    branchData(&x->pdA, spanA, p->pVa, TA, x->dV, err);
    if (!*err) branchData(&x->pdB, spanB, p->pVb, TB, x->dV, err);
  }
  // The loop stops at the first error and the partial ring is released as a whole, so the caller
  // gets four points or none.
  if (*err) nu_db_xssdl(&ring);
  return ring;
}

// 0 no contact (or nothing to add), 1 a touching point, 2 a crossing
// contact whose branch points are in *branches.
int touchingPoint(const nu_cnormd* p, nu_Hspsp* H, nu_xssd** branches, int* err)
{
  *branches = nullptr;
  if (std::fabs(p->dist) > NU_tol_dist) return 0;
  // The derivative tables use local storage, so the branch points that read them are built before
  // this function returns.
  nu_spts2 tableA, tableB;
  nu_snode* TA = nu_init_spts2(&tableA);
  nu_snode* TB = nu_init_spts2(&tableB);
  if (nu_eval_srf(p->pVa[0], p->pVa[1], 2, 2, H->srfA, TA) < 0 ||
      nu_eval_srf(p->pVb[0], p->pVb[1], 2, 2, H->srfB, TB) < 0) {
    *err = kFailed;
    return 0;
  }
  double d1[3], d2[3];
  const int n = nu_dir_xsrf_tan(TA, TB, d1, d2, err);
  if (*err) return 0;
  if (n == 0) return 1;
  // A crossing is held to a distance ten times tighter than a touch. With a tolerance of 0.001, a
  // gap of 0.0005 passes for a touch but yields nothing for a crossing.
  if (n < 0 || std::fabs(p->dist) >= 0.1 * NU_tol_dist) return 0;
  *branches = branchPoints(p, H, TA, TB, d1, d2, err);
  return *err ? 0 : 2;
}

void addReferencePoint(const nu_cnormd* p, nu_xss_header* seg)
{
  nu_xss_refpt* r = nu_bld_xss_seg_refpt(seg->refpt0, p->V_id, p->Va, p->Vb, p->pVa, p->pVb, p->dist,
                                         p->samedir == 1 ? 1 : -1);
  if (!seg->refpt0) seg->refpt0 = r;
}

// Copies p into the span pair of every representation of its point on A
// with every one on B.
void copyIntoSpanPairs(nu_cnormd* p, nu_Hspsp* H, int* err)
{
  // Both boxes must exist before the copying, because the boxes of each copy are written through
  // right after it is made.
  nu_ck_cnorm_uvboxes(p);
  // Only the first slot is filled here, as the seed; the lookups below return how many slots are
  // valid. A point at a corner of four spans on A and inside one span on B gives 4 * 1 = 4 copies.
  nu_snode* nodesA[4] = {spanAt(H->srfA, p->pVa[0], p->pVa[1])};
  nu_snode* nodesB[4] = {spanAt(H->srfB, p->pVb[0], p->pVb[1])};
  double uA[4] = {p->pVa[0]}, vA[4] = {p->pVa[1]}, uB[4] = {p->pVb[0]}, vB[4] = {p->pVb[1]};
  const int nA = nu_equiv_uv_nodes(H->srfA, nodesA, uA, vA);
  const int nB = nu_equiv_uv_nodes(H->srfB, nodesB, uB, vB);
  for (int k = 0; k < nA; ++k)
    for (int l = 0; l < nB; ++l) {
      nu_spAspB* pair = nullptr;
      nu_xss_find_AB(H, nodesA[k], nodesB[l], &pair);
      nu_cnormd* c = pair ? nu_add_cnormd_refd(&pair->cnorm0) : nullptr;
      if (!c) {
        *err = kFailed;
        return;
      }
      nu_copy_cnormd(p, c);
      // The parameters copied from p may belong to the other side of a seam, so they are replaced
      // by those of the representation this span pair holds.
      c->pVa[0] = uA[k], c->pVa[1] = vA[k];
      c->pVb[0] = uB[l], c->pVb[1] = vB[l];
      pointBoxAt(c->uvboxa, uA[k], vA[k]);
      pointBoxAt(c->uvboxb, uB[l], vB[l]);
    }
}

}  // namespace

void nu_xss_dstrb_cnl(nu_cnormd* ring, nu_spAspB* pair, nu_Hspsp* H, nu_xss_header* seg, double tol,
                      int* err)
{
  *err = 0;
  if (!ring || !pair || !H || !seg) return;
  nu_cnormd* p = ring;
  do {
    nu_cnormd* next = p->next;
    // A border point that a neighbouring pair already distributed sits in cnorm0 by now. Skipping
    // it keeps it from getting a second reference point or a second set of branches.
    if (!nu_q_cnorm_dup(p, pair->cnorm0, tol)) {
      nu_xssd* branches = nullptr;
      const int contact = touchingPoint(p, H, &branches, err);
      if (*err) return;
      if (contact > 0) addReferencePoint(p, seg);
      if (contact == 2) H->xssd0 = nu_xssd_insert(H->xssd0, branches);
      // This runs for a contact value of 0 as well: a point where the surfaces stay apart adds
      // nothing to the segment header but still reaches its span pairs.
      copyIntoSpanPairs(p, H, err);
      if (*err) return;
    }
    p = next;
  } while (p != ring);
}

int nu_xss_dstrb_cnorm(nu_Hspsp* H, nu_xss_header* seg, double, int* id, int* err)
{
  *err = 0;
  const double tol = std::max(NU_tol_dist, H->eps);
  nu_Hspsp_cnormh_init(H);
  if (!H->cnormh) {
    *err = 2;
    return 0;
  }
  for (nu_xss_node* la = nu_xss_tree_init_leaf(H->treeA); la; la = nu_xss_tree_next_leaf(la)) {
    if (nu_check_abort()) {
      *err = -1;
      return 0;
    }
    for (nu_xss_tnode* t = la->tnode0; t; t = t->next) {
      nu_spAspB* pair = nullptr;
      nu_xss_find_AB(H, la->snode, t->node->snode, &pair);
      nu_cnormd* ring = nullptr;
      if (H->cnormh->status == -1)
        nu_find_cnorm(H, pair, &ring, id, err);
      else
        nu_find_cnorm_spec(H, pair, &ring, id, err);
      if (!*err) nu_xss_dstrb_cnl(ring, pair, H, seg, tol, err);
      // Freed before the error is looked at, so the ring is released on the failing path too. The
      // distribution only copies from it.
      nu_db_cnorml(&ring);
      if (*err) return 0;
    }
  }
  return 0;
}
