#pragma once
// Closed-form intersection of a sphere and a cone: the intersection is
// swept by the angle of a generator of the cone; on each generator the
// sphere gives a quadratic in the distance from the apex whose two roots
// are the two branches (root signs +1 and -1). Pieces between breakpoints
// (knot-line crossings, angles where the branches meet) are fitted by
// rational cubic spans within the header's ftol. A sphere through the apex
// of a cone that ends there meets every generator at the apex on one
// branch: only the other branch is fitted.
//
// Frame coordinates are coordinates in the cone's frame (O = apex, Z = the
// axis reversed). The brep's sphere/cone face pair fills the context
// itself, so its field order is fixed. The angles of the piece being
// fitted are shared by all sphere/cone solves (nu_sph_cne_set_theta; one
// at a time, nothing is locked); the solves allocate only their results.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

struct nu_sc_pcrv_dat {
  nu_surface* srf0;  // the sphere
  nu_surface* srf1;  // the cone
  double c[3];       // the sphere's centre, frame coordinates
  double R;          // the sphere's radius
  double k;          // the cone's slope (r1 - r2) / h (negative)
  double Z[3];       // the cone's axis reversed (towards the apex)
  double X[3], Y[3];  // completion of Z; angle 0 along Y, growing towards X
  double O[3];        // the cone's apex
  int sign;           // root sign, +1 or -1
};

// Sphere against cone: flag 1 when srfA is the cone and srfB the sphere, 0
// the reverse. Appends at most one curve of fitted spans to x_crvs and
// isolated points to x_pts. Returns 1 when handled; 0 for other types, a
// surface without a valid description, a status error (*err set), a
// fitter failure or more breakpoints than the work storage holds (*err 0
// unless a status error). Nothing is appended unless 1 is returned.
int nu_x_sph_cne(nu_xss_3d_header* header, int flag, int* err);

// The point of branch `sign` at angle t: 1 with P, 0 when the generator
// misses the sphere.
int nu_sph_cne_pcrv_Q(double t, nu_sc_pcrv_dat* ctx, double* P, int sign);
// The unit tangent (d/dt) of branch `sign` at t: 0 when the generator
// misses the sphere, else 1 with T (the zero vector where it is not
// defined: a branch point away from the stored piece ends).
int nu_sph_cne_pcrv_dQ(double t, nu_sc_pcrv_dat* ctx, double* T, int sign);
// Fitter callback on the context (a nu_sc_pcrv_dat) and its own sign:
// point and tangent (either may be null); returns 0.
int nu_sph_cne_pcrv(double t, void* ctx, double* P, double* T);
// Resets *count and appends the angle of each of the n points,
// atan2(x, y) in the frame; a point on the axis (both below 1e-8) gives no
// angle.
void nu_sph_cne_theta(const nu_sc_pcrv_dat* ctx, const double* pts, int n, double* angle, int* count);
// Appends the angles where the two branches meet from *count on; angle
// must have room for 8 more.
void nu_sph_cne_bnd(const nu_sc_pcrv_dat* ctx, double* angle, int* count);
// Stores the start and end angle of the piece about to be fitted.
void nu_sph_cne_set_theta(double start, double end);
