#pragma once
// Real roots of a scalar Bezier polynomial on an interval. Plain
// arithmetic on the caller's thread; nothing goes to the error hook.

// Roots in [a, b] of the scalar Bezier with coefficients c[0..n] on [a, b],
// ascending, by the sign changes of its derivatives from the top level
// down (a double root is found where the value's sign is 0 within
// NU_tol_mach10). a is put first when include_a is set and the value there
// is 0, b appended likewise; roots at the ends are otherwise left out.
// roots holds n values. Returns the count. Degrees above 7 take their
// difference table from the memory hooks. O(n² log(1/tol)).
int nu_Bez_zero(const double* c, int n, double a, int include_a, double b, int include_b, double* roots);
