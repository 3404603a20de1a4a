/*
 * Checks how a prop_manager declares, looks up, sets, resets and rescales named, typed properties.
 * Declaring returns a shared handle to the property, and get returns a reference to its live
 * value, so handles, references and the manager see the same data. Two records follow from
 * changes: modified(), also raised by a new declaration, and changed(), which lists emitting
 * properties that were set. Tests therefore call clear_changes() after their setup, so that later
 * checks see only the step under test.
 */
#include "kerfwork/base/prop_manager.h"

#include "kerfwork/base/error.h"

#include <gtest/gtest.h>

#include <functional>

namespace kerfwork {
namespace {

// The message of the data_error that `op` throws, or "" when it throws none.
std::string error_of(const std::function<void()>& op)
{
  // An exception of another type is not caught here and fails the calling test.
  try {
    op();
  } catch (const data_error& e) {
    return e.what();
  }
  return "";
}

TEST(PropManager, RepeatedDeclarationGivesOneProperty)
{
  prop_manager props;
  EXPECT_FALSE(props.modified());
  auto first = props.add_prop("kerf", 0.125, true);
  // A first declaration alone marks the manager as modified.
  EXPECT_TRUE(props.modified());
  props.set("kerf", 0.5);
  props.clear_changes();

  auto second = props.add_prop("kerf", 0.125, true);
  EXPECT_EQ(second, first);
  // Repeating the declaration does not put the default back: the value set in between stays.
  EXPECT_EQ(props.get<double>("kerf"), 0.5);
  EXPECT_FALSE(props.modified());
  EXPECT_EQ(props.props().size(), 1u);
}

TEST(PropManager, ConflictingDeclarationsNameTheirConflict)
{
  // A declaration that clashes with the one made in the loop, and the text it must throw.
  struct row {
    std::function<void(prop_manager&)> declare;
    const char* message;
  };
  const row rows[] = {
    {[](prop_manager& p) { p.add_prop("kerf", 0.25, true); },
     "while adding property kerf: value differs from existing value."},
    {[](prop_manager& p) { p.add_prop("kerf", 1, true); },
     "while adding property kerf: type differs from existing type."},
    {[](prop_manager& p) { p.add_prop("kerf", 0.125, false); },
     "while adding property kerf: changing emitting state."},
    // The default is compared, not the current value.
    {[](prop_manager& p) { p.add_prop("kerf", 0.5, true); },
     "while adding property kerf: value differs from existing value."},
  };
  for (const row& r : rows) {
    prop_manager props;
    props.add_prop("kerf", 0.125, true);
    // Moves the current value away from the default 0.125, so that the rows can tell which of the
    // two is compared.
    props.set("kerf", 0.5);
    props.clear_changes();
    EXPECT_EQ(error_of([&] { r.declare(props); }), r.message);
    // A refused declaration leaves value and record as they were.
    EXPECT_EQ(props.get<double>("kerf"), 0.5);
    EXPECT_FALSE(props.modified());
  }
}

TEST(PropManager, LookupFailuresChangeNothing)
{
  struct row {
    std::function<void(prop_manager&)> op;
    const char* message;
  };
  const row rows[] = {
    {[](prop_manager& p) { p.get<bool>("kerf"); },
     "prop_manager::get_prop: property 'kerf' has type'double', not 'bool'"},
    {[](prop_manager& p) { p.set("kerf", std::string("x")); },
     "prop_manager::get_prop: property 'kerf' has type'double', not 'string'"},
    {[](prop_manager& p) { p.get_or_add("kerf", 1, false); },
     "prop_manager::get_prop: property 'kerf' has type'double', not 'int'"},
    {[](prop_manager& p) { p.get_prop<std::vector<vec_t<2>>>("kerf"); },
     "prop_manager::get_prop: property 'kerf' has type'double', not 'vector<vec_t<2> >'"},
    {[](prop_manager& p) { p.get<double>("missing"); }, "prop_manager::get_prop: property 'missing' not found"},
    {[](prop_manager& p) { p.set("missing", 1.0); }, "prop_manager::get_prop: property 'missing' not found"},
    {[](prop_manager& p) { p.get_type_of("missing"); }, "prop_manager::get_type_of: prop missing not found"},
    // Exact names: no case folding, no trimming, no "-" for "_".
    {[](prop_manager& p) { p.get<double>("Kerf"); }, "prop_manager::get_prop: property 'Kerf' not found"},
    {[](prop_manager& p) { p.get<double>("kerf "); }, "prop_manager::get_prop: property 'kerf ' not found"},
    {[](prop_manager& p) { p.get<double>("tool-diameter"); },
     "prop_manager::get_prop: property 'tool-diameter' not found"},
  };
  for (const row& r : rows) {
    prop_manager props;
    props.add_prop("kerf", 0.125, true);
    // Declared with an underscore so that the lookup of tool-diameter must fail. On the command
    // line "-" does stand for "_", but not in direct lookups.
    props.add_prop("tool_diameter", 0.25, false);
    props.clear_changes();
    EXPECT_EQ(error_of([&] { r.op(props); }), r.message);
    // Still two properties: neither set on an unknown name nor the refused get_or_add has added
    // one.
    EXPECT_EQ(props.props().size(), 2u);
    EXPECT_FALSE(props.has_prop("missing"));
    EXPECT_FALSE(props.modified());
    EXPECT_EQ(props.get<double>("kerf"), 0.125);
  }
}

TEST(PropManager, EnumDeclarationReplacesAnyProperty)
{
  prop_manager props;
  props.add_prop("joinery", 3, true);
  props.set("joinery", 4);
  ASSERT_EQ(props.changed().count("joinery"), 1u);
  props.clear_changes();
  // Set again after clearing, so that a change is on record at the moment the property is
  // replaced.
  props.set("joinery", 5);

  // Unlike add_prop, this does not compare with what is there: the int property goes, along with
  // its type, emitting state and value 5, and the new one starts at "puzzle".
  auto joinery = props.add_enum_prop("joinery", {"diamond", "puzzle"}, "puzzle", false);
  EXPECT_EQ(error_of([&] { props.get<int>("joinery"); }),
            "prop_manager::get_prop: property 'joinery' has type'string', not 'int'");
  EXPECT_EQ(props.get<std::string>("joinery"), "puzzle");
  EXPECT_EQ(props.get_type_of("joinery"), typeid(std::string));
  // The record of the replaced property's change goes with it.
  EXPECT_EQ(props.changed().count("joinery"), 0u);
  EXPECT_TRUE(props.modified());
}

TEST(PropManager, EnumPassesAsStringDeclarationAndKeepsItsRule)
{
  prop_manager props;
  auto layout = props.add_enum_prop("layout_algorithm", {"simple", "advanced"}, "simple", true);
  // To a plain string declaration the choice property looks like any string, so the same object
  // comes back and its list of choices stays in force.
  auto again = props.add_prop("layout_algorithm", "simple", true);
  EXPECT_EQ(again.get(), layout.get());
  EXPECT_EQ(error_of([&] { props.add_prop("layout_algorithm", "advanced", true); }),
            "while adding property layout_algorithm: value differs from existing value.");

  testing::internal::CaptureStdout();
  // A value outside the choices is printed and ignored, not thrown, so callers that need to know
  // must read the value back.
  props.set("layout_algorithm", "fast");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "fast is not a valid choice for layout_algorithm\n");
  EXPECT_EQ(props.get<std::string>("layout_algorithm"), "simple");
  EXPECT_TRUE(props.changed().empty());
  // A valid choice is recorded even when it equals the current value, whereas setting a double to
  // its current value is not (see kerf in the next test).
  props.set("layout_algorithm", "simple");
  EXPECT_EQ(props.changed().count("layout_algorithm"), 1u);
}

TEST(PropManager, EmittingPropertiesRecordRealChanges)
{
  prop_manager props;
  props.add_prop("kerf", 0.125, true);
  props.add_prop("quiet", 1.0, false);
  props.clear_changes();

  props.set("kerf", 0.125);
  // quiet does change to 2, but as it does not emit, neither changed() nor modified() shows it.
  props.set("quiet", 2.0);
  EXPECT_TRUE(props.changed().empty());
  EXPECT_FALSE(props.modified());

  props.set("kerf", 0.25);
  ASSERT_EQ(props.changed().size(), 1u);
  // The record points at the property itself and holds no copy, so it shows the current value.
  EXPECT_EQ(props.changed().at("kerf"), props.get_prop<double>("kerf").get());
  EXPECT_TRUE(props.modified());

  props.clear_changes();
  EXPECT_TRUE(props.changed().empty());
  EXPECT_FALSE(props.modified());
}

TEST(PropManager, LiveReferencesFollowLaterSetsAndDeclarations)
{
  prop_manager props;
  props.add_prop("slice_depth", 0.125, false);
  // Callers may keep such references, so a property must stay at its address while others are
  // added. The 200 declarations below would expose storage that moves its elements as it grows.
  const double& depth = props.get<double>("slice_depth");
  std::vector<int>& skip = props.get_or_add("skip_edges", std::vector<int>{}, false);
  for (int i = 0; i < 200; ++i)
    props.add_prop(("p" + std::to_string(i)).c_str(), i, false);
  props.set("slice_depth", 0.5);
  // The vector is assigned in place, so skip sees the new elements although it was bound to an
  // empty one.
  props.set("skip_edges", std::vector<int>{1, 2});
  EXPECT_EQ(depth, 0.5);
  EXPECT_EQ(skip, (std::vector<int>{1, 2}));
  EXPECT_EQ(&props.get<double>("slice_depth"), &depth);
}

TEST(PropManager, GetOrAddDeclaresQuietlyOnce)
{
  prop_manager props;
  int& n = props.get_or_add("iterations", 10, true);
  EXPECT_EQ(n, 10);
  // Unlike add_prop, a declaration made through get_or_add does not mark the manager as modified.
  EXPECT_FALSE(props.modified());
  EXPECT_TRUE(props.get_prop<int>("iterations")->is_emitting());
  // Registered: default and emit flag are not looked at.
  EXPECT_EQ(&props.get_or_add("iterations", 99, false), &n);
  EXPECT_EQ(n, 10);
}

TEST(PropManager, ResetPropIgnoresUnknownNames)
{
  prop_manager props;
  // The default of -1 lies below the minimum. It is kept as the default, but a value taken from it
  // is raised to 0.
  props.add_prop("page_width", -1.0, false)->set_min(0.0);
  props.set("page_width", 8.5);
  // No such property exists, and nothing is thrown, unlike with get or set.
  props.reset_prop("page_height");
  props.reset_prop("page_width");
  EXPECT_EQ(props.get<double>("page_width"), 0.0);  // the default, clamped
}

TEST(PropManager, RescaleSetsOnlyRescalableDoubles)
{
  prop_manager props;
  props.add_prop("slice_depth", 0.125, true)->rescalable = true;
  props.add_prop("kerf", 0.125, false);
  auto offset = props.add_prop("offset", 0.0, false);
  offset->rescalable = true;
  offset->scale_fraction = 0.5;
  offset->set_max(4.0);
  // A rescalable double becomes the given size times its scale_fraction, then passes its limits.
  // offset would be 20 * 0.5 = 10 and is held at 4; slice_depth, whose fraction is left alone,
  // gets 0.2, a hundredth of 20. kerf is not marked and keeps 0.125.
  props.rescale(20);
  EXPECT_DOUBLE_EQ(props.get<double>("slice_depth"), 0.2);
  EXPECT_EQ(props.get<double>("kerf"), 0.125);
  EXPECT_EQ(props.get<double>("offset"), 4.0);
  // Rescaling keeps the mark, so the property follows the next size as well.
  EXPECT_TRUE(props.get_prop<double>("slice_depth")->rescalable);
  EXPECT_EQ(props.changed().count("slice_depth"), 1u);
}

TEST(PropManager, RescaleLeavesALengthGivenOnTheCommandLine)
{
  prop_manager props;
  props.add_prop("slice_depth", 0.125, false)->rescalable = true;
  // Held in strings because parse_args takes char**, and literals cannot be pointed at by plain
  // char*.
  std::string words[] = {"-slice_depth", "0.3"};
  char* argv[] = {words[0].data(), words[1].data()};
  char** cursor = argv;
  EXPECT_EQ(props.parse_args(cursor, argv + 2), 1);
  // Reading 0.3 has cleared the rescalable mark; otherwise slice_depth would become 0.2 here.
  props.rescale(20);
  EXPECT_EQ(props.get<double>("slice_depth"), 0.3);
}

TEST(PropManager, WalksInByteOrder)
{
  prop_manager props;
  for (const char* name : {"a", "Z", "ab", "_x", "B"})
    props.add_prop(name, true, false);
  std::string order;
  for (const auto& [name, prop] : props.props())
    order += name + " ";
  // Capitals come before "_" and "_" before small letters in ASCII, and "a" precedes "ab" as its
  // prefix. The order of declaration plays no part.
  EXPECT_EQ(order, "B Z _x a ab ");
}

TEST(PropManager, ConstManagerReadsLiveValues)
{
  prop_manager props;
  props.add_prop("slice_normal", vec_t<3>(0, 0, 1), false);
  const prop_manager& view = props;
  // The view refers to the same manager, so a reference read through it follows a set made through
  // props.
  const vec_t<3>& n = view.get<vec_t<3>>("slice_normal");
  props.set("slice_normal", vec_t<3>(1, 0, 0));
  EXPECT_EQ(n, vec_t<3>(1, 0, 0));
  EXPECT_TRUE(view.has_prop("slice_normal"));
}

}  // namespace
}  // namespace kerfwork
