#pragma once
// Stand-in for the two NURBS class-layer types that the undo size estimates
// read, until the NURBS wrapper library provides the real classes (which keep
// these fields and names). Nothing here evaluates a spline.
//
// zeNU::nuCompactSpline: a compact B-spline curve, reference counted. Its
// spans, degree and values per control vertex (the dimension, plus one when
// rational) are fixed when it is made. It has spans + degree control
// vertices and spans + 2 × degree + 1 knots.
//
// zeNU::NUSharedHandle<K>: the shared handle of one kernel object (nu_spline
// or nu_surface); only its name is used here.

#include "platform/basekit/reference.h"

struct nu_spline;
struct nu_surface;

namespace zeNU {

class nuCompactSpline : public ze::ReferenceCount {
public:
  nuCompactSpline(int spans, int degree, int dimension, bool rational) noexcept
      : numSpans_(spans), degree_(degree), valuesPerCV_(dimension + (rational ? 1 : 0))
  {
  }

  int getNumSpans() const noexcept { return numSpans_; }
  int getDegree() const noexcept { return degree_; }
  int getValuesPerCV() const noexcept { return valuesPerCV_; }
  int getNumCVs() const noexcept { return numSpans_ + degree_; }
  int getNumKnots() const noexcept { return numSpans_ + 2 * degree_ + 1; }

private:
  int numSpans_;
  int degree_;
  int valuesPerCV_;
};

template <class KernelObject>
class NUSharedHandle;

}  // namespace zeNU
