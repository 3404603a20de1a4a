/*
 * Saves and loads the fabrication attributes as packets. Each writePF puts out the base
 * attribute's part, then a sub-packet of fields in a fixed order, and the matching readPF makes
 * the same calls in the same order, since no call names its field. Optional fields sit in chunks
 * at the end: the writer can stop after a given number of them, and the reader keeps or sets a
 * fallback where one is absent. Reading replaces values outside any modification, so the
 * attributes with bound values bind them again at the end. References are checked separately
 * against the document in onSettleReferences.
 */
#include "docmodel/fab/fab_packets.h"

#include "docmodel/core/core_packets.h"
#include "docmodel/core/linear_packets.h"
#include "docmodel/core/mesh.h"
#include "docmodel/core/object.h"
#include "docmodel/fab/fab_assembly.h"
#include "docmodel/fab/fab_layout.h"
#include "docmodel/fab/fab_materials.h"
#include "docmodel/fab/fab_mesh.h"
#include "docmodel/fab/fab_panel_params.h"
#include "docmodel/fab/fab_panels.h"
#include "docmodel/fab/fab_panels_bbox.h"
#include "docmodel/fab/fab_params.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_prep_params.h"
#include "docmodel/fab/fab_slice_params.h"
#include "docmodel/fab/fab_slices.h"
#include "docmodel/fab/fab_slices_bbox.h"
#include "docmodel/fab/fab_values.h"
#include "packetio/packet_registry.h"

#include <cstdint>
#include <iterator>

namespace voDMD {

namespace {

// ---- field kinds ----------------------------------------------------------

// Stores a value read from a file without a modification (the attribute is
// not in an object yet); the owner binds its values again afterwards.
template <class T>
void store(Value<T>& value, T read)
{
  value = Value<T>(std::move(read));
}

void writeDoubleList(ioWriteContext& w, const std::vector<double>& list)
{
  w.startSubPacket();
  w.writeInt32(static_cast<std::int32_t>(list.size()));
  // An empty list is stored as the count 0 alone; its data() may be null and is not passed on.
  if (!list.empty()) w.writeDoubles(list.data(), list.size());
  w.endSubPacket();
}

// The count is checked against the bytes of the sub-packet before anything
// is allocated: a negative or oversized count fails the read.
bool readDoubleList(ioReadContext& r, std::vector<double>& list)
{
  if (!r.startSubPacket()) return false;
  std::int32_t count = 0;
  if (!r.readCount(count, sizeof(double))) return false;
  std::vector<double> values(static_cast<std::size_t>(count));
  if (count != 0 && !r.readDoubles(values.data(), values.size())) return false;
  // Swapped in only once all numbers are read, so a list that breaks off leaves the caller's as it
  // was. A failing endSubPacket still returns false after the swap, which is why callers read into
  // a local list and store it only on true.
  list.swap(values);
  return r.endSubPacket();
}

void writePointList(ioWriteContext& w, const std::vector<zeLinear::Point2>& list)
{
  w.startSubPacket();
  w.writeInt32(static_cast<std::int32_t>(list.size()));
  for (const zeLinear::Point2& p : list) writeLinear(w, p);
  w.endSubPacket();
}

bool readPointList(ioReadContext& r, std::vector<zeLinear::Point2>& list)
{
  if (!r.startSubPacket()) return false;
  std::int32_t count = 0;
  // A point takes two doubles, 16 bytes, so a count of 4 needs 64 bytes in the sub-packet before
  // the vector is allocated.
  if (!r.readCount(count, 2 * sizeof(double))) return false;
  std::vector<zeLinear::Point2> points(static_cast<std::size_t>(count));
  for (zeLinear::Point2& p : points)
    if (!readLinear(r, p)) return false;
  list.swap(points);
  return r.endSubPacket();
}

// The reading call is chosen at compile time from T; a type other than bool, int or double goes to
// readCString, so a new kind of value needs its own branch. On a failed read the value is not
// touched and keeps what it held, which is how defaults survive a short packet.
template <class T>
bool readValue(ioReadContext& r, Value<T>& value)
{
  T read{};
  bool ok = false;
  if constexpr (std::is_same_v<T, bool>)
    ok = r.readBool(read);
  else if constexpr (std::is_same_v<T, int>)
    ok = r.readInt32(read);
  else if constexpr (std::is_same_v<T, double>)
    ok = r.readDouble(read);
  else
    ok = r.readCString(read);
  if (ok) store(value, read);
  return ok;
}

// Moves past a double whose value is not used, so that the fields after it are read from their own
// places.
double ignored(ioReadContext& r)
{
  double skipped = 0;
  r.readDouble(skipped);
  return skipped;
}

// Opens the next chunk when it is to be written.
bool chunk(ioWriteContext& w, int& left)
{
  // The count goes down at each call, so the chunks written are always the first ones, with no
  // gaps. With 2, FabPipeline::writePF writes the units and parentAssetID_, and every later call
  // finds 0 or less and returns false. A gap could not be told apart on reading, as a chunk is
  // known only by its position.
  if (left-- <= 0) return false;
  w.startChunk();
  return true;
}

// ---- registration ---------------------------------------------------------

template <class T>
void add(voPF::PacketRegistry& registry, const char* identifier)
{
  // writePF is wrapped in a lambda because a pointer to it would lose the default of its chunks
  // argument.
  registry.addType<T>(identifier, &T::readPF, [](const T& a, voPF::WriteInterface& wi) { a.writePF(wi); });
}

}  // namespace

// ---- assembly, layout, prepared mesh --------------------------------------

FabAssembly::FabAssembly(voPF::ReadInterface& ri) : Attribute(ri), materialName_(fabGetMaterialByIndex(0)) {}

void FabAssembly::writePF(voPF::WriteInterface& wi, int chunks) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  w.writeInt32(static_cast<std::int32_t>(step_));
  if (chunk(w, chunks)) w.writeCString(materialName_);
  w.endSubPacket();
}

