#include "platform/histkit/history_module.h"

#include "corekit/broadcaster.h"
#include "corekit/call_info.h"
#include "platform/histkit/manager_packets.h"

namespace voHST {

namespace {
// Set again by the broadcaster when it ends.
bool firstTime = true;
}  // namespace

void initialize()
{
  if (!firstTime) return;
  auto* broadcaster = voSupport::ci().find<voSupport::Broadcaster>();
  if (!broadcaster) return;
  firstTime = false;
  broadcaster->addFirstTimeFlag(&firstTime);
  broadcaster->connect(&registerPackets, 0);
}

}  // namespace voHST
