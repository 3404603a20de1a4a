// The stacking order of placed pieces, found by taking them away from the top.

#include "kerfwork/lattice/tetris_assembly.h"

#include "kerfwork/base/assert.h"

#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <climits>
#include <map>
#include <random>

namespace kerfwork::tetris {

namespace {

using layers_t = std::map<int, std::vector<instance_t>>;

int lowest_k(const part_t& part)
{
  int k = INT_MAX;
  for (const cell_t& c : part.cells)
    k = std::min(k, c[2]);
  return k;
}

int top_level(const part_t& part, const instance_t& instance)
{
  int k = -INT_MAX;
  for (const cell_t& c : part.cells)
    k = std::max(k, c[2]);
  return instance.offset[2] + k;
}

instance_t take_out(std::vector<instance_t>& list, std::size_t index)
{
  const instance_t taken = list[index];
  list[index] = list.back();
  list.pop_back();
  return taken;
}

// The instances of the layer whose columns are clear up to `bound`, taken
// out of it.
std::vector<instance_t> clear_instances(std::vector<instance_t>& layer, int bound, const node_set& filled,
                                        const part_list_t& pieces)
{
  std::vector<instance_t> clear;
  for (std::size_t i = layer.size(); i-- > 0;)
    if (column_clear(bound, filled, *pieces[std::size_t(layer[i].part)], layer[i].offset))
      clear.push_back(take_out(layer, i));
  return clear;
}

// Removes the candidates in random order, appending them to `removed` and
// taking their cells out of `filled`.
void remove_at_random(std::vector<instance_t>& candidates, const part_list_t& pieces, node_set& filled,
                      std::mt19937& generator, std::vector<instance_t>& removed)
{
  while (!candidates.empty()) {
    const int index = boost::random::uniform_int_distribution<int>(0, int(candidates.size()) - 1)(generator);
    const instance_t instance = take_out(candidates, std::size_t(index));
    removed.push_back(instance);
    for (const cell_t& c : pieces[std::size_t(instance.part)]->cells)
      filled.erase(c + instance.offset);
  }
}

// One visit from the highest layer down; false when no layer offered a
// piece. An empty layer met on the way is erased and counts as progress.
bool remove_from_top(layers_t& layers, const part_list_t& pieces, node_set& filled, std::mt19937& generator,
                     std::vector<instance_t>& removed)
{
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if (layer->second.empty()) {
      layers.erase(std::next(layer).base());
      return true;
    }
    const int bound = layers.begin()->first;
    std::vector<instance_t> candidates = clear_instances(layer->second, bound, filled, pieces);
    if (!candidates.empty()) {
      remove_at_random(candidates, pieces, filled, generator, removed);
      return true;
    }
  }
  return false;
}

}  // namespace

bool column_clear(int bound, const node_set& filled, const part_t& part, const cell_t& offset)
{
  const std::int64_t h = std::int64_t(bound) - lowest_k(part) - offset[2];
  for (const cell_t& c : part.cells)
    for (std::int64_t l = 1; l <= h; ++l) {
      const cell_t up(0, 0, int(l));
      if (!part.cells.count(c + up) && filled.count(c + offset + up))
        return false;
    }
  return true;
}

std::vector<instance_t> reorder(const part_list_t& pieces, const std::vector<instance_t>& instances,
                                std::uint32_t seed)
{
  std::mt19937 generator(seed);
  node_set filled;
  layers_t layers;
  for (const instance_t& instance : instances) {
    const part_t& part = *pieces[std::size_t(instance.part)];
    for (const cell_t& c : part.cells)
      filled.insert(c + instance.offset);
    layers[top_level(part, instance)].push_back(instance);
  }
  std::vector<instance_t> removed;
  while (!layers.empty()) {
    const bool found = remove_from_top(layers, pieces, filled, generator, removed);
    KERFWORK_ASSERT(found);
  }
  std::reverse(removed.begin(), removed.end());
  return removed;
}

}  // namespace kerfwork::tetris
