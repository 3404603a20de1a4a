#pragma once
// zeKRCache::debugChannel: the key/resource cache's diagnostic channel, made
// on first use and destroyed at process exit. voSupport::Debug switches it
// together with its "Resources" channel, so that one switch covers the
// resource diagnostics of both.

#include "platform/basekit/debug_channel.h"

namespace zeKRCache {

zeOS::DebugChannel& debugChannel();

}  // namespace zeKRCache
