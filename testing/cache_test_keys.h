#pragma once
// Key data and resources that record what the key/resource cache does to
// them. No test framework here: the benchmarks use them too.

#include "corekit/cache_key.h"
#include "corekit/cache_key_data.h"
#include "corekit/cache_resource.h"
#include "platform/basekit/hasher.h"

#include <cstdint>
#include <vector>

namespace cachetest {

// What the cache did to the keys of one test.
struct Journal {
  int created = 0;
  int initialized = 0;
  int cleared = 0;
  std::vector<int> removed;  // key ids, in order
};

// `size` bytes of `fill`. Written out, it writes its bytes (and `overrun`
// more, to play a resource that breaks its promise) and releases them.
class TestResource : public zeKRCache::Resource {
public:
  TestResource(std::uint32_t size, unsigned char fill) : size_(size), bytes_(size, fill) {}

  std::uint32_t onGetSize() const override { return size_; }
  void onSerialize(zeOS::IOStream& stream) override
  {
    std::size_t done = 0;
    bytes_.resize(bytes_.size() + overrun);
    stream.write(bytes_.data(), bytes_.size(), done);
    bytes_.clear();
    bytes_.shrink_to_fit();
  }
  void onDeserialize(zeOS::IOStream& stream) override
  {
    std::size_t done = 0;
    bytes_.resize(size_);
    stream.read(bytes_.data(), bytes_.size(), done);
  }

  const std::vector<unsigned char>& bytes() const { return bytes_; }
  std::uint32_t overrun = 0;

private:
  std::uint32_t size_;
  std::vector<unsigned char> bytes_;
};

// A key identified by `id`, whose resource has `size` bytes of the id's low
// byte; it may predict a size and depend on other keys.
class TestKey : public zeKRCache::KeyData {
public:
  TestKey(Journal& journal, int id, std::uint32_t size) : journal_(journal), id_(id), size_(size) {}

  int id() const { return id_; }
  TestKey* predict(std::uint32_t bytes)
  {
    predicted_ = true;
    prediction_ = bytes;
    return this;
  }
  TestKey* dependOn(const zeKRCache::Key<zeKRCache::KeyData>& key)
  {
    subKeys_.push_back(key);
    return this;
  }
  TestKey* overrun(std::uint32_t bytes)
  {
    overrun_ = bytes;
    return this;
  }

  bool hasPredeterminedSize() const override { return predicted_; }
  std::uint32_t getPredeterminedSize() const override { return prediction_; }
  void onVisitSubKeys(zeKRCache::KeyVisitor& visitor) const override
  {
    for (const auto& key : subKeys_) visitor.visit(key.shim().get());
  }
  void onKeyRemoved() override { journal_.removed.push_back(id_); }
  void onResourceCleared() override { ++journal_.cleared; }
  int onCompare(const zeKRCache::KeyData& other) const override
  {
    int theirs = static_cast<const TestKey&>(other).id_;
    return id_ < theirs ? -1 : id_ > theirs ? 1 : 0;
  }
  std::uint32_t onHash() const override { return ze::Hasher().add(getTypeHash()).add(std::int32_t(id_)).getHash(); }
  ze::Reference<zeKRCache::Resource> onCreateResource() const override
  {
    ++journal_.created;
    auto* resource = new TestResource(size_, static_cast<unsigned char>(id_));
    resource->overrun = overrun_;
    return resource;
  }
  void onInitializeResource(const ze::Reference<zeKRCache::Resource>&) const override { ++journal_.initialized; }

private:
  Journal& journal_;
  int id_;
  std::uint32_t size_;
  bool predicted_ = false;
  std::uint32_t prediction_ = 0;
  std::uint32_t overrun_ = 0;
  std::vector<zeKRCache::Key<zeKRCache::KeyData>> subKeys_;
};

// Another type of key: never the same key as a TestKey of the same id.
class OtherKey : public TestKey {
public:
  using TestKey::TestKey;
};

}  // namespace cachetest
