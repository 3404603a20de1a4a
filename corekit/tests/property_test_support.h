#pragma once
// Recording callbacks and validators for the property tests. Callbacks are
// plain functions, so what they see goes into one process-wide log that each
// test clears.

#include "corekit/property.h"
#include "corekit/tests/plist_builders.h"

#include <string>
#include <vector>

namespace proptest {

using voSupport::Property;
using voSupport::PropertyModType;

struct Event {
  std::string property;
  int phase;  // -1: transaction signal
  friend bool operator==(const Event&, const Event&) = default;
};

struct Log {
  std::vector<Event> events;
  int validations = 0;
  ze::Reference<const voPLST::Item> replacement;
  void clear() { *this = Log{}; }
};

inline Log& log()
{
  static Log l;
  return l;
}

inline void recordPhase(Property::ConstRef p, PropertyModType phase)
{
  log().events.push_back({p->name().str(), phase});
}

inline void recordTxn(Property::ConstRef p) { log().events.push_back({p->name().str(), -1}); }

inline void countValidation(Property::ConstRef, Property::ItemRef&) { ++log().validations; }

inline void replaceCandidate(Property::ConstRef, Property::ItemRef& candidate)
{
  ++log().validations;
  candidate = log().replacement;
}

inline std::vector<Event> phases(const std::string& name, std::initializer_list<int> list)
{
  std::vector<Event> events;
  for (int p : list) events.push_back({name, p});
  return events;
}

inline std::vector<Event> threePhases(const std::string& name)
{
  return phases(name, {voSupport::PreModify, voSupport::Modify, voSupport::PostModify});
}

}  // namespace proptest
