#pragma once
// Offset surfaces: the surface at a signed distance d along the normal
// (Su x Sv) of a given surface, as a new surface. Planes, cylinders, cones,
// spheres and tori (by their analytic descriptions) are offset exactly by
// moving control points; other surfaces, and analytic offsets that would
// collapse, are approximated by adaptive bicubic interpolation of the exact
// offset or by a least-squares fit. A surface with collapsed edges is cut
// back a little there first (the offset direction is undefined at a pole),
// offset and extended back. Results belong to the caller; inputs are not
// changed (the analytic descriptions consulted are cached on them). Nothing
// goes to the error hook.

struct nu_surface;
struct nu_cpoint;

// The offset of srf by d within tol. n >= 1: bicubic interpolation with at
// most n refinement passes, collapsed edges cut back 10% into their end
// span first; n < 1: the least-squares fit, no cutting. A sphere goes to
// its exact offset directly. *status 0; 2 when the interpolation, 3 when
// the least-squares fit reports a failure, 4 when the least-squares fit
// reached its bound of work (NU_LSQ_MAX_REFIT_SPANS, row_column_fitting.h)
// (whatever surface it made is returned). Null for a null surface or when
// the method gives nothing. With spans, a budget of the least-squares fit
// shared by several offsets: on entry the most spans the fit may make
// (more than NU_LSQ_MAX_REFIT_SPANS counts as that), on return the spans
// it made (0 when no fit ran).
nu_surface* nu_srf_offset(nu_surface* srf, double d, double tol, int n, int* status, long long* spans = nullptr);

// Exact offsets of one analytic type (plane or quadrilateral, cylinder,
// cone, sphere, torus): a new surface, or null when the surface is not of
// that type or the offset would collapse (radius below 1e-8, tube radius
// below NU_tol_dist). *status 0.
nu_surface* nu_pln_off(nu_surface* srf, double d, int* status);
nu_surface* nu_cyl_off(nu_surface* srf, double d, int* status);
nu_surface* nu_cne_off(nu_surface* srf, double d, int* status);
nu_surface* nu_sph_off(nu_surface* srf, double d, int* status);
nu_surface* nu_tor_off(nu_surface* srf, double d, int* status);

// A new chain of one-dimensional points holding the distinct u (v) knot
// values of the domain, node0's to noden's (nu_db_cpts frees it); null for
// a surface without a grid.
nu_cpoint* nu_cpts_u_kn(const nu_surface* srf);
nu_cpoint* nu_cpts_v_kn(const nu_surface* srf);
