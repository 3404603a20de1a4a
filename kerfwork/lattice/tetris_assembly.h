#pragma once
// The stacking order of placed pieces: the pieces are taken away from the
// top, each only when nothing lies in the columns above its cells, and the
// reversed order of removal is the order in which they go in. Ties are
// broken by a uniform draw (boost's uniform_int_distribution on an MT19937
// seeded by the caller), so a run repeats exactly. Nothing here starts a
// thread.

#include "kerfwork/lattice/tetris_shapes.h"

#include <cstdint>
#include <vector>

namespace kerfwork::tetris {

// With zmin the lowest k of the piece's cells and h = bound - zmin -
// offset.z: true when, for every cell c of the piece and every l from 1 to
// h, the cell c + offset + (0, 0, l) is not in `filled` or c + (0, 0, l) is a
// cell of the piece itself. Always true for h < 1. O(cells * h).
bool column_clear(int bound, const node_set& filled, const part_t& part, const cell_t& offset);

// The same instances in an order that stacks up: layers by top level (offset
// z plus the piece's highest k), visited from the highest down; from the
// first layer that holds pieces whose columns are clear up to the lowest top
// level still present, those pieces are removed in random order, and the
// visit starts again from the top. The removals reversed are the result.
// Every instance must index `pieces`. When no layer offers a clear piece the
// assertion "found" (data_error) fails. Cost: one column test per instance
// and visit of its layer.
std::vector<instance_t> reorder(const part_list_t& pieces, const std::vector<instance_t>& instances,
                                std::uint32_t seed);

}  // namespace kerfwork::tetris
