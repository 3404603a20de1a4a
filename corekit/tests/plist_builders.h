/*
 * Builds property-list values in single expressions, so that tests can nest arr and dict calls
 * like literals. Each call allocates a new item and returns an owning reference; arr keeps order
 * and null elements, while a key repeated in dict ends up with its last value.
 */
#pragma once
// Short builders of property-list values for the tests.

#include "corekit/plist_item.h"

#include <initializer_list>
#include <utility>

namespace plisttest {

using voPLST::Item;
using Ref = ze::Reference<Item>;

inline Ref num(double x) { return Ref(new voPLST::Double(x)); }
inline Ref boolean(bool b) { return Ref(new voPLST::Bool(b)); }
inline Ref str(const char* s) { return Ref(new voPLST::String(zeString::CString(s))); }

inline ze::Reference<voPLST::Array> arr(std::initializer_list<Ref> items)
{
  ze::Reference<voPLST::Array> a(new voPLST::Array);
  for (const Ref& item : items) a->insert(item);
  return a;
}

inline ze::Reference<voPLST::Dictionary> dict(std::initializer_list<std::pair<const char*, Ref>> entries)
{
  ze::Reference<voPLST::Dictionary> d(new voPLST::Dictionary);
  for (const auto& [key, value] : entries) d->insert(zeString::CString(key), value);
  return d;
}

}  // namespace plisttest
