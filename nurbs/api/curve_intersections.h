#pragma once
// Curve/curve and curve/surface intersections of the convenience
// interface, handed back as plain arrays: the points where two curves meet
// (within a given tolerance, within the object tolerance, or only the ends
// of their overlaps), and the points where a spline meets a surface with
// the pieces of the spline lying on it. Arrays come from the kernel's
// allocation hook (nu_al_dbl) and are released by the caller with
// nu_dal_dbl and their length. Nothing goes to the error hook. Cost: one
// kernel intersection.

struct nu_list;
struct nu_ob;
struct nu_spline;
struct nu_surface;

// Where the curves A and B (splines or multi-spline curves) come within
// tol (0.0001 when tol is not above 1e-7): *count points in the order
// along A, with the point on A (3 doubles each, into *points when points
// is not null), A's parameter (*s) and B's (*t). 0 with at least one
// point; -3 on an error or without a point (*count 0, nothing allocated).
int NUI_intersectNuCurvesToTolerance(nu_ob* A, nu_ob* B, double tol, int* count, double** points, double** s,
                                     double** t);
// The same within 5 x the object tolerance.
int NUI_intersectNuCurves(nu_ob* A, nu_ob* B, int* count, double** points, double** s, double** t);
// The ends of the stretches where A and B run together within 2 x tol:
// only points that start or end an overlap, not both. 0; -3 on an error
// or without such a point.
int NUI_intersectNuCurvesForOverlap(nu_ob* A, nu_ob* B, double tol, int* count, double** s, double** t);
// Two splines within 2 x the object tolerance. 0; -1 A null; -2 B null;
// -3 on an error or without a point.
int NUI_intersectCurves(nu_spline* A, nu_spline* B, int* count, double** points, double** s, double** t);

// Where a spline meets a surface.
struct NUI_CurveSurfaceHits {
  int count;
  double* parameters;  // count doubles: the spline's parameter of each point
  double* points;      // 3 x count doubles: the point on the spline
  nu_list* pieces;     // owned splines: the stretches lying on the surface, or null
};

// Fills R (cleared first) with the points where S meets F within tol, in
// the order along S, and the pieces of S between a point after which S
// lies on the surface and the next point after which it leaves it. 0; -1
// for a null spline or surface, an error or no point (R stays empty).
int NUI_intersectCurveSurface(nu_spline* S, nu_surface* F, double tol, NUI_CurveSurfaceHits* R);
// Releases R's arrays and pieces and sets count to 0. 0.
int NUI_intersectCurveSurfaceCleanup(NUI_CurveSurfaceHits* R);
