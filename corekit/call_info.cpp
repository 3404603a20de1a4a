#include "corekit/call_info.h"

namespace voSupport {

namespace {

CallInfoFunc& installedGetter()
{
  static CallInfoFunc getter;
  return getter;
}

}  // namespace

void* CallInfo::findInterface(const std::type_info& type) const
{
  for (const auto& [entryType, service] : entries_)
    if (*entryType == type) return service;
  return nullptr;
}

void CallInfo::removeInterface(const std::type_info& type, void* service)
{
  for (auto it = entries_.end(); it != entries_.begin();) {
    --it;
    if (*it->first == type && it->second == service) {
      entries_.erase(it);
      return;
    }
  }
}

void setCallInfoFunc(CallInfoFunc getter)
{
  installedGetter() = std::move(getter);
}

const CallInfo& ci()
{
  return installedGetter()();
}

bool hasCallInfo() noexcept { return static_cast<bool>(installedGetter()); }

}  // namespace voSupport
