#pragma once
// voMAT::Blinn: the Blinn-shaded material, set by a colour and a control
// point (the colour UV, each coordinate nominally 0 to 1); the secondary,
// diffuse and specular colours and the five Blinn parameters are derived
// from those two (blinn_shading.cpp), at construction and by setColor and
// setColorUV.
//
// Setters and what they do besides storing:
//   setColor, setColorUV          derive again, emit `changed`
//   setTextureUV                  emit `changed` (x: bump amplitude, y: mix)
//   setTextureActive              nothing
//   setTexture (key, id)          make a new bump key, emit `changed`
//   clearTexture                  empty texture and bump (id stays), emit
//   setReflection (key, id)       nothing
//   clearReflection               empty the reflection (id stays), emit
// The bump key is a Cached procedural key of the texture (its only input);
// whenever the material lets go of one (a new texture, clearTexture, its
// end) it drops the bump image too, so editing textures does not pile up
// bump images in an unlimited cache.
//
// operator== compares the colour, both UVs, texture and reflection keys and
// identifiers, the bump key and texture active (not the transparency, the
// name or the derived values); compare() orders by identity like every
// material.

#include "matkit/material.h"
#include "platform/basekit/color.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/uuid.h"
#include "platform/reskit/image_key.h"

namespace voMAT {

class Blinn : public Material {
public:
  explicit Blinn(bool transparent = false);
  ~Blinn() override;

  bool hasTransparency() const noexcept { return transparent_; }
  const zeUtil::Color& getColor() const noexcept { return color_; }
  const zeUtil::Color& getSecondaryColor() const noexcept { return secondaryColor_; }
  const zeLinear::Point2& getColorUV() const noexcept { return colorUV_; }
  const zeLinear::Point2& getTextureUV() const noexcept { return textureUV_; }
  double getBumpAMult() const noexcept { return textureUV_.x; }
  double getColorMix() const noexcept { return textureUV_.y; }
  const zeOS::Uuid& getTextureId() const noexcept { return textureId_; }
  bool getTextureActive() const noexcept { return textureActive_; }
  const zeOS::Uuid& getReflectionId() const noexcept { return reflectionId_; }
  voRES::ImageKey getTexture() const { return texture_; }
  voRES::ImageKey getBump() const { return bump_; }
  voRES::ImageKey getReflection() const { return reflection_; }

  const zeUtil::Color& getDiffuseColor() const noexcept { return diffuseColor_; }
  const zeUtil::Color& getSpecularColor() const noexcept { return specularColor_; }
  double getGloss() const noexcept { return gloss_; }
  double getSpecularity() const noexcept { return specularity_; }
  double getSpecRolloff() const noexcept { return specRolloff_; }
  double getEccentricity() const noexcept { return eccentricity_; }
  double getReflectivity() const noexcept { return reflectivity_; }

  void setColor(const zeUtil::Color& color);
  void setColorUV(const zeLinear::Point2& uv);
  void setTextureUV(const zeLinear::Point2& uv);
  void setTextureActive(bool active);
  void setTexture(const voRES::ImageKey& texture, const zeOS::Uuid& id);
  void clearTexture();
  void setReflection(const voRES::ImageKey& reflection, const zeOS::Uuid& id);
  void clearReflection();

  bool operator==(const Blinn& other) const;

  // Prints the material on debug channel 32, "Materials", when it is on.
  void printDebug() const;

  // The secondary colour of a colour (as HSV) at control point (u, v).
  static void computeSecondaryColor(const zeUtil::HSV& hsv, double u, double v, zeUtil::HSV& secondary);

private:
  void updateColors();

  bool transparent_;
  zeUtil::Color color_{0.5f, 0.5f, 0.5f, 1.0f};
  zeUtil::Color secondaryColor_{0, 0, 0, 1};
  zeLinear::Point2 colorUV_{0.2, 0.2};
  zeLinear::Point2 textureUV_{0, 0};
  voRES::ImageKey texture_;
  zeOS::Uuid textureId_;
  bool textureActive_ = true;
  voRES::ImageKey bump_;
  voRES::ImageKey reflection_;
  zeOS::Uuid reflectionId_;
  zeUtil::Color diffuseColor_{0, 0, 0, 1};
  zeUtil::Color specularColor_{0, 0, 0, 1};
  double gloss_ = 0, specularity_ = 0, specRolloff_ = 0, eccentricity_ = 0, reflectivity_ = 0;
};

}  // namespace voMAT
