// The history attribute: keys for sub-objects and values, retiring and the
// orphan sweep, undo, and merging documents.

#include "docmodel/core/tests/history_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

using namespace dmtest;
using voDMD::History;
using voDMD::HistoryValue;
using Key = History::Key;

// The key-to-sub-object map as (key, owner, data1) triples, for comparisons.
using SubObjEntries = std::vector<std::tuple<Key, voDMD::Object*, std::intptr_t>>;
// Copies the map into plain values, so a list taken before a change can be compared after an undo.
// Owners are compared by address, not by content.
SubObjEntries entries(const History& h)
{
  SubObjEntries out;
  for (const auto& [k, s] : h.getKeySubObjMap()) out.emplace_back(k, s.owner(), s.data1Int());
  return out;
}

class HistoryTest : public HistorySessionTest {};

TEST_F(HistoryTest, DocumentFindsItsHistoryAndManager)
{
  ASSERT_NE(doc().getHistory(), nullptr);
  EXPECT_EQ(doc().getHistory()->owner(), doc().getHistoryObject());
  EXPECT_EQ(doc().getRelationManager(), doc().getHistory()->getManager());
  EXPECT_NE(doc().getRelationManager(), nullptr);
  // Both getters depend on the history object being present, and return null once it is deleted.
  session.transaction([&] { doc().deleteObject(doc().getHistoryObject()); });
  EXPECT_EQ(doc().getHistory(), nullptr);
  EXPECT_EQ(doc().getRelationManager(), nullptr);
}

TEST_F(HistoryTest, AllocKeyTwiceForOneSubObject)
{
  voDMD::Object* o = make(probeClassName);
  const voDMD::SubObject s = sub(o, 7);
  Key first = 0, second = 0;
  change([&](History& h) {
    // Each call hands out a new key, even for a sub-object that already has one.
    first = h.allocKey(s);
    second = h.allocKey(s);
  });
  EXPECT_NE(first, second);
  EXPECT_EQ(history().findKey(s), second);
  EXPECT_EQ(history().getSubObject(first).owner(), o);
  EXPECT_EQ(history().getSubObject(second).data1Int(), 7);
  // Both keys still lead to the sub-object, but the reverse map has one entry per sub-object and
  // names the latest key: two entries one way, one the other.
  EXPECT_EQ(history().getKeySubObjMap().size(), 2u);
  EXPECT_EQ(history().getSubObjKeyMap().size(), 1u);
  EXPECT_TRUE(history().getManager()->hasKey(first));
  EXPECT_TRUE(history().getManager()->hasKey(second));
}

// One case per value kind: allocate, read back, check the tag.
struct ValueCase {
  const char* name;
  std::function<Key(History&)> alloc;
  std::function<bool(const History&, Key)> readsBack;
  std::int32_t tag;
};

// At namespace scope because the lambdas in the table below capture nothing and can name only such
// objects.
const zeLinear::Plane plane(zeLinear::Point(1, 2, 3), zeLinear::Normal(0, 0, 1));
const zeLinear::Line line(zeLinear::Point(4, 5, 6), zeLinear::Normal(1, 1, 0));
const zeLinear::AffineMatrix matrix = zeLinear::AffineMatrix().translate(1, -2, 3).rotateZ(0.5);

const ValueCase valueCases[] = {
    {"bool", [](History& h) { return h.allocKey(true); }, [](const History& h, Key k) { return h.getBool(k); },
     HistoryValue::Bool},
    {"int", [](History& h) { return h.allocKey(std::int32_t{-42}); },
     [](const History& h, Key k) { return h.getInt(k) == -42; }, HistoryValue::Int},
    {"double", [](History& h) { return h.allocKey(2.5); }, [](const History& h, Key k) { return h.getDouble(k) == 2.5; },
     HistoryValue::Double},
    {"normal", [](History& h) { return h.allocKey(zeLinear::Normal::y); },
     [](const History& h, Key k) { return h.getNormal(k) == zeLinear::Normal::y; }, HistoryValue::Normal},
    {"vector", [](History& h) { return h.allocKey(zeLinear::Vector(1, 2, 3)); },
     [](const History& h, Key k) { return h.getVector(k) == zeLinear::Vector(1, 2, 3); }, HistoryValue::Vector},
    {"line", [](History& h) { return h.allocKey(line); }, [](const History& h, Key k) { return h.getLine(k) == line; },
     HistoryValue::Line},
    {"plane", [](History& h) { return h.allocKey(plane); },
     [](const History& h, Key k) { return h.getPlane(k) == plane; }, HistoryValue::Plane},
    {"matrix", [](History& h) { return h.allocKey(matrix); },
     [](const History& h, Key k) { return h.getMatrix(k) == matrix; }, HistoryValue::Matrix},
};

