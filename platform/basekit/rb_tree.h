#pragma once
// ze::RBTreeImpl<K, V>: an ordered map from K to V (a balanced tree; the
// standard map underneath) with the narrow interface its callers use.
//
// getValuePtr(key) returns the address of the value stored for key, inserting
// the key with a value-initialised V (a null pointer for pointer values) when
// it is missing. The address stays valid until that key is erased or the
// tree is destroyed. insert(key, value) stores value under key, replacing
// an existing value. Costs O(log n). find(key) returns the address or null
// and never inserts. lowerBound(key) finds the first entry whose key is not
// below key and the entry just before it (each null when there is none);
// O(log n), never inserts.

#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

namespace ze {

template <class K, class V>
class RBTreeImpl {
public:
  V* getValuePtr(const K& key) { return &tree_.try_emplace(key).first->second; }

  V* find(const K& key)
  {
    auto it = tree_.find(key);
    return it == tree_.end() ? nullptr : &it->second;
  }

  struct Bounds {
    const std::pair<const K, V>* atOrAbove = nullptr;
    const std::pair<const K, V>* before = nullptr;
  };
  Bounds lowerBound(const K& key) const
  {
    Bounds out;
    auto it = tree_.lower_bound(key);
    if (it != tree_.end()) out.atOrAbove = &*it;
    if (it != tree_.begin()) out.before = &*std::prev(it);
    return out;
  }

  V* insert(const K& key, const V& value) { return &tree_.insert_or_assign(key, value).first->second; }

  std::size_t size() const { return tree_.size(); }
  void clear() { tree_.clear(); }

private:
  std::map<K, V> tree_;
};

}  // namespace ze
