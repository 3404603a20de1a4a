/*
 * Finds the turning sense of a planar 3D spline or curve about a normal N by projecting control
 * polygons into a plane frame and taking the sign of a trapezoid sum. A positive sum means
 * counterclockwise with N pointing at the viewer. Zero covers both a vanishing area and input that
 * cannot be decided.
 */
#include "nurbs/curves/planar_orientation.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"

#include <cmath>

namespace {

// The in-plane frame X, Y of the normal N (Y = N x X).
void planeFrame(const double* N, double* X, double* Y)
{
  // Choosing the largest component keeps r above zero for a nonzero N. For N = (0, 0, 2), X is (1,
  // 0, 0) and Y is (0, 2, 0); Y's length scales the area but not its sign.
  int i = std::fabs(N[1]) > std::fabs(N[0]) ? 1 : 0;
  if (std::fabs(N[2]) > std::fabs(N[i])) i = 2;
  const int j = (i + 1) % 3;
  const double r = std::sqrt(N[i] * N[i] + N[j] * N[j]);
  X[0] = X[1] = X[2] = 0.0;
  X[i] = -N[j] / r;
  X[j] = N[i] / r;
  nu_V_AxB(N, X, Y);
}

// Accumulates the trapezoid terms (y_k + y_k-1)(x_k-1 - x_k) of a polygon.
struct Sweep {
  const double* X;
  const double* Y;
  bool first = true;
  double x = 0.0, y = 0.0, sum = 0.0;
  void add(const double* P)
  {
    const double nx = nu_v_dot(P, X, 3), ny = nu_v_dot(P, Y, 3);
    // The first point only sets the starting position. No closing edge is added, so the ends are
    // expected to meet.
    if (!first) sum += (ny + y) * (x - nx);
    first = false;
    x = nx;
    y = ny;
  }
};

// Adds the spline's polygon; false when it is undecided.
bool sweepSpline(nu_spline* bs, Sweep& sweep)
{
  if (!bs || bs->dim != 3 || !bs->node0 || !bs->noden) return false;
  nu_cnode* kept = bs->node;
  double P[3];
  bool ok = nu_set_pt_soe_bs(bs, 0, P) == 0;
  if (ok) sweep.add(P);
  // Index of the last control point; the loop takes the inner ones, as both ends are evaluated on
  // the curve.
  const int last = bs->n + bs->m - 1;
  nu_cnode* c = bs->node0->next;
  for (int k = 1; ok && k < last && c; ++k, c = c->next) {
    const double w = bs->rat == -1 ? c->Pw[3] : 1.0;
    // The negated test also rejects a NaN weight.
    if (!(w > 0.0)) ok = false;
    for (int d = 0; ok && d < 3; ++d) P[d] = c->Pw[d] / w;
    if (ok) sweep.add(P);
  }
  if (ok && (ok = nu_set_pt_soe_bs(bs, 1, P) == 0)) sweep.add(P);
  bs->node = kept;
  return ok;
}

int signOf(double area) { return area > 0.0 ? 1 : (area < 0.0 ? -1 : 0); }

}  // namespace

int nu_get_3D_planar_bs_dir(nu_spline* bs, const double* N)
{
  if (!N || nu_v_len(N, 3) == 0.0) return 0;
  double X[3], Y[3];
  planeFrame(N, X, Y);
  Sweep sweep{X, Y};
  return sweepSpline(bs, sweep) ? signOf(sweep.sum) : 0;
}

int nu_get_3D_planar_crv_dir(nu_curve* crv, const double* N)
{
  if (!crv || crv->dim != 3 || !crv->bs0 || !N || nu_v_len(N, 3) == 0.0) return 0;
  double X[3], Y[3];
  planeFrame(N, X, Y);
  double area = 0.0;
  nu_spline* s = crv->bs0;
  // The bound stops the walk on a ring that never returns to bs0.
  for (int k = 0; k <= crv->nbs; ++k) {
    Sweep sweep{X, Y};
    if (!sweepSpline(s, sweep)) return 0;
    area += sweep.sum;
    s = s->next;
    if (s == crv->bs0) return signOf(area);
    if (!s) return 0;
  }
  return 0;  // the ring does not come back to its first spline
}
