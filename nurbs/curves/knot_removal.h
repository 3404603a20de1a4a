#pragma once
// Removal of one knot copy from a spline within a distance tolerance: the
// control points around the knot are recombined from the left, and the
// copy goes when the recombined point and the existing one differ by at
// most tol (sum of absolute differences of all stored coordinates, the
// weight included). Changes the spline in place; no error hook is called.

struct nu_spline;

// Removes one copy of the knot at the spline's current node. mode 0 only
// tests (1 when removable, nothing changes), 1 removes within tol, 2
// removes unconditionally; any other mode gives 0. 0 (spline unchanged)
// for a null spline, an end knot or a knot outside the open domain, a
// rational weight that would fall below NU_tol_mach, a deviation above
// tol (modes 0 and 1), and for periodic splines near their wrap-around
// (knots whose removal would need the periodic copies re-derived: not
// offered). After a removal the current node sits on the run the removed
// node belonged to (or its predecessor) and the box is dropped. O(m dim).
int nu_bs_rem_knot(nu_spline* bs, double tol, int mode);
