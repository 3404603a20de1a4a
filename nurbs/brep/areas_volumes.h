#pragma once
// Areas and volumes of curves and surfaces. A curve's signed area about a
// point c is 1/2 of the integral of ((Q - c) x Q') . N over its parameter
// range (for a two-dimensional curve the wedge a0 b1 - a1 b0 replaces the
// dot product with N): positive for a counter-clockwise curve seen from
// the tip of N, and for a closed curve independent of c. N is not
// normalised and is read only for curves whose dimension is not 2 (there
// it may be null; a curve of another dimension without N measures 0). The
// curve measures work span by span on Beziers of the kernel's pool:
// degree-1 spans in closed form, the others by Romberg integration to the
// tolerance (an absolute tolerance on the area) shared out equally.
// A span whose integration does not converge still adds its last estimate
// and is counted. The surface measures integrate over the parameter domain
// span by span (surface_integration.h) and return its status. Nothing goes
// to the error hook.

struct nu_crvs_list;
struct nu_curve;
struct nu_spline;
struct nu_surface;

// The absolute signed area of the spline about the middle of its box;
// *count = the spans that did not converge. A null spline: 0, count
// untouched. Cost: one Bezier conversion and integration per span.
double nu_area_bs(nu_spline* bs, const double* N, double tol, int* count);
// The signed area of the curve about the middle of its box (each spline
// gets tol / nbs); *count = the splines with a span that did not converge.
// A null curve: 0, count untouched.
double nu_signed_area_crv(nu_curve* crv, const double* N, double tol, int* count);
// Its absolute value.
double nu_area_crv(nu_curve* crv, const double* N, double tol, int* count);
// The area of a list of curves (each gets tol / n) about the first control
// point of its first curve: a curve that does not start within NU_tol_dist
// of the previous one's end negates the running sum before it is added, so
// a chain is one closed curve and loops of one orientation alternate in
// sign (outer loop, hole, island, ...). The absolute value; *count = the
// curves with a span that did not converge. Both are set to 0 first; a
// null list leaves them 0.
double nu_area_crvl(nu_crvs_list* list, const double* N, double tol, int* count);

// The area of the surface (the length of Su x Sv integrated over its
// domain to the absolute tolerance tol) into *area: the status of the span
// walk (0, 1 or 2; -1 for a surface without domain or spans); 1 for a null
// surface (area untouched).
int nu_area_srf(nu_surface* srf, double tol, double* area);
// Three times the signed volume of the cone from O over the surface ((P -
// O) . (Su x Sv) integrated), positive where Su x Sv points away from O;
// over the surfaces of a closed set with outward normals the sum is three
// times the enclosed volume. Status as nu_area_srf.
int nu_vol_srfs(nu_surface* srf, const double* O, double tol, double* volume);

// The integrand data of nu_vol_srf_fn (and of the moment integrand): the
// surface, then the reference point.
struct nu_srf_ref_data {
  nu_surface* srf;
  const double* O;
};
// The integrands (u, v), data: data's first member is the surface (for
// nu_vol_srf_fn a nu_srf_ref_data). |Su x Sv|; (P - O) . (Su x Sv). An
// evaluation failure gives 0.
double nu_area_srf_fn(const double* uv, void* data);
double nu_vol_srf_fn(const double* uv, void* data);
