#include "platform/basekit/progress.h"

#include <algorithm>

namespace zeUtil {

void Progress::set(double fraction)
{
  value_ = std::clamp(fraction, 0.0, 1.0);
  if (observer_) observer_(value_);
  if (parent_) parent_->set(parentStart_ + value_ * parentShare_);
}

void Progress::subPhase(double fraction, Progress& sub)
{
  sub.parent_ = this;
  sub.parentStart_ = value_;
  sub.parentShare_ = std::clamp(fraction, 0.0, 1.0 - value_);
  sub.value_ = 0;
}

}  // namespace zeUtil
