/*
 * Keeps a pipeline's references, display units and scalar state under undo, and gathers engine
 * errors in an immutable list. The setters call transact() before they write, so the earlier state
 * is recorded first; those for references also assert a live modification. Errors enter through
 * appendErrors, which puts a new list in place of the old, and leave through getError, from which
 * FabPipelineErrorIterator makes a text and a type.
 */
#include "docmodel/fab/fab_pipeline.h"

#include "corekit/txn_base_types.h"
#include "docmodel/core/clone_info.h"
#include "docmodel/fab/fab_values.h"
#include "kerfwork/slicer/slicer_errors.h"
#include "txnkit/reference_member.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace voDMD {

namespace {

// Undo operations for a plain pointer member. errors_ is a counted reference and therefore takes
// referenceOps instead.
template <class T>
constexpr const voTXN::MemberOps& pointerOps = voTXN::memberOps<T*, voTXN::write<T>, voTXN::read<T>>;

}  // namespace

FabPipeline* FabPipeline::create(Creator& creator, voDMD::Object* owner) { return new FabPipeline(creator, owner); }

FabPipeline::FabPipeline(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) { bindValues(*this); }

// A clone starts from the initial values.
FabPipeline::FabPipeline(Creator& creator, CloneInfo& info) : Attribute(creator, info) { bindValues(*this); }

FabPipeline::~FabPipeline() = default;

void FabPipeline::onTransact(voTXN::Serializer& s)
{
  s.beginObject(this, nullptr);
  Attribute::onTransact(s);
  s.member(&originalMesh_, pointerOps<Mesh>);
  s.member(&preppedMesh_, pointerOps<Mesh>);
  s.member(&slices_, pointerOps<FabSlices>);
  s.member(&panels_, pointerOps<FabPanels>);
  s.member(&algorithm_, pointerOps<voTXN::Object>);
  s.member(&errors_, voTXN::referenceOps<ErrorHolder>);
  modelUnits_.declare(s);
  stockUnits_.declare(s);
  kerfUnits_.declare(s);
  jointUnits_.declare(s);
  s.member(&parentAssetID_, voTXN::memberOps<zeString::CString, voTXN::write, voTXN::read>);
  s.member(&originalSize_, voTXN::memberOps<zeLinear::Vector, voTXN::write, voTXN::read>);
  s.member(&mode_, voTXN::memberOps<int, voTXN::write, voTXN::read>);
  toolDiameterUnits_.declare(s);
  s.endObject(this);
}

void FabPipeline::onTxnDestroyed()
{
  Attribute::onTxnDestroyed();
  // Without a driver there is nothing to record. Otherwise the pointer is copied and cleared under
  // undo before the driver is destroyed, so the attribute does not keep pointing at a destroyed
  // object.
  if (!algorithm_) return;
  transact();
  voTXN::Object* driver = algorithm_;
  algorithm_ = nullptr;
  driver->txnDestroy();
}

Attribute* FabPipeline::onClone(Creator& creator, CloneInfo& info) const { return new FabPipeline(creator, info); }

void FabPipeline::setOriginalMesh(Mesh* mesh)
{
  assert(assertModCount());
  transact();
  originalMesh_ = mesh;
}

void FabPipeline::setPreppedMesh(Mesh* mesh)
{
  assert(assertModCount());
  transact();
  preppedMesh_ = mesh;
}

void FabPipeline::setSlices(FabSlices* slices)
{
  assert(assertModCount());
  transact();
  slices_ = slices;
}

void FabPipeline::setPanels(FabPanels* panels)
{
  assert(assertModCount());
  transact();
  panels_ = panels;
}

void FabPipeline::setAlgorithm(voTXN::Object* algorithm)
{
  assert(assertModCount());
  transact();
  algorithm_ = algorithm;
}

void FabPipeline::setParentAssetID(const zeString::CString& id)
{
  transact();
  parentAssetID_ = id;
}

void FabPipeline::originalSize(double& x, double& y, double& z) const noexcept
{
  x = originalSize_.x;
  y = originalSize_.y;
  z = originalSize_.z;
}

void FabPipeline::setOriginalSize(double x, double y, double z)
{
  transact();
  originalSize_ = zeLinear::Vector(x, y, z);
}

void FabPipeline::setMode(int mode)
{
  transact();
  mode_ = mode;
}

int FabPipeline::getNumErrors() const noexcept
{
  // The holder is null before the first append and after clearErrors; both count as zero errors.
  return errors_ ? static_cast<int>(errors_->get()->size()) : 0;
}

std::shared_ptr<kerfwork::error_t> FabPipeline::getError(int index) const
{
  if (index < 0 || index >= getNumErrors()) return nullptr;
  return (*errors_->get())[static_cast<std::size_t>(index)];
}

void FabPipeline::clearErrors()
{
  transact();
  errors_.reset();
}

void FabPipeline::appendErrors(const ErrorList& errors)
{
  if (errors.empty()) return;
  transact();
  // The new list starts as a copy because undo may still hold the old one. With 2 stored errors
  // and 3 new ones it has 5 entries, duplicates included. Only the shared pointers are copied, so
  // both lists refer to the same error objects.
  auto list = std::make_unique<ErrorList>();
  if (errors_) *list = *errors_->get();
  list->insert(list->end(), errors.begin(), errors.end());
  errors_ = new ErrorHolder(getTxnManager(), std::move(list), 0);
}

bool FabPipeline::hasSlicingError() const
{
  if (!errors_) return false;
  const ErrorList& list = *errors_->get();
  return std::any_of(list.begin(), list.end(), [](const std::shared_ptr<kerfwork::error_t>& error) {
    // The cast runs first, so a null entry or another error type is passed over before message()
    // is called. The text must start with the phrase in this exact case; a message that has it
    // further on does not count.
    return dynamic_cast<const kerfwork::exceptional_error_t*>(error.get()) &&
           std::string_view(error->message()).starts_with("slicing error");
  });
}

void FabPipelineErrorIterator::error(zeString::IString& text, PartErrorType& type) const
{
  // Holding a shared pointer keeps the error alive while its message is read, even if the
  // pipeline's list is replaced.
  const std::shared_ptr<kerfwork::error_t> current = pipeline_.getError(position_);
  if (!current) return;
  text.assign(zeString::CString(current->message()), zeString::Encoding::UTF8);
  type = dynamic_cast<const kerfwork::slicer::multiple_components_error_t*>(current.get()) ? 0 : 1;
}

}  // namespace voDMD
