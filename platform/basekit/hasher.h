#pragma once
// Hashing for hash tables and checksums.
//
// ze::hashBytes: 32-bit FNV-1a over a byte buffer; stable across runs and
// platforms of the same byte order.
// ze::Hasher: accumulates values (ints, pointers, 32-bit type hashes) into the
// same FNV-1a state, each fed as its bytes in memory order; getHash() gives
// the 32-bit result. Feeding is order-sensitive.
// ze::TypeInfo: a run-time type identity (the type record's address) that can
// be ordered, compared and hashed; getHash() is hashBytes of the type's name,
// so it is stable across runs, unlike the record's address.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>

namespace ze {

std::uint32_t hashBytes(const void* data, std::size_t size) noexcept;

class Hasher {
public:
  Hasher& add(std::int32_t value) noexcept { return feed(&value, sizeof value); }
  Hasher& add(std::uint32_t value) noexcept { return feed(&value, sizeof value); }
  Hasher& add(std::int64_t value) noexcept { return feed(&value, sizeof value); }
  Hasher& add(std::uint64_t value) noexcept { return feed(&value, sizeof value); }
  Hasher& add(const void* pointer) noexcept { return feed(&pointer, sizeof pointer); }
  std::uint32_t getHash() const noexcept { return state_; }

private:
  Hasher& feed(const void* data, std::size_t size) noexcept;

  std::uint32_t state_ = 2166136261u;  // FNV offset basis
};

class TypeInfo {
public:
  TypeInfo(const std::type_info& type) noexcept : type_(&type) {}

  const std::type_info& get() const noexcept { return *type_; }
  const char* name() const noexcept { return type_->name(); }
  std::uint32_t getHash() const noexcept;

  friend bool operator==(const TypeInfo& a, const TypeInfo& b) noexcept { return *a.type_ == *b.type_; }
  friend bool operator<(const TypeInfo& a, const TypeInfo& b) noexcept { return a.type_->before(*b.type_); }

private:
  const std::type_info* type_;
};

}  // namespace ze

template <>
struct std::hash<ze::TypeInfo> {
  std::size_t operator()(const ze::TypeInfo& t) const noexcept { return t.get().hash_code(); }
};
