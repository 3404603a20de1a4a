#pragma once
// The containers the system is written against: the standard ones under the
// names callers use. vector, list, map and set iterate in index, list or key
// order; the hash containers in no particular order, so nothing that a file
// or a test depends on may be decided by walking them.

#include <functional>
#include <list>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ze {

template <class T>
using vector = std::vector<T>;
template <class T>
using list = std::list<T>;
template <class K, class V, class Less = std::less<K>>
using map = std::map<K, V, Less>;
template <class K, class Less = std::less<K>>
using set = std::set<K, Less>;

template <class K, class V, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
using hash_map = std::unordered_map<K, V, Hash, Equal>;
template <class K, class Hash = std::hash<K>, class Equal = std::equal_to<K>>
using hash_set = std::unordered_set<K, Hash, Equal>;

// Keyed by object address: ptr_hash_map<Object, Bulletin> maps Object* to Bulletin.
template <class T, class V>
using ptr_hash_map = hash_map<T*, V>;
template <class T>
using ptr_hash_set = hash_set<T*>;

}  // namespace ze
