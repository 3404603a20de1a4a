// The panels attribute, its tessellation records and its bounding box.

#include "corekit/debug.h"
#include "docmodel/fab/tests/fab_fixture.h"
#include "kerfwork/geom/part.h"
#include "testing/captured_channel.h"

namespace fabtest {
namespace {

using Panels = voDMD::FabPanels;
using Meshes = voDMD::FabPanelTessellation::Meshes;

// The panels attribute never looks inside a panel or a panel set, so a
// stand-in is a shared pointer that owns an int and is never dereferenced.
template <class T>
std::shared_ptr<T> standIn()
{
  auto owner = std::make_shared<int>(0);
  return std::shared_ptr<T>(owner, reinterpret_cast<T*>(owner.get()));
}

// Holds a panels-like object and its two attributes, and simulates a panelling run, so the tests
// need no real paneler.
class PanelsTest : public FabTest {
public:
  PanelsTest()
  {
    holder = make(panelsClassName);
    panels = holder->findAttribute<Panels>();
    box = holder->findAttribute<voDMD::FabPanelsBBox>();
  }

  // One panelling run of n panels with a part each; panel i gets a record
  // whose triangles span the box (i, 0, 0)-(i + 1, 1, 1), except `bare`.
  void run(int n, int bare = -1)
  {
    // Everything happens in one modification inside one transaction, so a whole run is one undo
    // step.
    modifyWith(panels, [&](Panels& p, voDMD::Modification&) {
      Panels::PanelList list;
      Panels::PartList parts;
      Panels::PartToPanel partToPanel;
      Panels::PanelToPart panelToPart;
      for (int i = 0; i < n; ++i) {
        list.push_back(standIn<kerfwork::panel_t>());
        parts.push_back(std::make_shared<kerfwork::part_t>(1.0, 0.0));
        // The two maps mirror each other, so a panel can be found from its part and a part from
        // its panel.
        partToPanel[parts.back()] = list.back();
        panelToPart[list.back()] = parts.back();
      }
      auto set = standIn<kerfwork::panel_set_t>();
      // The reset has to come before the tessellations are set, because it leaves each panel
      // without any. It also empties list and parts, which is why the next loop counts to n and
      // not to the size of the list.
      p.reset(list, set, parts, partToPanel, panelToPart);
      for (int i = 0; i < n; ++i) {
        if (i == bare) continue;
        // The flat mesh is made far larger than the triangles, from -90 to 90 on each axis. If it
        // were counted in the bounding box, the box test would notice at once.
        Meshes tris{dmtest::boxMesh({double(i), 0, 0}, {i + 1.0, 1, 1})}, outer, inner,
            flat{dmtest::boxMesh({-90, -90, -90}, {90, 90, 90})};
        Panels::Tessellations records{voDMD::FabPanelTessellation::create(tris, outer, inner, flat)};
        p.resetPanelTessellation(i, records);
      }
    });
  }

  voDMD::Object* holder;
  Panels* panels;
  voDMD::FabPanelsBBox* box;
};

TEST_F(PanelsTest, ResetReplacesEveryResultAndMakesNewGenerators)
{
  EXPECT_EQ(panels->getNumPanels(), 0);
  EXPECT_TRUE(panels->visible());
  EXPECT_EQ(panels->getParams(), nullptr);
  // Ties the panels to the parameters they are made from; until then getParams() is null.
  session.transaction([&] { panels->initialize(panel); });
  EXPECT_EQ(panels->getParams(), panel);

  auto& channel = CapturedChannel::of(voSupport::DebugCode::Fabrication);
  // Drops what earlier code may have written to the channel, so that the comparison below sees
  // only the output of this reset. The debug code is enabled just around the reset for the same
  // reason.
  channel.take();
  voSupport::Debug::getInstance().enable(voSupport::DebugCode::Fabrication);
  Panels::PanelList list{standIn<kerfwork::panel_t>(), standIn<kerfwork::panel_t>(), standIn<kerfwork::panel_t>()};
  // Kept because reset empties the list, while the checks below still need the pointers.
  const Panels::PanelList given = list;
  auto set = standIn<kerfwork::panel_set_t>();
  auto part = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  Panels::PartList parts{part};
  // Just the last of the three panels gets a part, so the number of panels and the number of parts
  // differ in what follows.
  Panels::PartToPanel partToPanel{{part, given[2]}};
  Panels::PanelToPart panelToPart{{given[2], part}};
  modifyWith(panels, [&](Panels& p, voDMD::Modification&) { p.reset(list, set, parts, partToPanel, panelToPart); });
  voSupport::Debug::getInstance().disable(voSupport::DebugCode::Fabrication);
  EXPECT_EQ(channel.take(), "FabPanels: reset\n");

  // The panel list and the part list are taken over and left empty, while the set and both maps
  // are left to the caller unchanged.
  EXPECT_TRUE(list.empty() && parts.empty());
  EXPECT_NE(set, nullptr);
  EXPECT_EQ(partToPanel.size(), 1u);
  EXPECT_EQ(panelToPart.size(), 1u);
  ASSERT_EQ(panels->getNumPanels(), 3);
  // getNumParts() gives 3, one for each panel, although a single part was passed in. The actual
  // part list is allParts(), with 1 entry.
  EXPECT_EQ(panels->getNumParts(), 3);
  EXPECT_EQ(panels->allParts().size(), 1u);
  EXPECT_EQ(panels->getPanelSet(), set);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(panels->panelTessellation(i).empty());
    EXPECT_EQ(panels->getPanel(i), given[i]);
    // Goes from index to sub-object and back, which must give the same index.
    EXPECT_EQ(panels->getPanelNum(panels->subObject(i)), i);
  }
  const voDMD::SubObject one = panels->subObject(1);
  EXPECT_TRUE(panels->hasPanel(one));
  // True for panel 1, although the maps have a part for panel 2 alone. The answer does not depend
  // on the map entries.
  EXPECT_TRUE(panels->hasParts(one));
  // Index 3 is one past the last panel and gives an invalid sub-object.
  EXPECT_FALSE(panels->subObject(3).valid());

