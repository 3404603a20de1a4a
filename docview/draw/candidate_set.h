#pragma once
// voDMG::CandidateSet: the selection set of hover candidates. It listens to
// the DocumentHitTester service on (its configuration, subsystem precedence)
// and, for every change of records (except those of event type Passive),
// turns the records into items (RawSelector), applies its filters and then
// its precedence filters in list order, and when the result differs from the
// current candidates (equivalent), lets an applicable default rule expand the
// first item into the result (even into nothing), swaps the result in (the
// set reports as selection sets do) and fires sigCandidatesChanged.
// The default configuration is the graphics library's with pixel aperture 8
// and setting 2.0.
//
// voDMG::SelectionRule: a counted rule that expands an item into a set.
// voDMG::SelectionSetHitFilter: passes the document draw's items whose
// object has an item in the SelectionSet service.
// voDMG::InitializeCandidateSetMsg: broadcast by the shell for each
// candidate set it makes, so modules can add filters and rules.

#include "docview/draw/document_hit_tester.h"
#include "docview/draw/selection_filter.h"
#include "docview/draw/selection_set.h"
#include "platform/basekit/signals.h"

#include "corekit/broadcaster.h"

namespace voDMG {

class SelectionRule : public ze::ReferenceCount {
public:
  virtual bool isApplicable(const SelectionSet&) const { return false; }
  virtual bool appliesTo(const SelectionItem& item) const = 0;
  virtual void expand(const SelectionItem& item, SelectionSet& result) const = 0;
};

class CandidateSet : public SelectionSet {
public:
  CandidateSet();
  explicit CandidateSet(const voGR::HitTestConfig& config);
  ~CandidateSet() override;

  const voGR::HitTestConfig& getConfig() const noexcept { return config_; }
  void setOcclusionFilters(voGR::HitFilter* first, voGR::HitFilter* second);
  void addFilter(const ze::Reference<SelectionFilter>& filter);
  void removeFilter(const ze::Reference<SelectionFilter>& filter);
  void addPrecedenceFilter(const ze::Reference<SelectionFilter>& filter);
  void removePrecedenceFilter(const ze::Reference<SelectionFilter>& filter);
  void setDefaultRule(const ze::Reference<SelectionRule>& rule) { defaultRule_ = rule; }

  zeRTB::Signal1<DocumentHitTester::EventType> sigCandidatesChanged;

private:
  void connect();
  void onHitsChanged(const DocumentHitTester::Records& records, DocumentHitTester::EventType type);

  zeRTB::SignalBase client_;
  zeRTB::ConnectionRef connection_;
  voGR::HitTestConfig config_;
  ze::vector<ze::Reference<SelectionFilter>> filters_;
  ze::vector<ze::Reference<SelectionFilter>> precedenceFilters_;
  ze::Reference<SelectionRule> defaultRule_;
};

class SelectionSetHitFilter : public voGR::HitFilter {
public:
  bool filter(const voGR::DrawItem& item) const override;
};

class InitializeCandidateSetMsg : public voSupport::Broadcaster::Message {
public:
  explicit InitializeCandidateSetMsg(CandidateSet& set) : set_(&set) {}
  CandidateSet& candidateSet() const noexcept { return *set_; }

private:
  CandidateSet* set_;
};

}  // namespace voDMG
