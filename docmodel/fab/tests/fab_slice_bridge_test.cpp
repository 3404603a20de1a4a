// The slice parameters' bridge to the slicer: the engine values each mode,
// relief and dowel gives, the extra declarations, and the primary plane.

#include "docmodel/fab/primary_plane.h"
#include "docmodel/fab/tests/fab_fixture.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace fabtest {
namespace {

using kerfwork::vec_t;
using Slice = voDMD::FabSliceParams;

// Checks what the slice parameters turn into when they are bridged to the slicer's property
// manager. Each test changes the fixture's slice or general attribute and then calls
// sliceManager() for a new manager, because the values are worked out from the state at that
// moment. Some keys are given a value and others are left at the engine's default, and the tests
// tell the two apart with is_default(). The final test needs no fixture and checks the plane
// geometry on matrices alone.
bool sameVec(const vec_t<3>& a, double x, double y, double z) { return a[0] == x && a[1] == y && a[2] == z; }

TEST_F(FabTest, NewSliceParametersChooseNoModeASquareReliefAndTheSixteenSidedDowel)
{
  // No mode is chosen at first, so the mode queries that follow must all answer no; None is a
  // state of its own and not a kind of stacking.
  EXPECT_EQ(slice->mode(), Slice::None);
  EXPECT_FALSE(slice->isStackedMode() || slice->isInterlockedMode() || slice->isLinearPath() ||
               slice->isSplinePath() || slice->isRadialPath());
  EXPECT_TRUE(slice->isSquareRelief());
  EXPECT_FALSE(slice->isHorizontalRelief() || slice->isVerticalRelief() || slice->isTeeRelief());
  EXPECT_EQ(slice->dowel(), 2);
  EXPECT_EQ(slice->distribution(), 1);
  EXPECT_EQ(slice->sliceDepth.get(), 0.6);
  EXPECT_EQ(slice->storedLimit.get(), std::numeric_limits<double>::max());

  const auto m = sliceManager();
  // Dowel 2 is an index, not a number of sides: the bridge looks it up and gets 16.
  EXPECT_EQ(m->get<int>("dowel_sides"), 16);
  EXPECT_FALSE(m->get<bool>("is_waffle"));
  EXPECT_TRUE(m->get<bool>("split_large_parts"));
  EXPECT_TRUE(sameVec(m->get<vec_t<3>>("slice_normal"), 0, 0, 1));
  EXPECT_TRUE(sameVec(m->get<vec_t<3>>("slice_up"), 0, 1, 0));
  EXPECT_EQ(m->get<double>("max_connector_size"), 1.0);
  EXPECT_EQ(m->get<double>("notch_smooth_factor"), 0.1);
  EXPECT_EQ(m->get<double>("biscuit_diameter"), 0.045);
  // The attribute holds a slice depth of 0.6, but without a mode the bridge does not pass it on.
  EXPECT_TRUE(m->get_prop<double>("slice_depth")->is_default());
  EXPECT_TRUE(m->get<std::vector<double>>("depths1").empty());
}

struct ModeRow {
  const char* name;
  Slice::Mode mode;
  // Holds the checks for one mode, run on a manager made after that mode was set.
  std::function<void(const kerfwork::prop_manager&)> expect;
};

TEST_F(FabTest, EachModeBridgesItsOwnKeys)
{
  zeLinear::AffineMatrix frame;
  frame.setTranslation({1, 2, 3});
  // A stock depth of 0.25 is below the slice depth of 0.6, so the slice depth stays, and the two
  // differ. That shows which of them a mode passes on.
  session.transaction([&] { general->stockDepth.set(0.25); });
  modifyWith(slice, [&](Slice& s, voDMD::Modification& mod) {
    s.frame.set(frame, &mod);
    // Both lists are out of order on purpose, so that the sorting done on the way to the engine
    // can be seen.
    s.primaryDepths.set({3.0, 1.0, 2.0}, &mod);
    s.secondaryDepths.set({5.0, -1.0, 4.0, 0.5, 2.0}, &mod);
    s.splinePoints.set({{0, 0}, {1, 2}, {-1, 0.5}}, &mod);
  });
  const ModeRow rows[] = {
      {"stacked", Slice::Stacked,
       [](const kerfwork::prop_manager& m) {
         EXPECT_TRUE(m.get<bool>("split_large_parts"));
         EXPECT_FALSE(m.get<bool>("is_waffle"));
         // Stacked sheets lie on each other, so the step is the stock depth of 0.25 and not the
         // stored 0.6.
         EXPECT_EQ(m.get<double>("slice_depth"), 0.25);
         // The depth lists and the spline points are stored in the attribute but held back in this
         // mode, since they belong to the others.
         EXPECT_TRUE(m.get<std::vector<double>>("depths1").empty());
         EXPECT_TRUE(m.get<std::vector<double>>("depths2").empty());
         EXPECT_TRUE(m.get<std::vector<vec_t<2>>>("spline_points").empty());
       }},
      {"linear", Slice::LinearPath,
       [](const kerfwork::prop_manager& m) {
         // Inside the interlocked modes the stored choice counts, and it is still off at this
         // point.
         EXPECT_FALSE(m.get<bool>("split_large_parts"));
         EXPECT_TRUE(m.get<bool>("is_waffle"));
         EXPECT_EQ(m.get<double>("slice_depth"), 0.6);
         EXPECT_EQ(m.get<std::vector<double>>("depths1"), (std::vector<double>{1, 2, 3}));
         // Sorted by value, negative depths first: 5, -1, 4, 0.5, 2 arrives as -1, 0.5, 2, 4, 5.
         EXPECT_EQ(m.get<std::vector<double>>("depths2"), (std::vector<double>{-1, 0.5, 2, 4, 5}));
         EXPECT_EQ(m.get<int>("radial_slices"), 0);
       }},
      {"radial", Slice::RadialPath,
       [](const kerfwork::prop_manager& m) {
         EXPECT_TRUE(m.get<bool>("is_waffle"));
         // In radial mode the secondary list gives a count: its five entries become five slices,
         // whatever their values.
         EXPECT_EQ(m.get<int>("radial_slices"), 5);
         EXPECT_EQ(m.get<double>("radial_offset"), 0.0);
         // The centre is the translation of the frame set above.
         EXPECT_TRUE(sameVec(m.get<vec_t<3>>("radial_center"), 1, 2, 3));
         EXPECT_TRUE(m.get_prop<double>("slice_depth")->is_default());
         EXPECT_EQ(m.get<std::vector<double>>("depths1"), (std::vector<double>{1, 2, 3}));
       }},
      {"spline", Slice::SplinePath,
       [](const kerfwork::prop_manager& m) {
         // The points are stored relative to the frame and shifted by its origin in the plane,
         // here (1, 2): (-1, 0.5) arrives as (0, 2.5).
         const std::vector<vec_t<2>> expected{{1, 2}, {2, 4}, {0, 2.5}};
         EXPECT_EQ(m.get<std::vector<vec_t<2>>>("spline_points"), expected);
         EXPECT_TRUE(m.get<bool>("is_waffle"));
         EXPECT_EQ(m.get<int>("radial_slices"), 0);
       }},
  };
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The modes follow one another on the same attribute, so each row also proves that nothing
    // from the previous mode lingers, such as the radial slice count in the spline row.
    modifyWith(slice, [&](Slice& s, voDMD::Modification&) { s.setMode(row.mode); });
    row.expect(*sliceManager());
  }
  // The attribute keeps the lists in the user's order.
  EXPECT_EQ(slice->primaryDepths.get(), (std::vector<double>{3.0, 1.0, 2.0}));
  EXPECT_EQ(slice->secondaryDepths.get()[0], 5.0);

