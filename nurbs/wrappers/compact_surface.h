#pragma once
// zeNU::nuCompactSurface: one tensor-product NURBS surface in a single
// contiguous block of doubles, evaluated many times without walking the
// kernel's node grid.
//
// Degrees mu, mv with nu, nv spans: the block holds the u knots t(-mu) ..
// t(nu + mu) (nu + 2mu + 1 doubles; u knot i at uKnotOrigin + i), the v
// knots likewise, then the (nu + mu) × (nv + mv) control points: point (i,
// j), i the u index and j the v index, at cvData + j·rowStride + i·dimh (u
// runs fastest), stored plain with a trailing weight when rational. The
// domains are [u knot 0, u knot nu] and [v knot 0, v knot nv]; compared
// with a kernel surface the block adds one outer knot at each end of each
// direction. Forms: 0 open, 1 closed, 2 periodic.
//
// A compact surface has dimension 3 (non-rational, or rational with dimh
// 4) or is a non-rational 4-D surface (a homogeneous kernel surface taken
// one dimension higher): the box holds at most four coordinates, the weight
// test reads the fourth stored value and the evaluators work on three or
// four coordinates.
//
// Edges: 0 = v-min (running in u), 1 = u-max, 2 = v-max, 3 = u-min. Pole
// bits: poleU 1 the u-min edge collapses to a point, 2 the u-max edge;
// poleV likewise for the v edges.
//
// Const operations write caches (box, the really-rational decision, the
// singular edges and pole bits, the span hints): one compact surface is used
// by one thread at a time. Storage comes from operator new.

#include "platform/basekit/reference.h"

#include <cstdio>

struct nu_surface;

namespace zeNU {

class nuCompactSurfaceEval;

class nuCompactSurface : public ze::ReferenceCount {
public:
  nuCompactSurface();
  // initialize with these values; knots and control points are the
  // caller's to fill.
  nuCompactSurface(int nu, int nv, int mu, int mv, int uForm, int vForm, int dim, bool rational);
  explicit nuCompactSurface(const nu_surface* srf);
  nuCompactSurface(const nuCompactSurface& other);
  ~nuCompactSurface() override;
  // Deep copy, caches and pole bits included.
  nuCompactSurface& operator=(const nuCompactSurface& other);
  // fromNU, or freeContents for null.
  nuCompactSurface& operator=(const nu_surface* srf);

  // Always frees first, then sets every member and allocates a block of
  // the new size (knots and control points unset, span hints 0). Negative
  // sizes leave the surface empty.
  void initialize(int nu, int nv, int mu, int mv, int uForm, int vForm, int dim, bool rational);
  // Frees the block and zeroes every member.
  void freeContents();
  // Marks the caches stale (rational decision, box, singular edges) and
  // clears the pole bits; callers writing through CV or the knots call it.
  void modified();

  double* CV(int i, int j) { return cvData_ + j * rowStride_ + i * dimh_; }
  const double* CV(int i, int j) const { return cvData_ + j * rowStride_ + i * dimh_; }
  double knotU(int i) const { return uKnotOrigin_[i]; }
  double& knotU(int i) { return uKnotOrigin_[i]; }
  double knotV(int i) const { return vKnotOrigin_[i]; }
  double& knotV(int i) { return vKnotOrigin_[i]; }
  double* knotsU(int i) { return uKnotOrigin_ + i; }
  const double* knotsU(int i) const { return uKnotOrigin_ + i; }
  double* knotsV(int i) { return vKnotOrigin_ + i; }
  const double* knotsV(int i) const { return vKnotOrigin_ + i; }

  int getUSpans() const { return uSpans_; }
  int getVSpans() const { return vSpans_; }
  int getUDegree() const { return uDegree_; }
  int getVDegree() const { return vDegree_; }
  int getUForm() const { return uForm_; }
  int getVForm() const { return vForm_; }
  void setUForm(int form) { uForm_ = form; }
  void setVForm(int form) { vForm_ = form; }
  int getDim() const { return dim_; }
  int getDimh() const { return dimh_; }
  bool isInputRational() const { return inputRational_; }
  bool isReallyRational() const { return reallyRational_; }
  bool isEmpty() const { return block_ == nullptr; }
  int getPoleU() const { return poleU_; }
  int getPoleV() const { return poleV_; }
  void setPoleU(int bits) { poleU_ = bits; }
  void setPoleV(int bits) { poleV_ = bits; }
  int getNumUCVs() const { return numUCVs_; }
  int getNumVCVs() const { return numVCVs_; }
  int getNumUKnots() const { return uSpans_ + 2 * uDegree_ + 1; }
  int getNumVKnots() const { return vSpans_ + 2 * vDegree_ + 1; }
  int getUSpanHint() const { return uSpanHint_; }
  int getVSpanHint() const { return vSpanHint_; }
  void getUDomain(double& lo, double& hi) const;
  void getVDomain(double& lo, double& hi) const;
  // The box of all control points (dim doubles each), computed when stale.
  void getBoundingBox(double* min, double* max) const;
  // The object itself plus 8 bytes per double of the block.
  long long getSizeInBytes() const;
  // Decides once per change whether the weights (the fourth stored values)
  // differ by tol or more from that of point (0, 0).
  void setReallyRational(double tol) const;

