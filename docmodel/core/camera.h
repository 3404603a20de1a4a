#pragma once
// voDMD::Camera: a stored view of the document, one geomkit camera. It is not
// transacted: camera moves record no undo (an undo leaves the camera where it
// is) and do not grow the history.
//
// - A new attribute holds the default view: looking at the origin from
//   (1.62088, -10.1569, 4.52516) with z up, and the default perspective
//   frustum. A clone holds the source's camera.
// - The setters run inside a modification of the attribute (assertModCount),
//   so that listeners hear of the change; modifyCameraDirectly gives the
//   camera without any.

#include "docmodel/core/attribute.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/point.h"
#include "platform/geomkit/camera.h"

namespace voDMD {

class Camera : public Attribute {
public:
  static Camera* create(Creator& creator, voDMD::Object* owner);

  const zeGeom::Camera& get() const noexcept { return camera_; }
  zeGeom::Camera& modifyCameraDirectly() noexcept { return camera_; }

  void setWorldToEye(const zeLinear::Point& first, const zeLinear::Point& second, const zeLinear::Normal& up);
  void setWorldToEye(const zeLinear::AffineMatrix& worldToEye);
  void setFrustum(const zeGeom::EyeSpaceFrustum& frustum);
  void setCamera(const zeGeom::Camera& camera);

  bool isTransacted() const override;

  // Reading constructor: a default geomkit camera, filled by readPF.
  explicit Camera(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

protected:
  Camera(Creator& creator, voDMD::Object* owner);
  ~Camera() override;

  Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
  zeGeom::Camera camera_;
};

}  // namespace voDMD
