/*
 * Decides whether two surfaces meet: 1 for yes, 0 for no, -1 for a failure. The run goes from
 * cheap to costly and returns at the first stage that settles the answer: an overlap test, a point
 * search from the domain middles, another from the middles of the first candidate leaf pair, the
 * edge crossings and at last the resolution into segments. A nonzero witness asks for a further
 * parameter pair in wuvA and wuvB, so a hit that would end a plain check may then not be enough.
 * The Check object holds the working headers the stages share.
 */
#include "nurbs/ssi/interference_check.h"

#include "nurbs/cci/working_records.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_normal_distribution.h"
#include "nurbs/ssi/common_normals.h"
#include "nurbs/ssi/common_point_iteration.h"
#include "nurbs/ssi/crossing_distribution.h"
#include "nurbs/ssi/edge_patch_crossings.h"
#include "nurbs/ssi/resolution.h"
#include "nurbs/ssi/span_topology.h"
#include "nurbs/ssi/surface_overlap.h"
#include "nurbs/surfaces/surface_eval.h"

namespace {

void copy2(const double* from, double* to)
{
  // A null target is skipped: without a witness wuvA and wuvB may arrive here as null.
  if (to) to[0] = from[0], to[1] = from[1];
}

void domainMiddle(const nu_surface* s, double* uv)
{
  uv[0] = 0.5 * (*s->node0->u + *s->noden->u);
  uv[1] = 0.5 * (*s->node0->v + *s->noden->v);
}

void spanMiddle(const nu_snode* node, double* uv)
{
  double u0, v0, u1, v1;
  nu_get_corner_uv(node, 0, &u0, &v0);
  nu_get_corner_uv(node, 2, &u1, &v1);
  uv[0] = 0.5 * (u0 + u1), uv[1] = 0.5 * (v0 + v1);
}

// ---- point test ----------------------------------------------------------------

// One transversal intersection point reached from the start pair: the
// plane through A's point across both normals cuts the common line, else
// the two-surface point iteration. The pair reached goes to uvA, uvB; true
// when the surfaces cross there (normals not parallel) within tol.
bool transversalPoint(nu_surface* A, nu_surface* B, const double* startA, const double* startB, double tol,
                      double* uvA, double* uvB)
{
  double PA[3], NA[3], PB[3], NB[3], dir[3];
  if (nu_eval_srf_0_n(startA[0], startA[1], A, PA, NA) < 0 || nu_eval_srf_0_n(startB[0], startB[1], B, PB, NB) < 0)
    return false;
  nu_V_AxB(NA, NB, dir);
  if (nu_v_len(dir, 3) <= NU_tol_mach10) return false;
  nu_V_norm(dir, 3);
  copy2(startA, uvA);
  copy2(startB, uvB);
  if (nu_x_sspl_itr(A, B, uvA, uvB, PA, dir, 0.01 * NU_tol_dist) < 1) {
    double dist = 0;
    // This fallback starts from the original pair again, not from whatever the first iteration
    // left in uvA and uvB.
    if (nu_uvuv_to_ss_it(A, B, startA, startB, PA, PB, uvA, uvB, PA, PB, &dist) == 0) return false;
  }
  // The normals still belong to the start pair, so both surfaces are evaluated again before the
  // final test.
  if (nu_eval_srf_0_n(uvA[0], uvA[1], A, PA, NA) < 0 || nu_eval_srf_0_n(uvB[0], uvB[1], B, PB, NB) < 0)
    return false;
  return nu_v_dot(NA, NB, 3) < NU_tol_parall && nu_v_dist(PA, PB, 3) < tol;
}

// Alternating closest points from the middle of A's domain, at most five
// passes, until the points come within tol or stop approaching.
void closestApproach(nu_surface* A, nu_surface* B, double tol, double* wuvA, double* wuvB)
{
  domainMiddle(A, wuvA);
  domainMiddle(B, wuvB);
  double PA[3] = {}, PB[3] = {}, first = 0;
  for (int pass = 1; pass <= 5; ++pass) {
    int status = 0;
    if (pass % 2) {
      nu_eval_srf_0(wuvA[0], wuvA[1], A, PA);
      nu_cls_pt_srf(B, PA, wuvB, &status);
      nu_eval_srf_0(wuvB[0], wuvB[1], B, PB);
    } else {
      nu_eval_srf_0(wuvB[0], wuvB[1], B, PB);
      nu_cls_pt_srf(A, PB, wuvA, &status);
      nu_eval_srf_0(wuvA[0], wuvA[1], A, PA);
    }
    const double d = nu_v_dist(PA, PB, 3);
    if (pass == 1) first = d;
    // Later passes are measured against the first and must gain at least half of tol: with tol
    // 0.01 and a first distance of 1.0, 0.997 on pass 2 stops the loop while 0.99 lets it go on.
    if (d < tol || (pass > 1 && d > first - 0.5 * tol)) return;
  }
}

// The working headers of one check, freed on every return.
struct Check {
  nu_surface* A;
  nu_surface* B;
  double tol;
  int witness;
  int* found;
  double *uvA, *uvB, *wuvA, *wuvB;
  int* err;
  nu_Hspsp H{};
  nu_xss_header segs{};
  ~Check()
  {
    nu_db_Hspsp_contents(&H);
    nu_db_Hsegs_contents(&segs);
  }

