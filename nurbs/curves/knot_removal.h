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
// tol (modes 0 and 1). A periodic spline (form 2) whose knot lies near
// its wrap-around is rebuilt from one period so that every periodic copy
// follows the removal (it stays periodic); one with fewer spans than its
// degree loses the knot without the tolerance test of mode 2 (mode 1 still
// tests first) and its control points are fitted again by least squares to
// samples of the old curve (0, spline unchanged, for a single span or a
// failed fit). After a removal the current node sits on
// the run the removed node belonged to (or its predecessor) and the box is
// dropped. O(m dim), O((n + m) dim) for a periodic rebuild.
int nu_bs_rem_knot(nu_spline* bs, double tol, int mode);
// Removes every knot copy that goes within tol (nu_bs_rem_knot mode 1 at
// each interior node in turn, until it fails). 1 when at least one copy
// went, else 0 (also for a null spline); the current node ends on node0.
int nu_bs_rem_kn_red(nu_spline* bs, double tol);
// Removes knot copies beyond the degree. At the domain ends they carry no
// curve and go with their control points. At an interior knot the copy
// goes only where the pieces before and after it meet within NU_tol_dist
// (the piece after it then starts at that common point); where the curve
// jumps, the spline is divided there instead: a new spline for the piece
// before the knot is linked into bs's ring just before bs, which keeps the
// rest (callers reading a curve pick it up from the ring). The number of
// nodes removed; -1 for a domain of zero length; 0 for a null spline.
// O(n + m).
int nu_bs_rem_kn_mult(nu_spline* bs);
