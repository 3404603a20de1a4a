#pragma once
// Ready-made conditions on a numbered least-squares system
// (curves/lsq_equations.h): points and derivatives of an object equal to
// values, on planes and lines, parallel or orthogonal to vectors, linear
// combinations over several objects and of control points. Each comes hard
// (_h, hc: every equation kept exactly) and soft (_s, sc: the same equations
// with weight w, the argument before the status).
//
// Statuses: 0 all equations stored; otherwise the largest submission status
// seen (1 empty, 2 inconsistent, 3 no room, 911 abort; later equations are
// still submitted after a non-zero one unless said); -1 a condition that
// needs the coordinate model in the point model; -2 a spline condition on
// another object; -3 a line or tangent in a dimension other than 2 and 3.
// A refused condition adds nothing. t is a parameter point (npar reals),
// orders one signed int per parameter (negative: from the left at a knot),
// vectors have the object's dimension.

#include "nurbs/curves/lsq_equations.h"

// x·(∂ᵒP)_c = value, one equation (the hard form submits only when the
// terms were added without fault).
void nu_mvls_hc_dpi(nu_mvls* ls, double x, double value, int k, const double* t, const int* orders, int c,
                    int* status);
void nu_mvls_sc_dpi(nu_mvls* ls, double x, double value, int k, const double* t, const int* orders, int c,
                    double w, int* status);
// x·∂ᵒP = value (0 for null): one vector equation in the point model, one
// per coordinate in the coordinate model.
void nu_mvls_hc_dp(nu_mvls* ls, double x, const double* value, int k, const double* t, const int* orders,
                   int* status);
void nu_mvls_sc_dp(nu_mvls* ls, double x, const double* value, int k, const double* t, const int* orders,
                   double w, int* status);
// The object passes through the point at t.
void nu_mvls_at_pt_h(nu_mvls* ls, const double* point, int k, const double* t, int* status);
void nu_mvls_at_pt_s(nu_mvls* ls, const double* point, int k, const double* t, double w, int* status);
// Σ x_i·∂^{o_i}P_{k_i}(t_i) = value over count terms (dimension of the first
// term's object); the soft form stops at 911.
void nu_mvls_hc_deq(nu_mvls* ls, int count, const double* x, const int* k, const double* const* t,
                    const int* const* orders, const double* value, int* status);
void nu_mvls_sc_deq(nu_mvls* ls, int count, const double* x, const int* k, const double* const* t,
                    const int* const* orders, const double* value, double w, int* status);
// Σ c_i·(control point mx_i of object k_i) = value (0 for null).
void nu_mvls_hc_mx_eqn(nu_mvls* ls, int count, const double* c, const int* k, const int* const* mx,
                       const double* value, int* status);
void nu_mvls_sc_mx_eqn(nu_mvls* ls, int count, const double* c, const int* k, const int* const* mx,
                       const double* value, double w, int* status);

// Coordinate model only. N·P(t) = N·Q.
void nu_mvls_on_plane_h(nu_mvls* ls, int k, const double* t, const double* Q, const double* N, int* status);
void nu_mvls_on_plane_s(nu_mvls* ls, int k, const double* t, const double* Q, const double* N, double w,
                        int* status);
// P(t) on the line through Q along D (two equations in 3-D, one in 2-D).
void nu_mvls_on_line_h(nu_mvls* ls, int k, const double* t, const double* Q, const double* D, int* status);
void nu_mvls_on_line_s(nu_mvls* ls, int k, const double* t, const double* Q, const double* D, double w,
                       int* status);
// N·∂P/∂t_i = 0 for every parameter i.
void nu_mvls_normal_h(nu_mvls* ls, int k, const double* t, const double* N, int* status);
void nu_mvls_normal_s(nu_mvls* ls, int k, const double* t, const double* N, double w, int* status);
// V·∂ᵒP(t) = 0.
void nu_mvls_orth_h(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, int* status);
void nu_mvls_orth_s(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, double w,
                    int* status);
// ∂ᵒP(t) parallel to V: rows Σ_j (V_i V_j - δ_ij |V|²) D_j = 0; the hard form
// leaves out the row of the largest |V_i| (the first on a tie) and submits
// nothing for V = 0.
void nu_mvls_parallel_h(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, int* status);
void nu_mvls_parallel_s(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, double w,
                        int* status);
