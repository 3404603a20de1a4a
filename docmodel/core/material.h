#pragma once
// voDMD::Material: the base of the material attributes. A material
// attribute is the transacted, stored side of a material: its setters record
// undo and run only inside a modification of the attribute (transact, then
// assertModCount); the library material (matkit) it owns is the side that is
// drawn (constMaterial). After undo or redo (and, later, after reading or a
// merge that changed a reference) updateFromDocmodel rebuilds the library
// material from the attribute's members. Derived classes extend
// updateFromDocmodel and call the base first.
//
// Its one member is the name, given to the library material too. In files
// each material packet starts with the material level (writePF/readPF); a
// material read is prepared (preparePF) once the whole file was read.
// compareImages orders two image references of materials: both absent equal,
// an absent one first, otherwise the image attributes' comparison.

#include "docmodel/core/attribute.h"
#include "matkit/material.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/reference.h"

#include <cstring>

namespace voDMD {

namespace detail {
// -1, 0 or 1 by the unsigned bytes of two values in memory order.
template <class T>
int compareBytes(const T& a, const T& b)
{
  const int order = std::memcmp(&a, &b, sizeof a);
  return (order > 0) - (order < 0);
}
}  // namespace detail

class Document;
class Image;

class Material : public Attribute {
public:
  const zeString::IString& getName() const noexcept { return name_; }
  void setName(const zeString::IString& name);

  virtual ze::Reference<const voMAT::Material> constMaterial() const = 0;

  // After a read: references to attributes of objects that the owner's
  // document does not list (a damaged file) are dropped, and the library
  // material rebuilt.
  void settleReferencesAfterRead() override;

protected:
  Material(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  explicit Material(voPF::ReadInterface& ri) : Attribute(ri) {}
  // The material level of every material packet: the attribute base part
  // and the name.
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);
  ~Material() override;

  // After a file was read.
  virtual void preparePF();
  virtual ze::Reference<voMAT::Material> material() const = 0;
  virtual void updateFromDocmodel();

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnModified() override;
  bool onCanCompare() const override;

  static int compareImages(const Image* a, const Image* b);

private:
  zeString::IString name_;
};

}  // namespace voDMD
