/*
 * Keeps a map from document objects to the draws that show them, and emits those draws when
 * something has changed. Two flags steer the work: rebuild_ asks for the map to be compared with
 * the document, modified_ asks for an emission. Document signals update the map at once, while
 * emission waits for the next draw(), which rebuilds first so that it visits no draw of a removed
 * object. The map owns its draws through raw pointers, so code that takes an entry out must also
 * delete the draw.
 */
#include "docview/draw/document_draw.h"

#include "docview/draw/candidate_set.h"
#include "docview/draw/mesh_draw.h"

#include "docmodel/core/core_classes.h"
#include "docmodel/core/document.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"

#include <set>
#include <typeinfo>

namespace voDMG {

namespace {

// The range of the object's items in an ordered item set.
std::pair<SelectionSet::const_iterator, SelectionSet::const_iterator> itemsOf(const SelectionItems& items,
                                                                              voDMD::Object* object)
{
  // Relies on the set's order keeping the items of one object together. An object without items
  // gets an empty range, with both ends equal.
  auto first = items.lower_bound(SelectionItem(object));
  auto last = first;
  while (last != items.end() && last->getObject() == object) ++last;
  return {first, last};
}

}  // namespace

void initialize(std::span<const ModuleStart> modules)
{
  for (const ModuleStart start : modules) start();
}

DocumentDraw::DocumentDraw(voDMD::Document* document) : document_(document)
{
  connections_.addCallback(document->objectAdded, zeRTB::bind(this, &DocumentDraw::onObjectAdded));
  connections_.addCallback(document->objectRemoved, zeRTB::bind(this, &DocumentDraw::onObjectRemoved));
  connections_.addCallback(document->txnModified, zeRTB::bind(this, &DocumentDraw::onTxnModified));
  // The factory may return null, for an object without a mesh attribute; addObject() then stores
  // no entry.
  setDrawFactory(typeid(voDMD::MeshClass), [](DocumentDraw* draw, voDMD::Object* object) -> ObjectDraw* {
    voDMD::Mesh* mesh = object->findAttribute<voDMD::Mesh>();
    return mesh ? new MeshDraw(draw, mesh) : nullptr;
  });
}

DocumentDraw::~DocumentDraw() { deleteDraws(); }

void DocumentDraw::deleteDraws()
{
  ze::ptr_hash_map<voDMD::Object, ObjectDraw*> draws;
  // The map is emptied before the first delete, so a lookup made while a draw is being destroyed
  // finds no deleted neighbour.
  draws.swap(draws_);
  for (auto& [object, draw] : draws) delete draw;
}

void DocumentDraw::setDrawFactory(ze::TypeInfo documentClass, Factory factory)
{
  factories_[documentClass] = std::move(factory);
}

void DocumentDraw::setDrawPolicy(ze::TypeInfo drawClass, const ze::Reference<voGR::DrawPolicy>& policy)
{
  policies_[drawClass] = policy;
  markMembersDirty(drawClass);
}

ze::Reference<voGR::DrawPolicy> DocumentDraw::getDrawPolicy(ze::TypeInfo drawClass) const
{
  const auto it = policies_.find(drawClass);
  return it == policies_.end() ? ze::Reference<voGR::DrawPolicy>() : it->second;
}

ObjectDraw* DocumentDraw::getDraw(voDMD::Object* object) const
{
  const auto it = draws_.find(object);
  return it == draws_.end() ? nullptr : it->second;
}

// Takes ownership of the draw and deletes the object's former one; null just removes it. The draw
// passed in must not be the one already stored, since that is deleted before the new entry is
// written.
void DocumentDraw::setDraw(voDMD::Object* object, ObjectDraw* draw)
{
  const auto it = draws_.find(object);
  if (it != draws_.end()) {
    delete it->second;
    draws_.erase(it);
  }
  if (draw) {
    draws_[object] = draw;
    draw->setModified();
  }
  modified_ = true;
}

void DocumentDraw::resetDraw(voDMD::Object* object)
{
  if (!object->getClass()) return;
  const auto factory = factories_.find(typeid(*object->getClass()));
  // A factory that returns null removes the present draw, whereas an object without a class or
  // factory keeps the one it has.
  if (factory != factories_.end()) setDraw(object, factory->second(this, object));
}

// Writes the entry without looking for an older draw, so callers first check that the object has
// none; an overwritten pointer would never be deleted.
void DocumentDraw::addObject(voDMD::Object* object)
{
  const voDMD::Class* objectClass = object->getClass();
  if (objectClass) {
    const auto factory = factories_.find(typeid(*objectClass));
    if (factory != factories_.end())
      if (ObjectDraw* draw = factory->second(this, object)) draws_[object] = draw;
  }
  modified_ = true;
}

void DocumentDraw::onObjectAdded(voDMD::Object* object)
{
  if (!draws_.count(object)) addObject(object);
}

void DocumentDraw::onObjectRemoved(voDMD::Object* object)
{
  const auto it = draws_.find(object);
  if (it == draws_.end()) return;
  delete it->second;
  draws_.erase(it);
}

void DocumentDraw::onTxnModified(voDMD::Document*)
{
  rebuild_ = true;
  rebuild();
}

void DocumentDraw::rebuild()
{
  // The flag makes the comparison run once per request, so calling update() or draw() repeatedly
  // costs nothing here.
  if (!rebuild_) return;
  rebuild_ = false;
  std::set<voDMD::Object*> present;
  for (voDMD::Object* object : document_->getObjects()) {
    present.insert(object);
    if (!draws_.count(object)) {
      addObject(object);
      modified_ = true;
    }
  }
  // The second pass drops draws whose object has left the document. It looks the key up by address
  // only, without reading the object. The iterator advances by hand because erase() already
  // returns the next entry.
  for (auto it = draws_.begin(); it != draws_.end();) {
    if (present.count(it->first)) {
      ++it;
      continue;
    }
    delete it->second;
    it = draws_.erase(it);
    modified_ = true;
  }
}

void DocumentDraw::markMembersDirty(ze::TypeInfo drawClass)
{
  for (auto& [object, draw] : draws_)
    if (ze::TypeInfo(typeid(*draw)) == drawClass) draw->setModified();
  modified_ = true;
}

void DocumentDraw::draw()
{
  rebuild();
  if (!modified_) return;
  voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>();
  if (!system) return;
  // Cleared only once a draw system is found, so without one the request stays pending for the
  // next call.
  modified_ = false;
  // -1 means that no identifier exists yet; until one does, DocumentHitTester::hitTest() returns
  // without testing.
  if (id_ == -1) id_ = system->allocateID();
  voGR::DrawContext context(*system, id_);
  // Stands in for a missing service. It is static because the iterators handed to the draws must
  // point into a living container.
  static const SelectionItems none;
  const SelectionSet* selection = voSupport::ci().find<SelectionSet>();
  const SelectionSet* candidates = voSupport::ci().find<CandidateSet>();
  const SelectionItems& selected = selection ? selection->items() : none;
  const SelectionItems& hovered = candidates ? candidates->items() : none;
  for (auto& [object, objectDraw] : draws_) {
    const auto [selectionFirst, selectionLast] = itemsOf(selected, object);
    const auto [candidateFirst, candidateLast] = itemsOf(hovered, object);
    objectDraw->draw(context, selectionFirst, selectionLast, candidateFirst, candidateLast,
                     getDrawPolicy(typeid(*objectDraw)));
  }
}

void DocumentDraw::onSelectionModified(const SelectionItems& items)
{
  voSupport::DebugPrint("voDMG::DocumentDraw::onSelectionModified", voSupport::DebugCode::Selection)(
      "DocumentDraw marking %d objects modified by selection.", static_cast<int>(items.size()));
  // Forces a full comparison first, so that an item whose object has no draw yet can get one
  // before the marking below.
  rebuild_ = true;
  rebuild();
  for (const SelectionItem& item : items)
    if (ObjectDraw* draw = getDraw(item.getObject())) draw->setModified();
}

// Needs an object made with new, and nothing may touch it afterwards. The destructor is private,
// which makes this the way for outside code to end it; its own deleteDraws() then finds an empty
// map.
void DocumentDraw::destroy()
{
  deleteDraws();
  if (id_ != -1) {
    if (voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>()) system->freeID(id_);
    id_ = -1;
  }
  delete this;
}

}  // namespace voDMG
