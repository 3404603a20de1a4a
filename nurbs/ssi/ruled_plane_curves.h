#pragma once
// Closed-form intersection of a plane with a cone or a cylinder: the
// intersection is swept by the angle of the ruled surface's generator, the
// point on each generator solving a linear equation, and every kept piece
// becomes an exact conic arc. A plane through the cone's apex, or parallel
// to the cylinder's axis, cuts straight generator segments instead.
//
// Frame coordinates are coordinates in the plane's frame (O, X, Y, Z).
// The brep's analytic face pairs fill the context themselves, so its field
// order is fixed. Plain calls on the caller's thread; the solves allocate
// only their results.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

// Cone/plane and cylinder/plane parametrisation.
struct nu_qp_pcrv_dat {
  nu_surface* srf0;  // the cone or cylinder
  nu_surface* srf1;  // the plane
  double k;          // cone slope (r1 - r2) / h (negative), or the cylinder radius
  double Z[3];       // the plane's unit normal
  double X[3], Y[3];  // completion of Z to a right-handed frame
  double O[3];        // the plane's origin
  double a[3];        // cone apex or cylinder base centre, frame coordinates
  double w[3];        // cone axis reversed (towards the apex) or cylinder axis, frame coordinates
  double u[3], v[3];  // completion of w; angle 0 along v, growing towards u
};

// Cone (first surface) against plane (type 1 only; a planar quadrilateral
// gives 0): flag 1 when header->srfA is the plane, 0 when srfB is. Appends
// at most one curve of exact conic arcs (or generator segments when the
// plane holds the apex) to x_crvs and isolated touching points to x_pts.
// Returns 1 when handled; 0 for other surface types, a surface without a
// valid description, a status error (*err set), or a configuration with
// more breakpoints than the work storage holds (*err 0: the general
// algorithm is to run). Nothing is appended unless 1 is returned.
int nu_x_cne_pln(nu_xss_3d_header* header, int flag, int* err);
// Cylinder against plane, as nu_x_cne_pln; a plane parallel to the axis
// cuts up to two generator segments.
int nu_x_cyl_pln(nu_xss_3d_header* header, int flag, int* err);

// The intersection point of the generator at angle t: 1 with P, 0 when the
// cone's generator is parallel to the plane (no point).
int nu_cne_pln_pcrv_Q(double t, nu_qp_pcrv_dat* ctx, double* P);
// Always 1 (the axis is not parallel to the plane in a context the solver
// sweeps).
int nu_cyl_pln_pcrv_Q(double t, nu_qp_pcrv_dat* ctx, double* P);
// The unit tangent (d/dt) at angle t into T, the zero vector when the
// derivative's squared length is below NU_tol_mach2; *flag is 1 then, else
// 0.
void nu_cne_pln_pcrv_dQ(double t, nu_qp_pcrv_dat* ctx, double* T, int* flag);
void nu_cyl_pln_pcrv_dQ(double t, nu_qp_pcrv_dat* ctx, double* T, int* flag);
// Resets *count and writes the generator angle of each of the n points
// (3 doubles each) into angle: atan2 of the point's position from a, in
// (u, v); cone: 0 when both components are below 1e-7.
void nu_cne_pln_theta(const nu_qp_pcrv_dat* ctx, const double* pts, int n, double* angle, int* count);
void nu_cyl_pln_theta(const nu_qp_pcrv_dat* ctx, const double* pts, int n, double* angle, int* count);
