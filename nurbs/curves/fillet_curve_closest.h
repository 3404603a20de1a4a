#pragma once
// The parameter of a curve (or of one Bezier span) whose point is nearest
// to a given point, found by walking from a start span by span. Inside a
// span a safeguarded one-dimensional minimisation of the squared distance
// runs: a bracketing march, cubic Hermite interpolation between the bracket
// ends, bisection when the interpolation does not help and a short sampling
// scan where the distance is flat. At a knot the point is seen from both
// neighbouring spans and the walk crosses toward the side where the
// distance still falls.
//
// Results: 1 a local minimum was reached, 0 (the Bezier entry) or -1 (the
// curve entry) the in-span minimisation ran out of its 40 steps, -1 also
// for missing or unusable arguments. Tolerances: NU_tol_machsqrt for
// slopes, distances and domain ends, NU_tol_knot for parameters,
// NU_tol_mach10 for "still falls", NU_tol_dist for the joint between two
// splines. Nothing goes to the error hook; one walker record per search
// comes from the memory hooks. Inputs must be finite. Not for concurrent
// use on one curve (evaluation moves the splines' span hints).

struct nu_cnode;
struct nu_curve;
struct nu_spline;

// Where a walker's parameter lies relative to the spans.
enum {
  WQ_CLSP_OUTSIDE = -1,     // outside the curve's domain, not located
  WQ_CLSP_INSIDE = 0,       // strictly inside a span
  WQ_CLSP_SPAN_START = 1,   // start knot of a span, not the first of its spline
  WQ_CLSP_SPLINE_START = 2, // start of a spline, not the curve's first
  WQ_CLSP_CURVE_START = 3,  // start of the curve
  WQ_CLSP_SPAN_END = 4,     // end knot of a span, not the last of its spline
  WQ_CLSP_SPLINE_END = 5,   // end of a spline, not the curve's last
  WQ_CLSP_CURVE_END = 6,    // end of the curve
};

// The state of one search.
struct wq_clsp_walker {
  double point[24];   // the query point; the curve's dimension is used
  double t;           // current parameter
  double dist2;       // |X(t) - P|^2
  double slope;       // d dist2 / dt = 2 (X(t) - P) . X'(t)
  double span_start;  // knot where the current span begins
  double span_end;    // knot where it ends
  int position;       // WQ_CLSP_* above
  int eval_status;    // status of the last evaluation
  nu_cnode* span_node;  // the node that begins the current span
  nu_spline* spline;    // the spline holding the current span
  nu_curve* curve;      // the curve searched
};

// Closest point on a multi-spline curve of dimension 1 to 24 from the
// start parameter *t: P has the curve's dimension. A start outside the
// curve's domain is clamped to the nearer end first. Splines of a
// non-contiguous curve whose ends lie farther apart than NU_tol_dist are
// not crossed (that point counts as a curve end); a closed curve is not
// continued across its closing point. Returns 1 at a local minimum (*t the
// parameter, *distance the Euclidean distance there), -1 when an in-span
// minimisation did not converge (*t and *distance then hold the last point
// reached) or when an argument is missing or the curve has no usable
// spline (*t and *distance untouched). Cost: a few evaluations per span
// crossed plus at most 40 refinement steps per span.
int wq_clsp_crv_it(const double* P, nu_curve* crv, double* t, double* distance);

// Closest point on one Bezier span (any spline of one span, dimension 1 to
// 24): starts from the first nearest of degree + 1 equally spaced samples
// and minimises within the span. The spline is borrowed through a
// temporary curve and left as it was. Returns 1 converged, 0 not within 40
// steps (*t and *distance then hold the nearer bracket end), -1 for
// missing arguments or an unusable spline (outputs untouched).
int wq_clsp_Bez(const double* P, nu_spline* bs, double* t, double* distance);

// The in-span minimisation on a walker the caller has located and
// evaluated (position 0 to 6, span fields set). Returns 1 when it
// converged (the walker holds the answer), 0 after 40 steps without
// convergence (the walker holds the nearer bracket end), -1 for a null or
// unlocated walker.
int wq_clsp_span_it(wq_clsp_walker* walker);
