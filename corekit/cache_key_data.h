#pragma once
// zeKRCache::KeyData: the identity of a cached resource, and how to build it.
// Immutable once handed to the cache; counted by reference.
//
// - hash(): onHash, computed once and cached (a hash of 0 is recomputed on
//   every call). compare(other): keys of different dynamic types are never
//   equal and order by type_info::before; keys of one type by onCompare.
// - getTypeHash(): a stable hash of the dynamic type's name, for onHash to
//   mix in.
// - onVisitSubKeys hands the visitor the shim of every key this one depends
//   on (their handles are usually members of the derived key data).
// - The cache calls onCreateResource to build the resource, and
//   onInitializeResource after every build or read-back; onResourceCleared
//   each time the resource is dropped, onKeyRemoved once when the key leaves.
//
// zeKRCache::KeyVisitor: receives the sub-key shims.

#include "corekit/cache_resource.h"
#include "platform/basekit/reference.h"

#include <cstdint>

namespace zeKRCache {

class Shim;
class Manager;

class KeyVisitor {
public:
  virtual ~KeyVisitor();
  virtual void visit(Shim* subKey) = 0;
};

class KeyData : public ze::ReferenceCount {
public:
  KeyData() = default;
  KeyData(const KeyData& other) : ze::ReferenceCount(other), hash_(other.hash_) {}
  KeyData& operator=(const KeyData&) = delete;
  ~KeyData() override;

  virtual bool hasPredeterminedSize() const;
  virtual std::uint32_t getPredeterminedSize() const;
  virtual void onVisitSubKeys(KeyVisitor& visitor) const;
  virtual void onKeyRemoved();
  virtual void onResourceCleared();
  virtual int onCompare(const KeyData& other) const = 0;
  virtual std::uint32_t onHash() const = 0;
  virtual ze::Reference<Resource> onCreateResource() const = 0;
  virtual void onInitializeResource(const ze::Reference<Resource>& resource) const;

  std::uint32_t hash() const;
  int compare(const KeyData& other) const;

protected:
  std::uint32_t getTypeHash() const;

private:
  friend class Manager;

  void visitSubKeys(KeyVisitor& visitor) const { onVisitSubKeys(visitor); }
  void keyRemoved() { onKeyRemoved(); }
  void resourceCleared() { onResourceCleared(); }
  ze::Reference<Resource> createResource() const { return onCreateResource(); }
  void initializeResource(const ze::Reference<Resource>& resource) const { onInitializeResource(resource); }

  mutable std::uint32_t hash_ = 0;
};

}  // namespace zeKRCache
