/*
 * Swaps the bound property under undo and declares that reference to the transaction serializer.
 */
#include "docmodel/core/value_property_connection.h"

#include "txnkit/reference_member.h"

#include <utility>

namespace voDMD {

ValuePropertyConnection::~ValuePropertyConnection() = default;

void ValuePropertyConnection::setProperty(ze::Reference<voSupport::Property> property)
{
  // Comes before the assignment, so that undo records the old reference and not the new one.
  transact();
  property_ = std::move(property);
}

void ValuePropertyConnection::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(serializer);
  serializer.member(&property_, voTXN::referenceOps<voSupport::Property>);
  serializer.endObject(this);
}

}  // namespace voDMD
