/*
 * Checks what a selection set holds and reports as items are added, removed, toggled, assigned,
 * swapped or cleared, how sets compare, and what views, filters and bounding boxes make of them.
 * Most tests spell items as short strings, which are turned into selection items over fake object
 * addresses and back into text for comparison. Changes are made on the set or through a selector,
 * and listeners on sigItemsChanged record what was reported. The bounding box test needs real
 * meshes and therefore a drawing session.
 */
#include "docview/draw/object_selection.h"
#include "docview/draw/selection_filter.h"
#include "docview/draw/selectors.h"

#include "docview/draw/tests/drawing_fixture.h"

#include "docmodel/core/bounding_box.h"

#include <functional>
#include <string>

namespace {

// Objects stand in by address only: selection sets never look inside them.
struct Objects {
  // Three slots of 8 bytes give the objects 'a', 'b' and 'c' rising addresses, so sorting by
  // object follows the alphabet. The pointers must never be dereferenced.
  alignas(8) char storage[3][8];
  voDMD::Object* at(int i) { return reinterpret_cast<voDMD::Object*>(&storage[i]); }
};

// Items written compactly: "a" whole object, "a1" sub-object with word 1.
struct Names {
  Objects& objects;
  voDMG::SelectionItem item(const std::string& name)
  {
    // The letter must be a, b or c. "b12" becomes object 1 with sub-object word 12, the second
    // word staying 0.
    voDMD::Object* object = objects.at(name[0] - 'a');
    if (name.size() == 1) return voDMG::SelectionItem(object);
    return voDMG::SelectionItem(voDMD::SubObject(object, {std::stoul(name.substr(1)), 0}));
  }
  std::string text(const voDMG::SelectionItems& items)
  {
    std::string out;
    for (const auto& i : items) {
      out += out.empty() ? "" : " ";
      // Reverses the lookup from the address: an offset of 16 bytes is slot 2, written 'c'.
      out += static_cast<char>('a' + (reinterpret_cast<char*>(i.getObject()) - objects.storage[0]) / 8);
      if (i.isSubItem()) out += std::to_string(i.getSubObject().data().data1);
    }
    return out;
  }
};

class SelectionSetTest : public testing::Test {
public:
  // A set holding the named items (filled through a selector, its report dropped).
  std::unique_ptr<voDMG::SelectionSet> make(std::initializer_list<const char*> names)
  {
    auto set = std::make_unique<voDMG::SelectionSet>();
    // The selector refers to the set on the heap, not to the local pointer, so it can still finish
    // its work after the pointer has moved to the caller.
    voDMG::SelectorBase base(*set);
    for (const char* n : names) base.insert(namer.item(n));
    return set;
  }

