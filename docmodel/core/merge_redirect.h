#pragma once
// Following references through a merge of documents: an attribute that
// refers to an attribute of an incoming object is redirected to the first
// attribute of the wanted type of the object the merge map gives for it
// (null when that object has none).

#include "docmodel/core/attribute.h"
#include "docmodel/core/merge_map.h"
#include "docmodel/core/object.h"

namespace voDMD {

// True when `attribute` is present and its owner has an equal here.
inline bool isMapped(const Attribute* attribute, const MergeMap& map)
{
  return attribute && map.contains(attribute->owner());
}

// The first A of the object that stands for `attribute`'s owner.
template <class A>
A* mappedAttribute(const Attribute* attribute, const MergeMap& map)
{
  voDMD::Object* equal = map.find(attribute->owner());
  return equal ? equal->findAttribute<A>() : nullptr;
}

}  // namespace voDMD
