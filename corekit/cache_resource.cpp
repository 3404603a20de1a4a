#include "corekit/cache_resource.h"

namespace zeKRCache {

Resource::~Resource() = default;

void Resource::onSerialize(zeOS::IOStream&) {}

void Resource::onDeserialize(zeOS::IOStream&) {}

}  // namespace zeKRCache
