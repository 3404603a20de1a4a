#pragma once
// Curve types of the edge curves taken from surface spans, and the choice of
// the closed-form route when such a curve meets an analytic patch.

struct nu_spline;
struct nu_surface;

// 1 when the intersection of the Bezier curve bs with the patch may take the
// closed-form route of the patch's analytic type, else 0: 0 for a
// procedural curve; 1 for a plane or planar quadrilateral patch; for a
// cylinder, cone, sphere or torus patch 1 when the curve's degree is at most
// 2; 0 for every other type. Neither may be null. O(1).
int nu_q_Bez_biBez_spec(const nu_spline* bs, const nu_surface* patch);

// Sets the curve type of bs, an iso-curve taken from a patch of a surface of
// type stype: iso 0 for a u = const curve (running in v), 1 for a v = const
// curve. A polynomial curve of degree 1 becomes a line; otherwise the
// cylinder, cone, sphere and torus give a circle, a surface of revolution a
// circle for a rational degree-2 curve with iso 0, and everything else no
// type. bs must not be null. O(1).
void nu_Bez_from_biBez_set_type(nu_spline* bs, int iso, int stype);
