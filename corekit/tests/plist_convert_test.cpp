// Conversions between property-list items and base-library values, and the
// typed parser that guards them.

#include "corekit/plist_convert.h"
#include "corekit/plist_parser.h"
#include "corekit/tests/plist_builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace plisttest;
using namespace voPLST;

TEST(PlistConvertTest, BoolTargetTakesBoolsAndNumbersOnly)
{
  // The start value differs from the expected one where convert has to write, and equals it where
  // the target must stay as it was. Strings are tried from both starts, so the text "true" is
  // shown to have no effect. The row for -0.5 gives true, so the number cannot have been truncated
  // to 0 first.
  struct Case {
    const char* name;
    Ref item;
    bool start, expected;
  } const cases[] = {
      {"bool true", boolean(true), false, true},
      {"bool false", boolean(false), true, false},
      {"number -0.5", num(-0.5), false, true},
      {"number 0", num(0), true, false},
      {"string", str("true"), true, true},
      {"string", str("true"), false, false},
      {"array", arr({num(1)}), false, false},
      {"dictionary", dict({}), true, true},
      {"null", nullptr, true, true},
  };
  for (const auto& c : cases) {
    bool target = c.start;
    convert(target, c.item);
    EXPECT_EQ(target, c.expected) << c.name;
  }
}