void FabAssembly::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  std::int32_t step = 1;
  if (r.readInt32(step)) step_ = step;
  // A missing chunk and an unreadable name both end at the first material of the resource file, or
  // at an empty name when that file has none.
  if (!r.nextChunk() || !r.readCString(materialName_)) materialName_ = fabGetMaterialByIndex(0);
  r.endSubPacket();
}

FabLayout::FabLayout(voPF::ReadInterface& ri) : Attribute(ri) {}
FabMesh::FabMesh(voPF::ReadInterface& ri) : Attribute(ri) {}

namespace {

// The attribute header and an empty sub-packet of its own.
template <class A>
void writeEmpty(const A& attribute, voPF::WriteInterface& wi)
{
  // Nothing of the layout or the mesh is stored, not even the counts. The sub-packet is still
  // written because readEmpty opens one after the base part; the two have to change together.
  writeBasePF(wi, attribute);
  wi.context().startSubPacket();
  wi.context().endSubPacket();
}

template <class A>
void readEmpty(A& attribute, voPF::ReadInterface& ri)
{
  readBasePF(ri, attribute);
  if (ri.context().startSubPacket()) ri.context().endSubPacket();
}

}  // namespace

// These packets have no chunks, so the chunk limit has nothing to act on and stays unnamed.
void FabLayout::writePF(voPF::WriteInterface& wi, int) const { writeEmpty(*this, wi); }
void FabLayout::readPF(voPF::ReadInterface& ri) { readEmpty(*this, ri); }
void FabMesh::writePF(voPF::WriteInterface& wi, int) const { writeEmpty(*this, wi); }
void FabMesh::readPF(voPF::ReadInterface& ri) { readEmpty(*this, ri); }

// ---- pipeline -------------------------------------------------------------

FabPipeline::FabPipeline(voPF::ReadInterface& ri) : Attribute(ri) { bindValues(*this); }

void FabPipeline::writePF(voPF::WriteInterface& wi, int chunks) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  w.writeReference(originalMesh_);
  w.writeReference(preppedMesh_);
  w.writeReference(slices_);
  // From here on the order of the chunks is the format. A new field belongs in a chunk after the
  // last one, with its counterpart at the same place in readPF; put in earlier, it would be read
  // as the field that used to stand there.
  if (chunk(w, chunks)) {
    w.writeInt32(modelUnits_.get());
    w.writeInt32(stockUnits_.get());
    w.writeInt32(kerfUnits_.get());
  }
  if (chunk(w, chunks)) w.writeCString(parentAssetID_);
  if (chunk(w, chunks)) w.writeReference(panels_);
  if (chunk(w, chunks)) w.writeInt32(jointUnits_.get());
  if (chunk(w, chunks)) {
    const double size[3] = {originalSize_.x, originalSize_.y, originalSize_.z};
    w.writeDoubles(size, 3);
  }
  if (chunk(w, chunks)) w.writeInt32(mode_);
  if (chunk(w, chunks)) w.writeInt32(toolDiameterUnits_.get());
  w.endSubPacket();
}

