/*
 * Decides whether two clamped splines trace the same curve point by point, and whether one
 * spline's ends would fit a periodic form. The comparison rejects on structure first, then on
 * control points in Euclidean coordinates, and looks at weights last, for rational pairs only. The
 * periodicity test first scales its tolerances to the spline, then compares nodes around the two
 * domain ends and reports through three flags.
 */
#include "nurbs/api/spline_sameness.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The control points from node0 to the last node.
std::vector<const double*> controlPoints(const nu_spline* bs)
{
  std::vector<const double*> P;
  // The pointers refer to the nodes' own storage, so they hold only while the spline is alive and
  // unchanged.
  for (const nu_cnode* n = bs->node0; n && n->Pw; n = n->next) P.push_back(n->Pw);
  return P;
}

double weightOf(const nu_spline* bs, const double* p) { return bs->rat ? p[bs->dim] : 1.0; }

// The point in Euclidean coordinates (a homogeneous point divided by its
// weight).
std::vector<double> euclidean(const nu_spline* bs, const double* p)
{
  std::vector<double> x(p, p + bs->dim);
  // With rat 1 the weight is also stored after the coordinates, but those are already Euclidean
  // and must not be divided.
  if (bs->rat == -1)
    for (double& c : x) c /= p[bs->dim];
  return x;
}

bool sameStructure(const nu_spline* A, const nu_spline* B)
{
  return A->dim == B->dim && A->m == B->m && (A->rat != 0) == (B->rat != 0) && A->n == B->n && nu_q_bs_mek(A) &&
         nu_q_bs_mek(B);
}

// Weights at i - 1, i, i + 1 agree, or differ only by a reparametrisation
// (the invariant w(i)^2 / (w(i-1) w(i+1)) is the same on both).
bool weightsMatch(const double* wa, const double* wb)
{
  const double tight = std::sqrt(NU_tol_mach);
  if (std::fabs(wa[0] - wb[0]) <= tight && std::fabs(wa[1] - wb[1]) <= tight && std::fabs(wa[2] - wb[2]) <= tight)
    return true;
  // Weights (1, 1, 1) and (1, 2, 4) match: a = 4 and b = 4. Against (1, 2, 1) a = 4 and b = 1, so
  // the difference 3 is held to 100 tight times 5. The strict comparison refuses a pair whose
  // products are both zero.
  const double a = wb[1] * wb[1] * wa[0] * wa[2], b = wa[1] * wa[1] * wb[0] * wb[2];
  return std::fabs(a - b) < 100.0 * tight * (std::fabs(a) + std::fabs(b));
}

// Tolerances of the periodicity test scaled to the spline: false when the
// spline is too small to be judged.
bool scaledTolerances(nu_spline* S, double& dist2, double& knot)
{
  double dist = 0;
  NUI_getDistanceTolerance(&dist);
  NUI_getKnotTolerance(&knot);
  const nu_mmbox* box = nu_box(O(S));
  if (!box) return false;
  const double diagonal = nu_v_dist(box->min, box->max, S->dim);
  if (diagonal < dist) return false;
  // A diagonal of 0.1 turns a tolerance of 0.001 into 0.0001. The size test above has to use the
  // unscaled value.
  if (diagonal < 1.0) dist *= diagonal;
  const double length = *S->noden->t - *S->node0->t;
  if (length < 1.0) knot *= length;
  dist = std::max(dist, NU_tol_mach);
  knot = std::max(knot, NU_tol_mach);
  // Squared because nu_q_dist2 is given the tolerance in that form.
  dist2 = dist * dist;
  return true;
}

nu_cnode* step(nu_cnode* n, int k, bool forward)
{
  for (int i = 0; i < k && n; ++i) n = forward ? n->next : n->prev;
  return n;
}

}  // namespace

int NUI_areSplinesTheSame(nu_spline* A, nu_spline* B, int dir)
{
  if (!A || !B || !sameStructure(A, B)) return 0;
  double tol = 0;
  NUI_getDistanceTolerance(&tol);
  const std::vector<const double*> pa = controlPoints(A);
  std::vector<const double*> pb = controlPoints(B);
  // A spline of n spans and degree m needs n + m points, 5 for a cubic of two spans; a list cut
  // short by a node without a point is refused.
  if (pa.size() != static_cast<std::size_t>(A->n + A->m) || pb.size() != pa.size()) return 0;
  if (dir != 1) std::reverse(pb.begin(), pb.end());
  for (std::size_t i = 0; i < pa.size(); ++i)
    if (!nu_q_dist(euclidean(A, pa[i]).data(), euclidean(B, pb[i]).data(), tol, A->dim)) return 0;
  if (!A->rat) return 1;
  // End weights enter only as neighbours, so two points leave nothing to test.
  for (std::size_t i = 1; i + 1 < pa.size(); ++i) {
    const double wa[] = {weightOf(A, pa[i - 1]), weightOf(A, pa[i]), weightOf(A, pa[i + 1])};
    const double wb[] = {weightOf(B, pb[i - 1]), weightOf(B, pb[i]), weightOf(B, pb[i + 1])};
    if (!weightsMatch(wa, wb)) return 0;
  }
  return 1;
}

void NUI_canBePeriodic(nu_spline* S, int* not_closed, int* knots_not_periodic, int* not_applicable)
{
  int closed = 0, knots = 0, applicable = 0;
  double dist2 = 0, knot = 0;
  // The order matters: scaledTolerances reads both end knots, which the earlier conditions have
  // shown to exist.
  if (!S || S->dim < 1 || S->m < 1 || !S->node0 || !S->noden || !S->node0->t || !S->noden->t ||
      !scaledTolerances(S, dist2, knot)) {
    applicable = 1;
  } else {
    const int width = nu_bs_width(S);
    if (!S->node0->Pw || !S->noden->Pw || !nu_q_dist2(S->node0->Pw, S->noden->Pw, dist2, width)) closed = 1;
    const double start = *S->node0->t, end = *S->noden->t;
    for (int k = 1; k < S->m; ++k) {
      nu_cnode *afterEnd = step(S->noden, k, true), *afterStart = step(S->node0, k, true);
      nu_cnode *beforeEnd = step(S->noden, k, false), *beforeStart = step(S->node0, k, false);
      // A list that ends here is shorter still for a larger k, so the loop stops.
      if (!afterEnd || !afterStart || !beforeEnd || !beforeStart) {
        knots = 1;
        break;
      }
      // Offsets from the ends are compared, not knot values. On a domain from 0 to 4, next knots 1
      // and 5 agree (1 and 1), while a clamped end repeating 4 gives 0 against 1. Points are
      // compared only at a k whose knots agree.
      if (std::fabs((*afterEnd->t - end) - (*afterStart->t - start)) > knot ||
          std::fabs((end - *beforeEnd->t) - (start - *beforeStart->t)) > knot)
        knots = 1;
      else if (!afterEnd->Pw || !afterStart->Pw || !nu_q_dist2(afterEnd->Pw, afterStart->Pw, dist2, width))
        closed = 1;
    }
  }
  if (not_closed) *not_closed = closed;
  if (knots_not_periodic) *knots_not_periodic = knots;
  if (not_applicable) *not_applicable = applicable;
}
