#pragma once
// Fitting a surface to a boundary shape: the work record nu_ffb and the
// steps that prepare it for the fitting loop.
//
// A fit works on one nu_ffb through a fixed sequence: nu_ffb_create,
// nu_ffb_init, nu_ffb_bndry_init (boundaries: chains of curves and tedges),
// nu_ffb_shape_sets_init (point sets), nu_ffb_bnd_sample, nu_ffb_psrf_srf_init
// (reference and working surfaces, span arrays), nu_ffb_project_for_uv,
// nu_ffb_log_hard_data, then the loop (fit, check, refine; each round starts
// with nu_ffb_refine_point_sample) and nu_ffb_cleanup. Each step relies on the
// previous ones; a caller stops at the first non-zero status and cleans up.
//
// Ownership: the record owns its boundary pieces, their curve copies and
// sample blocks, its point-set records with their parameter, weight and
// deviation arrays, the surfaces psrf, plane and srf, the span arrays and the
// hard-data arrays. The caller's curves, tedges, point and normal arrays and
// row counts are never freed. A driver that hands srf out clears the field
// first. Nothing here is safe on a record that was not made by
// nu_ffb_create.
//
// Surface edges are numbered counter-clockwise: 0 is v = vmin, 1 u = umax,
// 2 v = vmax, 3 u = umin.

#include "nurbs/core/object.h"
#include "nurbs/surfaces/point_set.h"

#include <cstdint>

struct nu_curve;
struct nu_surface;

// A sample block of a boundary piece: a point-set record whose t holds the
// curve parameters of the samples and whose next is null. Points, normals,
// parameters and every array are owned by the piece.
using nu_ffb_smp = nu_pnt_set;

// One object of a boundary, oriented along the boundary's chain.
struct nu_ffb_piece {
  nu_ob* obj;        // the caller's curve or tedge
  int cls;           // NU_CURVE_ID or NU_TEDGE_ID; -99 when new
  int rev;           // 1 when the piece runs against the boundary; -99 when new
  double t0, t1;     // domain of crv
  nu_curve* crv;     // owned copy of the curve or of the tedge's 3-D edge curve, reversed when rev
  double P0[3], P1[3];  // points at t0 and t1
  double T0[3], T1[3];  // unit tangents at t0 and t1 along the boundary
  double N0[3], N1[3];  // unit surface normals at t0 and t1 (tedges only)
  double B[3];       // unit corner normal at the end; 0 at a smooth corner; -99 not analysed
  int bkind;         // 0 true corner, 1 parallel tangents, -99 not analysed
  nu_ffb_smp smp;    // the piece's samples
};

// One boundary: a chain of pieces.
struct nu_ffb_bnd {
  nu_ob** objs;        // the caller's objects (not owned)
  int nobj;            // their count
  nu_ffb_piece* pcs;   // nobj pieces (owned)
  int trim;            // 1: trims the final face, its corners are interpolated; 0: shapes only
  double w;            // weight
  double dens;         // samples per unit arc length
  double dtol;         // distance tolerance
  double atol;         // normal-angle tolerance (sine measure)
  int cstop;           // corner where a normal mismatch ended the corner analysis (later
                       // corners skipped, no hard normals there); -1 when all were analysed
};

// The work record. Per-bispan arrays hold nu * nv entries, the entry of
// bispan (i, j) (u span i, v span j) at index j * nu + i.
struct nu_ffb {
  int nbnd;
  nu_ffb_bnd* bnd;      // nbnd boundaries (owned)
  int nset;
  nu_pnt_set* sets;     // chain of point sets (owned)
  double smooth;        // smoothing weight
  nu_surface* psrf;     // reference surface (owned)
  int* rows;            // four edge row counts or null (the caller's)
  nu_surface* plane;    // principal plane patch (owned), null unless built
  nu_surface* srf;      // working surface (owned until handed out)
  int nu, nv;           // distinct spans of srf in u and v at the last span set-up
  int cu, cv;           // span-lookup caches
  double* ku;           // nu + 1 distinct u knots, ascending
  double* kv;           // nv + 1 distinct v knots, ascending
  int* nbad;            // samples out of tolerance per bispan (last check)
  int* nbadn;           // samples out of normal tolerance per bispan
  int* nsmp;            // samples per bispan
  std::uint32_t* bins;  // bin words per bispan
  int nhmax;            // capacity of each hard-data array (grows when full)
  int nhpt;
  double* hpt;          // nhmax entries of 5 doubles: u, v, x, y, z
  int nhnrm;
  double* hnrm;         // nhmax entries of 5 doubles: u, v, nx, ny, nz
  int maxnu, maxnv;     // largest span counts refinement may create
  int allu, allv;       // refine-all switches: > 0 every span, < 0 none, 0 the bins decide
};

// Status of the set-up steps when the samples span no plane (no samples, or
// all of them coincident) or no surface is there to project on.
enum { NU_FFB_NO_SURFACE = 3 };

// ---- The exported steps ------------------------------------------------

// A new record, every field zero or null; null when memory runs out.
nu_ffb* nu_ffb_create();
// Sets smooth (x * 0.0001 for x > 0, else 0), allocates both hard-data
// arrays with capacity nhmax (at least 1) and counts 0, and stores the span
// limits and refine-all switches.
void nu_ffb_init(nu_ffb* ffb, double x, int nhmax, int maxnu, int maxnv, int allu, int allv);
// Sets up nbnd boundaries: boundary i has nobj[i] objects objs[i][0..].
// The per-boundary arrays trim, w, dens, dtol, atol may each be null
// (defaults: trim 1, weight 1, dtol 1000 * NU_tol_dist, atol 0.001745,
// density 0.5 / sqrt(dtol)). 0; 1 an object that is neither a curve nor a
// tedge (or a boundary without objects); 2 pieces that do not chain end to
// end. nbnd <= 0 leaves nbnd 0. The first failing boundary ends the set-up.
int nu_ffb_bndry_init(nu_ffb* ffb, int nbnd, const int* nobj, nu_ob*** objs, const int* trim,
                      const double* w, const double* dens, const double* dtol, const double* atol);
