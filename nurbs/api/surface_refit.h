#pragma once
// Refits of a surface within a tolerance by a surface of another structure
// (fewer knots, no multiple knots, non-rational, uniform, the structure of
// another surface), through the kernel's knot removal and its
// least-squares fits to point sets. The given surface is never changed;
// results are new surfaces owned by the caller (nu_delete), and *out is
// null whenever a non-zero code is returned. Samples are taken at 0.5 /
// sqrt(tol) per unit length. Nothing goes to the error hook. Cost: one
// sparse least-squares solve per fitting pass over the samples (the
// uniform refit samples at most about 10000 interior points, the fit
// limits the result to 100 spans each way).

struct nu_surface;

// A copy of S with every knot removed whose removal stays within tol, in u
// (dir 0), v (1) or both (2). 0; -1 when knot removal fails or S is null.
int NUI_refitSurfaceReduce(nu_surface* S, int dir, double tol, nu_surface** out);
// The refit without multiple knots (nu_srf_lsq_refit_to_surface_skn) with
// corner flag a and knot mode b. The kernel's status.
int NUI_refitSurfaceNoMults(nu_surface* S, double tol, int a, int b, nu_surface** out);
// The boundaries-first least-squares refit (nu_srf_lsq_fit_to_surface). 0;
// -1 when the fit fails or gives nothing.
int NUI_refitSurfaceToTolerance(nu_surface* S, double tol, nu_surface** out);
// S refitted on the structure of T (NUI_buildSurfaceToMatch), the result
// on T's domain. 0, or the fitting status; 1 for a null argument.
int NUI_refitSurfaceMatch(nu_surface* S, nu_surface* T, double tol, nu_surface** out);
// S refitted by a non-rational surface after its iso-splines through node0
// (NUI_buildNonRationalSurface in the knot mode; a non-zero mode lets the
// fit halve spans), the four corners and their normals held with corner
// set. 0, or the fitting status; 1 for a null argument or no template.
int NUI_refitSurfaceNonRational(nu_surface* S, double tol, int knot_mode, int corner, nu_surface** out);
// S refitted by a polynomial 3-D surface of nu x nv uniform spans and
// degrees mu, mv on S's domain with S's forms. Each side is fixed first: a
// pole side collapses to S's pole point, a side of a closed direction's
// maximum repeats the minimum side, a side across a periodic direction is
// left free, any other side is fitted to S's boundary curve with its end
// points and end tangents held; then the interior samples are fitted with
// the fixed sides held (spans refined only where the count differs from
// S's). 0; 1 for a null argument, a surface not of dimension 3 or a side
// that could not be fitted; otherwise the fitting status.
int NUI_refitSurfaceUniform(nu_surface* S, int nu, int nv, int mu, int mv, double tol, nu_surface** out);
