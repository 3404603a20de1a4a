#pragma once
// Local iterations that pull a parameter pair (u, v) of a compact surface
// towards the foot of a point: Newton on the tangent plane, a Nelder–Mead
// simplex search (Nelder and Mead, "A simplex method for function
// minimization", 1965) and their combination. They work on the first three
// coordinates of the surface. The evaluator may be null (one is then taken
// from the pool for each evaluation); a given one must fit the surface
// (getSurfaceEvalCtx). A call uses its surface and evaluator alone: one
// thread per surface and evaluator at a time.

#include "nurbs/wrappers/compact_surface.h"
#include "platform/basekit/linear/point.h"

namespace zeNU {

class nuCompactSurfaceEval;

// Newton's iteration on the tangent plane, from (u, v), updated in place.
// Each step solves the 2×2 normal equations of Su, Sv for the foot of P on
// the tangent plane (along the longer derivative alone when they are
// singular), wraps closed and periodic directions by whole periods and
// clamps to the domain. Codes: 0 converged (squared tangential error below
// NU_tol_dist², and no longer falling fast, or below 1e-5 of it); 1 an
// evaluation or step failed, or no convergence in 17 steps; 2 the third
// step that landed outside the domain widened by a tenth of its length on
// each side (u, v are then that step's, not clamped); 3 stalled (the error
// fell by less than 5 % while still above the tolerance). At most 17
// evaluations with first derivatives and normal; an empty surface gives 1.
int newtonIterationSrfProjection(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P,
                                 double& u, double& v);

// The squared distance from P to the surface point at (u, v).
double evalSurfaceProjection(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P, double u,
                             double v);

// A Nelder–Mead search of exactly `iterations` rounds on the squared
// distance, from the triangle (u, v), (u ± L_u/20, v), (u, v ± L_v/20) (L
// the domain lengths; the minus side where the plus side would pass the
// domain's end). (u, v) becomes the best vertex, wrapped in closed and
// periodic directions and clamped to the domain. About 2 evaluations a
// round.
void simplexIterationSrfProjection(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P,
                                   double& u, double& v, int iterations);

// Newton from (u, v); when that does not converge, 20 simplex rounds from
// the same start followed by Newton from the simplex result, keeping the
// nearer of the two (the Newton result is announced on standard output
// with "  Newton improved the iteration: %f %f eval: %f\n"). Returns
// Newton's code of the last run.
int srfProjectionIteration(const nuCompactSurface& s, nuCompactSurfaceEval* e, const zeLinear::Point& P, double& u,
                           double& v);

}  // namespace zeNU
