/*
 * Makes the call into the owner here because value.h only forward-declares Attribute; owner_ must
 * not be null.
 */
#include "docmodel/core/value.h"

#include "docmodel/core/attribute.h"

namespace voDMD {

void ValueBase::transactOwner() const { owner_->transactForValue(); }

}  // namespace voDMD