TEST_F(HistoryTest, ItemKeysHoldTheirValues)
{
  // All cases share one history, whose items pile up from case to case; the checks go by key and
  // are not disturbed by that.
  for (const ValueCase& c : valueCases) {
    SCOPED_TRACE(c.name);
    Key k = 0, copy = 0;
    change([&](History& h) {
      k = c.alloc(h);
      // The copy is an item with its own key and the same value.
      copy = h.duplicateItemKey(k);
    });
    ASSERT_TRUE(history().isItemKey(k));
    EXPECT_TRUE(c.readsBack(history(), k));
    EXPECT_TRUE(c.readsBack(history(), copy));
    EXPECT_NE(k, copy);
    EXPECT_EQ(history().getItemMap().at(k).tag(), c.tag);
  }
}

TEST_F(HistoryTest, SetterChangesTheItemsKind)
{
  Key k = 0;
  change([&](History& h) { k = h.allocKey(plane); });
  // The setter keeps the key and replaces value and tag together.
  change([&](History& h) { h.setInt(k, 9); });
  EXPECT_EQ(history().getItemMap().at(k).tag(), HistoryValue::Int);
  EXPECT_EQ(history().getInt(k), 9);
  // A getter for the wrong kind does not fail, so the caller has to check the tag where the
  // difference matters.
  EXPECT_EQ(history().getPlane(k), zeLinear::Plane()) << "another kind reads as the default";
}

TEST_F(HistoryTest, RetiringAnItemKeyAlsoReturnsOrphanedItems)
{
  Key k = 0, k2 = 0, kept = 0;
  change([&](History& h) {
    k = h.allocKey(1.0);
    k2 = h.allocKey(2.0);
    kept = h.allocKey(3.0);
  });
  change([&](History& h) {
    // k2 is deleted behind the history's back: the manager reports it orphaned.
    h.getManager()->requestDeletion({k2});
    h.retireKeys({k});
  });
  EXPECT_FALSE(history().isItemKey(k));
  EXPECT_FALSE(history().isItemKey(k2));
  EXPECT_TRUE(history().isItemKey(kept));
  // The two keys end differently: the orphan k2 disappears from the manager altogether, while the
  // retired k stays there, marked as deleted.
  EXPECT_FALSE(history().getManager()->hasKey(k2)) << "the orphaned item key goes back to the manager";
  EXPECT_TRUE(history().getManager()->keys().at(k).deleted);
}

TEST_F(HistoryTest, RetiringSubObjectKeysLeavesBothMaps)
{
  voDMD::Object* a = make(probeClassName);
  voDMD::Object* b = make(probeClassName);
  Key ka = 0, ka2 = 0, kb = 0;
  change([&](History& h) {
    ka = h.allocKey(sub(a, 1));
    ka2 = h.allocKey(sub(a, 2));
    kb = h.allocKey(sub(b, 1));
  });
  // This overload takes an object and retires the keys of all its sub-objects, here ka and ka2. kb
  // survives although its data is also 1, because its owner is b.
  change([&](History& h) { h.retireKeys(a); });
  EXPECT_EQ(entries(history()), (SubObjEntries{{kb, b, 1}}));
  // The reverse map has to shrink with the forward one, or findKey() would still return retired
  // keys.
  EXPECT_EQ(history().getSubObjKeyMap().size(), 1u);
  EXPECT_TRUE(history().getManager()->keys().at(ka).deleted);
  EXPECT_TRUE(history().getManager()->keys().at(ka2).deleted);
  EXPECT_FALSE(history().getManager()->keys().at(kb).deleted);
}

