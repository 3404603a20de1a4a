/*
 * Holds an ordered list of material attributes and mirrors it in a library material. The list is
 * the state that undo records and the library side is derived from it: addLayer and removeLayer
 * change both at once, while merge, onMerge and preparePF rebuild the library side through
 * updateFromDocmodel.
 */
#include "docmodel/core/layered_material.h"

#include "docmodel/core/merge_redirect.h"
#include "docmodel/core/pointer_list_ops.h"

#include <algorithm>
#include <cassert>

namespace voDMD {

LayeredMaterial* LayeredMaterial::create(Creator& creator, voDMD::Object* owner)
{
  return new LayeredMaterial(creator, owner);
}

LayeredMaterial::LayeredMaterial(Creator& creator, voDMD::Object* owner)
    : Material(creator, owner), layered_(new voMAT::Layered)
{
}

LayeredMaterial::~LayeredMaterial() = default;

void LayeredMaterial::addLayer(Material* layer)
{
  transact();
  assert(assertModCount());
  layers_.push_back(layer);
  layered_->addLayer(layer->constMaterial());
}

void LayeredMaterial::removeLayer(Material* layer)
{
  transact();
  assert(assertModCount());
  auto found = std::find(layers_.begin(), layers_.end(), layer);
  if (found != layers_.end()) layers_.erase(found);
  layered_->removeLayer(layer->constMaterial());
}

void LayeredMaterial::merge(LayeredMaterial& other)
{
  transact();
  other.transact();
  // Layers A, B of the other spliced before C give A, B, C here and an empty list there. Both
  // lists change, hence the two transact() calls before this.
  layers_.splice(layers_.begin(), other.layers_);
  updateFromDocmodel();
  other.updateFromDocmodel();
}

void LayeredMaterial::updateFromDocmodel()
{
  Material::updateFromDocmodel();
  // Without this, each rebuild would append the layers a second time.
  layered_->clear();
  for (Material* layer : layers_) layered_->addLayer(layer->constMaterial());
}

void LayeredMaterial::preparePF()
{
  Material::preparePF();
  updateFromDocmodel();
}

void LayeredMaterial::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Material::onTransact(serializer);
  serializer.member(&layers_, detail::pointerSequenceOps<Layers>);
  serializer.endObject(this);
}

int LayeredMaterial::onCompare(const Attribute& other) const
{
  if (const int base = Material::onCompare(other)) return base;
  const auto& that = static_cast<const LayeredMaterial&>(other);
  if (layers_.size() != that.layers_.size())
    return static_cast<int>(layers_.size()) - static_cast<int>(that.layers_.size());
  // The counts are equal here, so b cannot run past its end.
  for (auto a = layers_.begin(), b = that.layers_.begin(); a != layers_.end(); ++a, ++b)
    if (const int c = (*a)->compare(**b)) return c;
  return 0;
}

void LayeredMaterial::onMerge(MergeMap& map)
{
  Material::onMerge(map);
  bool replaced = false;
  for (Material*& layer : layers_) {
    if (!isMapped(layer, map)) continue;
    // Called only once a mapped layer is found, so a merge that touches no layer records no undo
    // here.
    transact();
    layer = mappedAttribute<Material>(layer, map);
    replaced = true;
  }
  if (replaced) updateFromDocmodel();
}

}  // namespace voDMD
