/*
 * Holds a sheet layout as one shared, replaceable block and estimates its memory for the undo
 * limit. reset moves the caller's sheets into a new holder and swaps the reference, while the
 * readers go through data(), which also covers the case of no holder. The estimate is made once,
 * when the holder is built.
 */
#include "docmodel/fab/fab_layout.h"

#include "docmodel/fab/result_members.h"
#include "txnkit/reference_member.h"

#include <cassert>
#include <limits>

namespace voDMD {

using namespace resultMembers;

namespace {

// Counts the points of the whole set first: two polygons of 4 and 6 points give 160 bytes.
std::uint64_t pointBytes(const kerfwork::polys_t& polys)
{
  std::uint64_t points = 0;
  for (const kerfwork::poly_t& poly : polys) points += poly.size();
  return 16 * points;
}

}  // namespace

// A part with one 4-point polygon and nothing else comes to 248 + 64 = 312.
std::uint64_t estimatePartBytes(const kerfwork::part_t& part)
{
  return 248 + pointBytes(part.polygons) + pointBytes(part.labels) + pointBytes(part.aux_polygons) +
         24 * (part.colors.size() + part.label_colors.size()) + 8 * (part.gaps.size() + part.neighbors.size()) +
         16 * part.joint_points.size() + 4 * part.errors.size();
}

std::uint32_t estimateLayoutBytes(const LayoutSheets& layout)
{
  std::uint64_t bytes = 0;
  // An entry with a 4-point polygon and no part adds 48 + 64 = 112. A part that several entries
  // point to is counted once for each of them.
  for (const auto& sheet : layout)
    for (const kerfwork::LayoutInfo& entry : sheet)
      bytes += 48 + pointBytes(entry.polygons) + (entry.part ? estimatePartBytes(*entry.part) : 0);
  // The sum is kept in 64 bits up to here, so a huge layout ends at the 32-bit maximum instead of
  // wrapping round to a small number.
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, std::numeric_limits<std::uint32_t>::max()));
}

FabLayout* FabLayout::create(Creator& creator, voDMD::Object* owner) { return new FabLayout(creator, owner); }

FabLayout::~FabLayout() = default;

void FabLayout::onTransact(voTXN::Serializer& serializer)
{
  serializer.beginObject(this, nullptr);
  Attribute::onTransact(serializer);
  // Declares the reference, not the sheets, so a new layout must arrive in a new holder and never
  // as an edit of the current one.
  serializer.member(&layout_, voTXN::referenceOps<Holder>);
  serializer.endObject(this);
}

Attribute* FabLayout::onClone(Creator& creator, CloneInfo& info) const { return new FabLayout(creator, info); }

int FabLayout::getNumSheets() const noexcept { return static_cast<int>(data().size()); }

const std::vector<kerfwork::LayoutInfo>& FabLayout::getSheet(int i) const { return elementOr(data(), i); }

const LayoutSheets& FabLayout::data() const { return contentsOr(layout_); }

void FabLayout::reset(LayoutSheets& layout)
{
  assert(assertModCount());
  // Has to precede the assignment to layout_, so that undo keeps the previous holder.
  transact();
  auto sheets = std::make_unique<LayoutSheets>(std::move(layout));
  layout.clear();
  // Taken in its own statement because the next one moves sheets away, and the order in which
  // arguments are evaluated is not fixed.
  const std::uint32_t bytes = estimateLayoutBytes(*sheets);
  layout_ = new Holder(getTxnManager(), std::move(sheets), bytes);
}

}  // namespace voDMD