  int disjoint()
  {
    // A witness needs wuvA and wuvB to be non-null, since closestApproach writes them directly.
    if (witness) {
      closestApproach(A, B, tol, wuvA, wuvB);
      *found = 1;
    }
    return 0;
  }

  // The point test from the two starts; 1 when it settles the answer.
  bool pointSettles(const double* startA, const double* startB)
  {
    if (!transversalPoint(A, B, startA, startB, tol, uvA, uvB)) return false;
    if (!witness) return true;
    copy2(uvA, wuvA);
    copy2(uvB, wuvB);
    // With a witness the crossing is only a starting point: if this iteration does not succeed,
    // the run goes on to its later stages.
    if (nu_cnor_srf_it(A, wuvA, B, wuvB, NU_tol_dist, NU_tol_dist, 5) > 0) {
      *found = 1;
      return true;
    }
    return false;
  }

  bool spanPairHoldsPoint()
  {
    if (nu_spA* a = H.spA0) do {
        if (nu_spAspB* p = a->spAspB0) do {
            if (p->xssd0) {
              copy2(p->xssd0->pdA.pV, uvA);
              copy2(p->xssd0->pdB.pV, uvB);
              return true;
            }
            p = p->next;
          } while (p != a->spAspB0);
        a = a->next;
      } while (a != H.spA0);
    return false;
  }

  // A point segment that closes on itself.
  const nu_xss_ptseg* closedLoop() const
  {
    if (const nu_xss_ptseg* s = segs.pseg0) do {
        if (s->xssd0 && s->xssd1 && s->xssd0->V_id == s->xssd1->V_id) return s;
        s = s->next;
      } while (s != segs.pseg0);
    return nullptr;
  }

