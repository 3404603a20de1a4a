// Parameter-space queries of tessellation polygons.

#include "nurbs/builtin_tess/tss_poly_queries.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/small_geometry.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

// The uv belong to the edge's ends and not to the shared vertices, so one edge's end and the next
// one's start can differ; hasGap detects this.
const double* startUv(const nu_tss_edge* e) { return e->end[0].uv; }
const double* endUv(const nu_tss_edge* e) { return e->end[1].uv; }

// A callback cannot stop the walk, so callers record a failure in a captured flag and carry on.
template <class F>
void forEachEdge(const nu_tss_poly* poly, F f)
{
  const nu_tss_edge* e = poly->edge;
  for (int i = 0; i < poly->num_edge && e; ++i, e = e->pnext) f(e);
}

double taxicab(const double* a, const double* b) { return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]); }

// A gap between an edge's end and the next edge's start that the outline
// closes with a segment: farther than tol in the sum of the differences
// (sum true) or in either coordinate.
bool hasGap(const nu_tss_edge* e, double tol, bool sum)
{
  const double* a = endUv(e);
  const double* b = startUv(e->pnext);
  // The two measures differ for diagonal gaps: with tol 1, a gap of (0.6, 0.6) counts by the sum,
  // 1.2, but not by either coordinate.
  if (sum) return taxicab(a, b) > tol;
  return std::fabs(a[0] - b[0]) > tol || std::fabs(a[1] - b[1]) > tol;
}

void widen(double x, double& lo, double& hi)
{
  // Needs lo <= hi on entry; then x can lie beyond one bound at most, and the else is enough.
  if (x < lo) {
    lo = x;
  } else if (x > hi) {
    hi = x;
  }
}

// Calls f(spline) for each spline of a pedge (one spline or a curve's ring).
template <class F>
void forEachPedgeSpline(nu_ob* pedge, F f)
{
  if (!pedge) return;
  if (pedge->id == NU_SPLINE_ID) {
    f(O(pedge));
    return;
  }
  if (pedge->id != NU_CURVE_ID) return;
  auto* crv = reinterpret_cast<nu_curve*>(pedge);
  nu_spline* bs = crv->bs0;
  for (int i = 0; i < crv->nbs && bs; ++i, bs = bs->next) f(O(bs));
}

// Crossings of the segment a-b with the polygon's edge and gap segments:
// -1 on an overlap, else the number of crossing points.
int countCrossings(const nu_tss_poly* poly, const double* a, const double* b)
{
  int crossings = 0;
  bool overlap = false;
  auto test = [&](const double* p, const double* q) {
    double s = 0, t = 0, s2 = 0, t2 = 0;
    const int r = nu_2dx_segment_segment(a, b, p, q, NU_tol_mach10, &s, &t, &s2, &t2);
    if (r == 2) overlap = true;
    if (r == 1) ++crossings;
  };
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    test(startUv(e), endUv(e));
    if (hasGap(e, NU_tol_mach10, false)) test(endUv(e), startUv(e->pnext));
  });
  // One overlap outweighs any number of crossings, because the parity of the count then says
  // nothing.
  return overlap ? -1 : crossings;
}

double norm2(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1]); }

double norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// The sine of the turn from a to b (2-D, signed) or of their angle (3-D),
// -2 when either is shorter than tol.
double sine2(const double* a, const double* b, double tol)
{
  const double la = norm2(a), lb = norm2(b);
  // -2 lies below every real sine, so a caller that compares with a lower bound rejects short
  // vectors by the same test.
  if (la < tol || lb < tol) return -2.0;
  // For a = (1, 0) and b = (0, 2) this is 2 / (1 · 2) = 1; with the two exchanged it is -1.
  return (a[0] * b[1] - a[1] * b[0]) / (la * lb);
}

