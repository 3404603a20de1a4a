/*
 * Keeps the outcome of one slicing run and answers questions about it by slice number, by part or
 * by sub-object. reset() installs new results and then either remaps the existing generators or
 * rebuilds them; resetSliceTessellation() fills the lists that reset() left empty, and
 * resetComponents() then labels the tessellations found there, so the three belong in that order.
 * Sub-object queries all start in generator(), which turns a handle into a current generator;
 * those that need a slice go on through getSliceNum(). Generators read their depths live from the
 * parameter lists or from stackedDepths_, so a depth can change or vanish between resets.
 */
#include "docmodel/fab/fab_slices.h"

#include "corekit/debug.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/result_members.h"
#include "kerfwork/slicer/slice.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "txnkit/reference_member.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

namespace voDMD {

namespace {

using namespace resultMembers;

// NaN compares unequal even to itself, so callers have to test a depth with std::isnan, not with
// ==.
constexpr double noDepth = std::numeric_limits<double>::quiet_NaN();

// Columns 0 and 1 of the frame serve as the in-plane axes and column 2 as the slice normal;
// plane() and getSliceToWorld() rely on this.
zeLinear::Vector column(const kerfwork::slice_t& slice, int c)
{
  return {slice.frame(0, c), slice.frame(1, c), slice.frame(2, c)};
}

}  // namespace

// ---- generators -----------------------------------------------------------

FabSlices::Generator::Generator(voTXN::Manager& manager, const Value<std::vector<double>>* depthList,
                                const std::vector<double>* stackedList, int index, int slice)
    : voTXN::RefCountedObject(manager), depthList_(depthList), stackedList_(stackedList), index_(index), slice_(slice)
{
}

FabSlices::Generator::~Generator() = default;

// Only the two numbers are declared. The list pointers are set in the constructor and not
// reassigned, so there is no change in them to undo.
void FabSlices::Generator::onTransact(voTXN::Serializer& s)
{
  s.beginObject(this, nullptr);
  voTXN::RefCountedObject::onTransact(s);
  s.member(&index_, plainOps<int>);
  s.member(&slice_, plainOps<int>);
  s.endObject(this);
}

// Generators are made with exactly one of the two list pointers set. A null depthList_ therefore
// marks a stacked generator, and stackedList_ must then be non-null.
const std::vector<double>& FabSlices::Generator::list() const noexcept
{
  return depthList_ ? depthList_->get() : *stackedList_;
}

int FabSlices::Generator::listSize() const noexcept { return static_cast<int>(list().size()); }

// The bounds check runs at each call because the parameter list may have been shortened since the
// generator was made: with a list of two depths, the generator of index 2 yields NaN.
double FabSlices::Generator::depth() const noexcept
{
  const std::vector<double>& values = list();
  return index_ >= 0 && index_ < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(index_)]
                                                                 : noDepth;
}

// An unchanged number returns before transact(), so remapping to the same slice records nothing
// for this generator.
void FabSlices::Generator::setSliceNumber(int slice)
{
  if (slice == slice_) return;
  transact();
  slice_ = slice;
}

// ---- the attribute --------------------------------------------------------

FabSlices* FabSlices::create(Creator& creator, voDMD::Object* owner) { return new FabSlices(creator, owner); }

FabSlices::~FabSlices() = default;

// stackedDepths_ has to be declared together with the generators: stacked generators hold a
// pointer to that vector, and restoring one without the other would pair them with the wrong
// depths.
void FabSlices::onTransact(voTXN::Serializer& s)
{
  s.beginObject(this, nullptr);
  Attribute::onTransact(s);
  s.member(&params_, voTXN::memberOps<FabSliceParams*, voTXN::write<FabSliceParams>, voTXN::read<FabSliceParams>>);
  s.member(&visible_, plainOps<bool>);
  s.member(&slices_, voTXN::referenceOps<Holder<SliceList>>);
  s.member(&parts_, voTXN::referenceOps<Holder<PartList>>);
  s.member(&biscuits_, voTXN::referenceOps<Holder<PartList>>);
  s.member(&generatorsBySlice_, listOps<std::vector<ze::Reference<Generator>>>);
  s.member(&generators_, listOps<std::vector<ze::Reference<Generator>>>);
  s.member(&primaryCount_, plainOps<int>);
  s.member(&secondaryCount_, plainOps<int>);
  s.member(&stackedGenerators_, plainOps<bool>);
  s.member(&tessellations_, listOps<std::vector<Tessellations>>);
  s.member(&numComponents_, plainOps<int>);
  s.member(&largestComponent_, plainOps<int>);
  s.member(&stackedDepths_, listOps<std::vector<double>>);
  s.member(&partToSlice_, voTXN::referenceOps<Holder<PartToSlice>>);
  s.endObject(this);
}

