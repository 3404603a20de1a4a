// Capture and replay through class levels, restore functions and a replaced
// serialization factory.

#include "txnkit/tests/test_objects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using txntest::intOps;
using voTXN::Manager;
using voTXN::StateRef;

// Shared by the read functions of both classes and by the restore function, which append to it in
// the order they run. It must be cleared just before the roll under test.
std::string trace;

class Base : public voTXN::Object {
public:
  explicit Base(Manager& m) : voTXN::Object(m) {}
  void setBase(int v)
  {
    transact();
    base_ = v;
  }
  int base() const { return base_; }

protected:
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voTXN::Object::onTransact(s);
    s.member(&base_, tracedOps);
    s.endObject(this);
  }

private:
  // Notes the class level and then reads through readInt, so it consumes exactly the bytes that
  // writeInt stored.
  static void readTraced(voTXN::Reader& r, int& v)
  {
    trace += "base ";
    txntest::readInt(r, v);
  }
  static constexpr voTXN::MemberOps tracedOps = voTXN::memberOps<int, txntest::writeInt, readTraced>;
  int base_ = 0;
};

class Derived : public Base {
public:
  Derived(Manager& m, bool withRestore) : Base(m), withRestore_(withRestore) {}
  void setDerived(int v)
  {
    transact();
    derived_ = v;
  }
  int derived() const { return derived_; }

protected:
  // The base level is serialized before derived_, and replay follows the same order. That is why
  // "base" precedes "derived" in the expected traces.
  void onTransact(voTXN::Serializer& s) override
  {
    // The choice is made per object: with null the members are simply replayed, otherwise the
    // replay goes through restore.
    s.beginObject(this, withRestore_ ? &restore : nullptr);
    Base::onTransact(s);
    s.member(&derived_, tracedOps);
    s.endObject(this);
  }

private:
  // Wraps the replay of the whole object. The members of both levels are read back inside
  // restoreMembers, so code before that call sees the values being undone and code after it sees
  // the restored ones.
  static void restore(voTXN::Object& o, voTXN::Restorer& r)
  {
    // Only Derived passes this function to beginObject, so the downcast holds.
    auto& self = static_cast<Derived&>(o);
    trace += "before(" + std::to_string(self.derived_) + ") ";
    r.restoreMembers(o);
    trace += "after(" + std::to_string(self.derived_) + ") ";
  }
  static void readTraced(voTXN::Reader& r, int& v)
  {
    trace += "derived ";
    txntest::readInt(r, v);
  }
  static constexpr voTXN::MemberOps tracedOps = voTXN::memberOps<int, txntest::writeInt, readTraced>;
  // Fixed at construction and not recorded, so undo leaves it alone.
  bool withRestore_;
  int derived_ = 0;
};

TEST(ReplayTest, BaseLevelReplaysFirstAndARestoreFunctionWrapsTheReplay)
{
  const struct {
    bool withRestore;
    const char* trace;
  } cases[] = {
      {false, "base derived "},
      {true, "before(2) base derived after(0) "},
  };
  for (const auto& c : cases) {
    Manager m;
    m.startTransaction();
    auto* d = new Derived(m, c.withRestore);
    m.commitTransaction();
    StateRef before = m.getCurrentState();
    m.startTransaction();
    // Both changes fall into one transaction and are undone by a single replay. With the restore
    // function, derived_ is 2 before it and 0 after it, and the function runs once although two
    // levels are restored.
    d->setBase(1);
    d->setDerived(2);
    m.commitTransaction();
    trace.clear();
    m.rollToState(before);
    EXPECT_EQ(trace, c.trace);
    EXPECT_EQ(d->base(), 0);
    EXPECT_EQ(d->derived(), 0);
    txntest::dispose(m, d);
  }
}

// A factory whose serializations note when their data is read.
class CountingSerialization : public voTXN::Serialization {
public:
  CountingSerialization(voTXN::SerializationSet& set, ze::vector<voTXN::Record>& records,
                        std::unique_ptr<unsigned char[]> data, std::size_t length, int& locks)
      : voTXN::Serialization(set, records, std::move(data), length), locks_(locks)
  {
  }

protected:
  // A const method may raise the count because locks_ is a reference to an int outside the object.
  void onLocked() const override { ++locks_; }

private:
  // Refers to the counter in the factory, so the factory must outlive the serializations it made.
  int& locks_;
};

class CountingFactory : public voTXN::SerializationFactory {
public:
  int made = 0;
  int locks = 0;

protected:
  std::unique_ptr<voTXN::Serialization> onCreate(voTXN::SerializationSet& set, ze::vector<voTXN::Record>& records,
                                                 std::unique_ptr<unsigned char[]> data, std::size_t length) override
  {
    ++made;
    return std::make_unique<CountingSerialization>(set, records, std::move(data), length, locks);
  }
};

TEST(ReplayTest, AReplacedFactoryMakesLaterCapturesAndIsLockedAroundRestores)
{
  Manager m;
  ze::Reference<CountingFactory> factory(new CountingFactory);
  m.setSerializationFactory(factory);
  m.startTransaction();
  auto* d = new Derived(m, false);
  m.commitTransaction();
  StateRef before = m.getCurrentState();
  m.startTransaction();
  d->setDerived(5);
  m.commitTransaction();
  // Creating d needed no serialization; only the change in the second transaction made one. The
  // count is checked before the roll, so it covers the recording alone.
  EXPECT_EQ(factory->made, 1);
  m.rollToState(before);
  // One object is restored from one serialization, which gives one lock for the roll.
  EXPECT_EQ(factory->locks, 1);
  txntest::dispose(m, d);
}

}  // namespace
