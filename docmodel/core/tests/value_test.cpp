// Value members of every kind the attributes use, and the value-property
// connection.

#include "docmodel/core/value_property_connection.h"
#include "testing/document_test_support.h"

#include "corekit/plist_item.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"

#include <gtest/gtest.h>

namespace dmtest {
namespace {

// One value of each kind, all declared for undo.
class Kinds : public voDMD::Attribute {
public:
  // The string argument is accepted but not used.
  Kinds(voDMD::Creator& creator, voDMD::Object* owner, const std::string&) : voDMD::Attribute(creator, owner)
  {
    // Each value keeps this maker so that a set without a modification of its own can build and
    // send one.
    const auto make = &voDMD::makeTypedMod<Kinds>;
    flag.init(this, make);
    count.init(this, make);
    length.init(this, make);
    label.init(this, make);
    frame.init(this, make);
    lengths.init(this, make);
    outline.init(this, make);
  }

  voDMD::Value<bool> flag;
  voDMD::Value<int> count;
  voDMD::Value<double> length;
  voDMD::Value<zeString::CString> label;
  voDMD::Value<zeLinear::AffineMatrix> frame;
  voDMD::Value<std::vector<double>> lengths;
  voDMD::Value<std::vector<zeLinear::Point2>> outline;

protected:
  // Each value has to be declared here, between beginObject and endObject and after the base part;
  // one left out would not be covered by undo.
  void onTransact(voTXN::Serializer& s) override
  {
    s.beginObject(this, nullptr);
    voDMD::Attribute::onTransact(s);
    flag.declare(s);
    count.declare(s);
    length.declare(s);
    label.declare(s);
    frame.declare(s);
    lengths.declare(s);
    outline.declare(s);
    s.endObject(this);
  }
};

class ValueTest : public SessionTest {
protected:
  ValueTest()
  {
    session.classRegistry().add(std::make_unique<TestClass>("test.kinds", std::vector{factory<Kinds>("kinds")}));
    // The cast holds because the class registered above has Kinds as its only attribute.
    kinds = static_cast<Kinds*>(make("test.kinds")->getPrimaryAttribute());
  }
  Kinds* kinds;
};

TEST_F(ValueTest, EveryKindIsSetSentAndUndone)
{
  // A matrix built from 2.0 differs from the default identity, so both the set and its undo can be
  // seen.
  zeLinear::AffineMatrix moved(2.0);
  int sends = 0;
  kinds->owner()->signalClient().addCallback(kinds->owner()->modified,
                                             [&](const voDMD::Modification&) { ++sends; });
  session.transaction([&] {
    kinds->flag.set(true);
    kinds->count.set(3);
    kinds->length.set(0.25);
    kinds->label.set("left");
    kinds->frame.set(moved);
    kinds->lengths.set({1.0, 2.0});
    kinds->outline.set({{0, 0}, {1, 0}, {0, 1}});
  });
  // Seven sets without a shared modification give seven notifications, even inside one
  // transaction. The count is checked before the undo, so later traffic cannot disturb it.
  EXPECT_EQ(sends, 7);
  EXPECT_EQ(kinds->frame.get(), moved);
  EXPECT_EQ(kinds->outline.get().size(), 3u);

  // All seven sets share one transaction, so a single undo returns every value to its default:
  // false, zero, identity or empty.
  ASSERT_TRUE(session.undo());
  EXPECT_FALSE(kinds->flag.get());
  EXPECT_EQ(kinds->count.get(), 0);
  EXPECT_EQ(kinds->length.get(), 0.0);
  EXPECT_EQ(kinds->label.get(), zeString::CString());
  EXPECT_EQ(kinds->frame.get(), zeLinear::AffineMatrix());
  EXPECT_TRUE(kinds->lengths.get().empty());
  EXPECT_TRUE(kinds->outline.get().empty());

  ASSERT_TRUE(session.redo());
  EXPECT_EQ(kinds->label.get(), zeString::CString("left"));
  EXPECT_EQ(kinds->lengths.get(), (std::vector<double>{1.0, 2.0}));
  EXPECT_EQ(kinds->outline.get()[2], zeLinear::Point2(0, 1));
}

// Binds an int value to a property holding a double.
class IntConnection : public voDMD::ValuePropertyConnection {
public:
  IntConnection(voTXN::Manager& manager, ze::Reference<voSupport::Property> property)
      : voDMD::ValuePropertyConnection(manager)
  {
    // Binding happens during construction, which the test therefore does inside a transaction.
    setProperty(std::move(property));
  }
  int value = 0;
  // Makes the protected setProperty reachable for the test.
  void rebind(ze::Reference<voSupport::Property> property) { setProperty(std::move(property)); }

protected:
  // The int is widened, so 9 is stored as 9.0 in a newly made item.
  void onCopyValueToProperty() override { property()->setValue(new voPLST::Double(value)); }
  void onCopyPropertyToValue() override
  {
    // The downcast is unchecked, so the property must hold a Double. The conversion cuts off the
    // fraction: 7.0 gives 7, and 7.9 would give 7 as well.
    value = static_cast<int>(static_cast<const voPLST::Double&>(*property()->value()).value());
  }
};

TEST_F(ValueTest, ConnectionCopiesBothWaysAndUndoRestoresItsProperty)
{
  auto first = voSupport::Property::createUnTxd("first", new voPLST::Double(7.0));
  auto second = voSupport::Property::createUnTxd("second", new voPLST::Double(1.0));
  ze::Reference<IntConnection> connection;
  session.transaction([&] { connection = new IntConnection(session.txnManager(), first); });
  connection->copyPropertyToValue();
  EXPECT_EQ(connection->value, 7);
  connection->value = 9;
  connection->copyValueToProperty();
  EXPECT_EQ(static_cast<const voPLST::Double&>(*first->value()).value(), 9.0);

  // Only the binding changes in this transaction; the undo must bring back the very same first
  // property, compared by reference.
  session.transaction([&] { connection->rebind(second); });
  EXPECT_EQ(connection->property(), second);
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(connection->property(), first);
  // The test's reference is given up inside a transaction, just as the connection was made in one.
  session.transaction([&] { connection.reset(); });
}

}  // namespace
}  // namespace dmtest
