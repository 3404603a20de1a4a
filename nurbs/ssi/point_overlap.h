#pragma once
// Whether two surfaces coincide (overlap) at a given pair of parameters:
// the closed-form answer for analytic pairs and coplanar planar surfaces,
// else the comparison of the two surfaces' second-order forms in their
// common tangent plane. Nothing is allocated; the surfaces' descriptions
// may be computed and attached and their current nodes move.

struct nu_surface;

// The number of directions (0, 1 or 2) along which A at uvA and B at uvB
// agree to second order in their common tangent plane, or a negative value
// when they agree in every direction; -1 with *err set when an evaluation
// fails or the tangent frame cannot be had (*err 0 otherwise).
int nu_xss_n_ov_pt(const double* uvA, nu_surface* A, const double* uvB, nu_surface* B, int* err);

// Non-zero when A and B overlap at the two parameter points: the answer of
// the analytic coincidence test when the pair is analytic, 1 when A is
// planar within eps and B lies in its plane within eps, else the negative
// count of nu_xss_n_ov_pt (0 when it is not negative). 0 on error (*err
// set).
int nu_xss_q_ov_pt(const double* uvA, nu_surface* A, const double* uvB, nu_surface* B, double eps, int* err);
