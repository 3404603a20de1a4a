/*
 * Checks properties, named values with a default, optional bounds and a change callback. Most
 * tests build a property, give it bounds or a recorder as callback target, call set with or
 * without notify, and compare the stored value with what the recorder collected. How bounds act on
 * vectors follows from prop_below, whose order is also tested directly. The enum tests use a list
 * of choices in place of bounds and capture stdout to see a refusal.
 */
#include "kerfwork/base/prop_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace kerfwork {
namespace {

// Records every change callback it receives.
template <prop_value T>
struct recorder {
  // Grows in step with names, so the last entries of both belong to the same callback.
  std::vector<T> calls;
  std::vector<std::string> names;
  void record(prop_t<T>*, const char* name, const T& value)
  {
    names.push_back(name);
    calls.push_back(value);
  }
};

TEST(PropValue, NewPropertyStartsAtItsDefaultWithNothingSet)
{
  prop_t<double> p("kerf", 0.125);
  EXPECT_TRUE(p.is_default());
  EXPECT_EQ(p.name, "kerf");
  EXPECT_EQ(p.level, 0);
  EXPECT_EQ(p.unit, "");
  EXPECT_EQ(p.unit_suffix, "");
  EXPECT_EQ(p.help, "");
  EXPECT_EQ(p.scale_fraction, 0.01);
  EXPECT_FALSE(p.rescalable);
  EXPECT_FALSE(p.advanced);
  EXPECT_EQ(p.step, 0.0);
  EXPECT_EQ(p.digits, 5);
  EXPECT_EQ(p.min, nullptr);
  EXPECT_EQ(p.max, nullptr);
  EXPECT_FALSE(p.is_emitting());
  EXPECT_STREQ(p.type_name(), "double");
}

// Holds pointers to the type_info objects because std::type_info cannot be copied.
struct type_case {
  const char* expected_name;
  std::string name;
  const std::type_info* expected_type;
  const std::type_info* type;
};

template <prop_value T>
type_case type_case_of(const char* expected_name)
{
  // One property per T lives until the program ends, so nothing the returned case points to dies
  // with this function.
  static prop_t<T> prop("p", T{});
  return {expected_name, prop.type_name(), &typeid(T), &prop.type_of()};
}

// Twelve rows cover eleven names: the enum property reports "string" and std::string just like a
// plain text property.
TEST(PropValue, ElevenTypeNamesExactly)
{
  static enum_prop_t choice("layout_algorithm", {"simple", "advanced"}, "simple");
  const type_case cases[] = {
    type_case_of<int>("int"),
    type_case_of<bool>("bool"),
    type_case_of<double>("double"),
    type_case_of<std::string>("string"),
    type_case_of<vec_t<2>>("vec_t<2>"),
    type_case_of<vec_t<3>>("vec_t<3>"),
    type_case_of<std::vector<double>>("vector<double>"),
    type_case_of<std::vector<int>>("vector<int>"),
    type_case_of<std::vector<std::string>>("vector<string>"),
    type_case_of<std::vector<vec_t<2>>>("vector<vec_t<2> >"),
    type_case_of<string_double_pairs>("vector<pair<string,double> >"),
    {"string", choice.type_name(), &typeid(std::string), &choice.type_of()},
  };
  for (const type_case& c : cases) {
    EXPECT_EQ(c.name, c.expected_name);
    // Compares the type_info objects, not their addresses, since the language does not promise one
    // address per type.
    EXPECT_EQ(*c.type, *c.expected_type) << c.expected_name;
  }
}

TEST(PropValue, ChainedSettersStoreBoundsWithoutTouchingTheValue)
{
  prop_t<double> p("tool_diameter", 5.0);
  // The setters return the property itself, which the address comparison below confirms; a
  // returned copy would lose the later settings.
  prop_t<double>& same = p.set_help("Diameter of the cutting tool.")
                           .set_unit("in")
                           .set_unit_suffix("^-1")
                           .set_range(0.0, 1.0)
                           .set_advanced(true);
  EXPECT_EQ(&same, &p);
  EXPECT_EQ(p.help, "Diameter of the cutting tool.");
  EXPECT_EQ(p.unit, "in");
  EXPECT_EQ(p.unit_suffix, "^-1");
  EXPECT_TRUE(p.advanced);
  ASSERT_NE(p.min, nullptr);
  ASSERT_NE(p.max, nullptr);
  EXPECT_EQ(*p.min, 0.0);
  EXPECT_EQ(*p.max, 1.0);
  EXPECT_EQ(*p.value_ptr(), 5.0);  // clamped only by the next set
  p.set_max(2.0);
  EXPECT_EQ(*p.max, 2.0);
}

// One step of a sequence of sets on a property with range (0, 1) that holds 0.5.
struct clamp_step {
  double input;
  bool notify;
  double stored;
  std::optional<double> reported;  // the value the callback receives, if called
};

TEST(PropValue, SetClampsAndReportsTheValueAsPassed)
{
  // The rows run in order on one property, so each starts from the value the row before it stored.
  // The last one is reported because 0.25 was stored by then, although 0.5 is also the default.
  const clamp_step steps[] = {
    {2.5, true, 1.0, 2.5},   // clamped, reported as passed
    {2.5, true, 1.0, 2.5},   // 1 still differs from 2.5
    {1.0, true, 1.0, {}},    // no change
    {-3.0, false, 0.0, {}},  // never reports without notify
    {0.25, false, 0.25, {}},
    {0.5, true, 0.5, 0.5},
  };
  recorder<double> target;
  prop_t<double> p("fraction", 0.5);
  p.set_range(0.0, 1.0).set_callback(&target, &recorder<double>::record);
  for (const clamp_step& s : steps) {
    // Counting from here ties a callback to this step and not to an earlier one.
    const std::size_t before = target.calls.size();
    p.set(s.input, s.notify);
    EXPECT_EQ(*p.value_ptr(), s.stored) << "set " << s.input;
    if (s.reported) {
      ASSERT_EQ(target.calls.size(), before + 1) << "set " << s.input;
      EXPECT_EQ(target.calls.back(), *s.reported);
      EXPECT_EQ(target.names.back(), "fraction");
    } else {
      EXPECT_EQ(target.calls.size(), before) << "set " << s.input;
    }
  }
}

// Comparisons with NaN are false, so it is neither below 0 nor above 1 and is stored as it is. It
// also differs from itself, so the second set reports a change again.
TEST(PropValue, NanPassesBoundsAndAlwaysCountsAsChange)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  recorder<double> target;
  prop_t<double> p("x", 0.5);
  p.set_range(0.0, 1.0).set_callback(&target, &recorder<double>::record);
  p.set(nan, true);
  p.set(nan, true);
  EXPECT_TRUE(std::isnan(*p.value_ptr()));
  EXPECT_EQ(target.calls.size(), 2u);
  EXPECT_FALSE(p.is_default());
}

