#pragma once
// The payload library's chained hash table from text keys to values: a fixed
// number of bucket chains (17 throughout the library), new keys appended at
// the end of their chain, a present key's value replaced. Iteration goes
// through the buckets from the first, each chain in order; that order is the
// order in which the archive writer lays out its records. Keys are byte-wise
// UTF-8 texts. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <utility>
#include <vector>

// The hash of a key: its first four bytes read as a little-endian number
// when it is longer than four bytes, else its bytes shifted in one after
// another from the right (the first ending up highest).
std::uint32_t payloadHash(const std::string& key);

template <typename Value>
class PayloadTable {
public:
  explicit PayloadTable(std::size_t buckets = 17) : buckets_(buckets ? buckets : 1) {}

  // The bucket `key` falls in.
  std::size_t bucketOf(const std::string& key) const { return payloadHash(key) % buckets_.size(); }

  // Stores `value` under `key`, replacing the value of a present key.
  Value& insert(const std::string& key, Value value)
  {
    if (Value* present = find(key)) return *present = std::move(value);
    ++count_;
    return buckets_[bucketOf(key)].emplace_back(key, std::move(value)).second;
  }

  // The value under `key`, or null.
  Value* find(const std::string& key)
  {
    for (auto& entry : buckets_[bucketOf(key)])
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  const Value* find(const std::string& key) const { return const_cast<PayloadTable*>(this)->find(key); }

  // Removes `key`; false when it was not present.
  bool erase(const std::string& key)
  {
    auto& chain = buckets_[bucketOf(key)];
    for (auto it = chain.begin(); it != chain.end(); ++it)
      if (it->first == key) {
        chain.erase(it);
        --count_;
        return true;
      }
    return false;
  }

  // Calls visit(key, value) for every entry in table order.
  template <typename Visit>
  void forEach(Visit&& visit)
  {
    for (auto& chain : buckets_)
      for (auto& entry : chain) visit(entry.first, entry.second);
  }
  template <typename Visit>
  void forEach(Visit&& visit) const
  {
    for (const auto& chain : buckets_)
      for (const auto& entry : chain) visit(entry.first, entry.second);
  }

  std::size_t size() const { return count_; }

  void clear()
  {
    for (auto& chain : buckets_) chain.clear();
    count_ = 0;
  }

private:
  std::vector<std::list<std::pair<std::string, Value>>> buckets_;
  std::size_t count_ = 0;
};
