#pragma once
// Fitting of one stretch of a face/face intersection between two known
// points: a 3-D cubic spline and the two curves in the (u, v) spaces of
// the two surfaces (pcurve A and pcurve B), sharing one parametrisation,
// with the tolerance each achieved. New points between the ends are found
// by intersecting the two surfaces in the plane that bisects the chord,
// starting from cubic guesses in (u, v); the three curves are fitted
// together by jxw_fitter in its three-curve mode. A point is a 7-vector
// (the 3-D point, its (u, v) on A, its (u, v) on B), a tangent the unit
// 3-D direction and the two unit (u, v) directions. Plain calls on the
// caller's thread; nothing goes to the error hook.

struct nu_curve;
struct nu_surface;

// What the check and evaluate functions share during one fit.
struct jxw_xff_fit_data {
  double boxA[4];   // umin, vmin, umax, vmax on surface A
  double boxB[4];   // and on surface B
  double tol2;      // squared tolerance
  double conv2;     // squared convergence tolerance of the refinement: tol2 10^-6
  double dev3d;     // largest squared deviations recorded: 3-D curve,
  double devA;      // pcurve A (measured on A)
  double devB;      // and pcurve B; -1 while none is recorded
  nu_surface* surfA;
  nu_surface* surfB;
};

// Fits the stretch from (P0, T0) to (P1, T1) (3-D points and unit
// tangents) with the matching (u, v) and unit (du, dv) on surface A and B;
// boxA, boxB (umin, vmin, umax, vmax) bound the cubic guesses of the first
// middle point (later ones use the surfaces' domains). tol is raised to 50
// NU_tol_dist. The outputs (each required) receive new one-spline curves
// the caller owns, and the achieved tolerances: twice the largest
// deviation measured (at most tol for result 0, 10 (tol + it) otherwise;
// without a measurement tol, or 1000 (tol + 1)); a value at most
// NU_tol_mach is 0, one below NU_tol_dist becomes 1.01 NU_tol_dist.
// Returns 0 fitted within tol (straight splines within the tolerance
// become degree-1 lines); 1 fitted with some stretch out of tol, or the
// fitter failed (then the three curves are null); 2 no middle point was
// found (e.g. the surfaces touch tangentially there): three straight lines
// from start to end, on [0, length] (on [0, 1] for a length below
// NU_tol_knot + NU_tol_dist), with huge achieved tolerances. Never
// negative. Cost: a fitter run of at most 7 levels, each new point a few
// tangent-plane steps on both surfaces.
int jxw_xff_fit_piece(const double* P0, const double* T0, const double* P1, const double* T1, const double* uvA0,
                      const double* duvA0, const double* uvA1, const double* duvA1, const double* uvB0,
                      const double* duvB0, const double* uvB1, const double* duvB1, nu_surface* surfA,
                      nu_surface* surfB, const double* boxA, const double* boxB, double tol, nu_curve** curve,
                      nu_curve** pcurveA, nu_curve** pcurveB, double* tol3d, double* tolA, double* tolB);

// The fitter's check over jxw_xff_fit_data: 3 when the 3-D points lie
// farther apart than tol (below max_depth nothing else is tested), 1 when
// surface A's points at the target's and the fitted (u, v) do, 2 likewise
// on B (tested when the others passed, or at max_depth); 0 all within.
// At max_depth, or when all passed, the largest squared deviations are
// recorded in data.
int jxw_xff_check(int depth, int max_depth, void* data, int count, const int* dims, const double* target,
                  const double* fitted);

// The fitter's evaluate over jxw_xff_fit_data: the intersection point of
// the two surfaces in the plane bisecting the 3-D chord between Pa and Pb,
// refined from cubic guesses between their (u, v) at fractions 0.5, 0.375,
// 0.625, 0.25 and 0.75 in turn (inner control points clamped into the
// data's boxes); P_new its 7-vector (the middle of the two surfaces'
// points), T_new the intersection direction (turned along the chord) and
// its (du, dv) on both surfaces. 0, or -1 when no guess converged or a
// direction could not be pulled back. t_new is not used.
int jxw_xff_eval(int depth, int max_depth, void* data, int count, const int* dims, const double* ta,
                 const double* Pa, const double* Ta, const double* tb, const double* Pb, const double* Tb,
                 double* t_new, double* P_new, double* T_new);

// Moves uvA and uvB (clamped into the surfaces' domains, which are first
// written into the data's boxes) toward the point where both surfaces'
// tangent lines of intersection cross the plane through M perpendicular to
// the unit D, by at most 16 tangent-plane steps. PA and PB receive the
// surfaces' last points, X the unit intersection direction. Returns the
// iteration (1 to 17) at which both points came within the convergence
// tolerance of the crossing; 0 not converged in 17; -1 a failed
// evaluation or parallel normals (the surfaces touch); -2 an intersection
// direction within NU_tol_machsqrt of the plane; -3 a failed step.
int jxw_xff_refine_point(jxw_xff_fit_data* data, const double* M, const double* D, double* uvA, double* uvB,
                         double* PA, double* PB, double* X);
