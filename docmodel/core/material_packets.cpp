// The material attributes in document files: the material level every
// material packet starts with, and the bodies of the concrete materials.

#include "docmodel/core/blinn_material.h"
#include "docmodel/core/core_packets.h"
#include "docmodel/core/document.h"
#include "docmodel/core/image.h"
#include "docmodel/core/layered_material.h"
#include "docmodel/core/linear_packets.h"
#include "docmodel/core/object.h"
#include "docmodel/core/planar_proj_material.h"

#include <algorithm>

namespace voDMD {

namespace {

bool writeColor(ioWriteContext& w, const zeUtil::Color& c)
{
  const double values[4] = {c.r, c.g, c.b, c.a};
  return w.writeDoubles(values, 4);
}

// The colour is assigned only once all four doubles were read, so a failed read leaves the
// caller's value as it was.
bool readColor(ioReadContext& r, zeUtil::Color& c)
{
  double v[4];
  if (!r.readDoubles(v, 4)) return false;
  c = zeUtil::Color(float(v[0]), float(v[1]), float(v[2]), float(v[3]));
  return true;
}

// The packet of an attribute's object, unless written already, then a
// reference to the attribute: a reference always finds its packet in the
// file.
void writeReferenceWithOwner(voPF::WriteInterface& wi, const Attribute* attribute)
{
  WriteInterface* dmd = dmdInterface(wi);
  // The reference is written even for a null attribute or one without an owner, so the reader
  // finds the same number of items in each case.
  if (dmd && attribute && attribute->owner()) dmd->writeObject(attribute->owner());
  wi.context().writeReference(attribute);
}

}  // namespace

// --- material level ------------------------------------------------------------

void Material::writePF(voPF::WriteInterface& wi) const
{
  // The outer sub-packet holds the base part and an inner one with the name. Both are closed
  // before a derived class writes its body, which therefore follows the material level and is not
  // nested in it.
  ioWriteContext& w = wi.context();
  w.startSubPacket();
  writeBasePF(wi, *this);
  w.startSubPacket();
  w.writeIString(name_);
  w.endSubPacket();
  w.endSubPacket();
}

void Material::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  if (!r.startSubPacket()) return;
  readBasePF(ri, *this);
  // When the inner sub-packet does not open, name_ keeps its value and the outer one is still
  // closed, so the derived body can be read next.
  if (r.startSubPacket()) {
    r.readIString(name_);
    r.endSubPacket();
  }
  r.endSubPacket();
}

void Material::settleReferencesAfterRead()
{
  Attribute::settleReferencesAfterRead();
  updateFromDocmodel();
}

// --- Blinn -------------------------------------------------------------------------

BlinnMaterial::BlinnMaterial(voPF::ReadInterface& ri) : Material(ri), blinn_(new voMAT::Blinn(false)) {}

// After the material level comes one sub-packet: an inner one with the plain values, then the
// texture and reflection references. readPF takes them in exactly this order, so a change here
// needs the same change there.
void BlinnMaterial::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  Material::writePF(wi);
  w.startSubPacket();
  w.startSubPacket();
  writeColor(w, getColor());
  writeLinear(w, getColorUV());
  writeLinear(w, getTextureUV());
  w.writeBool(getTextureActive());
  w.endSubPacket();
  writeReferenceWithOwner(wi, texture_);
  writeReferenceWithOwner(wi, reflection_);
  w.endSubPacket();
}

void BlinnMaterial::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  Material::readPF(ri);
  if (!r.startSubPacket()) return;
  if (r.startSubPacket()) {
    zeUtil::Color color;
    zeLinear::Point2 colorUV, textureUV;
    bool active = false;
    // Each value goes into the library material only when its own read succeeded; otherwise blinn_
    // keeps the setting it was constructed with.
    if (readColor(r, color)) blinn_->setColor(color);
    if (readLinear(r, colorUV)) blinn_->setColorUV(colorUV);
    if (readLinear(r, textureUV)) blinn_->setTextureUV(textureUV);
    if (r.readBool(active)) blinn_->setTextureActive(active);
    r.endSubPacket();
  }
  r.readReference(texture_);
  r.readReference(reflection_);
  r.endSubPacket();
}

