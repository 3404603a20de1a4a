#pragma once
// zeKRCache::Manager: the key/resource cache. It keeps the resources of keys
// under a byte limit (0: none), in least-recently-used order; when the bytes
// in use pass the limit it drops the oldest unlocked resources, writing those
// of serializable keys to its page file and reading them back on their next
// access. One manager serves the process: the shell makes it and installs an
// accessor with setCacheManagerFunc; libraries reach it through
// getKeyResourceManager. Single-threaded; nothing here throws or reports an
// error: problems are diagnostics on debugChannel().
//
// - getShim(data, type): the shim of an equal key (compare == 0), or a new one
//   of that type registered under its sub-keys. O(1) expected: one hash,
//   cached in the key data, and a bucket search.
// - accessResource(shim): the resource, built (onCreateResource) or read back
//   as needed; the most recently used one is not dropped by the limit check
//   that follows its own build, so the caller always gets it. Empty for a
//   shim whose key has left the cache. List work is O(1).
// - lockResource / unlockResource: pin a resource in memory; calls nest.
// - clearResource: drops one resource as the limit would; clear: all that may
//   be dropped (locked and written-out ones stay).
// - removeResource: takes the key, its resource (locked or written out) and,
//   transitively, its dependents out of the cache.
// - setSerializable: the key's resource is written out instead of freed. A
//   write-out that fails (no page file, a refused or short write) frees the
//   resource instead; a read-back that fails rebuilds it.
// - allocatingExternalResource / deletedExternalResource: lower and restore
//   the limit for memory a client holds outside the cache. The limit stops at
//   1 byte (never wraps to "no limit"), and what could not be taken off is
//   given back first, so a pair of calls restores the limit exactly.
// - The destructor removes dependents before the keys they depend on and
//   deletes the page file.

#include "corekit/cache_accountant.h"
#include "corekit/cache_key_data.h"
#include "corekit/cache_page_file.h"
#include "corekit/cache_resource.h"
#include "corekit/cache_shim.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/linked_list.h"
#include "platform/basekit/reference.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace zeKRCache {

class Manager {
public:
  static constexpr const char* pageFileName = "zeKRCachePageFile.dat";

  explicit Manager(const zeString::IString& pageFileFolder);
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;
  ~Manager();

  ze::Reference<Shim> getShim(const ze::Reference<KeyData>& data, Shim::KeyType type);
  ze::Reference<Shim> findShim(const ze::Reference<KeyData>& data) const;

  ze::Reference<Resource> accessResource(const ze::Reference<Shim>& shim);
  void lockResource(const ze::Reference<Shim>& shim);
  void unlockResource(const ze::Reference<Shim>& shim);
  void clearResource(const ze::Reference<Shim>& shim);
  void removeResource(const ze::Reference<Shim>& shim);
  void setSerializable(const ze::Reference<Shim>& shim);
  void clear();

  void enforceMemoryLimit();
  void setMemoryLimit(std::uint32_t bytes);
  std::uint32_t getMemoryLimit() const noexcept { return limit_; }
  std::uint32_t getMemoryUsed() const noexcept { return used_; }
  void allocatingExternalResource(std::uint32_t bytes);
  void deletedExternalResource(std::uint32_t bytes);

  void startInteraction();
  void endInteraction();

  int numKeys() const noexcept { return int(table_.size()); }
  void logUsageByType() const;

  void onLastUnref(Shim* shim);

  // For inspection.
  const PageFile& pageFile() const noexcept { return *pageFile_; }
  const Accountant& accountant() const noexcept { return *accountant_; }

private:
  class Visitor;
  struct KeyHash {
    std::size_t operator()(const ze::Reference<KeyData>& k) const { return k->hash(); }
  };
  struct KeyEqual {
    bool operator()(const ze::Reference<KeyData>& a, const ze::Reference<KeyData>& b) const
    {
      return a->compare(*b) == 0;
    }
  };

  bool owns(const Shim* shim) const noexcept { return shim && shim->manager_ == this; }
  ze::Reference<Shim> createShim(const ze::Reference<KeyData>& data, Shim::KeyType type);
  void createResource(Shim* shim);
  void deserializeResource(Shim* shim);
  bool serializeResource(Shim* shim);
  void clearResource(Shim* shim, bool force);
  void clearSerializedResource(Shim* shim);
  void clearAllocatedResource(Shim* shim);
  void resourceCleared(Shim* shim);
  void removeValidatedResource(Shim* shim);
  void disconnectRelatives(Shim* shim);
  void makeSpaceForResource(Shim* shim);
  void accountForCreatingResource(Shim* shim);
  void accountForClearingResource(Shim* shim);
  void cleanUpSerialization(Shim* shim);
  void link(Shim* shim);
  void unlink(Shim* shim);
  void enforceMemoryLimit(const Shim* keep);
  void reportUsage(const char* problem) const;

  zeUtil::LinkedListNode<Shim> lru_;
  ze::hash_map<ze::Reference<KeyData>, Shim*, KeyHash, KeyEqual> table_;
  std::unique_ptr<PageFile> pageFile_;
  std::unique_ptr<Accountant> accountant_;
  std::uint32_t used_ = 0;
  std::uint32_t limit_ = 0;
  // External bytes that could not be taken off the limit (it stops at 1).
  std::uint32_t externalShortfall_ = 0;
};

void setCacheManagerFunc(std::function<Manager*()> accessor);
Manager& getKeyResourceManager();
// The process's manager, or null while no accessor is installed (or it
// gives none).
Manager* findKeyResourceManager() noexcept;

}  // namespace zeKRCache
