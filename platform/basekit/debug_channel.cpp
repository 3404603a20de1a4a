/*
 * Writes formatted diagnostics for an enabled channel, looking up the default output at each
 * print.
 */
#include "platform/basekit/debug_channel.h"

namespace zeOS {

void DebugChannel::print(const char* fmt, ...) const
{
  if (!enabled_) return;
  OStream& out = output_ ? *output_ : appOutput();
  std::va_list args;
  va_start(args, fmt);
  out.vformat(fmt, args);
  va_end(args);
  out.flush();
}

}  // namespace zeOS
