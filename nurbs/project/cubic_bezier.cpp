// Cubic Bezier segments: evaluation, handles from end conditions, a
// one-factor handle fit and a bracketed closest-point search.

#include "nurbs/project/cubic_bezier.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>

namespace {

// Work doubles of one call, per vectors of dim doubles: on the stack below
// 16 coordinates, otherwise from the memory hook.
class Scratch {
public:
  // The stack array holds two vectors of up to 16 coordinates, so vectors must not exceed 2; the
  // uses here ask for 1 or 2.
  Scratch(int dim, int vectors) : count_(dim * vectors)
  {
    data_ = dim < kLocalDim ? local_ : nu_al_dbl(count_);
  }
  ~Scratch()
  {
    // The memory hook gets back the same count that was allocated, which is why count_ is kept.
    if (data_ != local_ && data_) nu_dal_dbl(&data_, count_);
  }
  // A copy would carry a data_ pointing into the other object's local_, or free the same block
  // twice.
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  double* data() { return data_; }

private:
  static constexpr int kLocalDim = 16;
  double local_[2 * kLocalDim];
  double* data_;
  int count_;
};

double dot(int dim, const double* a, const double* b)
{
  double s = 0.0;
  for (int i = 0; i < dim; ++i) s += a[i] * b[i];
  return s;
}

// Squared distance of B(t) from Q and the derivative of that squared
// distance; B(t) and B'(t) land in pt and dr.
struct Segment {
  int dim;
  const double *P0, *P1, *P2, *P3, *Q;
  // Borrowed storage of dim doubles each. distance2 overwrites both on each call, and pull reads
  // them, so pull belongs to whichever parameter was evaluated last.
  double* pt;
  double* dr;

