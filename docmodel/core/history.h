#pragma once
// voDMD::History: the attribute of a document's history object. It lends
// stable integer keys to what a modelling history must name later:
// sub-objects of document objects and plain values (item keys). The keys
// themselves belong to histkit's voHST::Manager, which the attribute makes
// and owns; the attribute keeps which key names which sub-object and the
// value of each item key.
//
// File form: history_packets.cpp.

#include "docmodel/core/attribute.h"
#include "docmodel/core/history_value.h"
#include "docmodel/core/sub_object.h"
#include "platform/basekit/containers.h"
#include "platform/histkit/manager.h"

#include <cstdint>

namespace voDMD {

// Every operation that changes the attribute needs a live modification of it
// (asserted by assertModCount: a check only) and records undo first.
//
// Merge (onMerge, when another document is merged into this one's): the
// incoming history's keys are renumbered by this manager and its sub-object
// keys and items are copied under the new keys. A document without a
// history counts as having an empty one. A sub-object whose owner stayed
// behind in the incoming document (it has an equal here) is redirected to
// that equal; one whose owner neither moved nor has an equal is not copied
// and its new key goes back to the manager, so no key names a deleted object.
//
// Destruction through the transaction manager returns every key to the
// manager and ends the manager (txnDestroy). Undo restores the maps and the
// manager pointer; the manager undoes its own state. Not cloned.
// Cost: O(log n) per key; retireKeys(object) and the sweeps O(n log n).
class History : public Attribute {
public:
  using Key = voHST::Key;
  using KeySet = voHST::KeySet;
  using KeySubObjMap = ze::map<Key, SubObject>;
  using SubObjKeyMap = ze::map<SubObject, Key>;
  using ItemMap = ze::map<Key, HistoryValue>;

  static History* create(Creator& creator, voDMD::Object* owner);
  // Reading constructor: bound to the read's transaction manager, no
  // manager until readPF reads it.
  explicit History(voPF::ReadInterface& ri);

  voHST::Manager* getManager() const noexcept { return manager_; }

  // After a file read: takes the manager read for this history unless it is
  // missing or already in `claimed` (then the history holds none and false
  // is returned); a claimed manager is added to `claimed`.
  bool claimManagerAfterRead(ze::vector<voHST::Manager*>& claimed);

  // A fresh key; the sub-object's earlier key, if any, stays in the
  // key-to-sub-object map while findKey answers the new one.
  Key allocKey(const SubObject& subObject);
  // A fresh item key holding the value.
  Key allocKey(bool value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(std::int32_t value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(double value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(const zeLinear::Normal& value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(const zeLinear::Vector& value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(const zeLinear::Line& value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(const zeLinear::Plane& value) { return allocItem(HistoryValue::of(value)); }
  Key allocKey(const zeLinear::AffineMatrix& value) { return allocItem(HistoryValue::of(value)); }

  // getSubObject, findKey, the item getters and setters: the key or
  // sub-object must be in the map concerned (check items with isItemKey).
  // Getters read the payload as the asked type (HistoryValue::get); setters
  // give the item the setter's tag.
  const SubObject& getSubObject(Key key) const { return keySubObj_.at(key); }
  Key findKey(const SubObject& subObject) const { return subObjKey_.at(subObject); }
  bool isItemKey(Key key) const { return items_.count(key) != 0; }

  bool getBool(Key key) const { return items_.at(key).get<bool>(); }
  std::int32_t getInt(Key key) const { return items_.at(key).get<std::int32_t>(); }
  double getDouble(Key key) const { return items_.at(key).get<double>(); }
  zeLinear::Normal getNormal(Key key) const { return items_.at(key).get<zeLinear::Normal>(); }
  zeLinear::Vector getVector(Key key) const { return items_.at(key).get<zeLinear::Vector>(); }
  zeLinear::Line getLine(Key key) const { return items_.at(key).get<zeLinear::Line>(); }
  zeLinear::Plane getPlane(Key key) const { return items_.at(key).get<zeLinear::Plane>(); }
  zeLinear::AffineMatrix getMatrix(Key key) const { return items_.at(key).get<zeLinear::AffineMatrix>(); }

  void setBool(Key key, bool value) { setItem(key, HistoryValue::of(value)); }
  void setInt(Key key, std::int32_t value) { setItem(key, HistoryValue::of(value)); }
  void setDouble(Key key, double value) { setItem(key, HistoryValue::of(value)); }
  void setNormal(Key key, const zeLinear::Normal& value) { setItem(key, HistoryValue::of(value)); }
  void setVector(Key key, const zeLinear::Vector& value) { setItem(key, HistoryValue::of(value)); }
  void setLine(Key key, const zeLinear::Line& value) { setItem(key, HistoryValue::of(value)); }
  void setPlane(Key key, const zeLinear::Plane& value) { setItem(key, HistoryValue::of(value)); }
  void setMatrix(Key key, const zeLinear::AffineMatrix& value) { setItem(key, HistoryValue::of(value)); }

  // A fresh item key holding a copy of item k's value.
  Key duplicateItemKey(Key key);
  // Tells the manager; the attribute does not change.
  void lockKeys(const KeySet& keys);
  // The manager deletes them; sub-object keys leave both maps, item keys lose
  // their item; then the orphan sweep: every orphaned key the manager reports
  // that names an item (not a sub-object) loses its item and goes back to the
  // manager (removeKey).
  void retireKeys(const KeySet& keys);
  // retireKeys of every key whose sub-object belongs to the object (an empty
  // set still tells the manager and sweeps).
  void retireKeys(voDMD::Object* object);
  // Tells the manager, then sweeps.
  void markKeysModified(const KeySet& keys, voHST::ModificationBase* modification);

  const KeySubObjMap& getKeySubObjMap() const noexcept { return keySubObj_; }
  const SubObjKeyMap& getSubObjKeyMap() const noexcept { return subObjKey_; }
  const ItemMap& getItemMap() const noexcept { return items_; }

  // Packet body: the history's own sub-packet (history_packets.cpp).
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  History(Creator& creator, voDMD::Object* owner);
  ~History() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnDestroyed() override;
  void onMerge(MergeMap& map) override;

private:
  Key allocItem(const HistoryValue& value);
  void setItem(Key key, const HistoryValue& value);
  void onKeysRetired(const KeySet& keys);
  // The orphan sweep: orphaned item keys lose their item and go back to the
  // manager.
  void sweepOrphans();
  void retireOrphanedItemKeys(const KeySet& orphans);
  void putSubObject(Key key, const SubObject& subObject);

  voHST::Manager* manager_ = nullptr;
  KeySubObjMap keySubObj_;
  SubObjKeyMap subObjKey_;
  ItemMap items_;
};

}  // namespace voDMD
