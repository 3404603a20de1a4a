/*
 * Supplies do-nothing defaults for the optional key hooks, plus the cached hash and the ordering
 * by which equal keys are found.
 */
#include "corekit/cache_key_data.h"

#include "platform/basekit/hasher.h"

#include <typeinfo>

namespace zeKRCache {

KeyVisitor::~KeyVisitor() = default;

KeyData::~KeyData() = default;

bool KeyData::hasPredeterminedSize() const { return false; }

std::uint32_t KeyData::getPredeterminedSize() const { return 0; }

void KeyData::onVisitSubKeys(KeyVisitor&) const {}

void KeyData::onKeyRemoved() {}

void KeyData::onResourceCleared() {}

void KeyData::onInitializeResource(const ze::Reference<Resource>&) const {}

std::uint32_t KeyData::hash() const
{
  if (hash_ == 0) hash_ = onHash();
  return hash_;
}

int KeyData::compare(const KeyData& other) const
{
  // With the types settled first, onCompare is reached from here only with an object of its own
  // dynamic type, so an override may downcast.
  const std::type_info& mine = typeid(*this);
  const std::type_info& theirs = typeid(other);
  if (mine.before(theirs)) return -1;
  if (theirs.before(mine)) return 1;
  return onCompare(other);
}

std::uint32_t KeyData::getTypeHash() const
{
  return ze::TypeInfo(typeid(*this)).getHash();
}

}  // namespace zeKRCache
