#pragma once
// Least-squares approximation of ordered data (points, optionally with
// tangent directions and normals) by one spline, and the refinement that
// halves every span whose data the curve misses until the curve lies
// within a distance tolerance of every data point.
//
// Two layers: the set-up (nu_bs_lsq_fit_1/_2/_3) fits a spline whose knots
// are fixed, by a constrained least-squares system over its control points
// (soft conditions for the data, hard ones for end and interpolation
// conditions, optional smoothing by the discretised integrals of the
// squared first and second derivatives, weights w1 and w2 counted only
// above 1e-20, w2 only for degree above 1); the drivers choose the
// parameters, call the set-up, test each span on a Bezier copy and insert
// a knot in the middle of each span that fails.
//
// Data: arrays of pointers to points and vectors of the spline's dimension
// (a null array: no such data; a null entry: none for that point), one
// parameter per point, non-decreasing inside the domain. Nothing goes to
// the error hook; a host abort surfaces as a set-up failure. The system is
// always destroyed before a set-up returns. Plain calls on the caller's
// thread; the data are trusted (counts match the arrays).

#include "nurbs/core/spline.h"

// Fits bs's control points to npts points at their parameters. P0 / P1:
// the curve passes through them at the domain's start / end (a clamped end
// fixes its control point); T0 / T1: the first derivative there is
// parallel to them (exactly). Point model without tangents, coordinate
// model with. 0 solved (control points written), 1 failed (system refused
// a periodic tie or a tangent, or the solver failed).
int nu_bs_lsq_fit_1(nu_spline* bs, int npts, double** pts, const double* par, const double* P0, const double* T0,
                    const double* P1, const double* T1, double w1, double w2);
// The general set-up: soft conditions for the points (null ones skipped),
// the directions (first derivative parallel) and the normals (orthogonal to
// the first derivative); hard ones for the nhard hard points, hard normals
// and hard directions at the hard parameters. 0 solved; 1 a hard point, 2
// a hard direction, 3 a hard normal refused; 4 the periodic tie failed; 10
// no room for the hard conditions (too few control points); -s the
// solver's status s.
int nu_bs_lsq_fit_3(nu_spline* bs, int npts, double** pts, double** dirs, double** nmls, const double* par,
                    int nhard, double** hpts, double** hdirs, double** hnmls, const double* hpar, double w1,
                    double w2);
// nu_bs_lsq_fit_3 without directions.
int nu_bs_lsq_fit_2(nu_spline* bs, int npts, double** pts, double** nmls, const double* par, int nhard,
                    double** hpts, double** hnmls, const double* hpar, double w1, double w2);

// A new clamped spline of degree m (dimension dim) through the first and
// last points, within tol of every point (distance to the closest point of
// the curve), following T0 / T1 (may be null) at its ends. The parameters
// are cumulative chord lengths on [0, L]; nsp initial spans, uniform or
// spaced as the nsp + 1 increasing knot values kv (may be null); smooth
// weighs first-derivative smoothing (0.1 smooth). err: 0 done; 1 bad
// arguments (dim < 1, m < 1, npts < 2, no points, nsp < 1) and null; 2 the
// spline cannot be built (also for points all in one place) and null; 3
// kv's first and last values equal: the unfitted spline is returned; 4 the
// fit failed and null; 6 a knot could not be inserted or the spans would
// exceed 2 npts: the last fit is returned. The caller owns the result.
nu_spline* nu_bs_fit_lsq_pts_dir(int dim, int m, int npts, double** pts, const double* T0, const double* T1,
                                 double tol, double smooth, int nsp, const double* kv, int* err);
// nu_bs_fit_lsq_pts_dir with degree 3.
nu_spline* nu_bs_cub_fit_lsq_pts_dir(int dim, int npts, double** pts, const double* T0, const double* T1,
                                     double tol, double smooth, int nsp, const double* kv, int* err);
// A new 3-D cubic within tol of the points, orthogonal to their normals
// within angnml (a bound on |cos|), through the nhard hard points (each
// must be one of the data points, in order, within NU_tol_dist) with their
// hard normals. err: 0; 1 bad arguments (npts < 2, no points, nhard
// outside 0 .. npts, nsp < 1); 2 a hard point is no data point; 3 the
// spline cannot be built; 4 degenerate knot values (unfitted spline
// returned); 5 the fit failed (null); 7 more than 2 npts spans (the last
// fit returned).
nu_spline* nu_bs_cub_fit_lsq_pts_nmls(int npts, double** pts, double** nmls, int nhard, double** hpts,
                                      double** hnmls, double tol, double angnml, double smooth, int nsp,
                                      const double* kv, int* err);
// Refits the caller's spline in place until every non-null point lies
// within tol, every direction within angdir (radians) of the tangent and
// every normal within angnml (|cos|) of orthogonal, keeping the hard
// conditions. 0 done; 1 refused (null spline or points, fewer than two
// points and fewer than two hard points); 2 a set-up failure; 3 a span
// could not be copied; 4 the span limit was reached (2 npts for npts >= 50,
// else 100, raised to the spline's span count). The spline holds the last
// fit.
int nu_bs_fit_lsq_pts_dirs_nmls(nu_spline* bs, int npts, double** pts, double** dirs, double** nmls,
                                const double* par, int nhard, double** hpts, double** hdirs, double** hnmls,
                                const double* hpar, double tol, double angdir, double angnml, double smooth);
// As nu_bs_fit_lsq_pts_dirs_nmls with at most maxpass passes and the limit
// not raised to the spline's span count. 5 when the last allowed pass still
// found spans out of tolerance: the spline then holds the last fit with
// the knots inserted since (the same curve, not yet refitted).
int nu_bs_fit_lsq_pts_dirs_nmls1(nu_spline* bs, int maxpass, int npts, double** pts, double** dirs,
                                 double** nmls, const double* par, int nhard, double** hpts, double** hdirs,
                                 double** hnmls, const double* hpar, double tol, double angdir, double angnml,
                                 double smooth);
// A new 3-D spline of the degree approximating bs within tol from 100 to
// 500 samples (ten per non-empty span), its end tangents kept, on bs's
// domain. err 0, or -1 and null when the fit fails. The caller owns it.
nu_spline* nu_bs_refit_simple_kn(nu_spline* bs, int degree, double tol, int* err);
