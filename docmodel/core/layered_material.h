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
// - Files: the material level, then the layer count and per layer its
//   object's packet (once per file) and a reference. Layers that do not read
//   as materials are skipped; after the read, layers whose object the
//   document does not list, and layers that would contain this material
//   again, are dropped.

#include "docmodel/core/material.h"
#include "matkit/layered.h"
#include "platform/basekit/containers.h"

namespace voPF {
class RegisterPacketsMsg;
}

namespace voDMD {

class LayeredMaterial : public Material {
public:
  using Layers = ze::list<Material*>;

  static LayeredMaterial* create(Creator& creator, voDMD::Object* owner);
  explicit LayeredMaterial(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi) const;
  void readPF(voPF::ReadInterface& ri);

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
  void onSettleReferences(const Document* document) override;

private:
  friend void registerCorePackets(voPF::RegisterPacketsMsg& message);
  // Whether `material` is this one or, through layers, holds it.
  bool reaches(const Material* material, int depth) const;
  ze::Reference<voMAT::Layered> layered_;
  Layers layers_;
};

}  // namespace voDMD
