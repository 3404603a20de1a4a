/*
 * Keeps a camera that projects an image onto a plane. Placement setters store their value and end
 * in modified(), which rebuilds the matrices; setImage instead refreshes only the viewport and
 * frustum, since the placement does not depend on the image.
 */
#include "matkit/planar_projection.h"

#include "platform/reskit/image_key_accessor.h"

namespace voMAT {

PlanarProjection::PlanarProjection()
{
  setFrame(zeLinear::Point::origin, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
}

PlanarProjection::~PlanarProjection() = default;

void PlanarProjection::setScale(const zeLinear::Vector& scale)
{
  scale_ = scale;
  modified();
}

void PlanarProjection::setRotate(double angle)
{
  rotate_ = angle;
  modified();
}

void PlanarProjection::setTranslateZ(double z)
{
  translateZ_ = z;
  modified();
}

void PlanarProjection::setView(const zeLinear::AffineMatrix& view)
{
  view_ = view;
  modified();
}

void PlanarProjection::setFrame(const zeLinear::Point& origin, const zeLinear::Vector& x, const zeLinear::Vector& y,
                                const zeLinear::Vector& z)
{
  view_.setFrame(origin, x, y, z);
  modified();
}

// Relative to the current scale: 2 followed by 3 gives 6, and a factor of 0 can be undone only by
// setScale.
void PlanarProjection::scale(const zeLinear::Vector& factors)
{
  scale_ = {scale_.x * factors.x, scale_.y * factors.y, scale_.z * factors.z};
  modified();
}

void PlanarProjection::rotate(double angle)
{
  rotate_ += angle;
  modified();
}

void PlanarProjection::translateZ(double dz)
{
  translateZ_ += dz;
  modified();
}

void PlanarProjection::setImage(const voRES::ImageKey& image)
{
  image_ = image;
  updateProjection();
  emitChanged();
}

// Starts from identity so that repeated updates do not accumulate. The steps do not commute, so
// their order matters. The shift is half the scale: (4, 2) moves by (-2, -1). scale_.z is not
// used.
void PlanarProjection::updateObjectMatrix()
{
  objectMatrix_.setIdentity();
  objectMatrix_.rotateZ(rotate_);
  objectMatrix_.translate(-0.5 * scale_.x, -0.5 * scale_.y, translateZ_);
  objectMatrix_.scale(scale_.x, scale_.y, 1);
}

void PlanarProjection::updateProjection()
{
  const voRES::ImageKeyAccessor access(image_);
  camera_.setViewport(zeGeom::Viewport(0, 0, access.xSize(), access.ySize()));
  camera_.setFrustum(zeGeom::EyeSpaceFrustum({{0, 0}, {1, 1}}, {0.0001, 100}, false));
}

void PlanarProjection::modified()
{
  // The camera's matrix is built from objectMatrix_, so this comes first; listeners are told last
  // and see the finished camera.
  updateObjectMatrix();
  camera_.setWorldToEye(objectMatrix_ * view_);
  emitChanged();
}

}  // namespace voMAT
