#pragma once
// voSupport::CallInfo: the service locator. The application shell owns one,
// fills it with its process-wide services and installs a getter for it;
// libraries find a service by its type through voSupport::ci() when they need
// it, without linking against whoever provides it.
//
// - Entries are (type identity, service pointer) pairs in order of addition;
//   the locator does not own the services.
// - find<S>() scans from the front and returns the first entry registered
//   under exactly S (a service registered under a base or a derived class is
//   not found), or null. Costs O(number of entries).
// - add<S>(service) registers a service under S; name S explicitly when the
//   pointer's static type is not the type clients look up.
// - remove<S>(service) drops the entry that registers exactly that service
//   under S (the latest one when it was added twice), keeping the order of
//   the others; nothing when there is none. A service that ends before the
//   locator removes itself this way, so no client finds it dangling.
// - voSupport::ci() calls the installed getter; with none installed it
//   throws std::bad_function_call and changes nothing.
// Single-threaded.

#include "platform/basekit/containers.h"

#include <functional>
#include <typeinfo>
#include <utility>

namespace voSupport {

class CallInfo {
public:
  CallInfo() { entries_.reserve(32); }
  CallInfo(const CallInfo&) = delete;
  CallInfo& operator=(const CallInfo&) = delete;

  template <class S>
  void add(S* service)
  {
    addInterface(typeid(S), const_cast<void*>(static_cast<const void*>(service)));
  }
  void addInterface(const std::type_info& type, void* service) { entries_.emplace_back(&type, service); }

  template <class S>
  void remove(S* service)
  {
    removeInterface(typeid(S), const_cast<void*>(static_cast<const void*>(service)));
  }
  void removeInterface(const std::type_info& type, void* service);

  template <class S>
  S* find() const
  {
    return static_cast<S*>(findInterface(typeid(S)));
  }
  void* findInterface(const std::type_info& type) const;

  void clearInterfaces() noexcept { entries_.clear(); }
  std::size_t numInterfaces() const noexcept { return entries_.size(); }

private:
  ze::vector<std::pair<const std::type_info*, void*>> entries_;
};

using CallInfoFunc = std::function<const CallInfo&()>;

// Replaces the installed getter; an empty function uninstalls it.
void setCallInfoFunc(CallInfoFunc getter);

// The shell's locator, through the installed getter.
const CallInfo& ci();
// Whether a getter is installed (so that ci() does not throw).
bool hasCallInfo() noexcept;

}  // namespace voSupport