Attribute* FabSlices::onClone(Creator& creator, CloneInfo& info) const { return new FabSlices(creator, info); }

// Stores a raw pointer that the destructor does not delete. No generators are made here; they
// appear with the next reset().
void FabSlices::initialize(FabSliceParams* params)
{
  transact();
  params_ = params;
}

void FabSlices::setVisible(bool visible)
{
  assert(assertModCount());
  transact();
  visible_ = visible;
}

void FabSlices::reset(SliceList& slices, PartList& parts, PartList& biscuits, PartToSlice& partToSlice)
{
  voSupport::DebugPrint print("voDMD::FabSlices::reset", voSupport::DebugCode::Fabrication);
  print("FabSlices: reset");
  assert(assertModCount());
  transact();
  // Must precede the moves below, which leave `slices` without its size.
  tessellations_.assign(slices.size(), Tessellations());
  numComponents_ = 0;
  largestComponent_ = 0;
  voTXN::Manager& manager = getTxnManager();
  slices_ = new Holder<SliceList>(manager, std::make_unique<SliceList>(std::move(slices)), 0);
  parts_ = new Holder<PartList>(manager, std::make_unique<PartList>(std::move(parts)), 0);
  biscuits_ = new Holder<PartList>(manager, std::make_unique<PartList>(std::move(biscuits)), 0);
  partToSlice_ = new Holder<PartToSlice>(manager, std::make_unique<PartToSlice>(std::move(partToSlice)), 0);
  // A moved-from map is only guaranteed to be valid, not empty, so the clears are what make the
  // promise to the caller hold.
  slices.clear();
  parts.clear();
  biscuits.clear();
  partToSlice.clear();

  if (params_ && params_->isInterlockedMode()) {
    stackedDepths_.clear();
    const int p = static_cast<int>(params_->primaryDepths.get().size());
    const int s = static_cast<int>(params_->secondaryDepths.get().size());
    // Sub-objects identify generators by address, so keeping the objects keeps existing handles
    // working. Changing primary depths {1, 2} to {1, 5} leaves the count at 2 and only remaps.
    // Both counts are compared, not their sum: going from 2 + 1 to 1 + 2 leaves three generators,
    // but one would be tied to the wrong list. The stacked flag forces a rebuild because stacked
    // generators point at stackedDepths_, just cleared.
    if (p != primaryCount_ || s != secondaryCount_ || stackedGenerators_) {
      primaryCount_ = p;
      secondaryCount_ = s;
      rebuildInterlockedGenerators();
    }
    updateSliceMap();
  } else {
    primaryCount_ = 0;
    secondaryCount_ = 0;
    rebuildStackedGenerators();
  }
}

// Needs params_ set and both counts up to date. Primaries go in before secondaries, an order
// subObjectByDepth() computes with. Each generator starts with slice -1 until updateSliceMap()
// runs.
void FabSlices::rebuildInterlockedGenerators()
{
  voSupport::DebugPrint print("voDMD::FabSlices::rebuildInterlockedGenerators", voSupport::DebugCode::Fabrication);
  print("FabSlices: rebuildInterlockedGenerators");
  generators_.clear();
  stackedGenerators_ = false;
  // The address of the Value is handed over, not its contents. Generators thus see later edits of
  // the list, and comparing that address tells the family of a generator.
  for (const Value<std::vector<double>>* list : {&params_->primaryDepths, &params_->secondaryDepths}) {
    const int count = list == &params_->primaryDepths ? primaryCount_ : secondaryCount_;
    for (int i = 0; i < count; ++i)
      generators_.emplace_back(new Generator(getTxnManager(), list, nullptr, i, -1));
  }
}

// Here generator i, depth i and slice i coincide, so no search by depth is needed. Slice entries
// must be non-null, since they are dereferenced.
void FabSlices::rebuildStackedGenerators()
{
  voSupport::DebugPrint print("voDMD::FabSlices::rebuildStackedGenerators", voSupport::DebugCode::Fabrication);
  print("FabSlices: rebuildStackedGenerators");
  const SliceList& slices = contentsOr(slices_);
  generators_.clear();
  generatorsBySlice_.clear();
  stackedDepths_.clear();
  stackedGenerators_ = true;
  for (std::size_t i = 0; i < slices.size(); ++i) {
    stackedDepths_.push_back(slices[i]->path_position);
    // The pointer is to the member vector itself, not to its elements, so it stays valid while
    // push_back makes the vector grow.
    generators_.emplace_back(new Generator(getTxnManager(), nullptr, &stackedDepths_, static_cast<int>(i),
                                           static_cast<int>(i)));
    generatorsBySlice_.push_back(generators_.back());
  }
}