TEST(PropValue, CrossedRangeEndsAtTheUpperBound)
{
  prop_t<double> p("x", 0.0);
  p.set_range(2.0, 1.0);
  // Raising 0 to the lower bound 2 and then lowering it to the upper bound gives 1. Applying the
  // bounds the other way round would end at 2.
  p.set(0.0, false);
  EXPECT_EQ(*p.value_ptr(), 1.0);
}

TEST(PropValue, ResetAppliesTheRangeToTheDefault)
{
  prop_t<double> p("x", 5.0);
  p.set_max(3.0);
  EXPECT_TRUE(p.is_default());  // the range waits for the first set
  // The default passes through the bounds like any other value: 5 becomes 3, so the property no
  // longer counts as being at its default right after a reset.
  p.reset();
  EXPECT_EQ(*p.value_ptr(), 3.0);
  EXPECT_FALSE(p.is_default());
}

TEST(PropValue, PartialOrderLeavesIncomparableVectorsUnclamped)
{
  struct row {
    vec_t<2> input, stored;
  };
  const row rows[] = {
    {{-1, 5}, {-1, 5}},  // neither below nor above (0, 0)
    {{-1, -1}, {0, 0}},
    {{0, 0}, {0, 0}},
    {{2, 3}, {2, 3}},
  };
  prop_t<vec_t<2>> p("slice_normal", {1, 1});
  // With just a lower bound, a value is replaced when no component exceeds the bound's and at
  // least one is smaller. The second component of (-1, 5) is larger, so its negative first
  // component stays.
  p.set_min({0, 0});
  for (const row& r : rows) {
    p.set(r.input, false);
    EXPECT_EQ(*p.value_ptr(), r.stored) << r.input;
  }
}

