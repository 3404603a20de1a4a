#pragma once
// Property-list values: small self-describing value trees (voPLST).
//
// A value is one of five kinds, each a reference-counted voPLST::Item held
// through ze::Reference (a new item has count 0): Bool, Double (every number;
// there is no integer kind), String (a byte string), Array (an ordered,
// heterogeneous list) and Dictionary (unique CString keys in bytewise order,
// zeString::less). Values are shared; clone() makes a deep copy that shares
// no item with its source. A holder that treats a value as read-only holds it
// as ze::Reference<voPLST::Item const>.
//
// congruent(): same shape. Scalars are congruent with any item of the same
// kind whatever their values; arrays need the same length and congruent
// elements index by index; dictionaries the same keys, in order, with
// congruent values. A null element is congruent only with a null element,
// and is cloned as a null element.
//
// Kind casts (asBool ... asDictionary) give the same object when it is of
// the asked kind and a null reference otherwise (null in, null out); nothing
// is copied. Constness carries over: a const item casts to a const kind.
//
// Array indexes are not checked; callers keep 0 <= i < size(). Nothing here
// reports an error. Not synchronised: one thread per value tree.

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/reference.h"

#include <concepts>
#include <type_traits>

namespace voPLST {

class Item : public ze::ReferenceCount {
public:
  ~Item() override = default;

  ze::Reference<Item> clone() const { return onClone(); }
  bool congruent(const Item& other) const { return onCongruent(other); }

protected:
  Item() = default;

  virtual ze::Reference<Item> onClone() const = 0;
  // Same dynamic type.
  virtual bool onCongruent(const Item& other) const;
};

class Bool : public Item {
public:
  Bool() = default;
  explicit Bool(bool value) : value_(value) {}
  bool value() const noexcept { return value_; }
  void set(bool value) noexcept { value_ = value; }

protected:
  ze::Reference<Item> onClone() const override;

private:
  bool value_ = false;
};

class Double : public Item {
public:
  Double() = default;
  explicit Double(double value) : value_(value) {}
  double value() const noexcept { return value_; }
  void set(double value) noexcept { value_ = value; }

protected:
  ze::Reference<Item> onClone() const override;

private:
  double value_ = 0.0;
};

class String : public Item {
public:
  explicit String(zeString::CString value) : value_(std::move(value)) {}
  const zeString::CString& value() const noexcept { return value_; }
  void set(const zeString::CString& value) { value_ = value; }

protected:
  ze::Reference<Item> onClone() const override;

private:
  zeString::CString value_;
};

class Array : public Item {
public:
  using Vector = ze::vector<ze::Reference<Item>>;

  Array() = default;

  bool empty() const noexcept { return items_.empty(); }
  int size() const noexcept { return static_cast<int>(items_.size()); }
  int capacity() const noexcept { return static_cast<int>(items_.capacity()); }
  void clear() { Vector().swap(items_); }
  // Appends; a null reference becomes a null element.
  void insert(ze::Reference<Item> item) { items_.push_back(std::move(item)); }

  ze::Reference<Item> objectAt(int index) const { return items_[index]; }
  ze::Reference<Item>& operator[](int index) { return items_[index]; }
  ze::Reference<Item> operator[](int index) const { return items_[index]; }

  Vector& array() noexcept { return items_; }
  const Vector& array() const noexcept { return items_; }

protected:
  ze::Reference<Item> onClone() const override;
  bool onCongruent(const Item& other) const override;

private:
  Vector items_;
};

class Dictionary : public Item {
public:
  using Map = ze::map<zeString::CString, ze::Reference<Item>, zeString::less>;

  Dictionary() = default;

  int size() const noexcept { return static_cast<int>(entries_.size()); }
  // Adds the entry, or replaces (and releases) the value of an existing key.
  void insert(const zeString::CString& key, ze::Reference<Item> value);
  // The value under `key`, or null; never adds the key.
  ze::Reference<Item> find(const zeString::CString& key) const;

  Map& dictionary() noexcept { return entries_; }
  const Map& dictionary() const noexcept { return entries_; }

protected:
  ze::Reference<Item> onClone() const override;
  bool onCongruent(const Item& other) const override;

private:
  Map entries_;
};

namespace detail {
template <class From, class To>
using KindOf = std::conditional_t<std::is_const_v<From>, const To, To>;

template <class Kind, class T>
  requires std::derived_from<std::remove_const_t<T>, Item>
ze::Reference<KindOf<T, Kind>> kindCast(const ze::Reference<T>& item)
{
  return ze::Reference<KindOf<T, Kind>>(dynamic_cast<KindOf<T, Kind>*>(item.get()));
}
}  // namespace detail

// One template per kind covers both the modifiable and the read-only form
// (and references to any item class, which two plain overloads would make
// ambiguous).
template <class T>
auto asBool(const ze::Reference<T>& item) { return detail::kindCast<Bool>(item); }
template <class T>
auto asDouble(const ze::Reference<T>& item) { return detail::kindCast<Double>(item); }
template <class T>
auto asString(const ze::Reference<T>& item) { return detail::kindCast<String>(item); }
template <class T>
auto asArray(const ze::Reference<T>& item) { return detail::kindCast<Array>(item); }
template <class T>
auto asDictionary(const ze::Reference<T>& item) { return detail::kindCast<Dictionary>(item); }

}  // namespace voPLST
