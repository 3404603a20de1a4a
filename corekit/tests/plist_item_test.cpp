// Property-list values: congruence, deep copy, containers and kind casts.

#include "corekit/plist_item.h"
#include "corekit/tests/plist_builders.h"

#include <gtest/gtest.h>

namespace {

using namespace plisttest;
using namespace voPLST;

struct CongruenceCase {
  const char* name;
  Ref a, b;
  bool congruent;
};

// Two items are congruent when their kinds match all the way down, with equal array lengths and
// equal dictionary key sets. Values and the order in which keys were inserted do not count, but
// the order of array elements does.
TEST(PlistItemTest, CongruenceComparesShapeNotValues)
{
  const CongruenceCase cases[] = {
      {"bool true vs false", boolean(true), boolean(false), true},
      {"number vs number", num(1), num(-7), true},
      {"string vs string", str("a"), str("b"), true},
      {"number vs bool", num(1), boolean(true), false},
      {"empty arrays", arr({}), arr({}), true},
      {"two numbers vs two numbers", arr({num(1), num(2)}), arr({num(3), num(4)}), true},
      {"two numbers vs three", arr({num(1), num(2)}), arr({num(1), num(2), num(3)}), false},
      {"array vs dictionary", arr({num(1), num(2)}), dict({{"a", num(1)}}), false},
      {"[num, str] vs [str, num]", arr({num(1), str("x")}), arr({str("x"), num(1)}), false},
      {"same keys, other numbers", dict({{"a", num(1)}, {"b", num(2)}}), dict({{"b", num(9)}, {"a", num(8)}}), true},
      {"one key differs", dict({{"a", num(1)}, {"b", num(2)}}), dict({{"a", num(1)}, {"c", num(2)}}), false},
      {"size differs", dict({{"a", num(1)}}), dict({{"a", num(1)}, {"b", num(2)}}), false},
      {"same key, other kind", dict({{"a", num(1)}}), dict({{"a", str("1")}}), false},
      {"nested arrays", arr({arr({num(1)}), dict({{"k", num(2)}})}), arr({arr({num(5)}), dict({{"k", num(6)}})}),
       true},
      {"null element vs null element", arr({nullptr}), arr({nullptr}), true},
      {"null element vs number", arr({nullptr}), arr({num(1)}), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.a->congruent(*c.b), c.congruent) << c.name;
    // Swapping the sides catches a comparison that only looks from one of them: every key of {a}
    // is also in {a, b}, but not the other way round.
    EXPECT_EQ(c.b->congruent(*c.a), c.congruent) << c.name << " (reversed)";
  }
}

TEST(PlistItemTest, CloneIsIndependentAtEveryDepth)
{
  auto inner = dict({{"x", num(1)}});
  auto list = arr({inner, nullptr, str("s")});
  auto source = dict({{"list", list}, {"flag", boolean(true)}});

  Ref copy = source->clone();
  // The clone is held by this reference alone; neither the source nor the clone's own children
  // keep one to it.
  EXPECT_EQ(copy->refCount(), 1);
  // The steps below dereference parts of the copy, so a wrong shape has to stop the test here.
  ASSERT_TRUE(copy->congruent(*source));
  auto copyList = asArray(asDictionary(copy)->find("list"));
  ASSERT_TRUE(copyList);
  EXPECT_NE(copyList.get(), list.get());
  EXPECT_TRUE(copyList->objectAt(1).isNull());
  auto copyInner = asDictionary(copyList->objectAt(0));
  ASSERT_TRUE(copyInner);
  EXPECT_NE(copyInner.get(), inner.get());
  EXPECT_NE(copyList->objectAt(2).get(), list->objectAt(2).get());

  // Writes two containers deep; a clone that shared its inner dictionary would change the source's
  // 1 to 42.
  asDouble(copyInner->find("x"))->set(42);
  asString(copyList->objectAt(2))->set("t");
  EXPECT_EQ(asDouble(inner->find("x"))->value(), 1);
  EXPECT_EQ(asString(list->objectAt(2))->value(), zeString::CString("s"));
}

TEST(PlistItemTest, DictionaryInsertReplacesAndKeepsKeysInBytewiseOrder)
{
  auto d = dict({{"world", num(1)}, {"b", num(2)}, {"B", num(3)}, {"\xc3\xa9", num(4)}, {"a", num(5)}});
  Ref old = d->find("b");
  // One reference belongs to the dictionary and one to this variable.
  EXPECT_EQ(old->refCount(), 2);
  d->insert("b", num(20));
  EXPECT_EQ(d->size(), 5);
  EXPECT_EQ(asDouble(d->find("b"))->value(), 20);
  EXPECT_EQ(old->refCount(), 1);  // released by the dictionary

  // A lookup that misses gives null and must not add the key, as the unchanged size confirms.
  EXPECT_TRUE(d->find("missing").isNull());
  EXPECT_EQ(d->size(), 5);

  std::vector<std::string> keys;
  for (const auto& [key, value] : d->dictionary()) keys.push_back(key.str());
  // Keys compare as unsigned bytes: "B" (0x42) comes before "a" (0x61), and the key starting with
  // 0xc3 comes last. With signed chars that key would come first.
  EXPECT_EQ(keys, (std::vector<std::string>{"B", "a", "b", "world", "\xc3\xa9"}));
}

TEST(PlistItemTest, ArrayHoldsElementsInOrderAndReplacesInPlace)
{
  auto a = arr({num(1), str("two")});
  Ref shared = num(3);
  a->insert(shared);
  a->insert(shared);
  a->insert(nullptr);
  EXPECT_EQ(a->size(), 5);
  EXPECT_GE(a->capacity(), 5);
  // The variable and two array slots each hold one reference, which makes 3. Overwriting slot 2
  // brings it to 2, and clear() leaves just the variable's.
  EXPECT_EQ(shared->refCount(), 3);
  EXPECT_TRUE((*a)[4].isNull());
  (*a)[2] = num(9);
  EXPECT_EQ(shared->refCount(), 2);
  EXPECT_EQ(asDouble(a->objectAt(2))->value(), 9);
  a->clear();
  EXPECT_TRUE(a->empty());
  EXPECT_EQ(shared->refCount(), 1);
}

TEST(PlistItemTest, KindCastsGiveTheSameObjectOrNull)
{
  Ref b = boolean(true);
  EXPECT_TRUE(asDouble(b).isNull());
  EXPECT_TRUE(asBool(Ref()).isNull());
  EXPECT_EQ(asBool(b).get(), b.get());

  Ref a = arr({});
  // Read rather than assumed, so that only the reference added by the cast is measured.
  const int before = a->refCount();
  {
    ze::Reference<Array> same = asArray(a);
    EXPECT_EQ(same.get(), a.get());
    // The cast result is an owner in its own right, not a borrowed pointer.
    EXPECT_EQ(a->refCount(), before + 1);
  }
  ze::Reference<const Item> readOnly = a;
  // A read-only reference yields a read-only result, so a cast cannot be used to gain write
  // access.
  ze::Reference<const Array> constArray = asArray(readOnly);
  EXPECT_EQ(constArray.get(), a.get());
  EXPECT_TRUE(asDictionary(readOnly).isNull());
}

}  // namespace
