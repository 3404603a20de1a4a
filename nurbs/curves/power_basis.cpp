/*
 * Computes with polynomials held as coefficient arrays, lowest power first, or as one-span splines
 * whose nodes hold vector coefficients. The scalar routines pass the degree along with the array,
 * so one result can feed the next call, and degree -1 short-circuits products and scalings. The
 * spline routines reduce spans to such scalar arrays or differentiate them row by row.
 */
#include "nurbs/curves/power_basis.h"

#include "nurbs/core/pools.h"
#include "nurbs/core/vectors.h"

#include <algorithm>

void nu_pow_copy(const double* P, int d, double* R, int* d_out)
{
  if (d >= 0 && P != R) std::copy(P, P + d + 1, R);
  *d_out = d;
}

void nu_pow_der(const double* P, int d, double* R, int* d_out)
{
  if (d <= 0) {
    *d_out = -1;
    return;
  }
  // Ascending order lets R be P, since P[i] is read before it is overwritten: (5, 3, 2) becomes
  // (3, 4).
  for (int i = 1; i <= d; ++i) R[i - 1] = i * P[i];
  *d_out = d - 1;
}

void nu_pow_aP(double a, const double* P, int d, double* R, int* d_out)
{
  if (a == 0.0 || d < 0) {
    *d_out = -1;
    return;
  }
  for (int i = 0; i <= d; ++i) R[i] = a * P[i];
  *d_out = d;
}

namespace {

void combine(const double* P, int dP, const double* Q, int dQ, double sign, double* R, int* d_out)
{
  // A zero operand (degree -1) makes common -1, and the tail loops copy or negate the other one
  // whole. (1, 2) minus (3, 4, 5) gives (-2, -2, -5).
  int common = std::min(dP, dQ);
  for (int i = 0; i <= common; ++i) R[i] = P[i] + sign * Q[i];
  for (int i = common + 1; i <= dP; ++i) R[i] = P[i];
  for (int i = common + 1; i <= dQ; ++i) R[i] = sign * Q[i];
  *d_out = std::max(dP, dQ);
}

}  // namespace

void nu_pow_PpP(const double* P, int dP, const double* Q, int dQ, double* R, int* d_out)
{
  combine(P, dP, Q, dQ, 1.0, R, d_out);
}

void nu_pow_PmQ(const double* P, int dP, const double* Q, int dQ, double* R, int* d_out)
{
  combine(P, dP, Q, dQ, -1.0, R, d_out);
}

void nu_pow_PQ(const double* P, int dP, const double* Q, int dQ, double* R, int* d_out)
{
  if (dP < 0 || dQ < 0) {
    *d_out = -1;
    return;
  }
  // R is cleared before the operands are read, which is why it must not be one of them.
  std::fill(R, R + dP + dQ + 1, 0.0);
  for (int i = 0; i <= dP; ++i)
    for (int j = 0; j <= dQ; ++j) R[i + j] += P[i] * Q[j];
  *d_out = dP + dQ;
}

void nu_pow_PdotP(const nu_spline* A, const nu_spline* B, double* R, int* d_out, int n)
{
  if (!A || !B) {
    *d_out = -1;
    return;
  }
  *d_out = A->m + B->m;
  std::fill(R, R + *d_out + 1, 0.0);
  const nu_cnode* a = A->node0;
  for (int i = 0; i <= A->m; ++i, a = a->next) {
    const nu_cnode* b = B->node0;
    for (int j = 0; j <= B->m; ++j, b = b->next) R[i + j] += nu_v_dot(a->Pw, b->Pw, n);
  }
}

void nu_pow_wts(const nu_spline* A, double* R, int* d_out)
{
  if (!A->rat) {
    R[0] = 1.0;
    *d_out = 0;
    return;
  }
  const nu_cnode* a = A->node0;
  for (int i = 0; i <= A->m; ++i, a = a->next) R[i] = a->Pw[A->dim];
  *d_out = A->m;
}

nu_spline* nu_bs_Pow_der(const nu_spline* A, nu_spline* out)
{
  if (!A || A->m <= 0) return nullptr;
  if (!out) out = nu_Bez_get(A->m - 1, A->rat, A->ctype, A->dim);
  // The width takes in the weight, so a rational span yields the derivative of its homogeneous
  // coordinates, not of the divided point.
  int k = nu_bs_width(A);
  const nu_cnode* a = A->node0->next;
  nu_cnode* r = out->node0;
  for (int i = 1; i <= A->m; ++i, a = a->next, r = r->next) nu_V_aA(i, a->Pw, r->Pw, k);
  *out->node0->t = *A->node0->t;
  if (A->m > 1) *out->node0->next->t = *A->node0->next->t;
  return out;
}
