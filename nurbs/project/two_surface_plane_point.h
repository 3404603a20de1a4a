#pragma once
// The point that lies on two surfaces and on a plane, by Newton steps in
// both surfaces' tangent planes.

struct nu_srfdat;

// A and B: surface data records (surface, its (u, v) updated in place, the
// P, Pu, Pv and N slots filled by every pass; the extra pointer may name a
// parameter box, two parameter pairs, that the steps are clamped to). Q
// and M: the plane's point and unit normal. X receives the last estimate.
// Returns the pass (1 to 17) at which X lay within tol of both surface
// points; 0 when a normal or the common line degenerates or after 17
// passes; -1 when the tangent planes are parallel; -2 when the plane is
// parallel to their common line; -3 when a tangent-plane step fails.
int nu_x_sspl_it(nu_srfdat* A, nu_srfdat* B, const double* Q, const double* M, double* X, double tol);
