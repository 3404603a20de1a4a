#pragma once
// The surface that fills the gap between two trimming edges of existing
// faces and follows a point cloud in between: its long sides are the two
// edges (fitted to common knots), its short sides cubic cross curves that
// leave each edge's face at a chosen angle. Across each edge the blend
// meets the adjacent face as the tedge's gcon asks (negative counts as 1):
// 0 position only, 1 the face's tangent plane (edge samples with the
// face's normals), 2 and more the tangent plane and a run-out into the
// face (rows of face points beyond the edge). The interior is fitted to the
// cloud points of a region (point_set_surfaces.h) with the kernel's
// face-from-boundary fitting. The result is a new surface owned by the
// caller (nu_delete); every intermediate is freed on every path. Nothing
// goes to the error hook.

#include "nurbs/blends/point_set_surfaces.h"

struct nu_cp_list;
struct nu_surface;
struct nu_tedge;

// Samples strictly inside a tedge's 3-D edge, the face's unit normals
// there, and m rows of face points beyond the edge per sample.
struct pset_te_samples {
  int n = 0;              // samples
  int m = 0;              // rows per sample
  double* pts = nullptr;  // 3 n
  double* nmls = nullptr; // 3 n
  double* rows = nullptr; // 3 m n, serpentine: odd samples from the outside in
  double** pts_refs = nullptr;
  double** nml_refs = nullptr;
  double** row_refs = nullptr;
};
void pset_te_samples_db(pset_te_samples* s);

// The samples of te: per span of its edge the count of
// pset_crv_span_samples with factor, at t0 + k (t1 - t0) / n, k = 1 .. n
// (the last span one short). With run-out lengths (two, null counts as 0)
// not both below NU_tol_dist the samples get 4 rows (fewer than 500
// samples), 3 (fewer than 1000), 2 (fewer than 2000) or 1, stepping the
// interpolated length from the edge across it at the interpolated angle
// (angles: two or null; 0 is square to the edge in the tangent plane).
// The angles and lengths belong to the edge's start and end as given when
// the tedge's revedge equals its face's flipnorm, else the other way. 0;
// 1 a direction has no length; 2 a tangent-plane step failed; 3 bad
// tedge or out of memory. *out is released with pset_te_samples_db.
int pset_te_blend_samples(const nu_tedge* te, const double* angles, double factor, const double* lengths,
                          pset_te_samples* out);

// The blend between the tedges pair[0] and pair[1]. angles: the turn of
// the cross direction at the first tedge's start and end, then the
// second's (radians; null all 0). tol below NU_tol_dist is 1000
// NU_tol_dist, a share outside [0, 1] is 1. *out cleared first. 0; 1 bad
// input or an invalid region; 2 the compatible fit of the two edges
// failed; 3 a corner direction has no length; 4 a cross curve failed; 5
// the boundary surface failed; 7 sampling along a tedge failed; 8 the fit
// failed; 9 the fit did not give exactly one face.
int pset_srf_blend_betw_te_pair(const nu_cp_list* set, int kind, const pset_region* region, nu_tedge* const* pair,
                                const double* angles, double tol, double share, double smooth, nu_surface** out);
