/*
 * Moves a caller's pair (u, v) step by step towards the surface point nearest to P. A Newton step
 * evaluates the surface and its unit normal, projects P onto the tangent plane there and turns the
 * remaining tangential gap into a parameter change. The simplex search uses distances alone, so it
 * can still make progress where the derivatives give Newton nothing usable. The combined routine
 * runs Newton first and, on a nonzero code, restarts from the saved start with simplex and then
 * Newton again. No state outlives a call here; results travel back through u, v and the return
 * code.
 */
#include "nurbs/wrappers/surface_projection_iterations.h"

#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "platform/basekit/linear/plane.h"

#include <algorithm>
#include <cstdio>

namespace zeNU {

namespace {

using zeLinear::Point;
using zeLinear::Vector;

Point pointOf(const double* X) { return {X[0], X[1], X[2]}; }
Vector vectorOf(const double* X) { return {X[0], X[1], X[2]}; }

struct Domain {
  double u0, u1, v0, v1;
  explicit Domain(const nuCompactSurface& s)
  {
    s.getUDomain(u0, u1);
    s.getVDomain(v0, v1);
  }
  // Whole periods in closed and periodic directions, then into the domain.
  void wrapAndClamp(const nuCompactSurface& s, double& u, double& v) const
  {
    if (s.getUForm() > 0) periodicWrap(u, u0, u1);
    if (s.getVForm() > 0) periodicWrap(v, v0, v1);
    u = std::clamp(u, u0, u1);
    v = std::clamp(v, v0, v1);
  }
};

// Point, first derivatives and unit normal (4 doubles each, for 4-D
// surfaces); the evaluator's result code.
int evaluateFrame(const nuCompactSurface& s, nuCompactSurfaceEval* e, double u, double v, double* S, double* Su,
                  double* Sv, double* N)
{
  return e ? s.evalNormal(*e, u, v, S, Su, Sv, N) : s.evalNormal(u, v, S, Su, Sv, N);
}

// The Newton step (du, dv) towards the foot Q on the tangent plane; false
// when both derivatives vanish.
bool tangentStep(const Vector& Su, const Vector& Sv, const Vector& w, double& du, double& dv)
{
  // Normal equations of the least-squares fit du·Su + dv·Sv ≈ w. With Su = (2,0,0), Sv = (0,1,0)
  // and w = (4,3,0) they read 4·du = 8 and dv = 3, so the step is (2, 3).
  const double uu = dot(Su, Su), uv = dot(Su, Sv), vv = dot(Sv, Sv);
  double step[2];
  if (nu_slv_2x2(step, uu, uv, dot(Su, w), uv, vv, dot(Sv, w))) {
    du = step[0];
    dv = step[1];
    return true;
  }
  // Past this test the larger of uu and vv exceeds the tolerance, so the division below never has
  // a vanishing divisor.
  if (uu <= NU_tol_mach10 && vv <= NU_tol_mach10) return false;
  du = dv = 0.0;
  if (uu > vv)
    du = dot(Su, w) / uu;
  else
    dv = dot(Sv, w) / vv;
  return true;
}

}  // namespace

int newtonIterationSrfProjection(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P,
                                 double& u, double& v)
{
  if (s.isEmpty()) return 1;
  const Domain d(s);
  const double widenU = 0.1 * (d.u1 - d.u0), widenV = 0.1 * (d.v1 - d.v0);
  const double t2 = NU_tol_dist * NU_tol_dist;
  // Starts huge so that the first error normally counts as a fall and does not look like a stall.
  double previous = 1e10;
  bool converged = false, failed = false;
  int steps = 0, outside = 0;
  while (!converged) {
    if (failed) return 1;
    ++steps;
    double S[4], Su[4], Sv[4], N[4];
    if (evaluateFrame(s, e, u, v, S, Su, Sv, N) < 0) {
      // The flag makes the next pass return 1 at the top of the loop; u and v keep the values from
      // before this evaluation.
      failed = true;
      if (steps > 16) break;
      continue;
    }
    const Point foot = zeLinear::project(P, zeLinear::Plane(pointOf(S), zeLinear::Normal::unit(N[0], N[1], N[2])));
    // Measures the tangential gap and not the distance to P: with S at the origin, normal (0,0,1)
    // and P = (3,4,5), the foot is (3,4,0) and the error 25, whatever the height of P.
    const double error = zeLinear::distance2(pointOf(S), foot);
    double du = 0.0, dv = 0.0;
    if (!tangentStep(vectorOf(Su), vectorOf(Sv), foot - pointOf(S), du, dv)) {
      failed = true;
    } else {
      u += du;
      v += dv;
      // Wrapping comes before the outside test, so a step across a seam is not counted as leaving
      // the domain.
      if (s.getUForm() == 1 || s.getUForm() == 2) periodicWrap(u, d.u0, d.u1);
      if (s.getVForm() == 1 || s.getVForm() == 2) periodicWrap(v, d.v0, d.v1);
      if (u < d.u0 - widenU || u > d.u1 + widenU || v < d.v0 - widenV || v > d.v1 + widenV) {
        if (++outside == 3) return 2;
      }
      u = std::clamp(u, d.u0, d.u1);
      v = std::clamp(v, d.v0, d.v1);
      // The error belongs to the point before this step, so the returned u, v are already one step
      // further on.
      if (error < 1e-5 * t2) return 0;
      // Below the tolerance but still falling fast: one more step is cheap.
      converged = error < t2 && !(error < 0.25 * previous);
    }
    if (error > 0.95 * previous) {
      if (error >= t2) return 3;
      converged = true;
    }
    previous = error;
    if (steps > 16) break;
  }
  return failed || !converged ? 1 : 0;
}

double evalSurfaceProjection(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P, double u,
                             double v)
{
  // The zeros stand in for any coordinate the evaluation leaves unwritten.
  double S[4] = {0, 0, 0, 0};
  if (e)
    s.eval(*e, u, v, S);
  else
    s.eval(u, v, S);
  return zeLinear::distance2(pointOf(S), P);
}

void simplexIterationSrfProjection(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P,
                                   double& u, double& v, int iterations)
{
  if (s.isEmpty()) return;
  const Domain d(s);
  struct Vertex {
    zeLinear::Point2 at;
    double f;
  };
  auto vertex = [&](const zeLinear::Point2& at) { return Vertex{at, evalSurfaceProjection(s, e, P, at.x, at.y)}; };
  const double hu = 0.05 * (d.u1 - d.u0), hv = 0.05 * (d.v1 - d.v0);
  Vertex best = vertex({u, v});
  // On [0, 1] the offset is 0.05: u = 0.5 gives 0.55, but u = 0.97 would give 1.02 and so takes
  // 0.92.
  Vertex middle = vertex({u + hu > d.u1 ? u - hu : u + hu, v});
  Vertex worst = vertex({u, v + hv > d.v1 ? v - hv : v + hv});
  // Sorts the three vertices by distance. The first two swaps bring the smallest into best, and
  // the third settles the other two, which the rounds below rely on.
  auto order = [&] {
    if (middle.f < best.f) std::swap(middle, best);
    if (worst.f < best.f) std::swap(worst, best);
    if (worst.f < middle.f) std::swap(worst, middle);
  };
  order();
  for (int k = 0; k < iterations; ++k) {
    const zeLinear::Point2 c = zeLinear::combine(best.at, middle.at, 0.5, 0.5);
    const Vertex reflected = vertex(c + (c - worst.at));
    if (reflected.f < worst.f) {
      const zeLinear::Point2 old = worst.at;
      worst = reflected;
      if (best.f > reflected.f) {
        // Goes as far again beyond the reflected point. It is accepted when it beats the old best
        // vertex, not necessarily the reflected one.
        const Vertex expanded = vertex(reflected.at + (c - old));
        if (expanded.f < best.f) worst = expanded;
      }
    } else {
      const Vertex contracted = vertex(zeLinear::combine(worst.at, c, 0.5, 0.5));
      if (contracted.f < worst.f) {
        worst = contracted;
      } else {
        // Neither reflection nor contraction helped, so both other vertices move halfway towards
        // best, which itself stays put.
        worst = vertex(zeLinear::combine(worst.at, best.at, 0.5, 0.5));
        middle = vertex(zeLinear::combine(middle.at, best.at, 0.5, 0.5));
      }
    }
    order();
  }
  u = best.at.x;
  v = best.at.y;
  // Vertices are not held inside the domain during the search, so the result is brought back only
  // here and its distance may differ from best.f.
  d.wrapAndClamp(s, u, v);
}

int srfProjectionIteration(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P, double& u,
                           double& v)
{
  // Newton overwrites u and v even when it fails, so the start is kept for the simplex search.
  const double u0 = u, v0 = v;
  int code = newtonIterationSrfProjection(s, e, P, u, v);
  if (code == 0) return 0;
  double us = u0, vs = v0;
  simplexIterationSrfProjection(s, e, P, us, vs, 20);
  const double fs = evalSurfaceProjection(s, e, P, us, vs);
  double un = us, vn = vs;
  code = newtonIterationSrfProjection(s, e, P, un, vn);
  const double fn = evalSurfaceProjection(s, e, P, un, vn);
  // A tie keeps the simplex pair. The code returned below is Newton's in either case, so a nonzero
  // code can come with a usable (u, v).
  if (fn < fs) {
    std::printf("  Newton improved the iteration: %f %f eval: %f\n", un, vn, fn);
    u = un;
    v = vn;
  } else {
    u = us;
    v = vs;
  }
  return code;
}

}  // namespace zeNU
