#pragma once
// ze::RBTreeImpl<K, V>: an ordered map from K to V (a balanced tree; the
// standard map underneath) with the narrow interface its callers use.
//
// getValuePtr(key) returns the address of the value stored for key, inserting
// the key with a value-initialised V (a null pointer for pointer values) when
// it is missing. The address stays valid until that key is erased or the
// tree is destroyed. Costs O(log n). find(key) returns the address or null
// and never inserts.

#include <cstddef>
#include <map>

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

  std::size_t size() const { return tree_.size(); }
  void clear() { tree_.clear(); }

private:
  std::map<K, V> tree_;
};

}  // namespace ze
