#pragma once
// Making two splines compatible: one degree, one rational form, one domain
// and one knot vector with the same multiplicities, so that their control
// points correspond one to one (for surfaces through boundary curves,
// skinning and spline arithmetic). Everything works in place; knots are
// compared by value. Nothing goes to the error hook.

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"

// The same distinct knots: splines on different domains are first mapped
// to [0, 1]; each knot of one that lies more than eps away from every knot
// of the other is inserted (multiplicity 1) into the other. Current nodes
// end at node0. 0 done; 1 refused (null spline, eps < 0, a domain shorter
// than NU_tol_mach).
int nu_bs_kn_refine_eps(nu_spline* p, nu_spline* q, double eps);
// The same multiplicities: where two interior knots lie within eps, the one
// with fewer copies is raised (up to its degree) to the other's count. 0;
// 1 for a null spline.
int nu_bs_knmlt_compat_eps(nu_spline* p, nu_spline* q, double eps);
// Makes knots closer than eps_p + eps_q equal, at the mean weighted so that
// the spline with the larger tolerance moves more (the shapes change within
// the tolerances). Nothing for a null spline or eps_p + eps_q not above
// NU_tol_mach.
void nu_kn_compat_eps(nu_spline* p, double eps_p, nu_spline* q, double eps_q);
// The whole chain: the higher degree for both, both clamped when one is,
// one rational form with end weights 1 (homogeneous storage is brought to
// (x, w) when the other is real), the mean domain, knots within the
// tolerances (scaled to the new domain) made equal, then the same knots and
// multiplicities. 0 done; 1 for a null spline, a refused degree raise, an
// end that cannot be clamped or a domain shorter than NU_tol_mach (the
// splines may already have been changed by earlier steps).
int nu_bs_compat_eps(nu_spline* p, double eps_p, nu_spline* q, double eps_q);
// nu_bs_compat_eps with NU_tol_knot for both.
int nu_bs_compat(nu_spline* p, nu_spline* q);
// Every spline of the list's ring (nbs splines from bs0, as a curve holds
// them) made compatible with the first: each one that is not gets the
// first's domain, and if that is not enough nu_bs_compat_eps (first, 0,
// spline, eps); when that happened (for more than one spline, or in a list
// of more than two), a second pass hands the first spline's gathered knots
// to every spline no longer compatible. 0 (also for a null list or fewer
// than two splines); 1 when a compatibility step failed.
int nu_bsl_compat_eps(nu_curve* list, double eps);