  double distance2(double t)
  {
    jxw_ev_bez3(dim, P0, P1, P2, P3, t, pt, dr);
    double d2 = 0.0;
    for (int i = 0; i < dim; ++i) d2 += (pt[i] - Q[i]) * (pt[i] - Q[i]);
    return d2;
  }
  // (Q - B) . B' of the last evaluation: the negative half-slope of the
  // squared distance.
  double pull() const
  {
    double s = 0.0;
    for (int i = 0; i < dim; ++i) s += (Q[i] - pt[i]) * dr[i];
    return s;
  }
};

// T must have unit length and L must be non-zero. Both branches give 2 L / 3 at d = 0, so the
// length has no jump there. A tangent at 45 degrees to the chord has c² = 0.5 and gets 1.5 L / 3 =
// L / 2.
double jxw_bez3_handle_length(const double* chord, const double* T, int dim, double L)
{
  const double d = dot(dim, chord, T);
  if (d < 0.0) return 2.0 * L / 3.0;
  const double c = d / L;
  return (2.0 - c * c) * L / 3.0;
}

// The common handle factor k of the segment A + k H at parameter t that
// comes nearest Q; false (k = 1) when H vanishes.
bool jxw_cr_bez3_handle_scale(const double* P0, int dim, const double* P1, const double* P2, const double* P3,
                              double t, const double* Q, double* k)
{
  *k = 1.0;
  if (dim <= 0) return false;
  // The point is linear in k: A is the segment with both handles collapsed onto their end points,
  // H what the handles add. Minimising |A + k H - Q|² gives k = H . (Q - A) / H . H. At t = 0.5
  // both a0 and a3 are 0.5 and H is 0.375 times the sum of the two handle vectors.
  const double s = 1.0 - t;
  const double a0 = s * s * s + 3.0 * s * s * t, a3 = t * t * t + 3.0 * s * t * t;
  double hq = 0.0, hh = 0.0;
  for (int i = 0; i < dim; ++i) {
    const double A = a0 * P0[i] + a3 * P3[i];
    const double H = 3.0 * s * t * (s * (P1[i] - P0[i]) + t * (P2[i] - P3[i]));
    hq += H * (Q[i] - A);
    hh += H * H;
  }
  if (hh == 0.0) return false;
  *k = hq / hh;
  return true;
}

// Brent's minimisation of |B(t) - Q|² with derivatives on [a, b] from the
// inner point x: secant steps on the derivative, bisection as fall-back.
int jxw_clspt_bez3_brent(Segment& seg, double a, double x, double b, double* t, double dist_tol, double par_tol,
                         int iterations)
{
  // A squared distance never falls to -1, so a negative tolerance switches the distance test off.
  const double dtol2 = dist_tol < 0.0 ? -1.0 : dist_tol * dist_tol;
  double fx = seg.distance2(x), dx = -2.0 * seg.pull();
  // x is the best point so far, w the second best and v the previous w; their slopes feed the
  // secant steps. d is the current step, e the one before it.
  double w = x, v = x, fw = fx, fv = fx, dw = dx, dv = dx;
  double d = 0.0, e = 0.0;
  const int steps = std::max(iterations, 5);
  for (int it = 0; it < steps; ++it) {
    const double xm = 0.5 * (a + b);
    const double tol1 = NU_tol_knot + std::fabs(x) * std::max(par_tol, 0.0), tol2 = 2.0 * tol1;
    // Holds once both a and b lie within tol2 of x.
    if (std::fabs(x - xm) <= tol2 - 0.5 * (b - a)) {
      *t = x;
      return 0;
    }
    bool bisect = true;
    if (std::fabs(e) > tol1) {
      // The default step 2 (b - a) lands outside the bracket, so a secant with equal slopes is
      // rejected by the tests below instead of dividing by zero.
      double d1 = 2.0 * (b - a), d2 = d1;
      if (dw != dx) d1 = (w - x) * dx / (dx - dw);
      if (dv != dx) d2 = (v - x) * dx / (dx - dv);
      const double u1 = x + d1, u2 = x + d2;
      // A candidate must fall strictly inside the bracket and go downhill from x.
      const bool ok1 = (a - u1) * (u1 - b) > 0.0 && dx * d1 <= 0.0;
      const bool ok2 = (a - u2) * (u2 - b) > 0.0 && dx * d2 <= 0.0;
      const double olde = e;
      e = d;
      if (ok1 || ok2) {
        const double cand = ok1 && ok2 ? (std::fabs(d1) < std::fabs(d2) ? d1 : d2) : (ok1 ? d1 : d2);
        // Demanding at most half the step before last forces the steps to shrink; otherwise
        // bisection takes over.
        if (std::fabs(cand) <= std::fabs(0.5 * olde)) {
          d = cand;
          const double u = x + d;
          if (u - a < tol2 || b - u < tol2) d = xm >= x ? tol1 : -tol1;
          bisect = false;
        }
      }
    }
    if (bisect) {
      // A rising distance at x puts the minimum between a and x, a falling one between x and b;
      // the step halves that side.
      e = dx >= 0.0 ? a - x : b - x;
      d = 0.5 * e;
    }
    double u, fu;
    if (std::fabs(d) >= tol1) {
      u = x + d;
      fu = seg.distance2(u);
    } else {
      // Points closer than tol1 cannot be told apart, so the step is lengthened to tol1. If even
      // that downhill step raises the distance, x is the minimum.
      u = x + (d >= 0.0 ? tol1 : -tol1);
      fu = seg.distance2(u);
      if (fu > fx) {
        *t = x;
        return 0;
      }
    }
    if (fu <= dtol2) {
      *t = u;
      return 1;
    }
    const double du = -2.0 * seg.pull();
    // The old x becomes the bracket end behind the new best point. The history must then shift
    // from the oldest entry on, v before w before x, or values would be overwritten before they
    // are handed down.
    if (fu <= fx) {
      (u >= x ? a : b) = x;
      v = w, fv = fw, dv = dw;
      w = x, fw = fx, dw = dx;
      x = u, fx = fu, dx = du;
    } else {
      (u < x ? a : b) = u;
      // A w that coincides with x gives no secant, so it is replaced even by a worse point.
      if (fu <= fw || std::fabs(w - x) < NU_tol_mach) {
        v = w, fv = fw, dv = dw;
        w = u, fw = fu, dw = du;
      } else if (fu < fv || std::fabs(v - x) < NU_tol_mach || std::fabs(v - w) < NU_tol_mach) {
        v = u, fv = fu, dv = du;
      }
    }
  }
  *t = x;
  return 2;
}

}  // namespace

