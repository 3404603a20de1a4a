#pragma once
// zeKRCache::Resource: data kept by the key/resource cache, counted by
// reference. onGetSize is the bytes it holds in memory; a proxy counts as 0.
// A resource whose key is serializable is written out when the cache drops
// it: onSerialize writes its content to the stream (at most its size in
// bytes; it may then release the content), and onDeserialize later restores
// the content into the same object. Failures are left on the stream, which
// the cache checks.

#include "platform/basekit/io_stream.h"
#include "platform/basekit/reference.h"

#include <cstdint>

namespace zeKRCache {

class Resource : public ze::ReferenceCount {
public:
  explicit Resource(bool proxy = false) : proxy_(proxy) {}
  ~Resource() override;

  std::uint32_t getSizeInBytes() const { return proxy_ ? 0 : onGetSize(); }
  bool isProxy() const noexcept { return proxy_; }

  virtual std::uint32_t onGetSize() const = 0;
  virtual void onSerialize(zeOS::IOStream& stream);
  virtual void onDeserialize(zeOS::IOStream& stream);

private:
  bool proxy_;
};

}  // namespace zeKRCache
