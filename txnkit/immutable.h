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
//   DeferredValue<T>       a T made by a function on the first get(), for a
//                          result that is costly and often never read, and a
//                          byte count (the estimate of what it will hold)
//                          given at construction
//
// txnGetSize() is the wrapper's class size plus that byte count.
//
// Size estimates: voTXN::getSize overloads take a trailing voTXN::SizeTag
// (defaulted), which lets ImmutableReference find, by argument-dependent
// lookup, overloads declared after this header:
//   std::uint32_t getSize(const zeNU::nuCompactSpline&, SizeTag = {});

#include "platform/basekit/reference.h"
#include "txnkit/object.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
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

// get() makes the value with the function given at construction the first
// time it is called, from whichever thread, and hands out that same value
// from then on; calls that meet a get() under way wait for it. When the
// function throws, get() throws the same and the next get() tries again. The
// function is released once it has made the value. Made or not, the wrapper
// counts the byte count given, so the undo memory limit sees the result
// before it exists. made() says whether the value exists yet,
// bytes() gives the byte count.
template <class T>
class DeferredValue : public RefCountedObject {
public:
  DeferredValue(Manager& manager, std::function<T()> make, std::uint32_t bytes)
      : RefCountedObject(manager), make_(std::move(make)), bytes_(bytes)
  {
  }
  // A value made already.
  DeferredValue(Manager& manager, std::in_place_t, T value, std::uint32_t bytes)
      : RefCountedObject(manager), value_(std::move(value)), made_(true), bytes_(bytes)
  {
  }
  const T& get() const
  {
    if (made_.load(std::memory_order_acquire)) return value_;
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!made_.load(std::memory_order_relaxed)) {
      value_ = make_();
      make_ = nullptr;
      made_.store(true, std::memory_order_release);
    }
    return value_;
  }
  bool made() const noexcept { return made_.load(std::memory_order_acquire); }
  std::uint32_t bytes() const noexcept { return bytes_; }

protected:
  ~DeferredValue() override = default;
  void onTxnGetSize(ObjectSize& size) const override
  {
    size.raiseBase(sizeof(*this));
    RefCountedObject::onTxnGetSize(size);
    size.add(bytes_);
  }

private:
  mutable std::mutex mutex_;
  mutable std::function<T()> make_;
  mutable T value_{};
  mutable std::atomic<bool> made_{false};
  const std::uint32_t bytes_;
};

}  // namespace voTXN
