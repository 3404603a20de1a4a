#pragma once
// voDMG::ObjectDraw: the base of the draw of one document object. It marks
// itself (and its document draw) modified when its object changes or is
// undone, and emits only when modified (draw). It owns the draw system's
// DrawData for itself, so its destruction removes what it emitted.
//
// onDraw receives the draw context, the ranges of its object's items in the
// selection set and in the candidate set (empty ranges: not selected, not a
// candidate) and the draw policy of its class (may be null). getItem names the
// whole object; getSubObjectItem and createSnapItemFactory ask the subclass
// (defaults: an invalid item, no factory).

#include "docview/draw/selection_set.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"
#include "platform/gfxkit/hit_test.h"

namespace voDMD {
class Modification;
class Object;
}  // namespace voDMD

namespace voDMG {

class DocumentDraw;
class SnapItemFactory;

class ObjectDraw {
public:
  using ItemIterator = SelectionSet::const_iterator;

  ObjectDraw(DocumentDraw* documentDraw, voDMD::Object* object);
  ObjectDraw(const ObjectDraw&) = delete;
  ObjectDraw& operator=(const ObjectDraw&) = delete;
  virtual ~ObjectDraw();

  void setModified();
  bool isModified() const noexcept { return modified_; }
  void draw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
            ItemIterator candidateFirst, ItemIterator candidateLast, const ze::Reference<voGR::DrawPolicy>& policy);
  SelectionItem getItem(const voGR::HitRecord& record) const;
  SelectionItem getSubObjectItem(const voGR::HitRecord& record) const { return onGetSubObjectItem(record); }
  ze::Reference<SnapItemFactory> createSnapItemFactory(const voGR::HitRecord& record) const;
  voDMD::Object* getObject() const noexcept { return object_; }
  DocumentDraw* getDocumentDraw() const noexcept { return documentDraw_; }

protected:
  virtual void onDraw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
                      ItemIterator candidateFirst, ItemIterator candidateLast,
                      const ze::Reference<voGR::DrawPolicy>& policy) = 0;
  virtual SelectionItem onGetSubObjectItem(const voGR::HitRecord&) const { return SelectionItem(); }
  virtual ze::Reference<SnapItemFactory> onCreateSnapItemFactory(const voGR::HitRecord&) const;
  virtual void onObjectModified(const voDMD::Modification&) {}
  virtual void onObjectTxnModified() {}

private:
  void onObjectModified_(const voDMD::Modification& modification);
  void onObjectTxnModified_(voDMD::Object* object);

  DocumentDraw* documentDraw_;
  voDMD::Object* object_;
  bool modified_ = true;
  voGR::DrawData* drawData_ = nullptr;
  zeRTB::SignalBase connections_;
};

}  // namespace voDMG
