#pragma once
// Planar faces from closed planar 3-D curves. A plane frame is an origin
// O, a normal N and two in-plane axes X and Y (linearly independent; N
// need not be unit). The plane coordinates (u, v) of a point Q solve
// Q - O = u X + v Y + w N. Every spline of the curve becomes one tedge of
// an outer boundary whose pedges are the curve's plane coordinates, and a
// plane patch is built over the boundary's box so that those coordinates
// are its parameters (exactly so for unit X and Y, which callers pass).
// Plain calls on the caller's thread; nothing goes to the error hook.

struct nu_boundary;
struct nu_curve;
struct nu_face;

// A new 2-D curve of the curve's plane coordinates: one spline per spline
// of the input with its degree, spans, knots, line type, rational flag and
// form, the weights kept. Its form is the input's, closed when the input
// is open but the image's ends coincide. Null when the curve is null, not
// three-dimensional, without splines, or the frame is singular. The input
// is not changed. O(control points).
nu_curve* nu_crv_proj_pln(nu_curve* curve, const double* O, const double* N, const double* X,
                          const double* Y);

// A new outer boundary (btype 0, box computed) of one tedge per spline of
// *curve, in the curve's order: each holds its spline as the 3-D edge and
// the spline's plane-coordinate image as its pedge (e_tol, pe_tol and
// revedge 0, gcon -1, mono 1 for a line pedge, else 0, no twin). On
// success the curve is taken (its record freed, *curve cleared); null with
// the caller keeping the curve when the image cannot be made.
nu_boundary* nu_bnd_planar_crv(nu_curve** curve, const double* O, const double* N, const double* X,
                               const double* Y);

// A new face (flipnorm 0, ftype 1, no shell) bounded by the boundary of
// *curve made by nu_bnd_planar_crv, on a plane patch over the boundary's
// box whose point at (u, v) is O + (u / |X|) X + (v / |Y|) Y. A curve that
// turns clockwise about N is reversed first, so that the boundary runs
// counter-clockwise about the face's normal. The tedges are prepared for
// ray casting. Null, the caller keeping the curve, for a null curve or
// frame vector, |N| = 0 or a failed boundary; null with the curve deleted
// (it already belonged to the boundary) when the boundary's box has no
// area or the preparation fails. O(control points) plus the preparation.
nu_face* nu_face_planar_crv(nu_curve** curve, const double* O, const double* N, const double* X,
                            const double* Y);
// The same entry under the name the public interfaces call.
nu_face* nu_face_planer_crv(nu_curve** curve, const double* O, const double* N, const double* X,
                            const double* Y);
