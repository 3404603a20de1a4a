#pragma once
// Least-squares conditions tied to geometry: spline tangents and surface
// normals, links that keep a spline point at its offset from surface
// points, and conditions taken from another surface by projection. Hard
// (_h) and soft (_s, weight before the status) as in
// curves/lsq_conditions.h, with its status conventions. Projections use
// nu_cls_pt_srf; the ones whose foot is outside the surface's domain or not
// along its normal add nothing and report 1.

#include "nurbs/curves/lsq_equations.h"

// Spline k's first derivative at t parallel to T (-2 not a spline, -3 a
// dimension other than 2 and 3, -1 the point model).
void nu_mvls_bs_T_h(nu_mvls* ls, int k, const double* t, const double* T, int* status);
void nu_mvls_bs_T_s(nu_mvls* ls, int k, const double* t, const double* T, double w, int* status);
// N·P_u(t) = 0 then N·P_v(t) = 0 (-1 the point model).
void nu_mvls_srf_N_h(nu_mvls* ls, int k, const double* t, const double* N, int* status);
void nu_mvls_srf_N_s(nu_mvls* ls, int k, const double* t, const double* N, double w, int* status);
// K(t) - S(u, v) keeps its current value (K spline ks, S surface kf); hard
// for a null weight pointer.
void nu_mvls_link_bs_srf_pt(nu_mvls* ls, int ks, double t, int kf, const double* uv, const double* w,
                            int* status);
// K(t) - (1/count) Σ S(uv_i) keeps its current value.
void nu_mvls_link_bs_srf_pt_cen(nu_mvls* ls, int ks, int count, double t, int kf, const double* const* uv,
                                const double* w, int* status);
// Projects X onto S: 0 accepted (foot along S's normal, inside the domain),
// else 1; uv and F (when not null) get the foot found.
int nu_mvls_project_srf(nu_surface* S, const double* X, double* uv, double* F);
// Q projected onto S at w; object k at w passes through Q.
void nu_mvls_fit_psrf_P_h(nu_mvls* ls, int k, const double* Q, nu_surface* S, int* status);
void nu_mvls_fit_psrf_P_s(nu_mvls* ls, int k, const double* Q, nu_surface* S, double w, int* status);
// Object k's current point at t projected onto S; the object at t passes
// through the foot.
void nu_mvls_match_srf_P_h(nu_mvls* ls, int k, const double* t, nu_surface* S, int* status);
void nu_mvls_match_srf_P_s(nu_mvls* ls, int k, const double* t, nu_surface* S, double w, int* status);
// Q projected onto S at w: object k passes through Q at w and its partials
// there are perpendicular to N, each scaled by 1/(|S_u| + NU_tol_dist)
// (resp. S_v). The soft form weighs the normal equations with wn, the point
// with wp. Coordinate model only (-1).
void nu_mvls_fit_srf_N_h(nu_mvls* ls, int k, const double* Q, const double* N, nu_surface* S, int* status);
void nu_mvls_fit_srf_N_s(nu_mvls* ls, int k, const double* Q, const double* N, nu_surface* S, double wn,
                         double wp, int* status);
// Object k's current point at t projected onto S: with the point flag the
// object passes through the foot, then its partials at t are perpendicular
// to S's unit normal at the foot. The soft form always adds the point (weight
// wp) and scales the normal equations by 1/(|P_u| + NU_tol_dist) (resp.
// P_v), weight wn. Coordinate model only (-1).
void nu_mvls_match_srf_N_h(nu_mvls* ls, int k, const double* t, nu_surface* S, int point, int* status);
void nu_mvls_match_srf_N_s(nu_mvls* ls, int k, const double* t, nu_surface* S, double wp, double wn,
                           int* status);
// A three-parameter record's map F (coordinate model, not tested): the
// image of parameter direction d at t parallel to V (B1·D_d F = 0 and
// B2·D_d F = 0 with the frame of V); or the plane with normal N at t mapped
// to a plane with normal V (V·D_B1 F = 0 and V·D_B2 F = 0 with the frame of
// N). Hard conditions.
void nu_mvs3_modify_direction_h(nu_mvls* ls, int k, const double* t, const double* d, const double* V, int* status);
void nu_mvs3_modify_normal_h(nu_mvls* ls, int k, const double* t, const double* N, const double* V, int* status);
