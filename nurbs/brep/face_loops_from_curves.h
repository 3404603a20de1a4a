#pragma once
// Face boundaries from curves. A 3-D curve lying on a face, or a curve in
// its surface's parameter plane with its 3-D image, becomes a loop of
// tedges; a face's outer loop is replaced by such a loop or reset to the
// surface's natural rectangle, inner loops are added, and a face is built
// on a surface from a set of parameter-plane curves.
//
// Loops are classified by nu_q_bnd_type_x; a classification that fails
// (its status set) refuses the loop as invalid, never reads it as
// clockwise. Loops that are refused or fail are deleted by the operations
// that built them; a loop offered by the caller (nu_face_ob_bseg,
// nu_face_ib_bseg) stays the caller's when refused. Nothing here reports
// through the error hook; the preparation of tedges for ray casting
// (nu_tes_pre_bnd) and the classification may. Status and failure
// pointers may be null.

struct nu_boundary;
struct nu_curve;
struct nu_face;
struct nu_surface;

// Loops on the face from a 3-D curve lying on it (within tol): each spline
// gets a parameter-plane spline fitted within tol2 (nu_pebs_ebs_srf_fit)
// and becomes a tedge (edge a copy of the spline, pedge the fit, e_tol tol,
// pe_tol tol2 when the fit approximated, else 0; revedge 0, gcon -1). For a
// curve whose splines do not join (form -1) every tedge is a loop of its
// own (btype -1) and the loops form a ring. Otherwise one loop in curve
// order with the pcurves joined end to start and each tedge prepared for
// ray casting; a closed curve whose pcurve closes up within a quarter of the
// surface's domain each way is joined at the ends too and gets btype -2
// (else -1, e.g. around a seam). Owner: the face; not linked into it. Null
// for a null curve or face and on failure (*status non-zero: the failing
// service's status, 1 when a fit gave nothing), everything built deleted.
// The curve's form is computed when not known. Cost: one fit per spline.
nu_boundary* nu_bnd_bseg_cof(nu_curve* curve, nu_face* face, double tol, double tol2, int* status);

// One loop (btype 0, owner the face, not linked into it) from a 3-D curve
// and its parameter-plane curve given spline for spline: both are cut at
// the ends of the (u, v) curve's splines into tedges (e_tol tol, pe_tol
// tol2, revedge 0, gcon -1), prepared as one run for ray casting. The
// inputs are not changed. Null with *failed = 1 for null arguments, curves
// of negative form or without splines, curves that do not cut alike, or a
// failed preparation (everything built deleted).
nu_boundary* nu_bnd_crv_pcrv(nu_face* face, nu_curve* C3, nu_curve* C2, double tol, double tol2, int* failed);

// Makes bnd the face's outer loop (btype 0, first in the ring, owner the
// face) and deletes the old one; a plane is rebuilt over the new loop's box.
// 0 done; 1 refused (null arguments, the old outer loop has twins in other
// loops, or the loop cannot be classified); 2 the loop runs clockwise.
// Refused loops are left untouched.
int nu_face_ob_bseg(nu_face* face, nu_boundary* bnd);
// Adds bnd as an inner loop (btype 1) at the end of the face's ring.
// 0 done; 1 the loop cannot be classified; 2 it runs counter-clockwise;
// 3 null arguments or a face without boundaries.
int nu_face_ib_bseg(nu_face* face, nu_boundary* bnd);

// nu_face_ob_bseg with the loop nu_bnd_bseg_cof builds from the curve:
// 0 done; 1 refused or failed (also a curve that gives more than one loop);
// 2 the loop runs clockwise. *status: that of nu_bnd_bseg_cof.
int nu_face_ob_new_cof(nu_curve* curve, nu_face* face, double tol, double tol2, int* status);
// An inner loop from the curve: 0 done; 1 failed (also an unclassifiable
// loop or more than one loop); 2 the loop is not clockwise; 3 the face has
// no boundaries. *status: that of nu_bnd_bseg_cof.
int nu_face_ib_new_cof(nu_curve* curve, nu_face* face, double tol, double tol2, int* status);

// Replaces the face's outer loop by its surface's natural boundary with 3-D
// edges. *status: 0 done; 1 the face has no outer loop owned by a face;
// 2 the outer loop has twins in other loops (nothing changed then).
void nu_face_ob_del(nu_face* face, int* status);

// A new face on srf (taken over, see nu_face_srf) bounded by the parameter-
// plane curves: curves[0] the outer loop, the others holes (null entries
// skipped; 3-D curves lose their third coordinate). Each curve is copied,
// mapped to 3-D within tol (nu_crv_srf_xyz_uv) and made a loop with
// nu_bnd_crv_pcrv; a loop offered in the wrong orientation is reversed and
// offered again. With sub_trim set the surface is then trimmed to the outer
// loop (nu_face_sub_trim). *status: 0, or the last problem met: 1 a mapping
// to 3-D reported a problem or gave no curve, 2 the outer loop could not be
// built, 3 a loop was refused and deleted, 4 an inner loop could not be
// built. Null only for a null surface. Cost: one image fit per spline.
nu_face* nu_face_crv_uv_arr_t(nu_surface* srf, int n, nu_curve** curves, double tol, double tol2, int sub_trim,
                              int* status);
