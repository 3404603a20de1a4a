#pragma once
// Surface/surface intersection: the entry points and the order of the
// stages of the general algorithm. Two families run the same stages over
// the working records (bispan trees, edge crossings, common normals and
// their distribution, crossing points, resolution into point segments) and
// differ in the fitter and in what the result holds:
//
// - the 3-D family fills a 3-D header with curves, isolated points and
//   overlap curves; analytic pairs and coplanar planar surfaces are solved
//   in closed form first;
// - the segment family fills a segment header with curve segments that
//   carry both parameter-space curves, point segments and reference points;
//   overlap curves of coincident surfaces are looked for first.
//
// Every stage runs with NU_tol_dist in nu_x_srf_srf_eps and nu_xss_3cvs,
// whatever tolerance the caller gave. Status: *err 0 on success, else the
// status of the first stage that failed (later stages are not run; the
// result header keeps what was added before). All working records are
// made and freed inside one call. Surfaces are borrowed; their boxes,
// descriptions and current nodes may change (not thread-safe for a shared
// surface). Cost: that of the stages, growing with the span pairs whose
// boxes meet.

struct nu_Hspsp;
struct nu_xss_3d_header;
struct nu_xss_header;

// The stages every pipeline shares, with tolerance eps, on H's surfaces:
// the bispan trees (into H), the edge crossings (their vertex/edge data
// freed at once), the distribution of common normals and of crossings,
// and the resolution into point segments appended to segs (reference
// points too). *id is the run's point identifier counter. 1 when the
// resolution ran; 0 on a status (*err, later stages not run) or when a
// tree is empty. What the stages made stays in H and segs for the caller
// to free.
int nu_xss_psegs(nu_Hspsp* H, nu_xss_header* segs, int tree_mode, double eps, int* id, int* err);

// Intersects h->srfA with h->srfB, appending to h's lists; curves of a list
// that run end to start are joined into one curve. Nothing is done, and
// *err left untouched, for a null h, the same surface twice or a negative
// eps (eps only decides whether anything happens). Surfaces that cannot
// meet leave h as it is with *err 0. tree_mode goes to the tree
// preparation (no effect); fit_mode non-zero refines every fitted piece to
// h->ftol.
void nu_x_srf_srf_eps(nu_xss_3d_header* h, double eps, int tree_mode, int fit_mode, int* err);

// The general bispan pipeline for h's pair with tolerance eps: fitted
// curves and reference points copied into h. Returns 0.
int nu_x_srfsrf_eps(nu_xss_3d_header* h, double eps, int tree_mode, int fit_mode, int* err);

// nu_xss_3cvs_ll with keep_overlap 1 and the header's eps replaced by
// NU_tol_dist for the call (restored afterwards). Null hs: nothing.
void nu_xss_3cvs(nu_xss_header* hs, int tree_mode, int* err);

// The segment pipeline on hs (surfaces, eps, ftol; results added to its
// rings). Boxes apart by more than eps: nothing. The overlap curves of
// coincident surfaces come first: when their total length exceeds ftol or
// 0.001 times the mean box diagonal they are the answer (kept with
// keep_overlap non-zero, freed otherwise); a shorter overlap result is set
// aside and the general pipeline runs, the longer of the two results
// winning (the general one on a tie). A failure of the overlap stage stops
// the pipeline with its status in *err (its segments stay in hs); a
// failure after the overlap result was set aside frees the partial general
// result and puts the overlap result back.
void nu_xss_3cvs_ll(nu_xss_header* hs, int tree_mode, int keep_overlap, int* err);
