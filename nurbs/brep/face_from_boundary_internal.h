#pragma once
// Internal steps of the face-from-boundary set-up (surfaces/
// face_from_boundary.h), shared between its source files and their tests.

#include "nurbs/brep/face_from_boundary.h"

// The pieces of one boundary whose objs, nobj and tolerances are set:
// copies, orientation along the chain, end data and corners. 0; 1 an
// object that is neither a curve nor a tedge over a face (or no objects);
// 2 pieces that do not chain end to end within NU_tol_dist. The pieces
// array stays on the boundary whatever the status. O(pieces).
int nu_ffb_bnd_pieces(nu_ffb_bnd* b);
// Point, unit tangent along the boundary and (tedges) unit surface normal
// of the piece at parameter t of its oriented copy; any output may be null
// (a curve piece gives a zero normal). 0, or -1 when evaluation failed.
int nu_ffb_pc_eval(const nu_ffb_piece* pc, double t, double* P, double* T, double* N);
// Corner normals B and kinds of the boundary's chain (np corners when
// closed, np - 1 when open), stopping at the first corner whose surface
// normals disagree with its neighbours (later corners keep -99). The index
// of that corner, or -1 when every corner was analysed.
int nu_ffb_corners(nu_ffb_bnd* b);
// Samples per span of the curve for the density, spans in order (splines
// in order, zero-length spans skipped): k = max(trunc(L * dens),
// max(degree, 2)) with L the span's arc length (1 when unmeasurable).
// Writes at most cap counts into k (null: only counts) and their spans'
// ends into a and b; returns the number of spans.
int nu_ffb_span_counts(nu_curve* crv, double dens, int cap, int* k, double* a, double* b);

// The principal plane of all sample points (a bilinear patch with
// arc-length parameters, 5% margins). 0, or NU_FFB_NO_SURFACE when the
// samples span no plane.
int nu_ffb_plane_init(nu_ffb* ffb);
// The bicubic reference surface fitted over the plane to every sample. 0,
// NU_FFB_NO_SURFACE without a plane, or the least-squares status.
int nu_ffb_psrf_fit(nu_ffb* ffb);
