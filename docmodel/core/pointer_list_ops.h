#pragma once
// Undo records of pointers and of a sequence of pointers (an object's attribute vector, a
// document's object list): a 4-byte count followed by one pointer per
// element. Reading clears the sequence and appends each pointer read.
// Clearing (when the holder is destroyed) empties the sequence without
// touching the pointees, which go through the manager on their own.

#include "txnkit/serialization.h"

#include <cstdint>

namespace voDMD::detail {

template <class T>
void writePointer(voTXN::Writer& writer, T* const& pointer)
{
  writer.writePtr(pointer);
}

template <class T>
void readPointer(voTXN::Reader& reader, T*& pointer)
{
  pointer = static_cast<T*>(reader.readPtr());
}

template <class Seq>
void writePointers(voTXN::Writer& writer, const Seq& sequence)
{
  const auto count = static_cast<std::uint32_t>(sequence.size());
  writer.writeData(&count, sizeof count);
  for (const auto* element : sequence) writer.writePtr(element);
}

template <class Seq>
void readPointers(voTXN::Reader& reader, Seq& sequence)
{
  std::uint32_t count = 0;
  reader.readData(&count, sizeof count);
  sequence.clear();
  for (std::uint32_t i = 0; i < count; ++i)
    sequence.push_back(static_cast<typename Seq::value_type>(reader.readPtr()));
}

template <class Seq>
void clearPointers(const voTXN::Clear&, Seq& sequence)
{
  sequence.clear();
}

template <class Seq>
inline constexpr const voTXN::MemberOps& pointerSequenceOps =
    voTXN::memberOps<Seq, writePointers<Seq>, readPointers<Seq>, clearPointers<Seq>>;

template <class T>
void clearPointer(const voTXN::Clear&, T*& pointer)
{
  pointer = nullptr;
}

// A plain pointer member that a destroyed holder lets go of.
template <class T>
inline constexpr const voTXN::MemberOps& pointerOps = voTXN::memberOps<T*, writePointer<T>, readPointer<T>, clearPointer<T>>;

}  // namespace voDMD::detail
