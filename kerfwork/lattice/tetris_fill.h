#pragma once
// The greedy cell packing: covers a region of lattice cells with translated
// copies of pieces, dropping them in from the lowest order values upwards,
// the way falling blocks settle. Ties between equally low placements go to
// larger pieces, then to a uniform draw (boost's uniform_int_distribution on
// an MT19937 seeded by the caller), so a run repeats exactly.
//
// Every region cell must have an order value (order_t, tetris_order.h);
// a missing one fails the assertion "order.count(cell)". Every piece's kind
// must index `counts` ("kind < counts.size()"). Failures are data_errors
// from the engine's assertion; a failed call leaves the region and counts
// as far as it got. Nothing here starts a thread.

#include "kerfwork/lattice/tetris_order.h"
#include "kerfwork/lattice/tetris_shapes.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kerfwork::tetris {

// Candidate placements by priority (lowest order value covered, then the
// piece's missing count plus 10000 when the placement breaks the order),
// smallest first.
using candidates_t = std::map<std::pair<int, int>, std::vector<instance_t>>;

// The region cells none of whose region neighbours has a smaller order value.
node_set local_minima(const node_set& region, const order_t& order);

// False when the piece does not fit at `offset`, or when one of the cells it
// would cover has a region neighbour outside the piece with a strictly
// smaller order value (a cell that should have been filled first).
bool keeps_order(const node_set& region, const order_t& order, const part_t& part, const cell_t& offset);

// Removes the piece's cells at `offset` from the region and returns the
// frontier: the region neighbours of those cells whose order value is
// strictly larger than the covered cell's.
node_set place(node_set& region, const order_t& order, const part_t& part, const cell_t& offset);

// Adds to `nexts` every placement, of every piece whose kind still has a
// count above 0, that covers one of the start cells and fits; each offset is
// tried once per piece and call. O(starts * piece cells * pieces) fit tests.
void add_candidates(const node_set& region, const order_t& order, const node_set& starts, const part_list_t& pieces,
                    const std::vector<int>& counts, candidates_t& nexts);

// Places pieces until no candidate is left and returns the placements in the
// order they were made. The region keeps exactly the cells no piece covers;
// counts[kind] drops by one per piece placed. An empty region, empty pieces
// or all-zero counts place nothing. When a final sweep from the remaining
// local minima still finds a placement, the assertion "!nexts.size()" fails.
// Cost: per placement, one add_candidates pass over its frontier; stale
// candidates are dropped when drawn, one fit test each.
std::vector<instance_t> fill(node_set& region, const order_t& order, const part_list_t& pieces,
                             std::vector<int>& counts, std::uint32_t seed);

// fill with a count of 2^31 - 1 for every kind from 0 to the largest kind.
std::vector<instance_t> fill_unlimited(node_set& region, const order_t& order, const part_list_t& pieces,
                                       std::uint32_t seed);

}  // namespace kerfwork::tetris
