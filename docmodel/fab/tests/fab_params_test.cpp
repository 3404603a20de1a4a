// The general fabrication parameters: their engine set, units and page
// margin, and the stock depth that keeps the slice depth from falling below
// it.

#include "docmodel/fab/tests/fab_fixture.h"

#include <cmath>
#include <optional>
#include <string>
#include <variant>

namespace fabtest {
namespace {

using kerfwork::vec_t;
using Default = std::variant<std::string, double, bool, vec_t<3>>;

// Checks the values that the general parameters hand to the engine through createPropManager, and
// the floor that the stock depth puts under the slice depth. A table of declarations is compared
// with a fresh manager's properties, and then the values set on top of those declarations are read
// back. Later tests change the stored lengths and the unit inside transactions and build another
// manager, since a manager is a snapshot of the parameters. The last two tests work across two
// attributes of one object, general and slice, where a change to one can correct the other and one
// undo takes back both. State is shared through the fixture's session, so each transaction builds
// on the one before it.
struct Declaration {
  const char* name;
  // Compared with the property's own type_name(). The C++ type is checked separately, through
  // whichever alternative of Default the value holds, so the two have to agree in each row.
  const char* type;
  Default value;  // the declared default
  bool emitting;
  int level;
  // An empty optional states that the property has no such bound; it is not a wildcard. Only
  // double rows have their bounds compared.
  std::optional<double> min, max;
  const char* unit;
  // Expected value of the property's advanced flag.
  bool marked;
  const char* help;
};

template <class T>
const kerfwork::prop_t<T>* typed(const kerfwork::base_prop& p)
{
  // Gives null when the property holds another type. A class derived from prop_t<T> is accepted
  // too, which lets the enumerated "units" property pass as a string.
  return dynamic_cast<const kerfwork::prop_t<T>*>(&p);
}

// Default, emitting state and bounds of a property of any type in the table.
void expectDeclared(const kerfwork::base_prop& p, const Declaration& d)
{
  // The alternative held by the declared default selects T, so a row with 1.0 demands a double
  // property and one with std::string a string property. A bare string literal in the table could
  // convert to bool, hence the explicit std::string there.
  std::visit(
      [&](const auto& value) {
        using T = std::decay_t<decltype(value)>;
        const auto* t = typed<T>(p);
        // A fatal assertion returns from the lambda alone, so a wrong type skips the dereferences
        // below while the caller goes on to the next row.
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->default_value() == value);
        EXPECT_EQ(t->is_emitting(), d.emitting);
        if constexpr (std::is_same_v<T, double>) {
          // The bounds are pointer-like, null where there is none. They are turned into optionals
          // so that an absent bound and a bound of 0.0 compare as different.
          EXPECT_EQ(t->min ? std::optional(*t->min) : std::nullopt, d.min);
          EXPECT_EQ(t->max ? std::optional(*t->max) : std::nullopt, d.max);
        }
      },
      d.value);
}

TEST_F(FabTest, GeneralSetDeclaresNineteenKeysAndSetsTheDefaults)
{
  const std::string in = "in";
  const char* page =
      "if specified, sets the %s of a 'page,' a smaller unit into\nwhich parts will be arranged, that will be "
      "tiled\nonto a piece of stock";
  // The table keeps plain pointers to these buffers, so they have to live as long as the table
  // does.
  char pageW[256], pageH[256];
  std::snprintf(pageW, sizeof pageW, page, "width");
  std::snprintf(pageH, sizeof pageH, page, "height");
  const Declaration table[] = {
      {"prograname", "string", std::string("plystack"), true, 0, {}, {}, "", false, ""},
      {"output_dir", "string", std::string(""), false, 0, {}, {}, "", false, ""},
      {"filename", "string", std::string(""), false, 1, {}, {}, "", false, ""},
      {"scale", "double", 1.0, true, 2, {}, {}, "", false, ""},
      {"dims", "vec_t<3>", vec_t<3>(0, 0, 0), true, 2, {}, {}, "in", false, ""},
      {"decimation", "double", 0.0, true, 1, 0.0, 1.0, "", false, ""},
      {"units", "string", std::string("in"), true, 2, {}, {}, "", false, ""},
      {"unit_conversion", "double", 72.0, true, 1, {}, {}, "", false, ""},
      {"set_dims", "vec_t<3>", vec_t<3>(-1, -1, -1), true, 0, {}, {}, "", false, ""},
      {"format", "string", std::string("eps"), false, 4, {}, {}, "", false, ""},
      {"page_width", "double", -1.0, true, 4, {}, {}, "in", true, pageW},
      {"page_height", "double", -1.0, true, 4, {}, {}, "in", true, pageH},
      {"part_offset", "double", 0.0625, true, 4, {}, {}, "in", true,
       "sets the minimum distance of any part to the stock boundary, and half the minimum distance between "
       "parts"},
      {"is_label_parts", "bool", true, true, 4, {}, {}, "", false, "label parts with part numbers in output"},
      {"kerf", "double", 0.002, true, 3, 0.0, {}, "in", false,
       "full width of the cutting tool;\nall outputs are adjusted to accomodate"},
      {"stock_width", "double", 48.0, true, 3, 0.0, {}, "in", false,
       "width of each piece of stock out of which the parts will be cut"},
      {"stock_height", "double", 24.0, true, 3, 0.0, {}, "in", false,
       "height of each piece of stock out of which the parts will be cut"},
      {"stock_depth", "double", 0.155, true, 3, 0.0, {}, "in", false,
       "depth of each piece of stock out of which the parts will be cut;\nmajor determining property for "
       "determination of slices"},
      {"tool_diameter", "double", 0.0, true, 2, 0.0, {}, "in", true, "tool diameter)"},
  };
  // Each property carries its declared default apart from its current value. This part checks the
  // declarations: "stock_width" is declared as 48 although its current value is 16.
  const auto m = general->createPropManager();
  // Together with the has_prop check on each distinct name, the equal count proves that the
  // manager holds no key outside the table.
  EXPECT_EQ(m->props().size(), std::size(table));
  for (const Declaration& d : table) {
    SCOPED_TRACE(d.name);
    // Ends the test before find() could give the end iterator, which the next line would
    // dereference.
    ASSERT_TRUE(m->has_prop(d.name));
    const kerfwork::base_prop& p = *m->props().find(d.name)->second;
    EXPECT_STREQ(p.type_name(), d.type);
    EXPECT_EQ(p.level, d.level);
    EXPECT_EQ(p.unit, d.unit);
    EXPECT_EQ(p.advanced, d.marked);
    EXPECT_EQ(p.help, d.help);
    expectDeclared(p, d);
  }
  EXPECT_EQ(m->get_prop<std::string>("units")->type_of(), typeid(std::string));
  // The property is read as a string, yet its object is an enum_prop_t. The table's type name
  // "string" alone would not show that.
  EXPECT_NE(dynamic_cast<const kerfwork::enum_prop_t*>(m->get_prop<std::string>("units").get()), nullptr);

  // The values the attribute's defaults give, whatever the stored page size.
  session.transaction([&] { general->pageWidth.set(30.0); });
  // Built after the page width was stored as 30, to show that the stored page size does not reach
  // the engine.
  const auto set = general->createPropManager();
  EXPECT_EQ(set->get<double>("stock_width"), 16.0);
  EXPECT_EQ(set->get<double>("stock_height"), 12.0);
  EXPECT_EQ(set->get<double>("stock_depth"), 0.155);
  EXPECT_EQ(set->get<double>("kerf"), 0.0);
  EXPECT_EQ(set->get<double>("tool_diameter"), 0.0);
  EXPECT_DOUBLE_EQ(set->get<double>("unit_conversion"), 72.0);
  EXPECT_EQ(set->get<std::string>("units"), "in");
  // The page is the stock less 5 mm at both sides, taken off in inches: 16 - 10 / 25.4 is about
  // 15.606. The stored 30 plays no part.
  EXPECT_DOUBLE_EQ(set->get<double>("page_width"), 16 - 10 / 25.4);
  EXPECT_DOUBLE_EQ(set->get<double>("page_height"), 12 - 10 / 25.4);
  EXPECT_EQ(set->get<double>("decimation"), 0.0);
}

// The engine computes in inches: the stored lengths, in the document's
// unit, reach it converted, and the plans' scale stays 72 points per inch.
TEST_F(FabTest, StoredLengthsReachTheEngineInInches)
{
  struct Row {
    const char* units;
    double inches;  // per unit
  };
  // The last two rows are units the conversion does not know; their lengths count as inches, with
  // factor 1.
  const Row rows[] = {
      {"in", 1.0}, {"mm", 1 / 25.4}, {"ft", 12.0}, {"cm", 1 / 2.54}, {"furlong", 1.0}, {"", 1.0},
  };
  // The margin is 5 mm whatever the document's unit, so it is not scaled by the row's factor.
  const double margin = 5 / 25.4;  // inches
  for (const Row& r : rows) {
    SCOPED_TRACE(r.units);
    // One modification is handed to all six setters and sent once after them. Changing the unit
    // does not rescale the stored numbers: 600 stays 600 and is merely read in the new unit.
    session.transaction([&] {
      voDMD::TypedMod<voDMD::FabParams> mod(general);
      general->units.set(r.units, &mod);
      general->stockWidth.set(600, &mod);
      general->stockHeight.set(400, &mod);
      general->stockDepth.set(3, &mod);
      general->kerf.set(0.2, &mod);
      general->toolDiameter.set(0.5, &mod);
      mod.send();
    });
    EXPECT_NEAR(general->toInches(1.0), r.inches, 1e-15);
    std::shared_ptr<kerfwork::prop_manager> m;
    // The manager is declared before the assertion because the macro runs its statement in a block
    // of its own, and a variable declared there would be gone afterwards.
    ASSERT_NO_THROW(m = general->createPropManager());
    EXPECT_DOUBLE_EQ(m->get<double>("unit_conversion"), 72.0);
    EXPECT_NEAR(m->get<double>("stock_width"), 600 * r.inches, 1e-12);
    EXPECT_NEAR(m->get<double>("stock_height"), 400 * r.inches, 1e-12);
    EXPECT_NEAR(m->get<double>("stock_depth"), 3 * r.inches, 1e-12);
    EXPECT_NEAR(m->get<double>("kerf"), 0.2 * r.inches, 1e-12);
    EXPECT_NEAR(m->get<double>("tool_diameter"), 0.5 * r.inches, 1e-12);
    // For millimetres, 600 becomes 23.622 inches and the page 23.228. The conversion has to come
    // before the margin is subtracted, or the margin would shrink with the unit.
    EXPECT_NEAR(m->get<double>("page_width"), 600 * r.inches - 2 * margin, 1e-9);
    EXPECT_NEAR(m->get<double>("page_height"), 400 * r.inches - 2 * margin, 1e-9);
    // The engine's own lengths keep their size in inches.
    EXPECT_EQ(m->get<double>("part_offset"), 0.0625);
  }
  // The loop ended on the empty unit, so 600 still counts as inches here.
  EXPECT_NEAR(general->createPropManager()->get<double>("page_width"), 600 - 10 / 25.4, 1e-9);

  // A manager made earlier keeps what it was given.
  const auto before = general->createPropManager();
  session.transaction([&] {
    general->stockWidth.set(20.0);
    general->units.set("mm");
  });
  // Exact equality holds because the factor was 1 when this manager was made. Reading the
  // attribute lazily would give 20 / 25.4 instead.
  EXPECT_EQ(before->get<double>("stock_width"), 600.0);
  EXPECT_DOUBLE_EQ(before->get<double>("unit_conversion"), 72.0);
  EXPECT_NEAR(general->createPropManager()->get<double>("stock_width"), 20 / 25.4, 1e-12);
}

// Slice depths are inches whatever the document's unit: a stock 6.35 mm
// thick raises them to a quarter inch, not to 6.35.
TEST_F(FabTest, TheSliceDepthFollowsTheStockDepthInInches)
{
  // The stock depth is still 0.155, now read as millimetres, about 0.006 inch, so a slice depth of
  // 0.2 stands until the stock grows.
  session.transaction([&] {
    general->units.set("mm");
    slice->sliceDepth.set(0.2);
  });
  session.transaction([&] { general->stockDepth.set(6.35); });
  EXPECT_NEAR(slice->sliceDepth.get(), 0.25, 1e-12);
  // The floor works from the slice side as well: 0.1 is below 6.35 / 25.4 = 0.25 and is raised to
  // it, while 0.5 further down is kept as given.
  session.transaction([&] { slice->sliceDepth.set(0.1); });
  EXPECT_NEAR(slice->sliceDepth.get(), 0.25, 1e-12);
  session.transaction([&] { slice->sliceDepth.set(0.5); });
  EXPECT_EQ(slice->sliceDepth.get(), 0.5);
}

TEST_F(FabTest, StockDepthKeepsTheSliceDepthFromFallingBelowIt)
{
  // 0.2 lies above the initial stock depth of 0.155, so it is stored unchanged and gives the undo
  // below a distinct value to return to.
  session.transaction([&] { slice->sliceDepth.set(0.2); });
  {
    // Created after the first change, so that it records just the modifications that the stock
    // depth causes. The slice parameters' one comes first because it is completed while the other
    // is still under way.
    ModRecorder recorder(object);
    session.transaction([&] { general->stockDepth.set(0.25); });
    // The slice depth's own modification is delivered inside the stock depth's.
    ASSERT_EQ(recorder.seen.size(), 2u);
    EXPECT_EQ(*recorder.seen[0], typeid(voDMD::FabSliceParams));
    EXPECT_TRUE(recorder.slice[0]);
    EXPECT_EQ(*recorder.seen[1], typeid(voDMD::FabParams));
  }
  EXPECT_EQ(slice->sliceDepth.get(), 0.25);
  // The correction belongs to the transaction that caused it, so a single undo restores both
  // depths.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(general->stockDepth.get(), 0.155);
  EXPECT_EQ(slice->sliceDepth.get(), 0.2);

  // The rule is a lower limit, not a link: thinner stock leaves the slice depth where it was.
  session.transaction([&] { general->stockDepth.set(0.1); });
  EXPECT_EQ(slice->sliceDepth.get(), 0.2);

  // From the slice side, under a stock depth of 0.155.
  session.transaction([&] { general->stockDepth.set(0.155); });
  // Tries a depth below, at and above the floor: 0.1 becomes 0.155, 0.155 stays, and 0.3 stays.
  for (const double depth : {0.1, 0.155, 0.3}) {
    session.transaction([&] { slice->sliceDepth.set(depth); });
    EXPECT_EQ(slice->sliceDepth.get(), std::max(depth, 0.155)) << depth;
  }
}

}  // namespace
}  // namespace fabtest
