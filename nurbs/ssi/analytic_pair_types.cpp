#include "nurbs/ssi/analytic_pair_types.h"

#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/ssi/circle_knot_points.h"

#include <algorithm>
#include <cmath>

namespace {

// Distances within this band of a tangency value count as tangency.
double curvedBand(double p, double q) { return std::max(NU_tol_dist, NU_tol_dist2 / (4.0 * (p + q))); }
double planeSphereBand(double R) { return std::max(NU_tol_dist, NU_tol_dist2 / (8.0 * R)); }

// The foot of X on the line through P with unit direction a.
void footOnAxis(const double* P, const double* a, const double* X, double* F)
{
  nu_V_ApbB(P, nu_v_difdot(X, P, a, 3), a, F, 3);
}

// Swaps the ends of a line and negates its direction.
void reverseLine(double* s, double* e, double* d)
{
  nu_V_swap(s, e, 3);
  nu_V_neg(d, d, 3);
}

// The real coordinates of a control point.
void realPoint(const nu_surface* srf, const nu_snode* node, double* X)
{
  const double w = (srf->ratu == -1 || srf->ratv == -1) ? node->Pw[srf->dim] : 1.0;
  for (int k = 0; k < 3; ++k) X[k] = node->Pw[k] / w;
}

// The four corner control points of a plane patch: the first, the next
// along u, the next along v and the last; false when the grid is broken.
bool planeCorners(const nu_surface* srf, double (*corner)[3])
{
  nu_snode* n0 = srf->node0;
  if (!n0 || !n0->unext || !n0->vnext) return false;
  nu_snode* last = nu_snode_step(n0, srf->nu + srf->mu - 1, srf->nv + srf->mv - 1);
  if (!last || !n0->Pw || !n0->unext->Pw || !n0->vnext->Pw || !last->Pw) return false;
  realPoint(srf, n0, corner[0]);
  realPoint(srf, n0->unext, corner[1]);
  realPoint(srf, n0->vnext, corner[2]);
  realPoint(srf, last, corner[3]);
  return true;
}

// The smallest and largest signed distance of the corners to a plane.
void cornerDistances(double (*corner)[3], const nu_pro_pln* plane, double* lo, double* hi)
{
  *lo = *hi = nu_v_difdot(corner[0], plane->P, plane->N, 3);
  for (int k = 1; k < 4; ++k) {
    const double d = nu_v_difdot(corner[k], plane->P, plane->N, 3);
    *lo = std::min(*lo, d);
    *hi = std::max(*hi, d);
  }
}

// Parallel cylinders: the tangent line where they touch, displaced from
// A's axis by w (towards B's axis, rA long) or against it.
void tangentLine(const double* S, const double* E, const double* w, double side, const double* axis, double* s1,
                 double* e1, double* d1)
{
  nu_V_ApbB(S, side, w, s1, 3);
  nu_V_ApbB(E, side, w, e1, 3);
  nu_V_copy(axis, d1, 3);
}

// Parallel cylinders crossing in two lines: both lines over A's axis range
// [S, E], then one of them reversed as the senses require.
void twoParallelLines(const nu_pro_cyl* A, const nu_pro_cyl* B, const double* S, const double* E,
                      const double* Sb, double d, double* s1, double* e1, double* d1, double* s2, double* e2,
                      double* d2)
{
  const double rA = A->r, rB = B->r;
  const double lambda = (rA + rB) * (rA - rB) / (2.0 * d * d) + 0.5;
  double toB[3], mid[3], u[3], across[3], run[3];
  nu_V_AmB(Sb, S, toB, 3);
  nu_V_ApbB(S, lambda, toB, mid, 3);
  nu_V_aA(1.0 / d, toB, u, 3);
  nu_V_AxB(u, A->axis, across);
  const double c = std::sqrt(std::max(0.0, rA * rA - (lambda * d) * (lambda * d)));
  nu_V_AmB(E, S, run, 3);
  nu_V_ApbB(mid, c, across, s1, 3);
  nu_V_ApbB(mid, -c, across, s2, 3);
  nu_V_ApB(s1, run, e1, 3);
  nu_V_ApB(s2, run, e2, 3);
  nu_V_copy(A->axis, d1, 3);
  nu_V_copy(A->axis, d2, 3);
  double toSb[3], toS[3], x[3];
  nu_V_AmB(s1, Sb, toSb, 3);
  nu_V_AmB(s1, S, toS, 3);
  const double sigma = nu_v_dot(nu_V_AxB(toSb, toS, x), A->axis, 3);
  const bool same = A->sense == B->sense;
  if ((sigma > 0.0 && !same) || (sigma <= 0.0 && same))
    reverseLine(s1, e1, d1);
  else
    reverseLine(s2, e2, d2);
}

int parallelCylinders(const nu_pro_cyl* A, const nu_pro_cyl* B, double tol, double* s1, double* e1, double* d1,
                      double* s2, double* e2, double* d2, double* dev)
{
  // The part of A's axis that B's axis spans.
  const double p0 = nu_v_difdot(B->base, A->base, A->axis, 3);
  const double p1 = nu_v_difdot(B->top, A->base, A->axis, 3);
  double m = std::min(p0, p1), M = std::max(p0, p1);
  if (M < -tol || m > A->h + tol) return NU_CYCY_NONE;
  m = std::max(m, 0.0);
  M = std::min(M, A->h);
  double S[3], E[3], Sb[3], Eb[3];
  nu_V_ApbB(A->base, m, A->axis, S, 3);
  nu_V_ApbB(A->base, M, A->axis, E, 3);
  footOnAxis(B->base, B->axis, S, Sb);
  footOnAxis(B->base, B->axis, E, Eb);
  const double d = 0.5 * (nu_v_dist(S, Sb, 3) + nu_v_dist(E, Eb, 3));
  const double D = std::fabs(A->r - B->r);
  *dev = d + D;
  if (tol > *dev) return NU_CYCY_COINCIDENT;
  const double K = curvedBand(A->r, B->r);
  // Axes too close for their offset to give the side of a touching line
  // (coaxial, radii within the band): no line to report.
  if (d < D - K || d < NU_tol_machsqrt * A->r) return NU_CYCY_NONE;
  const bool same = A->sense == B->sense;
  double w[3];
  nu_V_AmB(Sb, S, w, 3);
  nu_V_aA(A->r / d, w, w, 3);
  if (d < D + K) {
    tangentLine(S, E, w, B->r < A->r ? 1.0 : -1.0, A->axis, s1, e1, d1);
    return same ? NU_CYCY_TANGENT_AGREE : NU_CYCY_TANGENT_OPPOSE;
  }
  const double sum = A->r + B->r;
  if (d >= sum + K) return NU_CYCY_NONE;
  if (d >= sum - K) {
    tangentLine(S, E, w, 1.0, A->axis, s1, e1, d1);
    return same ? NU_CYCY_TANGENT_OPPOSE : NU_CYCY_TANGENT_AGREE;
  }
  twoParallelLines(A, B, S, E, Sb, d, s1, e1, d1, s2, e2, d2);
  return NU_CYCY_TWO_LINES;
}

int crossingCylinders(const nu_pro_cyl* A, const nu_pro_cyl* B, double tol, double* tpt)
{
  // Closest points of the two infinite axes.
  double w0[3];
  nu_V_AmB(A->base, B->base, w0, 3);
  const double b = nu_v_dot(A->axis, B->axis, 3), dA = nu_v_dot(A->axis, w0, 3), dB = nu_v_dot(B->axis, w0, 3);
  const double den = 1.0 - b * b;
  const double tA = (b * dB - dA) / den, tB = (dB - b * dA) / den;
  if (!(tA > -tol && tA < A->h + tol) || !(tB > -tol && tB < B->h + tol)) return NU_CYCY_CURVE;
  double PA[3], PB[3];
  nu_V_ApbB(A->base, tA, A->axis, PA, 3);
  nu_V_ApbB(B->base, tB, B->axis, PB, 3);
  const double d = nu_v_dist(PA, PB, 3);
  const double K = curvedBand(A->r, B->r), sum = A->r + B->r;
  if (d < sum - K) return NU_CYCY_CURVE;
  if (d >= sum + K) return NU_CYCY_NONE;
  double v[3];
  nu_V_AmB(PB, PA, v, 3);
  nu_V_ApbB(PA, A->r / d, v, tpt, 3);
  return NU_CYCY_TANGENT_POINT;
}

// An end of a cylinder whose axis is parallel to the plane touches it when
// its distance d is the radius within the plane/cylinder band.
bool touchesPlane(double r, double d)
{
  const double gap = std::fabs(r - std::fabs(d));
  return 8.0 * r * gap < NU_tol_dist2 || gap < NU_tol_dist;
}

int cylinderAlongPlane(const nu_pro_pln* P, const nu_pro_cyl* C, double dB, double dT, double* s1, double* e1,
                       double* d1, double* s2, double* e2, double* d2)
{
  const double r = C->r;
  if (touchesPlane(r, dB) && touchesPlane(r, dT)) {
    const double o = dB > 0.0 ? -r : r;
    double dir[3];
    nu_V_AmB(C->top, C->base, dir, 3);
    if (!nu_V_unit_eps(dir, d1, 3, NU_tol_mach10)) return NU_PLCY_FAIL;
    nu_V_ApbB(C->base, o, P->N, s1, 3);
    nu_V_ApbB(C->top, o, P->N, e1, 3);
    return (dB < 0.0) != (C->sense == 1) ? NU_PLCY_TANGENT_OPPOSE : NU_PLCY_TANGENT_AGREE;
  }
  double v[3], FB[3], FT[3];
  nu_V_AxB(P->N, C->axis, v);
  nu_V_ApbB(C->base, -dB, P->N, FB, 3);
  nu_V_ApbB(C->top, -dT, P->N, FT, 3);
  const double cB = std::sqrt(std::max(0.0, r * r - dB * dB)), cT = std::sqrt(std::max(0.0, r * r - dT * dT));
  nu_V_ApbB(FB, cB, v, s1, 3);
  nu_V_ApbB(FT, cT, v, e1, 3);
  nu_V_ApbB(FT, -cT, v, s2, 3);
  nu_V_ApbB(FB, -cB, v, e2, 3);
  if (C->sense == -1) {
    nu_V_swap(s1, e1, 3);
    nu_V_swap(s2, e2, 3);
  }
  double dir[3];
  nu_V_AmB(e1, s1, dir, 3);
  if (!nu_V_unit_eps(dir, d1, 3, NU_tol_mach10)) return NU_PLCY_FAIL;
  nu_V_neg(d1, d2, 3);
  return NU_PLCY_TWO_LINES;
}

// Plane against cone: each end circle is placed against the plane first
// (apart on one side, touching, crossing); the pair of codes decides
// between degenerate answers (apex point, touching point, tangent or two
// generator lines) and the conic the plane cuts.

// Where a circle lies against the plane.
enum {
  UNPLACED = -1,
  ON_PLANE = 0,
  PARALLEL_ABOVE = 1,
  PARALLEL_BELOW = 2,
  ABOVE = 3,
  TOUCHING_ABOVE = 4,
  CROSSING = 5,
  TOUCHING_BELOW = 6,
  BELOW = 7,
};

// Parallel or lying in the plane: no answer from a cone's end circle.
bool notPlaced(int code) { return code < ABOVE || code > BELOW; }
bool meetsPlane(int code) { return code >= TOUCHING_ABOVE && code <= TOUCHING_BELOW; }
bool touchesOnly(int code) { return code == TOUCHING_ABOVE || code == TOUCHING_BELOW; }

// The circle of centre c, unit normal a and radius rho against the plane:
// its code and the points where it meets the plane (p1 = p2 when it only
// touches).
int circleAgainstPlane(const double* c, const double* a, double rho, const nu_pro_pln* P, double tol, double* p1,
                       double* p2)
{
  const double d = nu_v_difdot(c, P->P, P->N, 3);
  if (std::fabs(nu_v_dot(a, P->N, 3)) > 1.0 - NU_tol_ortho * NU_tol_ortho / 2.0)
    return d > tol ? PARALLEL_ABOVE : d < -tol ? PARALLEL_BELOW : ON_PLANE;
  double pts[2][3];
  const int n = nu_x_circ_ipl(c, a, rho, P->P, P->N, NU_tol_machsqrt, tol, pts);
  if (n == 2) {
    nu_V_copy(pts[0], p1, 3);
    nu_V_copy(pts[1], p2, 3);
    return CROSSING;
  }
  if (n == 1) {
    nu_V_copy(pts[0], p1, 3);
    nu_V_copy(pts[0], p2, 3);
    return d > tol ? TOUCHING_ABOVE : d < -tol ? TOUCHING_BELOW : UNPLACED;
  }
  if (n == 0) return d > tol ? ABOVE : d < -tol ? BELOW : UNPLACED;
  return UNPLACED;
}

// A line from start to end with its unit direction; false when it has no
// length to give one.
bool lineBetween(const double* start, const double* end, double* s, double* e, double* d)
{
  double run[3];
  nu_V_AmB(end, start, run, 3);
  if (!nu_V_unit_eps(run, d, 3, NU_tol_mach10)) return false;
  nu_V_copy(start, s, 3);
  nu_V_copy(end, e, 3);
  return true;
}

// A line running from start to end, or back when the cone's normal points
// inwards.
bool orientedLine(const double* start, const double* end, int sense, double* s, double* e, double* d)
{
  return sense == -1 ? lineBetween(end, start, s, e, d) : lineBetween(start, end, s, e, d);
}

// The tangent line along a generator: 5 when the normals oppose, else 6.
int tangentGenerator(const double* from, const double* to, int L, int sense, double* s1, double* e1, double* d1)
{
  if (!lineBetween(from, to, s1, e1, d1)) return NU_PLCN_FAIL;
  return (L == TOUCHING_ABOVE) != (sense == 1) ? NU_PLCN_TANGENT_AGREE : NU_PLCN_TANGENT_OPPOSE;
}

// The plane through the apex of a cone: the apex alone, a generator it
// touches along, or two generators.
int planeThroughApex(const nu_pro_cne* K, int L, const double* H1, const double* H2, double* s1, double* e1,
                     double* d1, double* s2, double* e2, double* d2, double* special)
{
  nu_V_copy(K->C1, special, 3);
  if (L == ABOVE || L == BELOW) return NU_PLCN_APEX;
  if (touchesOnly(L)) return tangentGenerator(K->C1, H1, L, K->sense, s1, e1, d1);
  if (L == CROSSING) {
    if (!orientedLine(H1, K->C1, K->sense, s1, e1, d1) || !orientedLine(K->C1, H2, K->sense, s2, e2, d2))
      return NU_PLCN_FAIL;
    return NU_PLCN_TWO_LINES;
  }
  return NU_PLCN_FAIL;
}

// Two generators in the plane when the chords at both ends line up.
bool twoGenerators(const nu_pro_cne* K, double tol, const double* M1, const double* M2, const double* H1,
                   const double* H2)
{
  double r[3], A1[3], A2[3], x[3];
  nu_V_AmB(H1, K->C2, r, 3);
  if (!nu_V_unit_eps(nu_V_AxB(r, K->axis, x), A1, 3, NU_tol_mach10)) return false;
  if (std::fabs(nu_v_difdot(M1, H1, A1, 3)) >= tol) return false;
  nu_V_AmB(H2, K->C2, r, 3);
  if (!nu_V_unit_eps(nu_V_AxB(r, K->axis, x), A2, 3, NU_tol_mach10)) return false;
  return std::fabs(nu_v_difdot(M2, H2, A2, 3)) < tol;
}

// The conic: its special point (where the axis meets the plane, or the
// mean of the end-circle points) and its kind from the cone's slope and
// the plane's tilt.
int conic(const nu_pro_cne* K, double dS, double c, int S, int L, const double* M1, const double* M2,
          const double* H1, const double* H2, double* special)
{
  const double t = std::fabs(c) > NU_tol_ortho ? -dS / c : -1.0;
  if (std::fabs(c) > NU_tol_ortho && t > -NU_tol_mach10 && t < K->h + NU_tol_mach10) {
    nu_V_ApbB(K->C1, std::clamp(t, 0.0, K->h), K->axis, special, 3);
  } else {
    if (!meetsPlane(S) && !meetsPlane(L)) return NU_PLCN_FAIL;
    double sum[3] = {0, 0, 0};
    int n = 0;
    auto add = [&](const double* p) { nu_V_ApB(sum, p, sum, 3), ++n; };
    if (meetsPlane(S)) add(M1);
    if (S == CROSSING) add(M2);
    if (meetsPlane(L)) add(H1);
    if (L == CROSSING) add(H2);
    if (n < 2) return NU_PLCN_FAIL;
    nu_V_aA(1.0 / n, sum, special, 3);
  }
  const double slope = (K->r2 - K->r1) / K->h;
  const double B = (slope * slope + 1.0) * (1.0 - c * c);
  if (B < 1.0 - NU_tol_mach10) return NU_PLCN_ELLIPSE;
  return B > 1.0 + NU_tol_mach10 ? NU_PLCN_HYPERBOLA : NU_PLCN_PARABOLA;
}

}  // namespace