double sine3(const double* a, const double* b, double tol)
{
  const double la = norm3(a), lb = norm3(b);
  if (la < tol || lb < tol) return -2.0;
  const double c[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  // A length has no sign, so unlike sine2 this cannot tell a left turn from a right one; it is
  // small only near 0 and 180 degrees.
  return norm3(c) / (la * lb);
}

bool insideFace(const nu_tss_obp* context, double u, double v)
{
  // Without a face there is no trimming to test, and every uv counts as inside.
  if (!context->face) return true;
  const double uv[2] = {u, v};
  int code = 0;
  nu_act_pt_face(context->face, uv, NU_tol_dist, &code, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr);
  return code == 3;
}

// Closeness is tested in space and in uv separately, since a surface can bring distant uv together
// at one point. Start ends suffice for the corners, each edge supplying one.
bool apartFromCorners(const nu_tss_poly* poly, const double* X, double u, double v)
{
  const double c[2] = {u, v};
  bool apart = true;
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    const double* P = e->vert[0] ? e->vert[0]->xyz : nullptr;
    if (P) {
      const double d[3] = {P[0] - X[0], P[1] - X[1], P[2] - X[2]};
      if (norm3(d) < NU_tol_dist) apart = false;
    }
    if (taxicab(startUv(e), c) < NU_tol_knot) apart = false;
  });
  return apart;
}

// The ray from beyond the edge midpoint farthest from c must cross the
// outline exactly once.
bool crossesOnce(const nu_tss_poly* poly, const double* c)
{
  // Distances are never negative, so -1 lets the first edge set M.
  double best = -1, M[2] = {};
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    const double m[2] = {0.5 * (startUv(e)[0] + endUv(e)[0]), 0.5 * (startUv(e)[1] + endUv(e)[1])};
    const double d = taxicab(m, c);
    if (d > best) {
      best = d;
      M[0] = m[0];
      M[1] = m[1];
    }
  });
  // This is c mirrored in M: c = (0, 0) and M = (3, 1) give (6, 2). The segment back to c
  // therefore passes through that edge's midpoint, and a second crossing means some edge hides
  // another from c.
  const double far[2] = {2 * M[0] - c[0], 2 * M[1] - c[1]};
  int crossings = 0;
  bool overlap = false;
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    double s = 0, t = 0, s2 = 0, t2 = 0;
    const int r = nu_2dx_segment_segment(far, c, startUv(e), endUv(e), NU_tol_mach10, &s, &t, &s2, &t2);
    if (r == 2) overlap = true;
    if (r == 1) ++crossings;
  });
  return !overlap && crossings == 1;
}

// Seen from c, each edge must sweep anticlockwise in uv, so a clockwise outline fails. The bound
// of 0.05 degrees (sine about 0.00087) also rejects sweeps that close to 180 degrees, and thus
// slivers of both kinds, in uv and in space.
bool everyEdgeTurnsLeft(const nu_tss_poly* poly, const double* c, const double* X)
{
  const double minSine = std::sin(0.05 * M_PI / 180.0);
  bool ok = true;
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    if (!ok) return;
    const double a[2] = {startUv(e)[0] - c[0], startUv(e)[1] - c[1]};
    const double b[2] = {endUv(e)[0] - c[0], endUv(e)[1] - c[1]};
    if (sine2(a, b, NU_tol_knot) < minSine) ok = false;
    // An edge lacking a vertex is judged by its uv alone.
    if (!e->vert[0] || !e->vert[1]) return;
    const double* P = e->vert[0]->xyz;
    const double* Q = e->vert[1]->xyz;
    const double A[3] = {P[0] - X[0], P[1] - X[1], P[2] - X[2]};
    const double B[3] = {Q[0] - X[0], Q[1] - X[1], Q[2] - X[2]};
    if (sine3(A, B, NU_tol_dist) < minSine) ok = false;
  });
  return ok;
}

}  // namespace

void nu_tss_poly_get_u_min(const nu_tss_poly* poly, double* u)
{
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  nu_tss_poly_get_uv_maxmin(poly, &umin, &umax, &vmin, &vmax);
  *u = umin;
}

void nu_tss_poly_get_v_min(const nu_tss_poly* poly, double* v)
{
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  nu_tss_poly_get_uv_maxmin(poly, &umin, &umax, &vmin, &vmax);
  *v = vmin;
}

