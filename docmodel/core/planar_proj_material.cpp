/*
 * Holds the projection's state twice: in plain members, which undo records and compare reads, and
 * in the library projection that material() hands out. The setters record undo, change the library
 * object and copy its result back into the members. updateFromDocmodel() goes the other way and
 * pushes the members into the library, as after a merge. Any new state needs both directions, or
 * the two copies drift apart.
 */
#include "docmodel/core/planar_proj_material.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/image.h"
#include "docmodel/core/merge_redirect.h"
#include "docmodel/core/pointer_list_ops.h"

#include <cassert>

namespace voDMD {

namespace {

// Equal or unordered values count as equal.
int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

inline constexpr const voTXN::MemberOps& doubleOps = voTXN::memberOps<double, voTXN::write, voTXN::read>;

}  // namespace

PlanarProjMaterial* PlanarProjMaterial::create(Creator& creator, voDMD::Object* owner)
{
  return new PlanarProjMaterial(creator, owner);
}

PlanarProjMaterial::PlanarProjMaterial(Creator& creator, voDMD::Object* owner)
    : Material(creator, owner), projection_(new voMAT::PlanarProjection)
{
  // Taken from the library so that both copies agree from the start; the member initialiser alone
  // would leave translateZ_ at 0 instead of 0.5.
  scale_ = projection_->getScale();
  rotate_ = projection_->getRotate();
  translateZ_ = projection_->getTranslateZ();
  projection_->getViewTransform(view_);
}

PlanarProjMaterial::~PlanarProjMaterial() = default;

void PlanarProjMaterial::getFrame(zeLinear::Point& origin, zeLinear::Vector& x, zeLinear::Vector& y,
                                  zeLinear::Vector& z) const
{
  view_.getFrame(origin, x, y, z);
}

voRES::ImageKey PlanarProjMaterial::imageKey() const { return image_ ? image_->getImage() : voRES::ImageKey(); }

void PlanarProjMaterial::setImage(Image* image)
{
  // Must precede the assignment, so that undo records the old image.
  transact();
  assert(assertModCount());
  image_ = image;
  projection_->setImage(imageKey());
}

void PlanarProjMaterial::scale(const zeLinear::Vector& factors)
{
  transact();
  assert(assertModCount());
  projection_->scale(factors);
  // Read back rather than computed here, so the member matches however the library combines the
  // factors.
  scale_ = projection_->getScale();
}

void PlanarProjMaterial::rotate(double angle)
{
  transact();
  assert(assertModCount());
  projection_->rotate(angle);
  rotate_ = projection_->getRotate();
}

void PlanarProjMaterial::translateZ(double dz)
{
  transact();
  assert(assertModCount());
  projection_->translateZ(dz);
  translateZ_ = projection_->getTranslateZ();
}

void PlanarProjMaterial::setFrame(const zeLinear::Point& origin, const zeLinear::Vector& x,
                                  const zeLinear::Vector& y, const zeLinear::Vector& z)
{
  transact();
  assert(assertModCount());
  projection_->setFrame(origin, x, y, z);
  projection_->getViewTransform(view_);
}

void PlanarProjMaterial::updateFromDocmodel()
{
  Material::updateFromDocmodel();
  projection_->setImage(imageKey());
  // Uses the absolute setters, so repeated calls give the same result; pushing a stored scale of 2
  // twice through the relative scale() would compound it.
  projection_->setScale(scale_);
  projection_->setRotate(rotate_);
  projection_->setTranslateZ(translateZ_);
  projection_->setView(view_);
}

void PlanarProjMaterial::preparePF()
{
  Material::preparePF();
  // Brings the library projection in line with the members first.
  updateFromDocmodel();
}

void PlanarProjMaterial::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Material::onTransact(serializer);
  // The library projection is not recorded; only the members are, and it is rebuilt from them.
  serializer.member(&image_, detail::pointerOps<Image>);
  serializer.member(&scale_, voTXN::memberOps<zeLinear::Vector, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.member(&rotate_, doubleOps);
  serializer.member(&translateZ_, doubleOps);
  serializer.member(&view_, voTXN::memberOps<zeLinear::AffineMatrix, voTXN::write, voTXN::read, voTXN::clear>);
  serializer.endObject(this);
}

int PlanarProjMaterial::onCompare(const Attribute& other) const
{
  // The caller must pass another PlanarProjMaterial, as the cast is unchecked.
  const auto& that = static_cast<const PlanarProjMaterial&>(other);
  if (const int c = compareImages(image_, that.image_)) return c;
  // Bytes give a consistent order, not a numeric one: 0.0 and -0.0 differ here, while
  // compareNumbers below treats them as equal.
  if (const int c = detail::compareBytes(view_, that.view_)) return c;
  if (const int c = detail::compareBytes(scale_, that.scale_)) return c;
  if (const int c = compareNumbers(rotate_, that.rotate_)) return c;
  return compareNumbers(translateZ_, that.translateZ_);
}

void PlanarProjMaterial::onMerge(MergeMap& map)
{
  Material::onMerge(map);
  // An image that is not redirected leaves the attribute and its undo record alone.
  if (!isMapped(image_, map)) return;
  transact();
  image_ = mappedAttribute<Image>(image_, map);
  // The library still has the key of the old image until this call.
  updateFromDocmodel();
}

}  // namespace voDMD
