#pragma once
// Surfaces of the high-level interface built from points, a direction or a
// list of curves: the bilinear patch through four points, the tabulated
// cylinder of a curve along a straight direction and the ruled surface
// through a list of curves. A surface that is not tangent-continuous across
// its span breaks comes back as a shell of its tangent-continuous faces.
//
// Status convention of high_level_frame.h: -1 null result address (tested
// first, then *result is cleared), -2 a null input, the codes listed per
// function, -99 a result that fails its check (deleted, *result null).
// Inputs are only read; every intermediate copy is released on every path.

#include "nurbs/core/object.h"

struct nu_surface;

// The bilinear patch through four points (3 doubles each). The corner
// order is the given one when the patch does not fold that way, else
// P1 P2 P4 P3, else P1 P3 P2 P4 with the patch transposed so that its
// normal keeps the given order. Ranges are chord lengths (the longer of
// the two opposite edges); coplanar corners give the planar quadrilateral
// type. -3 three of the points coincide (within NU_tol_dist; two may); -4
// no corner order without a fold; -5 no patch (a coplanar quadrilateral
// that is not convex); -99. Cost: constant.
int Nu_constr_srf_4pt(const double* P1, const double* P2, const double* P3, const double* P4, nu_ob** result);

// The curve swept along length x the unit direction, the sweep parameter
// over [0, 1] (a negative length sweeps the other way). A surface, or a
// shell of its tangent-continuous faces when the curve has corners.
// -2 curve or direction null; -3 the curve is not three-dimensional; -4
// |length| <= NU_tol_dist; -5 zero direction; -6 the curve does not convert
// to one spline; -7 no surface; -8 no shell; -99. Cost: the conversion and
// one surface of the spline's size.
int Nu_constr_srf_tabcyl(nu_ob* curve, const double* direction, double length, nu_ob** result);

// One shell of the ruled surfaces between consecutive members C0 ... Cn of
// a list (NU_LIST) or a list of curves, the piece between Ck and Ck+1
// ruled over u in [k, k + 1], the members in v; a member that runs against
// its predecessor is reversed first. Pieces are stitched along their
// common curves within the object tolerance. -3 not a list; -4 fewer than
// two members; -5 a member does not convert to a spline; -99. Cost: one
// compatibility step and one shell join per pair.
int Nu_constr_srf_ruled(nu_ob* list, nu_ob** result);

// For the surface constructions: the surface itself when it is tangent-
// continuous, else the shell of its tangent-continuous faces (the surface
// taken over); null, the surface deleted, when no shell is built.
nu_ob* nu__hl_srf_or_G1_shell(nu_surface* srf);
