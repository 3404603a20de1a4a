#pragma once
// zeKRCache::Accountant: the cache manager's statistics of locked bytes and
// of the working set (bytes touched during one user interaction), with their
// diagnostics on the cache's debug channel. It decides nothing; subtractions
// stop at 0 so a stray release cannot turn a figure huge.

#include "platform/basekit/containers.h"

#include <cstdint>

namespace zeKRCache {

class Shim;

class Accountant {
public:
  void startInteraction();
  void endInteraction();
  void resourceAccessed(Shim* shim);
  void resourceCreated(Shim* shim);
  void resourceCleared(Shim* shim);
  void resourceLocked(Shim* shim);
  void resourceUnlocked(Shim* shim);
  void addExternal(std::uint32_t bytes);
  void removeExternal(std::uint32_t bytes);

  std::uint32_t maxLockedSize() const noexcept { return maxLocked_; }
  std::uint32_t maxWorkingSet() const noexcept { return maxWorkingSet_; }
  std::uint32_t lockedSize() const noexcept { return locked_; }
  std::uint32_t externalSize() const noexcept { return external_; }

private:
  void addHot(std::uint32_t bytes);
  void addLocked(std::uint32_t bytes);

  ze::ptr_hash_set<Shim> hotSet_;
  std::uint32_t external_ = 0;
  std::uint32_t locked_ = 0;
  std::uint32_t maxLocked_ = 0;
  std::uint32_t hot_ = 0;
  std::uint32_t maxHot_ = 0;
  std::uint32_t maxWorkingSet_ = 0;
  bool inInteraction_ = false;
};

}  // namespace zeKRCache