  // Outside the interlocked modes large parts are always split; inside, as asked.
  modifyWith(slice, [](Slice& s, voDMD::Modification& mod) { s.splitLargeParts.set(true, &mod); });
  EXPECT_TRUE(sliceManager()->get<bool>("split_large_parts"));
}

TEST_F(FabTest, ReliefAndDowelBecomeDogboneAndDowelSides)
{
  struct Relief {
    Slice::Relief relief;
    double angle, length;
  };
  // Angles are in degrees. The tee relief's length is the square root of 2 less 1, about 0.414,
  // and is compared exactly, so the bridge has to compute it the same way.
  for (const Relief& r : {Relief{Slice::Square, 0, 0}, Relief{Slice::Horizontal, 0, 1},
                          Relief{Slice::Vertical, 90, 1}, Relief{Slice::Tee, 45, std::sqrt(2.0) - 1}}) {
    SCOPED_TRACE(r.relief);
    modifyWith(slice, [&](Slice& s, voDMD::Modification&) { s.setRelief(r.relief); });
    const auto m = sliceManager();
    EXPECT_EQ(m->get<double>("dogbone_angle"), r.angle);
    EXPECT_EQ(m->get<double>("dogbone_length"), r.length);
  }

  // Point spacing: square relief and a tool diameter strictly inside +-1e-6.
  struct Spacing {
    Slice::Relief relief;
    double tool, spacing;
  };
  // A tool of 5e-7 counts as none and gives a spacing of 0.02; one of exactly 1e-6 is already a
  // tool and gives 0. The tee row shows that the relief alone is enough to turn the spacing off.
  for (const Spacing& s : {Spacing{Slice::Square, 0, 0.02}, Spacing{Slice::Square, 5e-7, 0.02},
                           Spacing{Slice::Square, 1e-6, 0}, Spacing{Slice::Square, 0.125, 0},
                           Spacing{Slice::Tee, 0, 0}}) {
    SCOPED_TRACE(s.tool);
    modifyWith(slice, [&](Slice& a, voDMD::Modification&) { a.setRelief(s.relief); });
    session.transaction([&] { general->toolDiameter.set(s.tool); });
    EXPECT_EQ(sliceManager()->get<double>("min_point_spacing"), s.spacing);
  }

  // Indexed by the dowel's number, so the order matters: 0 gives 4 sides, 2 gives 16, 3 gives 12.
  const int sides[] = {4, 6, 16, 12, 13, 14};
  for (int index = 0; index < 6; ++index) {
    modifyWith(slice, [&](Slice& s, voDMD::Modification&) { s.setDowel(Slice::Dowel(index)); });
    EXPECT_EQ(sliceManager()->get<int>("dowel_sides"), sides[index]) << index;
  }
  // Numbers just past either end of the table. The bridge must not look them up and leaves the key
  // at the engine's default.
  for (const int outside : {6, -1}) {
    modifyWith(slice, [&](Slice& s, voDMD::Modification&) { s.setDowel(Slice::Dowel(outside)); });
    EXPECT_TRUE(sliceManager()->get_prop<int>("dowel_sides")->is_default()) << outside;
  }
}

