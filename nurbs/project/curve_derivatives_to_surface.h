#pragma once
// A 3-D curve's point and derivatives carried onto a surface: the nearest
// point on the surface (or on a parameter-space curve of it) and the
// derivatives of the surface curve whose parameter derivatives solve the
// normal equations. Outputs go into caller storage; plain calls on the
// caller's thread.

struct nu_spline;
struct nu_surface;

// A 3-D curve's point P and derivatives D1 .. D3 (up to order, 0 .. 3)
// carried onto the surface: the nearest point of P on the surface, or,
// with pc (a parameter-space curve of the surface; may be null) and refine
// 0, the point of pc whose surface point is nearest P (at most 10 Newton
// steps from pc's nearest point). S receives the surface point, D1 .. D3
// out the surface curve's derivatives whose parameter derivatives solve the
// normal equations; fix 0 keeps v constant (u' only), fix 1 u constant,
// other values both. u_out, v_out receive the point's parameters.
// Returns 1, or 0 for order outside 0 .. 3, a failed search or a singular
// system. Outputs of orders above order are untouched.
int nu_crv_derivs_to_srf(int order, int fix, const double* P, const double* D1, const double* D2,
                         const double* D3, nu_surface* srf, nu_spline* pc, int refine, double* S, double* D1_out,
                         double* D2_out, double* D3_out, double* u_out, double* v_out);