void FabPipeline::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  // Set ahead of the first return, so it also holds when the sub-packet cannot be opened.
  mode_ = 1;  // a file from before the mode was stored holds slices
  // Leaving here needs no bindValues: this call has replaced no value yet, so the binding made by
  // the constructor still stands.
  if (!r.startSubPacket()) return;
  r.readReference(originalMesh_);
  r.readReference(preppedMesh_);
  r.readReference(slices_);
  if (r.nextChunk()) {
    readValue(r, modelUnits_);
    readValue(r, stockUnits_);
    readValue(r, kerfUnits_);
  }
  if (r.nextChunk()) r.readCString(parentAssetID_);
  if (r.nextChunk()) r.readReference(panels_);
  if (r.nextChunk()) readValue(r, jointUnits_);
  if (r.nextChunk()) {
    double size[3] = {0, 0, 0};
    // Read into a local array first, so a failed read leaves the size as it was instead of half
    // filled.
    if (r.readDoubles(size, 3)) originalSize_ = zeLinear::Vector(size[0], size[1], size[2]);
  }
  if (r.nextChunk()) r.readInt32(mode_);
  // Without its own chunk the tool diameter takes the unit of the kerf, which the first chunk has
  // set by now: if kerfUnits_ was read as 2, toolDiameterUnits_ becomes 2. A failed read falls
  // back the same way.
  if (!r.nextChunk() || !readValue(r, toolDiameterUnits_)) store(toolDiameterUnits_, kerfUnits_.get());
  r.endSubPacket();
  bindValues(*this);
}

void FabPipeline::onSettleReferences(const Document* document)
{
  // Unlisted parts go first, so the owners gathered below are those of the parts that remain, and
  // a dropped part cannot make a good one look shared.
  dropUnlisted(document, originalMesh_);
  dropUnlisted(document, preppedMesh_);
  dropUnlisted(document, slices_);
  dropUnlisted(document, panels_);
  // The recompute driver follows every change in the object of each part it
  // reads, and each stage changes the object of its result: two parts in one
  // object, or a part in the pipeline's own, feed a result back to the stage
  // that made it, for ever. Which of the two the damaged file meant cannot be
  // told, so every part that shares its object is dropped; the stages name
  // what is missing.
  const Object* const owners[] = {originalMesh_ ? originalMesh_->owner() : nullptr,
                                  preppedMesh_ ? preppedMesh_->owner() : nullptr,
                                  slices_ ? slices_->owner() : nullptr, panels_ ? panels_->owner() : nullptr};
  // Compares the owners gathered above and not the members, so clearing one part of a pair cannot
  // hide the clash from the other. With owners A, B, B and none, and the pipeline in P, parts 1
  // and 2 are dropped and part 0 stays. If part 0 were in P, it would be dropped too, even with no
  // partner.
  const auto shared = [&](std::size_t i) {
    // An unset part has a null owner; without this test two unset parts would count as sharing an
    // object.
    if (!owners[i]) return false;
    if (owners[i] == owner()) return true;
    for (std::size_t j = 0; j < std::size(owners); ++j)
      if (j != i && owners[j] == owners[i]) return true;
    return false;
  };
  const bool drop[] = {shared(0), shared(1), shared(2), shared(3)};
  if (drop[0]) originalMesh_ = nullptr;
  if (drop[1]) preppedMesh_ = nullptr;
  if (drop[2]) slices_ = nullptr;
  if (drop[3]) panels_ = nullptr;
}

// ---- parameters -----------------------------------------------------------

FabPrepParams::FabPrepParams(voPF::ReadInterface& ri) : Attribute(ri) { bindValues(*this); }

void FabPrepParams::writePF(voPF::WriteInterface& wi, int chunks) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  w.writeBool(shrinkWrap.get());
  w.writeBool(prepFlag2.get());
  w.writeBool(prepFlag3.get());
  if (chunk(w, chunks)) w.writeInt32(decimationTarget.get());
  w.endSubPacket();
}

void FabPrepParams::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  readValue(r, shrinkWrap);
  readValue(r, prepFlag2);
  readValue(r, prepFlag3);
  // Without the chunk, decimationTarget keeps the value it had before the read.
  if (r.nextChunk()) readValue(r, decimationTarget);
  r.endSubPacket();
  bindValues(*this);
}

