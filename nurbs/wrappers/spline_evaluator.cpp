/*
 * Evaluates a spline point and its derivatives in pooled, reusable work buffers. getSplineEvalCtx
 * takes an evaluator and sizes it; once t, the local knots and the control point rows are loaded,
 * doEvaluation runs eval, divides out the weight if rational, and copies the results. The rows are
 * overwritten in place, so they must be loaded again before each evaluation.
 */
#include "nurbs/wrappers/spline_evaluator.h"

#include "nurbs/wrappers/evaluator_pools.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zeNU {

nuCompactSplineEval::~nuCompactSplineEval() { freeContents(); }

void nuCompactSplineEval::freeContents()
{
  delete[] buffer;
  delete[] rows;
  buffer = localKnots = rowBase = nullptr;
  rows = nullptr;
  capacity = 0;
}

void nuCompactSplineEval::resize(int wantCapacity, int wantDim, int wantWorkDim)
{
  // A larger capacity is reused, but the dimensions must match because workDim is the row stride.
  if (capacity >= wantCapacity && dim == wantDim && workDim == wantWorkDim && buffer) return;
  freeContents();
  capacity = wantCapacity;
  dim = wantDim;
  workDim = wantWorkDim;
  buffer = new double[static_cast<std::size_t>(capacity) * (workDim + 2)]();
  // Knot indices run below zero: for capacity 4 the eight knot slots are localKnots[-3] to
  // localKnots[4].
  localKnots = buffer + capacity - 1;
  rowBase = buffer + 2 * capacity;
  rows = new double*[static_cast<std::size_t>(capacity)];
  for (int i = 0; i < capacity; ++i) rows[i] = rowBase + i * workDim;
}

void nuCompactSplineEval::setup(int wantDegree, int wantDim, int wantWorkDim)
{
  resize(wantDegree + 1, wantDim, wantWorkDim);
  degree = wantDegree;
  rational = wantDim < wantWorkDim;
  spanHint = 0;
}

void nuCompactSplineEval::eval(int k)
{
  // De Boor's scheme leaves the point in rows[0] and intermediate points in the higher rows.
  // Degree 1, knots 0 and 1, points 2 and 6, t = 0.25: rows[0] becomes 3, rows[1] stays 6.
  const int m = degree;
  for (int s = 0; s < m; ++s)
    for (int l = 0; l < m - s; ++l) {
      const double a = knotAt(s + l - m + 1), b = knotAt(l + 1);
      const double alpha = std::fabs(b - a) > NU_tol_mach ? (t - a) / (b - a) : 1.0;
      double* x = rows[l];
      const double* y = rows[l + 1];
      for (int c = 0; c < workDim; ++c) x[c] = alpha * y[c] + (1.0 - alpha) * x[c];
    }
  // Differences turn rows[1..k] into derivatives; above, (6 - 3) / 0.75 = 4. l runs downwards
  // because rows[l - 1] must still hold its value from the previous pass.
  for (int s = 1; s <= k; ++s)
    for (int l = k; l >= s; --l) {
      const double c = knotAt(l - s + 1) - t;
      const double f = std::fabs(c) > NU_tol_mach ? (m - s + 1) / c : 0.0;
      double* x = rows[l];
      const double* y = rows[l - 1];
      for (int i = 0; i < workDim; ++i) x[i] = f * (x[i] - y[i]);
    }
}

void nuCompactSplineEval::createNonRationalDerivatives(int k)
{
  // Applies the quotient rule in ascending order, as each derivative needs the lower ones already
  // divided. With rows (6; w 2) and (10; w 1), the point is 3 and the derivative (10 - 1 * 3) / 2
  // = 3.5.
  const double w = rows[0][dim];
  if (w == 0.0) return;
  for (int c = 0; c < dim; ++c) rows[0][c] /= w;
  for (int i = 1; i <= k; ++i) {
    for (int j = 1; j <= i; ++j) {
      const double f = nu_binom(i, j) * rows[j][dim];
      for (int c = 0; c < dim; ++c) rows[i][c] -= f * rows[i - j][c];
    }
    for (int c = 0; c < dim; ++c) rows[i][c] /= w;
  }
}

void nuCompactSplineEval::loadResult(int n, int k, double** out) const
{
  for (int j = 0; j <= n; ++j) {
    if (!out[j]) continue;
    if (j <= k)
      std::copy(rows[j], rows[j] + dim, out[j]);
    else
      std::fill(out[j], out[j] + dim, 0.0);
  }
}

void nuCompactSplineEval::doEvaluation(int n, double** out)
{
  const int k = std::clamp(n, 0, degree);
  eval(k);
  if (rational) createNonRationalDerivatives(k);
  loadResult(n, k, out);
}

nuCompactSplineEval* getSplineEvalCtx(int degree, int dim, int workDim)
{
  nuCompactSplineEval* e = pool_detail::take<nuCompactSplineEval>();
  e->setup(degree, dim, workDim);
  return e;
}

nuCompactSplineEval* getSplineEvalCtx(const nuCompactSpline* spline)
{
  if (!spline) return nullptr;
  // Rational input that isn't really rational is evaluated without its weight, so setup leaves
  // rational false and the division is skipped.
  const bool homogeneous = !spline->isInputRational() || spline->isReallyRational();
  return getSplineEvalCtx(spline->getDegree(), spline->getDim(), homogeneous ? spline->getDimh() : spline->getDim());
}

nuCompactSplineEval* getSplineEvalCtx(const nu_spline* spline)
{
  if (!spline) return nullptr;
  return getSplineEvalCtx(spline->m, spline->dim, spline->dim + (spline->rat ? 1 : 0));
}

void returnSplineEvalCtx(nuCompactSplineEval* e) { pool_detail::give(e); }

void releaseEvalCtxPools()
{
  pool_detail::release<nuCompactSplineEval>();
  pool_detail::release<nuCompactSurfaceEval>();
}

int splineEvalPoolSize() { return pool_detail::size<nuCompactSplineEval>(); }

}  // namespace zeNU
