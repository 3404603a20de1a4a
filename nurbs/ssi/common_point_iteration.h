#pragma once
// A common point of two surfaces near two parameter pairs: the point of
// their intersection curve nearest the mid-point of two start points,
// found by the two-surface tangent-plane iteration.

struct nu_surface;

// Starts from (u, v) = uvA0 on A and uvB0 on B and moves both to the
// point of the surfaces' intersection nearest M, the mid-point of PA0 and
// PB0 (nu_d_pt_ss_it over the whole domains, tolerance 0.01 NU_tol_dist).
// On success: uvA, uvB the parameters reached, PA, PB the surfaces' points
// there, *dist = |PA - M| (how far the common point lies from the start),
// and the iteration's step count (positive) is returned. 0 when the
// iteration fails (a vanishing normal, tangent planes that do not cross,
// no convergence); the outputs then hold the last step's values. Inputs
// and outputs may share storage. Cost: at most 17 steps of two first-order
// evaluations. The surfaces' current nodes move.
int nu_uvuv_to_ss_it(nu_surface* A, nu_surface* B, const double* uvA0, const double* uvB0, const double* PA0,
                     const double* PB0, double* uvA, double* uvB, double* PA, double* PB, double* dist);
