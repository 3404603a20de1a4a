#pragma once
// Surfaces from procedures: a C2 bicubic NURBS surface interpolating a point
// procedure on an adaptively refined grid, until the surface is within the
// tolerance at the midpoints of the grid lines that needed refining.

#include "nurbs/core/surface.h"

struct nu_cpoint;
struct nu_spt;

// (u, v, data, out) -> status (0 success): the point, the u- or v-derivative,
// or (corner procedure) the cross derivative.
using nu_srf_proc_fn = int (*)(double u, double v, void* data, double* out);

// The clamped cubic through count points (dim doubles each, packed) at the
// knots, with the end derivatives D0 and Dn. Built into a new spline when
// *bs is null (a given spline must have count - 1 spans and these knots).
// *status 1 for count < 2 or descending knots, else the interior solver's
// status. Returns *bs.
nu_spline* nu_bs_cub_intp_kn(nu_spline** bs, const double* knots, int count, const double* points,
                             const double* D0, const double* Dn, int dim, int* status);
// The bicubic surface through points[j][i] (row j at v knot j, column i at
// u knot i; dim doubles each, packed row by row), with the u-derivatives
// du0[j], du1[j] at the u ends of each row, the v-derivatives dv0[i], dv1[i]
// at the v ends of each column and the cross derivatives at the corners
// (umin vmin, umax vmin, umin vmax, umax vmax). Null with *status non-zero
// and error 4283/1/904/2 when it cannot be built.
nu_surface* nu_srf_bcub_intp_kn(const double* uk, int nu, const double* vk, int nv,
                                const double* points, const double* du0, const double* du1,
                                const double* dv0, const double* dv1, const double* corners,
                                int dim, int* status);
// Interpolates the point procedure at the grid of the given u and v values
// (each at least two, ascending), then refines: grid lines meeting missed
// samples are kept, new lines go midway between kept neighbours, and the
// new points are checked against the surface (squared distance at most
// tol²). At most n + 1 surfaces are interpolated; *passes counts them.
// Null with *status set: 1 bad values, the failing procedure's status, or
// the interpolation's. Three-dimensional.
nu_surface* nu_srf_proc(nu_srf_proc_fn point, nu_srf_proc_fn du, nu_srf_proc_fn dv,
                        nu_srf_proc_fn corner, const double* us, int nus, const double* vs,
                        int nvs, void* data, double tol, int n, int* passes, int* status);

// Point gathering and scattering between grids, splines and point chains.
// Each copies dim doubles per point (nu_snd_bs: the spline's width); the
// target arrays must hold that many.
//
// Copies count points of a grid row (from first along unext) into the chain
// along next, built with count points (nu_bld_cpts; the caller frees it
// with nu_db_cpts) when chain is null. Copying stops where the row or the
// chain ends. Returns the chain (null when none was given and the row is
// null or count below 1).
nu_cpoint* nu_cpt_spt_row(const nu_spt* first, int count, int dim, nu_cpoint* chain);
// Copies the control point at the cursor node (node, else node0) of each of
// count splines, from bs along the ring's next, into the chain along next;
// stops where the ring, the chain or a spline's nodes end. Returns the
// chain.
nu_cpoint* nu_cpt_bsl_col(const nu_spline* bs, int count, int dim, nu_cpoint* chain);
// Copies the spline's control points (dim doubles, plus the weight when
// rational) into the surface nodes from node along vnext. 0; 1 for null
// arguments or a column with fewer nodes than the spline has control points
// (nothing copied then).
int nu_snd_bs(const nu_spline* bs, nu_snode* node);
