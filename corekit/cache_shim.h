#pragma once
// zeKRCache::Shim: the cache manager's record of one key, and the node of its
// least-recently-used list. Made only by the manager; handles (Key) hold it
// through ref/unref.
//
// Counting: the strong count is one per handle and counted reference, plus
// one while a Cached key has a resource. The weak count of a Referenced key
// is the number of keys that depend on it (whose key data hold a handle to
// it); it stays 0 for a Cached key. unref: when only those dependents' handles
// are left (strong == weak), the key leaves the cache (Manager::onLastUnref);
// at strong 0 the shim is deleted. So a Referenced key goes as soon as no
// outside handle is left, a Cached one when it has neither handle nor
// resource.
//
// After the key has left the cache, manager() and keyData() are null; the
// handles that still hold the shim keep only the object alive.

#include "corekit/cache_key_data.h"
#include "corekit/cache_resource.h"
#include "platform/basekit/linked_list.h"
#include "platform/basekit/reference.h"

#include <cstdint>
#include <vector>

namespace zeKRCache {

class Accountant;
class Manager;
class PageFileEntry;

class Shim : public zeUtil::LinkedListNode<Shim> {
public:
  enum KeyType : int { Cached = 0, Referenced = 1 };

  Shim(const Shim&) = delete;
  Shim& operator=(const Shim&) = delete;

  bool isResourceAllocated() const noexcept { return resource_ && !pageFileEntry_; }
  bool isResourceSerialized() const noexcept { return pageFileEntry_ != nullptr; }
  bool isResourceLocked() const noexcept { return lockCount_ > 0; }
  KeyType keyType() const noexcept { return keyType_; }
  Manager* manager() const noexcept { return manager_; }
  ze::Reference<KeyData> keyData() const { return keyData_; }

  void ref() noexcept { ++strongCount_; }
  void unref();
  void weakRef() noexcept;
  void weakUnref(std::int32_t n) noexcept;

  // For inspection.
  std::int32_t strongCount() const noexcept { return strongCount_; }
  std::int32_t weakCount() const noexcept { return weakCount_; }
  std::uint32_t sizeInBytes() const noexcept { return size_; }
  const std::vector<Shim*>& subKeys() const noexcept { return subKeys_; }
  const std::vector<Shim*>& dependents() const noexcept { return dependents_; }

private:
  friend class Manager;
  friend class Accountant;

  Shim(Manager* manager, const ze::Reference<KeyData>& keyData, KeyType type);
  ~Shim();

  std::int32_t strongCount_ = 0;
  std::int32_t weakCount_ = 0;
  std::int32_t lockCount_ = 0;
  std::vector<Shim*> subKeys_;
  std::vector<Shim*> dependents_;
  Manager* manager_;
  ze::Reference<KeyData> keyData_;
  KeyType keyType_;
  ze::Reference<Resource> resource_;
  std::uint32_t size_ = 0;
  PageFileEntry* pageFileEntry_ = nullptr;
  bool serializable_ = false;
  bool hot_ = false;
};

}  // namespace zeKRCache
