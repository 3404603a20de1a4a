#pragma once
// Points, normals and directions on point clouds (NU_CP_LIST, first three
// coordinates read): where a point, a curve or a ray meets a cloud and the
// cloud's normal there, and the direction in which two clouds, or a cloud
// and a plane, meet. Each gathers a neighbourhood of at most 100 points
// (blends/point_set_neighbourhoods.h), fits a local surface to it
// (blends/reference_plane.h) and asks that surface; every surface made on
// the way is destroyed before return, on every path. Outputs are caller
// storage of 3 doubles; after a failure they may hold partial values.
//
// Defaults: a radius below NU_tol_dist is 0.25, a fit tolerance below
// NU_tol_dist 1000 NU_tol_dist, a share below NU_tol_dist 1. A tree of the
// set (blends/point_set_tree.h), when given, serves the gathering around a
// point with the same answer; callers that ask many points of one cloud
// build it once. Cost: the gathering (linear in the set without a tree)
// and one bicubic fit of at most 100 points.

struct nu_cp_list;
struct nu_curve;
struct nu_surface;
struct pset_kd;

// Two point sets, first then second.
struct pset_pair {
  nu_cp_list* first;
  nu_cp_list* second;
};

// The point of the local surface nearest P and the unit normal there,
// turned to the side of dir when given. 0; 1 no set, point or output,
// fewer than 3 points in the set or gathered; 2 the reference plane
// failed; 3 the fit failed, or the nearest point is not along the normal
// from P (|(P - point) × normal| not below 0.001: P lies beyond the
// patch); 4 no nearest point on the local surface.
int pset_pt_normal_at_pt(const nu_cp_list* set, const double* P, const double* dir, double radius, double tol,
                         double frac, double* outP, double* outN, const pset_kd* tree = nullptr);
// Where the curve meets the local surface of the points near it (the last
// intersection along the curve) and the unit normal there, turned to the
// side of the curve's tangent. 0; 1 as above; 2 the fit failed; 3 the
// curve does not meet the local surface; 4 the reference plane failed.
int pset_pt_normal_at_crv(const nu_cp_list* set, nu_curve* crv, double radius, double tol, double frac,
                          double* outP, double* outN);
// Where the ray (origin O, unit direction D) meets the local surface of the
// points near its line, and the unit normal there (ray_srf_pt_normal).
// Codes as pset_pt_normal_at_crv, 3 the ray misses.
int pset_pt_normal_at_ray(const nu_cp_list* set, const double* O, const double* D, double radius, double tol,
                          double frac, double* outP, double* outN);
// Where the ray meets any surface: the ray/surface iteration (tolerance
// 0.1 tol, at least NU_tol_dist, kept within the domain) from the domain's
// centre, then its corners (umin, vmin), (umax, vmin), (umin, vmax),
// (umax, vmax), the first success winning; the unit normal is turned to
// have a non-negative component along D. 0 found, 1 not found (also for
// missing arguments).
int ray_srf_pt_normal(const double* O, const double* D, nu_surface* srf, double tol, double* outP, double* outN);
// A point where the two clouds meet, near P in the plane through P normal
// to the hint, and the unit direction of their crease there (the cross
// product of the local normals, turned to the hint's side). radii, tols and
// shares: two values each (first set, second) or null for the defaults;
// trees: two trees or null (either may be null). 0; 1 no pair, a missing
// set, point, hint (or a zero one) or output; 2 fewer than 3 points in a
// set or gathered from it; 3 a reference plane failed; 4 a fit failed; 5
// no nearest point on a local surface; 6 no common point, or parallel
// normals.
int pset_pt_dir_at_pt_dir(const pset_pair* sets, const double* P, const double* hint, const double* radii,
                          const double* tols, const double* shares, double* outP, double* outD,
                          const pset_kd* const* trees = nullptr);
// The point of the cloud's local surface in the plane (point Q, unit
// normal n) nearest P (the surface is fitted around P projected onto the
// plane) and, when outD is given, the unit direction of the section there
// (n × surface normal; (1, 0, 0) where they are parallel), turned to the
// hint's side when a hint is given. The point is projected exactly onto the
// plane. 0; 1 no set, plane, point or output; 2 fewer than 3 points in the
// set or gathered; 3 the reference plane failed; 4 the fit failed; 6 no
// section point.
int pset_pt_dir_in_plane_at_pt_dir(const nu_cp_list* set, const double* Q, const double* n, const double* P,
                                   const double* hint, double radius, double tol, double frac, double* outP,
                                   double* outD, const pset_kd* tree = nullptr);
