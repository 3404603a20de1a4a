/*
 * Opens scoped edits on a selection set and feeds them from objects or hit records. Each selector
 * holds a SelectorBase, whose constructor locks the set and whose destructor unlocks it, so the
 * edits in between end in a shared report.
 */
#include "docview/draw/selectors.h"

#include "docview/draw/document_draw.h"
#include "docview/draw/object_draw.h"

#include "corekit/call_info.h"

#include <stdexcept>

namespace voDMG {

namespace {

void updateDraws(const SelectionSet& set)
{
  if (DocumentDraw* draw = set.getDraw()) draw->update();
}

SelectionSet& selectionService()
{
  SelectionSet* set = voSupport::ci().find<SelectionSet>();
  if (!set) throw std::logic_error("no selection set is registered");
  return *set;
}

// The draw that emitted a record of the set's document draw, or null.
ObjectDraw* documentDrawOf(const SelectionSet& set, const voGR::HitRecord& record)
{
  // The identifier check must precede the cast: owner is taken as an ObjectDraw only for records
  // of this set's document draw.
  if (!set.getDraw() || record.id != set.getDraw()->getID()) return nullptr;
  return static_cast<ObjectDraw*>(const_cast<void*>(record.owner));
}

}  // namespace

SelectorBase::SelectorBase(SelectionSet& set) : set_(set)
{
  // Draws are updated before the lock is taken.
  updateDraws(set);
  set_.lock();
}

ObjectSelector::ObjectSelector() : base_(selectionService()) {}

void ObjectSelector::add(const ze::vector<voDMD::Object*>& objects)
{
  for (voDMD::Object* object : objects) add(object);
}

void RawSelector::add(const ze::vector<voGR::HitRecord>& records)
{
  for (const voGR::HitRecord& record : records) {
    ObjectDraw* draw = documentDrawOf(base_.set(), record);
    if (!draw) continue;
    const SelectionItem item = record.subItem ? draw->getSubObjectItem(record) : draw->getItem(record);
    if (item.valid()) base_.insert(item);
  }
}

void RawSelector::remove(const ze::vector<voGR::HitRecord>& records)
{
  for (const voGR::HitRecord& record : records)
    if (ObjectDraw* draw = documentDrawOf(base_.set(), record)) base_.eraseAll(draw->getObject());
}

void RawSelector::set(const ze::vector<voGR::HitRecord>& records)
{
  // Old items stay in the pending report and new ones join them: replacing {1,2} by {2,3} reports
  // {1,2,3}.
  base_.clear();
  add(records);
}

SelectionBase::SelectionBase(const SelectionSet& set) { updateDraws(set); }

}  // namespace voDMG
