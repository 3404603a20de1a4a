#include "docmodel/core/document.h"

#include "corekit/call_info.h"
#include "docmodel/core/camera.h"
#include "docmodel/core/class.h"
#include "docmodel/core/class_registry.h"
#include "docmodel/core/core_class_names.h"
#include "docmodel/core/history.h"
#include "docmodel/core/object.h"
#include "docmodel/core/pointer_list_ops.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace voDMD {

namespace {

const Class& registeredClass(const char* name)
{
  const ClassRegistry* registry = voSupport::ci().find<ClassRegistry>();
  const Class* cls = registry ? registry->find(name) : nullptr;
  if (!cls) throw std::logic_error(std::string("voDMD: class not registered: ") + name);
  return *cls;
}

}  // namespace

Document* Document::create(voTXN::Manager& manager)
{
  // Both classes are checked before anything is made.
  const Class& cameraClass = registeredClass(classNames::camera);
  const Class& historyClass = registeredClass(classNames::history);
  auto* document = new Document(manager);
  document->cameraObject_ = cameraClass.create();
  document->addObject(document->cameraObject_);
  document->historyObject_ = historyClass.create();
  document->addObject(document->historyObject_);
  document->initTolerances();
  return document;
}

Document::Document(voTXN::Manager& manager) : voTXN::Object(manager) {}

Camera& Document::camera() { return *cameraObject_->findAttribute<Camera>(); }
const Camera& Document::camera() const { return *cameraObject_->findAttribute<Camera>(); }

// The objects are gone by now: destroy() hands them to the manager first.
Document::~Document() = default;

History* Document::getHistory() const
{
  return historyObject_ ? historyObject_->findAttribute<History>() : nullptr;
}

voHST::Manager* Document::getRelationManager() const
{
  const History* history = getHistory();
  return history ? history->getManager() : nullptr;
}

void Document::initTolerances()
{
  tolerances_.setG0Tol(Tolerances::defaultG0Tol);
  tolerances_.setG1Tol(Tolerances::defaultG1Tol);
}

bool Document::contains(const voDMD::Object* object) const
{
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

bool Document::addObject(voDMD::Object* object)
{
  if (!object || object->getDocument() || contains(object)) return false;
  transact();
  object->setDocument(this);
  objects_.push_back(object);
  if (const Class* cls = object->getClass()) cls->postObjectAdded(*object);
  objectAdded.emit(object);
  return true;
}

bool Document::removeObject(voDMD::Object* object)
{
  if (!object || object->getDocument() != this) return false;
  auto at = std::find(objects_.begin(), objects_.end(), object);
  if (at == objects_.end()) return false;
  transact();
  if (const Class* cls = object->getClass()) cls->preObjectRemoved(*object);
  objects_.erase(at);
  objectRemoved.emit(object);
  object->setDocument(nullptr);
  if (object == historyObject_) historyObject_ = nullptr;
  if (object == cameraObject_) cameraObject_ = nullptr;
  return true;
}

bool Document::deleteObject(voDMD::Object* object)
{
  transact();
  if (!removeObject(object)) return false;
  object->txnDestroy();
  return true;
}

void Document::destroyContents()
{
  const auto isUserObject = [this](const voDMD::Object* o) { return o != cameraObject_ && o != historyObject_; };
  for (auto at = std::find_if(objects_.begin(), objects_.end(), isUserObject); at != objects_.end();
       at = std::find_if(objects_.begin(), objects_.end(), isUserObject))
    (*at)->destroy();
  if (voDMD::Object* camera = cameraObject_) camera->destroy();
  if (voDMD::Object* history = historyObject_) history->destroy();
  contentsDestroyed.emit(this);
}

void Document::destroy()
{
  destroyContents();
  txnDestroy();
}

void Document::setActiveMaterial(Material* material)
{
  transact();
  activeMaterial_ = material;
  activeMaterialChanged.emit(material);
}

void Document::setStamps(LayeredMaterial* stamps)
{
  transact();
  stamps_ = stamps;
}

void Document::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::Object::onTransact(serializer);
  serializer.member(&objects_, detail::pointerSequenceOps<ObjectList>);
  serializer.member(&activeMaterial_, detail::pointerOps<Material>);
  serializer.endObject(this);
}

void Document::onTxnModified()
{
  voTXN::Object::onTxnModified();
  txnModified.emit(this);
}

}  // namespace voDMD