int nu_xss_plpl_typ(nu_surface* A, nu_surface* B, double tol, double* point, double* dir, double* dev, int* err)
{
  *dev = 0.0;
  const auto* PA = static_cast<const nu_pro_pln*>(nu_get_srf_pro(A, err));
  if (!PA) return NU_PLPL_FAIL;
  const auto* PB = static_cast<const nu_pro_pln*>(nu_get_srf_pro(B, err));
  if (!PB) return NU_PLPL_FAIL;
  double cornersA[4][3], cornersB[4][3];
  if (!planeCorners(A, cornersA) || !planeCorners(B, cornersB)) return NU_PLPL_FAIL;
  double aLo, aHi, bLo, bHi;
  cornerDistances(cornersA, PB, &aLo, &aHi);
  cornerDistances(cornersB, PA, &bLo, &bHi);
  if (std::fabs(nu_v_dot(PA->N, PB->N, 3)) > NU_tol_parall) {
    *dev = std::max({std::fabs(aLo), std::fabs(aHi), std::fabs(bLo), std::fabs(bHi)});
    return tol > *dev ? NU_PLPL_COINCIDENT : NU_PLPL_NONE;
  }
  if (aLo * aHi >= 0.0 && bLo * bHi >= 0.0) return NU_PLPL_NONE;
  double d[3], W[3];
  nu_V_AxB(PB->N, PA->N, d);
  if (!nu_V_unit_eps(d, dir, 3, NU_tol_mach10)) return NU_PLPL_FAIL;
  nu_V_AxB(PA->N, dir, W);
  const double NW = nu_v_dot(PB->N, W, 3);
  if (std::fabs(NW) < NU_tol_mach10) return NU_PLPL_FAIL;
  nu_V_ApbB(PA->P, nu_v_difdot(PB->P, PA->P, PB->N, 3) / NW, W, point, 3);
  return NU_PLPL_LINE;
}

