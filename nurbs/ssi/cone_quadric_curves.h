#pragma once
// Closed-form intersection of a cone with a cone or a cylinder: the
// intersection is swept by the angle of a generator of the parametrised
// cone; on each generator the partner surface gives a quadratic whose two
// roots are the two branches (root signs +1 and -1). Pieces between
// breakpoints (knot-line crossings, angles where the branches meet) are
// fitted by rational cubic spans within the header's ftol. Cones sharing
// their apex or a generator cut straight segments; a cone touching a
// cylinder along a generator gives that segment.
//
// Frame coordinates are coordinates in the frame (O, X, Y, Z) of the
// context. The brep's analytic face pairs fill the context themselves, so
// its field order is fixed. The angles of the piece being fitted are kept
// per family (one solve of a family at a time; nothing is locked); the
// solves allocate only their results.

#include "nurbs/core/intersection_headers.h"

struct nu_surface;

// Cone/cone and cylinder/cone parametrisation.
struct nu_qq_pcrv_dat {
  nu_surface* srf0;  // cone/cone: the parametrised cone A; cylinder/cone: the cylinder
  nu_surface* srf1;  // cone/cone: the frame cone B; cylinder/cone: the cone
  double kF;         // cone/cone: B's slope (r1 - r2) / h; cylinder/cone: the cylinder radius
  double kP;         // the parametrised cone's slope (negative)
  double Z[3];       // cone/cone: B's axis reversed; cylinder/cone: the cylinder axis
  double X[3], Y[3];  // completion of Z to a right-handed frame
  double O[3];        // cone/cone: B's apex; cylinder/cone: the cylinder's base centre
  double a[3];        // apex of the parametrised cone, frame coordinates
  double w[3];        // its axis reversed (towards the apex), frame coordinates
  double u[3], v[3];  // completion of w; angle 0 along v, growing towards u
  int sign;           // root sign, +1 or -1
};

// Cone srfA (parametrised) against cone srfB (frame). Appends at most one
// curve to x_crvs (fitted spans; straight segments when the cones share
// their apex or a generator) and isolated points to x_pts. Returns 1 when
// handled; 0 for other types, a surface without a valid description, a
// status error (*err set: a description, knot crossing or point-on test
// failed), a fitter failure, A ending in an apex that lies on B, or more
// breakpoints than the work storage holds (*err 0 unless a status error).
// Nothing is appended unless 1 is returned.
int nu_x_cne_cne(nu_xss_3d_header* header, int* err);
// Cone against cylinder: flag 1 when srfA is the cone and srfB the
// cylinder, 0 the reverse; results and returns as nu_x_cne_cne (a cone
// ending in its apex on the cylinder is handled).
int nu_x_cyl_cne(nu_xss_3d_header* header, int flag, int* err);

// The point of branch `sign` at angle t: 1 with P; 0 when the generator
// misses the partner (cone/cone: P zeroed).
int nu_cne_cne_pcrv_Q(double t, nu_qq_pcrv_dat* ctx, double* P, int sign);
int nu_cyl_cne_pcrv_Q(double t, nu_qq_pcrv_dat* ctx, double* P, int sign);
// The unit tangent (d/dt) of branch `sign` at t: 0 when the generator
// misses the partner, else 1 with T (the zero vector where it is not
// defined: a branch point away from the stored piece ends).
int nu_cne_cne_pcrv_dQ(double t, nu_qq_pcrv_dat* ctx, double* T, int sign);
int nu_cyl_cne_pcrv_dQ(double t, nu_qq_pcrv_dat* ctx, double* T, int sign);
// Fitter callbacks on the context (a nu_qq_pcrv_dat) and its own sign:
// point and tangent (either may be null; zeroed where the generator misses
// the partner); return 0.
int nu_cne_cne_pcrv(double t, void* ctx, double* P, double* T);
int nu_cyl_cne_pcrv(double t, void* ctx, double* P, double* T);
// Resets *count and appends the angle of each of the n points: atan2 of
// the point's position from a in (u, v); a point on the cone's axis (both
// components below 1e-8) gives 0 (cone/cone) or no angle (cylinder/cone).
void nu_cne_cne_theta(const nu_qq_pcrv_dat* ctx, const double* pts, int n, double* angle, int* count);
void nu_cyl_cne_theta(const nu_qq_pcrv_dat* ctx, const double* pts, int n, double* angle, int* count);
// Appends the angles where the two branches meet (discriminant within
// 1e-6 of zero) from *count on; angle must have room for 8 more.
void nu_cne_cne_bnd(const nu_qq_pcrv_dat* ctx, double* angle, int* count);
void nu_cyl_cne_bnd(const nu_qq_pcrv_dat* ctx, double* angle, int* count);
// Stores the start and end angle of the piece about to be fitted (read by
// the tangent functions at branch points).
void nu_cne_cne_set_theta(double start, double end);
void nu_cyl_cne_set_theta(double start, double end);

// 1 when the cone (apex, unit axis) touches the cylinder (base centre,
// unit axis, radius R) along a generator: the axis lines meet, the apex
// lies at distance R from the cylinder's axis and the axes make the cone's
// half-angle (sine sinAlpha), each within 1e-7; else 0.
int nu_cyl_cne_case(const double* apex, const double* coneAxis, const double* base, const double* cylAxis,
                    double R, double sinAlpha);