TEST_F(FabTest, WholeBridgeAgreesWithTheEngineDeclarations)
{
  // With millimetres as the unit, the labels tell apart the lengths declared in the document's
  // unit from those the engine keeps in inches, such as "part_offset".
  session.transaction([&] { general->units.set("mm"); });
  std::shared_ptr<kerfwork::prop_manager> m;
  // Building the whole set without an exception shows that the keys restated by the bridge fit the
  // engine's own declarations of them.
  ASSERT_NO_THROW(m = sliceManager());

  struct Extra {
    const char* name;
    int level;
    const char* unit;
    // States whether a lower bound exists; the value of the bound is not looked at for these rows.
    bool atLeastZero;
    const char* help;
  };
  const Extra extras[] = {
      {"is_fine_split", 4, "", false, ""},
      {"biscuit_tab_size", 4, "mm", false, ""},
      {"part_offset", 4, "in", false,
       "sets the minimum distance of any part to the stock boundary, and half the minimum distance between "
       "parts"},
      {"biscuit_stock_width", 3, "mm", true,
       "width of the stock for biscuits to be printed on,\nif is_save_biscuits is selected"},
      {"biscuit_stock_height", 3, "mm", true,
       "height of the stock for biscuits to be printed on,\nif is_save_biscuits is selected"},
      {"biscuit_stock_depth", 3, "mm", true,
       "depth of the stock for biscuits to be printed on,\nif is_save_biscuits is selected"},
  };
  for (const Extra& e : extras) {
    SCOPED_TRACE(e.name);
    const kerfwork::base_prop& p = *m->props().find(e.name)->second;
    EXPECT_EQ(p.level, e.level);
    EXPECT_TRUE(p.advanced);
    EXPECT_EQ(p.unit, e.unit);
    EXPECT_EQ(p.help, e.help);
    // A property that is not a double gives null here and has no bound to compare.
    if (auto* d = dynamic_cast<const kerfwork::prop_t<double>*>(&p)) {
      EXPECT_EQ(d->min != nullptr, e.atLeastZero);
    }
  }
  const auto& save = prop<bool>(*m, "is_save_biscuits");
  // Not emitting, unlike most of the general keys, and not marked advanced, which is why it stands
  // outside the table.
  EXPECT_FALSE(save.is_emitting());
  EXPECT_EQ(save.level, 4);
  EXPECT_FALSE(save.advanced);
  EXPECT_EQ(save.help, "export biscuits with output");
  EXPECT_EQ(prop<double>(*m, "biscuit_stock_depth").default_value(), 0.057);

  // "biscuit_diameter" is the slicer's, restated: its help text stays, the unit
  // becomes the document's, and it keeps its lower bound of 0.
  const auto& biscuit = prop<double>(*m, "biscuit_diameter");
  EXPECT_EQ(biscuit.level, 3);
  EXPECT_TRUE(biscuit.advanced);
  EXPECT_EQ(biscuit.unit, "mm");
  // Fatal, because the next line dereferences the bound.
  ASSERT_NE(biscuit.min, nullptr);
  EXPECT_EQ(*biscuit.min, 0.0);
  EXPECT_FALSE(biscuit.help.empty());
}

