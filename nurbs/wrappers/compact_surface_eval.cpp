// Evaluation of compact surfaces: the span holding (u, v) is copied into an
// evaluator as a patch of (mu + 1) × (mv + 1) points, each direction read
// from its nearer end (reversing knots and points together leaves every de
// Boor ratio unchanged), and evaluated there; and the unit normal with its
// limit at poles and degenerate points.
#include "nurbs/wrappers/compact_surface.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/wrappers/surface_evaluator.h"

#include <algorithm>
#include <cmath>

namespace zeNU {

namespace {

// Local knots -m .. m + 1 of span d, reversed when not forward.
void loadKnots(const double* knots, int d, int m, bool forward, double* local)
{
  // Local knot 0 is the end the patch is read from: knot d when forward, knot d + 1 when reversed.
  // With m = 2 and d = 0, the reversed copy puts knot 3 at local -2 and knot -2 at local 3. The
  // array behind local must therefore accept indices from -m to m + 1.
  for (int k = 0; k < 2 * m + 2; ++k) local[-m + k] = forward ? knots[d - m + k] : knots[d + m + 1 - k];
}

}  // namespace

void nuCompactSurface::loadWorkspace(double u, double v, bool rightU, bool rightV, nuCompactSurfaceEval& e) const
{
  double u0, u1, v0, v1;
  getUDomain(u0, u1);
  getVDomain(v0, v1);
  // findInterval takes u and v by reference and may wrap them into the domain, so everything
  // below, including the values stored in the evaluator, uses the wrapped parameters.
  const int su = findInterval(u, rightU, uSpans_, uForm_, u0, u1, uKnotOrigin_, e.uSpanHint);
  const int sv = findInterval(v, rightV, vSpans_, vForm_, v0, v1, vKnotOrigin_, e.vSpanHint);
  const int mu = uDegree_, mv = vDegree_;
  // On the span [0, 1], u = 0.25 reads forward and u = 0.75 reversed; the midpoint 0.5 also reads
  // reversed, because the comparison is strict.
  const bool forwardU = (u - knotU(su)) < (knotU(su + 1) - u);
  const bool forwardV = (v - knotV(sv)) < (knotV(sv + 1) - v);
  loadKnots(uKnotOrigin_, su, mu, forwardU, e.uKnots);
  loadKnots(vKnotOrigin_, sv, mv, forwardV, e.vKnots);
  // Homogeneous points when the evaluator works on them (weights that
  // differ); plain ones when the weights were found equal.
  const bool homogeneous = inputRational_ && e.rational;
  for (int k = 0; k <= mu; ++k) {
    // Span su depends on the control points su .. su + mu. They must be reversed together with the
    // knots: for su = 2 and mu = 3 the order is 2, 3, 4, 5 forward and 5, 4, 3, 2 reversed.
    const int i = forwardU ? su + k : su + mu - k;
    for (int l = 0; l <= mv; ++l) {
      const double* P = CV(i, forwardV ? sv + l : sv + mv - l);
      double* q = e.point(k, l);
      // Clearing all four values keeps coordinates of an earlier patch out of a point that fills
      // fewer of them.
      std::fill(q, q + 4, 0.0);
      if (homogeneous) {
        const double w = P[dim_];
        // Points are stored plain, so each coordinate is multiplied by its weight here; the point
        // (2, 4, 6) with weight 0.5 becomes (1, 2, 3, 0.5).
        for (int c = 0; c < dim_; ++c) q[c] = P[c] * w;
        q[dim_] = w;
      } else {
        // For a rational surface whose evaluator is not rational the weight is left out, and only
        // the dim coordinates are copied.
        std::copy(P, P + (inputRational_ ? dim_ : dimh_), q);
      }
    }
  }
  e.u = u;
  e.v = v;
  // The spans found become the next search's starting hints, which suits runs of neighbouring
  // parameters.
  e.uSpanHint = su;
  e.vSpanHint = sv;
  e.forwardU = forwardU;
  e.forwardV = forwardV;
}

void nuCompactSurface::eval_n(nuCompactSurfaceEval& e, double u, double v, bool rightU, bool rightV, double** out,
                              int n) const
{
  // On an empty surface, a negative order or a null out array, nothing is written, so the caller's
  // buffers keep their old contents.
  if (!block_ || n < 0 || !out) return;
  // The evaluator must have room for both degrees and the requested order before loadWorkspace
  // copies knots and points into it. Degrees 3 and 5 with n = 2 need 6.
  const int needed = std::max({n + 1, uDegree_ + 1, vDegree_ + 1});
  if (e.capacity < needed) e.resize(needed);
  loadWorkspace(u, v, rightU, rightV, e);
  e.doEvaluation(n, out);
}

void nuCompactSurface::eval_n(double u, double v, bool rightU, bool rightV, double** out, int n) const
{
  // Tested before an evaluator is taken, so this early return has none to give back.
  if (!block_ || n < 0 || !out) return;
  nuCompactSurfaceEval* e = getSurfaceEvalCtx(this);
  // The surface's own hints are lent to the pooled evaluator and taken back after the call, since
  // the evaluator may have served another surface before.
  e->uSpanHint = uSpanHint_;
  e->vSpanHint = vSpanHint_;
  eval_n(*e, u, v, rightU, rightV, out, n);
  uSpanHint_ = e->uSpanHint;
  vSpanHint_ = e->vSpanHint;
  returnSurfaceEvalCtx(e);
}

void nuCompactSurface::eval(double u, double v, double* P) const
{
  double* out[1] = {P};
  eval_n(u, v, true, true, out, 0);
}

void nuCompactSurface::eval(nuCompactSurfaceEval& e, double u, double v, double* P) const
{
  double* out[1] = {P};
  eval_n(e, u, v, true, true, out, 0);
}

void nuCompactSurface::eval(double u, double v, double* P, double* Su, double* Sv) const
{
  double* out[3] = {P, Su, Sv};
  eval_n(u, v, true, true, out, 1);
}

void nuCompactSurface::eval(nuCompactSurfaceEval& e, double u, double v, double* P, double* Su, double* Sv) const
{
  double* out[3] = {P, Su, Sv};
  eval_n(e, u, v, true, true, out, 1);
}

void nuCompactSurface::eval(double u, double v, double* P, double* Su, double* Sv, double* Suu, double* Suv,
                            double* Svv) const
{
  // The order follows the index T(i + j) + j: Suu is 3 + 0, Suv is 3 + 1 and Svv is 3 + 2.
  double* out[6] = {P, Su, Sv, Suu, Suv, Svv};
  eval_n(u, v, true, true, out, 2);
}

void nuCompactSurface::eval(nuCompactSurfaceEval& e, double u, double v, double* P, double* Su, double* Sv,
                            double* Suu, double* Suv, double* Svv) const
{
  double* out[6] = {P, Su, Sv, Suu, Suv, Svv};
  eval_n(e, u, v, true, true, out, 2);
}

int nuCompactSurface::evalNormal(nuCompactSurfaceEval& e, double u, double v, double* P, double* Su, double* Sv,
                                 double* N) const
{
  // Four doubles per vector leave room for a 4-D surface, although the normal uses only the first
  // three. Local buffers are needed because the caller's P, Su and Sv may be null while the normal
  // still needs the derivatives.
  double d[6][4] = {};
  double* out[6] = {d[0], d[1], d[2], d[3], d[4], d[5]};
  eval_n(e, u, v, true, true, out, 1);
  if (P) std::copy(d[0], d[0] + dim_, P);
  if (Su) std::copy(d[1], d[1] + dim_, Su);
  if (Sv) std::copy(d[2], d[2] + dim_, Sv);
  int result = 0;
  // At a pole one of the first derivatives vanishes or is mere rounding noise, so the cross
  // product is not used there even if it could be normalised.
  if (atPole(u, v) || nu_V_AxB_ok(d[1], d[2], N) != 0) {
    // The derivative of Su × Sv along the direction into the surface.
    eval_n(e, u, v, true, true, out, 2);
    double u0, u1, v0, v1;
    getUDomain(u0, u1);
    getVDomain(v0, v1);
    // The step points into the domain: on [0, 1] it is -1 at u = 1 and +1 at u = 0 or inside. A
    // step outwards at the far end would turn the normal around.
    const double sU = std::fabs(u - u1) < NU_tol_knot && !(std::fabs(u - u0) < NU_tol_knot) ? -1.0 : 1.0;
    const double sV = std::fabs(v - v1) < NU_tol_knot && !(std::fabs(v - v0) < NU_tol_knot) ? -1.0 : 1.0;
    double a[3], b[3], left[3], right[3];
    for (int c = 0; c < 3; ++c) {
      // a and b are the changes of Su and Sv along the step (sU, sV). By the product rule the
      // change of Su × Sv is a × Sv + Su × b, which can be non-zero where Su × Sv itself is zero.
      a[c] = sU * d[3][c] + sV * d[4][c];
      b[c] = sU * d[4][c] + sV * d[5][c];
    }
    nu_V_AxB(a, d[2], left);
    nu_V_AxB(d[1], b, right);
    for (int c = 0; c < 3; ++c) N[c] = left[c] + right[c];
    result = 1;
  }
  // Both routes end here, so a result of 0 or 1 comes with a normalised N.
  if (nu_V_norm(N, 3) == 0) {
    std::fill(N, N + 3, 0.0);
    return -1;
  }
  return result;
}

int nuCompactSurface::evalNormal(nuCompactSurfaceEval& e, double u, double v, double* N) const
{
  return evalNormal(e, u, v, nullptr, nullptr, nullptr, N);
}

int nuCompactSurface::evalNormal(nuCompactSurfaceEval& e, double u, double v, double* P, double* N) const
{
  return evalNormal(e, u, v, P, nullptr, nullptr, N);
}

int nuCompactSurface::evalNormal(double u, double v, double* P, double* Su, double* Sv, double* N) const
{
  // For an empty surface only N is written; P, Su and Sv stay as the caller left them.
  if (!block_) {
    std::fill(N, N + 3, 0.0);
    return -1;
  }
  nuCompactSurfaceEval* e = getSurfaceEvalCtx(this);
  e->uSpanHint = uSpanHint_;
  e->vSpanHint = vSpanHint_;
  const int result = evalNormal(*e, u, v, P, Su, Sv, N);
  uSpanHint_ = e->uSpanHint;
  vSpanHint_ = e->vSpanHint;
  returnSurfaceEvalCtx(e);
  return result;
}

int nuCompactSurface::evalNormal(double u, double v, double* N) const
{
  return evalNormal(u, v, nullptr, nullptr, nullptr, N);
}

int nuCompactSurface::evalNormal(double u, double v, double* P, double* N) const
{
  return evalNormal(u, v, P, nullptr, nullptr, N);
}

}  // namespace zeNU
