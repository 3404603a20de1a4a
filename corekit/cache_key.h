#pragma once
// zeKRCache::Key<T>: a handle on a cached key whose key data is a T (derived
// from zeKRCache::KeyData), e.g. Key<voRES::ImageKeyData>. It holds one
// counted reference to the key's shim, or none (empty). Copies share the
// shim; a Key<Derived> converts to a Key<Base>.
//
// - Key(manager, data, type): the key of `data` in `manager` (Manager::getShim;
//   an equal key already there is shared, and keeps its type).
// - keyData(): the key data as a T; empty once the key has left the cache.
// - resource(): Manager::accessResource, building or reading it back as
//   needed; empty for an empty handle or a key that has left the cache.

#include "corekit/cache_manager.h"
#include "corekit/cache_shim.h"
#include "platform/basekit/reference.h"

#include <type_traits>

namespace zeKRCache {

template <class T>
class Key {
public:
  Key() = default;
  Key(Manager& manager, const ze::Reference<T>& data, Shim::KeyType type) : shim_(manager.getShim(data, type)) {}
  // Takes a shim returned by the manager as a key of T; its key data must be a T.
  explicit Key(ze::Reference<Shim> shim) : shim_(std::move(shim)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Key(const Key<U>& other) : shim_(other.shim())
  {
  }

  const ze::Reference<Shim>& shim() const noexcept { return shim_; }
  bool isEmpty() const noexcept { return shim_.isNull(); }
  explicit operator bool() const noexcept { return !isEmpty(); }
  void reset() noexcept { shim_.reset(); }

  ze::Reference<T> keyData() const
  {
    if (!shim_) return {};
    return ze::Reference<T>(static_cast<T*>(shim_->keyData().get()));
  }

  ze::Reference<Resource> resource() const
  {
    if (!shim_ || !shim_->manager()) return {};
    return shim_->manager()->accessResource(shim_);
  }

private:
  ze::Reference<Shim> shim_;
};

}  // namespace zeKRCache
