/*
 * Wraps a function-local static, so every caller shares one channel.
 */
#include "corekit/cache_debug_channel.h"

namespace zeKRCache {

zeOS::DebugChannel& debugChannel()
{
  static zeOS::DebugChannel channel("zeKRCache");
  return channel;
}

}  // namespace zeKRCache
