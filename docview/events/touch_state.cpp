/*
 * Turns touch events into answers about single fingers: each event moves the latest touches into
 * the previous map and rebuilds the latest and origin maps, and the queries look a touch's
 * identifier up there and compare.
 */
#include "docview/events/touch_state.h"

#include <algorithm>

namespace voEV {

bool sameSpot(const Point& a, const Point& b)
{
  return zeLinear::equivalent(a.asPoint2(), b.asPoint2(), sameSpotTolerance);
}

bool TouchState::event(const Event& e)
{
  const auto* touches = dynamic_cast<const TouchEvent*>(&e);
  if (!touches) return false;
  if (touches->isInteractionChange()) {
    first_.clear();
    ended_ = false;
  }
  previous_ = current_;
  current_.clear();
  // Rebuilt from this event's fingers, so the origin of a lifted finger drops out; a finger that
  // begins again under a known identifier gets its new touch as origin.
  TouchMap first;
  for (const auto& [id, touch] : touches->getTouches()) {
    const auto known = first_.find(id);
    first[id] = touch->getPhase() == TouchBegan || known == first_.end() ? touch : known->second;
    current_[id] = touch;
  }
  first_ = std::move(first);
  ended_ = touches->isInteractionEnd();
  return true;
}

Point TouchState::getOrigin(const Touch& touch) const
{
  const auto it = first_.find(touch.getID());
  return it == first_.end() ? touch.getPosition() : it->second->getPosition();
}

double TouchState::getAge(const Touch& touch) const
{
  const auto it = first_.find(touch.getID());
  return it == first_.end() ? 0.0 : touch.getTimestamp() - it->second->getTimestamp();
}

double TouchState::getInterval(const Touch& touch) const
{
  const auto it = previous_.find(touch.getID());
  return it == previous_.end() ? 0.0 : touch.getTimestamp() - it->second->getTimestamp();
}

bool TouchState::hasMoved(const Touch& touch) const
{
  // The comparison is strict: with the origin at (0, 0), a finger at (10, 0) has not moved and one
  // at (11, 0) has.
  return zeLinear::distance(getOrigin(touch).asPoint2(), touch.getPosition().asPoint2()) > moveThreshold;
}

bool TouchState::anyMoved() const
{
  return std::any_of(current_.begin(), current_.end(), [this](const auto& entry) { return hasMoved(*entry.second); });
}

}  // namespace voEV
