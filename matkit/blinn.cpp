/*
 * Stores the inputs of a shaded material and keeps what depends on them in step. A new colour or
 * control point passes through updateColors before listeners are told, so a handler of `changed`
 * reads fresh derived values. The texture and its bump key are replaced or emptied together, while
 * no other member is derived from the reflection.
 */
#include "matkit/blinn.h"

#include "corekit/debug.h"
#include "matkit/bump_map_generator.h"
#include "matkit/procedural_key.h"

namespace voMAT {

Blinn::Blinn(bool transparent) : transparent_(transparent)
{
  // The derived members start as placeholders, so they are filled in here. The default control
  // point (0.2, 0.2) gives gloss 0.2, specularity 0.2 and rolloff 0.6 * 0.7 + 0.4 * 0.35 = 0.56.
  updateColors();
}

Blinn::~Blinn()
{
  releaseCachedImage(bump_);
}

void Blinn::setColor(const zeUtil::Color& color)
{
  color_ = color;
  updateColors();
  emitChanged();
}

void Blinn::setColorUV(const zeLinear::Point2& uv)
{
  colorUV_ = uv;
  updateColors();
  emitChanged();
}

void Blinn::setTextureUV(const zeLinear::Point2& uv)
{
  textureUV_ = uv;
  emitChanged();
}

void Blinn::setTextureActive(bool active)
{
  textureActive_ = active;
}

void Blinn::setTexture(const voRES::ImageKey& texture, const zeOS::Uuid& id)
{
  texture_ = texture;
  // Must come before the assignment below, which overwrites the material's only handle on the old
  // bump key.
  releaseCachedImage(bump_);
  bump_ = newCachedProceduralKey(new BumpMapGenerator, {texture});
  textureId_ = id;
  emitChanged();
}

void Blinn::clearTexture()
{
  texture_.reset();
  releaseCachedImage(bump_);
  emitChanged();
}

void Blinn::setReflection(const voRES::ImageKey& reflection, const zeOS::Uuid& id)
{
  reflection_ = reflection;
  reflectionId_ = id;
}

void Blinn::clearReflection()
{
  reflection_.reset();
  emitChanged();
}

bool Blinn::operator==(const Blinn& other) const
{
  // This hides Material's operator==: through a Material reference the comparison goes by identity
  // instead, so two equal Blinns can still differ there.
  return color_ == other.color_ && colorUV_ == other.colorUV_ && textureUV_ == other.textureUV_ &&
         textureId_ == other.textureId_ && voRES::compareImageKeys(texture_, other.texture_) == 0 &&
         voRES::compareImageKeys(bump_, other.bump_) == 0 &&
         voRES::compareImageKeys(reflection_, other.reflection_) == 0 && reflectionId_ == other.reflectionId_ &&
         textureActive_ == other.textureActive_;
}

void Blinn::printDebug() const
{
  voSupport::DebugPrint print("voMAT::Blinn::printDebug", voSupport::DebugCode::Materials);
  print("material name = %s", getName().asUTF8());
  print("color uv = %f %f", colorUV_.x, colorUV_.y);
  print("diffuse rgb = %f %f %f", color_.r, color_.g, color_.b);
  print("gloss = %f", gloss_);
  print("specularity = %f", specularity_);
  print("rolloff = %f", specRolloff_);
  print("eccentricity = %f", eccentricity_);
  print("reflectivity = %f", reflectivity_);
  print("texture uv = %f %f", textureUV_.x, textureUV_.y);
}

}  // namespace voMAT