TEST_F(HistoryTest, SweepsRunWithoutKeysOfTheirOwn)
{
  // retireKeys of an object without keys, and markKeysModified, still sweep.
  const std::function<void(History&, Key)> sweepers[] = {
      [this](History& h, Key) { h.retireKeys(make(probeClassName)); },
      [](History& h, Key k) { h.markKeysModified({k}, nullptr); },
  };
  // Each round makes its own orphan, so the second sweep cannot profit from the first.
  for (const auto& sweep : sweepers) {
    Key orphan = 0, live = 0;
    change([&](History& h) {
      orphan = h.allocKey(1);
      live = h.allocKey(2);
      // The orphan is made in one transaction and swept in the next, so the sweep must find it
      // through the manager and not through its own arguments.
      h.getManager()->requestDeletion({orphan});
    });
    change([&](History& h) { sweep(h, live); });
    EXPECT_FALSE(history().isItemKey(orphan));
    EXPECT_FALSE(history().getManager()->hasKey(orphan));
    EXPECT_TRUE(history().isItemKey(live));
  }
}

TEST_F(HistoryTest, LockKeysTellsTheManagerOnly)
{
  Key k = 0;
  change([&](History& h) { k = h.allocKey(true); });
  change([&](History& h) { h.lockKeys({k}); });
  EXPECT_TRUE(history().getManager()->keys().at(k).locked);
  // The lock is kept in the manager's key state; the history's item stays where it was.
  EXPECT_TRUE(history().isItemKey(k));
}

TEST_F(HistoryTest, UndoAndRedoRestoreMapsAndManager)
{
  voDMD::Object* o = make(probeClassName);
  Key ks = 0, ki = 0;
  change([&](History& h) {
    ks = h.allocKey(sub(o, 3));
    ki = h.allocKey(matrix);
  });
  const SubObjEntries afterAlloc = entries(history());
  // Two edits in one transaction, so a single undo has to take back both. setBool() also changes
  // the kind of a matrix item, which means undo must restore the tag as well as the value.
  change([&](History& h) {
    h.setBool(ki, true);
    h.retireKeys({ks});
  });
  ASSERT_TRUE(history().getKeySubObjMap().empty());

  ASSERT_TRUE(session.undo());
  // The first undo brings back the state after allocation, in the forward map, the reverse map and
  // the manager alike.
  EXPECT_EQ(entries(history()), afterAlloc);
  EXPECT_EQ(history().findKey(sub(o, 3)), ks);
  EXPECT_EQ(history().getMatrix(ki), matrix);
  EXPECT_FALSE(history().getManager()->keys().at(ks).deleted);

  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(history().getKeySubObjMap().empty());
  EXPECT_FALSE(history().isItemKey(ki));
  // Undoing the allocation removes the key from the manager entirely, whereas retiring it only
  // marked it as deleted.
  EXPECT_FALSE(history().getManager()->hasKey(ks));

  ASSERT_TRUE(session.redo());
  // Two redos replay the allocation and then the edits, ending where the test stood before the
  // first undo.
  ASSERT_TRUE(session.redo());
  EXPECT_TRUE(history().getKeySubObjMap().empty());
  EXPECT_TRUE(history().getBool(ki));
  EXPECT_TRUE(history().getManager()->keys().at(ks).deleted);
}

// Merging a second document: keys renumbered by the receiving manager.
class HistoryMergeTest : public HistorySessionTest {
protected:
  // The caller ends the document with destroy(); the fixture does not keep track of it.
  voDMD::Document* makeOther()
  {
    voDMD::Document* other = nullptr;
    session.transaction([&] { other = voDMD::Document::create(session.txnManager()); });
    return other;
  }
  void merge(voDMD::Document* other)
  {
    session.transaction([&] { doc().merge(*other); });
  }
  void destroy(voDMD::Document* other)
  {
    session.transaction([&] { other->destroy(); });
  }
};

