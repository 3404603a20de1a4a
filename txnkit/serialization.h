#pragma once
// Member serialization: how a transacted object describes its state.
//
// In onTransact an object hands a voTXN::Serializer one begin/end pair per
// class level (base level first, nested inside the derived level's pair) and,
// in between, one member record per transacted member with that member's
// voTXN::MemberOps. The recording serializer writes each member through its
// write function and keeps the records; the result is a voTXN::Serialization,
// which a voTXN::Restorer replays into the same object at the same address
// (records hold addresses, not offsets).
//
// voTXN::Record: kind 0 begin object (target the object, extra its restore
// function or null), kind 1 member (target the member, extra its operations),
// kind 2 end object (target the object, no extra).
//
// voTXN::MemberOps: write, read and clear for one member type, type-erased.
// Build one with voTXN::memberOps<T, write, read[, clear]>; without a clear
// function the clearing serializer leaves the member alone.
//
// A restore function takes (the object, the restorer) and must call
// Restorer::restoreMembers exactly once; it may work before and after.
//
// voTXN::Serialization: records plus member bytes, counted in bytes (data
// length + records × sizeof(Record)) in a voTXN::SerializationSet for as long
// as it lives. Serializations are made only through a
// voTXN::SerializationFactory, whose onCreate a client may replace (for
// example to page member data out while the serialization is unlocked: the
// manager locks a serialization around every read of its member data).

#include "platform/basekit/containers.h"
#include "platform/basekit/reference.h"
#include "txnkit/undo_buffer.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace voTXN {

class Object;
class Restorer;

// Tag handed to clear functions.
struct Clear {};

struct MemberOps {
  void (*write)(Writer&, const void* member);
  void (*read)(Reader&, void* member);
  void (*clear)(const Clear&, void* member);
};

template <class T>
using WriteFunction = void (*)(Writer&, const T&);
template <class T>
using ReadFunction = void (*)(Reader&, T&);
template <class T>
using ClearFunction = void (*)(const Clear&, T&);

// The clear function of members that hold nothing to let go of.
template <class T>
void noClear(const Clear&, T&)
{
}

namespace detail {
template <class T, WriteFunction<T> W, ReadFunction<T> R, ClearFunction<T> C>
struct MemberTable {
  static void write(Writer& w, const void* m) { W(w, *static_cast<const T*>(m)); }
  static void read(Reader& r, void* m) { R(r, *static_cast<T*>(m)); }
  static void clear(const Clear& c, void* m) { C(c, *static_cast<T*>(m)); }
  static constexpr MemberOps ops{&write, &read, &clear};
};
}  // namespace detail

// The operations table of one member type, e.g.
//   voTXN::memberOps<zeLinear::Point, voTXN::write, voTXN::read>
template <class T, WriteFunction<T> W, ReadFunction<T> R, ClearFunction<T> C = &noClear<T>>
inline constexpr const MemberOps& memberOps = detail::MemberTable<T, W, R, C>::ops;

using RestoreFunction = void (*)(Object& object, Restorer& restorer);

struct Record {
  enum Kind : int { Begin = 0, Member = 1, End = 2 };

  int kind;
  void* target;
  union {
    RestoreFunction restore;  // Begin
    const MemberOps* ops;     // Member
    const void* none;         // End: null
  } extra;
};

class SerializationSet {
public:
  std::size_t getTotal() const noexcept { return total_; }
  void add(std::size_t bytes) noexcept { total_ += bytes; }
  void subtract(std::size_t bytes) noexcept { total_ -= bytes; }

private:
  std::size_t total_ = 0;
};

class Serialization {
public:
  virtual ~Serialization();
  Serialization(const Serialization&) = delete;
  Serialization& operator=(const Serialization&) = delete;

  const ze::vector<Record>& getRecords() const noexcept { return records_; }
  const unsigned char* getMemberData() const noexcept { return data_.get(); }
  std::size_t getMemberDataLength() const noexcept { return length_; }
  std::size_t getSizeInBytes() const noexcept { return size_; }
  bool isLocked() const noexcept { return locked_; }

  void lock() const;
  void unlock() const;

protected:
  friend class SerializationFactory;
  // Takes over `records` (left empty) and `data`, and counts itself in `set`.
  Serialization(SerializationSet& set, ze::vector<Record>& records,
                std::unique_ptr<unsigned char[]> data, std::size_t length);

  virtual void onLocked() const {}
  virtual void onUnlocked() const {}

private:
  ze::vector<Record> records_;
  std::unique_ptr<unsigned char[]> data_;
  std::size_t length_;
  SerializationSet& set_;
  std::size_t size_;
  mutable bool locked_ = false;
};

class SerializationFactory : public ze::ReferenceCount {
public:
  SerializationFactory() = default;
  SerializationFactory(const SerializationFactory&) = default;
  SerializationFactory& operator=(const SerializationFactory&) = default;

  std::unique_ptr<Serialization> create(SerializationSet& set, ze::vector<Record>& records,
                                        std::unique_ptr<unsigned char[]> data, std::size_t length)
  {
    return onCreate(set, records, std::move(data), length);
  }

protected:
  virtual std::unique_ptr<Serialization> onCreate(SerializationSet& set, ze::vector<Record>& records,
                                                  std::unique_ptr<unsigned char[]> data,
                                                  std::size_t length);
};

class Serializer {
public:
  virtual ~Serializer() = default;
  virtual void beginObject(Object* object, RestoreFunction restore) = 0;
  virtual void member(void* address, const MemberOps& ops) = 0;
  virtual void endObject(Object* object) = 0;
};

class Restorer {
public:
  virtual ~Restorer() = default;
  // Replays the members (and nested class levels) of the current level.
  virtual void restoreMembers(Object& object) = 0;
};

}  // namespace voTXN
