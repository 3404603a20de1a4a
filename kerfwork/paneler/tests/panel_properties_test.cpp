// The paneler's and the panel joinery's parameter sets.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/paneler/panel_joinery_properties.h"
#include "kerfwork/paneler/paneler_properties.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <variant>
#include <vector>

namespace kerfwork {
namespace {

// One expected property description, without its default value; defaults are checked separately
// with get. The type is held as the text type_name() returns, so a row needs no template argument,
// unlike FullRow, which picks the C++ type through its variant.
struct Row {
  const char* name;
  const char* type;
  bool emitting;
  int level;
  bool flagged;
  const char* unit;
  const char* help;  // null: none
};

// The emitting flag is read through the typed prop_t<T>, so this helper tries each value type in
// turn until a cast succeeds. A property of a new value type needs its own line here before it can
// appear in a Row.
bool emitting(const base_prop& p)
{
  if (auto* b = dynamic_cast<const prop_t<bool>*>(&p)) return b->is_emitting();
  if (auto* d = dynamic_cast<const prop_t<double>*>(&p)) return d->is_emitting();
  if (auto* i = dynamic_cast<const prop_t<int>*>(&p)) return i->is_emitting();
  if (auto* s = dynamic_cast<const prop_t<std::string>*>(&p)) return s->is_emitting();
  if (auto* v = dynamic_cast<const prop_t<vec_t<3>>*>(&p)) return v->is_emitting();
  // The last case casts a reference rather than a pointer, so a property of none of the listed
  // types throws std::bad_cast instead of returning a made-up flag.
  return dynamic_cast<const prop_t<std::vector<int>>&>(p).is_emitting();
}

// Checks just the keys that are listed: extra keys in the manager go unnoticed, and the order of
// the rows does not matter. Callers that care about the full set compare props().size() as well.
void expectRows(const prop_manager& m, std::initializer_list<Row> rows)
{
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The assertion has to come before the find below, whose result is dereferenced unchecked. On
    // a missing key it returns from this helper only, so the remaining rows are skipped while the
    // calling test carries on.
    ASSERT_TRUE(m.has_prop(r.name));
    const base_prop& p = *m.props().find(r.name)->second;
    EXPECT_STREQ(p.type_name(), r.type);
    EXPECT_EQ(emitting(p), r.emitting);
    EXPECT_EQ(p.level, r.level);
    EXPECT_EQ(p.advanced, r.flagged);
    EXPECT_EQ(p.unit, r.unit);
    // A null help in the row means the property must have empty help text, not that the check is
    // skipped.
    EXPECT_EQ(p.help, r.help ? r.help : "");
  }
}

TEST(PanelerProperties, DeclaresItsSetOverTheGeneralKeys)
{
  prop_manager m;
  // As the general set leaves them: set values stay, descriptions are restated.
  m.add_prop("part_offset", 0.0625, true)->set_help("general").set_advanced(true);
  // 0.25 differs from the 0.0625 default on purpose. If add_properties reset existing values, the
  // first expectation below would read 0.0625 instead.
  m.set("part_offset", 0.25);
  m.add_prop("is_label_parts", true, true);
  paneler::add_properties(m);

  EXPECT_EQ(m.get<double>("part_offset"), 0.25);
  EXPECT_EQ(m.get<std::string>("joinery"), "rivet");
  EXPECT_EQ(m.get<int>("seed"), -1);
  EXPECT_EQ(m.get<double>("max_dihedral_angle"), 180.0);
  // Compared exactly, with no tolerance, so the declared default has to be the same double as pi /
  // 4. A rounded literal such as 0.785 would fail.
  EXPECT_EQ(m.get<double>("edge_grow_threshold"), std::numbers::pi / 4);
  EXPECT_EQ(m.get<vec_t<3>>("symmetry_plane_normal"), vec_t<3>(1.0, 0.0, 0.0));
  EXPECT_EQ(m.get<std::string>("layout_algorithm"), "simple");
  EXPECT_EQ(m.get<int>("scale_search_iterations"), 30);
  // The step is reached through the typed property, so get_prop needs the value type that the key
  // was declared with.
  EXPECT_EQ(m.get_prop<double>("symmetry_epsilon")->step, 0.01);
  EXPECT_EQ(m.get_prop<double>("max_dihedral_angle")->step, 1.0);
  // The suffix is kept apart from the unit: max_area has unit "in" plus a superscript two, which
  // together read as square inches.
  EXPECT_EQ(m.get_prop<double>("max_area")->unit_suffix, "\u00b2");
  // The part_offset row shows what a redeclaration changes. Its help "general" is replaced by the
  // paneler's text, but the advanced flag set beforehand stays true. In paneler_rows() the same
  // key expects false, because there nothing has set the flag first.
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
  // An unknown choice is dropped without an exception: the set call returns normally and the
  // earlier value "rivet" stays. The "trivial" case that follows shows that a known choice does
  // get through.
  EXPECT_EQ(m.get<std::string>("joinery"), "rivet");
  m.set("joinery", std::string("trivial"));
  EXPECT_EQ(m.get<std::string>("joinery"), "trivial");

  // A general set that disagrees is refused.
  prop_manager other;
  // The conflict is between defaults, 0.125 here against the paneler's 0.0625. A differing current
  // value is accepted, as the 0.25 above shows, so the two declarations of a shared key must be
  // kept in step.
  other.add_prop("part_offset", 0.125, true);
  EXPECT_THROW(paneler::add_properties(other), data_error);
}

TEST(PanelJoineryProperties, DeclaresTwentySevenEmittingKeys)
{
  prop_manager m;
  panel_joinery::add_properties(m);
  // The table below describes twelve of the 27 keys, and a few more are checked by value further
  // down. For the rest this count is the only check, so adding or removing a key means changing
  // it.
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
  // Out-of-range input is moved to the nearest bound, not refused: 1.5 reads back as 1.0, where a
  // refusal would have left the default 0.45. In the same way -0.5 becomes 0.0.
  EXPECT_EQ(m.get<double>("perforation_fraction"), 1.0);
  EXPECT_EQ(m.get<double>("multitab_fraction"), 0.0);
  EXPECT_EQ(m.get<double>("tick_radius"), -2.0);
  // A second declaration agrees with the first and keeps the values.
  EXPECT_NO_THROW(panel_joinery::add_properties(m));
  // The -2.0 set earlier must survive the second call, so add_properties can be run again on a
  // manager already in use.
  EXPECT_EQ(m.get<double>("tick_radius"), -2.0);
}

// Every key of the paneler set: type, default, reporting, level, flag, unit
// and help, in declaration order.
struct FullRow {
  const char* name;
  // The alternative held here also selects the type used for get_prop<T> and get<T>, so the
  // literal in each row matters. A double key must be written 0.0, since a plain 0 would hold an
  // int and look the property up as the wrong type.
  std::variant<bool, int, double, std::string, vec_t<3>, std::vector<int>> value;
  bool emitting;
  int level;
  bool flagged;
  const char* unit;
  // Unlike in Row, null is not handled here: the text is compared directly, so each row has to
  // supply a string.
  const char* help;
};

// These keys are listed by name only. The tests check their presence, their level and their place
// in the declaration order, but not their defaults or help.
const char* const layout_keys[] = {"layout_slow_threshold", "layout_slow_angular_threshold", "layout_slow_count",
                                   "layout_offset", "layout_steps_per_frame", "overlap_threshold"};

// Row order is part of the data, because declaration_order() builds the expected sequence from it.
// A new key has to be inserted where the paneler declares it, not just appended.
const std::vector<FullRow>& paneler_rows()
{
  using S = std::string;
  // Built once on the first call and then shared by reference, so both users see the same table
  // and the returned reference stays valid for the whole run.
  static const std::vector<FullRow> rows = {
    {"joinery", S("rivet"), true, 2, false, "",
     "determines the type of joinery panels will be\nconnected with along their edges"},
    {"seed", -1, true, 2, true, "", "pseudo random number generator seed"},
    {"is_convexity_cost", false, true, 2, true, "", "score panels by how convex they are"},
    {"is_compactness_cost", false, true, 2, true, "", "score panels by how compact they are"},
    {"allow_touch_self", false, true, 2, true, "",
     "specifies whether a single tour is allowed to\nintersect itself on the stock"},
    {"limit_size", false, true, 2, false, "", "don't allow panels larger than the stock size"},
    {"is_separate_labels", false, false, 4, false, "", "print labels to a separate file"},
    {"is_frame", true, false, 4, false, "", "exports a frame in parts output\nused for ensuring alignment on cutting bed"},
    {"is_part_rotating", true, true, 4, false, "", "rotate parts to make them fit better in layout"},
    {"is_label_parts", true, true, 4, false, "", "label parts with part numbers in output"},
    {"allow_darts", true, true, 2, true, "",
     "specifies whether darts can be inserted to\nkeep a tour from intersecting itself"},
    {"allow_self_intersections", false, true, 2, true, "",
     "if true, flattened panels are allowed to intersect themselves"},
    {"target_num_tours", 1, true, 2, false, "",
     "the goal number of tours we would like to achieve;\nnot all cases will allow exactly this number"},
    {"page_offset", 0.5, true, 4, true, "", "margin/border on pages of output"},
    {"max_area", 0.0, true, 2, false, "in", "maximum area that a single panel can be"},
    {"merge_length_weight", 0.0, true, 2, true, "", "weight of tour length in panel cost"},
    {"symmetric", false, true, 2, false, "",
     "ensures the paneled result is symmetric\nacross specified symmetry plane"},
    {"symmetry_plane_point", vec_t<3>(0, 0, 0), true, 0, false, "", "center point of symmetry plane"},
    {"symmetry_plane_normal", vec_t<3>(1, 0, 0), true, 0, false, "", "normal vector of symmetry plane"},
    {"symmetry_plane_up", vec_t<3>(0, 1, 0), true, 0, false, "", "up vector of symmetry plane (used only for display)"},
    {"symmetry_epsilon", 0.01, true, 2, true, "", "collapse skinny triangles this close to the symmetry plane"},
    {"max_dihedral_angle", 180.0, true, 2, false, "", "max dihedral angle to include in any internal panel edge"},
    {"line_width", 0, false, 4, false, "pt", "width of lines in eps output"},
    {"part_offset", 0.0625, true, 4, false, "in", "minimum spacing between parts in layout"},
    {"avoid_edges", std::vector<int>(), true, 2, true, "", "set of edges to never cross when merging panels"},
    {"edge_grow_threshold", std::numbers::pi / 4, true, 2, true, "rad",
     "specifies the maximum angle difference acceptable when growing a selected avoid edge"},
    {"one_strip", false, true, 2, false, "", "if true, output a single linear panel instead of tree-shaped panels"},
    {"layout_algorithm", S("simple"), true, 3, false, "", "which algorithm to use to nest parts on pages of stock"},
    {"scale_search_tolerance", 0.001, true, 2, true, "",
     "relative tolerance to use when searching for the scale that fits on a given number of pages"},
    {"scale_search_iterations", 30, true, 2, true, "",
     "maximum number of iterations to perform when searching for the scale that fits on a given number of pages"},
  };
  return rows;
}

// The 36 keys in declaration order: rows 1 to 28, the layout keys, rows 29
// and 30.
std::vector<std::string> declaration_order()
{
  std::vector<std::string> order;
  for (const FullRow& r : paneler_rows())
    order.push_back(r.name);
  // Index 28 is the slot just after layout_algorithm, the 28th row. The six layout keys take
  // indexes 28 to 33 and push scale_search_tolerance and scale_search_iterations to 34 and 35.
  // Adding or removing a row before that point means changing the 28 too.
  order.insert(order.begin() + 28, std::begin(layout_keys), std::end(layout_keys));
  return order;
}

TEST(PanelerProperties, EveryRowWithItsDefaultAndDescription)
{
  prop_manager m;
  // The general set declares rows 10 and 24 first, with the same default.
  m.add_prop("is_label_parts", true, true)->set_help("general");
  // The value is moved off its default true so that a reset by add_properties would show. Only
  // this key is declared beforehand, so part_offset gets its default and flag from the paneler
  // here.
  m.set("is_label_parts", false);
  paneler::add_properties(m);
  // The 30 table rows plus the six layout keys. The key declared beforehand counts once, so
  // declaring it again updates the entry and does not add a second one.
  EXPECT_EQ(m.props().size(), 36u);
  for (const FullRow& r : paneler_rows()) {
    SCOPED_TRACE(r.name);
    ASSERT_TRUE(m.has_prop(r.name));
    const base_prop& p = *m.props().find(r.name)->second;
    // The visit turns the alternative held by the row into a compile-time type. decay_t strips the
    // const reference from expected, so a row holding 180.0 gives T = double and the lookup
    // becomes get_prop<double>.
    std::visit(
      [&](const auto& expected) {
        using T = std::decay_t<decltype(expected)>;
        const auto prop = m.get_prop<T>(r.name);
        EXPECT_EQ(prop->is_emitting(), r.emitting);
        // Row 10 keeps the value the general set holds.
        if (std::string(r.name) != "is_label_parts") {
          // Both checks are needed: is_default() alone would pass for a wrong default that nobody
          // had changed, and the comparison ties the value to the table.
          EXPECT_TRUE(prop->is_default());
          EXPECT_EQ(m.get<T>(r.name), expected);
        }
      },
      r.value);
    EXPECT_EQ(p.level, r.level);
    EXPECT_EQ(p.advanced, r.flagged);
    EXPECT_EQ(p.unit, r.unit);
    EXPECT_EQ(p.unit_suffix, std::string(r.name) == "max_area" ? "\u00b2" : "");
    EXPECT_EQ(p.help, r.help);
  }
  // The false set before the call is still there, although the paneler declares the key with
  // default true.
  EXPECT_FALSE(m.get<bool>("is_label_parts"));
  for (const char* key : layout_keys)
    EXPECT_EQ(m.props().find(key)->second->level, 3) << key;
}

// The order is observed indirectly, through which keys exist at the moment a declaration throws.
// This relies on add_properties leaving the keys it has already added in place when it fails.
TEST(PanelerProperties, DeclaresInTableOrder)
{
  // A key held before with another type stops the declarations right there:
  // exactly the keys declared before it are present. (The two choice keys
  // replace whatever they find, so they cannot stop it.)
  const std::vector<std::string> order = declaration_order();
  for (std::size_t k = 0; k < order.size(); ++k) {
    if (order[k] == "joinery" || order[k] == "layout_algorithm")
      continue;
    SCOPED_TRACE(order[k]);
    // Each round needs a fresh manager, since keys left from an earlier round would count as
    // present and hide a wrong order.
    prop_manager m;
    // A string clashes with each key tried here, because the string-typed keys, joinery and
    // layout_algorithm, are skipped above. With k = 1 the clash is on seed: joinery must be
    // present afterwards, and is_convexity_cost and everything after it absent.
    m.add_prop(order[k], std::string("clash"), true);
    EXPECT_THROW(paneler::add_properties(m), data_error);
    for (std::size_t j = 0; j < order.size(); ++j) {
      // The clashing key is left out because the test put it there itself, so its presence says
      // nothing about how far the declarations got.
      if (j != k) {
        EXPECT_EQ(m.has_prop(order[j]), j < k) << order[j];
      }
    }
  }
}

}  // namespace
}  // namespace kerfwork
