#pragma once
// Bicubic surfaces through point sets: the sets are first fitted (or
// interpolated) by compatible cubic splines, which are then skinned with
// shared v knots (spline_family_skinning.h). Results are new surfaces owned
// by the caller; the intermediate splines are destroyed. Single-threaded;
// data are trusted.

struct nu_cpl_list;
struct nu_cpoint;
struct nu_sp_array;
struct nu_surface;

// Fits the point lists within tol (raised to at least 10 NU_tol_dist) by
// compatible cubics (nu_bs_cmp_cub_fit_pts with start_dirs, end_dirs, a,
// b) and skins them within tol2 with end codes c0, c1. *err 0; 1 the
// fitting failed (null); 2 the skinning reported a failure (the surface, if
// any, is still returned). Null also for null lists or err.
nu_surface* nu_srf_bcub_fit_pts(const nu_cpl_list* lists, double tol, const nu_cpoint* start_dirs,
                                const nu_cpoint* end_dirs, int a, int b, double tol2, int c0, int c1,
                                int* err);
// Interpolates the grid's rows by compatible cubics (nu_bs_cmp_cub_rintp
// with tol, start_dirs, end_dirs, a, b, first_row_dirs, last_row_dirs),
// whose two handle splines become the skinning's derivative splines, and
// skins them within tol2 with end codes c0, c1. *err as above. Null also
// for a null grid or err.
nu_surface* nu_srf_bcub_intp(const nu_sp_array* grid, double tol, const nu_cpoint* start_dirs,
                             const nu_cpoint* end_dirs, int a, int b, double tol2,
                             const nu_cpoint* first_row_dirs, const nu_cpoint* last_row_dirs, int c0,
                             int c1, int* err);