TEST(PrimaryPlane, OffsetIsTheFrameOriginInPlaneCoordinates)
{
  // A frame at the world origin has no offset, which gives the base case for the turned frame
  // below.
  EXPECT_EQ(voDMD::computePlaneOffset(zeLinear::AffineMatrix()), zeLinear::Point2(0, 0));

  // A frame turned a quarter about x: its y axis is the world z axis.
  zeLinear::AffineMatrix frame;
  // The quarter turn takes y to z and z to -y, so the plane's normal points along -y. The cosine
  // of pi / 2 is not exactly zero in floating point, hence the tolerances.
  frame.rotateX(std::numbers::pi / 2);
  frame.setTranslation({1, 2, 3});
  const zeLinear::ParamPlane plane = voDMD::constructPrimaryPlane(frame);
  // The plane passes through the world origin although the frame does not; the frame's position is
  // carried by the offset instead.
  EXPECT_EQ(plane.origin, zeLinear::Point(0, 0, 0));
  EXPECT_NEAR(plane.normal.vector().y, -1.0, 1e-15);
  // Of the translation (1, 2, 3), x gives 1 and z, the plane's second axis, gives 3. The 2 lies
  // along the normal and drops out.
  const zeLinear::Point2 offset = voDMD::computePlaneOffset(frame);
  EXPECT_NEAR(offset.x, 1.0, 1e-12);
  EXPECT_NEAR(offset.y, 3.0, 1e-12);
}

}  // namespace
}  // namespace fabtest