  // The span of t among count spans (knots: knot 0 of the array): closed
  // and periodic forms wrap t first. A right-hand search takes the span
  // with knots[d] <= t < knots[d + 1]; a left-hand search strictly within
  // (hi - lo) NU_tol_knot of knots[d] takes the last non-empty span on its
  // left (at the start of a closed direction t moves up by a period and
  // the last span is taken). Starts from hint.
  static int findInterval(double& t, bool rightHand, int count, int form, double lo, double hi,
                          const double* knots, int hint);

  // A new kernel surface (the caller deletes it with nu_delete; equal knots
  // share one double, knots above the degree are removed, the pole fields
  // from determineSingularities); null when empty.
  nu_surface* toNU() const;
  // Rational when either direction of the kernel surface is stored real
  // (x, w); a homogeneous one becomes a non-rational surface of one more
  // dimension. Pole bits from the kernel's pole fields. A malformed grid
  // leaves the surface empty.
  void fromNU(const nu_surface* srf);

  // One call of line per printed line; or to the file.
  void print(void (*line)(const char*)) const;
  void print(std::FILE* file) const;

  // Poles and seams. edgeMultiKnots: 1 + the number of the degree - 1
  // knots beyond the edge's end knot that equal it exactly; edges outside
  // 0..3 give 0 (and are never singular).
  int edgeMultiKnots(int edge) const;
  // A clamped edge whose control points all lie within NU_tol_mach × the
  // squared box diagonal of the first one.
  bool edgeIsSingular(int edge) const;
  // Recomputes the four edge flags and the pole bits.
  void determineSingularities() const;
  // Strictly within NU_tol_knot of a singular edge.
  bool atPole(double u, double v) const;
  // A closed or periodic direction, strictly within NU_tol_knot of an end.
  bool onUSeam(double u) const;
  bool onVSeam(double v) const;

  // Evaluation. Partial derivative (i in u, j in v) into out[T(i + j) + j],
  // T(k) = k(k + 1)/2; null entries skipped; dim doubles each; orders above
  // a degree are zero. The fixed-order forms evaluate right-handed. Without
  // an evaluator one comes from the pool.
  void eval(double u, double v, double* P) const;
  void eval(nuCompactSurfaceEval& e, double u, double v, double* P) const;
  void eval(double u, double v, double* P, double* Su, double* Sv) const;
  void eval(nuCompactSurfaceEval& e, double u, double v, double* P, double* Su, double* Sv) const;
  void eval(double u, double v, double* P, double* Su, double* Sv, double* Suu, double* Suv, double* Svv) const;
  void eval(nuCompactSurfaceEval& e, double u, double v, double* P, double* Su, double* Sv, double* Suu,
            double* Suv, double* Svv) const;
  void eval_n(double u, double v, bool rightU, bool rightV, double** out, int n) const;
  void eval_n(nuCompactSurfaceEval& e, double u, double v, bool rightU, bool rightV, double** out, int n) const;
  // The unit normal N (3 doubles) with P, Su, Sv when asked (each may be
  // null): 0 from Su × Sv; 1 at a pole or where Su × Sv degenerates, from
  // the derivative of Su × Sv into the surface; -1 with N zero when even
  // that vanishes.
  int evalNormal(nuCompactSurfaceEval& e, double u, double v, double* P, double* Su, double* Sv, double* N) const;
  int evalNormal(nuCompactSurfaceEval& e, double u, double v, double* N) const;
  int evalNormal(nuCompactSurfaceEval& e, double u, double v, double* P, double* N) const;
  int evalNormal(double u, double v, double* P, double* Su, double* Sv, double* N) const;
  int evalNormal(double u, double v, double* N) const;
  int evalNormal(double u, double v, double* P, double* N) const;

private:
  void loadWorkspace(double u, double v, bool rightU, bool rightV, nuCompactSurfaceEval& e) const;
  bool edgeSingular(int edge) const;

  int uSpans_ = 0, vSpans_ = 0;
  int uDegree_ = 0, vDegree_ = 0;
  int uForm_ = 0, vForm_ = 0;
  int dim_ = 0;
  int dimh_ = 0;
  bool inputRational_ = false;
  mutable bool reallyRational_ = false;
  mutable bool reallyRationalKnown_ = false;
  mutable int poleU_ = 0;
  mutable int poleV_ = 0;
  mutable bool singularKnown_ = false;
  mutable bool singularUMin_ = false, singularUMax_ = false, singularVMin_ = false, singularVMax_ = false;
  mutable bool boxValid_ = false;
  mutable double boxMin_[4] = {};
  mutable double boxMax_[4] = {};
  int numUCVs_ = 0, numVCVs_ = 0;
  int rowStride_ = 0;
  int uOrder_ = 0, vOrder_ = 0;
  int firstUKnot_ = 0, lastUKnot_ = 0;
  int firstVKnot_ = 0, lastVKnot_ = 0;
  mutable int uSpanHint_ = 0, vSpanHint_ = 0;
  double* block_ = nullptr;
  double* uKnotOrigin_ = nullptr;
  double* vKnotOrigin_ = nullptr;
  double* cvData_ = nullptr;
};

}  // namespace zeNU