int nu_xss_cycy_typ(const nu_pro_cyl* A, const nu_pro_cyl* B, double tol, double* s1, double* e1, double* d1,
                    double* s2, double* e2, double* d2, double* tpt, double* dev)
{
  *dev = 0.0;
  double s, t, s2p, t2p;
  int parallel = 0, unique = 0;
  const double reach = A->r + tol + B->r;
  if (nu_d2_linlin(A->base, A->axis, A->h, B->base, B->axis, B->h, &s, &t, &s2p, &t2p, &parallel, &unique, 3) >
      reach * reach)
    return NU_CYCY_NONE;
  if (std::fabs(nu_v_dot(A->axis, B->axis, 3)) > 1.0 - NU_tol_machsqrt)
    return parallelCylinders(A, B, tol, s1, e1, d1, s2, e2, d2, dev);
  return crossingCylinders(A, B, tol, tpt);
}

int nu_xss_plcy_typ(const nu_pro_pln* P, const nu_pro_cyl* C, double tol, double* s1, double* e1, double* d1,
                    double* s2, double* e2, double* d2, double* centre)
{
  const double r = C->r;
  const double dB = nu_v_difdot(C->base, P->P, P->N, 3), dT = nu_v_difdot(C->top, P->P, P->N, 3);
  if ((dB > r + tol && dT > r + tol) || (dB < -(r + tol) && dT < -(r + tol))) return NU_PLCY_NONE;
  const double aN = nu_v_dot(C->axis, P->N, 3), g = std::fabs(aN);
  if (g <= NU_tol_machsqrt && g <= NU_tol_machsqrt * r)
    return cylinderAlongPlane(P, C, dB, dT, s1, e1, d1, s2, e2, d2);
  const double t = -dB / aN;
  if (t >= 0.0 && t <= C->h) {
    nu_V_ApbB(C->base, t, C->axis, centre, 3);
  } else {
    // The nearer end circle decides whether the plane reaches the surface.
    const double* X = t < 0.0 ? C->base : C->top;
    nu_V_ApbB(X, -(t < 0.0 ? dB : dT), P->N, centre, 3);
    double F[3];
    footOnAxis(C->base, C->axis, centre, F);
    if (nu_v_dist(centre, F, 3) > r + tol) return NU_PLCY_NONE;
  }
  return g > 1.0 - NU_tol_machsqrt ? NU_PLCY_CIRCLE : NU_PLCY_ELLIPSE;
}