FabParams::FabParams(voPF::ReadInterface& ri) : Attribute(ri) { bindValues(*this); }

void FabParams::writePF(voPF::WriteInterface& wi, int chunks) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  w.writeCString(units.get());
  // The order of this list is the order in the file and must match the list in readPF. All six are
  // plain doubles, so a swapped pair would still read without an error and only exchange the
  // values.
  for (const Value<double>* v : {&kerf, &stockWidth, &stockHeight, &stockDepth, &pageWidth, &pageHeight})
    w.writeDouble(v->get());
  if (chunk(w, chunks)) w.writeDouble(toolDiameter.get());
  if (chunk(w, chunks)) w.writeBool(lengthsInInches.get());
  w.endSubPacket();
}

void FabParams::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  readValue(r, units);
  for (Value<double>* v : {&kerf, &stockWidth, &stockHeight, &stockDepth, &pageWidth, &pageHeight}) readValue(r, *v);
  if (r.nextChunk()) readValue(r, toolDiameter);
  // A file written before this chunk kept its lengths in `units`.
  store(lengthsInInches, false);
  if (r.nextChunk()) readValue(r, lengthsInInches);
  r.endSubPacket();
  bindValues(*this);
}

FabSliceParams::FabSliceParams(voPF::ReadInterface& ri) : Attribute(ri) { bindValues(*this); }

void FabSliceParams::writePF(voPF::WriteInterface& wi, int chunks) const
{
  ioWriteContext& w = wi.context();
  // For older readers: the general parameters' units, kerf and stock.
  const FabParams* general = owner() ? owner()->findAttribute<FabParams>() : nullptr;
  writeBasePF(wi, *this);
  w.startSubPacket();
  // The values taken from the general parameters fall back to fixed ones when the attribute has no
  // owner or the owner has no FabParams: "in", kerf 0 and stock 16 by 12 by 0.155. Their slots
  // must be filled either way, and readPF uses none of them.
  w.writeCString(general ? general->units.get() : zeString::CString("in"));
  // Only the Z and Y axes are stored here and the origin in the last chunk. readPF makes X from
  // the other two, so the frame comes back whole only if its X is the cross product of Y and Z;
  // another length or direction of X is lost.
  writeLinear(w, frame.get().getZ());
  writeLinear(w, frame.get().getY());
  w.writeBool(splitLargeParts.get());
  w.writeBool(checkThinness.get());
  w.writeBool(outline.get());
  w.writeDouble(filterArea.get());
  w.writeDouble(storedLimit.get());
  w.writeDouble(general ? general->kerf.get() : 0.0);
  w.writeDouble(sliceOffset.get());
  w.writeDouble(sliceDepth.get());
  w.writeDouble(general ? general->stockWidth.get() : 16.0);
  w.writeDouble(general ? general->stockHeight.get() : 12.0);
  w.writeDouble(general ? general->stockDepth.get() : 0.155);
  // Two fixed slots that readPF skips. Leaving one out would shift biscuitDiameter and what
  // follows it.
  w.writeDouble(-1.0);
  w.writeDouble(-1.0);
  w.writeDouble(biscuitDiameter.get());
  writeDoubleList(w, primaryDepths.get());
  writeDoubleList(w, secondaryDepths.get());
  w.writeInt32(mode_);
  if (chunk(w, chunks)) writePointList(w, splinePoints.get());
  if (chunk(w, chunks)) w.writeInt32(distribution_);
  if (chunk(w, chunks)) {
    // The two zeros hold places between the angle and the relief number; readPF passes over them
    // with two ignored() calls.
    const double notch[4] = {notchSmoothFactor.get(), notchSmoothAngle.get(), 0.0, 0.0};
    for (const double d : notch) w.writeDouble(d);
    w.writeInt32(relief_);
  }
  if (chunk(w, chunks)) {
    w.writeBool(doDowels.get());
    w.writeDouble(dowelDiameter.get());
    w.writeDouble(dowelAreaTolerance.get());
    w.writeDouble(dowelBorderTolerance.get());
    w.writeInt32(dowel_);
  }
  if (chunk(w, chunks)) writeLinear(w, frame.get().getTranslation());
  w.endSubPacket();
}