void jxw_ev_bez3(int dim, const double* P0, const double* P1, const double* P2, const double* P3, double t,
                 double* point, double* deriv)
{
  if (t == 0.0) {
    for (int i = 0; i < dim; ++i) {
      if (point) point[i] = P0[i];
      if (deriv) deriv[i] = 3.0 * (P1[i] - P0[i]);
    }
    return;
  }
  if (t == 1.0) {
    for (int i = 0; i < dim; ++i) {
      if (point) point[i] = P3[i];
      if (deriv) deriv[i] = 3.0 * (P3[i] - P2[i]);
    }
    return;
  }
  if (t == 0.5) {
    for (int i = 0; i < dim; ++i) {
      if (point) point[i] = (P0[i] + 3.0 * P1[i] + 3.0 * P2[i] + P3[i]) / 8.0;
      if (deriv) deriv[i] = 0.75 * (P3[i] + P2[i] - P1[i] - P0[i]);
    }
    return;
  }
  const double s = 1.0 - t;
  for (int i = 0; i < dim; ++i) {
    // Repeated linear interpolation; the last two points d and e also give the derivative. For 1-D
    // points 0, 1, 2, 3 at t = 0.25: d = 0.5, e = 1.5, the point is 0.75 and the derivative 3.
    const double a = s * P0[i] + t * P1[i], b = s * P1[i] + t * P2[i], c = s * P2[i] + t * P3[i];
    const double d = s * a + t * b, e = s * b + t * c;
    if (point) point[i] = s * d + t * e;
    if (deriv) deriv[i] = 3.0 * (e - d);
  }
}

int jxw_cr_bez3_from_end_cond(int dim, const double* P0, const double* T0, const double* P3, const double* T3,
                              double* P1, double* P2)
{
  if (dim <= 0) return -1;
  Scratch chord(dim, 1);
  double* d = chord.data();
  for (int i = 0; i < dim; ++i) d[i] = P3[i] - P0[i];
  const double L = std::sqrt(dot(dim, d, d));
  // Leaves before the handle length divides by L.
  if (L == 0.0) {
    for (int i = 0; i < dim; ++i) P1[i] = P0[i], P2[i] = P3[i];
    return 1;
  }
  // Both tangents point along the direction of travel, so P2 steps back from P3. With P0 = (0, 0),
  // P3 = (3, 0), T0 = (0, 1), T3 = (1, 0): h0 = 2 and h3 = 1, giving P1 = (0, 2) and P2 = (2, 0).
  const double h0 = jxw_bez3_handle_length(d, T0, dim, L), h3 = jxw_bez3_handle_length(d, T3, dim, L);
  for (int i = 0; i < dim; ++i) {
    P1[i] = P0[i] + h0 * T0[i];
    P2[i] = P3[i] - h3 * T3[i];
  }
  return 0;
}

