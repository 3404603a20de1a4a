#include "docmodel/core/blinn_material.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/image.h"
#include "docmodel/core/merge_redirect.h"
#include "docmodel/core/pointer_list_ops.h"

#include <cassert>

namespace voDMD {

namespace {

using BlinnRef = ze::Reference<voMAT::Blinn>;

// The Blinn state: colour, colour UV, texture UV, texture active. Reading it
// back goes through the library's setters so that its derived values and
// signals follow.
void writeBlinnState(voTXN::Writer& writer, const BlinnRef& blinn)
{
  voTXN::write(writer, blinn->getColor());
  voTXN::write(writer, blinn->getColorUV());
  voTXN::write(writer, blinn->getTextureUV());
  voTXN::write(writer, blinn->getTextureActive());
}

void readBlinnState(voTXN::Reader& reader, BlinnRef& blinn)
{
  zeUtil::Color color;
  zeLinear::Point2 colorUV, textureUV;
  bool active = true;
  voTXN::read(reader, color);
  voTXN::read(reader, colorUV);
  voTXN::read(reader, textureUV);
  voTXN::read(reader, active);
  blinn->setColor(color);
  blinn->setColorUV(colorUV);
  blinn->setTextureUV(textureUV);
  blinn->setTextureActive(active);
}

inline constexpr const voTXN::MemberOps& blinnStateOps = voTXN::memberOps<BlinnRef, writeBlinnState, readBlinnState>;

}  // namespace

BlinnMaterial* BlinnMaterial::create(Creator& creator, voDMD::Object* owner)
{
  return new BlinnMaterial(creator, owner);
}

BlinnMaterial::BlinnMaterial(Creator& creator, voDMD::Object* owner)
    : Material(creator, owner), blinn_(new voMAT::Blinn(false))
{
}

BlinnMaterial::~BlinnMaterial() = default;

void BlinnMaterial::setColor(const zeUtil::Color& color)
{
  transact();
  assert(assertModCount());
  blinn_->setColor(color);
}

void BlinnMaterial::setColorUV(const zeLinear::Point2& uv)
{
  transact();
  assert(assertModCount());
  blinn_->setColorUV(uv);
}

void BlinnMaterial::setTextureUV(const zeLinear::Point2& uv)
{
  transact();
  assert(assertModCount());
  blinn_->setTextureUV(uv);
}

void BlinnMaterial::setTextureActive(bool active)
{
  transact();
  assert(assertModCount());
  blinn_->setTextureActive(active);
}

void BlinnMaterial::setTexture(Image* image)
{
  transact();
  assert(assertModCount());
  texture_ = image;
  applyTexture();
}

void BlinnMaterial::setReflection(Image* image)
{
  transact();
  assert(assertModCount());
  reflection_ = image;
  applyReflection();
}

void BlinnMaterial::applyTexture()
{
  if (texture_)
    blinn_->setTexture(texture_->getImage(), texture_->getUuid());
  else
    blinn_->clearTexture();
}

void BlinnMaterial::applyReflection()
{
  if (reflection_)
    blinn_->setReflection(reflection_->getImage(), reflection_->getUuid());
  else
    blinn_->clearReflection();
}

bool BlinnMaterial::operator==(const BlinnMaterial& other) const
{
  return *blinn_ == static_cast<const voMAT::Blinn&>(*other.constMaterial());
}

void BlinnMaterial::updateFromDocmodel()
{
  Material::updateFromDocmodel();
  applyTexture();
  applyReflection();
}

void BlinnMaterial::preparePF()
{
  Material::preparePF();
  updateFromDocmodel();
  blinn_->printDebug();
}

void BlinnMaterial::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Material::onTransact(serializer);
  serializer.member(&blinn_, blinnStateOps);
  serializer.member(&texture_, detail::pointerOps<Image>);
  serializer.member(&reflection_, detail::pointerOps<Image>);
  serializer.endObject(this);
}

int BlinnMaterial::onCompare(const Attribute& other) const
{
  if (const int base = Material::onCompare(other)) return base;
  const auto& that = static_cast<const BlinnMaterial&>(other);
  if (const int c = getColor().compare(that.getColor())) return c;
  if (const int c = getSecondaryColor().compare(that.getSecondaryColor())) return c;
  if (const int c = detail::compareBytes(getColorUV(), that.getColorUV())) return c;
  if (const int c = detail::compareBytes(getTextureUV(), that.getTextureUV())) return c;
  if (const int c = compareImages(texture_, that.texture_)) return c;
  return compareImages(reflection_, that.reflection_);
}

void BlinnMaterial::onMerge(MergeMap& map)
{
  Material::onMerge(map);
  bool replaced = false;
  for (Image** image : {&texture_, &reflection_}) {
    if (!isMapped(*image, map)) continue;
    transact();
    *image = mappedAttribute<Image>(*image, map);
    replaced = true;
  }
  if (replaced) updateFromDocmodel();
}

}  // namespace voDMD
