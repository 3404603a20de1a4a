#pragma once
// The trial point of a safeguarded one-dimensional minimisation: the
// stationary point of the cubic Hermite interpolant of a function through
// (s0, d0, g0) and (s1, d1, g1), values d and derivatives g at the bracket
// ends s0 < s1.

// The root of the interpolant's derivative that lies strictly inside
// (s0, s1) (the one at (-b - sqrt(disc)) / 6f first); the midpoint when
// neither does, when the cubic coefficient is below tol in magnitude or
// when the derivative has no real root. Pure; O(1).
double wq_cubic_step(double s0, double d0, double g0, double s1, double d1, double g1, double tol);
