// Caller mistakes the undo engine guards against. With assertions live (the
// dev and asan builds) each one stops the program at its assertion, so tests
// find the mistake; without them (NDEBUG, the release build) the call is
// refused and the history stays exactly as it was.

#include "txnkit/tests/test_objects.h"
#include "txnkit/undo_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using txntest::dispose;
using txntest::makeNode;
using txntest::Node;
using voTXN::Manager;
using voTXN::StateRef;

// One mistake and what it should lead to. The assertion text is matched as a regular expression,
// hence the escaped parentheses in one row, and call receives a manager whose node was committed
// with value 1.
struct misuse_t {
  const char* what;
  const char* assertion;  // what the live assertion prints
  std::function<void(Manager&, Node&)> call;
};

const misuse_t misuses[] = {
  {"commit with no transaction open", "commitTransaction with no transaction open",
   [](Manager& m, Node&) { EXPECT_EQ(m.commitTransaction(), nullptr); }},
  {"rollback with no transaction open", "rollbackTransaction with no transaction open",
   [](Manager& m, Node&) { m.rollbackTransaction(); }},
  {"abort with no transaction open", "abortTransaction with no transaction open",
   [](Manager& m, Node&) { m.abortTransaction(); }},
  {"roll to no state", "target && target->manager == this", [](Manager& m, Node&) { m.rollToState(nullptr); }},
  {"roll to a state of another manager", "target && target->manager == this",
   [](Manager& m, Node&) {
     // The target is not null but belongs to another manager, so it is the second half of the
     // condition that refuses it.
     Manager other;
     m.rollToState(other.getCurrentState());
   }},
  {"roll back while a transaction is open", "rollToState with a transaction open",
   [](Manager& m, Node& node) {
     // The refused roll must leave the transaction open with its change in place: the value is
     // still 5, and the abort then brings back the 1 that the loop checks for.
     const StateRef before = m.getCurrentState();
     m.startTransaction();
     node.setValue(5);
     m.rollToState(before);
     EXPECT_EQ(node.value(), 5);
     m.abortTransaction();
   }},
  {"change with no transaction open", "transact\\(\\) with no transaction open",
   [](Manager&, Node& node) {
     // Without assertions the assignment still happens after the refused transact(). No undo data
     // exists for it, so the 1 has to be put back by hand.
     node.setValue(7);  // made, but not recorded
     EXPECT_EQ(node.value(), 7);
     node.setValueUnrecorded(1);
   }},
  {"object made with no transaction open", "transacted object made with no transaction open",
   [](Manager& m, Node&) { dispose(m, new Node(m)); }},
  {"undo data read past its end", "undo buffer read past its end",
   [](Manager&, Node&) {
     // The buffer holds one int and the read asks for a long long, 4 bytes against 8 on common
     // platforms. The reader fills the target with zeros, which turns -1 into 0.
     const int stored = 1;
     voTXN::Reader reader(&stored, sizeof stored);
     long long wider = -1;
     reader.readData(&wider, sizeof wider);
     EXPECT_EQ(wider, 0);
   }},
};

TEST(MisuseTest, EachMistakeStopsAtItsAssertionOrIsRefused)
{
  // In this style the child process starts the test program afresh, so it does not depend on
  // threads that were running in the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const misuse_t& misuse : misuses) {
    SCOPED_TRACE(misuse.what);
    Manager m;
    Node* node = makeNode(m);
    m.startTransaction();
    node->setValue(1);
    m.commitTransaction();
    // Taken after one committed change, so that the checks below compare against a history with
    // something in it.
    const StateRef current = m.getCurrentState();
    const std::size_t overhead = m.getMemoryOverhead();
    const std::string tree = m.debugString().asChar();
#ifdef NDEBUG
    misuse.call(m, *node);
#else
    // The call runs in a child process, so the parent's manager and node stay untouched and the
    // checks below hold in this build too.
    EXPECT_DEATH(misuse.call(m, *node), misuse.assertion);
#endif
    EXPECT_EQ(m.getCurrentState(), current);
    EXPECT_EQ(m.getMemoryOverhead(), overhead);
    EXPECT_EQ(m.debugString().asChar(), tree);
    EXPECT_FALSE(m.isTransactionOpen());
    EXPECT_EQ(node->value(), 1);
    dispose(m, node);
  }
}

}  // namespace
