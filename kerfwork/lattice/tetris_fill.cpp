// The greedy cell packing: candidates by priority, drawn at random among
// equals, placed while they still fit.

#include "kerfwork/lattice/tetris_fill.h"

#include "kerfwork/base/assert.h"

#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <climits>
#include <random>

namespace kerfwork::tetris {

namespace {

constexpr int order_breaking_penalty = 10000;

int lowest_order(const order_t& order, const part_t& part, const cell_t& offset)
{
  int lowest = INT_MAX;
  for (const cell_t& c : part.cells)
    lowest = std::min(lowest, order_of(order, c + offset));
  return lowest;
}

// The piece at `index`, whose kind must index the counts.
const part_t& counted_piece(const part_list_t& pieces, const std::vector<int>& counts, int index)
{
  const part_t& part = *pieces[std::size_t(index)];
  KERFWORK_ASSERT_AS(part.kind >= 0 && std::size_t(part.kind) < counts.size(), "kind < counts.size()");
  return part;
}

instance_t take_random(std::vector<instance_t>& list, std::mt19937& generator)
{
  const int index = boost::random::uniform_int_distribution<int>(0, int(list.size()) - 1)(generator);
  const instance_t taken = list[std::size_t(index)];
  list[std::size_t(index)] = list.back();
  list.pop_back();
  return taken;
}

}  // namespace

bool keeps_order(const node_set& region, const order_t& order, const part_t& part, const cell_t& offset)
{
  if (!fits(part, region, offset))
    return false;
  for (const cell_t& c : part.cells) {
    const cell_t w = c + offset;
    const int value = order_of(order, w);
    for (const cell_t& d : neighbour_offsets()) {
      const cell_t n = w + d;
      if (region.count(n) && !part.cells.count(c + d) && order_of(order, n) < value)
        return false;
    }
  }
  return true;
}

node_set place(node_set& region, const order_t& order, const part_t& part, const cell_t& offset)
{
  for (const cell_t& c : part.cells)
    region.erase(c + offset);
  node_set frontier;
  for (const cell_t& c : part.cells) {
    const cell_t w = c + offset;
    const int value = order_of(order, w);
    for (const cell_t& d : neighbour_offsets()) {
      const cell_t n = w + d;
      if (region.count(n) && value < order_of(order, n))
        frontier.insert(n);
    }
  }
  return frontier;
}

void add_candidates(const node_set& region, const order_t& order, const node_set& starts, const part_list_t& pieces,
                    const std::vector<int>& counts, candidates_t& nexts)
{
  node_set tried;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const part_t& part = counted_piece(pieces, counts, int(i));
    if (counts[std::size_t(part.kind)] <= 0)
      continue;
    tried.clear();
    for (const cell_t& s : starts)
      for (const cell_t& c : part.cells) {
        const cell_t o = s - c;
        if (!tried.insert(o).second || !fits(part, region, o))
          continue;
        const int extra = keeps_order(region, order, part, o) ? 0 : order_breaking_penalty;
        nexts[{lowest_order(order, part, o), part.missing + extra}].push_back(instance_t{int(i), o});
      }
  }
}

std::vector<instance_t> fill(node_set& region, const order_t& order, const part_list_t& pieces,
                             std::vector<int>& counts, std::uint32_t seed)
{
  std::mt19937 generator(seed);
  candidates_t nexts;
  std::vector<instance_t> placed;
  add_candidates(region, order, local_minima(region, order), pieces, counts, nexts);
  while (!nexts.empty()) {
    const auto first = nexts.begin();
    if (first->second.empty()) {
      nexts.erase(first);
      continue;
    }
    const instance_t instance = take_random(first->second, generator);
    const part_t& part = counted_piece(pieces, counts, instance.part);
    int& left = counts[std::size_t(part.kind)];
    if (left <= 0 || !fits(part, region, instance.offset))
      continue;
    --left;
    placed.push_back(instance);
    add_candidates(region, order, place(region, order, part, instance.offset), pieces, counts, nexts);
  }
  // Every placement that can still go in must have come up above.
  add_candidates(region, order, local_minima(region, order), pieces, counts, nexts);
  KERFWORK_ASSERT(!nexts.size());
  return placed;
}

std::vector<instance_t> fill_unlimited(node_set& region, const order_t& order, const part_list_t& pieces,
                                       std::uint32_t seed)
{
  int largest_kind = -1;
  for (const auto& part : pieces)
    largest_kind = std::max(largest_kind, part->kind);
  std::vector<int> counts(std::size_t(largest_kind + 1), INT_MAX);
  return fill(region, order, pieces, counts, seed);
}

}  // namespace kerfwork::tetris
