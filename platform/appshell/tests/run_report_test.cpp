#include "platform/appshell/run_report.h"

#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <gtest/gtest.h>

#include <memory>

namespace voQUI {
namespace {

using kerfwork::vec_t;

// A part whose box starts at (1, 2): its points (3, 2) and (1, 5) lie 2
// along x and 3 along y of that corner.
kerfwork::part_t placedPart(const std::string& name)
{
  kerfwork::part_t part(4.0, 0.002);
  part.install_polygon({{1, 2}, {5, 2}, {5, 6}, {1, 6}}, {0, 0, 1}, 0);
  part.name = name;
  return part;
}

TEST(PartErrorText, PlacesOnTheSheetInTheRunsUnitAndThePartner)
{
  const kerfwork::part_t part = placedPart("Z-3");
  auto partner = std::make_shared<kerfwork::part_t>(placedPart("Y-4-2"));
  // Sheet 2 (index 1), the box corner at (10, 20), turned a quarter turn:
  // (dx, dy) from the corner lands at (10 - dy, 20 + dx); millimetres.
  const PartPlacement placed{1, {10, 20}, 90};
  const PartPlacement unplaced{};

  kerfwork::thin_part_error_t thin({{{2.5, 4.5}, {3.5, 4.5}, {3.5, 5.5}, {2.5, 5.5}}});  // middle (3, 5)
  kerfwork::panel_joinery::joinery_didnt_fit_error_t edge({3, 2}, {1, 5});
  kerfwork::slicer::notch_intersects_hole_error_t hole;
  hole.points = {{3, 2}, {3, 4}};
  hole.crossing_part = partner;
  kerfwork::slicer::multiple_notches_error_t twice;
  twice.points = {{1, 5}};
  twice.crossing_part = partner;
  kerfwork::slicer::part_too_small_error_t small;

  const struct {
    const kerfwork::error_t& error;
    PartPlacement placement;
    double toRunUnit;
    std::string text;
  } cases[] = {
    // (3, 5) is (2, 3) from the corner: (10 - 3, 20 + 2) = (7, 22) in, x 25.4.
    {thin, placed, 25.4, "part is thin near (177.8, 558.8) on sheet 2"},
    {thin, unplaced, 1, "part is thin near (3, 5) of the part (not on a sheet)"},
    {edge, placed, 1, "edge (10, 22)-(7, 20) on sheet 2 too small for joinery"},
    {hole, placed, 1, "notch intersects hole in part (partner Y-4-2) near (10, 22) on sheet 2"},
    {twice, placed, 2.54, "multiple notches against another slice (partner Y-4-2) near (17.78, 50.8) on sheet 2"},
    {small, placed, 25.4, "part is smaller than filter area."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(partErrorText(part, c.error, c.placement, c.toRunUnit), c.text);

  // A partner that is gone is not named.
  partner.reset();
  EXPECT_EQ(partErrorText(part, hole, placed, 1), "notch intersects hole in part near (10, 22) on sheet 2");
}

}  // namespace
}  // namespace voQUI
