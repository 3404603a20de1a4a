/*
 * Tests length conversion and comparison, the version numbers and the lookup of the fonts folder.
 * The length tests run tables of cases that mix units, so that each comparison has to convert
 * first. The fonts tests point environment variables at temporary folders through a scoped helper
 * that puts the old values back, which keeps the tests from affecting one another.
 */
#include "corekit/fonts_path.h"
#include "corekit/units.h"
#include "corekit/version.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using namespace voSupport::Units;

struct ConversionCase {
  double value;
  LengthUnits from;
  LengthUnits to;
  double expected;
};

// Each value goes to metres and then to the target unit: 3 feet are 0.9144 metres, which is one
// yard. The rows with Meters as target check the table factor of each unit by itself.
const ConversionCase conversions[] = {
    {1, Inches, Millimeters, 25.4},
    {72, Points, Inches, 1},
    {1, Millimeters, Meters, 0.001},
    {1, Centimeters, Meters, 0.01},
    {1, Meters, Meters, 1},
    {1, Kilometers, Meters, 1000},
    {1, Inches, Meters, 0.0254},
    {1, Feet, Meters, 0.3048},
    {1, Yards, Meters, 0.9144},
    {1, Miles, Meters, 1609.344},
    {1, Points, Meters, 0.00035277777777777776},
    {3, Feet, Yards, 1},
    {1, Miles, Feet, 5280},
    {2.5, Centimeters, Millimeters, 25},
    {-4, Meters, Centimeters, -400},
};

TEST(Length, ConvertsThroughMetresPerUnit)
{
  for (const ConversionCase& c : conversions) {
    const Length converted(Length(c.value, c.from), c.to);
    EXPECT_EQ(converted.units(), c.to);
    // The tolerance grows with the expected value, since 5280 and 0.00035 cannot share one
    // absolute bound. Without fabs the row expecting -400 would have a negative bound and could
    // not pass.
    EXPECT_NEAR(converted.value(), c.expected, 1e-12 * std::fabs(c.expected)) << c.value << " " << c.from << "->" << c.to;
  }
}

TEST(Length, SameUnitCopiesTheValueAndDefaultIsZeroMetres)
{
  // 0.1 + 0.2 is not exactly 0.3 in binary. The exact comparison shows that a copy in the same
  // unit skips the trip through metres, where rounding could change the last bit.
  const double awkward = 0.1 + 0.2;
  EXPECT_EQ(Length(Length(awkward, Feet), Feet).value(), awkward);
  EXPECT_EQ(Length().value(), 0.0);
  EXPECT_EQ(Length().units(), Meters);
}

// The conversion gives NaN whether the bad unit is the source or the target. NaN fails every
// ordered comparison, so a length with a bad unit is not equivalent to 1 metre even within a whole
// metre.
TEST(Length, UnitOutsideTheTableGivesNaN)
{
  EXPECT_TRUE(std::isnan(Length(Length(1, LengthUnits(9)), Meters).value()));
  EXPECT_TRUE(std::isnan(Length(Length(1, Meters), LengthUnits(-1)).value()));
  EXPECT_FALSE(equivalent(Length(1, LengthUnits(12)), Length(1, Meters), Length(1, Meters)));
}

struct AbsoluteCase {
  Length a, b, tolerance;
  bool expected;
};

TEST(Length, EquivalentWithinALength)
{
  // One inch is 25.4 mm, so 25.45 mm is 0.05 away and passes at 0.1, while 25.6 mm is 0.2 away and
  // fails. The last row shows that a difference equal to the tolerance still counts as equivalent.
  const AbsoluteCase cases[] = {
      {{1000, Millimeters}, {1, Meters}, {0, Millimeters}, true},
      {{1, Inches}, {25.45, Millimeters}, {0.1, Millimeters}, true},
      {{1, Inches}, {25.6, Millimeters}, {0.1, Millimeters}, false},
      {{1, Feet}, {12, Inches}, {1e-9, Millimeters}, true},
      {{0, Meters}, {1, Millimeters}, {1, Millimeters}, true},
  };
  for (const AbsoluteCase& c : cases)
    EXPECT_EQ(equivalent(c.a, c.b, c.tolerance), c.expected) << c.a.value() << " vs " << c.b.value();
}

struct RelativeCase {
  Length a, b;
  double tolerance;
  bool expected;
};

TEST(Length, EquivalentWithinARatio)
{
  // Two zero lengths match even with a negative tolerance. Here the limit itself does not count: 0
  // against 1 metre fails at a ratio of 1 and passes at 1.5. 100 mm against 105 mm passes at 0.05,
  // and against 110 mm it fails.
  const RelativeCase cases[] = {
      {{0, Millimeters}, {0, Feet}, 0, true},
      {{0, Millimeters}, {0, Feet}, -1, true},
      {{0, Meters}, {1, Meters}, 1, false},
      {{0, Meters}, {1, Meters}, 1.5, true},
      {{1, Meters}, {1000, Millimeters}, 1e-12, true},
      {{100, Millimeters}, {10.5, Centimeters}, 0.05, true},
      {{100, Millimeters}, {11, Centimeters}, 0.05, false},
  };
  for (const RelativeCase& c : cases)
    EXPECT_EQ(equivalent(c.a, c.b, c.tolerance), c.expected)
        << c.a.value() << " vs " << c.b.value() << " within " << c.tolerance;
}

TEST(Version, ProductNameAndDataVersion)
{
  EXPECT_STREQ(voSupport::getProductName().asChar(), "Project Quillon");
  EXPECT_EQ(voSupport::getVersionMajor(), 0);
  EXPECT_EQ(voSupport::getVersionMinor(), 5);
  EXPECT_EQ(voSupport::getVersionRevision(), 0);
  EXPECT_STREQ(voSupport::getVersionString().asChar(), "0.5.0");
}

// Sets an environment variable for one scope and restores it after.
class ScopedEnv {
public:
  ScopedEnv(const char* name, const std::string& value) : name_(name)
  {
    // The old value is copied before setenv runs, because that call may invalidate the pointer
    // getenv returned. A variable that was not set leaves old_ empty, which is different from one
    // set to an empty string.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv()
  {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

private:
  // Only the pointer is kept, so the name has to outlive this object; the tests pass string
  // literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(FontsPath, ComesFromTheSystemsFontsFolder)
{
  // Declared before the ScopedEnv, so it is destroyed after it: the variable is restored before
  // the folder goes away.
  const quillon::test::TempFolder folder;
  const std::filesystem::path& data = folder.path();
  std::filesystem::create_directories(data / "fonts");
  ScopedEnv xdg("XDG_DATA_HOME", data.string());
  EXPECT_EQ(std::string(voSupport::getFontsPath().asUTF8()), (data / "fonts").string());
}

TEST(FontsPath, NoFolderGivesAnEmptyName)
{
  const quillon::test::TempFolder folder;
  const std::filesystem::path& empty = folder.path();
  ScopedEnv xdg("XDG_DATA_HOME", empty.string());
  // HOME is redirected as well, so that fonts in the real user's home cannot be found and only the
  // system folder is left to fall back on.
  ScopedEnv home("HOME", empty.string());
  const zeOS::Filename fonts = voSupport::getFontsPath();
  // The system folder is the last resort; without it the answer is empty.
  if (std::filesystem::is_directory("/usr/share/fonts"))
    EXPECT_EQ(std::string(fonts.asUTF8()), "/usr/share/fonts");
  else
    EXPECT_TRUE(fonts.isEmpty());
}

}  // namespace
