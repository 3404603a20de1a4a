#pragma once
// Where two surfaces touch (parallel normals, coincident points), the
// directions in which their intersection curves leave the contact: the
// directions along which the two surfaces' second-order height forms over
// the common tangent plane agree. Also the parameter direction of a 3-D
// direction on a surface.
//
// Point records are derivative tables linked as nurbs/surfaces/
// node_access.h links them (nu_init_spts1/2, nu_set_sp1/2): the (0, 0) node,
// unext to the u partial, vnext to the v partial, and so on. Nothing is
// allocated, nothing goes to the error hook; plain calls on any thread.

struct nu_snode;

// The branch directions at a contact of A and B, from their second-order
// tables SA and SB (the same point, parallel normals). The frame is built
// on A's normal n with e2 perpendicular to it and e1 = n x e2; the
// difference of the two height forms over it, f x^2 + h x y + g y^2 with
// coefficients below 100 NU_tol_mach taken as 0, is solved for its root
// directions. Returns 2 with d1, d2 the two unit directions (ordered by the
// sign of the form's cross term, reversed when the normals point apart), 1
// with d1 = d2 when there is one direction (a double root, or two roots
// closer than NU_tol_ortho: their mean), 0 when the form is definite (the
// surfaces touch without crossing), -1 when the surfaces agree to second
// order; d1 = d2 = 0 for those two. A normal of A that cannot be had, a
// frame that does not map onto a surface's parameters or a direction that
// cannot be normalised: 0 with *err 1; else *err 0. Constant time.
int nu_dir_xsrf_tan(const nu_snode* SA, const nu_snode* SB, double* d1, double* d2, int* err);

// The parameter direction (du, dv) of a surface, from its first-order
// table S (point, Su, Sv), whose image du Su + dv Sv is the component of
// dV in the tangent plane; normalised to length 1 when unit is nonzero.
// *err 1 (dpV left as it is) when Su and Sv are parallel, or when unit is
// nonzero and the direction has no length (dV along the normal); else 0.
// Constant time.
void nu_dV_to_dpV(const nu_snode* S, const double* dV, double* dpV, int unit, int* err);
