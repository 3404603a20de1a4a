#pragma once
// voDMD::subscribeOncePerBroadcaster(flag, subscribe): the guard of a
// module's subscriptions. `flag` is the module's static first-time flag,
// initially true. While it is true and the locator holds a broadcaster, the
// flag is cleared, handed to the broadcaster (which sets it again when it
// ends) and subscribe(broadcaster) runs; otherwise nothing happens, so a
// later call against a new broadcaster subscribes again. Throws what
// voSupport::ci() throws when no locator is installed.

#include "corekit/broadcaster.h"
#include "corekit/call_info.h"

namespace voDMD {

template <class F>
void subscribeOncePerBroadcaster(bool& flag, F&& subscribe)
{
  if (!flag) return;
  auto* broadcaster = voSupport::ci().find<voSupport::Broadcaster>();
  if (!broadcaster) return;
  flag = false;
  broadcaster->addFirstTimeFlag(&flag);
  subscribe(*broadcaster);
}

}  // namespace voDMD
