/*
 * Computes both curves on demand: evaluate() reads the source once and caches nothing, so nested
 * curves work outward from the innermost source.
 */
#include "corekit/animated_attributes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace voSupport {

RampAttr::RampAttr(const ze::Reference<Attribute<double>>& source, double y0, double y1)
    : RampAttr(source, 0.0, y0, 1.0, y1)
{
}

RampAttr::RampAttr(const ze::Reference<Attribute<double>>& source, double x0, double y0, double x1, double y1)
    : Func1Attr(source), x0_(x0), x1_(x1), y0_(y0), y1_(y1)
{
}

double RampAttr::evaluate()
{
  const double t = sourceValue();
  if (t < x0_) return y0_;
  if (t > x1_) return y1_;
  // Only t == x0 == x1 gets here with an empty interval: 0/0 would be NaN.
  if (!(x1_ > x0_)) return y1_;
  const double u = (t - x0_) / (x1_ - x0_);
  // Rounding may push the blend past an end; std::clamp needs the lower bound first, hence min and
  // max for falling ramps: (2, 10) to (4, 0) at t = 3 gives 5.
  return std::clamp(u * y1_ + (1.0 - u) * y0_, std::min(y0_, y1_), std::max(y0_, y1_));
}

SineAttr::SineAttr(const ze::Reference<Attribute<double>>& source, double a, double b)
    : Func1Attr(source), a_(a), b_(b)
{
}

double SineAttr::evaluate()
{
  const double t = sourceValue();
  const double s = (std::sin((t - 0.5) * std::numbers::pi) + 1.0) * 0.5;
  return (1.0 - s) * a_ + s * b_;
}

}  // namespace voSupport
