#pragma once
// voDMD::FabPipeline: the first attribute of a pipeline object. It ties a
// fabrication document together and collects the engine's errors.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/value.h"
#include "kerfwork/base/error.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/istring.h"
#include "platform/basekit/linear/vector.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"

#include <memory>
#include <tuple>

namespace voDMD {

class FabPanels;
class FabSlices;
class Mesh;

// New, cloned and read attributes all start from the initial values (a clone
// copies no reference, value or error). Undo restores everything together.
// Destroying the attribute through the transaction system destroys an
// attached driver the same way (undo revives both).
class FabPipeline : public Attribute {
public:
  using ErrorList = kerfwork::errors_t;

  static FabPipeline* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabPipeline(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  // References (set only inside a live voDMD::TypedMod<FabPipeline>,
  // asserted): the user's model mesh (originalMesh), the prepared mesh
  // (preppedMesh), the slices and panels attributes, and the recompute driver
  // (algorithm, any voTXN::Object).
  Mesh* originalMesh() const noexcept { return originalMesh_; }
  Mesh* preppedMesh() const noexcept { return preppedMesh_; }
  FabSlices* slices() const noexcept { return slices_; }
  FabPanels* panels() const noexcept { return panels_; }
  voTXN::Object* algorithm() const noexcept { return algorithm_; }
  void setOriginalMesh(Mesh* mesh);
  void setPreppedMesh(Mesh* mesh);
  void setSlices(FabSlices* slices);
  void setPanels(FabPanels* panels);
  void setAlgorithm(voTXN::Object* algorithm);

  // Display units (voDMD::Value<int> holding a voSupport::Units::LengthUnits
  // number, 4 = inch): modelUnits, stockUnits, kerfUnits, toolDiameterUnits,
  // jointUnits; set through their own TypedMod<FabPipeline> when no
  // modification is given.
  Value<int>& modelUnits() noexcept { return modelUnits_; }
  Value<int>& stockUnits() noexcept { return stockUnits_; }
  Value<int>& kerfUnits() noexcept { return kerfUnits_; }
  Value<int>& toolDiameterUnits() noexcept { return toolDiameterUnits_; }
  Value<int>& jointUnits() noexcept { return jointUnits_; }
  const Value<int>& modelUnits() const noexcept { return modelUnits_; }
  const Value<int>& stockUnits() const noexcept { return stockUnits_; }
  const Value<int>& kerfUnits() const noexcept { return kerfUnits_; }
  const Value<int>& toolDiameterUnits() const noexcept { return toolDiameterUnits_; }
  const Value<int>& jointUnits() const noexcept { return jointUnits_; }

  // parentAssetID, originalSize (x, y, z; 0 at first), mode (1 slices, 2
  // panels, 0 before the first choice): set with undo, no modification
  // required.
  const zeString::CString& parentAssetID() const noexcept { return parentAssetID_; }
  void setParentAssetID(const zeString::CString& id);
  void originalSize(double& x, double& y, double& z) const noexcept;
  void setOriginalSize(double x, double y, double z);
  int mode() const noexcept { return mode_; }
  void setMode(int mode);

  // Errors: one immutable list, replaced whole (never edited), so undo brings
  // back the earlier list object itself.
  int getNumErrors() const noexcept;
  // An empty pointer for an index outside 0..getNumErrors()-1.
  std::shared_ptr<kerfwork::error_t> getError(int index) const;
  // Drops the list.
  void clearErrors();
  // With an empty vector does nothing at all; otherwise the list becomes the
  // old entries followed by copies of `errors` (the caller's vector is left as
  // it was).
  void appendErrors(const ErrorList& errors);
  // Some error is a kerfwork::exceptional_error_t whose message begins with
  // "slicing error".
  bool hasSlicingError() const;

  template <class Self>
  static auto valueList(Self& a)
  {
    return std::tie(a.modelUnits_, a.stockUnits_, a.kerfUnits_, a.toolDiameterUnits_, a.jointUnits_);
  }

protected:
  FabPipeline(Creator& creator, voDMD::Object* owner);
  FabPipeline(Creator& creator, CloneInfo& info);
  ~FabPipeline() override;

  void onTransact(voTXN::Serializer& serializer) override;
  void onTxnDestroyed() override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  // After a file read: references to attributes the read ends become null,
  // and so do the parts (model mesh, prepared mesh, slices, panels) whose
  // object holds another of them or is the pipeline's own.
  void onSettleReferences(const Document* document) override;

private:
  using ErrorHolder = voTXN::ImmutableObject<ErrorList>;

  Mesh* originalMesh_ = nullptr;
  Mesh* preppedMesh_ = nullptr;
  FabSlices* slices_ = nullptr;
  voTXN::Object* algorithm_ = nullptr;
  FabPanels* panels_ = nullptr;
  ze::Reference<ErrorHolder> errors_;
  Value<int> modelUnits_{4};
  Value<int> stockUnits_{4};
  Value<int> kerfUnits_{4};
  Value<int> toolDiameterUnits_{4};
  Value<int> jointUnits_{4};
  zeString::CString parentAssetID_;
  zeLinear::Vector originalSize_{0, 0, 0};
  int mode_ = 0;
};

// Construct on a pipeline; while !isEmpty(): error(text, type), next().
class FabPipelineErrorIterator {
public:
  using PartErrorType = int;

  explicit FabPipelineErrorIterator(const FabPipeline& pipeline) : pipeline_(pipeline) {}

  bool isEmpty() const noexcept { return position_ >= pipeline_.getNumErrors(); }
  void next() noexcept { ++position_; }
  // type is 0 for a kerfwork::slicer::multiple_components_error_t, 1 for any
  // other error. On an empty iterator leaves text and type unchanged.
  void error(zeString::IString& text, PartErrorType& type) const;

private:
  const FabPipeline& pipeline_;
  int position_ = 0;
};

}  // namespace voDMD
