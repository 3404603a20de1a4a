#pragma once
// The fitting loop of the face-from-boundary fit: a constrained
// least-squares fit of the working surface to every sample, a check of each
// sample against its tolerances, and a refinement that inserts knots in
// the bispans where the check failed. The record is prepared by the steps
// of brep/face_from_boundary.h; the drivers that run the loop are in
// brep/face_from_boundary_drivers.h.
//
// Bin words (one per bispan, ffb->bins): bit k (k = 0..11) is set when a
// failing sample lies in the k-th twelfth of the bispan's u interval, bit
// 12 + k the same in v; bits 24-27 hold the number of u twelfths set and
// bits 28-31 the number of v twelfths set.
//
// Samples of weight not above NU_tol_mach take no part in fits and checks.

#include <cstdint>

struct nu_ffb;
struct nu_mvls;
struct nu_surface;
struct nu_face;
struct nu_curve;

// Fits srf to the samples, hard data and row conditions of the record and
// writes the new control points into it. 0; 911 when the host's abort test
// fired inside the system (the fit ends at once); another non-zero status
// of the system's set-up or solve otherwise (srf unchanged). Cost: one
// sparse least-squares solve over srf's control points.
int nu_ffb_fit_srf(nu_ffb* ffb);

// The variant for fits to a reference surface's derivatives: rows must be
// set. Point sets only (boundary samples and hard data take no part);
// point-set normals become derivative targets taken from psrf. Status as
// nu_ffb_fit_srf; 1 without rows.
int nu_ffb_fit_srf_retro(nu_ffb* ffb);

// Checks every sample against srf: *pass 1 when every array has as many
// samples within tolerance as its fraction asks (an array of n samples
// with fraction f may have (1 - f) n failures, rounded down after a small
// allowance for the binary rounding of f), else 0; d = (largest distance,
// largest normal-angle measure |N x n|) over the tested samples. Failing
// samples get their weight multiplied by 5, are counted in nbad (and nbadn
// when their normal failed) and marked in the bins; deviations are stored.
// 0; -1 without srf or span arrays.
int nu_ffb_check_fit(nu_ffb* ffb, int* pass, double* d);

// Inserts knots at the middle of the spans the bins and bad counts select
// (or every span, by allu / allv) while the span limits allow, then
// rebuilds the span arrays. 0; -1 without srf; 1 when the span arrays
// could not be rebuilt.
int nu_ffb_srf_refine(nu_ffb* ffb);

// Marks the bin bits of the bispan holding uv; counts them into the high
// bits of every word.
void nu_ffb_mark_bins(nu_ffb* ffb, const double* uv);
void nu_ffb_count_bins(nu_ffb* ffb);
// The counts of one bin word.
inline int nu_ffb_bin_ucount(std::uint32_t word) { return static_cast<int>((word >> 24) & 0xFu); }
inline int nu_ffb_bin_vcount(std::uint32_t word) { return static_cast<int>((word >> 28) & 0xFu); }

// Conditions along edge `edge` (0 v-min, 1 u-max, 2 v-max, 3 u-min) of the
// system's surface object k against the reference surface R: with x > 0
// soft on-line conditions (the object's point on the line through R's
// point along R's normal) at degree + 1 samples per span; with knots set a
// hard one at every distinct interior knot of the edge; corner kind 1 or 3
// a hard one at the edge's start corner (counter-clockwise), 2 or 3 at its
// end corner. 0; 1 when object k is not a surface; 3 for a bad edge
// number; 911 on abort; 2 when R cannot be evaluated there.
int nu_ffb_edge_con(nu_mvls* ls, nu_surface* R, int k, int edge, double x, int knots, int corner);

// Makes srf (detached from the record) a face over its whole domain and
// trims it by the trimming boundaries. *count the number of faces, *faces
// their ring. 0; 1 when a split fails or the face cannot be made (nothing
// is then handed out).
int nu_ffb_face(nu_ffb* ffb, int* count, nu_face** faces);

// The splitter nu_ffb_face runs for every piece of a trimming boundary
// over every face of the ring: (face, the piece's oriented 3-D curve,
// tolerance, flag 1, address of the count of faces added) -> -2 on
// failure. The library installs face splitting by curves when it is
// loaded; null leaves the face untrimmed.
using nu_ffb_split_fn = int (*)(nu_face* face, nu_curve* curve, double tol, int flag, int* added);
extern nu_ffb_split_fn nu_ffb_face_splitter;
