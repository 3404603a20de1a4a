#pragma once
// voDMD::ValuePropertyConnection: the base for binding an attribute's value
// to a support-library property (voSupport::Property). It holds a counted
// reference to the property, declared for undo; subclasses set the property
// and supply the two copies (value into property, property into value).
// Reference-counted: its last release goes through the transaction manager.

#include "corekit/property.h"
#include "platform/basekit/reference.h"
#include "txnkit/object.h"

namespace voDMD {

class ValuePropertyConnection : public voTXN::RefCountedObject {
public:
  const ze::Reference<voSupport::Property>& property() const noexcept { return property_; }

  void copyValueToProperty() { onCopyValueToProperty(); }
  void copyPropertyToValue() { onCopyPropertyToValue(); }

protected:
  explicit ValuePropertyConnection(voTXN::Manager& manager) : voTXN::RefCountedObject(manager) {}
  ~ValuePropertyConnection() override;

  // Records undo, then holds `property`.
  void setProperty(ze::Reference<voSupport::Property> property);

  void onTransact(voTXN::Serializer& serializer) override;

  virtual void onCopyValueToProperty() = 0;
  virtual void onCopyPropertyToValue() = 0;

private:
  ze::Reference<voSupport::Property> property_;
};

}  // namespace voDMD
