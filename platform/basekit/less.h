#pragma once
// ze::less<T>: the strict order of an ordered container whose key type
// brings its own three-way comparison. It calls `compare(a, b) < 0`, with
// `compare` found by argument-dependent lookup in T's namespace, so a key
// type only has to declare `int compare(const T&, const T&)` beside itself.
//
// The arguments are passed in the order the container hands them over:
// std::set::lower_bound(k) asks comp(stored, k) and upper_bound(k) asks
// comp(k, stored). Keys whose comparison is not symmetric (search patterns)
// rely on that order.

namespace ze {

template <class T>
struct less {
  // True when `a` sorts before `b`: compare(a, b) < 0. Cost: one compare.
  bool operator()(const T& a, const T& b) const { return compare(a, b) < 0; }
};

}  // namespace ze
