#pragma once
// voDMD::Attribute: one aspect of a document object (its mesh, transform,
// camera, parameters ...); the base of every concrete attribute.
//
// - Owner: the object whose list holds it. Later siblings: the attributes
//   after it in that list.
// - Instancing: attributes that share one content form a ring (next and
//   previous instance); an attribute on its own points to itself.
//   instance() links a new attribute made by onInstance before this one;
//   destroying an attribute through the manager takes it out of its ring.
// - Changes go through voDMD::Modification only. While a modification of the
//   attribute exists and has not finished sending, the active modification
//   count is above zero: setters check it with assertModCount() and call
//   transact() before they change a member.
// - Delivering a change (by Modification::send): unless the modification is
//   empty, record undo when isTransacted(), count it, onModified, then
//   onSiblingModified on every later sibling in order, then the owner's
//   modified signal, then its document's.
// - After undo or redo: onSiblingTxnModified on every later sibling, then the
//   owner's txnModified signal.
// - Undo restores owner, ring pointers and, when isTransacted(), the change
//   counter; the active modification count is never part of undo.
//
// The base hooks do nothing (onClone and onInstance return null, onCanCompare
// and onCanInstance answer false, isTransacted true). Overrides of the on...
// hooks of voTXN::Object call the base. Single-threaded.

#include "docmodel/core/sub_object.h"
#include "platform/basekit/containers.h"
#include "txnkit/object.h"

#include <cstdint>

namespace voPF {
class ReadInterface;
class WriteInterface;
}  // namespace voPF

namespace voDMD {

class CloneInfo;
class Creator;
class Document;
class MergeMap;
class Modification;
class Object;
class ValueBase;

class Attribute : public voTXN::Object {
public:
  voDMD::Object* owner() noexcept { return owner_; }
  const voDMD::Object* owner() const noexcept { return owner_; }
  Attribute* nextInstance() const noexcept { return next_; }
  Attribute* previousInstance() const noexcept { return prev_; }
  // Modifications delivered so far (diagnostics only).
  std::uint64_t changeCounter() const noexcept { return changes_; }

  void postOwnerAdded() { onPostOwnerAdded(); }
  void preOwnerRemoved() { onPreOwnerRemoved(); }

  bool canInstance() const { return onCanInstance(); }
  bool isInstanced() const noexcept { return prev_ != this; }
  // Only after canInstance() answered true: a new attribute owned by
  // `newOwner`, linked into this attribute's ring just before it.
  Attribute* instance(Creator& creator, voDMD::Object* newOwner);

  // Records this attribute as the info's original, then onClone.
  Attribute* clone(Creator& creator, CloneInfo& info) const;

  bool canCompare() const { return onCanCompare(); }
  int compare(const Attribute& other) const { return onCompare(other); }
  void merge(MergeMap& map) { onMerge(map); }

  void writeSubObject(voPF::WriteInterface& out, const SubObject& subObject) const
  {
    onWriteSubObject(out, subObject);
  }
  SubObject readSubObject(voPF::ReadInterface& in) { return onReadSubObject(in); }

  virtual bool isTransacted() const;

  // The inner sub-packet of the base part (core_packets.h): references to
  // the owner, the next and the previous instance.
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);
  // After a file read: false when `holder` is not this attribute's owner
  // (the holder then drops it); a ring the file left broken becomes a ring
  // of this attribute alone.
  bool settleAfterRead(const voDMD::Object* holder);
  // After a file read, before anything else is settled: every attribute
  // whose ring links do not agree both ways becomes a ring of its own, and
  // so, in turn, do the neighbours that pointed at it, so that no ring keeps
  // a link to an attribute that has left it. Linear in the attributes.
  static void settleRingsAfterRead(const ze::vector<Attribute*>& attributes);
  // After a file read, once its documents and objects are settled: the
  // references this attribute holds to attributes that the read ends (those
  // not listedIn the owner's document: a damaged file) are dropped
  // (onSettleReferences), so that none is left pointing at what was ended.
  virtual void settleReferencesAfterRead();
  // Whether `attribute`'s object is listed in `document` and holds it: only
  // such attributes outlive a read, so only they may stay referred to.
  static bool listedIn(const Document* document, const Attribute* attribute);

protected:
  Attribute(Creator& creator, voDMD::Object* owner);
  Attribute(Creator& creator, CloneInfo& info);
  // Reading constructor: bound to the read's transaction manager (which must
  // be set), no owner, alone in its ring until the file's references say
  // otherwise.
  explicit Attribute(voPF::ReadInterface& ri);
  ~Attribute() override;

  // True while a modification of this attribute is live (setters' check).
  bool assertModCount() const noexcept { return activeMods_ > 0; }
  // True while none is.
  bool assertNoMod() const noexcept { return activeMods_ == 0; }

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;
  void onTxnDestroyed() override;

  // Drops the references to attributes not listedIn `document` (null when
  // the attribute has no owner or the owner no document); the base holds none.
  virtual void onSettleReferences(const Document* document);
  // A reference to an attribute not listedIn `document` becomes null.
  template <class T>
  static void dropUnlisted(const Document* document, T*& attribute)
  {
    if (!listedIn(document, attribute)) attribute = nullptr;
  }

  virtual void onWriteSubObject(voPF::WriteInterface& out, const SubObject& subObject) const;
  virtual SubObject onReadSubObject(voPF::ReadInterface& in);
  virtual void onPostOwnerAdded();
  virtual void onPreOwnerRemoved();
  virtual bool onCanInstance() const;
  virtual Attribute* onClone(Creator& creator, CloneInfo& info) const;
  virtual Attribute* onInstance(Creator& creator, voDMD::Object* newOwner) const;
  virtual bool onCanCompare() const;
  virtual int onCompare(const Attribute& other) const;
  virtual void onMerge(MergeMap& map);
  virtual void onModified(const Modification& modification);
  virtual void onSiblingModified(const Modification& modification);
  virtual void onSiblingTxnModified(Attribute* sibling);

private:
  friend class Modification;
  friend class ValueBase;

  void modCreated(const Modification& modification);
  void modDestroyed(const Modification& modification);
  void modified(const Modification& modification);
  void siblingModified(const Modification& modification) { onSiblingModified(modification); }
  std::int32_t activeModCount() const noexcept { return activeMods_; }
  // Records undo for a value member (voDMD::ValueBase::transactOwner).
  void transactForValue() { transact(); }

  template <class F>
  void forEachLaterSibling(F&& visit);
  void leaveRing();

  voDMD::Object* owner_;
  Attribute* next_;
  Attribute* prev_;
  std::uint64_t changes_ = 0;
  std::int32_t activeMods_ = 0;
};

}  // namespace voDMD
