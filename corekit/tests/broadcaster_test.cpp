/*
 * Checks how Broadcaster delivers a message to the handlers connected for its type, and what it
 * does to them and to registered flags when it is destroyed. Handlers append a name to the message
 * they receive, so after a broadcast the message itself holds the order of calls. The tests cover
 * priorities, exact type matching, blocked connections and connecting from inside a handler. The
 * last test adds the service lookup through CallInfo, whose process-wide function has to be set
 * before a module initializes and cleared afterwards.
 */
#include "corekit/broadcaster.h"
#include "corekit/call_info.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

using voSupport::Broadcaster;

struct NumberMsg : Broadcaster::Message {
  ze::vector<std::string> calls;
};
struct DerivedMsg : NumberMsg {};
struct OtherMsg : Broadcaster::Message {};

// The returned handler keeps the pointer and not a copy of the text, so name must outlive the
// connection; string literals do.
std::function<void(NumberMsg&)> record(const char* name)
{
  return [name](NumberMsg& m) { m.calls.push_back(name); };
}

TEST(Broadcaster, RunsLowerPrioritiesFirstAndOneSignalPerPriority)
{
  Broadcaster b;
  b.connect<NumberMsg>(record("5a"), 5);
  b.connect<NumberMsg>(record("-1"), -1);
  b.connect<NumberMsg>(record("5b"), 5);
  b.connect<NumberMsg>(record("0"), 0);

  NumberMsg m;
  b.broadcast(m);
  // Handlers of equal priority run in the order they were connected, so 5a comes before 5b
  // although -1 and 0 were added between and after them.
  EXPECT_EQ(m.calls, (ze::vector<std::string>{"-1", "0", "5a", "5b"}));

  const Broadcaster::SigList* sigs = b.signalsOf(typeid(NumberMsg));
  ASSERT_NE(sigs, nullptr);
  ze::vector<int> priorities;
  for (const auto& sig : *sigs)
    priorities.push_back(sig->priority());
  // Four connections give three signals, because the two handlers of priority 5 share one.
  EXPECT_EQ(priorities, (ze::vector<int>{-1, 0, 5}));
}

void plainHandler(NumberMsg& m)
{
  m.calls.push_back("plain");
}

struct Module : zeRTB::SignalBase {
  void onMessage(NumberMsg& m) { m.calls.push_back("member"); }
};

TEST(Broadcaster, TakesPlainFunctionsAndBoundMembers)
{
  Broadcaster b;
  Module module;
  b.connect(&plainHandler, 0);
  // The message type is spelled out for the bound member, while for the plain function it is
  // deduced from the parameter.
  b.connect<NumberMsg>(zeRTB::bind(&module, &Module::onMessage), 0);
  NumberMsg m;
  b.broadcast(m);
  EXPECT_EQ(m.calls, (ze::vector<std::string>{"plain", "member"}));
}

TEST(Broadcaster, KeysOnTheExactMessageType)
{
  Broadcaster b;
  int baseCalls = 0;
  b.connect<Broadcaster::Message>([&](Broadcaster::Message&) { ++baseCalls; }, 0);
  b.connect<NumberMsg>(record("number"), 0);

  // DerivedMsg inherits from both subscribed types, yet neither handler runs: a subscription to a
  // base class does not receive derived messages.
  DerivedMsg derived;
  b.broadcast(derived);
  EXPECT_EQ(baseCalls, 0);
  EXPECT_TRUE(derived.calls.empty());

  NumberMsg number;
  b.broadcast(number);
  EXPECT_EQ(number.calls, ze::vector<std::string>{"number"});

  Broadcaster::Message plain;
  b.broadcast(plain);
  EXPECT_EQ(baseCalls, 1);
}

TEST(Broadcaster, BroadcastWithoutSubscribersLeavesAnEmptyEntry)
{
  Broadcaster b;
  EXPECT_EQ(b.signalsOf(typeid(OtherMsg)), nullptr);
  OtherMsg m;
  b.broadcast(m);
  // A null result and an empty list differ: null means the type has no entry yet, and broadcasting
  // creates one even with nobody to call.
  const Broadcaster::SigList* sigs = b.signalsOf(typeid(OtherMsg));
  ASSERT_NE(sigs, nullptr);
  EXPECT_TRUE(sigs->empty());
}

