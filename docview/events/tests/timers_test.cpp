#include "docview/events/timers.h"

#include "platform/appshell/manual_timers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// An idle function that notes its calls in a shared log under a name.
struct Idle {
  std::unique_ptr<voEV::IdleFunction> function;
  std::string name;
  std::string* log;
  std::function<void()> onCall;

  Idle(voEV::Timers& timers, std::string n, std::string* l) : function(timers.createIdleFunction()), name(std::move(n)), log(l)
  {
    function->sigExecute.connect([this](voEV::IdleFunction*) {
      *log += name;
      if (onCall) onCall();
    });
  }
};

TEST(IdleFunctions, CreatedOrDestroyedDuringAPass)
{
  voQUI::ManualTimers timers;
  std::string log;
  auto a = std::make_unique<Idle>(timers, "a", &log);
  auto b = std::make_unique<Idle>(timers, "b", &log);
  EXPECT_EQ(timers.startIdleCount(), 2);  // one call per function made

  // Made during a pass: called from the next pass on.
  std::unique_ptr<Idle> late;
  a->onCall = [&] {
    if (!late) late = std::make_unique<Idle>(timers, "c", &log);
  };
  timers.pumpIdle();
  EXPECT_EQ(log.size(), 2u);
  timers.pumpIdle();
  EXPECT_EQ(log.size(), 5u);
  EXPECT_NE(log.substr(2).find('c'), std::string::npos);
  a->onCall = nullptr;

  // Destroyed by another's call: gone at once, never called later in the pass.
  log.clear();
  Idle* first = a->function.get() < b->function.get() ? a.get() : b.get();
  std::unique_ptr<Idle>& second = first == a.get() ? b : a;
  const std::string secondName = second->name;
  first->onCall = [&] { second.reset(); };
  timers.pumpIdle();
  EXPECT_EQ(log.find(secondName), std::string::npos);
  EXPECT_EQ(timers.numIdleFunctions(), 2u);
  first->onCall = nullptr;

  // Destroyed inside its own call: finishes the pass, leaves after it; the
  // last one leaving stops the idle calls.
  late.reset();
  ASSERT_EQ(timers.numIdleFunctions(), 1u);
  std::unique_ptr<Idle>& only = a ? a : b;
  const int stops = timers.stopIdleCount();
  only->onCall = [&] {
    EXPECT_EQ(timers.numIdleFunctions(), 1u);
    only->function.reset();  // the idle function goes inside its own call
    EXPECT_EQ(timers.numIdleFunctions(), 1u);  // still in the table during its pass
  };
  timers.pumpIdle();
  EXPECT_EQ(timers.numIdleFunctions(), 0u);
  EXPECT_EQ(timers.stopIdleCount(), stops + 1);
  EXPECT_FALSE(timers.isIdleStarted());
}

TEST(ManualTimersTest, TimersFireOnceWhenDueUnlessDestroyed)
{
  voQUI::ManualTimers timers(5.0);
  std::unique_ptr<voEV::Timer> timer(timers.create(0.3));
  EXPECT_EQ(timer->getTimeout(), 0.3);
  EXPECT_EQ(timer->getElapsed(), 0.0);
  int fired = 0;
  timer->sigTimeout.connect([&](voEV::Timer* t) {
    ++fired;
    EXPECT_EQ(t, timer.get());
    EXPECT_NEAR(t->getElapsed(), 0.3, 1e-12);
    timer.reset();  // destroyed inside its own timeout
  });
  std::unique_ptr<voEV::Timer> cancelled(timers.create(0.1));
  cancelled->sigTimeout.connect([&](voEV::Timer*) { ADD_FAILURE() << "a destroyed timer fired"; });
  cancelled.reset();
  timers.advance(0.2);
  EXPECT_EQ(fired, 0);
  timers.advance(0.2);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(timers.now(), 5.4, 1e-12);
  timers.advance(1.0);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(timers.numPendingTimers(), 0u);
}

}  // namespace
