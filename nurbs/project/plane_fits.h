#pragma once
// The plane that best fits a set of 3-D points: through their centroid,
// normal to the principal axis of least spread (core/principal_axes.h).
// Plain calls; nothing is allocated; nothing goes to the error hook.
// O(count).

struct nu_cpoint;
struct nu_cp_list;

// count points (pts[i] 3 doubles each; count >= 1): centroid and unit
// normal out; *flag 1 when the plane is poorly determined (collinear or
// nearly collinear points: the two larger spreads are not both well above
// the smallest), 0 otherwise, -1 when the principal axes failed (result
// 0). Returns the root-mean-square distance of the points from the plane.
double nu_plane_pts(int count, const double* const* pts, double* centroid, double* normal, int* flag);
// The same over count linked points from first; a chain shorter than
// count gives *flag -1 and 0.
double nu_plane_cpts(int count, nu_cpoint* first, double* centroid, double* normal, int* flag);
// The same over a point list of dimension 3; other dimensions give *flag -1
// and 0. list must not be null.
double nu_plane_cpl(nu_cp_list* list, double* centroid, double* normal, int* flag);

// Centroid, principal axes (rows of axes, unit, right-handed) and principal
// moments of inertia of the points of several arrays: narrays arrays of
// counts[a] pointers to 3 doubles (a negative count counts as 0). 0, or 1
// for missing arguments, no points at all or when the principal axes
// failed. O(total count); nothing is allocated.
int nu_prax_pt_arrays(int narrays, const int* counts, double*** arrays, double* centroid, double axes[3][3],
                      double* moments);
