#include "platform/basekit/signals.h"

#include <algorithm>

namespace zeRTB {

void Connection::disconnect() noexcept
{
  if (signal_) signal_->remove(this);
}

namespace detail {

void SignalCore::add(Connection* connection)
{
  connections_.emplace_back(connection);
  connection->signal_ = this;
}

void SignalCore::remove(Connection* connection) noexcept
{
  auto it = std::find(connections_.begin(), connections_.end(), connection);
  if (it == connections_.end()) return;
  ConnectionRef keep = std::move(*it);  // the erase must not destroy it mid-call
  connections_.erase(it);
  connection->signal_ = nullptr;
  if (!connection->isLocked()) connection->releaseCallback();
}

void SignalCore::disconnectAll() noexcept
{
  ze::vector<ConnectionRef> all;
  all.swap(connections_);
  for (const ConnectionRef& c : all) {
    c->signal_ = nullptr;
    if (!c->isLocked()) c->releaseCallback();
  }
}

SignalCore::CallLock::~CallLock()
{
  if (--connection_.locks_ == 0 && !connection_.isConnected()) connection_.releaseCallback();
}

}  // namespace detail

void SignalBase::own(const ConnectionRef& connection)
{
  // Connections whose signal went away are dropped now and then, so a client
  // that connects to short-lived signals does not grow without bound.
  if (connections_.size() >= pruneAt_) {
    std::erase_if(connections_, [](const ConnectionRef& c) { return !c->isConnected(); });
    pruneAt_ = std::max<std::size_t>(8, 2 * connections_.size());
  }
  connections_.push_back(connection);
}

void SignalBase::removeCallback(const ConnectionRef& connection) noexcept
{
  auto it = std::find(connections_.begin(), connections_.end(), connection);
  if (it == connections_.end()) return;
  ConnectionRef c = std::move(*it);
  connections_.erase(it);
  c->disconnect();
}

void SignalBase::removeAllCallbacks() noexcept
{
  ze::vector<ConnectionRef> all;
  all.swap(connections_);
  for (const ConnectionRef& c : all) c->disconnect();
}

void SignalBase::setBlocked(bool blocked) noexcept
{
  for (const ConnectionRef& c : connections_) c->setBlocked(blocked);
}

std::size_t SignalBase::numConnections() const noexcept
{
  return std::size_t(std::count_if(connections_.begin(), connections_.end(),
                                   [](const ConnectionRef& c) { return c->isConnected(); }));
}

}  // namespace zeRTB