void BlinnMaterial::onSettleReferences(const Document* document)
{
  dropUnlisted(document, texture_);
  dropUnlisted(document, reflection_);
}

// --- layered ----------------------------------------------------------------------

namespace {

// Every layer is at least a reference's tag and id.
constexpr std::size_t minLayerBytes = 2;
// Deeper stacks of layered materials than this are taken as a cycle.
constexpr int maxLayerDepth = 64;

}  // namespace

LayeredMaterial::LayeredMaterial(voPF::ReadInterface& ri) : Material(ri), layered_(new voMAT::Layered) {}

void LayeredMaterial::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  Material::writePF(wi);
  w.startSubPacket();
  w.startSubPacket();
  w.writeInt32(static_cast<std::int32_t>(layers_.size()));
  // An owner's packet that is still due lands between the count and this layer's reference, inside
  // the inner sub-packet.
  for (const Material* layer : layers_) writeReferenceWithOwner(wi, layer);
  w.endSubPacket();
  w.endSubPacket();
}

void LayeredMaterial::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  ReadInterface* dmd = dmdInterface(ri);
  Material::readPF(ri);
  // The material level has been read by now even when there is no document interface. The layers
  // need its slots, so without it the list stays empty.
  if (!dmd || !r.startSubPacket()) return;
  if (r.startSubPacket()) {
    std::int32_t n = 0;
    r.readCount(n, minLayerBytes);
    // The loop also ends at the first failed read, so a damaged count does not keep it running.
    for (std::int32_t i = 0; i < n && r.isOK(); ++i) {
      Material*& slot = dmd->materialSlot();
      // A layer whose reference is null at this point is skipped, so the list can end up shorter
      // than n, with the remaining layers in file order.
      if (r.readReference(slot) && slot) layers_.push_back(slot);
    }
    r.endSubPacket();
  }
  r.endSubPacket();
}

// Depth-first search for a material in the layers below this one; it stops at the first hit. Take
// A holding B, with B and C holding each other but not A: B->reaches(A, 0) asks C at depth 1, B
// again at depth 2, and so on until depth 65 exceeds 64 and gives true. Without that limit the
// recursion would not end. A cycle-free stack that deep gets the same answer.
bool LayeredMaterial::reaches(const Material* material, int depth) const
{
  if (material == this) return true;
  if (depth > maxLayerDepth) return true;
  return std::any_of(layers_.begin(), layers_.end(), [&](const Material* layer) {
    const auto* layered = dynamic_cast<const LayeredMaterial*>(layer);
    return layer == material || (layered && layered->reaches(material, depth + 1));
  });
}

// Drops layers the document does not list and those that lead back to this material. If A holds
// only B and B holds only A, settling A finds A below B and removes B; settling B afterwards finds
// A empty and keeps it. The cycle is thus cut once, at whichever material is settled first.
void LayeredMaterial::onSettleReferences(const Document* document)
{
  layers_.remove_if([&](Material* layer) {
    const auto* layered = dynamic_cast<const LayeredMaterial*>(layer);
    return !listedIn(document, layer) || layer == this || (layered && layered->reaches(this, 0));
  });
}

// --- planar projection -------------------------------------------------------------

PlanarProjMaterial::PlanarProjMaterial(voPF::ReadInterface& ri)
    : Material(ri), projection_(new voMAT::PlanarProjection)
{
}

void PlanarProjMaterial::writePF(voPF::WriteInterface& wi) const
{
  ioWriteContext& w = wi.context();
  Material::writePF(wi);
  w.startSubPacket();
  writeReferenceWithOwner(wi, image_);
  writeLinear(w, view_);
  writeLinear(w, scale_);
  w.writeDouble(rotate_);
  w.writeDouble(translateZ_);
  w.endSubPacket();
}

// Fields are read in the order writePF wrote them, straight into the attribute's own members.
// projection_ is not touched here, so it does not reflect them until it is updated separately.
void PlanarProjMaterial::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  Material::readPF(ri);
  if (!r.startSubPacket()) return;
  r.readReference(image_);
  readLinear(r, view_);
  readLinear(r, scale_);
  r.readDouble(rotate_);
  r.readDouble(translateZ_);
  r.endSubPacket();
}

void PlanarProjMaterial::onSettleReferences(const Document* document) { dropUnlisted(document, image_); }

}  // namespace voDMD
