#pragma once
// Iso-parameter curves of faces: the line u = const (or v = const) of a
// face's surface cut down to the parts inside the face's loops, as one
// curve object holding one spline per piece in the order of the line's
// parameter. The pieces keep the surface's parameter along the line, are
// not joined to each other, and the curve's form is left to be computed
// (-2). The surface's current span moves; the loops' boxes are built on
// first use. The loops' pcurves must be monotone along the line's
// coordinate (prepared for ray casting). New curves belong to the caller;
// nothing goes to the error hook. O(crossings x surface row) plus the
// crossing computation over the loops' pcurves.

struct nu_boundary;
struct nu_curve;
struct nu_surface;

// The iso-curve at u (nu_crv_uface) or v (nu_crv_vface) restricted to the
// inside of the loops of the ring from bnd: the crossings of the line with
// the loops taken in pairs are the pieces (pieces shorter than NU_tol_knot
// dropped; touchings and stretches along a loop count as outside). Null
// when nothing lies inside, when the surface has no span at the line, for a
// null surface or ring, or, with *status set to 1, when a crossing could
// not be settled. *status is otherwise left alone.
nu_curve* nu_crv_uface(double u, nu_surface* srf, nu_boundary* bnd, int* status);
nu_curve* nu_crv_vface(double v, nu_surface* srf, nu_boundary* bnd, int* status);

// The iso-curve at u = t (direction 0) or v = t (direction non-zero) cut
// to the parts inside the loops or running along them: a stretch where a
// loop lies on the line is kept and joins the inside pieces on either side
// of it. Null when nothing is kept, for a null surface or ring, a line
// outside the domain, or (with *status set to 1) an unsettled crossing.
nu_curve* nu_crv_u_v_face_all(double t, nu_surface* srf, nu_boundary* bnd, int direction, int* status);
