/*
 * Converts between screen pixels and world lengths through the document camera, and draws feedback
 * geometry that is built in pixels. The camera is looked up at each call, and without one the free
 * functions answer with zero, a default line or false. The image and text helpers leave placement
 * to a BillboardTransformer, which recomputes its matrix when the camera reports a change. The
 * dashed line has no transformer: its world end points are worked out on every draw, so it must be
 * drawn again after a zoom to keep its pixel length.
 */
#include "docview/draw/affordances.h"

#include "docmodel/core/camera.h"
#include "platform/geomkit/mesh_builders.h"
#include "platform/gfxkit/text.h"
#include "platform/reskit/image_key_accessor.h"

#include "corekit/call_info.h"

namespace voDMG {

namespace {

voDMD::Camera* documentCamera() { return voSupport::ci().find<voDMD::Camera>(); }

constexpr double dashedHalfLengthPixels = 300;

}  // namespace

double getScreenSpaceScale(const zeGeom::Camera& camera, const zeLinear::Point& point)
{
  return camera.pixelScaleForDepth(camera.screenDepthAtPoint(point), 1);
}

double getScreenSpaceScale(const zeLinear::Point& point)
{
  const voDMD::Camera* camera = documentCamera();
  return camera ? getScreenSpaceScale(camera->get(), point) : 0.0;
}

zeLinear::Line getWorldSpaceRay(const zeLinear::Point2& cursor)
{
  const voDMD::Camera* camera = documentCamera();
  return camera ? camera->get().getWorldSpaceRay(cursor) : zeLinear::Line();
}

bool getWorldToViewport(zeLinear::ProjMatrix& worldToViewport)
{
  const voDMD::Camera* camera = documentCamera();
  if (!camera) return false;
  camera->get().getWorldToViewport(worldToViewport);
  return true;
}

BillboardTransformer::BillboardTransformer(const zeLinear::Point& anchor, const zeLinear::Vector& offset)
    : anchor_(anchor), offset_(offset)
{
  // The direct call fills the matrix before any signal arrives. The subscription is made only
  // here, so a camera registered later is not picked up.
  if (voDMD::Camera* camera = documentCamera()) {
    onCameraChange(camera->get());
    client_.addCallback(camera->modifyCameraDirectly().changedSignal(),
                        [this](zeGeom::Camera* changed) { onCameraChange(*changed); });
  }
}

void BillboardTransformer::onCameraChange(const zeGeom::Camera& camera)
{
  const double s = getScreenSpaceScale(camera, anchor_);
  // The world displacement of the pixel offset at the anchor's depth.
  zeLinear::Vector d;
  zeLinear::ProjMatrix toViewport, toWorld;
  camera.getWorldToViewport(toViewport);
  // The offset is added in viewport coordinates and taken back to the world at the anchor's depth.
  // Without an inverse matrix d keeps its default value.
  if (camera.getViewportToWorld(toWorld)) {
    const zeLinear::Point onScreen = anchor_ * toViewport;
    d = (zeLinear::Point(onScreen.x + offset_.x, onScreen.y + offset_.y, onScreen.z + offset_.z) * toWorld) - anchor_;
  }
  // The camera frame: local x to the right, y up, z towards the viewer.
  const zeLinear::Vector up = camera.getUpVector(), back = -1.0 * camera.getViewVector();
  zeLinear::AffineMatrix rotation;
  rotation.setFrame(zeLinear::Point(0, 0, 0), cross(up, back).normalized().vector(), up, back);
  zeLinear::AffineMatrix placement;
  // Scaling by the world size of a pixel makes one mesh unit one pixel: at 0.02 per pixel, an
  // image 100 wide covers 2 world units.
  placement.translate(anchor_ - zeLinear::Point(0, 0, 0)).translate(d).scale(s);
  // Points are row vectors, so the rotation acts first, about the local origin, before the anchor
  // moves the geometry away from it.
  matrix_ = rotation * placement;
}

void drawBillboard(voGR::Draw& draw, const voRES::ImageKey& key, const zeLinear::Point& anchor,
                   const zeLinear::Vector& offset)
{
  const voRES::ImageKeyAccessor image(key);
  const float w = static_cast<float>(image.xSize()), h = static_cast<float>(image.ySize());
  draw.setSpace(0);
  draw.setImageKey(key);
  draw.setMesh(zeGeom::constructRectangle(zeLinear::Range1d(-w / 2, w / 2), zeLinear::Range1d(-h / 2, h / 2), 0.0f, 2, true));
  draw.setTransformer(new BillboardTransformer(anchor, offset));
  draw.emit();
  // Image and transformer are state of the draw, cleared here so that the caller's next item does
  // not inherit them.
  draw.clearImageKey();
  draw.setTransformer(nullptr);
}

void drawText(voGR::Draw& draw, const zeString::IString& text, const zeLinear::Point& anchor, const voGR::Font& font,
              const voGR::TextLayout& layout)
{
  draw.setTransformer(new BillboardTransformer(anchor * draw.getTransform(), zeLinear::Vector()));
  draw.setSpace(0);
  voGR::drawText(draw, text, font, layout);
  draw.setTransformer(nullptr);
}

DashedLine::DashedLine() : shader_(new voGR::DashedShader())
{
  shader_->color = zeUtil::Color(0.35f, 0.35f, 0.35f, 1.0f);
}

void DashedLine::lockPatternOrigin(const zeLinear::Point& origin)
{
  patternOrigin_ = origin;
  locked_ = true;
}

void DashedLine::draw(voGR::Draw& draw)
{
  const zeLinear::Point& p = line_.origin;
  const zeLinear::Vector d = line_.direction.vector();
  // Once locked, the scale is measured at the pattern origin, so sliding the point does not alter
  // the length that the phase is divided by.
  const double s = dashedHalfLengthPixels * getScreenSpaceScale(locked_ ? patternOrigin_ : p);
  const zeLinear::Point from = p - s * d, to = p + s * d;
  if (locked_ && s > 0) {
    const zeLinear::Vector fromOrigin = p - patternOrigin_;
    // The phase is a fraction of the whole segment. With s = 3, a point 1.5 ahead of the origin
    // gives 1.5 / 6 = 0.25, and one 1.5 behind gives -0.25, the dot product supplying the sign
    // that a length lacks. The test s > 0 keeps out the division by zero when there is no camera.
    const double phase = fromOrigin.length() / (2 * s);
    shader_->patternOffset = static_cast<float>(dot(d, fromOrigin) < 0 ? -phase : phase);
  }
  draw.setSpace(0);
  draw.setShader(shader_);
  draw.setMesh(zeGeom::constructLineSegment(zeLinear::ParamLine(from, to - from), 0, 1));
  draw.emit();
  draw.setShader(nullptr);
}

}  // namespace voDMG
