#pragma once
// Order values for the greedy cell packing: which cells of a region are
// filled first (lower values first).
//
// Every function returns a new map or set and changes nothing; each costs
// one pass over the region (outside_in_order a breadth-first sweep) and
// never throws except std::bad_alloc.

#include "kerfwork/lattice/tetris_shapes.h"

namespace kerfwork::tetris {

// a i + b j + c k for every region cell (i, j, k): (0, 0, 1) orders by
// height, (0, 1, 0) by row. The caller keeps the values within int.
order_t linear_order(const node_set& region, int a, int b, int c);

// Every region cell's distance in face steps from the region's skin: cells
// with a neighbour outside the region get 0, their unvalued region
// neighbours 1, and so on, layer by layer in the region's iteration order.
order_t outside_in_order(const node_set& region);

// outside_in_order with every value negated: the deepest cells first.
order_t inside_out_order(const node_set& region);

// The order value of a cell, which must have one ("order.count(cell)").
int order_of(const order_t& order, const cell_t& cell);

}  // namespace kerfwork::tetris
