#pragma once
// Circular arcs and full circles as exact rational splines (ctype
// NU_CIRCLE, rat 1, control points stored as (x, w)). An arc is made of k
// rational quadratic pieces of at most a quarter turn (k <= 4): start point
// (weight 1), middle control point (weight cos of half the piece's angle)
// and end point (weight 1, shared with the next piece), every interior break
// a double knot (n = 2k - 1). Knots start at 0 and grow by each piece's
// two-chord length (nu_fn_conic_dt), so the parameter approximates arc
// length. The arc-length circle is of degree 4 on [0, 1] instead.
//
// Builders return a new spline owned by the caller, or null. Statuses:
// 1 a bad dimension (or a degenerate piece of the arc-length circle);
// 2 the points give no circle or a direction is zero; 3 a degenerate piece
// weight (weight 1 used, the spline still returned), any failure under
// nu_bs_cir_CrN, or an unusable arc-length shape value; 4 a bad dimension
// for nu_bs_cir_CrN or no centre for a sector.

struct nu_spline;
struct nu_curve;

// Arc from P0 to P1 about the centre (radius r), running in the negative
// sense about the normal N.
nu_spline* nu_bs_carc_radius(const double* P0, const double* P1, const double* centre,
                             const double* N, double r, int dim, int* status);
// Arc from P0 through P1 to P2.
nu_spline* nu_bs_carc_3pt(const double* P0, const double* P1, const double* P2, int dim,
                          int* status);
// Arc of the circle about the centre (normal N, radius r) from the start to
// the end angle, measured from the direction of the axis point X (projected
// into the circle's plane) towards N x that direction (2-D: the direction
// turned by +90 degrees). A 3-D sweep must be positive; a 2-D one may run
// clockwise. A sweep within NU_tol_dist / r of a full turn gives the closed
// circle, its last point the first bit for bit. Null on failure. The form
// is left to be computed.
nu_spline* nu_bs_carc_ang(const double* centre, const double* N, double r, const double* X,
                          double start, double end, int dim);
nu_spline* nu_bs_carc_ang_2d(const double* centre, double r, const double* X, double start,
                             double end);
nu_spline* nu_bs_carc_ang_3d(const double* centre, const double* N, double r, const double* X,
                             double start, double end);
// Full circle through the points (four quarter pieces, n = 7, starting and
// ending at P0); the form is left to be computed (it reads closed).
nu_spline* nu_bs_cir_3pt(const double* P0, const double* P1, const double* P2, int dim,
                         int* status);
// Full circle about the centre with radius r, starting at centre + r e2 of
// the frame nu_V_basis_3d(N) and turning in the negative sense about N
// (2-D: N = +z).
nu_spline* nu_bs_cir_CrN(const double* centre, double r, const double* N, int dim, int* status);
// Degree-4 circle through the points on [0, 1], twelve 30-degree pieces
// with quadruple knots at i/12; its parameter is close to arc length. The
// form stays open (0) although the ends coincide.
nu_spline* nu_bs_arclen_cir_3pt(const double* P0, const double* P1, const double* P2, int dim,
                                int* status);
// One-spline curves: the three-point arc (null when the status is
// positive); closed by lines for the closing type 1 (chord P2 -> P0, a
// circular segment) or 2 (P2 -> centre -> P0, a sector); the arc by angles.
nu_curve* nu_crv_carc_3pt(const double* P0, const double* P1, const double* P2, int dim,
                          int* status);
nu_curve* nu_crv_carc_3pt_cls(const double* P0, const double* P1, const double* P2, int closing,
                              int dim, int* status);
nu_curve* nu_crv_carc_ang(const double* centre, const double* N, double r, const double* X,
                          double start, double end, int dim);
// Degree 2, rational: when the first or third weight of the first piece is
// not 1, the middle weight becomes w1 / sqrt(w0 w2) and the end weights 1
// (coordinates kept).
void nu_bs_reset_w1(nu_spline* bs);

// Kernel-internal: a spline of k rational quadratic pieces (rat 1, degree
// 2, n = 2k - 1) from the k + 1 end points E, the k middle points M (3
// doubles each, the first dim used) and the k middle weights w; knots from
// t0 (0 for null), each piece adding its two-chord length, or with t1 given
// and k = 1 exactly [t0, t1]. Form 0, current node node0.
nu_spline* nu__bs_rq_pieces(int dim, int ctype, int k, const double (*E)[3], const double (*M)[3],
                            const double* w, const double* t0, const double* t1);
