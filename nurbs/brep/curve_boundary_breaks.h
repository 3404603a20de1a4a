#pragma once
// A 3-D curve against the boundaries of a face: the curve is broken where
// it meets a boundary edge and every piece between two breaks is
// classified as inside the face, along its boundary or outside. The face
// splitting by a 3-D curve and the public curve/face queries start here.

#include "nurbs/brep/crossing_records.h"
#include "nurbs/core/object.h"

struct nu_face;

// The ring of break records of curve (a 3-D nu_curve or nu_spline) on
// face, sorted by the curve's parameter t. The first record is the
// curve's start and the last its end; every other record is a place
// where the curve comes within the tedge's e_tol + tol (at least
// NU_tol_dist) of a tedge's 3-D edge, with te, edge_t (on that edge) and
// dist set. A break within NU_tol_knot of a curve end, or found on two
// tedges at one vertex, stays one record: the one starting an overlap,
// else the nearer. piece of each record but the last classifies the
// piece up to the next record: 1 along a boundary edge (the curve and
// the edge within tolerance of each other at the piece's middle), else 0
// inside and 2 outside, decided by the point classification of the
// middle's closest surface point (2 also when that point lies on the
// boundary while the middle is off the surface by more than tol: the
// curve has left past an untrimmed side).
// *status: 0; the status of a failed curve/curve intersection (null is
// returned, nothing left allocated); the status of the closest-point
// search, or the on-boundary flag of the point classification, when the
// middle of a piece could not be decided (the list is returned with the
// pieces before it classified and the rest 0); 1 for a null face or
// curve (null returned). Free the ring with nu_dbl_cvxbnd.
// Cost: one tolerant curve/curve intersection per tedge, then per piece a
// point-on-curve test against every edge and one closest-point search.
nu_cvxbnd* nu_crv_x_bnds(nu_face* face, nu_ob* curve, double tol, int* status);