// Chains nset point sets: set i has n[i] points pts[i] (its normals nrm[i],
// its parameters uv[i]; any of the arrays or entries may be null). Weights
// default to 1, distance tolerances to 1000 * NU_tol_dist, angle tolerances
// to 0.001745, fractions to 1. 0 (also for nset <= 0); 1 for a null n with
// nset > 0.
int nu_ffb_shape_sets_init(nu_ffb* ffb, int nset, const int* n, double*** pts, double*** nrm, double*** uv,
                           const double* w, const double* dtol, const double* atol, const double* frac);
// Fills every piece's sample block (points, curve parameters, weights,
// normals for tedges); pieces sampled before are left as they are. 0; 1
// when memory runs out.
int nu_ffb_bnd_sample(nu_ffb* ffb);
// Sets psrf, srf, plane and rows (R, S and rows may be null; R and S are
// copied) and the span arrays. Without S the working surface starts as the
// reference surface (R, or fitted to the samples over their principal
// plane, raised to degree 3 where linear); with S it starts as S, and a
// reference is fitted only when R is missing and some point set lacks
// parameters. With S and nothing to fit a reference to, a copy of S serves
// as the reference. 0; NU_FFB_NO_SURFACE when the samples span no plane
// (none, or all coincident or collinear) or no surface results; a
// least-squares status from the reference fit.
int nu_ffb_psrf_srf_init(nu_ffb* ffb, nu_surface* R, nu_surface* S, int* rows);
// Gives parameters on psrf to every sample array that has none; a point
// that cannot be projected gets weight 0. 0; NU_FFB_NO_SURFACE without
// psrf while some array needs parameters.
int nu_ffb_project_for_uv(nu_ffb* ffb);
// Fills the hard-data arrays (trim corners, corner normals, exact sets). 0;
// 1 when memory for a hard datum runs out (nothing admitted is dropped
// silently: full arrays grow).
int nu_ffb_log_hard_data(nu_ffb* ffb);
// Recounts nsmp from the parameters of every sample. 0.
int nu_ffb_refine_point_sample(nu_ffb* ffb);
// Frees the record and all it owns; *ffb becomes null. 0.
int nu_ffb_cleanup(nu_ffb** ffb);

// ---- Operations shared with the fitting loop ---------------------------

// Walker over the sample arrays: boundary pieces (boundaries and pieces in
// order), then point sets. The three switches select pieces of
// non-trimming boundaries, pieces of trimming boundaries and point sets.
struct nu_ffb_iter {
  nu_ffb* ffb;
  int sel_shape, sel_trim, sel_sets;
  int ib, ip;        // next boundary and piece
  nu_pnt_set* set;   // next point set
  int started;       // 0 before the first point set was taken
};
void nu_ffb_iter_init(nu_ffb_iter* it, nu_ffb* ffb, int shape, int trim, int sets);
// The next array in *smp (and its piece and boundary in *pc and *bnd, null
// for a point set; either output may be null): 1 a piece of a non-trimming
// boundary, 2 of a trimming boundary, 3 a point set, 0 at the end.
int nu_ffb_iter_next(nu_ffb_iter* it, nu_pnt_set** smp, nu_ffb_piece** pc, nu_ffb_bnd** bnd);

// Parameters of point P on F, the search bounded by D's domain. uv holds
// the start value (local) and receives the result; foot and nrm (either may
// be null) receive the surface point and unit normal there. local != 0
// tries a Newton iteration from uv first. 0 found within NU_tol_dist10
// (a global closest point may return its own non-zero status); 1 not found
// (uv keeps the closest point).
int nu_ffb_proj_pt(nu_surface* F, nu_surface* D, const double* P, double* uv, double* foot, double* nrm,
                   int local);

// Builds the span arrays from srf (ku, kv, nu, nv, caches, zeroed nbad,
// nbadn, nsmp and bins); 0, 1 without srf or memory.
int nu_ffb_spans_init(nu_ffb* ffb);
// Releases the span arrays and zeroes nu, nv, cu, cv.
void nu_ffb_spans_free(nu_ffb* ffb);
// The span of x in direction dir (1 u, 2 v), cached; values below the
// first knot fall in span 0, values at or above the last interior knot in
// the last span; -1 for another direction or no span arrays.
int nu_ffb_span(nu_ffb* ffb, int dir, double x);

// Adds a hard point (u, v, x, y, z) or hard normal (u, v, nx, ny, nz) when
// nu_ffb_q_hard_ok admits it; a full array grows. 1 stored, 0 refused, -1
// out of memory.
int nu_ffb_add_hard_pt(nu_ffb* ffb, const double* uv, const double* P);
int nu_ffb_add_hard_nrm(nu_ffb* ffb, const double* uv, const double* N);
// 1 when a hard datum at uv may join its array (kind 1 points, 2 normals),
// else 0.
int nu_ffb_q_hard_ok(nu_ffb* ffb, int kind, const double* uv);
// 1 when every point set came with parameters (also with no sets), else 0.
int nu_ffb_q_all_uv(nu_ffb* ffb);
