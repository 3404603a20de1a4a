#pragma once
// Immutable wrappers: one large result held in a reference-counted transacted
// object that never changes. A transacted holder keeps a ze::Reference to a
// wrapper as an ordinary member (see reference_member.h) and replaces the
// whole wrapper when the result changes; the old wrapper's last release
// inside the transaction keeps it for undo, which puts the same wrapper
// object back. They record no members of their own.
//
//   ImmutableValue<T>      a copy of T and a byte count given at construction
//   ImmutableObject<T>     an owned T (deleted with the wrapper) and a byte count
//   ImmutableReference<T>  one ze::Reference<T>; its size is getSize(*ref), 0
//                          when empty
//
// txnGetSize() is the wrapper's class size plus that byte count.
//
// Size estimates: voTXN::getSize overloads take a trailing voTXN::SizeTag
// (defaulted), which lets ImmutableReference find, by argument-dependent
// lookup, overloads declared after this header:
//   std::uint32_t getSize(const zeNU::nuCompactSpline&, SizeTag = {});

#include "platform/basekit/reference.h"
#include "txnkit/object.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace voTXN {

struct SizeTag {};

template <class T>
class ImmutableValue : public RefCountedObject {
public:
  ImmutableValue(Manager& manager, T value, std::uint32_t bytes)
      : RefCountedObject(manager), value_(std::move(value)), bytes_(bytes)
  {
  }
  const T& get() const noexcept { return value_; }

protected:
  ~ImmutableValue() override = default;
  void onTxnGetSize(ObjectSize& size) const override
  {
    size.raiseBase(sizeof(*this));
    RefCountedObject::onTxnGetSize(size);
    size.add(bytes_);
  }

private:
  const T value_;
  const std::uint32_t bytes_;
};

template <class T>
class ImmutableObject : public RefCountedObject {
public:
  // Takes ownership of `object`.
  ImmutableObject(Manager& manager, T* object, std::uint32_t bytes)
      : RefCountedObject(manager), object_(object), bytes_(bytes)
  {
  }
  ImmutableObject(Manager& manager, std::unique_ptr<T> object, std::uint32_t bytes)
      : RefCountedObject(manager), object_(std::move(object)), bytes_(bytes)
  {
  }
  const T* get() const noexcept { return object_.get(); }

protected:
  ~ImmutableObject() override = default;
  void onTxnGetSize(ObjectSize& size) const override
  {
    size.raiseBase(sizeof(*this));
    RefCountedObject::onTxnGetSize(size);
    size.add(bytes_);
  }

private:
  const std::unique_ptr<T> object_;
  const std::uint32_t bytes_;
};

template <class T>
class ImmutableReference : public RefCountedObject {
public:
  ImmutableReference(Manager& manager, ze::Reference<T> reference)
      : RefCountedObject(manager), reference_(std::move(reference))
  {
  }
  const ze::Reference<T>& get() const noexcept { return reference_; }

protected:
  ~ImmutableReference() override = default;
  void onTxnGetSize(ObjectSize& size) const override
  {
    size.raiseBase(sizeof(*this));
    RefCountedObject::onTxnGetSize(size);
    if (reference_) size.add(static_cast<std::uint32_t>(getSize(*reference_, SizeTag{})));
  }

private:
  const ze::Reference<T> reference_;
};

}  // namespace voTXN
