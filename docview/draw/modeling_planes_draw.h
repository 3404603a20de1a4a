#pragma once
// voDMG::ModelingPlanesDraw: draws the modelling plane as a textured square
// 1000 pixels across on screen at the depth of the plane's origin (the
// document camera, the voDMD::Camera service), centred on the origin, under
// its own draw identifier (never the document's): type 2, depth interaction
// 1, colour (1, 1, 1, 0.99), not pickable, debug string "ModellingPlane".
// An invisible plane draws nothing (and makes no texture). The texture is a
// voMAT::Texture on the image "DMG//FabModelingPlane" from the voRES::Loader
// service (an empty key while no loader is registered), made on the first
// visible draw.
//
// Copies share the identifier and the texture; the identifier goes back to
// the draw system once, when the last copy goes. The DrawSystem service must
// be registered when the first draw is made and outlive every copy.

#include "docview/draw/modeling_planes.h"
#include "platform/basekit/linear/range.h"
#include "platform/basekit/reference.h"

namespace voMAT {
class Texture;
}

namespace voDMG {

class ModelingPlanesDraw {
public:
  explicit ModelingPlanesDraw(const ModelingPlanes* planes);
  ModelingPlanesDraw(const ModelingPlanesDraw& other);
  ModelingPlanesDraw& operator=(const ModelingPlanesDraw& other);
  ~ModelingPlanesDraw();

  void draw();
  int getID() const;

private:
  struct Shared;

  void getXYRanges(const zeLinear::Point& origin, zeLinear::Range1d& x, zeLinear::Range1d& y) const;

  const ModelingPlanes* planes_;
  ze::Reference<Shared> shared_;
};

}  // namespace voDMG