int jxw_cr_bez3_fit(int dim, const double* P0, const double* T0, const double* P3, const double* T3,
                    const double* Q, double* P1, double* P2)
{
  if (dim <= 0) return -2;
  const double eps = std::sqrt(NU_tol_mach);
  if (jxw_cr_bez3_from_end_cond(dim, P0, T0, P3, T3, P1, P2) != 0) return -1;
  double t = 0.5;
  // Only negative results fail; running out of steps still leaves a usable t. The -1 turns the
  // distance test off.
  if (jxw_clspt_bez3_it(dim, P0, P1, P2, P3, 0.0, 1.0, Q, -1.0, eps, 8, &t) < 0) return -1;
  // Near the ends the handles hardly move the point, and at 0 or 1 H vanishes, so k would be
  // ill-determined.
  t = std::min(std::max(t, 0.1), 0.9);
  double k = 1.0;
  if (jxw_cr_bez3_handle_scale(P0, dim, P1, P2, P3, t, Q, &k) && k >= 0.25 && k <= 1.5 &&
      std::fabs(1.0 - k) > eps) {
    for (int i = 0; i < dim; ++i) {
      P1[i] = P0[i] + k * (P1[i] - P0[i]);
      P2[i] = P3[i] + k * (P2[i] - P3[i]);
    }
  }
  return 0;
}

int jxw_clspt_bez3_it(int dim, const double* P0, const double* P1, const double* P2, const double* P3, double a,
                      double b, const double* Q, double dist_tol, double par_tol, int iterations, double* t)
{
  if (!t || a < 0.0 || b > 1.0 || b < a || dim < 1 || *t < a || *t > b) return -1;
  iterations = std::max(iterations, 5);
  const double dtol2 = dist_tol < 0.0 ? -1.0 : dist_tol * dist_tol;
  Scratch work(dim, 2);
  Segment seg{dim, P0, P1, P2, P3, Q, work.data(), work.data() + dim};

  double fa = seg.distance2(a);
  if (fa <= dtol2) return *t = a, 1;
  // pull refers to the last evaluation, so this test must come before b is evaluated. A negative
  // value at a means the distance grows into the interval.
  if (*t == a && seg.pull() < 0.0) return *t = a, 0;
  double fb = seg.distance2(b);
  if (fb <= dtol2) return *t = b, 1;
  if (*t == b && seg.pull() > 0.0) return *t = b, 0;

  double x = *t;
  bool inner = false;  // a point better than both ends was found
  for (int k = 0; k < iterations && !inner; ++k) {
    if (b - a <= par_tol) return *t = x, 0;
    const double best = fa <= fb ? a : b, fbest = std::min(fa, fb);
    double fx = seg.distance2(x);
    if (fx <= dtol2) return *t = x, 1;
    // An inner point nearer than both ends brackets a minimum, which is what the Brent phase
    // starts from.
    if (fx < fbest) {
      inner = true;
      break;
    }
    const double g = dot(dim, seg.dr, seg.dr);
    if (g == 0.0) {
      const double mid = 0.5 * (a + b);
      const double fm = seg.distance2(mid);
      if (fm <= dtol2) return *t = mid, 1;
      if (fm < fbest) {
        x = mid;
        inner = true;
        break;
      }
      return *t = mid, -2;
    }
    // The Newton step leaves out the second derivative of the curve, so it always points downhill.
    const double dt = seg.pull() / g;
    if (std::fabs(dt) > par_tol) {
      // The step points to where the distance falls: t closes the bracket
      // behind it. (Replacing the end with the larger distance instead can
      // drop the side the minimum lies on, or collapse the bracket onto a
      // start at an end.)
      if (dt > 0.0) a = x, fa = fx;
      else b = x, fb = fx;
      x = std::min(std::max(x + dt, a), b);
    } else {
      // The step has died out at a point no better than the ends: the farther end moves to x, and
      // the search goes halfway towards the nearer end unless that end already lies within the
      // step.
      if (fa > fb) a = x, fa = fx;
      else b = x, fb = fx;
      const double lo = std::min(x, x + dt), hi = std::max(x, x + dt);
      if (best >= lo && best <= hi) return *t = best, 0;
      x = 0.5 * (x + best);
    }
  }
  if (!inner) return *t = x, 1;
  return jxw_clspt_bez3_brent(seg, a, x, b, t, dist_tol, par_tol, iterations);
}
