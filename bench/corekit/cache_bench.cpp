// The key/resource cache at a few thousand resources: hits (hash lookup free,
// O(1) list move), misses that build a resource and evict the oldest, the
// same through the page file, and best-fit allocation among many free
// regions.

#include "corekit/cache_key.h"
#include "corekit/cache_manager.h"
#include "corekit/cache_page_file.h"
#include "testing/cache_test_keys.h"

#include "bench/temp_folder.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using zeKRCache::Key;
using zeKRCache::KeyData;
using zeKRCache::Shim;

constexpr std::uint32_t resourceSize = 4096;

struct Cache {
  explicit Cache(int count)
  {
    for (int i = 0; i < count; ++i)
      keys.emplace_back(manager, ze::Reference<KeyData>(new cachetest::TestKey(journal, i, resourceSize)),
                        Shim::Cached);
  }
  bench::TempFolder folder;
  cachetest::Journal journal;
  zeKRCache::Manager manager{folder.path().string().c_str()};
  std::vector<Key<KeyData>> keys;
};

void BM_AccessHit(benchmark::State& state)
{
  Cache cache(int(state.range(0)));
  for (auto& k : cache.keys) k.resource();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.keys[i].resource());
    if (++i == cache.keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccessHit)->Arg(1000)->Arg(4000)->Arg(16000);

// Cycling through twice as many keys as fit: every access builds one
// resource and drops the least recently used.
void BM_AccessEvict(benchmark::State& state)
{
  Cache cache(int(state.range(0)));
  if (state.range(1)) for (auto& k : cache.keys) cache.manager.setSerializable(k.shim());
  cache.manager.setMemoryLimit(std::uint32_t(cache.keys.size() / 2) * resourceSize);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.keys[i].resource());
    if (++i == cache.keys.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AccessEvict)->ArgNames({"keys", "paged"})->ArgsProduct({{1000, 4000}, {0, 1}});

// Allocate-and-free churn in a page file holding `count` regions of mixed
// sizes, half of them free and not adjacent.
void BM_PageFileAllocate(benchmark::State& state)
{
  bench::TempFolder folder;
  zeKRCache::PageFile file((folder.path() / "zeKRCachePageFile.dat").string().c_str());
  std::mt19937 random(42);
  std::uniform_int_distribution<std::uint32_t> sizes(256, 65536);
  std::vector<zeKRCache::PageFileEntry*> entries;
  for (int i = 0; i < state.range(0); ++i) entries.push_back(file.allocate(sizes(random)));
  for (std::size_t i = 0; i < entries.size(); i += 2) file.free(entries[i]);
  for (auto _ : state) {
    zeKRCache::PageFileEntry* e = file.allocate(sizes(random));
    benchmark::DoNotOptimize(e);
    file.free(e);
  }
  state.counters["free_regions"] = double(file.numFreeEntries());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PageFileAllocate)->Arg(1000)->Arg(4000)->Arg(16000);

}  // namespace
