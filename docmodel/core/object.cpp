#include "docmodel/core/object.h"

#include "docmodel/core/attribute.h"
#include "docmodel/core/document.h"
#include "docmodel/core/pointer_list_ops.h"
#include "docmodel/core/txn_manager.h"
#include "txnkit/manager.h"

namespace voDMD {

Object* Object::create(Creator&, const Class& cls) { return new Object(currentTxnManager(), &cls); }

Object::Object(voTXN::Manager& manager, const Class* cls) : voTXN::Object(manager), class_(cls) {}

// The attributes are gone by now: destruction through the manager hands them
// to it first (onTxnDestroyed).
Object::~Object() = default;

void Object::addAttribute(Creator&, Attribute* attribute) { attributes_.push_back(attribute); }

void Object::setDocument(Document* document)
{
  transact();
  document_ = document;
}

void Object::destroy()
{
  if (document_)
    document_->deleteObject(this);
  else
    txnDestroy();
}

void Object::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::Object::onTransact(serializer);
  serializer.member(&attributes_, detail::pointerSequenceOps<ze::vector<Attribute*>>);
  serializer.member(&document_, detail::pointerOps<Document>);
  serializer.endObject(this);
}

void Object::onTxnModified()
{
  voTXN::Object::onTxnModified();
  txnModified.emit(this);
}

void Object::onTxnDestroyed()
{
  // During undo or redo the attributes have bulletins of their own, which the
  // pass replays; destroying them here as well would delete them for good.
  if (!getTxnManager().isRolling()) {
    transact();
    for (auto it = attributes_.rbegin(); it != attributes_.rend(); ++it) (*it)->txnDestroy();
  }
  attributes_.clear();
  voTXN::Object::onTxnDestroyed();
}

}  // namespace voDMD
