#pragma once
// Tidying of a freshly built spline: a domain as long as its control
// polygon, even parametric speed across its C0 joints, and knots removed
// where the shape allows within a tolerance. Changes the spline in place;
// plain calls on the caller's thread; no error hook is called.

struct nu_spline;

// The stages switched on by rescale, even_out and remove_knots, in this
// order: the domain becomes [0, L] for the control polygon's length L (a
// polygon of length 0 leaves the spline untouched by every stage); at each
// interior knot of multiplicity at least the degree whose one-sided first
// derivatives are non-zero, everything after the knot is re-parametrised
// about it so that both speeds agree, and the domain is then restored;
// every interior knot copy that nu_bs_rem_knot removes within tol goes.
// The form is marked not computed and the flags are set again. Nothing
// for a null spline or one without a domain node. O(knots × m × dim).
void jxw_improve_bs(nu_spline* spline, int rescale, int even_out, int remove_knots, double tol);