int nu_xss_plcn_typ(const nu_pro_pln* P, const nu_pro_cne* K, double tol, double* s1, double* e1, double* d1,
                    double* s2, double* e2, double* d2, double* special)
{
  if (K->r1 < tol && K->r2 < tol) return NU_PLCN_FAIL;
  const double dS = nu_v_difdot(K->C1, P->P, P->N, 3), c = nu_v_dot(K->axis, P->N, 3);
  if (std::fabs(c) > NU_tol_parall) {
    const double t = -dS / c;
    if (t < -tol || t > K->h + tol) return NU_PLCN_NONE;
    const double tc = std::clamp(t, 0.0, K->h);
    nu_V_ApbB(K->C1, tc, K->axis, special, 3);
    return (tc < tol && K->r1 < tol) || (tc > K->h - tol && K->r2 < tol) ? NU_PLCN_APEX : NU_PLCN_CIRCLE;
  }
  double H1[3], H2[3], M1[3] = {0, 0, 0}, M2[3] = {0, 0, 0};
  const int L = circleAgainstPlane(K->C2, K->axis, K->r2, P, tol, H1, H2);
  int S;
  if (K->r1 >= tol) {
    S = circleAgainstPlane(K->C1, K->axis, K->r1, P, tol, M1, M2);
    if (notPlaced(S)) return NU_PLCN_FAIL;
  } else if (dS >= tol) {
    S = ABOVE;
  } else if (dS <= -tol) {
    S = BELOW;
  } else {
    return planeThroughApex(K, L, H1, H2, s1, e1, d1, s2, e2, d2, special);
  }
  if (notPlaced(L)) return NU_PLCN_FAIL;
  if (S == L && (S == ABOVE || S == BELOW)) return NU_PLCN_NONE;
  if ((S == TOUCHING_ABOVE && L == ABOVE) || (S == TOUCHING_BELOW && L == BELOW)) {
    nu_V_copy(M1, special, 3);
    return NU_PLCN_TOUCHING_POINT;
  }
  if ((L == TOUCHING_ABOVE && S == ABOVE) || (L == TOUCHING_BELOW && S == BELOW)) {
    nu_V_copy(H1, special, 3);
    return NU_PLCN_TOUCHING_POINT;
  }
  if (S == L && touchesOnly(S)) return tangentGenerator(M1, H1, L, K->sense, s1, e1, d1);
  if (S == CROSSING && L == CROSSING && twoGenerators(K, tol, M1, M2, H1, H2)) {
    if (!orientedLine(H1, M1, K->sense, s1, e1, d1) || !orientedLine(M2, H2, K->sense, s2, e2, d2))
      return NU_PLCN_FAIL;
    return NU_PLCN_TWO_LINES;
  }
  return conic(K, dS, c, S, L, M1, M2, H1, H2, special);
}

