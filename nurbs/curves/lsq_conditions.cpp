/*
 * Turns geometric conditions into linear equations and submits them to a least-squares system.
 * Each public function is a thin front to one shared builder, passing a null weight for the hard
 * form or the address of its weight for the soft one. The builders add terms and a right-hand side
 * to the system's current equation, then submit it, so an equation has to be finished or cleared
 * before the next one starts. Conditions that mix coordinates in one row first check that the
 * system is in the coordinate model.
 */
#include "nurbs/curves/lsq_conditions.h"

#include "nurbs/core/vectors.h"

#include <algorithm>
#include <cmath>

namespace {

// Order zero in each parameter means the position itself; eight entries serve objects of up to
// eight parameters.
const int kZeroOrders[8] = {0, 0, 0, 0, 0, 0, 0, 0};

// Submits the current equation hard (null weight) or soft; keeps the largest
// status in *worst.
int submit(nu_mvls* ls, const double* w, int* worst)
{
  // The equation's own status is returned as well as merged into *worst, so a caller can react to
  // this one submission.
  int st = 0;
  if (w) nu_mvls_submit_sc(ls, *w, &st);
  else nu_mvls_submit_hc(ls, &st);
  *worst = std::max(*worst, st);
  return st;
}

void dpiEquation(nu_mvls* ls, double x, double value, int k, const double* t, const int* orders, int c,
                 const double* w, int* status)
{
  *status = 0;
  int st = 0;
  nu_mvls_peq_dPi(ls, x, k, t, orders, c, &st);
  nu_mvls_peq_c0(ls, value);
  // A hard equation with missing terms would force a wrong relation, so it is dropped. Clearing is
  // needed because the terms already added would otherwise run into the next equation. The soft
  // form is submitted even so.
  if (st != 0 && !w) {
    int ignored;
    nu_lseq_clear_cond(ls->lseq, &ignored);
    *status = st;
    return;
  }
  submit(ls, w, status);
}

void dpEquation(nu_mvls* ls, double x, const double* value, int k, const double* t, const int* orders,
                const double* w, int* status)
{
  *status = 0;
  int st;
  // In the point model one equation covers all coordinates at once, so it takes a whole vector as
  // its right-hand side.
  if (ls->model == 1) {
    nu_mvls_peq_dPi(ls, x, k, t, orders, 0, &st);
    if (value) nu_mvls_peq_c1(ls, value);
    submit(ls, w, status);
    return;
  }
  for (int c = 0; c < ls->mvs[k]->dim; ++c) {
    // dpiEquation resets the status it is given, so each coordinate reports into st and the
    // largest is kept.
    dpiEquation(ls, x, value ? value[c] : 0.0, k, t, orders, c, w, &st);
    *status = std::max(*status, st);
  }
}

// One equation per coordinate (or one vector equation) of a sum of terms;
// add(c) puts coordinate c's terms into the current equation.
template <class AddTerms>
void vectorEquation(nu_mvls* ls, int dim, const double* value, const double* w, int* status, AddTerms add)
{
  *status = 0;
  // The rows share their terms and differ in the coordinate and the right-hand side; a 3-D object
  // gives three rows in the coordinate model and one in the point model.
  int rows = ls->model == 1 ? 1 : dim;
  for (int c = 0; c < rows; ++c) {
    add(c);
    if (value) {
      if (ls->model == 1) nu_mvls_peq_c1(ls, value);
      else nu_mvls_peq_c0(ls, value[c]);
    }
    // The abort status ends the loop for soft equations; hard ones go on to the remaining rows.
    if (submit(ls, w, status) == 911 && w) return;
  }
}

void deqEquation(nu_mvls* ls, int count, const double* x, const int* k, const double* const* t,
                 const int* const* orders, const double* value, const double* w, int* status)
{
  vectorEquation(ls, ls->mvs[k[0]]->dim, value, w, status, [&](int c) {
    int st;
    for (int i = 0; i < count; ++i) nu_mvls_peq_dPi(ls, x[i], k[i], t[i], orders[i], c, &st);
  });
}

void mxEquation(nu_mvls* ls, int count, const double* coef, const int* k, const int* const* mx,
                const double* value, const double* w, int* status)
{
  vectorEquation(ls, ls->mvs[k[0]]->dim, value, w, status, [&](int c) {
    // A control point index of npar integers is followed by the coordinate, so nine slots serve up
    // to eight parameters.
    int st, mxi[9];
    for (int i = 0; i < count; ++i) {
      int n = ls->mvs[k[i]]->npar;
      for (int p = 0; p < n; ++p) mxi[p] = mx[i][p];
      mxi[n] = c;
      nu_mvls_peq_mxi(ls, coef[i], k[i], mxi, &st);
    }
  });
}

// V·∂ᵒP(t) = value, one equation.
int dotEquation(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, double value,
                const double* w, int* worst)
{
  int st;
  // The coordinates of the derivative, weighted by V, are summed into a single row, which needs
  // each coordinate to be an unknown of its own.
  nu_mvls_peq_V_dot_D(ls, 1.0, V, k, t, orders, &st);
  nu_mvls_peq_c0(ls, value);
  return submit(ls, w, worst);
}

double dot(const double* a, const double* b, int n)
{
  double s = 0;
  for (int i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

void onPlane(nu_mvls* ls, int k, const double* t, const double* Q, const double* N, const double* w, int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  // With N = (0,0,2) and Q = (0,0,5) the equation reads 2z = 10. N need not be a unit vector, but
  // in the soft form its length scales the residual.
  dotEquation(ls, k, t, kZeroOrders, N, dot(N, Q, ls->mvs[k]->dim), w, status);
}

void onLine(nu_mvls* ls, int k, const double* t, const double* Q, const double* D, const double* w, int* status)
{
  *status = 0;
  int dim = ls->mvs[k]->dim;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  if (dim == 2) {
    // The line's normal is D turned by a quarter: D = (3,4) and Q = (1,1) give N = (-4,3) and the
    // equation -4x + 3y = -1.
    double N[2] = {-D[1], D[0]};
    dotEquation(ls, k, t, kZeroOrders, N, dot(N, Q, 2), w, status);
  } else if (dim == 3) {
    double u[3], b1[3], b2[3];
    // The line is the intersection of two planes through Q whose normals b1 and b2 are
    // perpendicular to D. Without a basis there are no such planes, and nothing is submitted.
    if (!nu_V_basis_3d(D, u, b1, b2)) {
      *status = -3;
      return;
    }
    dotEquation(ls, k, t, kZeroOrders, b1, dot(b1, Q, 3), w, status);
    dotEquation(ls, k, t, kZeroOrders, b2, dot(b2, Q, 3), w, status);
  } else {
    *status = -3;
  }
}

void normalEquations(nu_mvls* ls, int k, const double* t, const double* N, const double* w, int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  int n = ls->mvs[k]->npar, orders[8];
  for (int i = 0; i < n; ++i) {
    // Order 1 in parameter i and 0 in the others: a surface gives {1,0}, then {0,1}.
    for (int p = 0; p < n; ++p) orders[p] = p == i;
    dotEquation(ls, k, t, orders, N, 0.0, w, status);
  }
}

void orthEquation(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, const double* w,
                  int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  dotEquation(ls, k, t, orders, V, 0.0, w, status);
}

void parallelEquations(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, const double* w,
                       int* status)
{
  *status = 0;
  if (ls->model != 0) {
    *status = -1;
    return;
  }
  int dim = ls->mvs[k]->dim;
  double len2 = dot(V, V, dim);
  // The rows have rank dim - 1, so one is redundant. As hard equations the redundant row is left
  // out; -1 matches no row, so the soft form keeps them all.
  int skip = -1;
  if (!w) {
    if (len2 == 0) return;
    skip = 0;
    // Dropping the row of the largest component keeps the others independent. For V = (0,0,1) the
    // third row is all zeros, and dropping another row instead would lose a condition.
    for (int i = 1; i < dim; ++i)
      if (std::fabs(V[i]) > std::fabs(V[skip])) skip = i;
  }
  double row[16];
  for (int i = 0; i < dim; ++i) {
    if (i == skip) continue;
    // V = (0,3,4) has len2 = 25 and skips row 2. The rows (-25,0,0) and (0,-16,12) remain, which
    // force D0 = 0 and D1 : D2 = 3 : 4. Coefficients grow with the square of V's length, which
    // matters for the soft form. The row buffer limits the dimension to 16.
    for (int j = 0; j < dim; ++j) row[j] = V[i] * V[j] - (i == j ? len2 : 0.0);
    dotEquation(ls, k, t, orders, row, 0.0, w, status);
  }
}

}  // namespace

void nu_mvls_hc_dpi(nu_mvls* ls, double x, double value, int k, const double* t, const int* orders, int c,
                    int* status)
{
  dpiEquation(ls, x, value, k, t, orders, c, nullptr, status);
}

void nu_mvls_sc_dpi(nu_mvls* ls, double x, double value, int k, const double* t, const int* orders, int c,
                    double w, int* status)
{
  dpiEquation(ls, x, value, k, t, orders, c, &w, status);
}

void nu_mvls_hc_dp(nu_mvls* ls, double x, const double* value, int k, const double* t, const int* orders,
                   int* status)
{
  dpEquation(ls, x, value, k, t, orders, nullptr, status);
}

void nu_mvls_sc_dp(nu_mvls* ls, double x, const double* value, int k, const double* t, const int* orders,
                   double w, int* status)
{
  dpEquation(ls, x, value, k, t, orders, &w, status);
}

void nu_mvls_at_pt_h(nu_mvls* ls, const double* point, int k, const double* t, int* status)
{
  // Factor 1 and zero orders reduce the derivative condition to P(t) = point; a null point would
  // stand for the origin.
  dpEquation(ls, 1.0, point, k, t, kZeroOrders, nullptr, status);
}

void nu_mvls_at_pt_s(nu_mvls* ls, const double* point, int k, const double* t, double w, int* status)
{
  dpEquation(ls, 1.0, point, k, t, kZeroOrders, &w, status);
}

void nu_mvls_hc_deq(nu_mvls* ls, int count, const double* x, const int* k, const double* const* t,
                    const int* const* orders, const double* value, int* status)
{
  deqEquation(ls, count, x, k, t, orders, value, nullptr, status);
}

void nu_mvls_sc_deq(nu_mvls* ls, int count, const double* x, const int* k, const double* const* t,
                    const int* const* orders, const double* value, double w, int* status)
{
  deqEquation(ls, count, x, k, t, orders, value, &w, status);
}

void nu_mvls_hc_mx_eqn(nu_mvls* ls, int count, const double* c, const int* k, const int* const* mx,
                       const double* value, int* status)
{
  mxEquation(ls, count, c, k, mx, value, nullptr, status);
}

void nu_mvls_sc_mx_eqn(nu_mvls* ls, int count, const double* c, const int* k, const int* const* mx,
                       const double* value, double w, int* status)
{
  mxEquation(ls, count, c, k, mx, value, &w, status);
}

void nu_mvls_on_plane_h(nu_mvls* ls, int k, const double* t, const double* Q, const double* N, int* status)
{
  onPlane(ls, k, t, Q, N, nullptr, status);
}

void nu_mvls_on_plane_s(nu_mvls* ls, int k, const double* t, const double* Q, const double* N, double w,
                        int* status)
{
  onPlane(ls, k, t, Q, N, &w, status);
}

void nu_mvls_on_line_h(nu_mvls* ls, int k, const double* t, const double* Q, const double* D, int* status)
{
  onLine(ls, k, t, Q, D, nullptr, status);
}

void nu_mvls_on_line_s(nu_mvls* ls, int k, const double* t, const double* Q, const double* D, double w,
                       int* status)
{
  onLine(ls, k, t, Q, D, &w, status);
}

void nu_mvls_normal_h(nu_mvls* ls, int k, const double* t, const double* N, int* status)
{
  normalEquations(ls, k, t, N, nullptr, status);
}

// The residual is N times the derivative, so a longer N counts for more at the same w.
void nu_mvls_normal_s(nu_mvls* ls, int k, const double* t, const double* N, double w, int* status)
{
  normalEquations(ls, k, t, N, &w, status);
}

void nu_mvls_orth_h(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, int* status)
{
  orthEquation(ls, k, t, orders, V, nullptr, status);
}

void nu_mvls_orth_s(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, double w,
                    int* status)
{
  // The right-hand side is zero, so the sign of V has no effect.
  orthEquation(ls, k, t, orders, V, &w, status);
}

void nu_mvls_parallel_h(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, int* status)
{
  parallelEquations(ls, k, t, orders, V, nullptr, status);
}

void nu_mvls_parallel_s(nu_mvls* ls, int k, const double* t, const int* orders, const double* V, double w,
                        int* status)
{
  parallelEquations(ls, k, t, orders, V, &w, status);
}
