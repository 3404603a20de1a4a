// Point, line, plane and parallelogram distances.

#include "nurbs/core/small_geometry.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>

// m holds the centre on entry and the arc's midpoint on return. (b, a) points from the centre
// towards the middle of the chord and is scaled to the radius: centre (0, 0) with ends (1, 0) and
// (0, 1) gives about (0.707, 0.707). When the centre is the chord's middle there is no such
// direction; the result is -1 and m is unchanged.
int nu_2d_arc_center_to_midpoint(const double* p0, const double* p1, double* m)
{
  double a = p0[1] + p1[1] - 2.0 * m[1];
  double b = p0[0] + p1[0] - 2.0 * m[0];
  double e = a * a + b * b;
  if (e == 0.0) return -1;
  double d = std::sqrt(nu_v_dist2(p0, m, 2) / e);
  m[0] += d * b;
  m[1] += d * a;
  return 0;
}

// t is the fraction of the way from a to b and is not clamped, so it may fall outside [0, 1]. For
// coinciding a and b, t is left unwritten and the result is -1.
int nu_2dx_cls_pt_line(const double* a, const double* b, const double* p, double* t)
{
  double d[2] = {b[0] - a[0], b[1] - a[1]};
  double l2 = nu_v_len2(d, 2);
  if (l2 == 0.0) return -1;
  *t = nu_v_difdot(p, a, d, 2) / l2;
  return 0;
}

double nu_d_pt_to_pln(const double* p, const double* q, const double* nrm, int n)
{
  return std::fabs(nu_v_difdot(p, q, nrm, n));
}

// The result is signed, positive on the side nrm points to, and x is the foot of p on the plane.
// nrm must have unit length for both to hold.
double nu_d_pt_to_ipl(const double* p, const double* q, const double* nrm, double* x)
{
  double d = nu_v_difdot(p, q, nrm, 3);
  nu_V_AmbB(p, d, nrm, x, 3);
  return d;
}

double nu_d_pt_to_iln(const double* a, const double* b, const double* p, double* x, double* t,
                      int n, int* flag)
{
  *flag = 0;
  double a3[3] = {a[0], a[1], n > 2 ? a[2] : 0.0};
  double p3[3] = {p[0], p[1], n > 2 ? p[2] : 0.0};
  double u[3] = {b[0] - a[0], b[1] - a[1], n > 2 ? b[2] - a[2] : 0.0};
  double len = nu_v_len(u, 3);
  double x3[3];
  // A line too short to have a direction is treated as the point a, with t = 0 and flag 1.
  // Otherwise u is now a unit vector, so d is a length and has to be divided by len to become a
  // fraction of ab.
  if (!nu_V_norm(u, 3) || len < NU_tol_mach10) {
    *t = 0.0;
    nu_V_copy(a3, x3, 3);
    *flag = 1;
  } else {
    double d = nu_v_difdot(p3, a3, u, 3);
    *t = d / len;
    nu_V_ApbB(a3, d, u, x3, 3);
  }
  nu_V_copy(x3, x, n);
  return nu_v_dist(x3, p3, 3);
}

// Clamps the infinite-line result to the segment and measures again, as x may have moved. For a =
// (0, 0), b = (2, 0), p = (3, 1), t = 1.5 becomes 1, x is b, flag is 2 and the distance sqrt(2).
// Flag 1 from a degenerate line survives, since its t is 0.
double nu_d_pt_to_ln(const double* a, const double* b, const double* p, double* x, double* t,
                     int n, int* flag)
{
  nu_d_pt_to_iln(a, b, p, x, t, n, flag);
  if (*t < 0.0) {
    nu_V_copy(a, x, n);
    *t = 0.0;
    *flag = 2;
  } else if (*t > 1.0) {
    nu_V_copy(b, x, n);
    *t = 1.0;
    *flag = 2;
  }
  return nu_v_dist(p, x, n);
}

namespace {

double clampTo(double x, double hi) { return std::clamp(x, 0.0, hi); }

// Squared length of (q + t v) - (p + s u).
double pairDistance2(const double* p, const double* u, double s, const double* q,
                     const double* v, double t, int n)
{
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    double d = q[i] + t * v[i] - p[i] - s * u[i];
    sum += d * d;
  }
  return sum;
}

}  // namespace

