/*
 * Resolves a named image into one key per state and draws the current one, either as a billboard
 * or as a rectangle lying in a plane. The base constructor looks the keys up once, setState picks
 * among them, and both draw methods read only currentKey(), so a state change shows at the next
 * draw. Pixel sizes are read from the image on each draw that needs them.
 */
#include "docview/draw/image_affordances.h"

#include "docmodel/core/camera.h"
#include "docview/draw/affordances.h"
#include "platform/basekit/linear/intersect.h"
#include "platform/basekit/linear/line.h"
#include "platform/geomkit/mesh_builders.h"
#include "platform/reskit/image_key_accessor.h"
#include "platform/reskit/resource_loader.h"

#include "corekit/call_info.h"

namespace voDMG {

namespace {

// A key is valid when its shim still has key data.
bool isValid(const voRES::ImageKey& key) { return static_cast<bool>(key.keyData()); }

voRES::ImageKey imageKey(voRES::Loader* loader, const zeString::CString& name, const char* variant)
{
  if (!loader) return {};
  return variant ? loader->createImageKey(name.asChar(), variant, 0) : loader->createImageKey(name.asChar(), 0);
}

}  // namespace

ImageAffordance::ImageAffordance(const zeString::CString& name)
{
  voRES::Loader* loader = voSupport::ci().find<voRES::Loader>();
  default_ = imageKey(loader, name, "default");
  highlight_ = imageKey(loader, name, "highlight");
  selected_ = imageKey(loader, name, "selected");
  // Only the default key falls back to the plain name. Missing highlight and selected keys stay
  // empty here, and setState replaces them with default_ when they are chosen.
  if (!isValid(default_)) default_ = imageKey(loader, name, nullptr);
  current_ = default_;
}

ImageAffordance::~ImageAffordance() = default;

void ImageAffordance::setState(AffordanceState state)
{
  switch (state) {
  case AffordanceDefault: current_ = default_; break;
  case AffordanceHighlight: current_ = highlight_; break;
  case AffordanceSelected: current_ = selected_; break;
  default: break;
  }
  if (!isValid(current_)) current_ = default_;
}

ImageAtPoint::ImageAtPoint(const zeString::CString& name, AffordanceAlignment alignment)
    : ImageAffordance(name), alignment_(alignment)
{
}

void ImageAtPoint::draw(voGR::Draw& draw) const
{
  zeLinear::Vector offset(offsetX_, offsetY_, 0);
  // Half the pixel size is added to the caller's offset, not put in its place: a 32 x 20 image
  // with offset (4, 0) ends at (20, 10).
  if (alignment_ == AlignMinCorner) {
    const voRES::ImageKeyAccessor image(currentKey());
    offset = offset + zeLinear::Vector(image.xSize() / 2.0, image.ySize() / 2.0, 0);
  }
  drawBillboard(draw, currentKey(), position_, offset);
}

ImageOnPlane::ImageOnPlane(const zeString::CString& name, int label, const zeLinear::Point2& position, double lift)
    : ImageAffordance(name), label_(label), position_(position), lift_(lift)
{
}

ImageOnPlane::ImageOnPlane(const zeString::CString& name, int label, double u, double v, double lift)
    : ImageOnPlane(name, label, zeLinear::Point2(u, v), lift)
{
}

void ImageOnPlane::setRotate(double degrees) { rotation_ = zeLinear::toRadians(degrees); }

void ImageOnPlane::draw(voGR::Draw& draw, const zeLinear::ParamPlane& plane) const
{
  const zeLinear::Point centre = plane.eval(position_.x, position_.y);
  const double s = getScreenSpaceScale(centre);
  double w = 0, h = 0;
  {
    // The factor s turns pixels into world lengths at the centre point: 64 pixels at s = 0.5 span
    // 32 units.
    const voRES::ImageKeyAccessor image(currentKey());
    w = image.xSize() * s;
    h = image.ySize() * s;
  }
  // Normalizing drops the lengths of the plane's own directions. They still place the centre
  // through eval, but must not stretch the image.
  const zeLinear::Vector u = plane.u.normalized().vector() * w, v = plane.v.normalized().vector() * h;
  zeLinear::Point corner = centre - 0.5 * u - 0.5 * v;
  // The lift grows with the eye distance of the corner: a lift of 0.01 at distance 200 raises the
  // image by 2. Without a camera the image stays in the plane.
  if (const voDMD::Camera* camera = voSupport::ci().find<voDMD::Camera>())
    corner = corner + (distance(corner, camera->get().getEyeLocation()) * lift_) * plane.normal.vector();
  const zeLinear::ParamPlane quad(corner, plane.normal, u, v);
  zeLinear::AffineMatrix transform;
  // The axis runs through the centre of the lifted rectangle, so the image turns in place.
  transform.rotate(rotation_, zeLinear::Line(quad.eval(0.5, 0.5), -plane.normal));
  draw.pushTransform();
  draw.setTransform(transform);
  draw.setLabel(label_);
  draw.setImageKey(currentKey());
  draw.setMesh(zeGeom::constructRectangle(quad));
  draw.setColor({1, 1, 1, 0.99f});
  draw.setDepthInteraction(1);
  draw.emit();
  // The Draw belongs to the caller, so depth interaction, transform, image key and label are put
  // back for its later emits.
  draw.setDepthInteraction(0);
  draw.popTransform();
  draw.clearImageKey();
  draw.setLabel(0);
}

}  // namespace voDMG
