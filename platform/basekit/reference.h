#pragma once
// Intrusive reference counting.
//
// ze::ReferenceCount: a base that carries an atomic count, 0 when made; the
// last unref deletes the object through its virtual destructor. Copying an
// object does not copy its count.
//
// ze::Reference<T>: a nullable handle holding one count on a T. T is any class
// with ref() and unref() (const or not, counted by ze::ReferenceCount or by
// itself); the handle never deletes, it only calls unref. Copying raises the
// new count before dropping the old one, so self-assignment is safe.
// Comparison is by identity (the address held).

#include <atomic>
#include <compare>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace ze {

class ReferenceCount {
public:
  ReferenceCount() = default;
  ReferenceCount(const ReferenceCount&) noexcept {}
  ReferenceCount& operator=(const ReferenceCount&) noexcept { return *this; }
  virtual ~ReferenceCount() = default;

  void ref() const noexcept { count_.fetch_add(1, std::memory_order_relaxed); }
  // Deletes the object when the count drops to 0.
  void unref() const noexcept
  {
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  int refCount() const noexcept { return count_.load(std::memory_order_relaxed); }

private:
  mutable std::atomic<int> count_{0};
};

// Base of implementation objects held by pointer behind an interface.
class ImplBase {
public:
  virtual ~ImplBase() = default;
};

template <class T>
class Reference {
public:
  using element_type = T;

  Reference() noexcept = default;
  Reference(std::nullptr_t) noexcept {}
  Reference(T* object) noexcept : object_(object) { acquire(); }
  Reference(const Reference& other) noexcept : object_(other.object_) { acquire(); }
  Reference(Reference&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Reference(const Reference<U>& other) noexcept : object_(other.get())
  {
    acquire();
  }
  template <class U>
    requires std::is_convertible_v<U*, T*>
  Reference(Reference<U>&& other) noexcept : object_(other.release())
  {
  }
  ~Reference() { drop(object_); }

  Reference& operator=(const Reference& other) noexcept { return assign(other.object_); }
  Reference& operator=(Reference&& other) noexcept
  {
    T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
    drop(old);
    return *this;
  }
  Reference& operator=(T* object) noexcept { return assign(object); }
  Reference& operator=(std::nullptr_t) noexcept { return assign(nullptr); }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  bool isNull() const noexcept { return object_ == nullptr; }

  void reset() noexcept { assign(nullptr); }
  // Gives up the count without unref; the caller now owns it.
  T* release() noexcept { return std::exchange(object_, nullptr); }

  template <class U>
  friend bool operator==(const Reference& a, const Reference<U>& b) noexcept
  {
    return a.get() == b.get();
  }
  friend bool operator==(const Reference& a, const T* b) noexcept { return a.object_ == b; }
  friend bool operator==(const Reference& a, std::nullptr_t) noexcept { return !a.object_; }
  friend std::strong_ordering operator<=>(const Reference& a, const Reference& b) noexcept
  {
    return std::compare_three_way{}(a.object_, b.object_);
  }

private:
  // Raises the new count first: assigning a handle to itself, or to one that
  // the old object alone keeps alive, must not destroy the object.
  Reference& assign(T* object) noexcept
  {
    if (object) object->ref();
    drop(std::exchange(object_, object));
    return *this;
  }
  void acquire() const noexcept
  {
    if (object_) object_->ref();
  }
  static void drop(T* object) noexcept
  {
    if (object) object->unref();
  }

  T* object_ = nullptr;
};

}  // namespace ze

template <class T>
struct std::hash<ze::Reference<T>> {
  std::size_t operator()(const ze::Reference<T>& r) const noexcept { return std::hash<T*>{}(r.get()); }
};
