// Documents, objects and the attribute base part in document files, and the
// settling of what a file read left (see core_packets.h).

#include "corekit/call_info.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/document.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/material.h"
#include "docmodel/core/object.h"

#include <algorithm>
#include <cstdint>

namespace voDMD {

namespace {

// Every list entry is at least a reference's tag and id.
constexpr std::size_t minReferenceBytes = 2;

// Filters the list in place and keeps its order: the first occurrence of each non-null item that
// `keep` accepts stays. With everything accepted, [a, null, b, a] becomes [a, b]. `keep` runs
// before the search for duplicates, so it is also called for repeated entries and must tolerate
// that.
template <class List, class Keep>
void keepOnce(List& list, Keep keep)
{
  List kept;
  for (auto* item : list)
    if (item && keep(item) && std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(item);
  list.swap(kept);
}

// Reads a count, then that many references, appending those that resolve
// at once (each packet comes just before its reference); null, later or
// unknown ones are skipped. Each reference gets a slot that stays alive
// until the read ends, in case the read patches it later.
template <class List, class Slot>
void readReferenceList(ioReadContext& r, List& list, Slot nextSlot)
{
  std::int32_t n = 0;
  r.readCount(n, minReferenceBytes);
  for (std::int32_t i = 0; i < n && r.isOK(); ++i) {
    // Bound as a reference to the pointer, so that the read fills the interface's long-lived slot
    // and not a local copy that is gone after this pass.
    auto*& slot = nextSlot();
    if (r.readReference(slot) && slot) list.push_back(slot);
  }
}

}  // namespace

// --- attribute base part -------------------------------------------------

void Attribute::writePF(voPF::WriteInterface& wi) const
{
  // readPF takes the three references in this same order; a change here has to be made there too.
  ioWriteContext& w = wi.context();
  w.startSubPacket();
  w.writeReference(owner_);
  w.writeReference(next_);
  w.writeReference(prev_);
  w.endSubPacket();
}

void Attribute::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  changes_ = 0;
  if (!r.startSubPacket()) return;
  // Members stay put until the file's references are resolved.
  r.readReference(owner_);
  r.readReference(next_);
  r.readReference(prev_);
  r.endSubPacket();
}

// Makes every attribute whose neighbours do not point back at it a ring of one. Doing so can break
// a neighbour that was consistent until then, so the neighbours are checked again. Take the ring
// a, b, c with c's prev_ damaged to a: a passes, b fails because c does not point back, and
// resetting b then makes a and c fail, so all three end up alone. The loop ends because an
// attribute is reset at most once and queues at most two others.
void Attribute::settleRingsAfterRead(const ze::vector<Attribute*>& attributes)
{
  ze::vector<Attribute*> work(attributes.begin(), attributes.end());
  while (!work.empty()) {
    Attribute* a = work.back();
    work.pop_back();
    if (!a || (a->next_ == a && a->prev_ == a)) continue;
    if (a->next_ && a->prev_ && a->next_->prev_ == a && a->prev_->next_ == a) continue;
    // Queued before the reset below, which overwrites the only pointers to them.
    for (Attribute* neighbour : {a->next_, a->prev_})
      if (neighbour) work.push_back(neighbour);
    a->next_ = a->prev_ = a;
  }
}

// The hook receives null when the attribute has no owner, or when its owner has no document.
void Attribute::settleReferencesAfterRead() { onSettleReferences(owner_ ? owner_->getDocument() : nullptr); }

void Attribute::onSettleReferences(const Document*) {}

// True only when the document lists the attribute's owner and that owner lists the attribute. The
// owner is compared as a bare pointer first and dereferenced only once it was found in the
// document's list, so an owner that is null or not listed gives false.
bool Attribute::listedIn(const Document* document, const Attribute* attribute)
{
  if (!document || !attribute) return false;
  const auto& objects = document->getObjects();
  if (std::find(objects.begin(), objects.end(), attribute->owner()) == objects.end()) return false;
  // A damaged file may name an owner whose list does not hold the attribute;
  // the reader ends such attributes.
  const auto& held = attribute->owner()->getAttributes();
  return std::find(held.begin(), held.end(), attribute) != held.end();
}

// Repairs and judges in one call: an attribute with one-sided ring links becomes a ring of one,
// then the result says whether `holder` really is its owner. If objects x and y both list an
// attribute whose owner is x, it stays in x's list and drops out of y's.
bool Attribute::settleAfterRead(const voDMD::Object* holder)
{
  if (!next_ || !prev_ || next_->prev_ != this || prev_->next_ != this) next_ = prev_ = this;
  return holder && owner_ == holder;
}

// The base part ends up inside two sub-packets, this one and the one Attribute::writePF opens
// itself; readBasePF has to open both as well.
void writeBasePF(voPF::WriteInterface& wi, const Attribute& attribute)
{
  ioWriteContext& w = wi.context();
  w.startSubPacket();
  attribute.writePF(wi);
  w.endSubPacket();
}

void readBasePF(voPF::ReadInterface& ri, Attribute& attribute)
{
  ioReadContext& r = ri.context();
  if (!r.startSubPacket()) return;
  attribute.readPF(ri);
  r.endSubPacket();
}

// --- objects ---------------------------------------------------------------

Object::Object(voPF::ReadInterface& ri) : voTXN::Object(*ri.txnMgr()), class_(nullptr)
{
  // class_ stays null until readPF has looked up the class name from the file.
  if (ReadInterface* dmd = dmdInterface(ri)) dmd->noteRead(this);
}

void Object::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  WriteInterface* dmd = dmdInterface(wi);
  w.startSubPacket();
  w.startSubPacket();
  w.writeInt32(static_cast<std::int32_t>(attributes_.size()));
  for (const Attribute* attribute : attributes_) {
    // The packet goes out before the reference, so that readReferenceList can resolve the
    // reference at once; one that resolves only later would not be appended to the list.
    if (dmd) dmd->writeAttribute(attribute);
    w.writeReference(attribute);
  }
  w.endSubPacket();
  // The class is stored by name because its address means nothing in another run; readPF turns the
  // name back into a class through the registry.
  w.writeCString(class_ ? class_->name() : zeString::CString());
  w.writeReference(document_);
  w.endSubPacket();
}

