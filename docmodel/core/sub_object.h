#pragma once
// voDMD::SubObject: a reference to a part of a document object: the owner
// object and two machine words whose meaning belongs to the owner's primary
// attribute (for a mesh, a sub-mesh and an element). A null owner is the
// empty sub-object. Copyable value.
//
// Order: lexicographic over (owner, data1, data2), each compared as an
// unsigned machine word.
//
// Undo: subObjectOps writes the three words as pointers in order, reads them
// back, and clears the member to empty.

#include "txnkit/serialization.h"

#include <cstdint>

namespace voDMD {

class Object;

class SubObject {
public:
  struct Data {
    std::uintptr_t data1 = 0;
    std::uintptr_t data2 = 0;

    static Data fromPointers(const void* a, const void* b = nullptr) noexcept
    {
      return {reinterpret_cast<std::uintptr_t>(a), reinterpret_cast<std::uintptr_t>(b)};
    }
    static Data fromInts(std::intptr_t a, std::intptr_t b = 0) noexcept
    {
      return {static_cast<std::uintptr_t>(a), static_cast<std::uintptr_t>(b)};
    }
  };

  SubObject() = default;
  SubObject(Object* owner, Data data) noexcept : owner_(owner), data_(data) {}

  void clear() noexcept { *this = SubObject(); }
  bool valid() const noexcept { return owner_ != nullptr; }
  explicit operator bool() const noexcept { return valid(); }

  Object* owner() const noexcept { return owner_; }
  const Data& data() const noexcept { return data_; }
  void* data1Ptr() const noexcept { return reinterpret_cast<void*>(data_.data1); }
  void* data2Ptr() const noexcept { return reinterpret_cast<void*>(data_.data2); }
  std::intptr_t data1Int() const noexcept { return static_cast<std::intptr_t>(data_.data1); }
  std::intptr_t data2Int() const noexcept { return static_cast<std::intptr_t>(data_.data2); }

  friend bool operator<(const SubObject& a, const SubObject& b) noexcept;

private:
  Object* owner_ = nullptr;
  Data data_;
};

void write(voTXN::Writer& writer, const SubObject& subObject);
void read(voTXN::Reader& reader, SubObject& subObject);
void clear(const voTXN::Clear&, SubObject& subObject);

inline constexpr const voTXN::MemberOps& subObjectOps = voTXN::memberOps<SubObject, write, read, clear>;

}  // namespace voDMD
