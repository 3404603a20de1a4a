#pragma once
// voMAT::Material: the base of the descriptions of how a surface looks.
// Counted by reference; it announces every change through `changed` so that
// whoever draws it can refresh, and its end through `destroyed` (emitted
// once, from the destructor, while the name is still readable). Both signals
// carry the material. It knows nothing of documents, undo or files.
//
// compare (other): the dynamic types first (type_info::before), then
// doCompare, which a derived class overrides to compare by value; the base
// orders by identity (0 only for the same object, else by address). The
// address order is only a tie-break between distinct materials, never an
// output order.

#include "platform/basekit/istring.h"
#include "platform/basekit/reference.h"
#include "platform/basekit/signals.h"

namespace voMAT {

class Material : public ze::ReferenceCount {
public:
  Material(const Material&) = delete;
  Material& operator=(const Material&) = delete;
  ~Material() override;

  zeRTB::Signal1<Material*> changed;
  zeRTB::Signal1<Material*> destroyed;

  // Naming a material is not a change of its look: nothing is emitted.
  void setName(const zeString::IString& name) { name_ = name; }
  const zeString::IString& getName() const noexcept { return name_; }

  int compare(const Material& other) const;
  bool operator==(const Material& other) const { return compare(other) == 0; }
  bool operator<(const Material& other) const { return compare(other) < 0; }

protected:
  Material() = default;
  // `other` has the same dynamic type as this material.
  virtual int doCompare(const Material& other) const;
  void emitChanged() { changed.emit(this); }

private:
  zeString::IString name_;
};

// -1, 0 or 1 by address; 0 only for the same object.
int compareAddresses(const void* a, const void* b) noexcept;

}  // namespace voMAT
