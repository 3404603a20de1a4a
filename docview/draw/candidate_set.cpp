/*
 * Turns the hit tester's records into a set of selectable candidates and tells listeners when that
 * set changes. Construction subscribes to the tester, and each report then passes through the raw
 * selector, two filter lists and an optional rule before it is swapped in. The occlusion filters
 * belong to the configuration that the tester keys its signals by, so changing them means
 * subscribing again. The hit filter at the end works the other way round and lets a hit test
 * consult the current selection.
 */
#include "docview/draw/candidate_set.h"

#include "docview/draw/document_draw.h"
#include "docview/draw/object_draw.h"
#include "docview/draw/selectors.h"

#include "corekit/call_info.h"
#include "corekit/debug.h"

#include <algorithm>

namespace voDMG {

namespace {

voGR::HitTestConfig candidateConfig()
{
  voGR::HitTestConfig config;
  config.pixelAperture = 8;
  config.setting = 2.0f;
  return config;
}

void addUnlessNull(ze::vector<ze::Reference<SelectionFilter>>& list, const ze::Reference<SelectionFilter>& filter)
{
  if (filter) list.push_back(filter);
}

// Erases the first match only, so a filter added twice needs two removals. Null or an unknown
// filter changes nothing.
void removeFirst(ze::vector<ze::Reference<SelectionFilter>>& list, const ze::Reference<SelectionFilter>& filter)
{
  if (!filter) return;
  const auto it = std::find(list.begin(), list.end(), filter);
  if (it != list.end()) list.erase(it);
}

}  // namespace

CandidateSet::CandidateSet() : CandidateSet(candidateConfig()) {}

CandidateSet::CandidateSet(const voGR::HitTestConfig& config) : config_(config) { connect(); }

CandidateSet::~CandidateSet() = default;

void CandidateSet::connect()
{
  // The old connection goes first, otherwise the signal of the former configuration would keep
  // reporting too. Without a tester the set stays unconnected until connect() runs again.
  if (connection_) client_.removeCallback(connection_);
  connection_.reset();
  if (DocumentHitTester* tester = voSupport::ci().find<DocumentHitTester>())
    connection_ = client_.addCallback(tester->sigHitsChanged(config_, true),
                                      [this](const DocumentHitTester::Records& records,
                                             DocumentHitTester::EventType type) { onHitsChanged(records, type); });
}

void CandidateSet::setOcclusionFilters(voGR::HitFilter* first, voGR::HitFilter* second)
{
  config_.firstFilter = first;
  config_.secondFilter = second;
  connect();
}

void CandidateSet::addFilter(const ze::Reference<SelectionFilter>& filter) { addUnlessNull(filters_, filter); }
void CandidateSet::removeFilter(const ze::Reference<SelectionFilter>& filter) { removeFirst(filters_, filter); }
void CandidateSet::addPrecedenceFilter(const ze::Reference<SelectionFilter>& filter)
{
  addUnlessNull(precedenceFilters_, filter);
}
void CandidateSet::removePrecedenceFilter(const ze::Reference<SelectionFilter>& filter)
{
  removeFirst(precedenceFilters_, filter);
}

void CandidateSet::onHitsChanged(const DocumentHitTester::Records& records, DocumentHitTester::EventType type)
{
  voSupport::DebugPrint print("voDMG::CandidateSet::onHitsChanged", voSupport::DebugCode::Selection);
  print("CandidateSet::onHitsChanged");
  if (type == DocumentHitTester::Passive) return;
  SelectionSet found;
  RawSelector(found).set(records);
  print("Number of hit records obtained = %d ", static_cast<int>(records.size()));
  for (const auto& filter : filters_) (*filter)(found);
  for (const auto& filter : precedenceFilters_) (*filter)(found);
  // The stored set is the one after any rule expansion, while found is not yet expanded here.
  if (found.equivalent(*this)) return;
  if (defaultRule_ && !found.empty()) {
    const SelectionItem first = *found.items().begin();
    if (defaultRule_->appliesTo(first)) {
      SelectionSet expanded;
      defaultRule_->expand(first, expanded);
      // The expansion replaces the whole result, so when the rule applies the hits after the first
      // item are dropped.
      found.swap(expanded);
    }
  }
  // Swapped in before the signal, so listeners that read the set see the new candidates.
  swap(found);
  print("CandidateSet changed (have %d items).", static_cast<int>(items().size()));
  sigCandidatesChanged.emit(type);
}

bool SelectionSetHitFilter::filter(const voGR::DrawItem& item) const
{
  const SelectionSet* selection = voSupport::ci().find<SelectionSet>();
  // Items of other subsystems carry another id and leave here, before their owner would be cast to
  // an ObjectDraw.
  if (!selection || !selection->getDraw() || item.id != selection->getDraw()->getID()) return false;
  const auto* draw = static_cast<const ObjectDraw*>(item.owner);
  // The bare object serves as search key for its first item. If it has none, the bound lands on
  // another object's item or the end, hence both tests below.
  const auto first = selection->items().lower_bound(SelectionItem(draw->getObject()));
  return first != selection->items().end() && first->getObject() == draw->getObject();
}

}  // namespace voDMG
