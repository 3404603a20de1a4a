#pragma once
// The parameters (u, v) of a surface point nearest to a 3-D point inside a
// rectangle of the surface's parameter space: a grid start, then steps of
// Newton on the squared distance, else steepest descent, else along a
// parameter axis or the rectangle's boundary; every line search is a
// one-dimensional minimisation along a ray in parameter space, clipped at
// the rectangle, with cubic Hermite refinement of a bracket.
//
// Rectangles are four doubles umin, vmin, umax, vmax inside the surface's
// domain. tol below is NU_tol_machsqrt. Only three-dimensional surfaces
// are searched. Results: 1 converged, 0 step limit reached, negative
// failures; nothing goes to the error hook and nothing is allocated.
// Inputs must be finite. Not for concurrent use on one surface (evaluation
// moves its span hint).

struct nu_surface;

// One evaluation: the point, first partials, unit normal (the limit normal
// at singular points, first quadrant), the gradient of the squared
// distance in (u, v) and the squared distance. Copied whole.
struct wq_clsp_srf_eval {
  double point[3];
  double Su[3];
  double Sv[3];
  double normal[3];
  double gradient[2];  // 2 (S - P) . Su, 2 (S - P) . Sv
  double dist2;        // |S - P|^2
};

// Fills the record at (u, v) for the point P. Returns the status of the
// normal evaluation (negative on failure, the record then incomplete); -1
// for a null argument or a surface that is not three-dimensional.
int wq_clsp_eval_1(double u, double v, const double* P, nu_surface* srf, wq_clsp_srf_eval* record);

// Closest point in the rectangle from a grid start: (nu + 2) x (nv + 2)
// samples over the rectangle, sides included (nu, nv at least 1), then
// wq_clsp_bisp_it from the nearest sample with level max(nu, nv) - 1.
// Returns 1 when a sample lies on P or the iteration converged (*u, *v,
// *distance written), 0 when the iteration did not converge (*u, *v the
// last point, *distance untouched), -1 when an evaluation fails or an
// argument is missing. Cost: (nu + 2)(nv + 2) evaluations plus at most 40
// iteration steps.
int wq_clsp_bisp(nu_surface* srf, const double* rect, const double* P, int nu, int nv, double* u,
                 double* v, double* distance);

// Iteration from (*u, *v) inside the rectangle (a start outside it is
// clamped onto it first). level -1 sizes line-search steps from the knot
// bispan around the current point, level k >= 0 from the whole rectangle
// divided by k + 1. Returns 1 on convergence (*distance written), 0 after
// 40 steps (*u, *v the last point, *distance untouched), -1 when the first
// evaluation fails or an argument is missing. No step leaves the
// rectangle.
int wq_clsp_bisp_it(nu_surface* srf, const double* rect, const double* P, double* u, double* v,
                    int level, double* distance);

// One-dimensional minimisation along the ray (*u, *v) + s (du, dv), s >= 0,
// inside the rectangle, marching with the given step and refining a
// bracket by cubic interpolation. record must hold the evaluation at
// (*u, *v) and is moved with them. Direction components below tol in
// magnitude count as 0. Returns 1 stopped at a flat point or a bracket
// shorter than tol, 2 stopped at the rectangle's side, 3 reached P, -1 the
// distance rises along the ray or the march found no decision, -2 an
// evaluation failed. Null arguments give -1.
int wq_clsp_pspace_ray(double* u, double* v, const double* direction, const double* P,
                       nu_surface* srf, const double* rect, double step, wq_clsp_srf_eval* record);
