#pragma once
// Whether two surfaces share one parametric structure in a direction,
// raising a surface's degree in u or v, and making two surfaces share
// degree, rational form and knots in one direction before they are joined
// or blended. Each U function has a V twin with the directions exchanged.
// Knots compare within the convenience interface's knot tolerance
// (tolerances.h). Nothing goes to the error hook.

struct nu_surface;

// 1 when A and B have the same v degree, v span count and v rational flag
// and their v knots agree, walked backwards from the top of the last
// column of A and of node0's column of B until either ends; else 0 (also
// for null). The V twin looks at the u structure. Cost: one column.
int NUI_isCompatibleInU(const nu_surface* A, const nu_surface* B);
int NUI_isCompatibleInV(const nu_surface* A, const nu_surface* B);

// Clamps unclamped u (v) ends, then raises the u (v) degree n times, the
// held surface replaced by each new one (the old deleted). 0; -1 for a
// null holder or surface, or when clamping or a raise fails (the holder
// keeps the surface reached before). Cost: O(points x degree^3) per raise.
int NUI_raiseDegreeInU(nu_surface** holder, int n);
int NUI_raiseDegreeInV(nu_surface** holder, int n);

// Gives the two held surfaces one u (v) structure: the lower degree raised
// to the higher, a polynomial one made rational when the other is, B's
// domain in that direction mapped onto A's, and each given the other's
// knots (the union, multiplicities kept). The holders receive the new
// surfaces. 0; -1 for a null surface or different forms in that direction
// (nothing changed); -2 when the degree raise fails.
int NUI_makeCompatibleInU(nu_surface** A, nu_surface** B);
int NUI_makeCompatibleInV(nu_surface** A, nu_surface** B);
