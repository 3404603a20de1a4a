#pragma once
// voMAT::Layered: a stack of materials drawn one over the other, in order.
// Every change of the stack emits `changed` (removing a material that is not
// a layer too).
//
// Two layered materials compare equal when they hold the same layer objects
// in the same order; otherwise the one with fewer layers is the lesser, and
// at equal counts the first differing layer decides by address.

#include "matkit/material.h"
#include "platform/basekit/containers.h"

namespace voMAT {

class Layered : public Material {
public:
  using Layers = ze::list<ze::Reference<const Material>>;

  Layered() = default;
  ~Layered() override;

  void addLayer(const ze::Reference<const Material>& layer);
  // Removes the first layer that is the same object, if any.
  void removeLayer(const ze::Reference<const Material>& layer);
  void clear();
  const Layers& getLayers() const noexcept { return layers_; }

protected:
  int doCompare(const Material& other) const override;

private:
  Layers layers_;
};

}  // namespace voMAT
