/*
 * Turns changes of a document object into at most one onDraw per draw call. Both object signals go
 * through a private handler that marks this draw and its document draw modified before it calls
 * the subclass hook. The next draw runs onDraw and clears the mark, and further calls return at
 * once until something sets it again.
 */
#include "docview/draw/object_draw.h"

#include "docview/draw/document_draw.h"
#include "docview/draw/snap_item.h"

#include "docmodel/core/object.h"

#include "corekit/call_info.h"

namespace voDMG {

ObjectDraw::ObjectDraw(DocumentDraw* documentDraw, voDMD::Object* object) : documentDraw_(documentDraw), object_(object)
{
  connections_.addCallback(object->modified, zeRTB::bind(this, &ObjectDraw::onObjectModified_));
  connections_.addCallback(object->txnModified, zeRTB::bind(this, &ObjectDraw::onObjectTxnModified_));
  // Without a draw system the pointer stays null, and the delete in the destructor then does
  // nothing.
  if (voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>()) drawData_ = system->getDrawData(this, true);
}

ObjectDraw::~ObjectDraw() { delete drawData_; }

void ObjectDraw::setModified()
{
  modified_ = true;
  if (documentDraw_) documentDraw_->setModified();
}

void ObjectDraw::draw(voGR::DrawContext& context, ItemIterator selectionFirst, ItemIterator selectionLast,
                      ItemIterator candidateFirst, ItemIterator candidateLast,
                      const ze::Reference<voGR::DrawPolicy>& policy)
{
  if (!modified_) return;
  onDraw(context, selectionFirst, selectionLast, candidateFirst, candidateLast, policy);
  // Cleared last: an onDraw that throws leaves the mark set, so the next call draws again.
  modified_ = false;
}

SelectionItem ObjectDraw::getItem(const voGR::HitRecord&) const { return SelectionItem(object_); }

ze::Reference<SnapItemFactory> ObjectDraw::createSnapItemFactory(const voGR::HitRecord& record) const
{
  return onCreateSnapItemFactory(record);
}

ze::Reference<SnapItemFactory> ObjectDraw::onCreateSnapItemFactory(const voGR::HitRecord&) const { return {}; }

void ObjectDraw::onObjectModified_(const voDMD::Modification& modification)
{
  // Marked first, so the subclass hook already sees isModified() as true.
  setModified();
  onObjectModified(modification);
}

void ObjectDraw::onObjectTxnModified_(voDMD::Object*)
{
  setModified();
  onObjectTxnModified();
}

}  // namespace voDMG