// u and v must be unit vectors; s and t are then lengths, in [0, lenp] and [0, lenq], and the
// result is a squared distance. s2 and t2 are written only when parallel segments overlap.
double nu_d2_linlin(const double* p, const double* u, double lenp, const double* q,
                    const double* v, double lenq, double* s, double* t, double* s2, double* t2,
                    int* parallel, int* unique, int n)
{
  double c = nu_v_dot(u, v, n);
  double e = nu_v_difdot(q, p, v, n);
  double f = nu_v_difdot(q, p, u, n);
  double h = 1.0 - c * c;
  if (h > NU_tol_mach10) {
    *parallel = 0;
    *unique = 1;
    // The closest points satisfy s = f + c t and t = c s - e; putting the second into the first
    // gives sFree, with h the squared sine of the angle.
    double sFree = (f - c * e) / h;
    double tFree = c * sFree - e;
    double sc = clampTo(sFree, lenp);
    double tc = clampTo(tFree, lenq);
    double sMove = std::fabs(sc - sFree), tMove = std::fabs(tc - tFree);
    // The parameter that clamping moved further is kept and the other is worked out again from it.
    // With c = 0.6, e = 0.8, f = 2.4 and lenp = 1, s = 3 is cut to 1, and t goes from 1 to 0.6 -
    // 0.8 = -0.2, clamped to 0.
    if (sMove > tMove) {
      tc = clampTo(c * sc - e, lenq);
    } else if (tMove > sMove) {
      sc = clampTo(f + c * tc, lenp);
    }
    *s = sc;
    *t = tc;
    return pairDistance2(p, u, sc, q, v, tc, n);
  }
  *parallel = 1;
  // [lo, hi] is the stretch Q covers along P, with c close to 1 or -1. For lenp = 4 and Q starting
  // at 3 in the same sense with length 3, it is [3, 6], and the overlap runs from s = 3, t = 0 to
  // s2 = 4, t2 = 1.
  double lo = std::min(f, f + c * lenq), hi = std::max(f, f + c * lenq);
  if (lo > lenp) {
    *unique = 1;
    *s = lenp;
    *t = c > 0.0 ? 0.0 : lenq;
  } else if (hi < 0.0) {
    *unique = 1;
    *s = 0.0;
    *t = c > 0.0 ? lenq : 0.0;
  } else {
    *unique = 0;
    *s = std::max(lo, 0.0);
    *t = c * *s - e;
    *s2 = std::min(hi, lenp);
    *t2 = c * *s2 - e;
    double d1 = pairDistance2(p, u, *s, q, v, *t, n);
    double d2 = pairDistance2(p, u, *s2, q, v, *t2, n);
    bool nearStart = d1 <= NU_tol_dist2, nearEnd = d2 <= NU_tol_dist2;
    // Segments counted as parallel may still converge slightly. If just one end of the overlap is
    // in contact, that end is reported as the single solution.
    if (nearEnd && !nearStart) {
      *s = *s2;
      *t = *t2;
      *unique = 1;
      return d2;
    }
    if (nearStart && !nearEnd) {
      *unique = 1;
      return d1;
    }
    return 0.5 * (d1 + d2);
  }
  return pairDistance2(p, u, *s, q, v, *t, n);
}

