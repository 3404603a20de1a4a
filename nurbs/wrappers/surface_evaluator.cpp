/*
 * Evaluates the position and partial derivatives of one surface patch in place. The workspace is
 * sized by setup, then needs knots, control points and parameters loaded before doEvaluation runs
 * the kernel, divides out the weight of homogeneous points and copies the results out. The kernel
 * overwrites the patch, so the points must be loaded again before another evaluation. Evaluators
 * are taken from a shared pool and go back through returnSurfaceEvalCtx.
 */
#include "nurbs/wrappers/surface_evaluator.h"

#include "nurbs/core/scalars.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"

#include <algorithm>
#include <cmath>

namespace zeNU {

namespace {

// Index of the partial derivative (i in u, j in v) in the output array.
int slot(int i, int j) { return (i + j) * (i + j + 1) / 2 + j; }

}  // namespace

nuCompactSurfaceEval::~nuCompactSurfaceEval() { freeContents(); }

void nuCompactSurfaceEval::freeContents()
{
  delete[] buffer;
  delete[] rows;
  // The knot and patch pointers point into buffer, so they are cleared with it; capacity 0 makes
  // the next resize allocate.
  buffer = uKnots = vKnots = patchBase = nullptr;
  rows = nullptr;
  capacity = 0;
  rowStride = 0;
}

void nuCompactSurfaceEval::resize(int wantCapacity)
{
  if (capacity >= wantCapacity && buffer) return;
  freeContents();
  capacity = std::max(wantCapacity, 1);
  rowStride = 4 * capacity;
  // One block holds 2 * capacity doubles of knots per direction, then capacity rows of capacity
  // points: capacity 4 needs 16 + 64 = 80.
  buffer = new double[4 * static_cast<std::size_t>(capacity) * (capacity + 1)]();
  // The offset permits negative indices: the kernel reads uKnots from 1 - degree to degree, which
  // is -2 to 3 for a cubic.
  uKnots = buffer + capacity - 1;
  vKnots = buffer + 3 * capacity - 1;
  patchBase = buffer + 4 * capacity;
  rows = new double*[static_cast<std::size_t>(capacity)];
  for (int i = 0; i < capacity; ++i) rows[i] = patchBase + static_cast<std::size_t>(i) * rowStride;
}

void nuCompactSurfaceEval::setup(int wantUDegree, int wantVDegree, int wantDim, int wantWorkDim)
{
  resize(std::max(wantUDegree, wantVDegree) + 1);
  dim = wantDim;
  workDim = wantWorkDim;
  rational = wantDim < wantWorkDim;
  uDegree = wantUDegree;
  vDegree = wantVDegree;
  uSpanHint = vSpanHint = 0;
}

// The de Boor steps of the general kernel; W values per point, degrees MU
// and MV fixed at compile time when not 0 (the unrolled kernels).
template <int W, int MU, int MV>
void nuCompactSurfaceEval::kernel(int n)
{
  const int mu = MU ? MU : uDegree, mv = MV ? MV : vDegree;
  const int ku = std::min(mu, n), kv = std::min(mv, n);
  auto blend = [](double* x, const double* y, double a) {
    for (int c = 0; c < W; ++c) x[c] = a * y[c] + (1.0 - a) * x[c];
  };
  auto difference = [](double* x, const double* y, double f) {
    for (int c = 0; c < W; ++c) x[c] = f * (x[c] - y[c]);
  };
  // Knot insertion in u over whole rows.
  for (int s = 0; s < mu; ++s)
    for (int l = 0; l < mu - s; ++l) {
      // Running l upwards lets each blend read row l + 1 before this pass changes it. Row 0 ends
      // as the point at u, while the rows above keep the partly inserted points that the
      // differencing needs. Coinciding knots take alpha 1, which copies row l + 1 and avoids
      // dividing by zero.
      const double a = uKnots[s + l - mu + 1], b = uKnots[l + 1];
      const double alpha = std::fabs(b - a) < NU_tol_knot2 ? 1.0 : (u - a) / (b - a);
      for (int j = 0; j <= mv; ++j) blend(point(l, j), point(l + 1, j), alpha);
    }
  // Knot insertion in v inside the rows that carry u derivatives.
  for (int i = 0; i <= ku; ++i)
    for (int s = 0; s < mv; ++s)
      for (int l = 0; l < mv - s; ++l) {
        const double a = vKnots[s + l - mv + 1], b = vKnots[l + 1];
        const double beta = std::fabs(b - a) < NU_tol_knot2 ? 1.0 : (v - a) / (b - a);
        blend(point(i, l), point(i, l + 1), beta);
      }
  // Differencing in u.
  for (int s = 1; s <= ku; ++s)
    for (int l = ku; l >= s; --l) {
      // Going down in l reads row l - 1 before this pass changes it. For a cubic at u = 0.5 with
      // uKnots[1] = 1, the first pass scales row 1 by 3 / 0.5 = 6.
      const double den = uKnots[l - s + 1] - u;
      const double f = std::fabs(den) < NU_tol_knot2 ? 0.0 : (mu - s + 1) / den;
      for (int j = 0; j <= std::min(mv, n - l); ++j) difference(point(l, j), point(l - 1, j), f);
    }
  for (int l = mu + 1; l <= n; ++l)
    for (int j = 0; j <= n - l; ++j) std::fill(point(l, j), point(l, j) + 4, 0.0);
  // Differencing in v.
  for (int s = 1; s <= kv; ++s)
    for (int j = kv; j >= s; --j) {
      const double den = vKnots[j - s + 1] - v;
      const double g = std::fabs(den) < NU_tol_knot2 ? 0.0 : (mv - s + 1) / den;
      for (int i = 0; i <= std::min(mu, n - j); ++i) difference(point(i, j), point(i, j - 1), g);
    }
  for (int j = mv + 1; j <= n; ++j)
    for (int i = 0; i <= n - j; ++i) std::fill(point(i, j), point(i, j) + 4, 0.0);
}

// The quotient rule for S = A / w in two variables, carried to every total
// order asked for. A zero weight leaves the homogeneous values as they are.
void nuCompactSurfaceEval::createNonRationalDerivatives(int n)
{
  const double w = point(0, 0)[dim];
  if (w == 0.0) return;
  for (int order = 0; order <= n; ++order)
    for (int j = 0; j <= order; ++j) {
      // Lower total orders come first because the terms below use derivatives that are already
      // divided. With A = 6, w = 2, A_u = 5 and w_u = 1, S is 3 and S_u is (5 - 1 * 3) / 2 = 1.
      const int i = order - j;
      double* S = point(i, j);
      for (int p = 0; p <= i; ++p)
        for (int q = 0; q <= j; ++q) {
          // This term is w times the derivative being solved for; the division after the loops
          // accounts for it.
          if (p == 0 && q == 0) continue;
          const double f = nu_binom(i, p) * nu_binom(j, q) * point(p, q)[dim];
          if (f == 0.0) continue;
          const double* lower = point(i - p, j - q);
          for (int c = 0; c < dim; ++c) S[c] -= f * lower[c];
        }
      for (int c = 0; c < dim; ++c) S[c] /= w;
    }
}

void nuCompactSurfaceEval::loadResult(int n, double** out) const
{
  for (int i = 0; i <= n; ++i)
    for (int j = 0; i + j <= n; ++j)
      if (double* o = out[slot(i, j)]) std::copy(point(i, j), point(i, j) + dim, o);
}

void nuCompactSurfaceEval::doEvaluation(int n, double** out)
{
  // Points hold four doubles: wider data is not evaluated.
  if (n < 0 || !out || !buffer || n >= capacity || dim < 1 || dim > 4 || workDim > 4) return;
  if (workDim == 3) {
    if (uDegree == 3 && vDegree == 3)
      kernel<3, 3, 3>(n);
    else if (uDegree == 5 && vDegree == 5)
      kernel<3, 5, 5>(n);
    else
      kernel<3, 0, 0>(n);
  } else {
    kernel<4, 0, 0>(n);
  }
  if (rational) createNonRationalDerivatives(n);
  loadResult(n, out);
}

nuCompactSurfaceEval* getSurfaceEvalCtx(int uDegree, int vDegree, int dim, int workDim)
{
  nuCompactSurfaceEval* e = pool_detail::take<nuCompactSurfaceEval>();
  e->setup(uDegree, vDegree, dim, workDim);
  return e;
}

nuCompactSurfaceEval* getSurfaceEvalCtx(const nuCompactSurface* srf)
{
  if (!srf) return nullptr;
  // Input given as rational but found not really so is evaluated in dim coordinates, without a
  // weight and so without the quotient rule.
  const bool homogeneous = !srf->isInputRational() || srf->isReallyRational();
  return getSurfaceEvalCtx(srf->getUDegree(), srf->getVDegree(), srf->getDim(),
                           homogeneous ? srf->getDimh() : srf->getDim());
}

nuCompactSurfaceEval* getSurfaceEvalCtx(const nu_surface* srf)
{
  if (!srf) return nullptr;
  return getSurfaceEvalCtx(srf->mu, srf->mv, srf->dim, srf->dim + (nu_srf_rational(srf) ? 1 : 0));
}

void returnSurfaceEvalCtx(nuCompactSurfaceEval* e) { pool_detail::give(e); }

int surfaceEvalPoolSize() { return pool_detail::size<nuCompactSurfaceEval>(); }

}  // namespace zeNU
