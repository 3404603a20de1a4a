#pragma once
// zeNU::nuCompactSpline: one NURBS curve in a single contiguous block of
// doubles, evaluated many times without walking the kernel's node lists.
//
// Degree m with n spans: the block holds the knots t(-m) .. t(n + m)
// (n + 2m + 1 doubles; knot i at knotOrigin + i), then the n + m control
// points (dimh doubles each: the plain coordinates, then the weight when
// rational), then the box corners (dim doubles each). The domain is
// [t(0), t(n)]; span d (t(d) <= t < t(d + 1)) is governed by control points
// d .. d + m. Compared with a kernel spline the block adds one outer knot
// at each end. form: 0 open, 1 closed, 2 periodic.
//
// Const operations write caches (box, the really-rational decision, the
// span hint): one compact spline is used by one thread at a time. Storage
// comes from operator new.

#include "platform/basekit/reference.h"

#include <cstdio>

struct nu_spline;

namespace zeNU {

class nuCompactSplineEval;

// Wraps t into [lo, hi] by whole periods: below lo lands in [lo, hi), above
// hi in (lo, hi]; a t inside is left alone.
void periodicWrap(double& t, double lo, double hi);

class nuCompactSpline : public ze::ReferenceCount {
public:
  nuCompactSpline();
  // initialize with these values; knots and control points are the
  // caller's to fill.
  nuCompactSpline(int spans, int degree, int form, int dim, bool rational);
  explicit nuCompactSpline(const nu_spline* bs);
  nuCompactSpline(const nuCompactSpline& other);
  ~nuCompactSpline() override;
  nuCompactSpline& operator=(const nuCompactSpline& other);
  // fromNU, or freeContents for null.
  nuCompactSpline& operator=(const nu_spline* bs);

  // Sets every member; keeps the block when spans, degree, dim and the
  // rational flag are unchanged (then only modified()), else allocates one
  // of the new size. Knot and control-point values are not touched.
  void initialize(int spans, int degree, int form, int dim, bool rational);
  // Frees the block and zeroes every member.
  void freeContents();
  // Marks the caches stale; callers writing through CV or knot call it.
  void modified();

  double* CV(int i) { return cvData_ + i * dimh_; }
  const double* CV(int i) const { return cvData_ + i * dimh_; }
  double knot(int i) const { return knotOrigin_[i]; }
  double& knot(int i) { return knotOrigin_[i]; }
  double* knots(int i) { return knotOrigin_ + i; }
  const double* knots(int i) const { return knotOrigin_ + i; }

  int getSpans() const { return spans_; }
  int getNumSpans() const { return spans_; }
  int getDegree() const { return degree_; }
  int getForm() const { return form_; }
  int getDim() const { return dim_; }
  int getDimh() const { return dimh_; }
  int getValuesPerCV() const { return dimh_; }
  bool isInputRational() const { return inputRational_; }
  bool isReallyRational() const { return reallyRational_; }
  int getNumCVs() const { return numCVs_; }
  int getNumKnots() const { return spans_ + 2 * degree_ + 1; }
  int getSpanHint() const { return spanHint_; }
  void getDomain(double& lo, double& hi) const;
  // The box of the control polygon (dim doubles each), computed when stale.
  void getBoundingBox(double* min, double* max) const;
  // Decides once per change whether the weights differ by tol or more
  // from the first one.
  void setReallyRational(double tol) const;
  // After setReallyRational found equal weights: drops the weights.
  void toNonRational();

  // The span of t among count spans (knots: knot 0 of the array): closed
  // and periodic forms wrap t first. Within (hi - lo) NU_tol_mach of a
  // knot a right-hand search takes the span on its right and a left-hand
  // search the span on its left, skipping zero-length spans (never past
  // the last span); at the seam of a closed spline t moves to the other
  // end. Starts from hint.
  static int findInterval(double& t, bool rightHand, int count, int form, double lo, double hi,
                          const double* knots, int hint);

  // A new kernel spline (the caller deletes it with nu_delete; equal knots
  // share one double); null when empty.
  nu_spline* toNU() const;
  // A homogeneous kernel spline becomes a non-rational compact spline of
  // one more dimension; the outer knots repeat the neighbouring interval
  // (equal to their neighbours for degree 1).
  void fromNU(const nu_spline* bs);

  // One call of line per printed line; or to the file.
  void print(void (*line)(const char*)) const;
  void print(std::FILE* file) const;

  // Evaluation (right-handed at knots, derivative k into out[k], orders
  // above the degree zero). Without an evaluator one comes from the pool.
  void eval(double t, double* P) const;
  void eval(nuCompactSplineEval& e, double t, double* P) const;
  void eval(double t, double* P, double* D1) const;
  void eval(nuCompactSplineEval& e, double t, double* P, double* D1) const;
  void eval(double t, double* P, double* D1, double* D2) const;
  void eval(nuCompactSplineEval& e, double t, double* P, double* D1, double* D2) const;
  void eval_n(double t, bool rightHand, double** out, int n) const;
  void eval_n(nuCompactSplineEval& e, double t, bool rightHand, double** out, int n) const;

private:
  void loadWorkspace(double t, bool rightHand, nuCompactSplineEval& e) const;
  void allocate();

  int spans_ = 0;
  int degree_ = 0;
  int form_ = 0;
  int dim_ = 0;
  int dimh_ = 0;
  bool inputRational_ = false;
  mutable bool reallyRational_ = false;
  mutable bool reallyRationalKnown_ = false;
  mutable bool boxValid_ = false;
  double* boxMin_ = nullptr;
  double* boxMax_ = nullptr;
  mutable int spanHint_ = 0;
  int numCVs_ = 0;
  int order_ = 0;
  int firstKnot_ = 0;
  int lastKnot_ = 0;
  double* block_ = nullptr;
  double* knotOrigin_ = nullptr;
  double* cvData_ = nullptr;
};

}  // namespace zeNU