int nu_xss_cysp_typ(const nu_pro_cyl* C, const nu_pro_sph* S, double tol, double* c1, double* c2, double* tpt)
{
  const double r = C->r, R = S->R, h = C->h;
  const double t = nu_v_difdot(S->ctr, C->base, C->axis, 3);
  nu_V_ApbB(C->base, t, C->axis, c1, 3);
  const double d = nu_v_dist(S->ctr, c1, 3);
  if (d > r + R + tol) return NU_CYSP_NONE;
  if (d >= tol) {
    if (t < -tol || t > h + tol) {
      const double e = t < -tol ? t : t - h;
      return (R + tol) * (R + tol) >= e * e + (r - d) * (r - d) ? NU_CYSP_CURVE : NU_CYSP_NONE;
    }
    if (d > r + R - tol || std::fabs(d + R - r) < tol) {
      double v[3];
      nu_V_AmB(S->ctr, c1, v, 3);
      nu_V_ApbB(c1, r / d, v, tpt, 3);
      return NU_CYSP_TANGENT_POINT;
    }
    return d + R < r - tol ? NU_CYSP_NONE : NU_CYSP_CURVE;
  }
  const bool same = C->sense == S->sense;
  if (std::fabs(R - r) < tol) {
    if (t < -tol || t > h + tol) return NU_CYSP_NONE;
    return same ? NU_CYSP_TANGENT_AGREE : NU_CYSP_TANGENT_OPPOSE;
  }
  if (r > R) return NU_CYSP_NONE;
  const double f = std::sqrt(R * R - r * r);
  const double first = same ? t + f : t - f, second = same ? t - f : t + f;
  const bool hasFirst = first > -tol && first < h + tol, hasSecond = second > -tol && second < h + tol;
  if (hasFirst) nu_V_ApbB(C->base, first, C->axis, c1, 3);
  if (hasSecond) nu_V_ApbB(C->base, second, C->axis, c2, 3);
  if (hasFirst && hasSecond) return NU_CYSP_TWO_CIRCLES;
  if (hasFirst) return NU_CYSP_FIRST_CIRCLE;
  return hasSecond ? NU_CYSP_SECOND_CIRCLE : NU_CYSP_NONE;
}

