/*
 * Puts the parts of all slices into an order for assembly and stores it in the driver's assembly.
 * Stacked mode keeps the slice order; the other modes repeatedly take the part with the most open
 * partners and bring its partners in after it. The working list, the part map and the output refer
 * to the same entries, so a changed partner count shows in all of them.
 */
#include "docmodel/alg/stage_assembly.h"

#include "docmodel/alg/fab_pipeline.h"
#include "docmodel/alg/stages.h"
#include "docmodel/core/modification.h"
#include "docmodel/fab/fab_pipeline.h"
#include "docmodel/fab/fab_slices.h"
#include "kerfwork/base/error.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <vector>

namespace voDMA {

namespace {

using Entry = ze::Reference<voDMD::AssembledPart>;
using Entries = std::vector<Entry>;
using PartMap = std::map<const kerfwork::part_t*, Entry>;

// Serves one arrangement: placed_ and the partner counts are used up along the way and not reset.
class Arrangement {
public:
  Arrangement(voDMD::FabSlices& slices, bool countPartners)
  {
    int partNum = 0;
    for (int d = 0; d < slices.getNumSlices(); ++d) {
      const auto slice = slices.getSlice(d);
      for (const auto& part : slice->parts) {
        const int waffles = countPartners ? static_cast<int>(part->neighbors.size()) : 0;
        // Part numbers run from 0 in slice order and index placed_, so they stay valid when
        // working_ is sorted again.
        Entry entry = voDMD::AssembledPart::create(d, partNum++, part, slice, waffles);
        working_.push_back(entry);
        byPart_[part.get()] = entry;
      }
    }
    placed_.assign(working_.size(), false);
  }

  // Stacked: the slice order as it stands.
  void appendInSliceOrder(voDMD::FabAssembly::Parts& out) const
  {
    for (const Entry& e : working_) out.push_back(e);
  }

  void appendInterlocked(voDMD::FabAssembly::Parts& out, bool gatherPartners)
  {
    sortByOpenPartners();
    // The list is sorted with the highest count first, so a front entry without open partners
    // means that no other entry has any.
    while (!working_.empty() && working_.front()->emptyWaffles() >= 1) {
      const Entry p = working_.front();
      // Does nothing when p already came in as a partner; its remaining partners still follow
      // below.
      place(p, out);
      Entries gathered;
      for (const Entry& q : unplacedPartners(*p)) {
        placed_[q->partNum()] = true;
        // When gathering, the partners lose one open place, the one p fills, before they are
        // sorted by slice. Otherwise they go out at once in partner order, and gathered stays
        // empty.
        if (gatherPartners) {
          gathered.push_back(q);
          q->decrementEmptyWaffles();
        } else {
          out.push_back(q);
          followWithOwnPartners(q, out);
        }
      }
      // Keeps p from heading the list again after the next sort.
      p->clearEmptyWaffles();
      appendInSliceOrder(gathered, out);
      sortByOpenPartners();
    }
    for (const Entry& e : working_) place(e, out);
  }

private:
  void place(const Entry& e, voDMD::FabAssembly::Parts& out)
  {
    if (placed_[e->partNum()]) return;
    placed_[e->partNum()] = true;
    out.push_back(e);
  }

  // A partner on the second axis brings its own partners with it.
  void followWithOwnPartners(const Entry& q, voDMD::FabAssembly::Parts& out)
  {
    // Parts of slices with another prefix bring nothing along, which keeps the chain to one
    // further step.
    if (q->slice()->prefix != "Y" || q->emptyWaffles() == 0) return;
    Entries gathered;
    for (const Entry& r : unplacedPartners(*q)) {
      placed_[r->partNum()] = true;
      r->decrementEmptyWaffles();
      gathered.push_back(r);
    }
    appendInSliceOrder(gathered, out);
    q->clearEmptyWaffles();
  }

  // The partners of e not placed yet, in e's partner order, each once.
  Entries unplacedPartners(const voDMD::AssembledPart& e) const
  {
    Entries result;
    for (const auto& weak : e.part()->neighbors) {
      const auto partner = weak.lock();
      // A partner that has expired or belongs to none of these slices has no entry and is passed
      // over.
      const auto found = partner ? byPart_.find(partner.get()) : byPart_.end();
      if (found == byPart_.end() || placed_[found->second->partNum()]) continue;
      if (std::find(result.begin(), result.end(), found->second) == result.end()) result.push_back(found->second);
    }
    return result;
  }

  static void appendInSliceOrder(Entries& list, voDMD::FabAssembly::Parts& out)
  {
    // Sorts by slice number, then by more open partners: slice 2 with 1 open comes before slice 3
    // with 4 open.
    std::stable_sort(list.begin(), list.end(), [](const Entry& a, const Entry& b) {
      if (a->sliceNum() != b->sliceNum()) return a->sliceNum() < b->sliceNum();
      return a->emptyWaffles() > b->emptyWaffles();
    });
    for (const Entry& e : list) out.push_back(e);
  }

  // A stable sort keeps ties in their previous order, which starts out as the slice order.
  void sortByOpenPartners()
  {
    std::stable_sort(working_.begin(), working_.end(),
                     [](const Entry& a, const Entry& b) { return a->emptyWaffles() > b->emptyWaffles(); });
  }

  Entries working_;
  PartMap byPart_;
  std::vector<bool> placed_;
};

}  // namespace

void fabArrangeAssembly(voDMD::FabSlices* slices, voDMD::FabAssembly::Parts& out, voDMD::FabSliceParams::Mode mode)
{
  // Partners are not counted for stacked slices, whose entries all start at 0.
  const bool stacked = mode == voDMD::FabSliceParams::Stacked;
  Arrangement arrangement(*slices, !stacked);
  if (stacked)
    arrangement.appendInSliceOrder(out);
  else
    arrangement.appendInterlocked(out, mode == voDMD::FabSliceParams::LinearPath);
}

void fabUpdateAssembly(FabPipeline* driver)
{
  try {
    // The order is worked out before the modification is opened, so a failure while arranging
    // leaves the stored assembly as it was.
    voDMD::FabAssembly::Parts order;
    fabArrangeAssembly(driver->slices(), order, driver->sliceParams()->mode());
    voDMD::TypedMod<voDMD::FabAssembly> mod(driver->assembly(), 1);
    driver->assembly()->reset(order);
    mod.send();
  } catch (const std::exception& e) {
    // This stage's own failure, recorded as every stage records its own,
    // rather than thrown out through the slices' send that ran it.
    driver->pipelineData()->appendErrors({std::make_shared<kerfwork::exceptional_error_t>("assembly error", e)});
  }
}

}  // namespace voDMA
