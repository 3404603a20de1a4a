// Evaluation of compact splines: the span holding t is copied into an
// evaluator (read from its nearer end; reversing knots and points together
// leaves every de Boor ratio unchanged) and evaluated there.
#include "nurbs/wrappers/compact_spline.h"

#include "nurbs/wrappers/spline_evaluator.h"

#include <algorithm>

namespace zeNU {

// Prepares e for doEvaluation: finds the span, then loads its 2m + 2 knots and m + 1 control
// points.
void nuCompactSpline::loadWorkspace(double t, bool rightHand, nuCompactSplineEval& e) const
{
  double lo = 0, hi = 0;
  getDomain(lo, hi);
  // May move t, by wrapping or at a seam, so the moved value is what goes into e.t below.
  const int d = findInterval(t, rightHand, spans_, form_, lo, hi, knotOrigin_, e.spanHint);
  const int m = degree_;
  const bool forward = (t - knot(d)) <= (knot(d + 1) - t);
  // For a cubic in span d, forward reads knots d - 3 .. d + 4 and backward reads d + 4 .. d - 3.
  for (int k = 0; k < 2 * m + 2; ++k) e.knotAt(-m + k) = forward ? knot(d - m + k) : knot(d + m + 1 - k);
  const bool homogeneous = inputRational_ && reallyRational_;
  for (int r = 0; r <= m; ++r) {
    const double* P = CV(forward ? d + r : d + m - r);
    double* row = e.rows[r];
    // Equal weights cancel, so those points load as plain coordinates. Undecided rational input
    // still takes the weighted branch.
    if (homogeneous) {
      const double w = P[dim_];
      // Points are stored undivided by nothing but plain, so the weight is multiplied in here: (2,
      // 4, 0) with weight 0.5 loads as (1, 2, 0, 0.5).
      for (int c = 0; c < dim_; ++c) row[c] = P[c] * w;
      row[dim_] = w;
    } else {
      std::copy(P, P + dim_, row);
    }
  }
  e.t = t;
  e.spanHint = d;
  e.forward = forward;
}

void nuCompactSpline::eval_n(nuCompactSplineEval& e, double t, bool rightHand, double** out, int n) const
{
  if (!block_) return;
  // Position and n derivatives need n + 1 entries.
  if (n + 1 > e.capacity) e.resize(n + 1, dim_, e.workDim);
  loadWorkspace(t, rightHand, e);
  e.doEvaluation(n, out);
}

void nuCompactSpline::eval_n(double t, bool rightHand, double** out, int n) const
{
  if (!block_) return;
  nuCompactSplineEval* e = getSplineEvalCtx(this);
  // The hint travels from the spline into the borrowed evaluator and back, so successive calls
  // without an evaluator of their own still start near the last span.
  e->spanHint = spanHint_;
  eval_n(*e, t, rightHand, out, n);
  spanHint_ = e->spanHint;
  returnSplineEvalCtx(e);
}

void nuCompactSpline::eval(double t, double* P) const
{
  double* out[1] = {P};
  eval_n(t, true, out, 0);
}

void nuCompactSpline::eval(nuCompactSplineEval& e, double t, double* P) const
{
  double* out[1] = {P};
  eval_n(e, t, true, out, 0);
}

void nuCompactSpline::eval(double t, double* P, double* D1) const
{
  double* out[2] = {P, D1};
  eval_n(t, true, out, 1);
}

void nuCompactSpline::eval(nuCompactSplineEval& e, double t, double* P, double* D1) const
{
  double* out[2] = {P, D1};
  eval_n(e, t, true, out, 1);
}

void nuCompactSpline::eval(double t, double* P, double* D1, double* D2) const
{
  double* out[3] = {P, D1, D2};
  eval_n(t, true, out, 2);
}

void nuCompactSpline::eval(nuCompactSplineEval& e, double t, double* P, double* D1, double* D2) const
{
  double* out[3] = {P, D1, D2};
  eval_n(e, t, true, out, 2);
}

}  // namespace zeNU