  int run();
};

int Check::run()
{
  const double eps = NU_tol_dist;
  if (!nu_xss_q_srf2_ov(A, B, eps)) return disjoint();
  double startA[2], startB[2];
  domainMiddle(A, startA);
  domainMiddle(B, startB);
  if (pointSettles(startA, startB)) return 1;

  H.srfA = A, H.srfB = B, H.eps = eps, H.ftol = tol;
  nu_xss_tree_prep(A, B, 0, eps, &H.treeA, &H.treeB, err);
  if (*err || !H.treeA || !H.treeB) return -1;
  nu_xss_node* leaf = nu_xss_tree_init_leaf(H.treeA);
  while (leaf && !leaf->tnode0) leaf = nu_xss_tree_next_leaf(leaf);
  // Without a leaf that has a candidate in the other tree there is nothing left to intersect.
  if (!leaf) return disjoint();
  spanMiddle(leaf->snode, startA);
  spanMiddle(leaf->tnode0->node->snode, startB);
  if (pointSettles(startA, startB)) return 1;

  // A witness may need whole loops, so all crossings are gathered; a plain check can stop at the
  // first. The find-one walks are called directly, so H.ve is made here, which nu_xss_g_exbi_all
  // otherwise does.
  if (witness) {
    nu_xss_g_exbi_all(&H, eps, err);
  } else {
    H.ve = static_cast<nu_xss_ve*>(nu_al_mem(sizeof(nu_xss_ve)));
    *H.ve = nu_xss_ve{};
    int hit = 0;
    nu_xss_g_exbi_eA(&H, eps, 1, &hit, uvA, uvB, err);
    if (!hit && !*err) nu_xss_g_exbi_eB(&H, eps, 1, &hit, uvA, uvB, err);
    if (hit) return *err ? -1 : 1;
  }
  if (*err) return -1;
  // The crossings belong to the candidate records, so the distribution below still finds them once
  // the cached vertex and edge data is freed.
  nu_xss_db_ve(&H.ve);
  segs.id = NU_XSS_HEADER_ID;
  segs.srfA = O(A), segs.srfB = O(B);
  segs.eps = eps, segs.ftol = tol;
  int id = 1;
  nu_xss_dstrb_cnorm(&H, &segs, eps, &id, err);
  if (!*err) nu_xss_dstrb_exbi(&H, &id, err);
  if (*err) {
    *found = 0;
    return -1;
  }
  // One stored point answers a plain check and saves the resolution.
  if (!witness && spanPairHoldsPoint()) return 1;
  nu_xss_resolve(&H, &segs, eps, &id, err);
  if (*err) {
    *found = 0;
    return -1;
  }

  if (!segs.pseg0) {
    if (const nu_xss_refpt* p = segs.refpt0) do {
        if (p->ptype == 1 || p->ptype == -1) {
          copy2(p->pVa, uvA);
          copy2(p->pVb, uvB);
          copy2(p->pVa, wuvA);
          copy2(p->pVb, wuvB);
          if (witness) *found = 1;
          return 1;
        }
        p = p->next;
      } while (p != segs.refpt0);
    return disjoint();
  }
  copy2(segs.pseg0->xssd0->pdA.pV, uvA);
  copy2(segs.pseg0->xssd0->pdB.pV, uvB);
  if (!witness) return 1;
  const nu_xss_ptseg* loop = closedLoop();
  // Segments that do not close show that the surfaces meet but give no witness: the answer is 1
  // with *found 0.
  if (!loop) {
    *found = 0;
    return 1;
  }
  double a[2] = {0, 0}, b[2] = {0, 0};
  int n = 0;
  // The record xssd1 repeats the start of the loop and is left out, so that point is not counted
  // twice. Values of u 0.2, 0.4, 0.6, 0.4 before the closing 0.2 give 1.6 / 4 = 0.4.
  for (const nu_xssd* x = loop->xssd0; x != loop->xssd1; x = x->next, ++n)
    for (int k = 0; k < 2; ++k) a[k] += x->pdA.pV[k], b[k] += x->pdB.pV[k];
  for (int k = 0; k < 2; ++k) wuvA[k] = a[k] / n, wuvB[k] = b[k] / n;
  nu_cnor_srf_it(A, wuvA, B, wuvB, NU_tol_dist, NU_tol_dist, 5);
  *found = 1;
  return 1;
}

}  // namespace

int nu_xss_intf_chk(nu_surface* A, nu_surface* B, double tol, int witness, int* found, double* uvA, double* uvB,
                    double* wuvA, double* wuvB, int* err)
{
  *found = 0;
  *err = 0;
  if (!A || !B) return -1;
  double scratchA[2], scratchB[2];
  // The braces fill Check's members in declaration order, so moving a member there changes this
  // call. Scratch space stands in for a null uvA or uvB, but wuvA and wuvB are passed as they are.
  Check c{A, B, tol, witness, found, uvA ? uvA : scratchA, uvB ? uvB : scratchB, wuvA, wuvB, err};
  return c.run();
}