void FabSliceParams::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  zeString::CString units;
  // Read only to move past the string: the units belong to FabParams, and this local is dropped.
  r.readCString(units);
  zeLinear::Vector z(0, 0, 1), y(0, 1, 0);
  readLinear(r, z);
  readLinear(r, y);
  readValue(r, splitLargeParts);
  readValue(r, checkThinness);
  readValue(r, outline);
  readValue(r, filterArea);
  readValue(r, storedLimit);
  // The slot of the general kerf.
  ignored(r);
  readValue(r, sliceOffset);
  readValue(r, sliceDepth);
  // Five slots that writePF fills: the three stock sizes and the two fixed numbers.
  for (int i = 0; i < 5; ++i) ignored(r);
  readValue(r, biscuitDiameter);
  std::vector<double> primary, secondary;
  // Stored only when the whole list came through; otherwise primaryDepths keeps its earlier value.
  // The secondary list is treated on its own.
  if (readDoubleList(r, primary)) store(primaryDepths, std::move(primary));
  if (readDoubleList(r, secondary)) store(secondaryDepths, std::move(secondary));
  std::int32_t mode = 0;
  if (r.readInt32(mode)) mode_ = Mode(mode);
  if (r.nextChunk()) {
    std::vector<zeLinear::Point2> points;
    if (readPointList(r, points)) store(splinePoints, std::move(points));
  }
  std::int32_t number = 0;
  // nextChunk has to be tested first, as it moves to the chunk that readInt32 then reads from.
  if (r.nextChunk() && r.readInt32(number)) distribution_ = Distribution(number);
  if (r.nextChunk()) {
    readValue(r, notchSmoothFactor);
    readValue(r, notchSmoothAngle);
    ignored(r);
    ignored(r);
    if (r.readInt32(number)) relief_ = Relief(number);
  }
  if (r.nextChunk()) {
    readValue(r, doDowels);
    readValue(r, dowelDiameter);
    readValue(r, dowelAreaTolerance);
    readValue(r, dowelBorderTolerance);
    if (r.readInt32(number)) dowel_ = Dowel(number);
  }
  // A packet that ends before this chunk has no origin, and its frame is placed at (0, 0, 0).
  zeLinear::Vector origin(0, 0, 0);
  if (r.nextChunk()) readLinear(r, origin);
  r.endSubPacket();
  zeLinear::AffineMatrix rebuilt;
  // Done after the last chunk, because the axes stand at the start of the packet and the origin at
  // its end. The operand order keeps the frame right-handed: y (0, 1, 0) and z (0, 0, 1) give x
  // (1, 0, 0), while cross(z, y) would give (-1, 0, 0).
  rebuilt.setFrame(zeLinear::Point(origin.x, origin.y, origin.z), cross(y, z), y, z);
  store(frame, rebuilt);
  bindValues(*this);
}

FabPanelParams::FabPanelParams(voPF::ReadInterface& ri) : Attribute(ri) { bindValues(*this); }

void FabPanelParams::writePF(voPF::WriteInterface& wi, int) const
{
  ioWriteContext& w = wi.context();
  writeBasePF(wi, *this);
  w.startSubPacket();
  // This packet has no chunks, so every field is written whatever limit the caller gives.
  w.writeInt32(mode_);
  w.writeInt32(costType.get());
  w.writeBool(symmetric.get());
  w.writeInt32(jointType.get());
  for (const Value<double>* v : {&holeRadius, &tickRadius, &seamToothRadius, &seamRadius, &seamOuterToothScale,
                                 &jointSpacing, &seamTickSpacing, &multitabFraction})
    w.writeDouble(v->get());
  w.writeBool(perforate.get());
  w.endSubPacket();
}

void FabPanelParams::readPF(voPF::ReadInterface& ri)
{
  ioReadContext& r = ri.context();
  readBasePF(ri, *this);
  if (!r.startSubPacket()) return;
  std::int32_t mode = 6;
  if (r.readInt32(mode)) mode_ = Mode(mode);
  readValue(r, costType);
  readValue(r, symmetric);
  readValue(r, jointType);
  // Same eight values in the same order as in writePF; the two lists have to be changed together.
  for (Value<double>* v : {&holeRadius, &tickRadius, &seamToothRadius, &seamRadius, &seamOuterToothScale,
                           &jointSpacing, &seamTickSpacing, &multitabFraction})
    readValue(r, *v);
  readValue(r, perforate);
  r.endSubPacket();
  bindValues(*this);
}

// ---- slices and panels ----------------------------------------------------

