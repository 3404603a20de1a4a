#pragma once
// voDMD::PlanarProjMaterial: a material attribute over a library planar
// projection (matkit voMAT::PlanarProjection): an image attribute projected
// along a frame. The attribute keeps the image, the view transform, the
// scale, the rotation and the z translation; a new one copies them from the
// new library projection (scale 1, rotate 0, translate Z 0.5, identity
// frame).
//
// - scale, rotate and translateZ are relative (inside a modification): the
//   library applies the change and the attribute copies the result back, so
//   rotate(30) then rotate(15) stores 45. setFrame sets the frame and copies
//   the view transform back. setImage stores the image attribute and gives
//   its key to the library (null: an empty key).
// - Undo restores the members; the library projection is then rebuilt from
//   them (image, scale, rotate, translate Z, view, in that order).
// - compare: the images (absent first), the view transforms and the scales
//   byte by byte, then rotate and translate Z as numbers.
// - onMerge redirects the image to its equal in this document.
// - Files: the material level, then the image reference (after its
//   object's packet), view transform, scale, rotate and translate Z; the
//   reading constructor leaves the members to the file. After the read an
//   image whose object the document does not list is dropped.

#include "docmodel/core/material.h"
#include "matkit/planar_projection.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/vector.h"

namespace voPF {
class RegisterPacketsMsg;
}

namespace voDMD {

class PlanarProjMaterial : public Material {
public:
  static PlanarProjMaterial* create(Creator& creator, voDMD::Object* owner);
  explicit PlanarProjMaterial(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

  Image* getImage() const noexcept { return image_; }
  void getFrame(zeLinear::Point& origin, zeLinear::Vector& x, zeLinear::Vector& y, zeLinear::Vector& z) const;
  const zeLinear::Vector& getScale() const noexcept { return scale_; }
  double getRotate() const noexcept { return rotate_; }
  double getTranslateZ() const noexcept { return translateZ_; }
  void getWorldToEye(zeLinear::AffineMatrix& worldToEye) const { projection_->getWorldToEye(worldToEye); }

  void setImage(Image* image);
  void scale(const zeLinear::Vector& factors);
  void rotate(double angle);
  void translateZ(double dz);
  void setFrame(const zeLinear::Point& origin, const zeLinear::Vector& x, const zeLinear::Vector& y,
                const zeLinear::Vector& z);

  ze::Reference<const voMAT::Material> constMaterial() const override { return projection_; }

protected:
  PlanarProjMaterial(Creator& creator, voDMD::Object* owner);
  ~PlanarProjMaterial() override;

  void preparePF() override;
  ze::Reference<voMAT::Material> material() const override { return projection_; }
  void updateFromDocmodel() override;

  void onTransact(voTXN::Serializer& serializer) override;
  int onCompare(const Attribute& other) const override;
  void onMerge(MergeMap& map) override;
  void onSettleReferences(const Document* document) override;

private:
  friend void registerCorePackets(voPF::RegisterPacketsMsg& message);
  voRES::ImageKey imageKey() const;

  ze::Reference<voMAT::PlanarProjection> projection_;
  Image* image_ = nullptr;
  zeLinear::AffineMatrix view_;
  zeLinear::Vector scale_;
  double rotate_ = 0;
  double translateZ_ = 0;
};

}  // namespace voDMD