// Joins generators to slices by depth after each interlocked reset. Slices that no generator
// claims keep the null entry assigned here, and subObject() then gives an empty sub-object for
// them.
void FabSlices::updateSliceMap()
{
  voSupport::DebugPrint print("voDMD::FabSlices::updateSliceMap", voSupport::DebugCode::Fabrication);
  print("FabSlices: updateSliceMap");
  const SliceList& slices = contentsOr(slices_);
  generatorsBySlice_.assign(slices.size(), nullptr);

  // Axis position -> slice number, per family.
  std::map<double, int> primary, secondary;
  const zeLinear::Vector axis = params_->frame.get().getZ();
  for (std::size_t i = 0; i < slices.size(); ++i) {
    auto& family = zeLinear::equivalent(column(*slices[i], 2), axis) ? primary : secondary;
    family[slices[i]->path_position] = static_cast<int>(i);
  }
  for (const ze::Reference<Generator>& generator : generators_) {
    const auto& family = generator->depthList_ == &params_->primaryDepths ? primary : secondary;
    const double depth = generator->depth();
    // NaN must not reach find(): every comparison with it is false, so the map would take it as
    // equal to its first key and return that slice.
    const auto found = std::isnan(depth) ? family.end() : family.find(depth);
    if (found == family.end()) {
      generator->setSliceNumber(-1);
      continue;
    }
    generator->setSliceNumber(found->second);
    // If two generators of a family have the same depth, both get the slice number, but the later
    // one is what subObject() returns.
    generatorsBySlice_[static_cast<std::size_t>(found->second)] = generator;
  }
}

int FabSlices::getNumSlices() const noexcept { return static_cast<int>(contentsOr(slices_).size()); }

FabSlices::SlicePtr FabSlices::getSlice(int i) const { return elementOr(contentsOr(slices_), i); }

// Counted from the slices' own part lists on each call, not from parts_.
int FabSlices::getNumParts() const
{
  int count = 0;
  for (const SlicePtr& slice : contentsOr(slices_)) count += static_cast<int>(slice->parts.size());
  return count;
}

const FabSlices::PartList& FabSlices::allParts() const { return contentsOr(parts_); }

const FabSlices::PartList& FabSlices::biscuits() const { return contentsOr(biscuits_); }

FabSlices::SlicePtr FabSlices::getSlice(const PartPtr& part) const
{
  return mappedOr(contentsOr(partToSlice_), part);
}

const FabSlices::Tessellations& FabSlices::sliceTessellation(int i) const { return elementOr(tessellations_, i); }

// An index out of range returns before transact() and leaves `list` as it was. Otherwise the
// caller ends up holding the previous tessellations.
void FabSlices::resetSliceTessellation(int i, Tessellations& list)
{
  assert(assertModCount());
  if (i < 0 || i >= static_cast<int>(tessellations_.size())) return;
  transact();
  tessellations_[static_cast<std::size_t>(i)].swap(list);
}

// Run this once the tessellations are in place, because components are written into existing
// tessellation objects. Without a multiple-components error it returns early, and the
// tessellations keep the component they had.
void FabSlices::resetComponents(const FabPipeline* pipeline)
{
  assert(assertModCount());
  transact();
  numComponents_ = 0;
  largestComponent_ = 0;
  const kerfwork::slicer::multiple_components_error_t* found = nullptr;
  for (int i = 0; pipeline && !found && i < pipeline->getNumErrors(); ++i)
    found = dynamic_cast<const kerfwork::slicer::multiple_components_error_t*>(pipeline->getError(i).get());
  if (!found) return;

  const auto& components = found->components;
  numComponents_ = static_cast<int>(components.size());
  std::size_t most = 0;
  std::map<PartPtr, int, std::owner_less<PartPtr>> componentOf;
  for (std::size_t c = 0; c < components.size(); ++c) {
    // The strict comparison keeps the first of equally large components: sizes 2, 5, 5 give index
    // 1.
    if (components[c].size() > most) {
      most = components[c].size();
      largestComponent_ = static_cast<int>(c);
    }
    for (const PartPtr& part : components[c]) componentOf[part] = static_cast<int>(c);
  }
  const SliceList& slices = contentsOr(slices_);
  for (std::size_t i = 0; i < slices.size() && i < tessellations_.size(); ++i) {
    const PartList& parts = slices[i]->parts;
    // Tessellation k is taken to show part k of the slice, so lists put in by
    // resetSliceTessellation() must follow the order of slice->parts. The double bound covers
    // slices whose tessellations are still empty.
    for (std::size_t k = 0; k < parts.size() && k < tessellations_[i].size(); ++k) {
      const auto entry = componentOf.find(parts[k]);
      if (tessellations_[i][k]) tessellations_[i][k]->setComponent(entry == componentOf.end() ? 0 : entry->second);
    }
  }
}

