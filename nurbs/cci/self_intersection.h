#pragma once
// Where a curve meets itself, without a caller's tolerance: a descent of
// the curve's span tree against itself, closed forms for a quadratic or
// cubic span against itself, and the loops cut out of a curve.

#include "nurbs/core/ring_records.h"

struct nu_curve;
struct nu_ply;
struct nu_scv_tr;

// Self-intersections of header->curve (a nu_curve) into header's list:
// crossings (s < t) and self-overlap intervals (entry pairs, the first
// with flag 1). curve2 becomes the curve. The joint of adjacent spans is
// not reported, nor, when it is the only entry, the closure of a closed
// curve. *status 0, or 1 when a span could not be turned into a piece.
void nu_x_crv_self(nu_ccxh* header, int* status);

// The descent from (root, root) with the curve's span tree (cached through
// tree as nu_ccx_tree does), span pairs in curve order only.
void nu_x_crv_self_tr(nu_ccxh* header, nu_scv_tr** tree, int keep, int* status);

// One span (piece, parameters in [0, 1]) against itself. kind 0 none; 1 a
// crossing at (out[0], out[1]); -1 one self-overlap [out[0], out[1]]; -2
// two, the second [out[2], out[3]]. Quadratic spans here, cubics through
// nu_x_self_Bez3, higher degrees by halving (the first crossing found).
void nu_x_self_Bez(nu_ply* piece, int* kind, double* out);
// A cubic span: closed, collinear (back-and-forth runs) and looping spans,
// in 2-D and in a plane in 3-D.
void nu_x_self_Bez3(nu_ply* piece, int* kind, double* out);

// Replaces header->curve by the curve with its loops cut out (the old
// curve is destroyed); the header keeps its curve when no entry cuts.
void nu_Hcc_trim_slf(nu_ccxh* header);

// The number of self-intersections of *curve (a closed curve's closure not
// counted). With trim set and a positive count, *curve becomes the curve
// with its loops cut out. *status as nu_x_crv_self.
int nu_q_x_crv_self(nu_curve** curve, int trim, int* status);
