/*
 * Keeps the library material's name in step with the transacted one: the setter, the preparation
 * after a read, and undo or redo each push name_ into the object that material() returns.
 */
#include "docmodel/core/material.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/image.h"

#include <cassert>

namespace voDMD {

Material::~Material() = default;

void Material::setName(const zeString::IString& name)
{
  // Undo is recorded before the assignment, while name_ still holds the old value.
  transact();
  assert(assertModCount());
  name_ = name;
  material()->setName(name_);
}

void Material::preparePF() { material()->setName(name_); }

void Material::updateFromDocmodel() { material()->setName(name_); }

void Material::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  serializer.member(&name_, voTXN::memberOps<zeString::IString, voTXN::write, voTXN::read>);
  serializer.endObject(this);
}

void Material::onTxnModified()
{
  Attribute::onTxnModified();
  // A virtual call, so a derived material rebuilds its own part too.
  updateFromDocmodel();
}

bool Material::onCanCompare() const { return true; }

int Material::compareImages(const Image* a, const Image* b)
{
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  return a->compare(*b);
}

}  // namespace voDMD
