/*
 * Records the intervals created between start and stop and reports on them as a group. While some
 * are recorded, the manager's execute signal is passed on as sigAnimate; the first update that
 * finds none of them dynamic ends both manager connections and sends sigStop. Calling stop ends
 * only the recording, not the watching.
 */
#include "docview/events/attribute_watcher.h"

#include "docview/events/interval.h"

#include "corekit/debug.h"

#include <algorithm>
#include <set>

namespace voANM {

namespace {
constexpr voSupport::DebugCode animation = voSupport::DebugCode::Animation;
}  // namespace

class WatcherImpl : public zeRTB::SignalBase {
public:
  WatcherImpl(AttributeWatcher& owner, Manager& manager) : owner_(owner), manager_(manager)
  {
    // Connected for the watcher's whole life, even when it is not recording, so that intervals_
    // does not keep a destroyed interval.
    addCallback(manager.sigIntervalDestroyed, zeRTB::bind(this, &WatcherImpl::onIntervalDestroyed));
  }

  void start(bool clear)
  {
    if (!updated_ || !updated_->isConnected())
      updated_ = addCallback(manager_.sigUpdate, [this] { onMgrUpdated(); });
    if (!executed_ || !executed_->isConnected())
      executed_ = addCallback(manager_.sigExecute, [this] { onMgrExecute(); });
    if (clear) intervals_.clear();
    // One recording connection at a time, so that stop() ends recording.
    end(created_);
    created_ = addCallback(manager_.sigIntervalCreated, zeRTB::bind(this, &WatcherImpl::onIntervalCreated));
  }

  void stop() { end(created_); }

private:
  void end(zeRTB::ConnectionRef& connection)
  {
    if (connection) removeCallback(connection);
    connection.reset();
  }

  void onIntervalCreated(Interval* interval)
  {
    voSupport::DebugPrint("onIntervalCreated", animation)("Anim watcher: ival created.");
    intervals_.insert(interval);
  }

  void onIntervalDestroyed(Interval* interval)
  {
    if (!intervals_.erase(interval)) return;
    voSupport::DebugPrint("onIntervalDestroyed", animation)("Anim watcher: ival destroyed.");
  }

  void onMgrExecute()
  {
    if (!intervals_.empty()) owner_.sigAnimate.emit(&owner_);
  }

  void onMgrUpdated()
  {
    // An empty set stays silent. clear() relies on this, since it leaves the update and execute
    // connections in place.
    if (intervals_.empty() ||
        std::any_of(intervals_.begin(), intervals_.end(), [](const Interval* i) { return i->dynamic(); }))
      return;
    voSupport::DebugPrint("onMgrUpdated", animation)("Anim watcher: all %d ival's expired.",
                                                       static_cast<int>(intervals_.size()));
    // Disconnected before the signal, so that connections made by a handler that calls start()
    // survive.
    end(updated_);
    end(executed_);
    // This runs after preUpdate has cleared the flag, so postUpdate asks for one more frame.
    manager_.needsUpdate();
    // A handler may drop the last reference held elsewhere.
    const ze::Reference<AttributeWatcher> keep(owner_.refCount() > 0 ? &owner_ : nullptr);
    // An owner with a count of 0, such as one on the stack, gets no reference above, because
    // releasing it would delete the owner.
    owner_.sigStop.emit(&owner_);
  }

  AttributeWatcher& owner_;
  Manager& manager_;
  std::set<Interval*> intervals_;
  zeRTB::ConnectionRef updated_, executed_, created_;
};

AttributeWatcher::AttributeWatcher(Manager& manager) : impl_(std::make_unique<WatcherImpl>(*this, manager)) {}

AttributeWatcher::~AttributeWatcher() = default;

void AttributeWatcher::start(bool clear) { impl_->start(clear); }

void AttributeWatcher::stop() { impl_->stop(); }

void AttributeWatcher::clear()
{
  start(true);
  stop();
}

}  // namespace voANM
