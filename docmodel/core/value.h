#pragma once
// Value members of attributes.
//
// voDMD::ValueBase: the owner attribute and the modification allocator, a
// function that makes a new modification of the owner with this value in it
// (makeTypedMod<A> is the standard one: a voDMD::TypedMod<A>).
//
// voDMD::Value<T>::set(value, modification = null):
//   1. a value equal to the current one (vectors element by element, doubles
//      exactly) changes nothing and sends nothing;
//   2. the value joins the given modification, or the allocator makes one;
//   3. undo is recorded on the owner; 4. the value is stored;
//   5. a modification made in step 2 is sent and deleted here. A caller that
//      passed its own sends it once, after setting every value of the change.
// set requires init (or the full constructor) to have run.
//
// Undo: the owner's onTransact declares each value with declare(serializer)
// (byte form: the value's txnkit form; a vector is a 32-bit count followed by
// its elements). Instances: bool, int, double, zeString::CString,
// zeLinear::AffineMatrix, vectors of double and of zeLinear::Point2, and any
// other T with txnkit write and read functions and ==.

#include "corekit/txn_base_types.h"
#include "docmodel/core/modification.h"
#include "platform/basekit/containers.h"
#include "txnkit/serialization.h"

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

namespace voDMD {

class Attribute;

class ValueBase {
public:
  using ModAllocator = std::unique_ptr<Modification> (*)(Attribute& owner, ValueBase& value);

  ValueBase() = default;
  ValueBase(Attribute* owner, ModAllocator allocator) : owner_(owner), allocator_(allocator) {}
  ValueBase(const ValueBase&) = default;
  ValueBase& operator=(const ValueBase&) = default;
  virtual ~ValueBase() = default;

  void init(Attribute* owner, ModAllocator allocator)
  {
    owner_ = owner;
    allocator_ = allocator;
  }

protected:
  Attribute* owner() const noexcept { return owner_; }
  ModAllocator modAllocator() const noexcept { return allocator_; }
  bool initialized() const noexcept { return owner_ != nullptr; }
  void transactOwner() const;

private:
  Attribute* owner_ = nullptr;
  ModAllocator allocator_ = nullptr;
};

// The standard allocator: a TypedMod<A> of the owner holding the value.
template <class A>
std::unique_ptr<Modification> makeTypedMod(Attribute& owner, ValueBase& value)
{
  auto modification = std::make_unique<TypedMod<A>>(static_cast<A*>(&owner));
  modification->addValue(&value);
  return modification;
}

namespace detail {

template <class T>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<ze::vector<E>> : std::true_type {};

template <class T>
void writeValue(voTXN::Writer& writer, const T& value)
{
  if constexpr (IsVector<T>::value) {
    const auto count = static_cast<std::uint32_t>(value.size());
    writer.writeData(&count, sizeof count);
    for (const auto& element : value) writeValue(writer, element);
  } else {
    using voTXN::write;
    write(writer, value);
  }
}

template <class T>
void readValue(voTXN::Reader& reader, T& value)
{
  if constexpr (IsVector<T>::value) {
    std::uint32_t count = 0;
    reader.readData(&count, sizeof count);
    value.assign(count, typename T::value_type());
    for (auto& element : value) readValue(reader, element);
  } else {
    using voTXN::read;
    read(reader, value);
  }
}

}  // namespace detail

template <class T>
class Value : public ValueBase {
public:
  Value() = default;
  explicit Value(T initial) : value_(std::move(initial)) {}
  Value(Attribute* owner, ModAllocator allocator, T initial = T())
      : ValueBase(owner, allocator), value_(std::move(initial))
  {
  }

  const T& get() const noexcept { return value_; }
  operator const T&() const noexcept { return value_; }

  void set(const T& value, Modification* modification = nullptr)
  {
    if (value_ == value) return;
    std::unique_ptr<Modification> own;
    if (modification)
      modification->addValue(this);
    else
      modification = (own = modAllocator()(*owner(), *this)).get();
    transactOwner();
    value_ = value;
    if (own) own->send();
  }

  // Declares the value in the owner's onTransact.
  void declare(voTXN::Serializer& serializer) { serializer.member(&value_, ops); }

private:
  static constexpr const voTXN::MemberOps& ops =
      voTXN::memberOps<T, detail::writeValue<T>, detail::readValue<T>>;

  T value_{};
};

}  // namespace voDMD
