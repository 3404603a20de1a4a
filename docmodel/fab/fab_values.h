#pragma once
// The value members of a fabrication parameter attribute, handled as one
// list. An attribute A names its values, in the order its onTransact
// declares them, with
//     template <class Self> static auto valueList(Self& a) { return std::tie(a.x, a.y, ...); }
// and then:
// - bindValues(a): binds each value to `a` with the standard allocator, so a
//   value set without a modification makes, sends and deletes a
//   voDMD::TypedMod<A> of its own;
// - declareValues(a, serializer): declares each for undo, in list order;
// - copyValues(to, from): the clone constructor's copy (the values of `from`,
//   taken without sending anything: the clone is not in an object yet),
//   then bindValues(to).
// O(number of values); nothing throws but the copies' allocations.

#include "docmodel/core/value.h"

#include <cstddef>
#include <tuple>
#include <utility>

namespace voDMD {

template <class A>
void bindValues(A& attribute)
{
  std::apply([&](auto&... value) { (value.init(&attribute, &makeTypedMod<A>), ...); }, A::valueList(attribute));
}

template <class A>
void declareValues(A& attribute, voTXN::Serializer& serializer)
{
  std::apply([&](auto&... value) { (value.declare(serializer), ...); }, A::valueList(attribute));
}

template <class A>
void copyValues(A& to, const A& from)
{
  auto target = A::valueList(to);
  const auto source = A::valueList(from);
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    ((std::get<I>(target) = std::get<I>(source)), ...);
  }(std::make_index_sequence<std::tuple_size_v<decltype(target)>>());
  bindValues(to);
}

}  // namespace voDMD
