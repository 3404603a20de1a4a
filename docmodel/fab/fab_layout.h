#pragma once
// voDMD::FabLayout: the sheet layout of a slices or panels object: for every
// sheet of stock, where each flat part lies on it (kerfwork::LayoutInfo).
//
// - The layout is one immutable holder replaced whole by reset, so undo and
//   redo swap whole layouts. No layout counts as 0 sheets; new, cloned and
//   read attributes have none.
// - reset(layout): inside a live voDMD::TypedMod<FabLayout> (asserted);
//   moves the sheets out of `layout` (left empty) into a new holder whose
//   size for the undo memory limit is estimateLayoutBytes.
// - getSheet(i) reads sheet i; i outside 0..getNumSheets()-1 gives an empty
//   sheet. The entries are shared with undo history and are not to be edited
//   in place (the parts they point to are the engine's and may be).
// - data() is every sheet; empty when there is no layout.
//
// estimateLayoutBytes: 48 bytes per entry, 16 per 2-D point of its polygon
// set, and estimatePartBytes of its part (none for an entry without one):
// 248, 16 per point of polygons, labels and aux_polygons, 24 per colour and
// label colour, 8 per gap and neighbour, 16 per joint point, 4 per error.
// Clamped to the largest 32-bit count. O(points).

#include "docmodel/fab/fab_packets.h"
#include "docmodel/core/attribute.h"
#include "kerfwork/layout/layout_info.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"

#include <cstdint>
#include <vector>

namespace voDMD {

using LayoutSheets = std::vector<std::vector<kerfwork::LayoutInfo>>;

std::uint64_t estimatePartBytes(const kerfwork::part_t& part);
std::uint32_t estimateLayoutBytes(const LayoutSheets& layout);

class FabLayout : public Attribute {
public:
  static FabLayout* create(Creator& creator, voDMD::Object* owner);
  // Packet form (fab_packets.h).
  explicit FabLayout(voPF::ReadInterface& ri);
  void writePF(voPF::WriteInterface& wi, int chunks = allChunks) const;
  void readPF(voPF::ReadInterface& ri);

  int getNumSheets() const noexcept;
  const std::vector<kerfwork::LayoutInfo>& getSheet(int i) const;
  const LayoutSheets& data() const;
  void reset(LayoutSheets& layout);

protected:
  FabLayout(Creator& creator, voDMD::Object* owner) : Attribute(creator, owner) {}
  FabLayout(Creator& creator, CloneInfo& info) : Attribute(creator, info) {}
  ~FabLayout() override;

  void onTransact(voTXN::Serializer& serializer) override;
  Attribute* onClone(Creator& creator, CloneInfo& info) const override;

private:
  using Holder = voTXN::ImmutableObject<LayoutSheets>;
  ze::Reference<Holder> layout_;
};

}  // namespace voDMD
