#pragma once
// Root finding for one-parameter projections: the caller derives from
// zeNU::nuCompactSplineProjectEvaluator to supply the scalar function (for
// a projection onto a spline, typically the dot product of the spline's
// tangent with the vector to the point) and finds a sign change of it by
// widening an interval, then its root by Brent's method (R. P. Brent,
// "Algorithms for Minimization without Derivatives", 1973). Both calls keep
// no state; they are as thread-safe as the caller's function.

namespace zeNU {

class nuCompactSplineProjectEvaluator {
public:
  virtual ~nuCompactSplineProjectEvaluator() = default;
  // The function value at parameter t.
  virtual double evaluate(double t) const = 0;
};

// Widens [a, b] until f(a) and f(b) have opposite signs (or one is zero):
// the end with the smaller |f| moves outward by the interval's length.
// status 0 with the bracket in a, b; 1 after 50 moves without one (a, b
// hold the last interval). At most 52 evaluations.
void evalSplineProjectionDomain(const nuCompactSplineProjectEvaluator& f, double& a, double& b, int& status);

// A root of f in [a, b] to within tol (absolute, in the parameter):
// inverse quadratic or secant steps safeguarded by bisection. status 0 with
// the root; 1 when f(a) and f(b) have the same sign (b is returned); 2
// after more than 100 evaluations (the last estimate is returned). An end
// where |f| < tol is returned at once.
double evalSplineProjectionBrents(const nuCompactSplineProjectEvaluator& f, double a, double b, double tol,
                                  int& status);

}  // namespace zeNU
