/*
 * Connects and fires a property's own callbacks, and stores properties by name or in a handle,
 * without looking at the group a property belongs to.
 */
#include "corekit/property.h"

#include "corekit/property_data.h"

namespace voSupport {

zeString::CString Property::basename() const
{
  // For "a.b.c" the last dot is at 3, so the text from 4 on, "c", is returned; a trailing dot
  // gives an empty string.
  const std::size_t dot = name_.rfind('.');
  return dot == zeString::CString::npos ? name_ : name_.substr(dot + 1);
}

void Property::connect(ModificationFunction callback)
{
  modification_.connect(zeRTB::Function2ArgsGlobal<ConstRef, PropertyModType>(callback));
}

void Property::connectValidation(ValidationFunction callback)
{
  validation_.connect(zeRTB::Function2ArgsGlobal<ConstRef, ItemRef&>(callback));
}

void Property::send(PropertyModType phase) { modification_.emit(ConstRef(this), phase); }

void PropertySet::insert(ze::Reference<Property> property)
{
  if (!property) return;
  // Copied so that the key does not depend on the reference moved from below.
  const zeString::CString name = property->name();
  map_.insert_or_assign(name, std::move(property));
}

ze::Reference<Property> PropertySet::find(const zeString::CString& name) const
{
  auto it = map_.find(name);
  return it == map_.end() ? nullptr : it->second;
}

void PropertyTBase::allocateTxd(voTXN::Manager& manager, const zeString::CString& name)
{
  property_ = Property::createTxd(manager, name);
}

void PropertyTBase::allocateUnTxd(const zeString::CString& name) { property_ = Property::createUnTxd(name); }

}  // namespace voSupport
