#pragma once
// Cross-sections of the variable-radius fillet: the position of the rolling
// ball at one spine parameter (touching the side objects, its center in the
// spine's normal plane), how its contacts move along the spine, and the
// oriented surface normal with its derivatives all of them use. Plain calls
// on the caller's thread; nothing goes to the error hook.

struct nu_ob;
struct nu_surface;
struct wq_vfi_ve;
struct wq_vfi_xse;

// The surface at (u, v) with its partials, unit normal n = unit(Su × Sv) and
// the derivatives of n along u and v (3 doubles each; any output may be
// null). side -1 negates n and both derivatives. 0, or -1 when the surface
// cannot be evaluated or its normal vanishes (|Su × Sv|² < NU_tol_mach10).
int wq_srf_nrm_eval(nu_surface* surface, int side, double u, double v, double* point, double* su, double* sv,
                    double* normal, double* dnormal_u, double* dnormal_v);
// The same for a face or surface seen from side (the face's flipnorm taken
// into account, wq_vfi_obj_get_fsrf); -1 also for other objects.
int wq_obj_nrm_eval(nu_ob* object, int side, double u, double v, double* point, double* su, double* sv,
                    double* normal, double* dnormal_u, double* dnormal_v);

// Solves the ball at spine parameter u over the segment list and the radius
// law: 1 with the section's values filled (links untouched), or 0 when no
// pair of side objects gives a ball whose contacts lie on their faces and
// move forwards along the spine. Side pairs are tried from the covering
// segment on around the list. Cost: at most 17 ball steps per pair, plus
// two closest-point searches per pair.
int wq_vfi_xse_calc_u(wq_vfi_ve* head, nu_ob* law, double u, wq_vfi_xse* section);

// Unit motions of the contact parameters (duv_a, duv_b, 2 doubles) and of
// the contact points (dcontact_a, dcontact_b, 3 doubles) along the spine
// for a ball of radius r (changing at dr) at contacts uv_a, uv_b, the spine
// point P with derivatives T and T2. sides are effective sides. The
// outputs start as (1, 0) and (1, 0, 0). 0, or -1 when a normal cannot be
// evaluated or a motion system is singular.
int wq_vfi_set_duv_dV(nu_surface* surface_a, int side_a, const double* uv_a, nu_surface* surface_b, int side_b,
                      const double* uv_b, double r, double dr, const double* P, const double* T,
                      const double* T2, double* duv_a, double* dcontact_a, double* duv_b, double* dcontact_b);

// Scales the section's motions so that its center moves at speed scale:
// refreshes r and dr from the law, sets dcenter, scales duv_a and duv_b and
// recomputes the contact motions. 1, or 0 when a center velocity is shorter
// than 0.01 NU_tol_dist or a normal or the radius cannot be evaluated.
int wq_vfi_xse_set_derivs(wq_vfi_xse* section, nu_ob* law, double scale);
