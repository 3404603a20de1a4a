#pragma once
// The four sides of a surface to be fitted over a set of surfaces: the set
// chained into four side curves through four given corners, and each side
// sampled piece by piece, along an edge of its neighbouring surface, by
// projection onto the neighbour, or along the side itself, with the
// neighbour's normals and an offset row of samples into it as the piece's
// continuity asks; the pieces' ends are merged at their junctions and at
// the corners.
//
// Sides and corners: side 0 v-min, 1 u-max, 2 v-max, 3 u-min; corner 0
// (u-min, v-min), 1 (u-max, v-min), 2 (u-max, v-max), 3 (u-min, v-max).
// Every side runs in its parameter's increasing direction: side 0 from
// corner 0 to 1, side 1 from 1 to 2, side 2 from 3 to 2, side 3 from 0 to
// 3. Piece codes: c >= 0 an edge piece of continuity c (sampled on the
// neighbour's edge), c < 0 a projected piece of continuity ~c; continuity
// 0 positions, 1 with unit normals, 2 or more with six offset samples per
// boundary sample (at 6 i .. 6 i + 5, ordered away from the boundary).
//
// Sample lists are arrays of pointers into one block of 3 doubles per
// point (nu_al_pdps). The per-side arrays hold one slot per piece: counts
// (int), point lists, normal lists, offset counts, offset lists. Nothing
// goes to the error hook; the operations write only the caller's arrays.

struct nu_curve;
struct nu_spline;
struct nu_surface;

// Zeroed slot arrays for the pieces of the four sides (memory hooks). 0; 1
// when memory runs out (nothing left allocated).
int nu_side_arrays_alloc(const int* pieces, int** counts, double**** pts, double**** nmls, int** ocounts,
                         double**** offs);
// Frees every list and the slot arrays; the slots are cleared.
void nu_side_arrays_free(const int* pieces, int** counts, double**** pts, double**** nmls, int** ocounts,
                         double**** offs);
// Frees every list and sets its counts to 0, keeping the slot arrays.
void nu_side_arrays_clear(const int* pieces, int** counts, double**** pts, double**** nmls, int** ocounts,
                          double**** offs);

// Chains the n surfaces into four new side curves (dimension 3, each in its
// side's direction) walking from given corner k to corner k + 1: a step
// takes the first surface, other than the one stood on, with a domain
// corner c within 10 d0 of the walk point and walks to its corner c + 1;
// the side's first step gives corner point k and its unit normal. 0; 1 a
// side cannot be chained (no surface found, or n steps without reaching
// the next corner); 2 a boundary spline cannot be made. On failure no
// curve is left.
int nu_srfs_chain_boundary(double* const* corners, double** corner_pts, int n, nu_surface** srfs, double d0,
                           double** corner_nmls, nu_curve** curves);

// Samples the four sides: of srf1's boundary when srf1 is given, else of
// the side curves; codes[k], neighbours[k] per piece (all three arrays of
// pieces, neighbours and codes may be null: one piece per side, no
// neighbour, code 0). d1 the fitting tolerance (density 0.5 / sqrt(d1),
// matching tolerance 2 d1), noff offsets per boundary sample (6). The
// corner points and normals are set from the merged samples. 0; 1 an exit
// from a neighbour was not found; 2 side samples could not be made; 3 no
// edge of a neighbour through a piece's start; 4 a piece's end is not on
// the neighbour's edge or the side; 5 edge samples failed; 6 an end span
// length failed; 7 a projected end lies farther than 2 d1 from the
// neighbour; 8 projected samples failed. On failure every list is freed
// and every count is 0.
int nu_set_sides_sample(int* const* codes, double** corner_pts, nu_surface* srf1, nu_curve* const* curves,
                        const int* pieces, nu_surface** const* neighbours, double d1, int noff,
                        double** corner_nmls, int** counts, double**** pts, double**** nmls, int** ocounts,
                        double**** offs);

// The refit's sides: as nu_set_sides_sample of S's own boundary (no
// projected pieces: codes >= 0, the continuity itself), with density
// 0.5 / sqrt(dt), matching tolerance 10 dt, corner tolerance dt, and a
// piece without neighbour ending at the next neighbour's nearest corner on
// the side (nu_bs_srf_next_corner; it must lie beyond the piece's start).
// 0; 1 no such corner; 2 side samples could not be made; 3 no edge of a
// neighbour through a piece's start; 4 a piece's end is not on the
// neighbour's edge or the side; 5 edge samples failed. On failure every
// list is freed and every count is 0.
int nu_refit_sides_sample(int* const* codes, double** corner_pts, nu_surface* S, const int* pieces,
                          nu_surface** const* neighbours, double dt, int noff, double** corner_nmls, int** counts,
                          double**** pts, double**** nmls, int** ocounts, double**** offs);

// The nearest corner of N's domain (order (u-min, v-min), (u-max, v-min),
// (u-max, v-max), (u-min, v-max)) lying within tol of the spline B, by its
// projection's parameter *t. 0; 1 no N or a projection failed; 2 no corner
// lies on B.
int nu_bs_srf_next_corner(nu_surface* N, nu_spline* B, double tol, double* t);

// The point lies on the spline (curve) within tol (strictly): its start,
// then its end, then its closest point are tried. 1 with the parameter, the
// point (Q, may be null) and the unit tangent (T, may be null); 0 when not.
int nu_bs_pt_on_check(nu_spline* bs, const double* P, double tol, double* t, double* Q, double* T);
int nu_crv_pt_on_check(nu_curve* crv, const double* P, double tol, double* t, double* Q, double* T);

// Samples per span between a < b at density rho (per unit length), each
// span's count bounded by [max(6, 2m), 10m], less the steps that fall
// outside [a, b] in the end spans, at least 1. Written into counts (room
// for max entries); the number of spans, -1 when max is too small.
int nu_bs_span_counts_between(nu_spline* bs, double a, double b, double rho, int* counts, int max);
int nu_crv_span_counts_between(nu_curve* crv, double a, double b, double rho, int* counts, int max);
// The positions between a and b by those counts: a new point list of
// *count = 1 + their sum points (the first at a, the last at b). 0; 1
// when it cannot be made (nothing returned).
int nu_bs_sample_between(nu_spline* bs, double a, double b, double rho, int* count, double*** pts);
int nu_crv_sample_between(nu_curve* crv, double a, double b, double rho, int* count, double*** pts);

// The first edge e of N (0..3, as its boundary spline) through P: mode 2
// an end of the edge within tau of P whose tangent is parallel to T within
// cos 1 - 0.034907 (either way, about 15.2 degrees); mode 1 any point of
// the edge within tau with such a tangent; mode 0 any point within tau. 1
// with the edge, the edge parameter of P and flip (1 when the edge runs
// against T; 0 in mode 0), and in modes 1 and 2 the edge spline (*edge_bs,
// the caller's); 0 when no edge qualifies.
int nu_srf_edge_at_pt(const double* P, const double* T, nu_surface* N, double tau, int mode, int* edge,
                      double* param, int* flip, nu_spline** edge_bs);

// Where the curve Q, from parameter t on, leaves the surface N: mode 1 the
// nearest corner of N's domain lying on Q (within tol) beyond t, mode 2
// the nearest crossing of Q with an edge of N beyond t, away from Q(t) by
// more than tol. 1 with the curve parameter *s and N's (u, v); 0 when none.
int nu_crv_srf_exit(double t, nu_curve* Q, nu_surface* N, int mode, double tol, double* s, double* uv);
