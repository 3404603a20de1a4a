/*
 * Gives materials a total order, by type and then by doCompare.
 */
#include "matkit/material.h"

#include <functional>
#include <typeinfo>

namespace voMAT {

int compareAddresses(const void* a, const void* b) noexcept
{
  if (a == b) return 0;
  // std::less orders unrelated pointers consistently, which a plain < does not guarantee.
  return std::less<const void*>{}(a, b) ? -1 : 1;
}

Material::~Material()
{
  // Derived parts are already destroyed here, so handlers may use only the base.
  destroyed.emit(this);
}

int Material::compare(const Material& other) const
{
  const std::type_info &mine = typeid(*this), &theirs = typeid(other);
  if (mine.before(theirs)) return -1;
  if (theirs.before(mine)) return 1;
  return doCompare(other);
}

int Material::doCompare(const Material& other) const
{
  return compareAddresses(this, &other);
}

}  // namespace voMAT