TEST(PropValue, VectorBoundsCompareLexicographically)
{
  struct row {
    std::vector<double> input, stored;
  };
  const row rows[] = {
    {{1}, {1, 2}},  // a proper prefix is below
    {{0, 9}, {1, 2}},
    {{1, 2, 0}, {1, 2, 0}},
    {{3}, {3}},
  };
  prop_t<std::vector<double>> p("depths", {5});
  // A value below the bound is replaced as a whole, not element by element: {0, 9} becomes {1, 2}
  // because 0 < 1 decides at the first element. {3} stays although it is shorter than the bound.
  p.set_min({1, 2});
  for (const row& r : rows) {
    p.set(r.input, false);
    EXPECT_EQ(*p.value_ptr(), r.stored);
  }
}

TEST(PropValue, OrdersOfTheCompositeTypes)
{
  using v2s = std::vector<vec_t<2>>;
  using pairs = string_double_pairs;
  // Incomparable first elements let the second position decide.
  EXPECT_TRUE(prop_below(v2s{{1, 4}, {0, 0}}, v2s{{2, 3}, {1, 1}}));
  EXPECT_FALSE(prop_below(v2s{{1, 4}, {1, 1}}, v2s{{2, 3}, {0, 0}}));
  // With nothing after the incomparable pair to decide, neither list is below the other, although
  // they are not equal.
  EXPECT_FALSE(prop_below(v2s{{1, 4}}, v2s{{2, 3}}));
  EXPECT_FALSE(prop_below(v2s{{2, 3}}, v2s{{1, 4}}));
  // The text decides first and the number counts just when the texts are equal, so ("a", 2) is
  // below ("b", 1).
  EXPECT_TRUE(prop_below(pairs{{"a", 2}}, pairs{{"b", 1}}));
  EXPECT_TRUE(prop_below(pairs{{"a", 1}}, pairs{{"a", 2}}));
  EXPECT_FALSE(prop_below(pairs{{"b", 0}}, pairs{{"a", 9}}));
  // Texts compare as unsigned bytes: 0xE9 is above 'z'.
  EXPECT_TRUE(prop_below(std::string("z"), std::string("\xE9")));
  EXPECT_TRUE(prop_below(std::string("ab"), std::string("abc")));
  EXPECT_TRUE(prop_below(false, true));
  EXPECT_TRUE(prop_equal(pairs{{"a", 1}}, pairs{{"a", 1}}));
  EXPECT_FALSE(prop_equal(std::vector<double>{1}, std::vector<double>{1, 0}));
}

TEST(PropValue, EnumRefusesTextOutsideItsChoices)
{
  recorder<std::string> target;
  // The repeated "simple" is dropped, which leaves two choices.
  enum_prop_t p("layout_algorithm", {"simple", "advanced", "simple"}, "simple");
  p.set_callback(&target, &recorder<std::string>::record);
  EXPECT_EQ(p.choices.size(), 2u);

  testing::internal::CaptureStdout();
  // A refused set keeps the old value and calls nobody, even with notify on; the message on stdout
  // is its visible effect.
  p.set("fast", true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "fast is not a valid choice for layout_algorithm\n");
  EXPECT_EQ(*p.value_ptr(), "simple");
  EXPECT_TRUE(target.calls.empty());

  // No change test: the current choice again is reported again.
  p.set("simple", true);
  p.set("advanced", false);
  EXPECT_EQ(*p.value_ptr(), "advanced");
  EXPECT_EQ(target.calls, std::vector<std::string>{"simple"});
}

TEST(PropValue, EnumDefaultOutsideChoicesHoldsUntilSetAndResetRefusesIt)
{
  // The constructor accepts a default that is not among the choices. Reset goes through the same
  // check as set, so it cannot bring "tab" back and "puzzle" stays.
  enum_prop_t p("joinery", {"diamond", "puzzle"}, "tab");
  EXPECT_EQ(*p.value_ptr(), "tab");
  p.set("puzzle", false);

  testing::internal::CaptureStdout();
  p.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "tab is not a valid choice for joinery\n");
  EXPECT_EQ(*p.value_ptr(), "puzzle");
}

TEST(PropValue, SetCallbackReplacesThePreviousOne)
{
  // Declared before the property, so both recorders outlive the property that may point to them.
  recorder<int> first, second;
  prop_t<int> p("count", 0);
  p.set_callback(&first, &recorder<int>::record);
  p.set_callback(&second, &recorder<int>::record);
  p.set(3, true);
  EXPECT_TRUE(first.calls.empty());
  EXPECT_EQ(second.calls, std::vector<int>{3});
}

}  // namespace
}  // namespace kerfwork
