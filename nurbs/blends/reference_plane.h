#pragma once
// The reference plane of a group of points and the local fit of the
// point-set constructions: a bilinear plane patch spanned by the points'
// two axes of largest spread, then a bicubic surface fitted to the points
// from it. Results are new surfaces owned by the caller (nu_delete); the
// points are only read. Nothing goes to the error hook.

struct nu_surface;

// The plane patch of the points of narrays arrays (counts[a] pointers to 3
// doubles each): through their centroid, spanned by the principal axes a1
// and a2 of largest spread (a1 the larger; equal spreads keep the
// principal-axes order), normal a1 × a2 turned to the side of dir when
// given (a1 and a2 exchanged), extent the points' projections (each axis
// from 0 when all lie on one side), widened so that keep, when given, lies
// at least 0.3 of the width inside it, then by margin times the width at
// both ends (a negative margin is 0.05). Type plane, degree 1 × 1, u over
// [0, width along a1], v over [0, width along a2]. *out cleared first. 0;
// 1 when the principal axes fail, there are no points, or the points span
// no area (a width not above NU_tol_dist: all in one place or on a line). O(total count).
int plane_from_points(int narrays, const int* counts, double*** arrays, const double* keep, const double* dir,
                      double margin, nu_surface** out);

// The local fit over a neighbourhood of n points: the reference plane with
// keep and dir and no margin, then the bicubic fit from it
// (nu_srf_cub_from_pt_set) with tolerance tol, share frac of the points
// within it and smoothing 1. *out cleared first; the plane is destroyed on
// every path. 0 with the surface; 1 the plane failed; 2 the fit failed.
int pset_local_fit(int n, double** nbhd, const double* keep, const double* dir, double tol, double frac,
                   nu_surface** out);
