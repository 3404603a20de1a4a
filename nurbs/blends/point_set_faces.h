#pragma once
// Trimmed surfaces that follow a point cloud inside boundary curves: a
// parameter surface fitted through sampled curves and one point, and the
// face whose loops are chains of boundary curves and whose surface is
// fitted to the boundary and to the cloud points that fall inside it
// (with per-curve distance adjustments), both through the kernel's
// face-from-boundary fitting. Results are new objects owned by the caller
// (nu_delete); outputs are cleared first and stay null on failure; every
// intermediate (samples, planes, copies, trimmed pieces, point arrays,
// fitted faces not returned) is destroyed on every path. Nothing goes to
// the error hook.
//
// A curve entry is a nu_curve or a nu_tedge (its 3-D edge is used); any
// other class is refused. A boundary entry k is a chain of counts[k] curve
// entries chains[k][0 ..] that closes one loop (one loop is the outer one,
// the others holes). Per-curve values (values[k][j] for curve j of entry
// k, or null): c >= NU_tol_dist adds the cloud points whose feet lie
// outside the face within c of that curve's edge, c <= -NU_tol_dist drops
// those inside within |c| of it.

#include "nurbs/blends/point_set_surfaces.h"

struct nu_ob;
struct nu_cp_list;
struct nu_curve;
struct nu_face;
struct nu_surface;
struct nu_tedge;

// Where the loop of a boundary entry starts on the trimmed face: the tedge
// the entry's first curve produced, the loop's position in the face's loop
// ring (from 1; negative when the loop runs against the chain), and the
// entry's curve count.
struct pset_loop_start {
  nu_tedge* te;
  int pos;
  int count;
};

// The curve fitted through the samples of n curve entries and through the
// point P exactly: the samples' reference plane (turned to dir when given,
// margin 0.1) as parameter surface, its bicubic copy as working surface,
// the curves within dtol. 0; 1 bad input (no entries: the plane would have
// no points); 2 an entry is neither curve nor tedge; 3 the reference plane
// failed; 4 the fit failed; 5 the fit did not give exactly one face.
int pset_psrf_from_crvs_pt(int n, nu_ob* const* entries, const double* P, const double* dir, double dtol,
                           double smooth, nu_surface** out);

// The face of nbnd boundary entries fitted to the cloud points of the
// region (point_set_surfaces.h) inside it: psrf (or, without it,
// the boundary's reference plane, and then no working surface) is trimmed
// by the chains, the cloud points with a foot inside (adjusted by the
// per-curve values) and the hard points with their normals (met exactly)
// are fitted with the boundary at the per-entry tolerances (dtols, atols,
// null for defaults) and the edge flags. 0; 1 bad input; 2 the boundary
// plane failed; 3 trimming the parameter surface failed; 4 choosing the
// cloud points failed; 5 the fit failed or gave no face; 6 no fitted face
// has the boundary's loops.
int pset_face_from_bndry(const nu_cp_list* set, int kind, const pset_region* region, int nbnd, const int* counts,
                         nu_ob** const* chains, double* const* values, const double* dtols, const double* atols,
                         double cloud_tol, int nhard, double* const* hard, double* const* hard_nmls, double share,
                         double smooth, nu_surface* psrf, nu_surface* work, int* edge_flags, nu_face** out);

// Steps shared with the point classification module.

// Samples per span of non-zero length over every spline of the curve
// (pset_bs_span_samples with its minimum); counts needs one entry per span
// of all splines. Returns the entries written.
int pset_crv_span_samples(nu_curve* crv, double factor, int* counts);
// The same with at least max(degree, 2) per spline.
int pset_crv_span_counts(nu_curve* crv, double factor, int* counts);

// The curve of a curve entry (a tedge's 3-D edge); null for another class
// or a tedge without a curve edge.
nu_curve* pset_entry_curve(nu_ob* entry);

// The samples of one curve: its start, then per span of non-zero length the
// points at t0 + k (t1 - t0) / n, k = 1 .. n, with n from counter. *out
// (3 doubles a point) and *refs (pointers into it) are released with
// pset_crv_samples_db. 0, or 1 out of memory.
using pset_span_counter = int (*)(nu_curve*, double, int*);
int pset_crv_samples(nu_curve* crv, double factor, pset_span_counter counter, int* n, double** out, double*** refs);
void pset_crv_samples_db(int n, double** out, double*** refs);

// The reference plane of the samples (factor 5) of every curve of every
// chain: no direction, margin 0.01 (pset_bndry_plane), or the direction and
// margin 0.1 with pset_crv_span_counts (pset_bndry_plane_dir). 0; 1 a bad
// entry; 2 the plane failed.
int pset_bndry_plane(const int* counts, int nbnd, nu_ob** const* chains, nu_surface** out);
int pset_bndry_plane_dir(int nbnd, const int* counts, nu_ob** const* chains, const double* dir, nu_surface** out);

// The face of the whole psrf trimmed by the chains, with the loop start of
// every entry in starts (nbnd entries). 0, or 3 when a step failed.
int pset_bndry_face(nu_surface* psrf, int nbnd, const int* counts, nu_ob** const* chains, pset_loop_start* starts,
                    nu_face** out);
// The tedge of the face that splitting by crv produced. 0; 5 none.
int pset_te_of_crv(nu_face* face, nu_curve* crv, nu_tedge** out);
// 1 when the tedge runs against the chain of first then second: the point
// where they meet, projected to the face's surface, lies nearer the
// tedge's parameter-space start than its end. *err 1 when the projection
// failed.
int pset_te_against_chain(nu_curve* first, nu_curve* second, int* err, nu_tedge* te);
// *near 1 when the point lies within |c| of the 3-D edge of a tedge whose
// value c has the sign (c <= -NU_tol_dist for a negative sign, >=
// NU_tol_dist for a positive one), walking each entry's loop from its
// start as recorded. 0, or 1 when an edge could not be measured.
int pset_pt_near_te(int* near, const pset_loop_start* starts, int nbnd, const double* P, int sign,
                    double* const* values);
// Keeps the first face of the ring (*faces) with nbnd boundaries that
// does not contain (u, v) and deletes the others (*faces becomes it). 0;
// 1 no ring; 2 none fits (all deleted).
int pset_face_pick(int nbnd, double u, double v, nu_face** faces);
// The reference plane of the chains' samples with the given counter,
// direction and margin: what pset_bndry_plane and pset_bndry_plane_dir
// share.
int pset_bndry_plane_with(const int* counts, int nbnd, nu_ob** const* chains, pset_span_counter counter,
                          const double* dir, double margin, nu_surface** out);
