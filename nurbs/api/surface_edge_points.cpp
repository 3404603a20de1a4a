/*
 * Intersects surfaces A and B and returns one parameter pair on A from the first fitted segment.
 * The stages run in a fixed order over a shared working record and segment header, each with its
 * own failure code. From that segment the turning point of its curve on B is preferred, carried
 * into space and then to the closest point of A; failing that, an end of its curve on A is used.
 * Both records are released at the end whatever the result.
 */
#include "nurbs/api/surface_edge_points.h"

#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/ssi/bispan_trees.h"
#include "nurbs/ssi/common_normal_distribution.h"
#include "nurbs/ssi/crossing_distribution.h"
#include "nurbs/ssi/edge_patch_crossings.h"
#include "nurbs/ssi/resolution.h"
#include "nurbs/ssi/segment_fitting.h"
#include "nurbs/ssi/surface_overlap.h"

#include <cmath>
#include <vector>

namespace {

// --- the stages ---------------------------------------------------------------

// The fitted segments of A and B in segs, or the failing stage's code.
int runStages(nu_Hspsp& H, nu_xss_header& segs, double tol)
{
  if (!nu_xss_q_srf2_ov(H.srfA, H.srfB, tol)) return -1;
  // One id is passed by address to three stages, so each starts from the value the previous one
  // left.
  int err = 0, id = 1;
  nu_xss_tree_prep(H.srfA, H.srfB, 0, tol, &H.treeA, &H.treeB, &err);
  if (err || !H.treeA || !H.treeB) return -2;
  nu_xss_g_exbi_all(&H, tol, &err);
  if (err) return -3;
  nu_xss_db_ve(&H.ve);
  nu_xss_dstrb_cnorm(&H, &segs, tol, &id, &err);
  if (err) return -4;
  nu_xss_dstrb_exbi(&H, &id, &err);
  if (err) return -5;
  nu_xss_resolve(&H, &segs, tol, &id, &err);
  if (err || !segs.pseg0) return -6;
  nu_xss3_fit_segs(&H, &segs, nullptr);
  // The fitting call reports no error, so a missing first segment is the sign of failure.
  return segs.cseg0 ? 0 : -6;
}

// --- the turning point -----------------------------------------------------------

// The parameter of the non-rational cubic where its first coordinate turns
// with the greatest second coordinate; false without one. The derivative
// of the first coordinate on a span is quadratic in the span's local s:
// taken from its values at s = 0, 1/2, 1.
bool highestTurn(nu_spline* bs, double* best)
{
  if (!bs || bs->m != 3 || bs->rat != 0) return false;
  const double slack = std::sqrt(NU_tol_mach);
  bool found = false;
  double bestV = 0;
  for (nu_cnode* node = bs->node0; node != bs->noden && node->next; node = node->next) {
    const double a = *node->t, b = *node->next->t;
    // Repeated knots give spans of no length, which have no local parameter.
    if (b <= a) continue;
    double d[3];
    for (int k = 0; k < 3; ++k) {
      double P[3] = {}, D[3] = {};
      if (nu_eval1_1(a + 0.5 * k * (b - a), O(bs), P, D) < 0) return found;
      d[k] = D[0];
    }
    // d(s) = c2 s² + c1 s + c0 through the three values.
    const double c0 = d[0], c1 = 4 * d[1] - 3 * d[0] - d[2], c2 = 2 * (d[0] + d[2]) - 4 * d[1];
    // Values 3, -1, 3 give c0 = 3, c1 = -16, c2 = 16, a discriminant of 64 and roots 0.25 and
    // 0.75; on the span [2, 4] these are t = 2.5 and 3.5.
    std::vector<double> roots;
    if (std::fabs(c2) > NU_tol_mach10) {
      const double disc = c1 * c1 - 4 * c2 * c0;
      if (disc < -NU_tol_mach10) continue;
      // A discriminant slightly below zero passes the test above and is raised to zero, giving a
      // double root instead of a NaN.
      const double r = std::sqrt(std::fmax(disc, 0.0));
      roots = {(-c1 - r) / (2 * c2), (-c1 + r) / (2 * c2)};
    } else if (std::fabs(c1) > NU_tol_mach10) {
      roots = {-c0 / c1};
    }
    for (double s : roots) {
      // The slack keeps a root that rounding has pushed just past a span's end.
      if (s < -slack || s > 1 + slack) continue;
      const double t = a + s * (b - a);
      double P[3] = {};
      if (nu_eval1_0(t, O(bs), P) < 0) continue;
      // The strict comparison keeps the earlier of two equally high turns.
      if (!found || P[1] > bestV) {
        found = true;
        bestV = P[1];
        *best = t;
      }
    }
  }
  return found;
}

// Whether (u, v) lies on a side of the surface's domain.
bool onDomainSide(const nu_surface* srf, const double* uv)
{
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  // The tolerance grows with the range but not below NU_tol_knot: ten times it for a range of 10,
  // unchanged for 0.5.
  const double tu = NU_tol_knot * std::fmax(1.0, u1 - u0), tv = NU_tol_knot * std::fmax(1.0, v1 - v0);
  return std::fabs(uv[0] - u0) <= tu || std::fabs(uv[0] - u1) <= tu || std::fabs(uv[1] - v0) <= tv ||
         std::fabs(uv[1] - v1) <= tv;
}

bool endOf(nu_ob* crv, int which, double* P)
{
  double dom[2] = {};
  return crv && nu_domain(crv, dom) >= 0 && nu_eval1_0(dom[which], crv, P) >= 0;
}

// The point of the first segment that the search picks, on A.
int pickPoint(nu_surface* A, nu_surface* B, nu_xss_crvseg* seg, double* out)
{
  nu_spline* onB = nullptr;
  // Either branch yields a spline owned here, converted or copied, which is why it is deleted
  // below while the segment stays intact.
  if (seg->pcrvB && seg->pcrvB->id == NU_CURVE_ID) onB = nu_bs_crv(reinterpret_cast<nu_curve*>(seg->pcrvB));
  if (seg->pcrvB && seg->pcrvB->id == NU_SPLINE_ID)
    onB = nu_bs_copy(reinterpret_cast<nu_spline*>(seg->pcrvB), nullptr, nullptr);
  double t = 0;
  // A ring of several splines is not searched; only a single one, linked to itself, can supply the
  // turn.
  const bool turned = onB && onB->next == onB && highestTurn(onB, &t);
  int result = -6;
  if (turned) {
    double uv[3] = {}, P[4] = {};
    if (nu_eval1_0(t, O(onB), uv) >= 0 && nu_eval2_0(uv[0], uv[1], O(B), P) >= 0 && jxw_clspt_srf(A, P, 0, out) >= 0)
      result = 0;
  }
  for (nu_spline* s : nu_ring::members(onB)) {
    // Made a ring of its own before deletion, so no link leads to the other members.
    s->next = s->prev = s;
    nu_db_bs(&s);
  }
  if (result == 0) return 0;
  double P[3] = {};
  if (!endOf(seg->pcrvA, 0, P)) return -6;
  // The start is kept when it lies on a side of A's domain; otherwise the end overwrites P and is
  // taken without that test.
  if (!onDomainSide(A, P) && !endOf(seg->pcrvA, 1, P)) return -6;
  out[0] = P[0];
  out[1] = P[1];
  return 0;
}

}  // namespace

int NUI_findEdgeOfSurface(nu_surface* A, nu_surface* B, double tol, double t2, double* out)
{
  if (!A || !B || !out || !A->node0 || !A->noden) return -1;
  // Zeroed so that the release below finds null members for stages that were never reached.
  nu_Hspsp H{};
  H.srfA = A;
  H.srfB = B;
  H.eps = tol;
  H.ftol = t2;
  nu_xss_header* segs = nu_bld_xss_Hsegs(O(A), O(B), tol, t2, nullptr, nullptr, nullptr);
  int result = runStages(H, *segs, tol);
  // Must come before the release, since the segment belongs to segs.
  if (result == 0) result = pickPoint(A, B, segs->cseg0, out);
  nu_db_Hspsp_contents(&H);
  nu_db_Hsegs(&segs);
  return result;
}
