// The sheet layout attribute and the part tessellation record.

#include "docmodel/fab/fab_errors.h"
#include "docmodel/fab/fab_part_tessellation.h"
#include "docmodel/fab/tests/fab_fixture.h"

namespace fabtest {
namespace {

using kerfwork::vec_t;

// Builds a new part on each call: a unit square given as four corners in the plane z = 0, with
// normal (0, 0, 1). Its four outline points enter the byte count that the size test expects.
std::shared_ptr<kerfwork::part_t> squarePart()
{
  auto part = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  part->install_polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, vec_t<3>(0, 0, 1), 0.0);
  return part;
}

// Puts one entry on each sheet, and each entry gets a part of its own because squarePart() runs
// once per pass. The parts of two sheets therefore never compare equal as pointers. The count must
// not be negative, since it is cast to an unsigned size.
voDMD::LayoutSheets sheets(int count)
{
  voDMD::LayoutSheets layout(static_cast<std::size_t>(count));
  for (auto& sheet : layout) sheet.emplace_back(vec_t<2>(1, 2), 0.0, squarePart(), kerfwork::polys_t{});
  return layout;
}

TEST_F(FabTest, LayoutIsReplacedWholeAndUndoSwapsLayouts)
{
  voDMD::Object* holder = make(slicesClassName);
  auto* layout = holder->findAttribute<voDMD::FabLayout>();
  // A new layout has no sheets, and asking for sheet 0 gives an empty sheet instead of failing.
  EXPECT_EQ(layout->getNumSheets(), 0);
  EXPECT_TRUE(layout->data().empty());
  EXPECT_TRUE(layout->getSheet(0).empty());

  voDMD::LayoutSheets three = sheets(3);
  // The part pointer is copied before the reset, because reset takes the sheets out of the
  // caller's variable and leaves it empty.
  const auto firstPart = three[0][0].part;
  modifyWith(layout, [&](voDMD::FabLayout& l, voDMD::Modification&) { l.reset(three); });
  EXPECT_TRUE(three.empty());
  ASSERT_EQ(layout->getNumSheets(), 3);
  EXPECT_EQ(layout->getSheet(0)[0].part, firstPart);
  // With three sheets the valid indices are 0 to 2. Index 3, one past the end, and index -1 both
  // read as an empty sheet.
  EXPECT_TRUE(layout->getSheet(3).empty());
  EXPECT_TRUE(layout->getSheet(-1).empty());
  const voDMD::LayoutSheets* stored = &layout->data();

  // Cloning the holder does not carry the layout over: the clone starts with 0 sheets. The clone
  // is also an undo step of its own, so two undos are needed below to get back past the reset.
  EXPECT_EQ(cloneObject(holder)->findAttribute<voDMD::FabLayout>()->getNumSheets(), 0);
  ASSERT_TRUE(session.undo());  // the clone
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(layout->getNumSheets(), 0);
  ASSERT_TRUE(session.redo());
  // Redo brings back the same stored object, at the address noted before the undo.
  EXPECT_EQ(&layout->data(), stored);

  // Resetting with an empty layout is how the sheets are cleared.
  voDMD::LayoutSheets none;
  modifyWith(layout, [&](voDMD::FabLayout& l, voDMD::Modification&) { l.reset(none); });
  EXPECT_EQ(layout->getNumSheets(), 0);
}

TEST(FabLayoutSize, EstimateCountsEntriesPolygonsAndParts)
{
  voDMD::LayoutSheets one = sheets(1);
  // The terms add up to 392 bytes for one sheet with one entry; 4 * 16 covers the four corners of
  // the square at two doubles each. The later checks build on this 392.
  EXPECT_EQ(voDMD::estimateLayoutBytes(one), 48u + 248 + 4 * 16 + 24 + 8);
  // The entry's own polygon set, labels, joint points and errors count too.
  one[0][0].polygons = {{{0, 0}, {1, 0}, {0, 1}}};
  one[0][0].part->joint_points.push_back(vec_t<2>(0, 0));
  one[0][0].part->errors.push_back(std::make_shared<voDMD::part_too_large_error_t>());
  one[0][0].part->labels = {{{0, 0}, {1, 1}}};
  one[0][0].part->label_colors = {vec_t<3>(1, 0, 0)};
  // The added terms follow the order of the additions above: three polygon points, one joint
  // point, one error, two label points and one colour. They come to 48 + 16 + 4 + 32 + 24 = 124,
  // so the total is 516.
  EXPECT_EQ(voDMD::estimateLayoutBytes(one), 392u + 3 * 16 + 16 + 4 + 2 * 16 + 24);
  one[0].push_back(kerfwork::LayoutInfo());  // an entry without a part
  // An entry whose part is null must not be dereferenced by the estimate. It adds just 48, the
  // same as the first term of the first sum, which gives 564.
  EXPECT_EQ(voDMD::estimateLayoutBytes(one), 392u + 124 + 48);
}

TEST_F(FabTest, PartTessellationTakesItsListsAndUndoesItsComponent)
{
  using Meshes = voDMD::FabPartTessellation::Meshes;
  const auto mesh = [](int n) { return ze::Reference<zeGeom::CompactMesh>(new zeGeom::CompactMesh(n)); };
  Meshes caps{mesh(8), mesh(4)}, lines, ribbons{mesh(16)};
  // create() empties the lists it is given, so copies are kept for the comparison. The copies hold
  // references to the same meshes, not new meshes.
  const Meshes capsBefore = caps, ribbonsBefore = ribbons;
  ze::Reference<voDMD::FabPartTessellation> record;
  session.transaction([&] { record = voDMD::FabPartTessellation::create(caps, lines, ribbons); });
  EXPECT_TRUE(caps.empty() && lines.empty() && ribbons.empty());
  EXPECT_EQ(record->caps(), capsBefore);
  EXPECT_TRUE(record->lines().empty());
  EXPECT_EQ(record->ribbons(), ribbonsBefore);
  EXPECT_EQ(record->component(), 0);

  std::uint32_t meshes = 0;
  // The expected size is the record itself plus the bytes used by each mesh it holds. The lines
  // list is empty and adds nothing.
  for (const auto& m : capsBefore) meshes += static_cast<std::uint32_t>(m->numBytesUsed());
  meshes += static_cast<std::uint32_t>(ribbonsBefore[0]->numBytesUsed());
  EXPECT_EQ(record->txnGetSize(), sizeof(voDMD::FabPartTessellation) + meshes);

  session.transaction([&] { record->setComponent(2); });
  EXPECT_EQ(record->component(), 2);
  // This undoes just the change of component. The creation was an earlier transaction, so the
  // record stays usable.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(record->component(), 0);
  session.transaction([&] { record.reset(); });
}

}  // namespace
}  // namespace fabtest
