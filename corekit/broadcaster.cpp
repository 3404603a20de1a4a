/*
 * Looks up handlers by signal type and priority; the destructor drops them before it sets the
 * registered flags.
 */
#include "corekit/broadcaster.h"

#include <algorithm>

namespace voSupport {

Broadcaster::~Broadcaster()
{
  // Handlers go first: a module whose flag is reset must find itself
  // unsubscribed.
  for (auto& [type, list] : signals_)
    list.clear();
  for (bool* flag : firstTimeFlags_)
    *flag = true;
}

void Broadcaster::addFirstTimeFlag(bool* flag)
{
  // The destructor writes through this pointer, so the flag must outlive the broadcaster.
  firstTimeFlags_.insert(flag);
}

const Broadcaster::SigList* Broadcaster::signalsOf(const std::type_info& type) const
{
  auto found = signals_.find(ze::TypeInfo(type));
  return found == signals_.end() ? nullptr : &found->second;
}

Broadcaster::SigList::iterator Broadcaster::findPriority(SigList& list, int priority)
{
  // With priorities 1, 5, 5, 9, asking for 5 gives the first 5; 10 gives end().
  return std::find_if(list.begin(), list.end(),
                      [priority](const std::unique_ptr<SigBase>& sig) { return sig->priority() >= priority; });
}

ze::vector<Broadcaster::SigBase*> Broadcaster::snapshot(const SigList& list)
{
  // Ownership stays with the list, so a pointer lasts only as long as its entry.
  ze::vector<SigBase*> sigs;
  sigs.reserve(list.size());
  for (const auto& sig : list)
    sigs.push_back(sig.get());
  return sigs;
}

}  // namespace voSupport
