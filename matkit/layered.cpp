/*
 * Keeps an ordered list of shared materials, in which the same object may appear more than once,
 * and compares two such stacks layer by layer.
 */
#include "matkit/layered.h"

#include <algorithm>

namespace voMAT {

Layered::~Layered() = default;

void Layered::addLayer(const ze::Reference<const Material>& layer)
{
  layers_.push_back(layer);
  emitChanged();
}

void Layered::removeLayer(const ze::Reference<const Material>& layer)
{
  const auto found = std::find(layers_.begin(), layers_.end(), layer);
  if (found != layers_.end()) layers_.erase(found);
  emitChanged();
}

void Layered::clear()
{
  layers_.clear();
  emitChanged();
}

int Layered::doCompare(const Material& other) const
{
  // The cast holds because compare() calls this only for equal dynamic types.
  const Layers& theirs = static_cast<const Layered&>(other).layers_;
  if (layers_.size() != theirs.size()) return layers_.size() < theirs.size() ? -1 : 1;
  // Equal sizes are required here: mismatch is given no end for the second list.
  const auto [mine, their] = std::mismatch(layers_.begin(), layers_.end(), theirs.begin());
  return mine == layers_.end() ? 0 : compareAddresses(mine->get(), their->get());
}

}  // namespace voMAT
