#pragma once
// voDMD::BlinnMaterial: a material attribute over a library Blinn material
// (matkit voMAT::Blinn, made without transparency). The colour, the colour
// UV, the texture UV and the texture-active flag live in the library Blinn;
// the attribute records them for undo from there and, on undo, applies them
// back through the library's setters, so its derived colours follow. The
// texture and the reflection are voDMD::Image attributes of image objects,
// whose cache keys and identities the library Blinn is given.
//
// - Setters (inside a modification): setColor, setColorUV and setTextureUV
//   forward to the library; setTextureActive sets its flag; setTexture and
//   setReflection store the image attribute and hand its key and identity to
//   the library (null clears them there).
// - compare: colour, secondary colour, colour UV and texture UV (bytes),
//   then texture and reflection (absent first, then the images' order).
// - operator==: the library materials' equality.
// - merge: a texture or reflection whose image object has an equal in this
//   document is redirected to that object's image, and the library rebuilt.

#include "docmodel/core/material.h"
#include "matkit/blinn.h"
#include "platform/basekit/color.h"
#include "platform/basekit/linear/point.h"

namespace voPF {
class RegisterPacketsMsg;
}

namespace voDMD {

class BlinnMaterial : public Material {
public:
  static BlinnMaterial* create(Creator& creator, voDMD::Object* owner);
  // Reading constructor: a library Blinn without transparency, filled by
  // readPF (the colour, colour UV and texture UV through its setters).
  explicit BlinnMaterial(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

  const zeUtil::Color& getColor() const noexcept { return blinn_->getColor(); }
  const zeUtil::Color& getSecondaryColor() const noexcept { return blinn_->getSecondaryColor(); }
  const zeLinear::Point2& getColorUV() const noexcept { return blinn_->getColorUV(); }
  const zeLinear::Point2& getTextureUV() const noexcept { return blinn_->getTextureUV(); }
  bool getTextureActive() const noexcept { return blinn_->getTextureActive(); }
  Image* getTexture() const noexcept { return texture_; }
  Image* getColorMap() const noexcept { return texture_; }
  Image* getReflection() const noexcept { return reflection_; }

  void setColor(const zeUtil::Color& color);
  void setColorUV(const zeLinear::Point2& uv);
  void setTextureUV(const zeLinear::Point2& uv);
  void setTextureActive(bool active);
  void setTexture(Image* image);
  void setReflection(Image* image);

  bool operator==(const BlinnMaterial& other) const;

  ze::Reference<const voMAT::Material> constMaterial() const override { return blinn_; }

protected:
  BlinnMaterial(Creator& creator, voDMD::Object* owner);
  ~BlinnMaterial() override;

  void preparePF() override;
  ze::Reference<voMAT::Material> material() const override { return blinn_; }
  void updateFromDocmodel() override;

  void onTransact(voTXN::Serializer& serializer) override;
  int onCompare(const Attribute& other) const override;
  void onMerge(MergeMap& map) override;
  void onSettleReferences(const Document* document) override;

private:
  friend void registerCorePackets(voPF::RegisterPacketsMsg& message);
  void applyTexture();
  void applyReflection();

  ze::Reference<voMAT::Blinn> blinn_;
  Image* texture_ = nullptr;
  Image* reflection_ = nullptr;
};

}  // namespace voDMD
