// Immutable wrappers: their undo size, and swapping them in a holder.

#include "txnkit/immutable.h"
#include "txnkit/tests/test_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace blobs {
// A counted value with its own size estimate, found through the tag.
struct Blob : ze::ReferenceCount {
  std::uint32_t bytes = 0;
};
}  // namespace blobs

namespace voTXN {
// Sits in voTXN with its SizeTag, because blobs declares no size function of its own; the
// defaulted tag also allows a call with just a Blob.
std::uint32_t getSize(const blobs::Blob& b, SizeTag = {}) { return b.bytes; }
}  // namespace voTXN

namespace {

using voTXN::Manager;
using voTXN::StateRef;
using Value = voTXN::ImmutableValue<std::vector<int>>;

TEST(ImmutableTest, SizeIsTheClassSizePlusTheHeldBytes)
{
  Manager m;
  // With recording off, the wrappers can be made without an open transaction.
  m.enable(false);
  ze::Reference<Value> value(new Value(m, std::vector<int>(10), 40));
  ze::Reference<voTXN::ImmutableObject<int>> object(new voTXN::ImmutableObject<int>(m, new int(3), 4));
  ze::Reference<blobs::Blob> blob(new blobs::Blob);
  blob->bytes = 1000;
  using Ref = voTXN::ImmutableReference<blobs::Blob>;
  ze::Reference<Ref> held(new Ref(m, blob));
  ze::Reference<Ref> empty(new Ref(m, nullptr));

  // The wrapper adds the byte count it was given and does not measure: 40 for the vector, 4 for
  // the int, 1000 from the Blob overload. A null reference adds nothing to the wrapper's own size.
  EXPECT_EQ(value->txnGetSize(), sizeof(Value) + 40);
  EXPECT_EQ(object->txnGetSize(), sizeof(voTXN::ImmutableObject<int>) + 4);
  EXPECT_EQ(*object->get(), 3);
  EXPECT_EQ(held->txnGetSize(), sizeof(Ref) + 1000);
  EXPECT_EQ(empty->txnGetSize(), sizeof(Ref));
}

// A transacted holder that keeps its result in a wrapper.
class Holder : public voTXN::Object {
public:
  explicit Holder(Manager& m) : voTXN::Object(m) {}
  void setResult(std::vector<int> v, std::uint32_t bytes)
  {
    // A new wrapper is built for each result and the old one is left unaltered, so undo only has
    // to put the former reference back. transact() must come before the assignment, while result_
    // still holds the value to capture.
    ze::Reference<Value> wrapped(new Value(getTxnManager(), std::move(v), bytes));
    transact();
    result_ = wrapped;
  }
  const ze::Reference<Value>& result() const { return result_; }

protected:
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voTXN::Object::onTransact(s);
    s.member(&result_, voTXN::referenceOps<Value>);
    s.endObject(this);
  }

private:
  ze::Reference<Value> result_;
};

TEST(ImmutableTest, UndoPutsTheOldWrapperBack)
{
  Manager m;
  m.startTransaction();
  Holder* holder = new Holder(m);
  holder->setResult({1, 2}, 8);
  m.commitTransaction();
  StateRef first = m.getCurrentState();
  // A raw pointer adds no reference of its own, so replacing the holder's member can retire this
  // wrapper.
  const Value* old = holder->result().get();

  m.startTransaction();
  holder->setResult({3}, 4);
  StateRef second = m.commitTransaction();
  // Retired but not deleted: first is still held, so a roll back may need the wrapper again.
  EXPECT_FALSE(old->isTxnExtant());
  // The retired wrapper counts as memory held for undo.
  EXPECT_GE(m.getMemoryOverhead(), sizeof(Value) + 8);
  const Value* replacement = holder->result().get();

  // The roll revives the same wrapper at the same address, still holding {1, 2}, and retires the
  // replacement in its turn. Holding second keeps that replacement for the redo below.
  m.rollToState(first);
  EXPECT_EQ(holder->result().get(), old);
  EXPECT_TRUE(old->isTxnExtant());
  EXPECT_EQ(old->get(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(replacement->isTxnExtant());

  m.rollToState(second);
  EXPECT_EQ(holder->result().get(), replacement);
  txntest::dispose(m, holder);
}

using Deferred = voTXN::DeferredValue<std::vector<int>>;

TEST(ImmutableTest, ADeferredValueIsMadeOnceOnFirstRequestAndCountedBefore)
{
  Manager m;
  m.enable(false);
  int calls = 0;
  ze::Reference<Deferred> value(new Deferred(m, [&] { ++calls; return std::vector<int>{7, 8}; }, 40));
  // The estimate of 40 counts from the start, and asking for the size must not run the function.
  EXPECT_EQ(value->txnGetSize(), sizeof(Deferred) + 40);
  EXPECT_FALSE(value->made());
  EXPECT_EQ(calls, 0);
  // Comparing addresses shows that a second request returns the stored vector itself and not an
  // equal copy.
  const std::vector<int>* first = &value->get();
  EXPECT_EQ(*first, (std::vector<int>{7, 8}));
  EXPECT_TRUE(value->made());
  EXPECT_EQ(&value->get(), first);
  EXPECT_EQ(calls, 1);
}

TEST(ImmutableTest, ADeferredValueTriesAgainAfterItsFunctionThrew)
{
  Manager m;
  m.enable(false);
  int calls = 0;
  ze::Reference<Deferred> value(new Deferred(m, [&] {
    // The call counts itself before it throws, so the final count of 2 is one failed try and one
    // that made the value.
    if (++calls == 1) throw std::runtime_error("first try");
    return std::vector<int>{1};
  }, 0));
  EXPECT_THROW(value->get(), std::runtime_error);
  EXPECT_FALSE(value->made());
  EXPECT_EQ(value->get(), std::vector<int>{1});
  EXPECT_EQ(calls, 2);
}

TEST(ImmutableTest, ThreadsAskingADeferredValueAtOnceShareOneMaking)
{
  Manager m;
  m.enable(false);
  // Atomic so that the count stays right even if several threads were to run the function at once.
  std::atomic<int> calls{0};
  ze::Reference<Deferred> value(new Deferred(m, [&] {
    ++calls;
    // The sleep keeps the first making under way long enough for the other threads to ask while it
    // still runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return std::vector<int>(1000, 3);
  }, 0));
  std::vector<const std::vector<int>*> seen(4);
  std::vector<std::thread> threads;
  // t is captured by value because the loop goes on changing it. Each thread writes only its own
  // element of seen, and the joins come before the reads, so the vector needs no lock.
  for (int t = 0; t < 4; ++t) threads.emplace_back([&, t] { seen[t] = &value->get(); });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(calls.load(), 1);
  for (const auto* v : seen) EXPECT_EQ(v, seen[0]);
}

}  // namespace
