#pragma once
// zeTess::Tesselator: the common base of the tessellation facades (curve,
// surface, shell, face). A facade is a settings record bound to one piece of
// geometry; compute() fills its zeGeom::CompactMesh and answers false when
// it cannot (never throws on bad geometry). Facades are reference counted
// through their settings base.

#include "tessellator/tessellation_properties.h"

namespace zeTess {

class Tesselator : public TessellationProperties {
public:
  ~Tesselator() override = default;
  virtual bool compute() = 0;

protected:
  explicit Tesselator(const TessellationProperties& settings) : TessellationProperties(settings) {}
  Tesselator(const Tesselator& other) = default;
};

}  // namespace zeTess
