/*
 * Lets the curve samplers read a kernel spline through the adapter interface. The constructor
 * borrows a pooled evaluator that both evaluation methods use and the destructor returns.
 * Evaluations write into two member buffers sized to the spline's dimension, then cut or pad the
 * result to three coordinates, so even the const calls change shared state.
 */
#include "tessellator/spline_wrapper.h"

#include "nurbs/wrappers/compact_spline.h"
#include "nurbs/wrappers/compact_spline_ops.h"
#include "nurbs/wrappers/spline_evaluator.h"

#include <algorithm>

namespace zeTess {

namespace {

template <class T>
T firstThree(const ze::vector<double>& v)
{
  // A planar value (4, 5) comes out as (4, 5, 0).
  T out(0, 0, 0);
  for (std::size_t k = 0; k < std::min<std::size_t>(3, v.size()); ++k) out[static_cast<int>(k)] = v[k];
  return out;
}

}  // namespace

bool splineWrapper::isSameParameter(double, double) const { return false; }

// derivative_ takes its size from point_, so point_ must stay declared before it.
nuSplineWrapper::nuSplineWrapper(const zeNU::nuCompactSpline& spline)
    : splineWrapper(false),
      spline_(spline),
      point_(static_cast<std::size_t>(std::max(spline.getDim(), 1))),
      derivative_(point_.size())
{
  spline_.setReallyRational(1e-8);
  evaluator_ = zeNU::getSplineEvalCtx(&spline_);
}

nuSplineWrapper::~nuSplineWrapper() { zeNU::returnSplineEvalCtx(evaluator_); }

int nuSplineWrapper::getDegree() const { return spline_.getDegree(); }
int nuSplineWrapper::getForm() const { return spline_.getForm(); }
void nuSplineWrapper::getDomain(double& t0, double& t1) const { spline_.getDomain(t0, t1); }

void nuSplineWrapper::evalPoint(double t, zeLinear::Point& p) const
{
  std::fill(point_.begin(), point_.end(), 0.0);
  spline_.eval(*evaluator_, t, point_.data());
  p = firstThree<zeLinear::Point>(point_);
}

void nuSplineWrapper::evalTangent(double t, bool rightSide, zeLinear::Point& p, zeLinear::Vector& d) const
{
  std::fill(point_.begin(), point_.end(), 0.0);
  std::fill(derivative_.begin(), derivative_.end(), 0.0);
  double* out[2] = {point_.data(), derivative_.data()};
  spline_.eval_n(*evaluator_, t, rightSide, out, 1);
  p = firstThree<zeLinear::Point>(point_);
  d = firstThree<zeLinear::Vector>(derivative_);
}

void nuSplineWrapper::getKnots(ze::vector<double>& values, ze::vector<int>& multiplicities) const
{
  // Without spans both outputs are emptied, so the caller never reads leftovers of an earlier
  // curve.
  if (spline_.getSpans() <= 0) {
    values.clear();
    multiplicities.clear();
    return;
  }
  // Four spans have five boundaries, hence the + 1. The kernel call takes multiplicities before
  // values, the reverse of this method's order.
  zeNU::get_knot_mult_array(spline_.knots(0), spline_.getSpans() + 1, multiplicities, values);
}

bool nuSplineWrapper::testDeviation(const TessellationProperties&, double, double, double) const { return false; }

}  // namespace zeTess
