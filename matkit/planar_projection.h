#pragma once
// voMAT::PlanarProjection: a material that projects its image along a frame,
// like a slide projector, orthographically.
//
// The view transform places the projector (set by setView, or by setFrame
// from an origin and three axes; the constructor sets the identity frame).
// The object matrix centres and sizes the image in the projector's frame:
// rotateZ(rotate), then translate(-scale.x / 2, -scale.y / 2, translateZ),
// then scale(scale.x, scale.y, 1), each as AffineMatrix applies it. The
// projection camera's world-to-eye is object matrix × view transform; its
// frustum is the unit square (0, 0)-(1, 1) with depths 0.0001 to 100,
// orthographic, and its viewport the image's pixel size.
//
// Every setter and relative change (scale multiplies component-wise, rotate
// and translateZ add) re-derives the camera and emits `changed`; setImage
// also re-reads the image's size (through the cache). Rotations in radians.

#include "matkit/material.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/proj_matrix.h"
#include "platform/geomkit/camera.h"
#include "platform/reskit/image_key.h"

namespace voMAT {

class PlanarProjection : public Material {
public:
  PlanarProjection();
  ~PlanarProjection() override;

  const zeLinear::Vector& getScale() const noexcept { return scale_; }
  double getRotate() const noexcept { return rotate_; }
  double getTranslateZ() const noexcept { return translateZ_; }
  voRES::ImageKey getImage() const { return image_; }
  void getViewTransform(zeLinear::AffineMatrix& view) const { view = view_; }
  void getWorldToEye(zeLinear::AffineMatrix& worldToEye) const { camera_.getWorldToEye(worldToEye); }
  void getEyeToClip(zeLinear::ProjMatrix& eyeToClip) const { camera_.getEyeToClip(eyeToClip); }
  void getWorldToClip(zeLinear::ProjMatrix& worldToClip) const { camera_.getWorldToClip(worldToClip); }
  const zeGeom::Camera& getCamera() const noexcept { return camera_; }

  void setScale(const zeLinear::Vector& scale);
  void setRotate(double angle);
  void setTranslateZ(double z);
  void setView(const zeLinear::AffineMatrix& view);
  void setFrame(const zeLinear::Point& origin, const zeLinear::Vector& x, const zeLinear::Vector& y,
                const zeLinear::Vector& z);
  void scale(const zeLinear::Vector& factors);
  void rotate(double angle);
  void translateZ(double dz);
  void setImage(const voRES::ImageKey& image);

private:
  void updateObjectMatrix();
  void updateProjection();
  void modified();

  voRES::ImageKey image_;
  zeLinear::AffineMatrix view_;
  zeLinear::Vector scale_{1, 1, 1};
  double rotate_ = 0;
  double translateZ_ = 0.5;
  zeLinear::AffineMatrix objectMatrix_;
  zeGeom::Camera camera_;
};

}  // namespace voMAT
