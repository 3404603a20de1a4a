/*
 * Drives the linking of intersection points into segments. nu_xss_resolve walks the leaves of A,
 * and resolveLeafPair wraps each candidate pair in two work records for nu_xss_resolve_spsp, which
 * links the pair's points or halves one span and calls itself on both halves. Points a half cannot
 * place move to H's undistributed ring, while those of an unsplit leaf pair stay in the pair's own
 * ring. Once the walk is over, orphans are joined, seam segments merged and the remaining points
 * counted.
 */
#include "nurbs/ssi/resolution.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/surface_spans.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/orphan_join.h"
#include "nurbs/ssi/point_rings.h"
#include "nurbs/ssi/seam_merge.h"
#include "nurbs/ssi/span_pair_linking.h"
#include "nurbs/ssi/split_choice.h"
#include "nurbs/ssi/split_line_points.h"
#include "nurbs/surfaces/procedural_records.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Paces the abort polling of the recursion; restarted by each resolution,
// so that the polls of one intersection do not depend on earlier ones.
int resolveCalls = 0;

constexpr int kHardDepth = 16;

int ringSize(nu_xssd* ring)
{
  int n = 0;
  // The ring is circular, so the walk ends when next leads back to the first element; a null ring
  // counts 0.
  for (nu_xssd* x = ring; x; x = x->next == ring ? nullptr : x->next) ++n;
  return n;
}

// Appends what is left in ring to H's undistributed ring.
void park(nu_Hspsp* H, nu_xssd** ring)
{
  if (*ring) H->xssd0 = nu_xssd_insert(H->xssd0, *ring);
  *ring = nullptr;
}

// The points no segment took: those left in the span pairs' rings and in
// the undistributed ring.
int countUnlinked(const nu_Hspsp* H)
{
  int n = ringSize(H->xssd0);
  for (nu_spA* a = H->spA0; a; a = a->next == H->spA0 ? nullptr : a->next)
    for (nu_spAspB* p = a->spAspB0; p; p = p->next == a->spAspB0 ? nullptr : p->next) n += ringSize(p->xssd0);
  return n;
}

// Resolves the pair of one leaf of A with one of its candidate leaves of B.
void resolveLeafPair(nu_Hspsp* H, nu_xss_header* Hsegs, nu_xss_node* leafA, nu_xss_node* leafB, double eps,
                     int limit, int* vid, int* status)
{
  nu_spAspB* pair = nullptr;
  nu_xss_find_AB(H, leafA->snode, leafB->snode, &pair);
  if (!pair || !leafA->biply || !leafB->biply) return;
  nu_xss_spwork recA, recB;
  nu_xss_spwork_init(&recA, H->srfA, leafA->snode);
  nu_xss_spwork_init(&recB, H->srfB, leafB->snode);
  recA.patch = nu_Bez_biply(leafA->biply);
  recB.patch = nu_Bez_biply(leafB->biply);
  int outcome = 0;
  // The outcome is not passed on: points left over stay reachable through pair->xssd0 or H->xssd0,
  // where countUnlinked finds them.
  if (recA.patch && recB.patch)
    nu_xss_resolve_spsp(0, limit, H, Hsegs, &recA, &recB, &pair->xssd0, eps, pair->cnorm0, &Hsegs->pseg0, pair, vid,
                        &outcome, status);
  // The patches belong to the leaves.
  recA.patch = recB.patch = nullptr;
  nu_xss_spwork_free(&recA);
  nu_xss_spwork_free(&recB);
}

}  // namespace

int nu_xss_resolve_limit(const nu_surface* A, const nu_surface* B)
{
  int degree = 0, rational = 0;
  bool procedural = false;
  for (const nu_surface* s : {A, B}) {
    if (!s) continue;
    degree = std::max({degree, s->mu, s->mv});
    rational = rational || s->ratu || s->ratv;
    procedural = procedural || nu_q_srf_prc(s);
  }
  // This replaces the degree found so far, even a larger one. A procedural surface with a rational
  // partner gives 2 * 5 + 1 = 11, two plain bicubics give 6.
  if (procedural) degree = 5;
  return 2 * degree + (rational ? 1 : 0);
}

