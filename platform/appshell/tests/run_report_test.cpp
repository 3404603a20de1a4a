#include "platform/appshell/run_report.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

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

// The text of a real failed check: the engine's own assertion, with this
// file's path and this function's signature in it.
std::string failedCheck()
{
  std::ostringstream log;
  kerfwork::set_log_streams(&log, &log);
  std::string what;
  try {
    KERFWORK_ASSERT(1 + 1 == 3);
  } catch (const kerfwork::data_error& e) {
    what = e.what();
  }
  kerfwork::set_log_streams(nullptr, nullptr);
  return what;
}

TEST(EngineErrorText, AFailedCheckIsSaidWithoutItsSourceAsItsStepsError)
{
  const std::string check = failedCheck();
  ASSERT_NE(check.find(__FILE__), std::string::npos) << check;
  const struct {
    std::string message, expected;
  } table[] = {
    {kerfwork::exceptional_error_t("part layout", kerfwork::data_error(check)).message(),
     "part layout: an internal check failed (1 + 1 == 3); the simple layout (-- -layout_algorithm simple) lays the "
     "parts out another way"},
    {kerfwork::exceptional_error_t("biscuit error", kerfwork::data_error(check)).message(),
     "biscuit error: an internal check failed (1 + 1 == 3); this model or these settings meet a case the step "
     "cannot handle; --repair, another --size or other stock may get past it"},
    {check, "an internal check failed (1 + 1 == 3); this model or these settings meet a case the step cannot "
            "handle; --repair, another --size or other stock may get past it"},
    // Other errors keep the engine's words.
    {"slicing error: lines_to_polygons: failed to pair up points", "slicing error: lines_to_polygons: failed to pair up points"},
  };
  for (const auto& row : table) {
    const std::string text = engineErrorText(row.message);
    EXPECT_EQ(text, row.expected);
    EXPECT_EQ(text.find(".cpp"), std::string::npos) << text;
    EXPECT_EQ(text.find("failedCheck"), std::string::npos) << text;
  }
}

// For a mesh with neither holes nor non-manifold edges the pairing's guess
// at the cause is left out of its message; other texts stay as they are.
TEST(WithoutOpenMeshGuess, LeavesTheGuessOutOfAnUnpairedSection)
{
  EXPECT_EQ(withoutOpenMeshGuess("slicing error: lines_to_polygons: failed to pair up points; input mesh must be "
                                 "nonmanifold or have a boundary"),
            "slicing error: lines_to_polygons: failed to pair up points");
  EXPECT_EQ(withoutOpenMeshGuess("slicing error: lines_to_polygons_parity: failed to pair up points; input mesh "
                                 "must be nonmanifold or have a boundary"),
            "slicing error: lines_to_polygons_parity: failed to pair up points");
  for (const char* other : {"slicing error: lines_to_polygons: failed to pair up points", "part layout: no room",
                            "input mesh must be nonmanifold or have a boundary", ""})
    EXPECT_EQ(withoutOpenMeshGuess(other), other);
}

// A mesh with neither holes nor touching parts is said to be closed and
// manifold: the engine's "must be nonmanifold or have a boundary" does not
// hold for it.
TEST(OpenMeshHint, NamesHolesAndNonManifoldEdges)
{
  EXPECT_EQ(openMeshHint(0, 0), "plystack: the mesh is closed and manifold (no boundary edge, no edge of more than two "
                                "faces), yet a cross-section does not close where its faces meet in a degenerate way "
                                "(faces of no area, faces through each other); --repair rebuilds the surface");
  EXPECT_EQ(openMeshHint(4, 0), "plystack: the mesh has 4 boundary edges (holes in its surface), so its cross-sections "
                                "do not close; --repair closes the holes");
  EXPECT_EQ(openMeshHint(0, 1), "plystack: the mesh is non-manifold: 1 edge has more than two faces (parts of it touch "
                                "there), so its cross-sections do not close; --repair makes it manifold");
  EXPECT_EQ(openMeshHint(1, 16), "plystack: the mesh is non-manifold: 16 edges have more than two faces (parts of it "
                                 "touch there), and 1 boundary edge (holes in its surface), so its cross-sections do "
                                 "not close; --repair makes it manifold and closes the holes");
}

// A panel's part: the rectangle [0, w] x [0, h] (inches).
kerfwork::part_t panelPart(const std::string& name, double w, double h)
{
  kerfwork::part_t part(4.0, 0.002);
  part.install_polygon({{0, 0}, {w, 0}, {w, h}, {0, h}}, {0, 0, 1}, 0);
  part.name = name;
  return part;
}

// Panels too large for the stock are named with their size against the
// stock's, in the run's unit, and with the largest panel area that fits:
// half the square of the page's shorter side, below half the key's value
// when it is set, rounded down to two digits (by hand: a 15.5 in page side
// gives 120.125 in², 120; in mm, 393.7 mm gives 77501.7 mm², 77000).
TEST(OversizePartsLine, NamesThePartsTheirSizesAndWhatMakesThemFit)
{
  EXPECT_EQ(oversizePartsLine({}, SplitSizes{}, true, 0, "in"), "");
  const kerfwork::part_t a = panelPart("0", 24.5, 12), b = panelPart("3", 10, 17.25);
  SplitSizes inches{{23.5, 15.5}, {24, 16}, 1, 1};
  EXPECT_EQ(oversizePartsLine({&a, &b}, inches, true, 0, "in"),
            "plystack: 2 panels are larger than the stock (24 x 16 in) and left off: 0 (24.5 x 12 in), 3 (10 x "
            "17.2 in); smaller panels fit it: -- -max_area 120 (the largest area of one panel, in in\u00b2) splits "
            "the surface into them, or use larger stock or a smaller --size");
  EXPECT_NE(oversizePartsLine({&a}, inches, true, 100, "in").find("1 panel is larger than the stock (24 x 16 in) and "
                                                             "left off: 0 (24.5 x 12 in); smaller panels fit it: -- "
                                                             "-max_area 50 ("),
            std::string::npos);
  EXPECT_NE(oversizePartsLine({&a}, inches, true, 0.3, "in").find("-max_area 0.15 ("), std::string::npos);
  SplitSizes mm{{15.5, 15.5}, {24, 16}, 1, 25.4};
  std::vector<kerfwork::part_t> many;
  for (int i = 0; i < 7; ++i) many.push_back(panelPart(std::to_string(i), 30, 1));
  std::vector<const kerfwork::part_t*> all;
  for (const auto& part : many) all.push_back(&part);
  const std::string text = oversizePartsLine(all, mm, true, 0, "mm");
  EXPECT_EQ(text.rfind("plystack: 7 panels are larger than the stock (610 x 406 mm) and left off: 0 (762 x 25.4 mm), "
                       "1 (762 x 25.4 mm), 2 (762 x 25.4 mm), 3 (762 x 25.4 mm), 4 (762 x 25.4 mm) and 2 more; "
                       "smaller panels fit it: -- -max_area 77000 (",
                       0),
            0u)
    << text;
  // Interlocked and radial parts are not split: only the stock or the size
  // helps.
  EXPECT_EQ(oversizePartsLine({&b}, inches, false, 0, "in"),
            "plystack: 1 part is larger than the stock (24 x 16 in) and left off: 3 (10 x 17.2 in); interlocked and "
            "radial parts are not split to fit: use larger stock or a smaller --size");
}

}  // namespace
}  // namespace voQUI
