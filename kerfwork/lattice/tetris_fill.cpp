// The greedy cell packing: candidates by priority, drawn at random among
// equals, placed while they still fit.
//
// The steps read the region and the order values through a view, so that
// the public single steps work on the caller's containers while the fill
// works on its own open-addressing copy of both (its inner loops are almost
// all membership and order lookups); the two give the same results.

#include "kerfwork/lattice/tetris_fill.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/lattice/cell_table.h"

#include <boost/random/uniform_int_distribution.hpp>

#include <algorithm>
#include <climits>
#include <random>

namespace kerfwork::tetris {

namespace {

constexpr int order_breaking_penalty = 10000;

// A piece's cells in the order of its set, each with the neighbour offsets
// (indices into neighbour_offsets()) that lead out of the piece: what the
// steps below read of a piece in their inner loops.
struct shape_t {
  std::vector<cell_t> cells;
  std::vector<std::vector<int>> open_sides;

  explicit shape_t(const part_t& part) : cells(part.cells.begin(), part.cells.end())
  {
    const std::vector<cell_t>& offsets = neighbour_offsets();
    for (const cell_t& c : cells) {
      open_sides.emplace_back();
      for (std::size_t d = 0; d < offsets.size(); ++d)
        if (!part.cells.count(c + offsets[d]))
          open_sides.back().push_back(int(d));
    }
  }
};

std::vector<shape_t> shapes_of(const part_list_t& pieces)
{
  std::vector<shape_t> shapes;
  for (const auto& part : pieces)
    shapes.emplace_back(*part);
  return shapes;
}

// The region and its order values as the caller holds them.
struct given_cells {
  const node_set& region;
  const order_t& order;

  bool contains(const cell_t& c) const { return region.count(c) != 0; }
  int order_at(const cell_t& c) const { return order_of(order, c); }
};

// The same, for placing into the caller's region.
struct writable_cells : given_cells {
  node_set& target;

  void remove(const cell_t& c) { target.erase(c); }
};

// The fill's own copy of region membership and order values, one table
// lookup each; removals go to the caller's region as well, so that it ends
// holding the uncovered cells.
class fill_cells {
public:
  fill_cells(node_set& region, const order_t& order) : region_(region), table_(region.size())
  {
    for (const cell_t& c : region)
      table_.insert(c, entry_t{order_of(order, c), true});
  }

  bool contains(const cell_t& c) const
  {
    const entry_t* e = table_.find(c);
    return e && e->in_region;
  }
  // Cells of the region as it was at the start have a value.
  int order_at(const cell_t& c) const
  {
    const entry_t* e = table_.find(c);
    KERFWORK_ASSERT_AS(e, "order.count(cell)");
    return e->order;
  }
  void remove(const cell_t& c)
  {
    region_.erase(c);
    table_.find(c)->in_region = false;
  }

private:
  struct entry_t {
    int order = 0;
    bool in_region = false;
  };

