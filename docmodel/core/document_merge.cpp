// Merging another document into this one (import).
//
// 1. Undo is recorded on both documents.
// 2. The merge map: every object of the other document that has an equal
//    here (same class, the class's compare gives 0) maps to the first such
//    equal in list order.
// 3. The other objects, except the other document's camera and history
//    objects, move over in list order: the other document fires
//    objectRemoved, the object records undo and takes this document, and is
//    appended here. Then each leaves the other list and this document fires
//    objectAdded. Moved objects run neither postOwnerAdded nor
//    preOwnerRemoved.
// 4. Every object here, moved ones included, is merged by its class with the
//    map (attributes redirect references to the other document's objects).
// 5. The other document's active material is cleared without a signal.
// The stamps do not take part yet: no layered material type exists to merge
// them. Costs O(n log n) class comparisons for n objects.

#include "docmodel/core/class.h"
#include "docmodel/core/document.h"
#include "docmodel/core/merge_map.h"
#include "docmodel/core/object.h"

#include <functional>

namespace voDMD {

namespace {

// Class identity (by address) first, then the class's own order.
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
}

void Document::merge(Document& other)
{
  transact();
  other.transact();
  MergeMap map(&other);
  computeMergeMap(other, map);

  ze::vector<ObjectList::iterator> moved;
  for (auto at = other.objects_.begin(); at != other.objects_.end(); ++at) {
    voDMD::Object* object = *at;
    if (map.contains(object) || object == other.cameraObject_ || object == other.historyObject_) continue;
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

  for (voDMD::Object* object : objects_)
    if (const Class* cls = object->getClass()) cls->merge(*object, map);
  other.activeMaterial_ = nullptr;
}

}  // namespace voDMD