  // Any copy of the engine's pointers finds its entry.
  const Panels::PartPtr partCopy = part;
  EXPECT_EQ(panels->getPanel(partCopy), given[2]);
  EXPECT_EQ(panels->getPart(Panels::PanelPtr(given[2])), part);

  // A new run: new generators; the old sub-object names nothing.
  const Panels::Generator* before = panels->generator(one);
  run(2);
  EXPECT_EQ(panels->getNumPanels(), 2);
  EXPECT_NE(panels->generator(panels->subObject(1)), before);
  // Index 1 exists in the new run too, but a sub-object is resolved by its generator and not by
  // its index, so the old one no longer matches.
  EXPECT_FALSE(panels->hasPanel(one));
  EXPECT_EQ(panels->panelTessellation(1).size(), 1u);

  // Undo restores panels, set, parts, maps, tessellations and generators together.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(panels->getNumPanels(), 3);
  EXPECT_EQ(panels->getPanel(0), given[0]);
  EXPECT_EQ(panels->getPanelSet(), set);
  EXPECT_EQ(panels->getPart(given[2]), part);
  EXPECT_TRUE(panels->panelTessellation(1).empty());
  EXPECT_EQ(panels->generator(one), before);
  EXPECT_TRUE(panels->hasPanel(one));

  // A clone starts without panels; the results of a run are not copied.
  EXPECT_EQ(cloneObject(holder)->findAttribute<Panels>()->getNumPanels(), 0);
}

TEST_F(PanelsTest, ReadsOutsideTheDataGiveEmptyResults)
{
  run(2);
  const auto otherPart = std::make_shared<kerfwork::part_t>(1.0, 0.0);
  voDMD::Object* stranger = make(panelsClassName);
  struct Case {
    const char* name;
    voDMD::SubObject sub;
  };
  // Each row breaks one condition. The second has a real generator but belongs to another object,
  // and the third belongs to the right object but carries a number that is no generator. All must
  // give null, -1 or false.
  const Case cases[] = {
      {"empty", voDMD::SubObject()},
      {"another object's", voDMD::SubObject(stranger, voDMD::SubObject::Data::fromPointers(panels->generator(panels->subObject(0))))},
      {"no generator", voDMD::SubObject(holder, voDMD::SubObject::Data::fromInts(12345))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(panels->generator(c.sub), nullptr);
    EXPECT_EQ(panels->getPanelNum(c.sub), -1);
    EXPECT_FALSE(panels->hasPanel(c.sub));
    EXPECT_FALSE(panels->hasParts(c.sub));
  }
  // With two panels the valid indices are 0 and 1, so these are one below, one past the end and
  // far outside.
  for (const int i : {-1, 2, 100}) {
    EXPECT_EQ(panels->getPanel(i), nullptr) << i;
    EXPECT_TRUE(panels->panelTessellation(i).empty()) << i;
  }
  EXPECT_EQ(panels->getPanel(otherPart), nullptr);
  EXPECT_EQ(panels->getPart(standIn<kerfwork::panel_t>()), nullptr);
}

TEST_F(PanelsTest, TessellationRecordTakesItsListsAndUndoesItsLabelTransform)
{
  Meshes tris{dmtest::boxMesh({0, 0, 0}, {1, 1, 1})}, outer, inner{dmtest::boxMesh({0, 0, 0}, {2, 2, 2})}, flat;
  const Meshes trisBefore = tris, innerBefore = inner;
  ze::Reference<voDMD::FabPanelTessellation> record, bare;
  session.transaction([&] {
    record = voDMD::FabPanelTessellation::create(tris, outer, inner, flat);
    // create() takes its lists from named variables, so the record without meshes needs four empty
    // ones of its own.
    Meshes a, b, c, d;
    bare = voDMD::FabPanelTessellation::create(a, b, c, d);
  });
  EXPECT_TRUE(tris.empty() && inner.empty());
  EXPECT_EQ(record->tris(), trisBefore);
  EXPECT_EQ(record->innerLines(), innerBefore);
  EXPECT_TRUE(record->outerLines().empty() && record->flatTris().empty());
  EXPECT_EQ(record->getLabelTransform(), zeLinear::AffineMatrix());
  // The bare record gives the base size. The other record adds the bytes of its two meshes, and
  // its two empty lists add nothing.
  EXPECT_EQ(bare->txnGetSize(), sizeof(voDMD::FabPanelTessellation));
  EXPECT_EQ(record->txnGetSize(),
            sizeof(voDMD::FabPanelTessellation) + trisBefore[0]->numBytesUsed() + innerBefore[0]->numBytesUsed());

  zeLinear::AffineMatrix moved;
  moved.translate(1, 2, 3);
  session.transaction([&] { record->setLabelTransform(moved); });
  EXPECT_EQ(record->getLabelTransform(), moved);
  // Undoes the label transform alone, which returns to the default matrix; the record was created
  // in an earlier transaction and remains.
  ASSERT_TRUE(session.undo());
  EXPECT_EQ(record->getLabelTransform(), zeLinear::AffineMatrix());
  session.transaction([&] {
    record.reset();
    bare.reset();
  });
}

TEST_F(PanelsTest, BoxIsCachedUntilThePanelsChange)
{
  EXPECT_TRUE(box->getObjectSpace().isEmpty());
  // Attached before the run to catch what the run sends: first the modification of the panels,
  // then one from the box, which reacts to it.
  ModRecorder recorder(holder);
  run(3, 1);
  ASSERT_EQ(recorder.seen.size(), 2u);
  EXPECT_EQ(*recorder.seen[1], typeid(voDMD::FabPanelsBBox));

  // The box is computed on the first read after a change and then kept. The first read raises the
  // count by one, the second leaves it alone.
  const auto updates = box->updateCount();
  const zeLinear::Range3d all = box->getObjectSpace();
  EXPECT_EQ(box->updateCount(), updates + 1);
  // Panel 0 covers x from 0 to 1 and panel 2 from 2 to 3; panel 1 has no record and adds nothing.
  // The result is x from 0 to 3, untouched by the large flat meshes.
  EXPECT_TRUE(dmtest::sameRange(all, zeLinear::Range3d({0, 0, 0}, {3, 1, 1})));
  box->getObjectSpace();
  EXPECT_EQ(box->updateCount(), updates + 1);

  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(panels->subObject(2)), zeLinear::Range3d({2, 0, 0}, {3, 1, 1})));
  // Two different answers: a panel that exists but has no triangles gives an empty box, while an
  // invalid sub-object gives an unbounded one.
  EXPECT_TRUE(box->getObjectSpace(panels->subObject(1)).isEmpty());
  EXPECT_TRUE(box->getObjectSpace(panels->subObject(3)).isUnbounded());

  run(1);
  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(), zeLinear::Range3d({0, 0, 0}, {1, 1, 1})));
  // Undo and redo change the panels as well, so each must make the cached box stale. Otherwise the
  // box of the other run would be returned.
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(), all));
  ASSERT_TRUE(session.redo());
  EXPECT_TRUE(dmtest::sameRange(box->getObjectSpace(), zeLinear::Range3d({0, 0, 0}, {1, 1, 1})));
  // One update for the first read and one each after the new run, the undo and the redo make 4.
  // The reads of single panels in between did not count.
  EXPECT_EQ(box->updateCount(), updates + 4);
}

}  // namespace
}  // namespace fabtest
