#pragma once
// Contours (plane sections), horizons (silhouettes) and draft curves of a
// surface as zero sets of derived functions (cci/derived_patches.h) solved
// by the zero-set engine (cci/zero_set_resolution.h).
//
// The plain entry points deliver 3-D curves in an NU_XSS_3D_HEADER: one
// rational cubic curve per zero curve in x_crvs, closed ones with form 1;
// x_pts and x_crvs_ov stay empty. The _2crv ones deliver the curve
// segments of an NU_XSS_HEADER, each with the 3-D curve (crv) and the
// curve in the surface's parameter plane (pcrvA, dimension 2). tol is the
// fitting tolerance; *status is 0 or the failure of the fit (the 3-D
// header then has no curves); *dropped (nullable) counts the pieces of
// zero curves left out (unresolved roots and unfitted pieces), 0 for a
// complete result. Surfaces are borrowed. Not re-entrant.

struct nu_surface;
struct nu_xss_3d_header;
struct nu_xss_header;

// The sections with the plane through P with normal N: a new 3-D header
// (srfA null, srfB the surface, ftol tol), refined.
nu_xss_3d_header* nu_srf_contour(nu_surface* srf, const double* P, const double* N, double tol, int* status,
                                 int* dropped = nullptr);
// The same as a new segment header.
nu_xss_header* nu_srf_contour_2crv(nu_surface* srf, const double* P, const double* N, double tol, int* status,
                                   int* dropped = nullptr);
// The horizon for the view direction p (eye 0) or from the eye point p
// (eye non-zero): a new 3-D header, refined.
nu_xss_3d_header* nu_srf_horizon(nu_surface* srf, const double* p, int eye, double tol, int* status,
                                 int* dropped = nullptr);
// On a header the caller built (srfB the surface, ftol the tolerance):
// contour data (a, b, c, d) of the plane a x + b y + c z + d = 0, horizon
// data (ex, ey, ez, e). Return the header's surface.
nu_surface* nu_contour(double* data, nu_xss_3d_header* h, int refine, int* status, int* dropped = nullptr);
nu_surface* nu_horizon(double* data, nu_xss_3d_header* h, int refine, int* status, int* dropped = nullptr);
int nu_contour_2crv(double* data, nu_xss_header* h, int refine, int* status, int* dropped = nullptr);
int nu_horizon_2crv(double* data, nu_xss_header* h, int refine, int* status, int* dropped = nullptr);
// The curves where the surface normal makes the angle (radians) or its
// supplement with the direction (any non-zero length).
nu_surface* nu_draft(const double* direction, double angle, nu_xss_3d_header* h, int refine, int* status,
                     int* dropped = nullptr);
// The reflection lines: where the direction a mirrored in the surface makes
// with b the angle whose cosine is x. A zero a or b gives no curve.
nu_surface* nu_reflect_zero(nu_xss_3d_header* h, const double* a, const double* b, double x, int refine, int* status,
                            int* dropped = nullptr);
