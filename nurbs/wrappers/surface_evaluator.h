#pragma once
// zeNU::nuCompactSurfaceEval: the reusable workspace on which one span of a
// compact surface is evaluated (de Boor's knot insertion over the patch
// rows in u, then inside the rows in v, then differencing in both
// directions, then the bivariate quotient rule for homogeneous points), and
// the process-wide pool of them (evaluator_pools.h). An evaluator belongs
// to its taker until it is returned; setup and evaluation run outside the
// lock.
//
// A patch point always occupies four doubles: work dimension 3 runs the
// three-coordinate kernels (an unrolled bicubic and biquintic among them),
// any other the four-coordinate kernel.

#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/evaluator_pools.h"

struct nu_surface;

namespace zeNU {

class nuCompactSurfaceEval {
public:
  nuCompactSurfaceEval() = default;
  virtual ~nuCompactSurfaceEval();
  nuCompactSurfaceEval(const nuCompactSurfaceEval&) = delete;
  nuCompactSurfaceEval& operator=(const nuCompactSurfaceEval&) = delete;

  // New buffers when the current capacity is below the one asked for.
  void resize(int capacity);
  // resize(max(uDegree, vDegree) + 1); points homogeneous when dim <
  // workDim; both hints 0.
  void setup(int uDegree, int vDegree, int dim, int workDim);
  // out[T(i + j) + j] (non-null entries) <- the partial derivative of
  // order i in u and j in v of the loaded patch, for i + j <= n (dim
  // doubles); zeros above the degrees. The capacity must exceed n.
  void doEvaluation(int n, double** out);

  int getCapacity() const { return capacity; }
  int getUDegree() const { return uDegree; }
  int getVDegree() const { return vDegree; }
  int getUSpanHint() const { return uSpanHint; }
  int getVSpanHint() const { return vSpanHint; }

private:
  friend class nuCompactSurface;

  template <int W, int MU, int MV>
  void kernel(int n);
  void createNonRationalDerivatives(int n);
  void loadResult(int n, double** out) const;
  void freeContents();
  double* point(int i, int j) { return rows[i] + j * pointStride; }
  const double* point(int i, int j) const { return rows[i] + j * pointStride; }

  bool forwardU = true, forwardV = true;
  int uDegree = 0, vDegree = 0;
  int capacity = 0;
  int dim = 0;
  int workDim = 0;
  bool rational = false;
  double u = 0.0, v = 0.0;
  int uSpanHint = 0, vSpanHint = 0;
  double* buffer = nullptr;
  double* uKnots = nullptr;
  double* vKnots = nullptr;
  double* patchBase = nullptr;
  double** rows = nullptr;
  int rowStride = 0;
  int pointStride = 4;
};

// Pooled evaluators sized for (uDegree, vDegree, dim, workDim), for a
// compact surface (workDim dimh unless its weights were found equal) or a
// kernel surface (dim + 1 when ratu is not 0); null for a null surface.
nuCompactSurfaceEval* getSurfaceEvalCtx(int uDegree, int vDegree, int dim, int workDim);
nuCompactSurfaceEval* getSurfaceEvalCtx(const nuCompactSurface* srf);
nuCompactSurfaceEval* getSurfaceEvalCtx(const nu_surface* srf);
// Gives the evaluator back (destroys it when no lock hook is installed);
// null is ignored.
void returnSurfaceEvalCtx(nuCompactSurfaceEval* e);
// The number of evaluators in the surface pool.
int surfaceEvalPoolSize();

}  // namespace zeNU
