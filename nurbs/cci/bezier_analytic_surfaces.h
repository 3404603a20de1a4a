#pragma once
// Bezier spans against analytic surfaces (plane and planar quadrilateral,
// cylinder, cone, sphere, torus) in closed form. That a span point lies on
// the surface is one polynomial F in the span's parameter; the numerator of
// the derivative of F over the matching power of the weight polynomial
// gives the places where the span comes nearest to or goes farthest from
// the surface. Span points of both lists that lie on the surface within the
// header's eps, the span's crossings of the surface's knot lines and its
// end points on the surface become curve/surface intersection nodes with
// side codes, merged into the header's ring, which is then cleaned.
//
// A span Z is a one-span spline of dimension 3 (a pooled Bezier copy or
// any one-span spline); its parameter interval is [t(node0), t(noden)].
// Parameter lists are ascending in that interval; a count of -1 means the
// polynomial vanishes (the span lies in the surface) and adds no node.
// Root arrays hold 4m + 1 values and extremum arrays 8m + 1 (m the span's
// degree). The header's surface is a kernel surface (nu_surface), its
// analytic description computed on demand (surfaces/analytic_descriptions.h).
// Plain calls on the caller's thread; the span's and the surface's
// current nodes may move. Nothing goes to the error hook.

#include "nurbs/cci/analytic_surface_polynomials.h"
#include "nurbs/core/intersection_headers.h"

struct nu_spline;

// Family members: both lists of span Z against the header's surface from
// its analytic description, and their points on the surface as nodes
// merged into the header's ring (nu_Bez_iconic_eps). *status 0; 1 when the
// surface has no description of the member's type (counts 0); 2 when a
// node could not be made. The plane member serves types 1 and 21; a cone
// whose end radii differ by at most eps is taken as the cylinder through
// its first end circle.
void nu_x_Bez_pln_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status);
void nu_x_Bez_cyl_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status);
void nu_x_Bez_cne_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status);
void nu_x_Bez_sph_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status);
void nu_x_Bez_tor_eps(nu_spline* Z, nu_xcs_header* h, double* roots, int* nroots, double* extrema,
                      int* nextrema, int* status);

// Nodes at the listed parameters (roots, then extrema; negative counts add
// nothing) whose span points lie on the header's surface within its eps,
// merged into the header's ring. *status 0; 1 when the on-surface test
// failed (no node there); 2 when a node could not be made.
void nu_Bez_iconic_eps(nu_spline* Z, nu_xcs_header* h, int nroots, const double* roots, int nextrema,
                       const double* extrema, int* status);

// Nodes where span Z crosses the surface's knot lines (every distinct u
// and v knot, an edge collapsed to a pole skipped) within the header's
// eps, merged into the header's ring. *status 0; 1 when a curve pair
// failed; 2 when a node could not be made.
void nu_x_Bez_knt_eps(nu_spline* Z, nu_xcs_header* h, int* status);

// Nodes at the span's ends when they lie on the surface within eps.
// *status 0; 1 when the on-surface test failed; 2 when a node could not be
// made.
void nu_Bez_srf_ends_eps(nu_spline* Z, nu_xcs_header* h, int* status);

// Span Z against the header's analytic surface: the member of its type
// (other types: nothing at all), knot lines, ends, side codes, merged into
// the header's ring, which is then cleaned. *status 0; else the last step
// that failed: 1 the member, 2 knot lines, 3 ends, 4 side codes (the other
// steps still run). O(m² + nodes²) plus the knot lines.
void nu_x_Bez_srf_spec_eps(nu_spline* Z, nu_xcs_header* h, int* status);

// Every span of spline bs (zero-length spans skipped) whose box comes
// within eps + NU_tol_dist of the surface's box, as a pooled Bezier copy,
// through nu_x_Bez_srf_spec_eps; bs's current span is its first
// afterwards. *error 1 when a span could not be copied or reported a
// status, else 0.
void nu_x_bs_srf_spec_eps(nu_spline* bs, nu_xcs_header* h, int* error);