TEST(Broadcaster, SkipsBlockedConnections)
{
  Broadcaster b;
  Module module;
  // Registering through the module puts the connection among those that its blockConnections()
  // suspends; the handler on the same signal that was connected directly keeps running.
  module.addCallback(b.signalFor<NumberMsg>(0).signal, zeRTB::bind(&module, &Module::onMessage));
  b.connect<NumberMsg>(record("other"), 0);
  module.blockConnections();
  NumberMsg m;
  b.broadcast(m);
  EXPECT_EQ(m.calls, ze::vector<std::string>{"other"});
}

TEST(Broadcaster, SignalMadeDuringBroadcastIsFirstCalledByTheNextOne)
{
  Broadcaster b;
  bool connected = false;
  b.connect<NumberMsg>(
      [&](NumberMsg& m) {
        m.calls.push_back("first");
        // Without this guard the second broadcast would connect another "late" handler.
        if (connected) return;
        connected = true;
        // Priority 7 sorts after the running signal at 0, yet the broadcast in progress does not
        // reach it.
        b.connect<NumberMsg>(record("late"), 7);
      },
      0);
  NumberMsg once;
  b.broadcast(once);
  EXPECT_EQ(once.calls, ze::vector<std::string>{"first"});
  NumberMsg twice;
  b.broadcast(twice);
  EXPECT_EQ(twice.calls, (ze::vector<std::string>{"first", "late"}));
}

TEST(Broadcaster, KeepsEachFirstTimeFlagOnce)
{
  bool flag = false;
  bool alreadySet = true;
  {
    Broadcaster b;
    b.addFirstTimeFlag(&flag);
    b.addFirstTimeFlag(&flag);
    b.addFirstTimeFlag(&alreadySet);
    // The repeated &flag counts once, and a flag that is already true is still stored, giving 2.
    EXPECT_EQ(b.numFirstTimeFlags(), 2u);
  }
  EXPECT_TRUE(flag);
  EXPECT_TRUE(alreadySet);
}

// Records the flag's value when the handler holding it is released.
struct ReleaseProbe {
  // Both pointers are read in the destructor, so their targets must outlive the last copy of the
  // handler.
  const bool* flag;
  std::optional<bool>* seen;
  ~ReleaseProbe() { *seen = *flag; }
};

TEST(Broadcaster, DisconnectsEveryHandlerBeforeResettingFlags)
{
  bool flag = false;
  std::optional<bool> flagWhenReleased;
  zeRTB::ConnectionRef connection;
  {
    Broadcaster b;
    b.addFirstTimeFlag(&flag);
    // The local probe is declared after b and so is released before it, leaving the handler's copy
    // to go during b's destruction. Had the flags been reset first, that copy would record true.
    auto probe = std::make_shared<ReleaseProbe>(ReleaseProbe{&flag, &flagWhenReleased});
    connection = b.signalFor<NumberMsg>(0).signal.connect([probe](NumberMsg&) {});
  }
  EXPECT_FALSE(connection->isConnected());
  ASSERT_TRUE(flagWhenReleased.has_value());
  EXPECT_FALSE(*flagWhenReleased);
  EXPECT_TRUE(flag);
}

// A module that subscribes once per broadcaster, as every module does.
struct OnceModule {
  // True means not yet subscribed to the current broadcaster. initialize() clears it, and the
  // broadcaster it was registered with sets it back to true on destruction.
  static inline bool firstTime = true;
  static inline int received = 0;

  static void onMessage(NumberMsg&) { ++received; }
  static void initialize()
  {
    if (!firstTime) return;
    firstTime = false;
    Broadcaster* b = voSupport::ci().find<Broadcaster>();
    b->addFirstTimeFlag(&firstTime);
    b->connect(&onMessage, 0);
  }
};

TEST(Broadcaster, FirstTimeFlagSubscribesOncePerBroadcaster)
{
  voSupport::CallInfo locator;
  voSupport::setCallInfoFunc([&]() -> const voSupport::CallInfo& { return locator; });

  // The second round gets its subscription only because destroying the first broadcaster set
  // firstTime again; otherwise initialize() would return early and received would stay 0.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Broadcaster b;
    locator.add(&b);
    OnceModule::received = 0;
    OnceModule::initialize();
    OnceModule::initialize();
    NumberMsg m;
    b.broadcast(m);
    EXPECT_EQ(OnceModule::received, 1);
    // The locator outlives b, so it has to drop its pointer before b goes out of scope.
    locator.clearInterfaces();
  }
  EXPECT_TRUE(OnceModule::firstTime);
  // The installed function refers to the local locator, so it must be removed before this test
  // returns.
  voSupport::setCallInfoFunc(nullptr);
}

}  // namespace
