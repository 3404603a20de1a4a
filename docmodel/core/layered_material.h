#pragma once
// voDMD::LayeredMaterial: a material attribute over a library layered
// material (matkit voMAT::Layered): an ordered list of material attributes
// (not owned) drawn one over the other. The document's stamps are one.
//
// - addLayer / removeLayer (inside a modification): append, or remove the
//   first occurrence, and do the same with the layer's library material.
// - merge(other): records undo on both, moves all of the other's layers, in
//   their order, to the front of this list (the other is left empty), and
//   rebuilds both library materials. Used for the stamps of merged documents.
// - Undo restores the list; the library material is then rebuilt from it.
// - compare: the difference of the layer counts, else the first non-zero
//   comparison of layers taken pairwise.
// - onMerge: layers whose object has an equal in this document are
//   redirected to that object's first material attribute.

#include "docmodel/core/material.h"
#include "matkit/layered.h"
#include "platform/basekit/containers.h"

namespace voDMD {

class LayeredMaterial : public Material {
public:
  using Layers = ze::list<Material*>;

  static LayeredMaterial* create(Creator& creator, voDMD::Object* owner);

  void addLayer(Material* layer);
  void removeLayer(Material* layer);
  const Layers& getMaterials() const noexcept { return layers_; }
  void merge(LayeredMaterial& other);

  ze::Reference<const voMAT::Material> constMaterial() const override { return layered_; }

protected:
  LayeredMaterial(Creator& creator, voDMD::Object* owner);
  ~LayeredMaterial() override;

  void preparePF() override;
  ze::Reference<voMAT::Material> material() const override { return layered_; }
  void updateFromDocmodel() override;

  void onTransact(voTXN::Serializer& serializer) override;
  int onCompare(const Attribute& other) const override;
  void onMerge(MergeMap& map) override;

private:
  ze::Reference<voMAT::Layered> layered_;
  Layers layers_;
};

}  // namespace voDMD