void Object::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  ReadInterface* dmd = dmdInterface(ri);
  if (!dmd || !r.startSubPacket()) return;
  if (r.startSubPacket()) {
    readReferenceList(r, attributes_, [dmd]() -> Attribute*& { return dmd->attributeSlot(); });
    r.endSubPacket();
  }
  zeString::CString name;
  r.readCString(name);
  const auto* registry = voSupport::ci().find<ClassRegistry>();
  class_ = registry ? registry->find(name) : nullptr;
  // A class that cannot be found refuses the whole read, but the remaining fields are still
  // consumed so that the sub-packet is closed in the normal way.
  if (!class_) dmd->refuse();
  r.readReference(document_);
  r.endSubPacket();
}

void Object::settleAfterRead()
{
  keepOnce(attributes_, [this](Attribute* attribute) { return attribute->settleAfterRead(this); });
}

// --- documents -------------------------------------------------------------

Document::Document(voPF::ReadInterface& ri) : voTXN::Object(*ri.txnMgr())
{
  if (ReadInterface* dmd = dmdInterface(ri)) dmd->noteRead(this);
}

// Object packets come first, the history object's last, because a history names sub-objects of the
// other objects. The reference list further down still follows objects_. With objects [h, a, b]
// and h the history object, the packets go out as a, b, h and the references as h, a, b, so
// reading restores the original list order.
void Document::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  WriteInterface* dmd = dmdInterface(wi);
  w.startSubPacket();
  w.startSubPacket();
  if (dmd) {
    for (const voDMD::Object* object : objects_)
      if (object != historyObject_) dmd->writeObject(object);
    dmd->writeObject(historyObject_);
  }
  w.writeInt32(static_cast<std::int32_t>(objects_.size()));
  for (const voDMD::Object* object : objects_) w.writeReference(object);
  w.endSubPacket();
  w.startSubPacket();
  w.writeDouble(tolerances_.g0Tol());
  w.writeDouble(tolerances_.g1Tol());
  w.endSubPacket();
  w.writeReference(cameraObject_);
  w.writeReference(historyObject_);
  w.writeReference(stamps_);
  w.writeReference(activeMaterial_);
  w.endSubPacket();
}

void Document::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  ReadInterface* dmd = dmdInterface(ri);
  if (!dmd || !r.startSubPacket()) return;
  if (r.startSubPacket()) {
    readReferenceList(r, objects_, [dmd]() -> voDMD::Object*& { return dmd->objectSlot(); });
    r.endSubPacket();
  }
  // Without this sub-packet the tolerances keep the values the document was constructed with.
  if (r.startSubPacket()) {
    double g0 = -1.0, g1 = -1.0;
    r.readDouble(g0);
    r.readDouble(g1);
    tolerances_.setG0Tol(g0);
    tolerances_.setG1Tol(g1);
    r.endSubPacket();
  }
  r.readReference(cameraObject_);
  r.readReference(historyObject_);
  r.readReference(stamps_);
  r.readReference(activeMaterial_);
  r.endSubPacket();
}

// The order matters: objects_ is cleaned first, then each object's attribute list, because the
// checks at the end search these lists. Checking the stamps or the active material earlier could
// accept an attribute that its owner is about to drop.
void Document::settleAfterRead()
{
  keepOnce(objects_, [this](voDMD::Object* object) { return object->getDocument() == this; });
  for (voDMD::Object* object : objects_) object->settleAfterRead();
  const auto listed = [this](const voDMD::Object* object) {
    return object && std::find(objects_.begin(), objects_.end(), object) != objects_.end();
  };
  // Objects and attributes that the document does not hold are ended after the read, so a pointer
  // kept to one of them would dangle.
  if (!listed(cameraObject_)) cameraObject_ = nullptr;
  if (!listed(historyObject_)) historyObject_ = nullptr;
  if (!Material::listedIn(this, stamps_)) stamps_ = nullptr;
  if (!Material::listedIn(this, activeMaterial_)) activeMaterial_ = nullptr;
}

}  // namespace voDMD
