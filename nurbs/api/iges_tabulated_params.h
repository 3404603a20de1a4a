#pragma once
// Trimming curves on an IGES tabulated cylinder (type 122) come in the
// entity's own parameters: (u, v) over [0, 1] x [0, 1], u running along
// the whole directrix in proportion to the directrix's own parameter and v
// from the directrix to its translate. The kernel surface of the entity
// runs in u over the directrix spline's parameters and in v over the
// sweep's; this maps the curves over.

struct nu_curve;
struct nu_surface;

// Rewrites every control point of the parameter-space loop (x = u, y = v;
// z and weights kept) into srf's (u, v) by the affine map of [0, 1] x
// [0, 1] onto srf's domain: exact when the directrix's kernel parameter is
// an affine function of its IGES one (B-spline and line directrices).
// False (loop untouched) for a null surface or loop, or a loop of fewer
// than two dimensions. Cost: one pass over the control points.
bool nu__iges_tabulated_loop(nu_surface* srf, nu_curve* loop);

// Rewrites the loop's control points by the affine map of the domain of
// from onto the domain of to (a surface and its offset, say); nothing when
// the domains agree. False for a null argument.
bool nu__iges_move_loop_between_domains(nu_surface* from, nu_surface* to, nu_curve* loop);
