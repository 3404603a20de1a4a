#pragma once
// voRES::ExternalResource: announces to the process's cache manager
// (zeKRCache::getKeyResourceManager) a buffer held outside the cache, for as
// long as the object lives, so that the cache's memory limit covers it too.
// Construction lowers the limit by the byte count (allocatingExternalResource),
// destruction restores it (deletedExternalResource). Counts above 4 GiB are
// announced as 4 GiB - 1. The manager must be set up before the first one.

#include "platform/basekit/reference.h"

#include <cstddef>
#include <cstdint>

namespace voRES {

class ExternalResource : public ze::ReferenceCount {
public:
  explicit ExternalResource(std::size_t bytes);
  ExternalResource(const ExternalResource&) = delete;
  ExternalResource& operator=(const ExternalResource&) = delete;
  ~ExternalResource() override;

  std::uint32_t getSizeInBytes() const noexcept { return bytes_; }

private:
  std::uint32_t bytes_;
};

}  // namespace voRES
