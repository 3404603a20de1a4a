#pragma once
// Undo forms of the result members of the fabrication attributes.
//
// - listOps<T>: a std::vector (nested to any depth) of doubles or of counted
//   references (ze::Reference): a 32-bit count, then the elements; a
//   reference as its pointer (reading takes a count on it). Clearing empties
//   the list, so the references are let go.
// - plainOps<T>: plain values (int, bool, pointers to voTXN objects).
// - contentsOr(holder): what an immutable holder holds, or an empty T when
//   there is no holder (a static empty value: never written to).
// - elementOr(list, i): element i, or an empty value when i is out of range.
// - mappedOr(map, key): the value under key, or an empty value.

#include "corekit/txn_base_types.h"
#include "platform/basekit/reference.h"
#include "txnkit/immutable.h"
#include "txnkit/serialization.h"

#include <cstdint>
#include <vector>

namespace voDMD::resultMembers {

inline void put(voTXN::Writer& w, const double& value) { voTXN::write(w, value); }
inline void take(voTXN::Reader& r, double& value) { voTXN::read(r, value); }

template <class T>
void put(voTXN::Writer& w, const ze::Reference<T>& ref)
{
  w.writePtr(ref.get());
}
template <class T>
void take(voTXN::Reader& r, ze::Reference<T>& ref)
{
  ref = static_cast<T*>(r.readPtr());
}

template <class E>
void put(voTXN::Writer& w, const std::vector<E>& list)
{
  const auto count = static_cast<std::uint32_t>(list.size());
  w.writeData(&count, sizeof count);
  for (const E& element : list) put(w, element);
}
template <class E>
void take(voTXN::Reader& r, std::vector<E>& list)
{
  std::uint32_t count = 0;
  r.readData(&count, sizeof count);
  list.assign(count, E());
  for (E& element : list) take(r, element);
}

template <class T>
void drop(const voTXN::Clear&, T& member)
{
  member = T();
}

template <class T>
inline constexpr const voTXN::MemberOps& listOps = voTXN::memberOps<T, put, take, drop>;
template <class T>
inline constexpr const voTXN::MemberOps& plainOps = voTXN::memberOps<T, voTXN::write, voTXN::read>;

template <class T>
const T& contentsOr(const ze::Reference<voTXN::ImmutableObject<T>>& holder)
{
  static const T none{};
  return holder ? *holder->get() : none;
}

template <class T>
const T& elementOr(const std::vector<T>& list, int i)
{
  static const T none{};
  return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : none;
}

template <class Map>
typename Map::mapped_type mappedOr(const Map& map, const typename Map::key_type& key)
{
  const auto found = map.find(key);
  return found == map.end() ? typename Map::mapped_type() : found->second;
}

}  // namespace voDMD::resultMembers
