/*
 * Reports a byte count on construction and hands the same stored count back on destruction, so the
 * two calls balance.
 */
#include "platform/reskit/external_resource.h"

#include "corekit/cache_manager.h"

#include <algorithm>
#include <limits>

namespace voRES {

// Clamped before the cast, as exactly 4 GiB would otherwise turn into 0.
ExternalResource::ExternalResource(std::size_t bytes)
    : bytes_(std::uint32_t(std::min<std::size_t>(bytes, std::numeric_limits<std::uint32_t>::max())))
{
  zeKRCache::getKeyResourceManager().allocatingExternalResource(bytes_);
}

ExternalResource::~ExternalResource()
{
  zeKRCache::getKeyResourceManager().deletedExternalResource(bytes_);
}

}  // namespace voRES