  node_set& region_;
  cell_table_t<entry_t> table_;
};

template <typename Cells>
node_set local_minima_in(const Cells& cells, const node_set& region)
{
  node_set minima;
  for (const cell_t& v : region) {
    const int value = cells.order_at(v);
    bool lowest = true;
    for (const cell_t& d : neighbour_offsets()) {
      const cell_t n = v + d;
      if (cells.contains(n) && cells.order_at(n) < value) {
        lowest = false;
        break;
      }
    }
    if (lowest)
      minima.insert(v);
  }
  return minima;
}

template <typename Cells>
bool fits_in(const Cells& cells, const shape_t& shape, const cell_t& offset)
{
  for (const cell_t& c : shape.cells)
    if (!cells.contains(c + offset))
      return false;
  return true;
}

template <typename Cells>
int lowest_order(const Cells& cells, const shape_t& shape, const cell_t& offset)
{
  int lowest = INT_MAX;
  for (const cell_t& c : shape.cells)
    lowest = std::min(lowest, cells.order_at(c + offset));
  return lowest;
}

template <typename Cells>
bool keeps_order_in(const Cells& cells, const shape_t& shape, const cell_t& offset)
{
  if (!fits_in(cells, shape, offset))
    return false;
  const std::vector<cell_t>& offsets = neighbour_offsets();
  for (std::size_t m = 0; m < shape.cells.size(); ++m) {
    const cell_t w = shape.cells[m] + offset;
    const int value = cells.order_at(w);
    for (const int d : shape.open_sides[m]) {
      const cell_t n = w + offsets[std::size_t(d)];
      if (cells.contains(n) && cells.order_at(n) < value)
        return false;
    }
  }
  return true;
}

template <typename Cells>
node_set place_in(Cells& cells, const shape_t& shape, const cell_t& offset)
{
  for (const cell_t& c : shape.cells)
    cells.remove(c + offset);
  node_set frontier;
  for (const cell_t& c : shape.cells) {
    const cell_t w = c + offset;
    const int value = cells.order_at(w);
    for (const cell_t& d : neighbour_offsets()) {
      const cell_t n = w + d;
      if (cells.contains(n) && value < cells.order_at(n))
        frontier.insert(n);
    }
  }
  return frontier;
}

// The piece at `index`, whose kind must index the counts.
const part_t& counted_piece(const part_list_t& pieces, const std::vector<int>& counts, int index)
{
  const part_t& part = *pieces[std::size_t(index)];
  KERFWORK_ASSERT_AS(part.kind >= 0 && std::size_t(part.kind) < counts.size(), "kind < counts.size()");
  return part;
}

template <typename Cells>
void add_candidates_in(const Cells& cells, const node_set& starts, const part_list_t& pieces,
                       const std::vector<shape_t>& shapes, const std::vector<int>& counts, candidates_t& nexts)
{
  cell_table_t<char> tried(4 * starts.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const part_t& part = counted_piece(pieces, counts, int(i));
    if (counts[std::size_t(part.kind)] <= 0)
      continue;
    const shape_t& shape = shapes[i];
    tried.clear();
    for (const cell_t& s : starts)
      for (const cell_t& c : shape.cells) {
        const cell_t o = s - c;
        if (!tried.insert(o, 0).second || !fits_in(cells, shape, o))
          continue;
        const int extra = keeps_order_in(cells, shape, o) ? 0 : order_breaking_penalty;
        nexts[{lowest_order(cells, shape, o), part.missing + extra}].push_back(instance_t{int(i), o});
      }
  }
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

node_set local_minima(const node_set& region, const order_t& order)
{
  return local_minima_in(given_cells{region, order}, region);
}

bool keeps_order(const node_set& region, const order_t& order, const part_t& part, const cell_t& offset)
{
  return keeps_order_in(given_cells{region, order}, shape_t(part), offset);
}

node_set place(node_set& region, const order_t& order, const part_t& part, const cell_t& offset)
{
  writable_cells cells{{region, order}, region};
  return place_in(cells, shape_t(part), offset);
}

void add_candidates(const node_set& region, const order_t& order, const node_set& starts, const part_list_t& pieces,
                    const std::vector<int>& counts, candidates_t& nexts)
{
  add_candidates_in(given_cells{region, order}, starts, pieces, shapes_of(pieces), counts, nexts);
}

std::vector<instance_t> fill(node_set& region, const order_t& order, const part_list_t& pieces,
                             std::vector<int>& counts, std::uint32_t seed)
{
  std::mt19937 generator(seed);
  candidates_t nexts;
  std::vector<instance_t> placed;
  fill_cells cells(region, order);
  const std::vector<shape_t> shapes = shapes_of(pieces);
  add_candidates_in(cells, local_minima_in(cells, region), pieces, shapes, counts, nexts);
  while (!nexts.empty()) {
    const auto first = nexts.begin();
    if (first->second.empty()) {
      nexts.erase(first);
      continue;
    }
    const instance_t instance = take_random(first->second, generator);
    const part_t& part = counted_piece(pieces, counts, instance.part);
    int& left = counts[std::size_t(part.kind)];
    const shape_t& shape = shapes[std::size_t(instance.part)];
    if (left <= 0 || !fits_in(cells, shape, instance.offset))
      continue;
    --left;
    placed.push_back(instance);
    add_candidates_in(cells, place_in(cells, shape, instance.offset), pieces, shapes, counts, nexts);
  }
  // Every placement that can still go in must have come up above.
  add_candidates_in(cells, local_minima_in(cells, region), pieces, shapes, counts, nexts);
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
