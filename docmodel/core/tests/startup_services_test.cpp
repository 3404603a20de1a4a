// The fabrication start-up entries subscribe once per broadcaster; the
// NURBS kernel's initialisation may run more than once.

#include "docmodel/fab/fab_module.h"
#include "docmodel/core/messages.h"
#include "docmodel/core/nurbs_init.h"
#include "packetio/packet_interfaces.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

template <class Msg>
std::size_t handlersOf(const voSupport::Broadcaster& b)
{
  std::size_t n = 0;
  if (const auto* sigs = b.signalsOf(typeid(Msg)))
    for (const auto& sig : *sigs) n += static_cast<const voSupport::Broadcaster::Sig<Msg>&>(*sig).signal.numConnections();
  return n;
}

struct Entry {
  const char* name;
  void (*init)();
  std::size_t (*handlers)(const voSupport::Broadcaster&);
};

const Entry entries[] = {
    {"initFabModule", &voDMD::initFabModule, &handlersOf<voDMD::RegisterClassesMsg>},
    {"initFabPackets", &voDMD::initFabPackets, &handlersOf<voPF::RegisterPacketsMsg>},
};

TEST(FabStartup, SubscribesOncePerBroadcaster)
{
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);  // round 1 runs against a new broadcaster
      voQUI::Session session;  // its start-up ran the entry already
      const std::size_t before = e.handlers(session.broadcaster());
      EXPECT_GE(before, 1u);
      e.init();
      e.init();
      EXPECT_EQ(e.handlers(session.broadcaster()), before);
    }
  }
}

TEST(NurbsInit, SecondCallIsHarmless)
{
  nu_init();
  nu_init();
  SUCCEED();
}

}  // namespace