void nu_tss_poly_get_uv_maxmin(const nu_tss_poly* poly, double* umin, double* umax, double* vmin,
                               double* vmax)
{
  *umin = *umax = *vmin = *vmax = 0.0;
  // A polygon without edges leaves the box at zero.
  if (!poly->edge || poly->num_edge < 1) return;
  *umin = *umax = startUv(poly->edge)[0];
  *vmin = *vmax = startUv(poly->edge)[1];
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    // Both ends are taken because, across a gap, an edge's end is not the next edge's start.
    for (int end = 0; end < 2; ++end) {
      *umin = std::min(*umin, e->end[end].uv[0]);
      *umax = std::max(*umax, e->end[end].uv[0]);
      *vmin = std::min(*vmin, e->end[end].uv[1]);
      *vmax = std::max(*vmax, e->end[end].uv[1]);
    }
  });
}

// Starts from the box of the straight edges and widens it with points of the trimming curves,
// which can bulge beyond the chords. Only the start points of the pedge's splines are sampled, so
// this is not a full bound of the curves. The result is the edge count, not a status.
int nu_tss_poly_get_uv_maxmin_with_tedges(const nu_tss_poly* poly, double* umin, double* umax,
                                          double* vmin, double* vmax)
{
  nu_tss_poly_get_uv_maxmin(poly, umin, umax, vmin, vmax);
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    nu_ob* ob = e->end[0].ob;
    if (!e->boundary || !ob || ob->id != NU_TEDGE_ID) return;
    const double s0 = e->end[0].s, s1 = e->end[1].s;
    forEachPedgeSpline(reinterpret_cast<nu_tedge*>(ob)->pedge, [&](nu_ob* bs) {
      double dom[2] = {};
      // The range is half open: for splines over 0..1, 1..2 and 2..3 with s0 = 0.5 and s1 = 2,
      // only the start at 1 is used.
      if (nu_domain(bs, dom) != 0 || dom[0] < s0 || dom[0] >= s1) return;
      double P[3] = {};
      if (nu_eval1_0(dom[0], bs, P) < 0) return;
      widen(P[0], *umin, *umax);
      widen(P[1], *vmin, *vmax);
    });
  });
  return poly->num_edge;
}

// Sums the signed triangles between the origin and each outline segment, then divides the moments
// by the area. The unit square taken anticlockwise gives area2 = 2 and mu = mv = 3, hence 3 / (6 ·
// 1) = 0.5 in both directions.
void nu_tss_poly_get_uv_centroid(const nu_tss_poly* poly, double* u, double* v)
{
  *u = *v = 0.0;
  if (!poly->edge || poly->num_edge < 1) return;
  double area2 = 0, mu = 0, mv = 0, su = 0, sv = 0;
  auto add = [&](const double* p, const double* q) {
    const double cross = p[0] * q[1] - q[0] * p[1];
    area2 += cross;
    mu += (p[0] + q[0]) * cross;
    mv += (p[1] + q[1]) * cross;
  };
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    add(startUv(e), endUv(e));
    // The sums hold for a closed outline only; with a gap left open the result would depend on
    // where the origin lies.
    if (hasGap(e, NU_tol_knot, true)) add(endUv(e), startUv(e->pnext));
    su += startUv(e)[0];
    sv += startUv(e)[1];
  });
  const double area = 0.5 * area2;
  // The area is signed, so a clockwise outline, like a nearly flat one, gets the mean of its
  // corners instead.
  if (area < NU_tol_mach10) {
    *u = su / poly->num_edge;
    *v = sv / poly->num_edge;
    return;
  }
  *u = mu / (6.0 * area);
  *v = mv / (6.0 * area);
}

