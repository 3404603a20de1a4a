/*
 * Joins hit filters by logical and, stopping at the first member that rejects the item; a filter
 * added twice still applies after one removal.
 */
#include "platform/gfxkit/hit_filter.h"

#include <algorithm>

namespace voGR {

void ComposingHitFilter::remove(HitFilter* filter)
{
  const auto it = std::find(members_.begin(), members_.end(), filter);
  if (it != members_.end()) members_.erase(it);
}

bool ComposingHitFilter::filter(const DrawItem& item) const
{
  return std::all_of(members_.begin(), members_.end(),
                     [&item](const ze::Reference<HitFilter>& member) { return !member || member->filter(item); });
}

}  // namespace voGR