int nu_xss_spsp_typ(const nu_pro_sph* A, const nu_pro_sph* B, double tol, double* dev, double* point, double* dir,
                    double* radius, int* codeA, int* codeB)
{
  const double RA = A->R, RB = B->R;
  nu_V_AmB(B->ctr, A->ctr, dir, 3);
  const double c = nu_v_len(dir, 3);
  *dev = c + std::fabs(RB - RA);
  if (*dev < tol) return NU_SPSP_COINCIDENT;
  if (c < tol) return NU_SPSP_NESTED;
  nu_V_aA(1.0 / c, dir, dir, 3);
  *radius = 0.0;
  const double K = curvedBand(RA, RB), D = std::fabs(RA - RB), S = RA + RB;
  if (c < D - K) return NU_SPSP_NESTED;
  if (c < D + K) {
    nu_V_ApbB(A->ctr, RA >= RB ? RA : -RA, dir, point, 3);
    return NU_SPSP_INTERNAL_TANGENT;
  }
  if (c < S - K) {
    const double rho = (S * (RA - RB) + c * c) / (2.0 * c);
    nu_V_ApbB(A->ctr, rho, dir, point, 3);
    const double q = RA * RA - rho * rho;
    if (std::fabs(q) >= NU_tol_dist2) {
      *radius = std::sqrt(std::max(0.0, q));
      if (A->sense == B->sense) nu_V_neg(dir, dir, 3);
      *codeA = nu_circ_sph_typ(A, point, dir, tol, NU_tol_ortho);
      *codeB = nu_circ_sph_typ(B, point, dir, tol, NU_tol_ortho);
      return NU_SPSP_CIRCLE;
    }
    nu_V_ApbB(A->ctr, RA, dir, point, 3);
    return c > rho ? NU_SPSP_INTERNAL_TANGENT : NU_SPSP_EXTERNAL_TANGENT;
  }
  if (c < S + K) {
    nu_V_ApbB(A->ctr, RA, dir, point, 3);
    return NU_SPSP_EXTERNAL_TANGENT;
  }
  return NU_SPSP_APART;
}

