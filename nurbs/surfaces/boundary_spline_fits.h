#pragma once
// Boundary splines fitted to the samples of a surface's sides: the pieces
// of a side joined into one list with end flags, and the constrained
// least-squares fit of several splines of one degree and one knot vector
// that refines its spans until every list lies within a distance tolerance
// and the splines' tangents are perpendicular to the sample normals within
// an angle tolerance. Point and normal lists are arrays of pointers to 3
// doubles (as the surface fits sample them); the joined lists
// point into the pieces' storage. Nothing goes to the error hook.

struct nu_spline;

// One side's samples joined: count points with their normals (null entries
// where a piece has none) and end flags h (0 or 1). h = 1 marks the first
// point, the last point of every piece of two or more points, and the
// first point of a later piece whose first point has a normal (the
// previous piece's last point then gets 0); the list's first and last
// points always get 1.
struct nu_side_list {
  int count;
  double** pts;
  double** nmls;
  int* h;
};

// Joins the pieces (counts, point lists, normal lists or null per piece;
// nmls itself may be null) into out (memory hooks; nu_side_list_free frees
// it). 0; 1 when the pieces hold no point or memory runs out (out empty).
int nu_side_list_concat(int pieces, const int* counts, double** const* pts, double** const* nmls,
                        nu_side_list* out);
void nu_side_list_free(nu_side_list* list);

// Fits the k splines (in/out; all of one degree and knot vector, 3-D) to
// the k lists together: parameters by chord length mapped onto the
// splines' domain, the first and last control points fixed on the first
// and last points, every point a soft condition, the end normals hard
// conditions of perpendicularity to the first derivative (inner normals
// weigh 0). Each pass inserts a knot in the middle of every span whose
// error lies above 80% of the worst, the worst first, while the splines
// have fewer than max_spans spans. bezier_degree > 0 first replaces every
// spline (destroying a given one) by a new one-span spline of that degree
// on [0, 1]. An end flag other than 0 or 1 prints "bad h value %d\n" and
// weighs as 1. 0 distances and angles met; 1 distances met, angles not; 2
// distances not met, a span holding less than two data weights (a point
// at a span end counts half), or bad arguments.
int nu_bs_cmp_fit_by_spans(double** const* pts, double** const* nmls, int k, const int* counts, int* const* h,
                           double dist_tol, double angle_tol, int max_spans, int bezier_degree, nu_spline** splines);

// The boundary splines of the four sides in pairs (0 with 2, then 3 with
// 1): each side's pieces joined, the end normals replaced by the corner
// normals (side 0: corners 0 and 1, side 2: 3 and 2, side 3: 0 and 3,
// side 1: 1 and 2), and the pair fitted with max_u (max_v) spans; the
// fits' results are not examined. corner_normals[4] of 3 doubles;
// counts[k][j], pts[k][j], nmls[k][j] (nmls[k] may be null) the samples of
// piece j of side k. 0; 1 when a side's pieces cannot be joined.
int nu_bnd_pairs_fit(double* const* corner_normals, const int* pieces, double dist_tol, double angle_tol,
                     int* const* counts, double*** const* pts, double*** const* nmls, int max_u, int max_v,
                     nu_spline** splines);

// The refit's boundary splines in the same pairs, joined and given their
// corner normals as above, each pair fitted together in place by the
// compatible curve fitter with soft directions and normals
// (curves/compatible_lsq_fitting.h): the end-flagged points with their
// normals hard, distance tolerance dist_tol, angle tolerances 0.1 and 0.1.
// 0; 1 a side's pieces cannot be joined; 2 the curve fitter failed.
int nu_refit_bnd_pairs_fit(const int* pieces, double dist_tol, double* const* corner_normals, int* const* counts,
                           double*** const* pts, double*** const* nmls, nu_spline** splines);
