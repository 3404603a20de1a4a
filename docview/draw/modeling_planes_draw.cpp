/*
 * Draws the modelling plane as a textured square whose side is worked out afresh from the document
 * camera on each draw. Copies point at one counted record holding the draw identifier and the
 * texture, so the first copy to draw a visible plane makes the texture for the others. draw reads
 * the current plane, gets the side lengths from getXYRanges, builds the rectangle and emits it.
 */
#include "docview/draw/modeling_planes_draw.h"

#include "docmodel/core/camera.h"
#include "matkit/texture.h"
#include "platform/geomkit/mesh_builders.h"
#include "platform/gfxkit/draw.h"
#include "platform/gfxkit/draw_system.h"
#include "platform/reskit/resource_loader.h"

#include "corekit/call_info.h"

#include <stdexcept>

namespace voDMG {

// The identifier and texture all copies share; the identifier is freed once.
struct ModelingPlanesDraw::Shared : ze::ReferenceCount {
  voGR::DrawSystem& system;
  int id;
  ze::Reference<voMAT::Texture> texture;

  explicit Shared(voGR::DrawSystem& s) : system(s), id(s.allocateID()) {}
  ~Shared() override { system.freeID(id); }
};

namespace {

voGR::DrawSystem& drawSystem()
{
  voGR::DrawSystem* system = voSupport::ci().find<voGR::DrawSystem>();
  if (!system) throw std::logic_error("no draw system is registered");
  return *system;
}

}  // namespace

ModelingPlanesDraw::ModelingPlanesDraw(const ModelingPlanes* planes)
    : planes_(planes), shared_(new Shared(drawSystem()))
{
}

// The copy operations and destructor are defaulted here because Shared is only declared in the
// header and is complete from this file on.
ModelingPlanesDraw::ModelingPlanesDraw(const ModelingPlanesDraw& other) = default;
ModelingPlanesDraw& ModelingPlanesDraw::operator=(const ModelingPlanesDraw& other) = default;
ModelingPlanesDraw::~ModelingPlanesDraw() = default;

int ModelingPlanesDraw::getID() const { return shared_->id; }

void ModelingPlanesDraw::getXYRanges(const zeLinear::Point& origin, zeLinear::Range1d& x, zeLinear::Range1d& y) const
{
  const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>();
  // a is the model length that covers 1000 pixels at the origin's depth. With a = 8 each range
  // runs from -4 to 4; without a camera both collapse to 0.
  const double a = camera ? camera->get().pixelScaleForDepth(camera->get().screenDepthAtPoint(origin), 1000) : 0.0;
  x = zeLinear::Range1d(-a / 2, a / 2);
  y = zeLinear::Range1d(-a / 2, a / 2);
}

void ModelingPlanesDraw::draw()
{
  voGR::DrawContext context(shared_->system, shared_->id);
  voGR::Draw draw(context, this, false);
  if (!planes_->isVisible()) return;
  if (!shared_->texture) {
    voRES::Loader* loader = voSupport::ci().find<voRES::Loader>();
    shared_->texture =
        new voMAT::Texture(loader ? loader->createImageKey("DMG//FabModelingPlane", 0) : voRES::ImageKey(), false);
  }
  const zeLinear::ParamPlane& plane = planes_->getParamPlane();
  zeLinear::Range1d x, y;
  getXYRanges(plane.origin, x, y);
  // The directions are normalised first, so the length of the plane's stored vectors does not
  // affect the size of the square.
  const zeLinear::Vector u = plane.u.normalized().vector() * (x.getMax() - x.getMin());
  const zeLinear::Vector w = plane.v.normalized().vector() * (y.getMax() - y.getMin());
  // Half of each side is taken off to centre the square: origin (0, 0, 0) with sides of 8 along Y
  // and Z gives the corner (0, -4, -4).
  const zeLinear::Point corner = plane.origin - 0.5 * (u + w);
  draw.setType(2);
  draw.setMesh(zeGeom::constructRectangle(corner, plane.normal, u, w));
  draw.setMaterial(shared_->texture);
  draw.setDepthInteraction(1);
  draw.setColor({1, 1, 1, 0.99f});
  draw.setPickable(false);
  draw.setDebugString("ModellingPlane");
  draw.emit();
}

}  // namespace voDMG
