#pragma once
// zeNU::nuCompactSplineEval: the reusable workspace on which one span of a
// compact spline is evaluated (de Boor's knot insertion, then differencing,
// then the quotient rule for homogeneous rows), and the process-wide pool
// of them (evaluator_pools.h). An evaluator belongs to its taker until it
// is returned; setup and evaluation run outside the lock.

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/evaluator_pools.h"

struct nu_spline;

namespace zeNU {

class nuCompactSplineEval {
public:
  nuCompactSplineEval() = default;
  virtual ~nuCompactSplineEval();
  nuCompactSplineEval(const nuCompactSplineEval&) = delete;
  nuCompactSplineEval& operator=(const nuCompactSplineEval&) = delete;

  // Keeps the buffers when they hold at least capacity rows of the same
  // dim and workDim, else reallocates.
  void resize(int capacity, int dim, int workDim);
  // resize(degree + 1, ...), rows homogeneous when dim < workDim, hint 0.
  void setup(int degree, int dim, int workDim);
  // out[j] (non-null entries) <- derivative j of the loaded span for
  // j = 0 .. n (dim doubles), zeros above the degree.
  void doEvaluation(int n, double** out);

  int getCapacity() const { return capacity; }
  int getDegree() const { return degree; }
  int getSpanHint() const { return spanHint; }

private:
  friend class nuCompactSpline;

  void eval(int k);
  void createNonRationalDerivatives(int k);
  void loadResult(int n, int k, double** out) const;
  void freeContents();
  double& knotAt(int k) { return localKnots[k]; }

  bool forward = true;
  int degree = 0;
  int capacity = 0;
  int dim = 0;
  int workDim = 0;
  bool rational = false;
  double t = 0.0;
  int spanHint = 0;
  double* buffer = nullptr;
  double* localKnots = nullptr;
  double* rowBase = nullptr;
  double** rows = nullptr;
};

// Pooled evaluators sized for (degree, dim, workDim), for a compact spline
// (workDim dimh unless its weights were found equal) or a kernel spline
// (dim + 1 when rational); null for a null spline.
nuCompactSplineEval* getSplineEvalCtx(int degree, int dim, int workDim);
nuCompactSplineEval* getSplineEvalCtx(const nuCompactSpline* spline);
nuCompactSplineEval* getSplineEvalCtx(const nu_spline* spline);
// Gives the evaluator back (destroys it when no lock hook is installed);
// null is ignored.
void returnSplineEvalCtx(nuCompactSplineEval* e);
// The number of evaluators in the spline pool.
int splineEvalPoolSize();

}  // namespace zeNU
