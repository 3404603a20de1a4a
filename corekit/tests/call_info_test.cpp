/*
 * Checks a registry that finds service pointers by type, and the process-wide getter through which
 * ci() reaches one. An entry is matched by the static type it was added under, not by the object's
 * dynamic type, and the earliest match wins. The registry holds addresses of the tests' own
 * locals.
 */
#include "corekit/call_info.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using voSupport::CallInfo;

struct Service {
  virtual ~Service() = default;
  int id = 0;
};
struct DerivedService : Service {};
struct Unrelated {};

TEST(CallInfo, CiRaisesWithoutAGetter)
{
  voSupport::setCallInfoFunc(nullptr);
  EXPECT_THROW(voSupport::ci(), std::bad_function_call);

  CallInfo locator;
  // The getter hands out a local by reference and stays installed after the test, so it has to be
  // replaced below before locator dies.
  voSupport::setCallInfoFunc([&]() -> const CallInfo& { return locator; });
  EXPECT_EQ(&voSupport::ci(), &locator);

  voSupport::setCallInfoFunc(voSupport::CallInfoFunc());
  EXPECT_THROW(voSupport::ci(), std::bad_function_call);
}

TEST(CallInfo, FindsByExactTypeFirstEntryWins)
{
  Service first, second;
  DerivedService derived;
  CallInfo locator;
  locator.add(&first);
  locator.add(&second);
  locator.add(&derived);

  EXPECT_EQ(locator.find<Service>(), &first);
  EXPECT_EQ(locator.find<DerivedService>(), &derived);
  EXPECT_EQ(locator.find<Unrelated>(), nullptr);

  // Registered under its base, a derived service is found only as the base.
  CallInfo byBase;
  // The explicit template argument sets the key; plain deduction would file the entry under
  // DerivedService.
  byBase.add<Service>(&derived);
  EXPECT_EQ(byBase.find<Service>(), &derived);
  EXPECT_EQ(byBase.find<DerivedService>(), nullptr);
}

TEST(CallInfo, AcceptsManyEntriesAndClears)
{
  Service services[40];
  Unrelated last;
  CallInfo locator;
  for (Service& s : services)
    locator.add(&s);
  locator.add(&last);
  EXPECT_EQ(locator.numInterfaces(), 41u);
  EXPECT_EQ(locator.find<Unrelated>(), &last);
  EXPECT_EQ(locator.find<Service>(), &services[0]);

  locator.clearInterfaces();
  EXPECT_EQ(locator.find<Service>(), nullptr);
  locator.add(&services[5]);
  EXPECT_EQ(locator.find<Service>(), &services[5]);
}

TEST(CallInfo, RemovesExactlyTheEntryOfThatServiceUnderThatType)
{
  Service first, second;
  CallInfo locator;
  locator.add(&first);
  locator.add(&second);
  // The entries are now first, second, first: duplicates are kept, so taking out second leaves 2
  // and first is still found.
  locator.add<Service>(&first);  // again, later

  locator.remove(&second);
  EXPECT_EQ(locator.numInterfaces(), 2u);
  EXPECT_EQ(locator.find<Service>(), &first);
  locator.remove<DerivedService>(static_cast<DerivedService*>(nullptr));  // none: nothing
  locator.remove(&second);                                                // gone already: nothing
  EXPECT_EQ(locator.numInterfaces(), 2u);

  locator.remove(&first);
  locator.remove(&first);
  EXPECT_EQ(locator.find<Service>(), nullptr);
  EXPECT_EQ(locator.numInterfaces(), 0u);
}

}  // namespace