namespace {

// The results' packets: the bound parameters and the visibility.
template <class A, class P>
void writeLink(const A& attribute, const P* params, bool visible, voPF::WriteInterface& wi)
{
  writeBasePF(wi, attribute);
  ioWriteContext& w = wi.context();
  w.startSubPacket();
  w.writeReference(params);
  w.writeBool(visible);
  w.endSubPacket();
}

// params is a reference to the attribute's own pointer, so readReference fills the member itself.
// The callers' onSettleReferences passes that member to dropUnlisted, which checks it against the
// document.
template <class A, class P>
void readLink(A& attribute, P*& params, bool& visible, voPF::ReadInterface& ri)
{
  readBasePF(ri, attribute);
  ioReadContext& r = ri.context();
  if (!r.startSubPacket()) return;
  r.readReference(params);
  r.readBool(visible);
  r.endSubPacket();
}

}  // namespace

// Neither this packet nor that of FabPanels holds the slices or panels themselves, only the
// parameters they belong to and whether they are shown.
FabSlices::FabSlices(voPF::ReadInterface& ri) : Attribute(ri) {}
void FabSlices::writePF(voPF::WriteInterface& wi, int) const { writeLink(*this, params_, visible_, wi); }
void FabSlices::readPF(voPF::ReadInterface& ri) { readLink(*this, params_, visible_, ri); }
void FabSlices::onSettleReferences(const Document* document) { dropUnlisted(document, params_); }

FabPanels::FabPanels(voPF::ReadInterface& ri) : Attribute(ri) {}
void FabPanels::writePF(voPF::WriteInterface& wi, int) const { writeLink(*this, params_, visible_, wi); }
void FabPanels::readPF(voPF::ReadInterface& ri) { readLink(*this, params_, visible_, ri); }
void FabPanels::onSettleReferences(const Document* document) { dropUnlisted(document, params_); }

FabSlicesBBox::FabSlicesBBox(voPF::ReadInterface& ri) : ResultBBox(ri) {}
FabPanelsBBox::FabPanelsBBox(voPF::ReadInterface& ri) : ResultBBox(ri) {}

namespace {

template <class B>
void writeBox(const B& box, voPF::WriteInterface& wi)
{
  // The qualified name calls the base version directly. A plain box.writePF(wi) would pick the
  // derived override, which calls writeBox again, without end.
  box.BoundingBox::writePF(wi);
  wi.context().startSubPacket();
  wi.context().endSubPacket();
}

template <class B>
void readBox(B& box, voPF::ReadInterface& ri)
{
  // Qualified for the same reason as in writeBox; the base part comes first, then the box's own
  // empty sub-packet.
  box.BoundingBox::readPF(ri);
  if (ri.context().startSubPacket()) ri.context().endSubPacket();
}

}  // namespace

void FabSlicesBBox::writePF(voPF::WriteInterface& wi, int) const { writeBox(*this, wi); }
void FabSlicesBBox::readPF(voPF::ReadInterface& ri) { readBox(*this, ri); }
void FabPanelsBBox::writePF(voPF::WriteInterface& wi, int) const { writeBox(*this, wi); }
void FabPanelsBBox::readPF(voPF::ReadInterface& ri) { readBox(*this, ri); }

// ---- registration ---------------------------------------------------------

void registerFabPackets(voPF::RegisterPacketsMsg& message)
{
  // The strings tie each class to its packets, so they must stay as they are for files already
  // written, even if a class is renamed. A class added here needs both readPF and a writePF that
  // can be called with the write interface alone.
  voPF::PacketRegistry& registry = message.registry();
  add<FabAssembly>(registry, "krvn.vo.dmd.fab.assembly");
  add<FabLayout>(registry, "krvn.vo.dmd.fab.layout");
  add<FabMesh>(registry, "krvn.vo.dmd.fab.mesh");
  add<FabPipeline>(registry, "krvn.vo.dmd.fab.pipeline");
  add<FabPrepParams>(registry, "krvn.vo.dmd.fab.prepParams");
  add<FabSliceParams>(registry, "krvn.vo.dmd.fab.sliceParams");
  add<FabSlices>(registry, "krvn.vo.dmd.fab.slices");
  add<FabSlicesBBox>(registry, "krvn.vo.dmd.fab.slicesBBox");
  add<FabPanelParams>(registry, "krvn.vo.dmd.fab.panelParams");
  add<FabPanels>(registry, "krvn.vo.dmd.fab.panels");
  add<FabPanelsBBox>(registry, "krvn.vo.dmd.fab.panelsBBox");
  add<FabParams>(registry, "krvn.vo.dmd.fab.params");
}

}  // namespace voDMD
