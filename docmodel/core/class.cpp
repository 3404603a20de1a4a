#include "docmodel/core/class.h"

#include "docmodel/core/attribute.h"
#include "docmodel/core/clone_info.h"
#include "docmodel/core/object.h"

#include <functional>
#include <utility>

namespace voDMD {

Class::Class(zeString::CString name) : name_(std::move(name)) {}

Class::~Class() = default;

void Class::clearStats() {}
void Class::addStats(Object*) {}
void Class::printStats() const {}

void Class::registerAttrFactory(AttrFactory factory) { factories_.push_back(std::move(factory)); }

Object* Class::create() const
{
  Creator creator;
  Object* object = onCreate(creator);
  for (const AttrFactory& factory : factories_) object->addAttribute(creator, factory(creator, object));
  return object;
}

Object* Class::clone(const Object& source) const
{
  Creator creator;
  Object* object = Object::create(creator, *this);
  CloneInfo info(object);
  // An attribute that does not clone (an image's picture is never copied)
  // is left out of the copy rather than held as a null entry.
  for (const Attribute* attribute : source.getAttributes())
    if (Attribute* copy = attribute->clone(creator, info))
      object->addAttribute(creator, copy);
  return object;
}

Object* Class::instance(const Object&) const { return nullptr; }

void Class::postObjectAdded(Object& object) const
{
  for (Attribute* attribute : object.getAttributes()) attribute->postOwnerAdded();
}

void Class::preObjectRemoved(Object& object) const
{
  for (Attribute* attribute : object.getAttributes()) attribute->preOwnerRemoved();
}

void Class::merge(Object& object, MergeMap& map) const
{
  for (Attribute* attribute : object.getAttributes()) attribute->merge(map);
}

bool Class::isComparable(const Object& object) const
{
  for (const Attribute* attribute : object.getAttributes())
    if (!attribute->canCompare()) return false;
  return true;
}

int Class::compare(const Object& lhs, const Object& rhs) const
{
  // Both sides must compare: asking lhs alone makes the order asymmetric when
  // only one of them can, and the merge would then match unequal objects.
  if (!isComparable(lhs) || !isComparable(rhs)) {
    if (&lhs == &rhs) return 0;
    return std::less<const Object*>{}(&lhs, &rhs) ? -1 : 1;
  }
  const auto& left = lhs.getAttributes();
  const auto& right = rhs.getAttributes();
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (!left[i]->canCompare()) continue;
    if (i >= right.size()) return 1;  // not of one class after all: keep the order total
    if (int order = left[i]->compare(*right[i])) return order;
  }
  return 0;
}

}  // namespace voDMD