  voQUI::Session session;
  Objects objects;
  Names namer{objects};
};

TEST_F(SelectionSetTest, OperationsReportOncePerOutermostChange)
{
  struct Case {
    const char* name;
    std::initializer_list<const char*> start, other;
    std::function<void(voDMG::SelectionSet&, voDMG::SelectionSet&, SelectionSetTest&)> op;
    std::string items, changed;
    int reports;
  };
  // The changed column differs by operation. Adding {a, b} to {a} reports only the newcomer b.
  // Assigning {b, c} over {a, b} reports a and c, leaving out b, which stays. Adding an empty set
  // still reports once, with no items, while clearing an empty set reports nothing.
  const Case cases[] = {
      {"add", {"a"}, {"a", "b"}, [](auto& s, auto& o, auto&) { s.add(o); }, "a b", "b", 1},
      {"add of an empty set", {"a"}, {}, [](auto& s, auto& o, auto&) { s.add(o); }, "a", "", 1},
      {"remove reports what left", {"a", "b"}, {"b", "c"}, [](auto& s, auto& o, auto&) { s.remove(o); }, "a", "b", 1},
      {"remove of unselected items", {"a"}, {"c"}, [](auto& s, auto& o, auto&) { s.remove(o); }, "a", "", 1},
      {"toggle reports all of its argument", {"a", "b"}, {"b", "c"},
       [](auto& s, auto& o, auto&) { s.toggle(o); }, "a c", "b c", 1},
      {"assign", {"a", "b"}, {"b", "c"}, [](auto& s, auto& o, auto&) { s.assign(o); }, "b c", "a c", 1},
      {"clear", {"a", "b"}, {}, [](auto& s, auto&, auto&) { s.clear(); }, "", "a b", 1},
      {"clear of an empty set", {}, {}, [](auto& s, auto&, auto&) { s.clear(); }, "", "", 0},
      {"re-inserting a present item", {"a"}, {},
       [](auto& s, auto&, auto& t) {
         // A selector reports an item it inserts even when the set already has it, unlike add,
         // which leaves out items already present.
         voDMG::SelectorBase base(s);
         base.insert(t.namer.item("a"));
       },
       "a", "a", 1},
      {"nested locks report once",
       {"a"}, {"c"},
       [](auto& s, auto& o, auto& t) {
         // The selector holds reports back while it lives, so its own insert, the set's add and
         // the erase arrive as one report, "a b c", when the lambda ends.
         voDMG::SelectorBase base(s);
         base.insert(t.namer.item("b"));
         s.add(o);
         base.eraseAll(t.namer.item("a").getObject());
       },
       "b c", "a b c", 1},
      {"eraseAll takes every item of the object", {"a", "a2", "a1", "b"}, {},
       [](auto& s, auto&, auto& t) {
         voDMG::SelectorBase base(s);
         base.eraseAll(t.namer.item("a").getObject());
       },
       "b", "a a1 a2", 1},
  };
  for (const Case& c : cases) {
    auto set = make(c.start);
    auto other = make(c.other);
    int reports = 0;
    std::string changed;
    // Connected after the sets are filled, so only the operation under test is counted.
    set->sigItemsChanged.connect([&](const voDMG::SelectionItems& items) {
      ++reports;
      changed = namer.text(items);
    });
    c.op(*set, *other, *this);
    EXPECT_EQ(namer.text(set->items()), c.items) << c.name;
    EXPECT_EQ(changed, c.changed) << c.name;
    EXPECT_EQ(reports, c.reports) << c.name;
  }
}

TEST_F(SelectionSetTest, SwapReportsOnBothSetsAndQueriesCompareInOrder)
{
  auto one = make({"a", "b"});
  auto two = make({"b", "c"});
  std::string first, second;
  one->sigItemsChanged.connect([&](const voDMG::SelectionItems& items) { first = namer.text(items); });
  two->sigItemsChanged.connect([&](const voDMG::SelectionItems& items) { second = namer.text(items); });
  one->swap(*two);
  EXPECT_EQ(namer.text(one->items()), "b c");
  EXPECT_EQ(first, "a c");
  EXPECT_EQ(second, "a c");

  // Item order: by object, the whole object first, sub-objects by word
  // (compared over the full word).
  auto ordered = make({"b3", "a", "a2", "b", "a10"});
  // Words compare as numbers: a2 comes before a10, which text order would reverse.
  EXPECT_EQ(namer.text(ordered->items()), "a a2 a10 b b3");
  // The low 32 bits of this word are all zero, so a comparison cut to 32 bits would take it for
  // equal to the word 0.
  voDMG::SelectionItem high(voDMD::SubObject(objects.at(0), {std::uintptr_t(1) << 40, 0}));
  voDMG::SelectionItem low(voDMD::SubObject(objects.at(0), {0, 0}));
  EXPECT_NE(high.compare(low), 0);

  const auto empty = make({});
  // After the swap this set is {b, c}. An empty argument counts as not contained, against the
  // usual rule for sets.
  EXPECT_FALSE(one->contains(*empty));
  EXPECT_TRUE(one->contains(*one));
  EXPECT_TRUE(one->contains(*make({"c"})));
  EXPECT_FALSE(one->contains(*make({"a", "c"})));
  EXPECT_TRUE(one->intersects(*make({"a", "c"})));
  EXPECT_FALSE(one->intersects(*make({"a"})));
  EXPECT_TRUE(one->equivalent(*make({"c", "b"})));
  EXPECT_FALSE(one->equivalent(*make({"b", "a"})));

  // A copy keeps the items, not the listeners.
  voDMG::SelectionSet copy(*one);
  copy.clear();
  // A copied listener would have overwritten this with "b c".
  EXPECT_EQ(first, "a c");

  // Views count and list objects.
  auto mixed = make({"a1", "b", "b2", "b5", "c3"});
  const voDMG::ObjectSelection view(*mixed);
  EXPECT_EQ(view.numItems(), 5);
  // Only b is selected as a whole; the unique count also takes in a and c, known through their
  // sub-objects.
  EXPECT_EQ(view.numObjects(), 1);
  EXPECT_EQ(view.numUniqueObjects(), 3);
  EXPECT_EQ(view.firstObject(), objects.at(1));  // leading sub-object items skipped
  ze::vector<voDMD::Object*> owners;
  view.subObjectOwners(owners);
  EXPECT_EQ(owners, (ze::vector<voDMD::Object*>{objects.at(0), objects.at(1), objects.at(2)}));
  ze::vector<voDMD::SubObject> subs;
  view.subObjects(objects.at(1), subs);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_EQ(subs[1].data().data1, 5u);

  // An object filter removes its own items from what it filters.
  const ze::Reference<voDMG::SelectionFilter> filter = new voDMG::ObjectFilter(*make({"b", "c3"}));
  (*filter)(*mixed);
  // The filter matches items, not objects: selecting the whole of b removes "b" but leaves b2 and
  // b5.
  EXPECT_EQ(namer.text(mixed->items()), "a1 b2 b5");
}

class SelectionBoxTest : public drawfix::DrawingTest {};

TEST_F(SelectionBoxTest, OneItemUsesItsOwnBoxTwoTheirCommonBox)
{
  voDMD::Object* a = addMesh({drawfix::square(0, 0, 1, 0)});
  voDMD::Object* b = addMesh({drawfix::square(4, 0, 1, 2)});
  voDMG::SelectionSet none;
  // With nothing selected the box is unbounded, so callers must test for that before using its
  // corners.
  EXPECT_TRUE(voDMG::getBoundingBox(none).isUnbounded());
  voDMG::SelectionSet one;
  voDMG::ObjectSelector(one).add(a);
  const zeGeom::OrientedBox own = voDMG::getOrientedBox(one);
  const zeGeom::OrientedBox expected =
      a->findAttribute<voDMD::BoundingBox>()->getOrientedWorldSpace(document().getToleranceTable());
  EXPECT_EQ(own.getOrigin(), expected.getOrigin());
  voDMG::SelectionSet two;
  {
    voDMG::ObjectSelector selector(two);
    selector.add(a);
    selector.add(b);
  }
  const zeLinear::Range3d box = voDMG::getBoundingBox(two);
  // The first square covers x from -1 to 1 at z = 0, the second x from 3 to 5 at z = 2.
  EXPECT_EQ(box.getMin(), zeLinear::Point(-1, -1, 0));
  EXPECT_EQ(box.getMax(), zeLinear::Point(5, 1, 2));
  EXPECT_EQ(voDMG::getOrientedBox(two).getOrigin(), zeGeom::OrientedBox(box).getOrigin());
}

}  // namespace