int nu_tss_q_poly_uv_convex(const nu_tss_poly* poly)
{
  int convex = 1;
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    const nu_tss_edge* n = e->pnext;
    const double gap[2] = {endUv(e)[0] - startUv(n)[0], endUv(e)[1] - startUv(n)[1]};
    // The gap is squared here while the tolerance is not; a corner whose edges do not meet is left
    // out of the test.
    if (gap[0] * gap[0] + gap[1] * gap[1] >= NU_tol_mach10) return;
    const double d1[2] = {endUv(e)[0] - startUv(e)[0], endUv(e)[1] - startUv(e)[1]};
    const double d2[2] = {endUv(n)[0] - startUv(n)[0], endUv(n)[1] - startUv(n)[1]};
    // Only a right turn fails, straight corners pass: directions (1, 0) then (0, -1) give -1. The
    // outline must thus run anticlockwise. The product is not normalised, so short edges can turn
    // slightly right and still pass.
    if (d1[0] * d2[1] - d1[1] * d2[0] < -NU_tol_mach10) convex = 0;
  });
  return convex;
}

// Parity test: a segment from a point outside the box to (u, v) crosses the outline an odd number
// of times when the point is inside.
int nu_tss_q_uv_in_poly(const nu_tss_poly* poly, double u, double v)
{
  double umin = 0, umax = 0, vmin = 0, vmax = 0;
  nu_tss_poly_get_uv_maxmin(poly, &umin, &umax, &vmin, &vmax);
  // This lies 1.3 widths and 2.7 heights beyond the upper corner: the box 0..1 by 0..1 gives (2.3,
  // 3.7). The unequal factors keep the default segment off the box's diagonal direction.
  double far[2] = {2.3 * umax - 1.3 * umin, 3.7 * vmax - 2.7 * vmin};
  bool uTaken = false, vTaken = false;
  forEachEdge(poly, [&](const nu_tss_edge* e) {
    if (std::fabs(startUv(e)[0] - u) <= NU_tol_knot) uTaken = true;
    if (std::fabs(startUv(e)[1] - v) <= NU_tol_knot) vTaken = true;
  });
  // A segment along constant u or v is used only when no corner shares that coordinate, so that it
  // cannot run through a corner; if both are taken, the slanted one remains.
  if (!uTaken) {
    far[0] = u;
  } else if (!vTaken) {
    far[1] = v;
  }
  if (!poly->edge || poly->num_edge < 1) return 0;
  const double p[2] = {u, v};
  const int crossings = countCrossings(poly, far, p);
  // An overlap, reported as -1, answers 0, as does an even count.
  return crossings > 0 && crossings % 2 == 1 ? 1 : 0;
}

// The point must lie in the face, evaluate, keep clear of the corners, see the outline once along
// the test ray and see every edge turn left.
int nu_tss_q_poly_star_shaped(const nu_tss_obp* context, const nu_tss_poly* poly, double u,
                              double v, double* point)
{
  if (!poly->edge || poly->num_edge < 1) return 0;
  if (!insideFace(context, u, v)) return 0;
  double X[4] = {};  // room for a surface of dimension 4
  if (nu_tss_eval2_0(u, v, context, X) < 0) return 0;
  // Written as soon as the evaluation succeeds, so the caller's point can change even when the
  // answer is 0.
  if (point) std::copy(X, X + 3, point);
  const double c[2] = {u, v};
  if (!apartFromCorners(poly, X, u, v)) return 0;
  if (!crossesOnce(poly, c)) return 0;
  return everyEdgeTurnsLeft(poly, c, X) ? 1 : 0;
}

// Index 1 searches the v of the polygon corners, any other index their u. A mesh without edges
// gives 0.
double nu_tss_mesh_get_near_knot(int index, double x, const nu_tss_mesh* mesh)
{
  bool found = false;
  double best = 0, bestDistance = 0;
  const nu_tss_poly* p = mesh->poly;
  for (int i = 0; i < mesh->num_poly && p; ++i, p = p->next) {
    forEachEdge(p, [&](const nu_tss_edge* e) {
      const double k = e->end[0].uv[index == 1 ? 1 : 0];
      const double d = std::fabs(k - x);
      // The found flag is needed because bestDistance starts at 0, which no distance could beat.
      // The strict comparison keeps the first of equally near values.
      if (!found || d < bestDistance) {
        found = true;
        best = k;
        bestDistance = d;
      }
    });
  }
  return best;
}
