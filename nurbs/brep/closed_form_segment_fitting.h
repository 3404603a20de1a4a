#pragma once
// The three splines of a face/face intersection piece known in closed form
// (evaluator callbacks for the 3-D curve and for its parameters on each
// face's surface): a rational cubic 3-D spline (the chord-length fitter of
// project/rational_span_fitting.h) and two parameter-plane splines, each a
// straight line or a chain of rational quadratics, all three sharing the
// 3-D spline's chord-length parameters at the span breaks. The three fits
// are refined together by halving spans: a span is done when the 3-D fit
// is accepted and each parameter-plane curve, mapped onto its surface,
// passes within tol of the 3-D curve's middle points of both halves; only
// the fits that miss are split and tested again inside the halves.
//
// Sets the process-wide backward flag of the 3-D fitter (nu_crv_rev), which
// stays as set: not for two threads at once.

#include "nurbs/project/rational_span_fitting.h"

struct nu_face;
struct nu_spline;

// The parameters (u, v) and the parameter direction (du, dv, any length) of
// the piece at t on one face's surface; a nonzero *status reports failure.
using nu_ffpe_fn = void (*)(double t, void* data, double* uv, double* duv, int* status);

// Deepest halving of one span before the refinement gives up.
constexpr int NU_FF_FIT_MAX_DEPTH = 20;

// Fits the piece from parameter a to b (backwards when a > b: tangents and
// parameter directions are negated so that they follow the piece). fn3
// gives the 3-D point and tangent; fnA and fnB the parameters on faceA's
// and faceB's surfaces. End parameters on a seam are moved across it
// (nu_srf_uv_fix). A parameter-plane curve whose end directions both run
// along its chord is a degree-1 line and is never halved.
//
// *bs3, *bsA, *bsB receive the splines as soon as they exist; they are the
// caller's also on failure (then possibly null or partly refined). *status
// 0 on success, else: -1 a missing evaluator, face or surface (nothing
// made); an evaluator's status; 1 or 2 the 3-D fitter found
// no middle point at the start or of a half; 3 the 3-D fit could not start
// (a zero chord); 4 a parameter-plane conic could not be shaped; the error
// hook's status for routine 6754 (category 909, severity 2), sub-code 1
// when a parameter-plane curve does not meet a half's middle plane, sub-
// code 2 when a span would be halved more than NU_FF_FIT_MAX_DEPTH times
// (a tolerance that cannot be met). Cost: a bounded number of evaluations
// and plane crossings per span; at most 2^NU_FF_FIT_MAX_DEPTH spans.
void nu_ff_fit_peab(double a, double b, nu_pcrv_fn fn3, void* data3, nu_ffpe_fn fnA, void* dataA, nu_ffpe_fn fnB,
                    void* dataB, nu_spline** bs3, nu_spline** bsA, nu_spline** bsB, nu_face* faceA, nu_face* faceB,
                    double tol, int* status);
