#pragma once
// Refinement of parameter-space curves (pedges) at the knot lines of their
// surface, so that every piece of a pedge lies in one row or column of the
// surface's patches. Each interior u knot line (u = uk over the v domain)
// and then each interior v knot line is intersected with the curve
// (curve/curve intersection within NU_tol_knot); a point counts when it is
// a clean crossing: its distance below NU_tol_knot, well placed on both
// curves, not tangential, the curve's derivative across the line larger
// than NU_tol_knot on both sides with one sign, and the parameter more than
// NU_tol_knot inside the curve's domain. The curve's shape and parameters
// are kept.

struct nu_curve;
struct nu_face;
struct nu_surface;

// Mode 1 inserts a simple knot into the curve's spline at each crossing,
// mode 2 (any other non-zero mode) a knot of the spline's degree, both
// counted when a knot was added (within NU_tol_knot of an existing knot:
// raised to that multiplicity); mode 0 splits the curve at each crossing
// into a break between two splines, counting each. The count; -1 when an
// intersection failed (crossings handled before stay), or for a null
// surface or curve, a curve not two-dimensional or a surface without
// knots. Cost: one curve/curve intersection per interior knot line.
int nu_crv_uv_knots_at_srf_knots(nu_surface* srf, nu_curve* crv, int mode);

// nu_crv_uv_knots_at_srf_knots on the pedge of every tedge of every
// boundary of the face (pedges that are not curves are left alone): the
// sum of the counts; -1 at the first failure, or for a face without a
// surface.
int nu_face_pedges_add_iso_kn(nu_face* face, int mode);