// The stock depth comes from the FabParams attribute on the object that owns the slice parameters,
// not on this attribute's owner. A stock of 0.25 inches gives 0.125.
double FabSlices::scalarHalfThickness() const
{
  const voDMD::Object* holder = params_ ? params_->owner() : nullptr;
  const FabParams* general = holder ? holder->findAttribute<FabParams>() : nullptr;
  return general ? general->toInches(general->stockDepth.get()) / 2 : 0.0;
}

zeLinear::Vector FabSlices::halfThickness(int i) const
{
  const SlicePtr slice = getSlice(i);
  return slice ? scalarHalfThickness() * column(*slice, 2) : zeLinear::Vector(0, 0, 0);
}

// ---- sub-objects ----------------------------------------------------------

const FabSlices::Generator* FabSlices::generator(const SubObject& sub) const
{
  if (!sub || sub.owner() != owner()) return nullptr;
  // The stored address is only compared, not dereferenced, so a handle to a generator that no
  // longer exists simply finds no match.
  const void* named = sub.data1Ptr();
  for (const ze::Reference<Generator>& g : generators_)
    if (g.get() == named) return g.get();
  return nullptr;
}

SubObject FabSlices::subObjectOf(const Generator* g) const
{
  return g ? SubObject(const_cast<voDMD::Object*>(owner()), SubObject::Data::fromPointers(g)) : SubObject();
}

int FabSlices::getSliceNum(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  // The slice number alone is not enough: if a list of three depths is cut to two without a reset,
  // the third generator still holds its old number, and only its NaN depth shows that it is void.
  if (!g || g->sliceNumber() < 0 || g->sliceNumber() >= getNumSlices() || std::isnan(g->depth())) return -1;
  return g->sliceNumber();
}

bool FabSlices::hasParts(const SubObject& sub) const { return getSliceNum(sub) >= 0; }

int FabSlices::indexOnAxis(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  return g ? g->indexOnAxis() : -1;
}

// Counts the requested depths in the generator's list, including those at which no slice was cut.
int FabSlices::slicesOnAxis(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  return g ? g->listSize() : 0;
}

double FabSlices::getDepth(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  return g ? g->depth() : noDepth;
}

// Stacked generators have a null depthList_, so the answer for them is false.
bool FabSlices::onPrimaryAxis(const SubObject& sub) const
{
  const Generator* g = generator(sub);
  return g && params_ && g->depthList_ == &params_->primaryDepths;
}

FabSlices::SlicePtr FabSlices::getSlice(const SubObject& sub) const { return getSlice(getSliceNum(sub)); }

zeLinear::ParamPlane FabSlices::plane(const SubObject& sub) const
{
  const SlicePtr slice = getSlice(sub);
  if (!slice) return zeLinear::ParamPlane();
  const zeLinear::Vector n = column(*slice, 2);
  // getSlice() has already ruled out a NaN depth, so the origin is finite for finite depths: the
  // point at that distance from the world origin along the normal.
  return zeLinear::ParamPlane(zeLinear::Point::origin + getDepth(sub) * n, zeLinear::Normal(n), column(*slice, 0),
                              column(*slice, 1));
}

SubObject FabSlices::subObject(int sliceNumber) const
{
  if (sliceNumber < 0 || sliceNumber >= static_cast<int>(generatorsBySlice_.size())) return SubObject();
  return subObjectOf(generatorsBySlice_[static_cast<std::size_t>(sliceNumber)].get());
}

SubObject FabSlices::subObjectByDepth(bool primary, int index) const
{
  // Secondaries follow the primaries in generators_: with three primary depths, secondary index 1
  // is element 4.
  if (!primary && params_) index += static_cast<int>(params_->primaryDepths.get().size());
  if (index < 0 || index >= getNumGenerators()) return SubObject();
  return subObjectOf(generators_[static_cast<std::size_t>(index)].get());
}

void getSliceToWorld(const FabSlices::SlicePtr& slice, zeLinear::AffineMatrix& m)
{
  if (!slice) {
    m.setIdentity();
    return;
  }
  m.setFrame(zeLinear::Point::origin, column(*slice, 0), column(*slice, 1), column(*slice, 2));
  // The shift acts along the slice's own z axis, so it must follow setFrame(). With normal (1, 0,
  // 0) and depth 2, the slice origin lands at (2, 0, 0).
  m.translate(0, 0, slice->depth);
}

}  // namespace voDMD
