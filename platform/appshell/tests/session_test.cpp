// The session: the services it offers, its documents and its undo steps.

#include "platform/appshell/session.h"

#include "corekit/broadcaster.h"
#include "corekit/cache_manager.h"
#include "corekit/call_info.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/history.h"
#include "docmodel/core/txn_manager.h"
#include "testing/document_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

using dmtest::Probe;
using dmtest::SessionTest;

TEST(Session, OffersItsServicesWhileItLives)
{
  {
    // The inner block ends the session before the last check, which needs the state after its
    // destruction.
    voQUI::Session session;
    const voSupport::CallInfo& ci = voSupport::ci();
    EXPECT_EQ(&ci, &session.callInfo());
    EXPECT_EQ(ci.find<voSupport::Broadcaster>(), &session.broadcaster());
    EXPECT_EQ(ci.find<voDMD::ClassRegistry>(), &session.classRegistry());
    // Both lookups are asserted before the lines below dereference them. The one manager is
    // registered under two types, and get() on either entry must lead to the same object.
    ASSERT_NE(ci.find<voDMD::TxnManager>(), nullptr);
    ASSERT_NE(ci.find<voDMA::TxnManager>(), nullptr);
    EXPECT_EQ(&ci.find<voDMD::TxnManager>()->get(), &session.txnManager());
    EXPECT_EQ(&ci.find<voDMA::TxnManager>()->get(), &session.txnManager());
    EXPECT_EQ(&voDMD::currentTxnManager(), &session.txnManager());
    EXPECT_EQ(&zeKRCache::getKeyResourceManager(), &session.cacheManager());
    EXPECT_EQ(session.document(), nullptr);
    EXPECT_EQ(ci.find<voDMD::Document>(), nullptr);
  }
  // With the session gone the global accessor has nothing to call, and std::bad_function_call is
  // what an empty std::function throws. Code that uses ci() therefore needs a living session.
  EXPECT_THROW(voSupport::ci(), std::bad_function_call);
}

TEST(Session, NewDocumentUsesTheCoreCameraAndHistoryClasses)
{
  voQUI::Session session;
  voDMD::Document& document = session.newDocument();
  EXPECT_NE(dynamic_cast<voDMD::Camera*>(document.getCameraObject()->getPrimaryAttribute()), nullptr);
  EXPECT_NE(dynamic_cast<voDMD::History*>(document.getHistoryObject()->getPrimaryAttribute()), nullptr);
  // Whatever newDocument does to build the camera and history, it must not leave a transaction
  // open for the caller.
  EXPECT_FALSE(session.txnManager().isTransactionOpen());
}

using SessionDocumentTest = SessionTest;

TEST_F(SessionDocumentTest, OffersTheDocumentAndItsCameraUnderTheCamerasOwnType)
{
  const voSupport::CallInfo& ci = voSupport::ci();
  EXPECT_EQ(ci.find<voDMD::Document>(), &doc());
  // The lookup uses the type of the camera attribute in the fixture's document, and must give that
  // very attribute, not a copy.
  EXPECT_EQ(ci.find<dmtest::UntransactedProbe>(), doc().getCameraObject()->getPrimaryAttribute());
  EXPECT_FALSE(session.canUndo());
  EXPECT_FALSE(session.canRedo());
}

TEST_F(SessionDocumentTest, UndoAndRedoWalkTheCommittedSteps)
{
  voDMD::Object* object = make(dmtest::probeClassName);
  Probe* a = dmtest::probe(object, 0);
  // Each transaction call makes one undo step. The number goes 0, 1, 2; two undos bring back 1 and
  // then 0, and one redo gives 1 again. The undos match the two steps, so the object behind the
  // pointer is never undone itself.
  session.transaction([&] { a->number.set(1); });
  session.transaction([&] { a->number.set(2); });
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(a->number.get(), 1);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(a->number.get(), 0);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(a->number.get(), 1);

  // A new step drops the one that could have been redone.
  session.transaction([&] { a->number.set(5); });
  EXPECT_FALSE(session.canRedo());
  EXPECT_FALSE(session.redo());
  // The step from 1 to 5 replaced the redoable step from 1 to 2, so undoing it returns to 1.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(a->number.get(), 1);
}

TEST_F(SessionDocumentTest, AbortAndAThrowingChangeLeaveNothingBehind)
{
  voDMD::Object* object = make(dmtest::probeClassName);
  Probe* a = dmtest::probe(object, 0);
  // The explicit form: the change is made between start and abort, and the abort restores 0.
  session.startTransaction();
  a->number.set(3);
  session.abortTransaction();
  EXPECT_EQ(a->number.get(), 0);

  // The exception has to reach the caller, and the transaction must be rolled back and closed on
  // the way out, so the number is 0 again and not 4.
  EXPECT_THROW(session.transaction([&] {
    a->number.set(4);
    throw std::runtime_error("refused");
  }),
               std::runtime_error);
  EXPECT_EQ(a->number.get(), 0);
  EXPECT_FALSE(session.txnManager().isTransactionOpen());
}

TEST_F(SessionDocumentTest, ANewDocumentReplacesTheOldOneAndStartsAFreshHistory)
{
  make(dmtest::probeClassName);
  session.transaction([&] { dmtest::probe(doc().getObjects().back(), 0)->number.set(1); });
  // Makes sure there is a step to lose; otherwise the canUndo check at the end would hold even if
  // the history were kept.
  ASSERT_TRUE(session.canUndo());
  // The old document is gone (its memory may well be reused).
  voDMD::Document& second = session.newDocument();
  // The probe object made above is not carried over into the new document.
  EXPECT_EQ(second.getObjects().size(), 2u);
  EXPECT_EQ(voSupport::ci().find<voDMD::Document>(), &second);
  EXPECT_FALSE(session.canUndo());
}

}  // namespace
