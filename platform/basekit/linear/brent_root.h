#pragma once
// zeLinear::brentsIteration: a root of a one-variable function on a bracket
// by Brent's method (inverse quadratic interpolation and secant steps,
// bisection whenever they do not shrink the bracket fast enough).

namespace zeLinear {

// A real function of one real variable; callers derive and implement
// evaluate. evaluate may write the implementer's own state (it is not
// const), so one object serves one search at a time.
class evalFunction {
public:
  virtual ~evalFunction() = default;
  virtual double evaluate(double x) = 0;
};

// A root of f on [a, b] (either order) into root. f(a) and f(b) must not
// have the same strict sign (a zero at either end is that end). The search
// stops when the bracket is narrower than 2 (tol + 4 eps |x|) or f is
// exactly zero. Returns 0 on success; 1 with root unchanged when the ends
// do not bracket a sign change, when a value is not finite, or when 200
// steps do not converge. At most 202 calls of f; nothing throws unless f
// does.
int brentsIteration(evalFunction& f, double a, double b, double tol, double& root);

}  // namespace zeLinear