TEST(PlistConvertTest, IntTruncatesTowardZero)
{
  // Values beyond int's range end at the nearest limit and NaN becomes 0. A bare cast would be
  // undefined behaviour for those inputs, so the conversion has to check the range first.
  struct Case {
    double x;
    int expected;
  } const cases[] = {
      {-2.7, -2}, {2.7, 2}, {-0.5, 0}, {7, 7}, {1e300, std::numeric_limits<int>::max()},
      {-1e300, std::numeric_limits<int>::min()}, {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    // No row expects 99, so a conversion that failed to write would show.
    int target = 99;
    convert(target, num(c.x));
    EXPECT_EQ(target, c.expected) << c.x;
  }
}

TEST(PlistConvertTest, Color8KeepsTheLowEightBits)
{
  // The number is truncated toward zero and then reduced modulo 256, not clamped: 513 is 2 * 256 +
  // 1 and gives 1, -1 wraps to 255, and -256.5 becomes -256 and then 0.
  struct Case {
    double x;
    int expected;
  } const cases[] = {{255.9, 255}, {256, 0}, {-1, 255}, {0.99, 0}, {513, 1}, {-256.5, 0}, {128, 128}};
  for (const auto& c : cases) {
    zeUtil::Color8 target;
    convert(target, arr({num(c.x), num(1), num(2), num(3)}));
    EXPECT_EQ(target.r, c.expected) << c.x;
    EXPECT_EQ(target.g, 1);
    EXPECT_EQ(target.a, 3);
  }
}

TEST(PlistConvertTest, ScalarsAndStringsReadBack)
{
  float f = 0;
  convert(f, num(0.1));
  // The item holds a double, so reading it into a float rounds to the nearest float, which is what
  // 0.1f is.
  EXPECT_EQ(f, 0.1f);
  double d = 0;
  convert(d, num(-3.25));
  EXPECT_EQ(d, -3.25);
  zeString::CString c;
  convert(c, str("a\"b"));
  EXPECT_EQ(c, zeString::CString("a\"b"));
  zeString::IString i;
  convert(i, str("S\xc3\xa4ge"));
  EXPECT_EQ(i, zeString::IString("S\xc3\xa4ge"));

  Ref item;
  convert(item, zeString::IString("S\xc3\xa4ge"));
  EXPECT_EQ(asString(item)->value(), zeString::CString("S\xc3\xa4ge"));
  // A string literal can also convert to bool in C++, so this shows that the text overload is the
  // one chosen.
  convert(item, "text");
  EXPECT_EQ(asString(item)->value(), zeString::CString("text"));
  // Integers are stored as Double items and read back as such.
  convert(item, 3);
  EXPECT_EQ(asDouble(item)->value(), 3.0);
  convert(item, true);
  EXPECT_TRUE(asBool(item)->value());
}

TEST(PlistConvertTest, GeometryAndColoursRoundTrip)
{
  zeLinear::Point2 p;
  // Surplus elements are ignored: the 3 is dropped and the point still converts.
  convert(p, arr({num(1), num(2), num(3)}));
  EXPECT_EQ(p, zeLinear::Point2(1, 2));

  Ref item;
  const zeLinear::Vector v(0.1, -2, 3e10);
  convert(item, v);
  zeLinear::Vector vBack;
  convert(vBack, item);
  // Exact equality is fair here because the components are kept as doubles and never pass through
  // text.
  EXPECT_EQ(vBack, v);

  const zeLinear::Quaternion q(0.1, 0.2, 0.3, 0.9);
  convert(item, q);
  EXPECT_EQ(asArray(item)->size(), 4);
  zeLinear::Quaternion qBack;
  convert(qBack, item);
  EXPECT_EQ(qBack.x, q.x);
  EXPECT_EQ(qBack.w, q.w);

  const zeLinear::AffineMatrix m = zeLinear::AffineMatrix().rotateX(0.5).translate(1, 2, 3);
  convert(item, m);
  EXPECT_EQ(asArray(item)->size(), 12);
  zeLinear::AffineMatrix mBack;
  convert(mBack, item);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(mBack[i], m[i]) << i;

  const zeUtil::Color color(0.1f, 0.2f, 0.3f, 0.4f);
  convert(item, color);
  zeUtil::Color colorBack;
  convert(colorBack, item);
  // Widening a float to double and narrowing it again loses nothing, so the components can be
  // compared exactly.
  EXPECT_EQ(colorBack, color);

  convert(item, zeUtil::Color8(1, 2, 255, 0));
  zeUtil::Color8 color8Back;
  convert(color8Back, item);
  EXPECT_EQ(color8Back, zeUtil::Color8(1, 2, 255, 0));
}

TEST(PlistConvertTest, WrongFormsLeaveTargetsUnchanged)
{
  zeLinear::Vector v(7, 8, 9);
  // The last row begins with a valid number. The whole array therefore has to be checked before
  // anything is written, or the vector would end up with 1 in place of 7.
  for (const Ref& item : {Ref(), str("x"), Ref(arr({num(1), num(2)})), Ref(arr({num(1), str("2"), num(3)}))}) {
    convert(v, item);
    EXPECT_EQ(v, zeLinear::Vector(7, 8, 9));
  }
}

// A target that allows changes receives a deep copy, while a read-only target shares the source
// object. Dictionary targets are the exception: they get a copy even when read-only.
TEST(PlistConvertTest, CopiesShareOnlyIntoReadOnlyTargetsExceptDictionaries)
{
  ze::Reference<const Item> array = arr({num(1)});
  ze::Reference<const Item> dictionary = dict({{"k", num(1)}});

  ze::Reference<Array> modifiable;
  convert(modifiable, array);
  ASSERT_TRUE(modifiable);
  EXPECT_NE(modifiable.get(), array.get());
  // Changing an element, not just the array, shows that the copy goes below the top level.
  asDouble(modifiable->objectAt(0))->set(5);
  EXPECT_EQ(asDouble(asArray(array)->objectAt(0))->value(), 1);

  ze::Reference<const Array> shared;
  convert(shared, array);
  EXPECT_EQ(shared.get(), array.get());

  ze::Reference<const Dictionary> copied;
  convert(copied, dictionary);
  ASSERT_TRUE(copied);
  EXPECT_NE(copied.get(), dictionary.get());

  ze::Reference<const Item> item;
  convert(item, array);
  EXPECT_EQ(item.get(), array.get());
  Ref clone;
  convert(clone, array);
  EXPECT_NE(clone.get(), array.get());
  EXPECT_TRUE(clone->congruent(*array));

  // Another kind gives null; so does a null source.
  ze::Reference<Dictionary> wrongKind = new Dictionary;
  // The target starts out non-null, so the null must have been written. Scalar and geometry
  // targets behave differently and keep their old value when the kind is wrong.
  convert(wrongKind, array);
  EXPECT_TRUE(wrongKind.isNull());
  convert(shared, nullptr);
  EXPECT_TRUE(shared.isNull());
}

// The flag numeric3 says whether the item is an array of exactly three numbers; a null element
// does not count as a number.
struct ParseCase {
  const char* name;
  Ref item;
  bool numeric3;
};

TEST(PlistParserTest, NumericArrayOfThree)
{
  const ParseCase cases[] = {
      {"[1, 2]", arr({num(1), num(2)}), false},
      {"[1, 2, 3, 4]", arr({num(1), num(2), num(3), num(4)}), false},
      {"[1, \"x\", 3]", arr({num(1), str("x"), num(3)}), false},
      {"[1, null, 3]", arr({num(1), nullptr, num(3)}), false},
      {"dictionary", dict({{"a", num(1)}}), false},
      {"number", num(3), false},
      {"null", nullptr, false},
      {"[1, 2, 3]", arr({num(1), num(2), num(3)}), true},
  };
  for (const auto& c : cases) {
    // Each row runs twice, since the same failed check returns false from a quiet parser but
    // throws from one built with true.
    Parser quiet(c.item);
    EXPECT_EQ(quiet.parseNumericArray(3), c.numeric3) << c.name;

    Parser loud(c.item, true);
    if (c.numeric3) {
      EXPECT_TRUE(loud.parseNumericArray(3)) << c.name;
      continue;
    }
    // EXPECT_THROW would check only the type of the exception; catching it by hand also shows that
    // the thrown value is false.
    try {
      loud.parseNumericArray(3);
      ADD_FAILURE() << c.name << ": no throw";
    } catch (bool thrown) {
      EXPECT_FALSE(thrown) << c.name;
    }
  }
}

TEST(PlistParserTest, KindParsesAndNullItem)
{
  Parser empty;
  EXPECT_TRUE(empty.null());
  EXPECT_FALSE(empty.parseBool());
  EXPECT_FALSE(empty.parseDouble());
  EXPECT_FALSE(empty.parseString());
  EXPECT_FALSE(empty.parseArray());
  EXPECT_FALSE(empty.parseDictionary());
  EXPECT_FALSE(empty.parseNumericArray());
  // Throw mode can be switched on later too, after which the same failed parse throws.
  empty.setThrowMode();
  EXPECT_THROW(empty.parseDouble(), bool);

  // Without a length any number of elements passes, even none, but each one must still be a
  // number.
  EXPECT_TRUE(Parser(arr({})).parseNumericArray());
  EXPECT_FALSE(Parser(arr({num(1), str("x")})).parseNumericArray());

  Parser p(num(2));
  EXPECT_FALSE(p.null());
  EXPECT_TRUE(p.parseDouble());
  EXPECT_FALSE(p.parseBool());
  Parser copy = p;
  EXPECT_TRUE(copy.parseDouble());
}

}  // namespace
