// The ranges of the stored values: a new pipeline's values are all in
// range; each value out of range is the one told, with what it is and what
// it should be.

#include "docmodel/fab/parameter_ranges.h"
#include "docmodel/fab/tests/fab_fixture.h"

#include <functional>
#include <limits>
#include <string>

namespace fabtest {
namespace {

using namespace voDMD;

// Puts one bad value at a time into an attribute of a fresh pipeline object and compares the
// report of voDMD::outOfRange with the expected text. Each table row pairs a function built by
// spoiled() with that text, which told() joins from name, value and range. The loop gives every
// row its own object and transaction, so one row's bad value cannot show up in another's report.
// Before the table runs, the fixture's own attributes must report nothing, which shows that the
// defaults are in range.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// NaN and infinity need rows of their own because a plain bound check can miss them: NaN compares
// false with everything, so a test such as v <= 0 lets it through, and positive infinity is above
// 0 yet must be told for the tool diameter.
constexpr double inf = std::numeric_limits<double>::infinity();

// Turns a missing report into an empty string, so comparing with "" means that nothing is out of
// range. A kerf of -1 gives "kerf | -1 | a number of 0 or more".
std::string told(const std::optional<voDMD::ValueOutOfRange>& v)
{
  return v ? v->name + " | " + v->value + " | " + v->range : "";
}

// On a new pipeline object: spoils its attribute A, then tells what is out
// of range in it.
template <class A, class Spoil>
std::function<std::string(voDMD::Object&)> spoiled(Spoil spoil)
{
  // Captures spoil by value because the returned function runs later, from the table loop, when
  // the argument is gone. Wrapping it in std::function gives rows for different attribute types
  // one common type.
  return [spoil](voDMD::Object& object) {
    // The pointer is dereferenced unchecked, so the object passed in must carry an A.
    A& attribute = *object.findAttribute<A>();
    spoil(attribute);
    return told(voDMD::outOfRange(attribute));
  };
}

// Runs set() inside a live modification of the attribute, as the integer
// setters require.
template <class A, class Set>
void withMod(A& attribute, Set set)
{
  // Must be open before set() runs and sent after it. As set() takes no argument, callers capture
  // the attribute by reference; a copy would leave the real one unspoiled.
  voDMD::TypedMod<A> mod(&attribute);
  set();
  mod.send();
}

TEST_F(FabTest, EveryValueOutOfRangeIsToldByNameWithWhatItShouldBe)
{
  // An empty text here also guards the table: if a default were out of range, a row could be told
  // about that value instead of the one it spoils.
  EXPECT_EQ(told(outOfRange(*general)), "");
  EXPECT_EQ(told(voDMD::outOfRange(*pipeline)), "");
  EXPECT_EQ(told(voDMD::outOfRange(*prep)), "");
  EXPECT_EQ(told(voDMD::outOfRange(*slice)), "");
  EXPECT_EQ(told(voDMD::outOfRange(*panel)), "");

  // The rows hold functions rather than results, so nothing is spoiled until the loop calls them
  // with an object.
  const struct {
    std::function<std::string(voDMD::Object&)> spoilAndTell;
    const char* expected;
  } cases[] = {
      {spoiled<FabParams>([](auto& a) { a.stockWidth = Value<double>(nan); }), "stock width | nan | a number above 0"},
      {spoiled<FabParams>([](auto& a) { a.stockHeight = Value<double>(0); }), "stock height | 0 | a number above 0"},
      {spoiled<FabParams>([](auto& a) { a.stockDepth = Value<double>(-inf); }), "stock depth | -inf | a number above 0"},
      {spoiled<FabParams>([](auto& a) { a.kerf = Value<double>(-1); }), "kerf | -1 | a number of 0 or more"},
      {spoiled<FabParams>([](auto& a) { a.toolDiameter = Value<double>(inf); }),
       "tool diameter | inf | a number of 0 or more"},
      {spoiled<FabParams>([](auto& a) { a.pageWidth = Value<double>(-2); }),
       "page width | -2 | -1 (not given) or a number above 0"},
      {spoiled<FabPipeline>([](auto& a) { a.modelUnits() = Value<int>(-1); }),
       "model unit | -1 | a unit of length (0 to 8)"},
      {spoiled<FabPipeline>([](auto& a) { a.jointUnits() = Value<int>(9); }),
       "joint unit | 9 | a unit of length (0 to 8)"},
      {spoiled<FabPipeline>([](auto& a) { a.setOriginalSize(1, nan, 1); }), "model size | nan | a number of 0 or more"},
      {spoiled<FabPrepParams>([](auto& a) { a.decimationTarget = Value<int>(-5); }),
       "decimation target | -5 | a count of 0 or more"},
      // Whole numbers are told whole, however large.
      {spoiled<FabPrepParams>([](auto& a) { a.decimationTarget = Value<int>(std::numeric_limits<int>::min()); }),
       "decimation target | -2147483648 | a count of 0 or more"},
      {spoiled<FabSliceParams>([](auto& a) { a.sliceDepth = Value<double>(0); }), "slice depth | 0 | a number above 0"},
      {spoiled<FabSliceParams>([](auto& a) { a.primaryDepths = Value<std::vector<double>>({1, nan}); }),
       "first slice positions | nan | a finite number"},
      {spoiled<FabSliceParams>(
           [](auto& a) { a.splinePoints = Value<std::vector<zeLinear::Point2>>({{0, 0}, {inf, 1}}); }),
       "spline points | inf | a finite number"},
      {spoiled<FabSliceParams>([](auto& a) {
         // Only the translation is spoiled. The axes keep their default directions, so the report
         // must come from the check for finite numbers and not from those on the normal or the up
         // vector.
         zeLinear::AffineMatrix frame;
         frame.setTranslation({0, nan, 0});
         a.frame = Value<zeLinear::AffineMatrix>(frame);
       }),
       "slice frame | nan | a finite number"},
      {spoiled<FabPanelParams>([](auto& a) { a.jointType = Value<int>(10); }), "joint type | 10 | one of 0 to 9"},
      {spoiled<FabPanelParams>([](auto& a) { a.jointType = Value<int>(std::numeric_limits<int>::max()); }),
       "joint type | 2147483647 | one of 0 to 9"},
      {spoiled<FabPanelParams>([](auto& a) { a.seamRadius = Value<double>(nan); }), "seam radius | nan | a finite number"},
      // Texts as --units takes them, exactly; an empty one shows.
      {spoiled<FabParams>([](auto& a) { a.units = Value<zeString::CString>(zeString::CString("furlong")); }),
       "length unit | 'furlong' | one of in, mm, cm and ft"},
      {spoiled<FabParams>([](auto& a) { a.units = Value<zeString::CString>(zeString::CString("MM")); }),
       "length unit | 'MM' | one of in, mm, cm and ft"},
      {spoiled<FabParams>([](auto& a) { a.units = Value<zeString::CString>(zeString::CString("")); }),
       "length unit | '' | one of in, mm, cm and ft"},
      // The enumerations, each just past either end.
      {spoiled<FabPanelParams>([](auto& a) { a.costType = Value<int>(1048576); }),
       "panel cost type | 1048576 | 0 (perimeter), 1 (convexity) or 2 (compactness)"},
      {spoiled<FabPanelParams>([](auto& a) { a.costType = Value<int>(-1); }),
       "panel cost type | -1 | 0 (perimeter), 1 (convexity) or 2 (compactness)"},
      {spoiled<FabPanelParams>([](auto& a) { withMod(a, [&] { a.setMode(FabPanelParams::Mode(7)); }); }),
       "panel mode | 7 | one of 0 to 6 (6: none chosen)"},
      {spoiled<FabPanelParams>([](auto& a) { withMod(a, [&] { a.setMode(FabPanelParams::Mode(-1)); }); }),
       "panel mode | -1 | one of 0 to 6 (6: none chosen)"},
      {spoiled<FabSliceParams>([](auto& a) { withMod(a, [&] { a.setDistribution(FabSliceParams::Distribution(4)); }); }),
       "slice distribution | 4 | one of 0 to 3"},
      {spoiled<FabSliceParams>([](auto& a) { withMod(a, [&] { a.setRelief(FabSliceParams::Relief(4)); }); }),
       "notch relief | 4 | one of 0 to 3"},
      {spoiled<FabSliceParams>([](auto& a) { withMod(a, [&] { a.setRelief(FabSliceParams::Relief(-1)); }); }),
       "notch relief | -1 | one of 0 to 3"},
      {spoiled<FabSliceParams>([](auto& a) { withMod(a, [&] { a.setDowel(FabSliceParams::Dowel(6)); }); }),
       "dowel kind | 6 | one of 0 to 5"},
      {spoiled<FabSliceParams>([](auto& a) { withMod(a, [&] { a.setDowel(FabSliceParams::Dowel(-1)); }); }),
       "dowel kind | -1 | one of 0 to 5"},
      // The slice frame's axes are directions the positions are measured
      // along: of length 1, the up vector across the normal.
      {spoiled<FabSliceParams>([](auto& a) { a.frame = Value<zeLinear::AffineMatrix>(zeLinear::AffineMatrix(0.0)); }),
       "slice normal | (0, 0, 0) | a direction of length 1"},
      {spoiled<FabSliceParams>([](auto& a) { a.frame = Value<zeLinear::AffineMatrix>(zeLinear::AffineMatrix(2.0)); }),
       "slice normal | (0, 0, 2) | a direction of length 1"},
      {spoiled<FabSliceParams>([](auto& a) {
         zeLinear::AffineMatrix frame;
         // Turning by 0.5 radians makes the normal (0, -sin 0.5, cos 0.5), about (0, -0.479426,
         // 0.877583), which gives the digits in the expected text.
         frame.rotateX(0.5);
         // Elements 3 to 5 hold the up vector and 6 to 8 the normal. After the copy both are the
         // same unit vector: the length is right, but their dot product is 1 instead of 0, so only
         // the right-angle rule is broken.
         frame[3] = frame[6], frame[4] = frame[7], frame[5] = frame[8];
         a.frame = Value<zeLinear::AffineMatrix>(frame);
       }),
       "slice up vector | (0, -0.479426, 0.877583) | a direction of length 1 at right angles to the slice normal"},
      {spoiled<FabPanelParams>([](auto& a) { a.tickRadius = Value<double>(-1); }),
       "tick radius | -1 | a number of 0 or more"},
  };
  for (const auto& c : cases) {
    // Names the failing row by its expected text, as the rows have no other label.
    SCOPED_TRACE(c.expected);
    // The object is made, spoiled and judged inside one transaction. Making it here rather than
    // once before the loop gives each row default values apart from its own.
    session.transaction([&] { EXPECT_EQ(c.spoilAndTell(*make(paramsClassName)), c.expected); });
  }
}

}  // namespace
}  // namespace fabtest