int nu_xss_plsp_typ(const nu_pro_pln* P, const nu_pro_sph* S, double tol, double* point, double* radius)
{
  const double R = S->R, K = planeSphereBand(R);
  const double delta = nu_v_difdot(P->P, S->ctr, P->N, 3);
  int code = NU_PLSP_NONE;
  if (delta < -R - K)
    code = NU_PLSP_NONE;
  else if (delta < K - R)
    code = NU_PLSP_TANGENT_POINT;
  else if (delta < R - K)
    code = NU_PLSP_CIRCLE;
  else if (delta < R + K)
    code = NU_PLSP_TANGENT_POINT;
  nu_V_ApbB(S->ctr, delta, P->N, point, 3);
  *radius = 0.0;
  if (code != NU_PLSP_CIRCLE) return code;
  *radius = std::sqrt(R * R - delta * delta);
  return nu_circ_sph_typ(S, point, P->N, tol, NU_tol_ortho);
}

int nu_circ_sph_typ(const nu_pro_sph* S, const double* centre, const double* normal, double dtol, double atol)
{
  const double g = std::fabs(nu_v_dot(S->axis, normal, 3));
  if (g > 1.0 - atol * atol / 2.0) return NU_CIRC_LATITUDE;
  if (g >= atol) return NU_CIRC_GENERAL;
  double north[3], south[3];
  nu_V_ApbB(S->ctr, S->R, S->axis, north, 3);
  nu_V_ApbB(S->ctr, -S->R, S->axis, south, 3);
  const bool onPlane = std::fabs(nu_v_difdot(north, centre, normal, 3)) <= dtol &&
                       std::fabs(nu_v_difdot(south, centre, normal, 3)) <= dtol;
  return onPlane ? NU_CIRC_MERIDIAN : NU_CIRC_GENERAL;
}
