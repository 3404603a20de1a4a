#pragma once
// voDMD::Symmetry: an optional symmetry plane of an object (disabled when
// made). setPlane enables it with the given plane, clearPlane disables it
// (the plane value stays, unused); both run only inside a modification of
// the attribute and record undo, which restores flag and plane.
//
// voDMD::SymmetryMod: a TypedMod<Symmetry> that captures, when made, whether
// a plane was set and which (oldPlane is meaningful only when wasEnabled).

#include "docmodel/core/attribute.h"
#include "docmodel/core/modification.h"
#include "platform/basekit/linear/plane.h"

namespace voDMD {

class Symmetry : public Attribute {
public:
  static Symmetry* create(Creator& creator, voDMD::Object* owner);

  bool isEnabled() const noexcept { return enabled_; }
  // The plane into `out` when enabled (true); otherwise `out` is untouched.
  bool getPlane(zeLinear::Plane& out) const;
  void setPlane(const zeLinear::Plane& plane);
  void clearPlane();

protected:
  Symmetry(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  ~Symmetry() override;

  void onTransact(voTXN::Serializer& serializer) override;

private:
  bool enabled_ = false;
  zeLinear::Plane plane_;
};

class SymmetryMod : public TypedMod<Symmetry> {
public:
  explicit SymmetryMod(Symmetry* symmetry) : TypedMod<Symmetry>(symmetry)
  {
    wasEnabled_ = symmetry->getPlane(oldPlane_);
  }
  bool wasEnabled() const noexcept { return wasEnabled_; }
  const zeLinear::Plane& oldPlane() const noexcept { return oldPlane_; }

private:
  bool wasEnabled_ = false;
  zeLinear::Plane oldPlane_;
};

}  // namespace voDMD
