#pragma once
// A 3-D curve drawn on a face, cut into the chains of new tedges that
// chain insertion puts into the face, and the small edge edit
// that keeps a tedge's 3-D edge on its pedge's surface image at an end.
// Plain calls on the caller's thread.

struct nu_curve;
struct nu_cvxbnd;
struct nu_face;
struct nu_tedge;

// The curve's breaks on the face's boundaries (nu_crv_x_bnds) with a chain
// of new tedges (nu_bnd_bseg_cof at tol and tol2) in bnd of every inside
// piece, running in the curve's direction. With adjust set the curve is
// first pulled exactly onto the boundary tedge at every break on one (at
// the curve's own ends only when they bound an inside piece; the caller's
// curve is modified there, nu_crv_mod_ptdir) and breaks that came to
// coincide are merged (the later goes, its piece class staying with the
// earlier; at the curve's end the earlier goes). Each chain's end edges
// are refitted onto their pedges' surface images, and the boundary tedge
// under each chain end (on a seam, the nearer of its two sides) is bent,
// pedge and 3-D edge, to pass through that end with its tangent kept.
// Null with *status (must not be null) set and a report to nu_error
// (routine 6189, kind 904, severity 2) at step 1 when breaking the curve
// fails, 2 when pulling it fails (that step itself reports routine 7449,
// step 1, when a tedge cannot be evaluated), 3 when a chain cannot be
// built; null with *status 0 when the curve's splines do not join.
// Free the list with nu_dbl_cvxbnd (it frees the chains left in it).
// Cost: nu_crv_x_bnds, one closest-point search per pulled break, one
// fit per spline of every inside piece.
nu_cvxbnd* nu_crv_on_face(nu_face* face, nu_curve* curve, double tol, double tol2, int adjust, int* status);

// Makes the tedge's own 3-D edge pass, at its pedge's first knot (end 0)
// or last knot (end 1), through the surface image of the pedge's point
// there, along the image of the pedge's unit tangent (taken from inside
// the domain) on both sides. The edge is read at the matching parameter:
// the knot itself, or its negation with the direction reversed when the
// tedge's revedge is set. Returns what nu_crv_mod_ptdir answers (0 done,
// 1 the parameter on no spline, 2 a periodic or broken edge); -1 with
// nothing changed for a null tedge, a tedge without pedge, own 3-D edge
// (a curve) or face surface, or a pedge point or tangent that cannot be
// evaluated or mapped. Cost: one pedge and one surface evaluation.
int nu_refit_e_endpt(nu_tedge* te, int end);