TEST_F(HistoryMergeTest, MergeRenumbersKeysThroughTheMap)
{
  Key own = 0;
  // Both histories number their keys from the start, so this key collides with an incoming one
  // unless the merge renumbers.
  change([&](History& h) { own = h.allocKey(5); });

  voDMD::Document* other = makeOther();
  voDMD::Object* moved = make(probeClassName, true, other);
  voDMD::Object* matchedThere = makePair(4, other);
  voDMD::Object* matchedHere = makePair(4);
  voDMD::Object* staysBehind = other->getCameraObject();
  // The second argument picks the other document's history. Its four keys cover the four fates: an
  // object that moves, one replaced by its equal, one left behind, and a plain value.
  change(
      [&](History& h) {
        h.allocKey(sub(moved, 1));
        h.allocKey(sub(matchedThere, 2));
        h.allocKey(sub(staysBehind, 3));
        h.allocKey(zeLinear::Vector(0, 1, 0));
      },
      other);
  voHST::KeySet before;
  for (const auto& [k, state] : history().getManager()->keys()) before.insert(k);

  merge(other);
  destroy(other);

  const History& h = history();
  // The new numbers are not fixed in the test; the keys added by the merge are found as those that
  // were not there before.
  voHST::KeySet added;
  for (const auto& [k, state] : h.getManager()->keys())
    if (!before.count(k)) added.insert(k);
  // Four incoming keys get new numbers, and the camera's is given back because its object did not
  // come along: 4 - 1 = 3.
  EXPECT_EQ(added.size(), 3u) << "the object left behind returns its new key";
  EXPECT_TRUE(h.isItemKey(own));
  EXPECT_EQ(h.getInt(own), 5);

  const Key newMoved = h.findKey(sub(moved, 1));
  // Looked up through the receiving object: the key now refers to matchedHere, with the data 2 it
  // had on matchedThere.
  const Key newMatched = h.findKey(sub(matchedHere, 2));
  EXPECT_TRUE(added.count(newMoved));
  EXPECT_TRUE(added.count(newMatched));
  EXPECT_EQ(moved->getDocument(), &doc());
  EXPECT_EQ(h.getKeySubObjMap().size(), 2u);
  Key newItem = 0;
  // A value has no sub-object to look it up by. The tag is enough here, since the receiving
  // history's own item is an Int.
  for (const auto& [k, v] : h.getItemMap())
    if (v.tag() == HistoryValue::Vector) newItem = k;
  EXPECT_TRUE(added.count(newItem));
  EXPECT_EQ(h.getVector(newItem), zeLinear::Vector(0, 1, 0));
  // Ascending incoming keys keep their order under the new numbering.
  EXPECT_LT(newMoved, newMatched);
  EXPECT_LT(newMatched, newItem);

}

TEST_F(HistoryMergeTest, UndoOfAMergeRestoresTheReceivingHistory)
{
  change([&](History& h) { h.allocKey(5); });
  voDMD::Document* other = makeOther();
  voDMD::Object* moved = make(probeClassName, true, other);
  change([&](History& h) { h.allocKey(sub(moved, 1)); }, other);
  // Copies, not references, so they keep the state before the merge.
  const auto keysBefore = history().getManager()->keys();
  const auto itemsBefore = history().getItemMap();

  merge(other);
  EXPECT_EQ(history().getKeySubObjMap().size(), 1u);
  ASSERT_TRUE(session.undo());
  EXPECT_TRUE(history().getKeySubObjMap().empty());
  EXPECT_TRUE(history().getSubObjKeyMap().empty());
  EXPECT_EQ(history().getItemMap(), itemsBefore);
  // The manager's keys must return to their old state too, or numbers handed out by the undone
  // merge would stay taken.
  EXPECT_EQ(history().getManager()->keys(), keysBefore);
  ASSERT_TRUE(session.redo());
  EXPECT_EQ(history().getKeySubObjMap().size(), 1u);
  // Runs after the redo, when `moved` belongs to doc() again and is not destroyed with the other
  // document.
  destroy(other);
}

TEST_F(HistoryMergeTest, DocumentWithoutHistoryMergesAsEmpty)
{
  Key own = 0;
  change([&](History& h) { own = h.allocKey(1.5); });
  voDMD::Document* other = makeOther();
  voDMD::Object* moved = make(probeClassName, true, other);
  // Deleting the history object leaves a document whose getHistory() is null, the case that merge
  // has to take as a history without keys.
  session.transaction([&] { other->deleteObject(other->getHistoryObject()); });
  ASSERT_EQ(other->getHistory(), nullptr);

  merge(other);
  destroy(other);
  // Objects still move without an incoming history; the receiving history keeps its one item and
  // one key unchanged.
  EXPECT_EQ(moved->getDocument(), &doc());
  EXPECT_EQ(history().getItemMap().size(), 1u);
  EXPECT_EQ(history().getManager()->keys().size(), 1u);
  EXPECT_EQ(history().getDouble(own), 1.5);
}

}  // namespace