// The parallelogram has corner k and sides a u and b v, with u, v, d and nrm unit vectors. The
// segment's point nearest the plane is tried first; if its foot lies inside, the plane distance is
// the answer, otherwise the four edges are searched.
double nu_d_prl_ln(const double* k, const double* nrm, const double* u, const double* v,
                   double a, double b, const double* p, const double* d, double len)
{
  double end[3];
  nu_V_ApbB(p, len, d, end, 3);
  double h0 = nu_v_difdot(p, k, nrm, 3);
  double h1 = nu_v_difdot(end, k, nrm, 3);
  double probe[3];
  double planeDistance;
  if ((h0 < 0.0 && h1 > 0.0) || (h0 > 0.0 && h1 < 0.0)) {
    // Heights change linearly along the segment, so h0 = 2 and h1 = -1 put the crossing at 2/3 of
    // len.
    nu_V_ApbB(p, len * h0 / (h0 - h1), d, probe, 3);
    planeDistance = 0.0;
  } else if (std::fabs(h0) <= std::fabs(h1)) {
    nu_V_copy(p, probe, 3);
    planeDistance = std::fabs(h0);
  } else {
    nu_V_copy(end, probe, 3);
    planeDistance = std::fabs(h1);
  }
  double g[3];
  nu_V_AmB(probe, k, g, 3);
  double c = nu_v_dot(u, v, 3), j = nu_v_dot(g, u, 3), hh = nu_v_dot(g, v, 3);
  // The foot's coordinates along u and v are ja / w and hb / w; comparing with a * w and b * w
  // avoids the division.
  double w = 1.0 - c * c;
  double ja = j - c * hh, hb = hh - c * j;
  if (ja >= 0.0 && ja <= a * w && hb >= 0.0 && hb <= b * w) return planeDistance;

  double corner[4][3];
  nu_V_copy(k, corner[0], 3);
  nu_V_ApbB(k, a, u, corner[1], 3);
  nu_V_ApbB(corner[1], b, v, corner[2], 3);
  nu_V_ApbB(k, b, v, corner[3], 3);
  const double* dirs[4] = {u, v, u, v};
  // The last two edges run backwards, so that each edge starts at corner[edge] and the four go
  // round the outline.
  const double sign[4] = {1.0, 1.0, -1.0, -1.0};
  const double lens[4] = {a, b, a, b};
  double best = -1.0;
  for (int edge = 0; edge < 4; ++edge) {
    double dir[3];
    nu_V_aA(sign[edge], dirs[edge], dir, 3);
    double s, t, s2, t2;
    int parallel, unique;
    double d2 = nu_d2_linlin(corner[edge], dir, lens[edge], p, d, len, &s, &t, &s2, &t2,
                             &parallel, &unique, 3);
    if (best < 0.0 || d2 < best) best = d2;
    if (d2 < NU_tol_dist2) break;
  }
  return std::sqrt(best);
}

// nrm comes after u and v here, unlike in nu_d_prl_ln. alpha and beta are the oblique coordinates
// of p's foot: the product with v x nrm removes the v part, that with u x nrm the u part. u and v
// must not be parallel, or denom is 0.
double nu_d2_prl_pt(const double* k, const double* u, const double* v, const double* nrm,
                    double a, double b, const double* p, double* uv)
{
  double g[3], vxn[3], uxn[3];
  nu_V_AmB(p, k, g, 3);
  nu_V_AxB(v, nrm, vxn);
  nu_V_AxB(u, nrm, uxn);
  double denom = nu_v_dot(v, uxn, 3);
  double alpha = -nu_v_dot(g, vxn, 3) / denom;
  double beta = nu_v_dot(g, uxn, 3) / denom;
  double h = nu_v_dot(g, nrm, 3);
  if (alpha >= 0.0 && alpha <= a && beta >= 0.0 && beta <= b) {
    uv[0] = alpha;
    uv[1] = beta;
    return h * h;
  }
  double c = nu_v_dot(u, v, 3);
  auto metric = [c](double da, double db) { return da * da + db * db + 2.0 * c * da * db; };

  double a1 = std::clamp(alpha, 0.0, a);
  // With a1 fixed, this is the b that minimises metric; the c term is there because the sides need
  // not be perpendicular.
  double b1Free = beta + (alpha - a1) * c;
  double b1 = std::clamp(b1Free, 0.0, b);
  double chosenA = a1, chosenB = b1;
  // If b had to be clamped as well, a1 may no longer be the best partner, so clamping b first is
  // tried too and the nearer result kept.
  if (b1 != b1Free) {
    double b2 = std::clamp(beta, 0.0, b);
    double a2 = std::clamp(alpha + (beta - b2) * c, 0.0, a);
    if (metric(alpha - a2, beta - b2) < metric(alpha - a1, beta - b1)) {
      chosenA = a2;
      chosenB = b2;
    }
  }
  uv[0] = chosenA;
  uv[1] = chosenB;
  return h * h + metric(alpha - chosenA, beta - chosenB);
}

// Measures from q to the foot of p, so the height above the plane drops out: p 5 above and 2
// sideways from q gives 2.
double nu_V_proj_clspt_srf(const double* p, const double* q, const double* nrm)
{
  double x[3];
  nu_d_pt_to_ipl(p, q, nrm, x);
  return nu_v_dist(x, q, 3);
}
