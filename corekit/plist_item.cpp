#include "corekit/plist_item.h"

#include <typeinfo>

namespace voPLST {

namespace {

ze::Reference<Item> cloneOrNull(const ze::Reference<Item>& item)
{
  return item ? item->clone() : nullptr;
}

bool congruentOrBothNull(const ze::Reference<Item>& a, const ze::Reference<Item>& b)
{
  if (!a || !b) return !a && !b;
  return a->congruent(*b);
}

}  // namespace

bool Item::onCongruent(const Item& other) const { return typeid(*this) == typeid(other); }

ze::Reference<Item> Bool::onClone() const { return ze::Reference<Item>(new Bool(value_)); }
ze::Reference<Item> Double::onClone() const { return ze::Reference<Item>(new Double(value_)); }
ze::Reference<Item> String::onClone() const { return ze::Reference<Item>(new String(value_)); }

ze::Reference<Item> Array::onClone() const
{
  ze::Reference<Array> copy(new Array);
  copy->items_.reserve(items_.size());
  for (const ze::Reference<Item>& item : items_) copy->insert(cloneOrNull(item));
  return copy;
}

bool Array::onCongruent(const Item& other) const
{
  const auto* array = dynamic_cast<const Array*>(&other);
  if (!array || array->items_.size() != items_.size()) return false;
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!congruentOrBothNull(items_[i], array->items_[i])) return false;
  return true;
}

void Dictionary::insert(const zeString::CString& key, ze::Reference<Item> value)
{
  entries_.insert_or_assign(key, std::move(value));
}

ze::Reference<Item> Dictionary::find(const zeString::CString& key) const
{
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : it->second;
}

ze::Reference<Item> Dictionary::onClone() const
{
  ze::Reference<Dictionary> copy(new Dictionary);
  for (const auto& [key, value] : entries_) copy->entries_.emplace_hint(copy->entries_.end(), key, cloneOrNull(value));
  return copy;
}

bool Dictionary::onCongruent(const Item& other) const
{
  const auto* dictionary = dynamic_cast<const Dictionary*>(&other);
  if (!dictionary || dictionary->entries_.size() != entries_.size()) return false;
  for (auto a = entries_.begin(), b = dictionary->entries_.begin(); a != entries_.end(); ++a, ++b)
    if (a->first.compare(b->first) != 0 || !congruentOrBothNull(a->second, b->second)) return false;
  return true;
}

}  // namespace voPLST
