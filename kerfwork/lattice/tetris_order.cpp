// Order values for the greedy cell packing.

#include "kerfwork/lattice/tetris_order.h"

#include "kerfwork/base/assert.h"

#include <vector>

namespace kerfwork::tetris {

// Lookup by find, so a cell without a value fails here instead of being added with value 0, as
// operator[] would do.
int order_of(const order_t& order, const cell_t& cell)
{
  const auto it = order.find(cell);
  KERFWORK_ASSERT_AS(it != order.end(), "order.count(cell)");
  return it->second;
}

order_t linear_order(const node_set& region, int a, int b, int c)
{
  order_t order;
  for (const cell_t& v : region)
    order[v] = a * v[0] + b * v[1] + c * v[2];
  return order;
}

order_t outside_in_order(const node_set& region)
{
  order_t order;
  std::vector<cell_t> layer;
  for (const cell_t& v : region)
    for (const cell_t& d : neighbour_offsets())
      if (!region.count(v + d)) {
        order[v] = 0;
        layer.push_back(v);
        // One outside neighbour is enough; going on would queue the cell once per open side.
        break;
      }
  std::vector<cell_t> next;
  for (int level = 1; !layer.empty(); ++level) {
    next.clear();
    for (const cell_t& v : layer)
      for (const cell_t& d : neighbour_offsets()) {
        const cell_t n = v + d;
        // try_emplace inserts only where no value exists, so the first level to reach a cell wins,
        // skin cells keep 0 and no cell is queued twice. The sweep ends when a pass adds nothing.
        if (region.count(n) && order.try_emplace(n, level).second)
          next.push_back(n);
      }
    layer.swap(next);
  }
  return order;
}

order_t inside_out_order(const node_set& region)
{
  order_t order = outside_in_order(region);
  // Lower values are filled first, so depths 0, 1, 2 become 0, -1, -2 and the cell at depth 2
  // leads.
  for (auto& entry : order)
    entry.second = -entry.second;
  return order;
}

}  // namespace kerfwork::tetris
