#pragma once
// voDMG::DocumentDraw: one draw per object of a document whose class has a
// draw factory, kept in step with the document (objects added and removed,
// undo and redo), and emitted into the draw system when changed.
//
// - Factories are keyed by the dynamic type of the object's class; the mesh
//   draw's (voDMD::MeshClass) is registered at construction. An object whose
//   class has no factory has no draw and is offered again at every rebuild.
// - update() rebuilds the draw map when needed; draw() also emits every
//   modified draw through one context of the document's draw identifier
//   (allocated by the first draw that finds something modified), handing each
//   draw its ranges in the SelectionSet and CandidateSet services and the
//   policy of its class. A draw() with nothing modified emits nothing.
// - setDrawPolicy marks modified the draws of exactly that class.
// - onSelectionModified marks modified the draws of the listed items'
//   objects (connect it to the selection sets' sigItemsChanged).
// - destroy() deletes every draw, frees the identifier (when one was
//   allocated) and deletes the document draw.
// The draw system, selection set and candidate set must be registered in the
// locator before the first draw(). Shell thread only.

#include "docview/draw/object_draw.h"
#include "platform/basekit/containers.h"
#include "platform/basekit/hasher.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

#include "corekit/broadcaster.h"

#include <functional>
#include <span>
#include <map>

namespace voDMD {
class Document;
class Object;
}  // namespace voDMD

namespace voDMG {

class DocumentDraw {
public:
  using Factory = std::function<ObjectDraw*(DocumentDraw*, voDMD::Object*)>;

  explicit DocumentDraw(voDMD::Document* document);
  DocumentDraw(const DocumentDraw&) = delete;
  DocumentDraw& operator=(const DocumentDraw&) = delete;

  void setDrawFactory(ze::TypeInfo documentClass, Factory factory);
  void setDrawPolicy(ze::TypeInfo drawClass, const ze::Reference<voGR::DrawPolicy>& policy);
  ze::Reference<voGR::DrawPolicy> getDrawPolicy(ze::TypeInfo drawClass) const;
  ObjectDraw* getDraw(voDMD::Object* object) const;
  void setDraw(voDMD::Object* object, ObjectDraw* draw);
  void resetDraw(voDMD::Object* object);
  void update() { rebuild(); }
  void draw();
  void onSelectionModified(const SelectionItems& items);
  void setModified() { modified_ = true; }
  int getID() const noexcept { return id_; }
  voDMD::Document* getDocument() const noexcept { return document_; }
  void destroy();

private:
  ~DocumentDraw();

  void onObjectAdded(voDMD::Object* object);
  void onObjectRemoved(voDMD::Object* object);
  void onTxnModified(voDMD::Document* document);
  void rebuild();
  void markMembersDirty(ze::TypeInfo drawClass);
  // Makes the object's draw when its class has a factory.
  void addObject(voDMD::Object* object);
  void deleteDraws();

  voDMD::Document* document_;
  int id_ = -1;
  ze::ptr_hash_map<voDMD::Object, ObjectDraw*> draws_;
  std::map<ze::TypeInfo, ze::Reference<voGR::DrawPolicy>> policies_;
  ze::hash_map<ze::TypeInfo, Factory> factories_;
  bool modified_ = true;
  bool rebuild_ = true;
  zeRTB::SignalBase connections_;
};

// Broadcast by the shell right after it makes a document draw, so that
// modules register their draw factories before the first rebuild.
class RegisterObjectDrawMsg : public voSupport::Broadcaster::Message {
public:
  explicit RegisterObjectDrawMsg(DocumentDraw& draw) : draw_(&draw) {}
  DocumentDraw& documentDraw() const noexcept { return *draw_; }

private:
  DocumentDraw* draw_;
};

// The start-up function of one of the library's modules.
using ModuleStart = void (*)();

// Runs the given start-up functions of the library's modules, in order. The
// layer above names the modules (the shell: the fabrication draws), so the
// generic drawing code knows none of them. Each module keeps its own guard
// against a second subscription.
void initialize(std::span<const ModuleStart> modules);

}  // namespace voDMG
