// The base of algorithm objects binds to the algorithm module's manager and
// lives in the undo history like any counted transacted object.

#include "corekit/call_info.h"
#include "docmodel/alg/algorithm.h"
#include "docmodel/core/txn_manager.h"
#include "platform/appshell/session.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Probe : public voDMA::Algorithm {
public:
  Probe() = default;
};

TEST(Algorithm, BindsToTheRegisteredManagerAndNeedsOne)
{
  voQUI::Session session;
  session.newDocument();
  Probe* probe = nullptr;
  session.transaction([&] {
    probe = new Probe;
    probe->ref();
  });
  EXPECT_EQ(&probe->getTxnManager(), &session.txnManager());
  EXPECT_TRUE(probe->isTxnExtant());
  session.transaction([&] { probe->unref(); });  // handed to the manager, not deleted
  EXPECT_FALSE(probe->isTxnExtant());
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(probe->isTxnExtant());
  ASSERT_TRUE(session.undo());

  auto* holder = session.callInfo().find<voDMA::TxnManager>();
  session.callInfo().clearInterfaces();
  EXPECT_THROW(voDMA::algorithmTxnManager(), std::logic_error);
  session.callInfo().add(holder);
}

}  // namespace
