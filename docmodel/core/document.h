#pragma once
// voDMD::Document: the container of a user's model: an ordered list of
// objects (it owns them), two of which are made with the document (the
// camera object, then the history object), the stamps, the active material
// and the tolerance table. Adding, removing and deleting objects are undoable.
//
// Undo restores the object list and the active material; the camera,
// history and stamps pointers and the tolerances are not part of undo. The
// six signals are public members. Single-threaded.

#include "docmodel/core/tolerances.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/signals.h"
#include "txnkit/object.h"

namespace voHST {
class Manager;
}

namespace voPF {
class ReadInterface;
class WriteInterface;
}  // namespace voPF

namespace voDMD {

class Camera;
class History;
class LayeredMaterial;
class Material;
class MergeMap;
class Modification;
class Object;

class Document : public voTXN::Object {
public:
  using ObjectList = ze::list<voDMD::Object*>;

  zeRTB::Signal1<Document*> contentsDestroyed;
  zeRTB::Signal1<voDMD::Object*> objectAdded;
  zeRTB::Signal1<voDMD::Object*> objectRemoved;
  zeRTB::Signal1<const Modification&> modified;
  zeRTB::Signal1<Document*> txnModified;
  zeRTB::Signal1<Material*> activeMaterialChanged;

  // A new document; its list starts with a new object of the registered
  // camera class and one of the history class (voDMD::classNames), each added
  // with addObject; tolerances 1e-6 and two degrees. Needs an open
  // transaction.
  // Throws std::logic_error unless both classes are in the locator's class
  // registry.
  static Document* create(voTXN::Manager& manager);
  // Reading constructor (document files, core_packets.h): empty until
  // readPF. The packet writes every object's packet (history last, since
  // its sub-objects need their owners read), then the list of references in
  // list order with its count, the tolerances and the camera, history,
  // stamps and active-material references.
  explicit Document(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);
  // After a file read: keeps the listed objects that name this document,
  // once each, settles them, and clears the camera, history, stamps and
  // active-material pointers whose objects are not listed.
  void settleAfterRead();

  const ObjectList& getObjects() const noexcept { return objects_; }
  bool contains(const voDMD::Object* object) const;

  // Undo recorded, the object's document set, appended, its class's
  // postObjectAdded, then objectAdded.
  // Refuses (false, nothing changes) a null object, one that belongs to any
  // document, or one already listed.
  bool addObject(voDMD::Object* object);
  // Undo recorded, the class's preObjectRemoved, taken out, objectRemoved, its
  // document cleared, and the camera or history pointer cleared when it was
  // that object (undo brings the object back into the list but not the
  // pointer).
  // Refuses (false) a null object, one of another document, or one missing
  // from the list.
  bool removeObject(voDMD::Object* object);
  // removeObject and, when that succeeded, the object goes to the transaction
  // manager (undo can revive it).
  bool deleteObject(voDMD::Object* object);
  // Destroys every object other than the camera and history objects, front to
  // back, then the camera object, then the history object, fires
  // contentsDestroyed, and hands the document to its manager.
  void destroy();

  // The objects that hold the document's camera and history attributes; null
  // once removed.
  voDMD::Object* getCameraObject() const noexcept { return cameraObject_; }
  voDMD::Object* getHistoryObject() const noexcept { return historyObject_; }
  // The camera object's voDMD::Camera attribute; the camera object must be
  // present and hold one.
  Camera& camera();
  const Camera& camera() const;
  // The history object's History attribute, and the history manager it
  // holds; null when there is no history object or it holds no History.
  History* getHistory() const;
  voHST::Manager* getRelationManager() const;

  Material* getActiveMaterial() const noexcept { return activeMaterial_; }
  // Records undo, stores, fires activeMaterialChanged.
  void setActiveMaterial(Material* material);
  LayeredMaterial* getStamps() const noexcept { return stamps_; }
  // Records undo and stores; the pointer is not restored by undo.
  void setStamps(LayeredMaterial* stamps);

  const Tolerances& getToleranceTable() const noexcept { return tolerances_; }

  // Absorbs `other` (see document_merge.cpp); the caller destroys `other`
  // afterwards.
  void merge(Document& other);

protected:
  explicit Document(voTXN::Manager& manager);
  ~Document() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;

private:
  void initTolerances();
  void computeMergeMap(const Document& other, MergeMap& map) const;
  void mergeStamps(Document& other);
  void destroyContents();

  voDMD::Object* cameraObject_ = nullptr;
  voDMD::Object* historyObject_ = nullptr;
  ObjectList objects_;
  Tolerances tolerances_;
  LayeredMaterial* stamps_ = nullptr;
  Material* activeMaterial_ = nullptr;
};

// Walks a document's object list in order.
class DocumentObjectIterator {
public:
  explicit DocumentObjectIterator(const Document* document)
      : document_(document), at_(document->getObjects().begin())
  {
  }

  bool valid() const noexcept { return at_ != document_->getObjects().end(); }
  voDMD::Object* getObject() const { return *at_; }
  void next() { ++at_; }
  void reset() { at_ = document_->getObjects().begin(); }

private:
  const Document* document_;
  Document::ObjectList::const_iterator at_;
};

}  // namespace voDMD
