#pragma once
// Hermite interpolation of points with derivatives and cubic (or general)
// Bezier pieces from end conditions: derivatives at both ends, end
// directions with equal leg lengths, points with surface normals, the
// rational cubic Bezier of given inner weights, and the end control points
// of a clamped spline from its end derivatives. Builders return a new
// spline (a pooled one where stated, to go back with nu_Bez_ret), or null.

struct nu_spline;
struct nu_sp_array;

// The spline of degree 2r + 1 through q parameters t_0 < ... < t_{q-1}
// (increasing by more than NU_tol_knot) matching the point and derivatives
// up to order r at each: interior knots of multiplicity r + 1, n = (r + 1)
// (q - 2) + 1 spans. The derivative data is a point grid of dim
// coordinates whose u direction steps through the orders 0 .. r and whose
// v direction steps through the parameters. Null for q < 2, r < 0, too
// small a grid or parameters that do not increase. O(q r³ dim).
nu_spline* nu_bs_hrm_intp(int q, int r, int dim, const double* params, const nu_sp_array* data);
// The Bezier of degree p with the derivatives of orders 0 .. s - 1 at its
// start and 0 .. p - s at its end (arrays of vectors). bez, when given,
// must be non-rational of degree p, dimension dim and one span (its knot
// span scales the derivatives; its box is dropped); otherwise null is
// returned. With none a pooled Bezier on [0, 1] is filled.
nu_spline* nu_Bez_end_cond(nu_spline* bez, const double* const* start, const double* const* end,
                           int s, int p, int dim);
// Pooled cubic Bezier P0, P0 + s T0, P1 - s T1, P1 (unit T0, T1) whose
// three legs have the same length s; the smaller non-negative root, null
// when there is no positive one.
nu_spline* nu_Bez_end_dir(const double* P0, const double* T0, const double* P1, const double* T1,
                          int dim);
// 3-D cubic Bezier from P0 to P1 whose end tangents lie in the planes of
// the normals N0, N1 (the chord projected into each); *status 1 and null
// when a tangent or the Bezier cannot be made.
nu_spline* nu_bez_cub_2p2n(const double* P0, const double* P1, const double* N0, const double* N1,
                           int* status);
// Rational cubic Bezier (rat 1) P0, P1 (weight w1), P2 (w2), P3 on [t0, t1].
nu_spline* nu_bs_cub_rB(const double* P0, const double* P1, const double* P2, const double* P3,
                        double w1, double w2, double t0, double t1, int dim);
// Replaces the first (end 0) or last (end 1) count control points of a
// clamped spline by those giving it the vectors as derivatives of orders
// 0 .. count - 1 at that end; the array then holds the previous control
// points. With a null array the control points are read as the derivative
// values and converted in place. Count is limited to m + 1.
void nu_bs_set_end_der(nu_spline* bs, int count, double** vectors, int end);
