#pragma once
// Evaluation and curve queries of the high-level interface: points,
// derivatives, curvature and normals of curve-like objects (anything with
// one-parameter evaluation: spline, curve, trimmed edge) and surface-like
// objects (surface, face), end points, the arc length up to a point and
// whether two curves run the same way. Nothing is produced and nothing is
// checked; evaluation is from the side of larger parameters. Points and
// vectors are three doubles of the caller's (coordinates past the object's
// dimension are 0). Codes follow high_level_frame.h: -1 a missing output,
// -2 a missing input, then one code per failing step; outputs may be
// partly written on failure. Nothing allocated outlives a call.

#include "nurbs/core/object.h"

// The point at t. 0; -1 P null; -2 object null; -3 evaluation failed.
int Nu_evaluate_crv_pt(nu_ob* ob, double t, double* P);
// The first derivative at t, not normalised (its length is the speed).
// 0; -1 D null; -2 object null; -3 evaluation failed.
int Nu_evaluate_crv_tangent(nu_ob* ob, double t, double* D);
// The curvature vector at t: towards the centre of curvature, of length
// the curvature. 0; -1 K null; -2 object null; -3 evaluation failed or the
// speed vanishes.
int Nu_evaluate_crv_curvature(nu_ob* ob, double t, double* K);
// The three above in that order, stopping at the first failure. 0; -1 any
// output null; -2 object null; -3 point, -4 derivative, -5 curvature
// failed.
int Nu_evaluate_crv(nu_ob* ob, double t, double* P, double* D, double* K);

// The point at (u, v). 0; -1 P null; -2 object null; -3 evaluation failed.
int Nu_evaluate_srf_pt(nu_ob* ob, double u, double v, double* P);
// The partial derivatives, not normalised. 0; -1 either output null; -2
// object null; -3 evaluation failed.
int Nu_evaluate_srf_tangent(nu_ob* ob, double u, double v, double* Su, double* Sv);
// The unit normal Su x Sv, negated on a face whose normal is flipped. 0;
// -1 N null; -2 object null; -3 no regular normal (also at a singular
// point such as a pole, where the limit normal is still left in N) or an
// object that is not three-dimensional.
int Nu_evaluate_srf_normal(nu_ob* ob, double u, double v, double* N);
// Point, partials and normal in that order, stopping at the first
// failure. 0; -1 any output null; -2 object null; -3 point, -4
// derivatives, -5 normal failed.
int Nu_evaluate_srf(nu_ob* ob, double u, double v, double* P, double* Su, double* Sv, double* N);

// The start (end) point of a spline, a curve, a trimmed edge (its 3-D
// curve taken in the edge's direction) or a boundary (through a temporary
// curve of its edges, which normalises the boundary's reversed edges in
// place). 0; -1 P null; -2 object null or of another class; -3 no point
// (an edge without 3-D curve, a boundary without one, a failed
// evaluation).
int Nu_get_start_pt(nu_ob* ob, double* P);
int Nu_get_end_pt(nu_ob* ob, double* P);

// The arc length from the start of the curve (ob itself, or its
// Nu_convert_to_crv conversion) to the parameter *t when t is given, else
// to the point of the curve closest to P (0 at the start point, the whole
// length at the end point, both within NU_tol_dist, without a search).
// Lengths to NU_tol_dist. 0; -1 length null; -2 object null, or both P and
// t null; -3 conversion failed; -4 closest point not found; -5 full length
// failed; -6 partial length failed. Cost: the conversion, one closest-point
// search, the length integration.
int Nu_get_crv_length_to_pt(nu_ob* ob, const double* P, const double* t, double* length);

// Whether two curve-like objects run the same way, from the unit tangents
// at both pairs of ends (and at the middles when the ends cancel out
// within NU_tol_ortho). 1 same direction; 0 opposite; -1 either null; -2
// domain of A, -3 domain of B failed; -4 evaluation of A, -5 of B failed;
// -6 undecided.
int Nu_crvs_have_same_dir(nu_ob* A, nu_ob* B);