void nu_xss_resolve_spsp(int depth, int limit, nu_Hspsp* H, nu_xss_header* Hsegs, nu_xss_spwork* recA,
                         nu_xss_spwork* recB, nu_xssd** ring, double eps, nu_cnormd* cnorm, nu_xss_ptseg** segs,
                         nu_spAspB* pair, int* vid, int* outcome, int* status)
{
  *status = 0;
  *outcome = 1;
  if (++resolveCalls % 50 == 0 && nu_check_abort()) {
    *status = 5875;
    return;
  }
  const int here = depth + 1;
  // The ring is left untouched here, so the calling level can still park its points.
  if (here > limit || here > kHardDepth) {
    *outcome = 6;
    return;
  }
  *outcome = 0;
  if (nu_find_segs(here, limit, H, recA, recB, ring, eps, pair, segs, status) || *status) return;

  int surface = 0, direction = 0;
  double value = 0;
  const int split = nu_xss_split_choose(recA, recB, pair, *ring, &surface, &direction, &value, status);
  if (split == 0 || *status) {
    *outcome = 2;
    return;
  }
  // The raised limit is handed down by value, so it applies below this split alone and adds up
  // along one path: two such splits turn 6 into 8.
  const int halvesLimit = split == 2 ? limit + 1 : limit;

  // Zeroed before use because both are released at the end even when a step in between fails.
  nu_xss_spwork lower{}, upper{};
  nu_xss_spwork* cut = surface == 0 ? recA : recB;
  nu_xssd* lowerRing = nullptr;
  nu_xssd* upperRing = nullptr;
  int lowerOutcome = 0, upperOutcome = 0;
  nu_xss_spwork_split(cut, &lower, &upper, direction, value, status);
  if (!*status) nu_xssdl_split(ring, surface, direction, value, &lowerRing, &upperRing, status);
  if (!*status)
    nu_xss_split_line_pts(H, Hsegs, surface, direction, value, recA, recB, &lower, &upper, &lowerRing, &upperRing,
                          cnorm, pair, vid, eps, status);
  // The recursive call clears *status on entry, so it must not run after a failure or the error
  // code would be lost. The span that was not cut is shared by both halves.
  if (!*status)
    nu_xss_resolve_spsp(here, halvesLimit, H, Hsegs, surface == 0 ? &lower : recA, surface == 0 ? recB : &lower,
                        &lowerRing, eps, cnorm, segs, pair, vid, &lowerOutcome, status);
  if (!*status)
    nu_xss_resolve_spsp(here, halvesLimit, H, Hsegs, surface == 0 ? &upper : recA, surface == 0 ? recB : &upper,
                        &upperRing, eps, cnorm, segs, pair, vid, &upperOutcome, status);
  if (!*status) {
    // Parking hands the points to H and nulls the local ring, so it has to come before the release
    // below, which would otherwise free points H still needs. A half's 2 or 6 becomes 1 at this
    // level.
    if (lowerOutcome) park(H, &lowerRing);
    if (upperOutcome) park(H, &upperRing);
    *outcome = lowerOutcome || upperOutcome ? 1 : 0;
  }
  nu_xss_spwork_free(&lower);
  nu_xss_spwork_free(&upper);
  nu_db_xssdl(&lowerRing);
  nu_db_xssdl(&upperRing);
}

int nu_xss_resolve(nu_Hspsp* H, nu_xss_header* Hsegs, double eps, int* vid, int* status)
{
  *status = 0;
  if (!H || !Hsegs) return 0;
  resolveCalls = 0;
  const int limit = nu_xss_resolve_limit(H->srfA, H->srfB);
  for (nu_xss_node* leafA = nu_xss_tree_init_leaf(H->treeA); leafA; leafA = nu_xss_tree_next_leaf(leafA)) {
    if (!leafA->tnode0) continue;
    if (nu_check_abort()) {
      *status = -1;
      return 0;
    }
    for (nu_xss_tnode* c = leafA->tnode0; c; c = c->next) {
      resolveLeafPair(H, Hsegs, leafA, c->node, eps, limit, vid, status);
      if (*status) return 0;
    }
  }
  // Joining waits until every pair is done, since mates may lie in different pairs. The seam step
  // follows because it empties and refills pseg0, and the count comes last so that joined points
  // are not reported as unlinked.
  nu_xss_join_orphans(H, &Hsegs->pseg0, status);
  if (!*status) nu_psegs_to_edge(H, Hsegs, status);
  return *status ? 0 : countUnlinked(H);
}
