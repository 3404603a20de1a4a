#pragma once
// voDMD::FabSlices: the result of slicing (first attribute of a slices
// object): the engine's slices, parts and biscuits, the slice of every part,
// one display tessellation per part, the connected components of the
// assembled model, and the generators, one selectable handle per requested
// slicing depth.

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "docmodel/core/value.h"
#include "docmodel/fab/fab_part_tessellation.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"

#include <map>
#include <memory>
#include <vector>

namespace kerfwork {
class part_t;
class slice_t;
}  // namespace kerfwork

namespace voDMD {

class FabPipeline;
class FabSliceParams;

// Results are immutable holders replaced whole; every member is part of
// undo, so undo of a slicing modification brings back slices, parts,
// generators (the same objects), tessellations and components together.
// New, cloned and read attributes start empty (visible, no parameters).
class FabSlices : public Attribute {
public:
  using SlicePtr = std::shared_ptr<kerfwork::slice_t>;
  using PartPtr = std::shared_ptr<kerfwork::part_t>;
  using SliceList = std::vector<SlicePtr>;
  using PartList = std::vector<PartPtr>;
  using PartToSlice = std::map<PartPtr, SlicePtr, std::owner_less<PartPtr>>;
  using Tessellations = ze::vector<ze::Reference<FabPartTessellation>>;

  // One requested slicing depth: element indexOnAxis of a depth list of the
  // parameters (interlocked) or of the stacked depths, and the slice cut
  // there (-1: none).
  class Generator : public voTXN::RefCountedObject {
  public:
    int indexOnAxis() const noexcept { return index_; }
    int sliceNumber() const noexcept { return slice_; }
    // NaN when the index lies past the end of the list.
    double depth() const noexcept;
    int listSize() const noexcept;

  private:
    friend class FabSlices;
    Generator(voTXN::Manager& manager, const Value<std::vector<double>>* depthList,
              const std::vector<double>* stackedList, int index, int slice);
    ~Generator() override;
    void onTransact(voTXN::Serializer& serializer) override;
    void setSliceNumber(int slice);
    const std::vector<double>& list() const noexcept;

    const Value<std::vector<double>>* depthList_;
    const std::vector<double>* stackedList_;
    int index_;
    int slice_;
  };

  static FabSlices* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabSlices(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  // Binds the slice parameters (once, at creation).
  void initialize(FabSliceParams* params);
  FabSliceParams* getParams() const noexcept { return params_; }
  bool visible() const noexcept { return visible_; }
  void setVisible(bool visible);

  // Inside a live voDMD::TypedMod<FabSlices> (asserted): prints "FabSlices:
  // reset" on debug channel 0, empties the tessellations (one empty list per
  // slice) and the components, takes the four containers (they end empty), then
  // - interlocked modes: rebuilds the generators (one per primary depth, then
  //   one per secondary depth) only when a list's length changed or the
  //   generators were the stacked ones, and maps each generator to the slice
  //   cut at its depth: a slice whose normal is equivalent to the z axis of
  //   the parameters' frame (zeLinear::equivalent at epsilonTol) is primary,
  //   any other secondary; a generator finds its slice by the exact value of
  //   its depth among the axis positions of its family;
  // - otherwise one generator per slice (stacked), depths the slices' axis
  //   positions.
  // Cost: O(slices + generators · log slices).
  void reset(SliceList& slices, PartList& parts, PartList& biscuits, PartToSlice& partToSlice);

  // Indexes outside the data give empty results: getSlice(i) an empty
  // pointer, sliceTessellation(i) an empty list, halfThickness(i) the zero
  // vector.
  int getNumSlices() const noexcept;
  SlicePtr getSlice(int i) const;
  int getNumParts() const;
  const PartList& allParts() const;
  const PartList& biscuits() const;
  SlicePtr getSlice(const PartPtr& part) const;

  const Tessellations& sliceTessellation(int i) const;
  // Inside a live modification: exchanges slice i's list with `list`.
  void resetSliceTessellation(int i, Tessellations& list);

  int getNumComponents() const noexcept { return numComponents_; }
  int getLargestComponent() const noexcept { return largestComponent_; }
  // Inside the modification: from the first multiple-components error of the
  // pipeline: numComponents, the first largest component, and every part
  // tessellation's component (a part in no component gets 0). Without such an
  // error both counts are 0.
  void resetComponents(const FabPipeline* pipeline);

  // Half the stock depth in inches (the slices' unit); 0 without general
  // parameters. halfThickness(i): that length along slice i's normal.
  double scalarHalfThickness() const;
  zeLinear::Vector halfThickness(int i) const;

  // A sub-object names a generator of this attribute; one that names none of
  // the current generators (empty, of another object, or from before a
  // rebuild) answers "no slice": hasParts false, getSliceNum -1, getSlice
  // empty, getDepth NaN. A generator whose index lies past the end of its
  // depth list (a list shortened since the last reset) has no depth (NaN) and
  // counts as having no slice. plane() of a sub-object without a slice is the
  // default ParamPlane (origin 0, invalid normal).
  // Cost: O(generators) to find the generator.
  int getNumGenerators() const noexcept { return static_cast<int>(generators_.size()); }
  // The generator a sub-object names; null when it names none of this
  // attribute's current generators.
  const Generator* generator(const SubObject& sub) const;
  bool hasParts(const SubObject& sub) const;
  int getSliceNum(const SubObject& sub) const;
  int indexOnAxis(const SubObject& sub) const;
  int slicesOnAxis(const SubObject& sub) const;
  double getDepth(const SubObject& sub) const;
  bool onPrimaryAxis(const SubObject& sub) const;
  SlicePtr getSlice(const SubObject& sub) const;
  zeLinear::ParamPlane plane(const SubObject& sub) const;
  SubObject subObject(int sliceNumber) const;
  SubObject subObjectByDepth(bool primary, int index) const;

protected:
  FabSlices(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  FabSlices(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
  ~FabSlices() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;
  // After a file read: references to attributes the read ends become null.
  void onSettleReferences(const Document* document) override;

private:
  template <class T>
  using Holder = voTXN::ImmutableObject<T>;

  SubObject subObjectOf(const Generator* generator) const;
  void rebuildInterlockedGenerators();
  void rebuildStackedGenerators();
  void updateSliceMap();

  FabSliceParams* params_ = nullptr;
  bool visible_ = true;
  ze::Reference<Holder<SliceList>> slices_;
  ze::Reference<Holder<PartList>> parts_;
  ze::Reference<Holder<PartList>> biscuits_;
  // Indexed by slice number; null where no generator produced the slice.
  std::vector<ze::Reference<Generator>> generatorsBySlice_;
  std::vector<ze::Reference<Generator>> generators_;
  int primaryCount_ = 0;
  int secondaryCount_ = 0;
  bool stackedGenerators_ = false;
  std::vector<Tessellations> tessellations_;
  int numComponents_ = 0;
  int largestComponent_ = 0;
  std::vector<double> stackedDepths_;
  ze::Reference<Holder<PartToSlice>> partToSlice_;
};

// Origin 0 and the slice frame's columns as axes, then translate(0, 0, depth):
// the slice origin lies at n * depth. A null slice gives the identity.
void getSliceToWorld(const FabSlices::SlicePtr& slice, zeLinear::AffineMatrix& m);

}  // namespace voDMD
