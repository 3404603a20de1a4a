#include "docmodel/alg/startup.h"

#include "docmodel/alg/pipeline_restore.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/once_per_broadcaster.h"
#include "docmodel/core/startup.h"
#include "docmodel/fab/fab_module.h"
#include "platform/histkit/history_module.h"

namespace voDMA {

namespace {

// Set again by the broadcaster when it ends.
bool algorithmModuleFirstTime = true;

using StartupEntry = void (*)();
// The fabrication module first: its classes and packets are registered
// before the algorithm module's handlers, as the core's are.
constexpr StartupEntry startupList[] = {&voDMD::initFabModule, &voDMD::initFabPackets, &initAlgorithmModule, nullptr};

}  // namespace

void initialize()
{
  voHST::initialize();
  voDMD::initialize();
  for (const StartupEntry* entry = startupList; *entry; ++entry) (*entry)();
}

void initAlgorithmModule()
{
  voDMD::subscribeOncePerBroadcaster(algorithmModuleFirstTime, [](voSupport::Broadcaster& b) {
    b.connect(&onDocumentRestored, 0);
  });
}

}  // namespace voDMA
