#pragma once
// The quadratic along a generator of a ruled surface against a quadric
// partner, I K² + 2 F K + H = 0 with I, F functions of the generator angle
// t and H constant: its two root branches K = (sign sqrt J - F) / I
// (J = F² - H I), the derivative of a branch with respect to t, and the
// angles where the branches meet (J = 0). Shared by the cone/cone,
// cylinder/cone and sphere/cone intersections. Nothing here allocates.

// I, F, H, J and the first two t-derivatives of I, F and J at one angle.
struct nu_qb_terms {
  double I, dI, ddI;
  double F, dF, ddF;
  double H;
  double J, dJ, ddJ;
};

// The terms with J = F² - H I and its derivatives.
nu_qb_terms nu_qb_make(double I, double dI, double ddI, double F, double dF, double ddF, double H);

// The root of branch sign (+1, -1): 0 when J < -1e-8 (the generator misses
// the partner) or the root escapes to infinity (I vanishes on that
// branch); J below dblRoot: the double root -F / I. Otherwise the root in
// the form that keeps its digits (-H / (F + sign sqrt J) when sign F > 0).
int nu_qb_root(const nu_qb_terms& q, int sign, double dblRoot, double* K);

// The derivative K' D + K D' of the branch's point a + K D(t) (frame
// coordinates) into d. Where J is not above tol (the branches meet): J'
// beyond +-tol gives the generator direction +-sign D; otherwise the one
// -sided limit at the stored piece ends (t within 1e-12 of start: leaving
// it, of end: arriving), and 0 (undefined) at any other angle.
int nu_qb_derivative(const nu_qb_terms& q, int sign, double K, const double* D, const double* dD, double tol,
                     double t, double start, double end, double* d);

// The angles where J(t) vanishes, with F = f0 + f1 cos t + f2 sin t and
// I = i0 + i1 cos t + i2 sin t + i3 cos² t + i4 cos t sin t + i5 sin² t:
// the candidates of nu_ssx_rooter on J written as P(cos t) + sin t Q(cos t)
// kept where |J(t)| < 1e-6 (J evaluated by the caller's function), appended
// from *count on; angle must have room for 8 more.
void nu_qb_branch_angles(const double* f, const double* i, double H, double (*J)(double t, const void* ctx),
                         const void* ctx, double* angle, int* count);
