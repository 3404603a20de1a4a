// The paneler's and the panel joinery's parameter sets.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/paneler/panel_joinery_properties.h"
#include "kerfwork/paneler/paneler_properties.h"

#include <gtest/gtest.h>

#include <numbers>

namespace kerfwork {
namespace {

struct Row {
  const char* name;
  const char* type;
  bool emitting;
  int level;
  bool flagged;
  const char* unit;
  const char* help;  // null: none
};

bool emitting(const base_prop& p)
{
  if (auto* b = dynamic_cast<const prop_t<bool>*>(&p)) return b->is_emitting();
  if (auto* d = dynamic_cast<const prop_t<double>*>(&p)) return d->is_emitting();
  if (auto* i = dynamic_cast<const prop_t<int>*>(&p)) return i->is_emitting();
  if (auto* s = dynamic_cast<const prop_t<std::string>*>(&p)) return s->is_emitting();
  if (auto* v = dynamic_cast<const prop_t<vec_t<3>>*>(&p)) return v->is_emitting();
  return dynamic_cast<const prop_t<std::vector<int>>&>(p).is_emitting();
}

void expectRows(const prop_manager& m, std::initializer_list<Row> rows)
{
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(m.has_prop(r.name));
    const base_prop& p = *m.props().find(r.name)->second;
    EXPECT_STREQ(p.type_name(), r.type);
    EXPECT_EQ(emitting(p), r.emitting);
    EXPECT_EQ(p.level, r.level);
    EXPECT_EQ(p.advanced, r.flagged);
    EXPECT_EQ(p.unit, r.unit);
    EXPECT_EQ(p.help, r.help ? r.help : "");
  }
}

TEST(PanelerProperties, DeclaresItsSetOverTheGeneralKeys)
{
  prop_manager m;
  // As the general set leaves them: set values stay, descriptions are restated.
  m.add_prop("part_offset", 0.0625, true)->set_help("general").set_advanced(true);
  m.set("part_offset", 0.25);
  m.add_prop("is_label_parts", true, true);
  paneler::add_properties(m);

  EXPECT_EQ(m.get<double>("part_offset"), 0.25);
  EXPECT_EQ(m.get<std::string>("joinery"), "rivet");
  EXPECT_EQ(m.get<int>("seed"), -1);
  EXPECT_EQ(m.get<double>("max_dihedral_angle"), 180.0);
  EXPECT_EQ(m.get<double>("edge_grow_threshold"), std::numbers::pi / 4);
  EXPECT_EQ(m.get<vec_t<3>>("symmetry_plane_normal"), vec_t<3>(1.0, 0.0, 0.0));
  EXPECT_EQ(m.get<std::string>("layout_algorithm"), "simple");
  EXPECT_EQ(m.get<int>("scale_search_iterations"), 30);
  EXPECT_EQ(m.get_prop<double>("symmetry_epsilon")->step, 0.01);
  EXPECT_EQ(m.get_prop<double>("max_dihedral_angle")->step, 1.0);
  EXPECT_EQ(m.get_prop<double>("max_area")->unit_suffix, "\u00b2");
  expectRows(m, {
                    {"joinery", "string", true, 2, false, "",
                     "determines the type of joinery panels will be\nconnected with along their edges"},
                    {"seed", "int", true, 2, true, "", "pseudo random number generator seed"},
                    {"limit_size", "bool", true, 2, false, "", "don't allow panels larger than the stock size"},
                    {"is_separate_labels", "bool", false, 4, false, "", "print labels to a separate file"},
                    {"is_frame", "bool", false, 4, false, "",
                     "exports a frame in parts output\nused for ensuring alignment on cutting bed"},
                    {"is_label_parts", "bool", true, 4, false, "", "label parts with part numbers in output"},
                    {"max_area", "double", true, 2, false, "in", "maximum area that a single panel can be"},
                    {"symmetry_plane_point", "vec_t<3>", true, 0, false, "", "center point of symmetry plane"},
                    {"max_dihedral_angle", "double", true, 2, false, "",
                     "max dihedral angle to include in any internal panel edge"},
                    {"line_width", "int", false, 4, false, "pt", "width of lines in eps output"},
                    {"part_offset", "double", true, 4, true, "in", "minimum spacing between parts in layout"},
                    {"avoid_edges", "vector<int>", true, 2, true, "",
                     "set of edges to never cross when merging panels"},
                    {"edge_grow_threshold", "double", true, 2, true, "rad",
                     "specifies the maximum angle difference acceptable when growing a selected avoid edge"},
                    {"layout_algorithm", "string", true, 3, false, "",
                     "which algorithm to use to nest parts on pages of stock"},
                    {"scale_search_tolerance", "double", true, 2, true, "",
                     "relative tolerance to use when searching for the scale that fits on a given number of "
                     "pages"},
                });
  // The choices refuse a kind they do not know.
  m.set("joinery", std::string("origami"));
  EXPECT_EQ(m.get<std::string>("joinery"), "rivet");
  m.set("joinery", std::string("trivial"));
  EXPECT_EQ(m.get<std::string>("joinery"), "trivial");

  // A general set that disagrees is refused.
  prop_manager other;
  other.add_prop("part_offset", 0.125, true);
  EXPECT_THROW(paneler::add_properties(other), data_error);
}

TEST(PanelJoineryProperties, DeclaresTwentySevenEmittingKeys)
{
  prop_manager m;
  panel_joinery::add_properties(m);
  EXPECT_EQ(m.props().size(), 27u);
  const char* seam = "how much to expand each panel as a seam allowance";
  expectRows(m, {
                    {"is_use_tick_radius", "bool", true, 4, true, "",
                     "if true, every tick will have radius and height exactly tick-radius (otherwise these are "
                     "resized per edge)"},
                    {"is_bw", "bool", true, 2, true, "",
                     "seam joinery: if false, each panel gets a different boundary color; otherwise they're all "
                     "the same"},
                    {"seam_tick_spacing", "double", true, 2, false, "in", seam},
                    {"seam_label_spacing", "double", true, 2, false, "in", seam},
                    {"seam_radius", "double", true, 2, false, "in", seam},
                    {"seam_outer_tooth_scale", "double", true, 2, false, "in",
                     "scale of outer to inner height of gear teeth joinery"},
                    {"perforation_fraction", "double", true, 2, true, "",
                     "fraction of each edge to remove when we perforate"},
                    {"tick_radius", "double", true, 4, true, "in", "desired size of a piece of joinery along an edge"},
                    {"max_gap_fac", "double", true, 2, true, "", nullptr},
                    {"min_gap_pad", "double", true, 4, true, "", nullptr},
                    {"label_scale", "double", true, 4, false, "",
                     "scale factor controlling label size (1 means normal size, < 1 means smaller)"},
                    {"is_check_thinness", "bool", true, 2, false, "",
                     "boolean for checking and visualizing areas of parts that are\nvery thin and may break "
                     "easily or have weak structural \nstability when built"},
                });
  EXPECT_EQ(m.get<double>("perforation_fraction"), 0.45);
  EXPECT_EQ(m.get<double>("seam_outer_tooth_scale"), 1.0);
  EXPECT_EQ(m.get<double>("min_perforate_angle"), 0.001);
  EXPECT_EQ(m.get<double>("gap_spacing"), 4.0);
  // The two fractions clamp to [0, 1]; other lengths have no range.
  m.set("perforation_fraction", 1.5);
  m.set("multitab_fraction", -0.5);
  m.set("tick_radius", -2.0);
  EXPECT_EQ(m.get<double>("perforation_fraction"), 1.0);
  EXPECT_EQ(m.get<double>("multitab_fraction"), 0.0);
  EXPECT_EQ(m.get<double>("tick_radius"), -2.0);
  // A second declaration agrees with the first and keeps the values.
  EXPECT_NO_THROW(panel_joinery::add_properties(m));
  EXPECT_EQ(m.get<double>("tick_radius"), -2.0);
}

}  // namespace
}  // namespace kerfwork
