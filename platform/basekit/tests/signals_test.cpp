#include "platform/basekit/signals.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

auto logger(Log& log, std::string name)
{
  return [&log, name](int v) { log.push_back(name + std::to_string(v)); };
}

TEST(Signals, DeliverInConnectionOrderSkippingBlockedAndDisconnected)
{
  zeRTB::Signal1<int> sig;
  Log log;
  auto a = sig.connect(logger(log, "a"));
  auto b = sig.connect(logger(log, "b"));
  auto c = sig.connect(logger(log, "c"));
  auto d = sig.connect(logger(log, "d"));
  b->block();
  d->disconnect();
  sig.emit(1);
  b->unblock();
  sig(2);
  EXPECT_EQ(log, (Log{"a1", "c1", "a2", "b2", "c2"}));
  EXPECT_EQ(sig.numConnections(), 3u);
  EXPECT_FALSE(d->isConnected());
}

TEST(Signals, ConnectionMayBeDisconnectedDuringDelivery)
{
  zeRTB::Signal0 sig;
  Log log;
  zeRTB::ConnectionRef self, later;
  auto holder = std::make_shared<int>(7);  // held by the self-disconnecting callback
  std::weak_ptr<int> watch = holder;
  self = sig.connect([&, holder] {
    EXPECT_TRUE(self->isLocked());
    self->disconnect();
    later->disconnect();
    // Still locked: the callback (and what it holds) lives until it returns.
    EXPECT_EQ(*holder, 7);
    log.push_back("self");
  });
  holder.reset();
  later = sig.connect([&] { log.push_back("later"); });
  sig.connect([&] { log.push_back("last"); });
  sig.emit();
  sig.emit();
  EXPECT_EQ(log, (Log{"self", "last", "last"}));
  EXPECT_FALSE(self->isLocked());
  EXPECT_TRUE(watch.expired());  // released once the call returned
}

TEST(Signals, ConnectionMadeDuringDeliveryWaitsForTheNextEmit)
{
  zeRTB::Signal0 sig;
  int calls = 0;
  sig.connect([&] { sig.connect([&] { ++calls; }); });
  sig.emit();
  EXPECT_EQ(calls, 0);
  sig.emit();
  EXPECT_EQ(calls, 1);
}

TEST(Signals, DestroyingTheSignalDisconnects)
{
  auto sig = std::make_unique<zeRTB::Signal1<int>>();
  Log log;
  auto a = sig->connect(logger(log, "a"));
  sig.reset();
  EXPECT_FALSE(a->isConnected());
  a->disconnect();  // harmless after the signal is gone
  EXPECT_TRUE(log.empty());
}

TEST(Signals, SignalMayBeDestroyedByItsOwnCallback)
{
  auto sig = std::make_unique<zeRTB::Signal0>();
  int after = 0;
  sig->connect([&] { sig.reset(); });
  auto tail = sig->connect([&] { ++after; });
  sig->emit();
  EXPECT_EQ(after, 0);  // disconnected by the destruction before its turn
  EXPECT_FALSE(tail->isConnected());
}

TEST(Signals, CopyingASignalCopiesNoConnections)
{
  zeRTB::Signal0 sig;
  int calls = 0;
  sig.connect([&] { ++calls; });
  zeRTB::Signal0 copy(sig);
  copy.emit();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(copy.hasConnections());
}

// A signal client connecting member functions, as the libraries' objects do.
struct Listener : zeRTB::SignalBase {
  Log* log;
  std::string name;
  Listener(Log& l, std::string n) : log(&l), name(std::move(n)) {}
  void onValue(int v) { log->push_back(name + std::to_string(v)); }
  void onPair(const std::string& s, int& v)
  {
    log->push_back(name + s);
    ++v;
  }
};

TEST(SignalClients, OwnBlockAndEndTheirConnections)
{
  zeRTB::Signal1<int> values;
  zeRTB::Signal2<const std::string&, int&> pairs;
  Log log;
  auto listener = std::make_unique<Listener>(log, "L");
  listener->addCallback(values, zeRTB::bind(listener.get(), &Listener::onValue));
  listener->addCallback(pairs, zeRTB::bind(listener.get(), &Listener::onPair));
  int counter = 0;
  pairs.emit("x", counter);
  EXPECT_EQ(counter, 1);

  listener->blockConnections();
  values.emit(1);
  pairs.emit("y", counter);
  listener->unblockConnections();
  values.emit(2);
  EXPECT_EQ(log, (Log{"Lx", "L2"}));

  listener.reset();
  EXPECT_FALSE(values.hasConnections());
  EXPECT_FALSE(pairs.hasConnections());
  values.emit(3);  // would reach a dead object if the connection had survived
}

TEST(SignalClients, ForgetConnectionsOfDestroyedSignals)
{
  Log log;
  Listener listener(log, "L");
  auto kept = std::make_unique<zeRTB::Signal1<int>>();
  listener.addCallback(*kept, zeRTB::bind(&listener, &Listener::onValue));
  for (int i = 0; i < 100; ++i) {
    zeRTB::Signal1<int> shortLived;
    listener.addCallback(shortLived, zeRTB::bind(&listener, &Listener::onValue));
  }
  EXPECT_EQ(listener.numConnections(), 1u);
  kept->emit(5);
  EXPECT_EQ(log, (Log{"L5"}));
}

int g_sum = 0;
void addToSum(int a, int b)
{
  g_sum += a * b;
}

TEST(SignalBinders, GlobalFunctionBinder)
{
  zeRTB::Signal2<int, int> sig;
  sig.connect(zeRTB::Function2ArgsGlobal<int, int>(&addToSum));
  sig.emit(3, 4);
  EXPECT_EQ(g_sum, 12);
}

}  // namespace
