// The rules that tie values to the stock thickness: what each refuses, worked
// out by hand, and a document's values judged by them.

#include "docmodel/fab/stock_rules.h"
#include "docmodel/core/modification.h"
#include "docmodel/fab/tests/fab_fixture.h"

#include <string>
#include <vector>

namespace fabtest {
namespace {

using namespace voDMD;

TEST(StockRules, AKerfAboveHalfTheStockIsRefusedWithTheCutItWouldMake)
{
  EXPECT_EQ(kerfAboveHalfStock(5, 10, "mm"), "");
  EXPECT_EQ(kerfAboveHalfStock(0, 10, "mm"), "");
  // 10 mm stock: notches drawn at least 5 mm wide, cut 5 + 8 = 13 mm wide.
  EXPECT_EQ(kerfAboveHalfStock(8, 10, "mm"),
            "8 mm is more than half the stock thickness 10 mm: notches are drawn the kerf narrower than the stock "
            "and at least half as wide as it, so they would be cut 13 mm wide; use a kerf of at most 5 mm or thicker "
            "stock");
  EXPECT_NE(kerfAboveHalfStock(1e308, 10, "mm"), "");
}

TEST(StockRules, SlicesCloserThanTheStockAreRefusedWithTheMostThatKeepApart)
{
  // Positions in inches, the stock 0.5 in; told in millimetres.
  EXPECT_EQ(slicesBelowStock({0, 0.5, 1.0}, 0.5, 25.4, "mm"), "");
  EXPECT_EQ(slicesBelowStock({3}, 0.5, 25.4, "mm"), "");
  EXPECT_EQ(slicesBelowStock({}, 0.5, 25.4, "mm"), "");
  // Out of order, closest pair 0.25 in apart over 4 slices: 4 * 0.25 / 0.5
  // = 2 keep apart.
  EXPECT_EQ(slicesBelowStock({1.0, 0, 0.75, 0.4}, 0.5, 25.4, "mm"),
            "4 slices of one family would be 6.35 mm apart, below the stock thickness (12.7 mm): neighbouring slices "
            "would stand in each other's wood; at most 2 slices in that family keep them apart");
  // A hair short of the thickness, as positions rounded into inches fall.
  EXPECT_EQ(slicesBelowStock({0, 0.5 * (1 - 1e-12)}, 0.5, 1, "in"), "");
}

TEST_F(FabTest, ADocumentsKerfAndSlicePositionsAreJudgedAgainstItsStock)
{
  session.transaction([&] {
    general->units = Value<zeString::CString>(zeString::CString("mm"));
    general->stockDepth = Value<double>(10);
    general->kerf = Value<double>(8);
    slice->primaryDepths = Value<std::vector<double>>({0, 1, 2});
    slice->secondaryDepths = Value<std::vector<double>>({0, 0.2});
    const struct {
      FabSliceParams::Mode mode;
      const char* expected;
    } cases[] = {
        // Stacked slices cut no notch and keep no positions.
        {FabSliceParams::Stacked, ""},
        {FabSliceParams::LinearPath, "kerf 8 mm is more than half the stock thickness 10 mm"},
        {FabSliceParams::RadialPath, "kerf 8 mm is more than half the stock thickness 10 mm"},
        {FabSliceParams::SplinePath, "kerf 8 mm is more than half the stock thickness 10 mm"},
    };
    const auto setMode = [&](FabSliceParams::Mode mode) {
      TypedMod<FabSliceParams> mod(slice);
      slice->setMode(mode);
      mod.send();
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.mode);
      setMode(c.mode);
      const std::optional<std::string> told = conflictWithStock(*general, *slice);
      EXPECT_EQ(told.value_or("").substr(0, std::string(c.expected).size()), c.expected);
    }
    // With a kerf that fits, the positions: 0.2 in (5.08 mm) apart in the
    // second family of interlocked slices, which radial slices turn instead.
    general->kerf = Value<double>(1);
    setMode(FabSliceParams::LinearPath);
    EXPECT_EQ(conflictWithStock(*general, *slice).value_or(""),
              "slice positions: 2 slices of one family would be 5.08 mm apart, below the stock thickness (10 mm): "
              "neighbouring slices would stand in each other's wood; at most 1 slice in that family keep them apart");
    setMode(FabSliceParams::RadialPath);
    EXPECT_EQ(conflictWithStock(*general, *slice), std::nullopt);
  });
}

}  // namespace
}  // namespace fabtest
