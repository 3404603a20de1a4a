// The panel parameters' bridge to the paneler and the panel joinery.

#include "docmodel/fab/tests/fab_fixture.h"

namespace fabtest {
namespace {

using Panel = voDMD::FabPanelParams;

// Reads the keys from a manager that first gets the general properties and then those of the panel
// parameters. No parameter is set beforehand, so the expected numbers are the defaults of a new
// attribute.
TEST_F(FabTest, NewPanelParametersSetTheJoineryKeys)
{
  EXPECT_EQ(panel->mode(), 6);
  const auto m = panelManager();
  // The name follows from the default joint type 0, and diamond is one of the joints that use the
  // tick radius, hence the true flag on the next line.
  EXPECT_EQ(m->get<std::string>("joinery"), "diamond");
  EXPECT_TRUE(m->get<bool>("is_use_tick_radius"));
  EXPECT_FALSE(m->get<bool>("is_convexity_cost"));
  EXPECT_FALSE(m->get<bool>("is_compactness_cost"));
  EXPECT_FALSE(m->get<bool>("symmetric"));
  EXPECT_EQ(m->get<double>("tick_radius"), 0.0625);
  EXPECT_EQ(m->get<double>("hole_radius"), 0.0625);
  EXPECT_EQ(m->get<double>("seam_outer_tooth_scale"), 0.1);
  EXPECT_EQ(m->get<double>("multitab_fraction"), 0.45);
  EXPECT_EQ(m->get<double>("perforation_spacing"), 0.5);
  EXPECT_EQ(m->get<double>("perforation_fraction"), 0.2);
  // The general set is still there, with its values.
  EXPECT_EQ(m->get<double>("stock_width"), 16.0);
}

TEST_F(FabTest, CostAndJointTypesChooseTheirEngineValues)
{
  // One row per cost type with the two flags it must produce. Types 0 and 3 turn on neither flag,
  // type 1 turns on convexity and type 2 compactness; no row has both.
  struct Cost {
    int type;
    bool convexity, compactness;
  };
  for (const Cost& c : {Cost{0, false, false}, Cost{1, true, false}, Cost{2, false, true}, Cost{3, false, false}}) {
    session.transaction([&] { panel->costType.set(c.type); });
    // A new manager is made for each type, so a flag set in an earlier pass cannot leak into this
    // one.
    const auto m = panelManager();
    EXPECT_EQ(m->get<bool>("is_convexity_cost"), c.convexity) << c.type;
    EXPECT_EQ(m->get<bool>("is_compactness_cost"), c.compactness) << c.type;
  }

  struct Joint {
    int type;
    const char* name;  // what "joinery" holds afterwards
    bool tick;
  };
  // The index of a row is the joint type, and the names run in alphabetical order. Just diamond,
  // multitab, tab and tongue use the tick radius.
  const Joint joints[] = {
      {0, "diamond", true}, {1, "gear", false},   {2, "laced", false}, {3, "multitab", true}, {4, "puzzle", false},
      {5, "rivet", false},  {6, "seam", false},   {7, "tab", true},    {8, "ticked", false},  {9, "tongue", true},
      // No name: the choice property refuses it and keeps the paneler's default.
      {10, "rivet", false}, {-1, "rivet", false},
  };
  for (const Joint& j : joints) {
    SCOPED_TRACE(j.type);
    session.transaction([&] { panel->jointType.set(j.type); });
    // The manager has to be new in each pass. With a reused one, types 10 and -1 would keep
    // "tongue" from type 9 instead of showing the default "rivet".
    const auto m = panelManager();
    EXPECT_EQ(m->get<std::string>("joinery"), j.name);
    EXPECT_EQ(m->get<bool>("is_use_tick_radius"), j.tick);
  }
  // A number outside the ten joint types converts to an empty name rather than failing, and this
  // is the name the choice property refuses above.
  EXPECT_EQ(Panel::jointTypeToString(Panel::JointTypes(10)), "");
}

}  // namespace
}  // namespace fabtest
