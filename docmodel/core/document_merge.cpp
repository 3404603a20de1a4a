// Merging another document into this one (import).
//
// 1. Undo is recorded on both documents.
// 2. The merge map: every object of the other document that has an equal
//    here (same class, the class's compare gives 0) maps to the first such
//    equal in list order; the owner of the other's stamps, when it has no
//    equal, maps to the owner of these stamps.
// 3. The other objects, except the other document's camera, history and
//    stamps objects, move over in list order: the other document fires
//    objectRemoved, the object records undo and takes this document, and is
//    appended here. Then each leaves the other list and this document fires
//    objectAdded. Moved objects run neither postOwnerAdded nor
//    preOwnerRemoved.
// 4. The other's stamps are merged into these (their layers move here).
// 5. Every object here, moved ones included, is merged by its class with the
//    map (attributes redirect references to the other document's objects).
// 6. The other document's active material is cleared without a signal.
// Missing stamps count as empty: an import without stamps merges none, and
// when only the other document has stamps their object moves over like any
// other and becomes this document's stamps (so its layers are kept).
// Costs O(n log n) class comparisons for n objects.

#include "docmodel/core/class.h"
#include "docmodel/core/document.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/merge_map.h"
#include "docmodel/core/object.h"

#include <functional>

namespace voDMD {

namespace {

// Class identity (by address) first, then the class's own order.
voDMD::Object* stampsObject(const Document& document)
{
  const LayeredMaterial* stamps = document.getStamps();
  return stamps ? const_cast<voDMD::Object*>(stamps->owner()) : nullptr;
}

struct MergeOrder {
  bool operator()(const voDMD::Object* a, const voDMD::Object* b) const
  {
    const Class* ca = a->getClass();
    const Class* cb = b->getClass();
    if (ca != cb) return std::less<const Class*>{}(ca, cb);
    if (!ca) return std::less<const voDMD::Object*>{}(a, b);
    return ca->compare(*a, *b) < 0;
  }
};

}  // namespace

void Document::computeMergeMap(const Document& other, MergeMap& map) const
{
  // Of several equal objects here, the set keeps the first in list order.
  const ze::set<voDMD::Object*, MergeOrder> equals(objects_.begin(), objects_.end());
  for (voDMD::Object* incoming : other.objects_) {
    auto equal = equals.find(incoming);
    if (equal != equals.end()) map.add(incoming, *equal);
  }
  voDMD::Object* incomingStamps = stampsObject(other);
  voDMD::Object* receivingStamps = stampsObject(*this);
  if (incomingStamps && receivingStamps && !map.contains(incomingStamps)) map.add(incomingStamps, receivingStamps);
}

void Document::merge(Document& other)
{
  transact();
  other.transact();
  MergeMap map(&other);
  computeMergeMap(other, map);

  // Stamps stay behind only when they merge into stamps here.
  voDMD::Object* stayingStamps = stamps_ ? stampsObject(other) : nullptr;
  ze::vector<ObjectList::iterator> moved;
  for (auto at = other.objects_.begin(); at != other.objects_.end(); ++at) {
    voDMD::Object* object = *at;
    if (map.contains(object) || object == other.cameraObject_ || object == other.historyObject_ ||
        object == stayingStamps)
      continue;
    other.objectRemoved.emit(object);
    object->setDocument(this);
    objects_.push_back(object);
    moved.push_back(at);
  }
  for (ObjectList::iterator at : moved) {
    voDMD::Object* object = *at;
    other.objects_.erase(at);
    objectAdded.emit(object);
  }
  mergeStamps(other);

  for (voDMD::Object* object : objects_)
    if (const Class* cls = object->getClass()) cls->merge(*object, map);
  other.activeMaterial_ = nullptr;
}

void Document::mergeStamps(Document& other)
{
  if (!other.stamps_) return;
  if (stamps_) {
    stamps_->merge(*other.stamps_);
  } else if (other.stamps_->owner()->getDocument() == this) {
    setStamps(other.stamps_);
    other.stamps_ = nullptr;
  }
}

}  // namespace voDMD
