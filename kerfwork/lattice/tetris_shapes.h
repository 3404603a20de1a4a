#pragma once
// Pieces of the greedy cell packing (namespace kerfwork::tetris): small sets
// of integer lattice cells, their placements, the set operations the packing
// builds on, and the table of flat pieces of one to four cells with their
// orientations.
//
// A cell is a node index (i, j, k) of a cubic lattice; its neighbours are the
// six face neighbours. Cell sets are node_sets: their iteration order is the
// hash container's, fixed for a given build and insertion history, and it
// decides ties wherever a function below says "first".
//
// Pieces are held through std::shared_ptr and copied by value when a variant
// is made. Nothing here starts a thread; every function uses only its
// arguments and the read-only neighbour list.

#include "kerfwork/geom/cell_hash.h"
#include "kerfwork/lattice/crystal.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace kerfwork::tetris {

struct part_t {
  node_set cells;
  int kind = 0;       // row of the piece table; counts are indexed by it
  int missing = 0;    // 4 minus the number of cells
  int transform = 0;  // octahedral group element that turned the table shape into `cells`
};

using part_list_t = std::vector<std::shared_ptr<part_t>>;

// A placed piece: the piece's index in its list, and the cell that the
// piece's cell (0, 0, 0) lands on; it covers c + offset for every cell c.
struct instance_t {
  int part = 0;
  cell_t offset{0, 0, 0};

  friend bool operator==(const instance_t&, const instance_t&) = default;
};

// Order values of cells: lower values are filled first.
using order_t = std::unordered_map<cell_t, int, cell_hash>;

// The six face-neighbour offsets, in the order of cubic_crystal_t's
// neighbours; built once, shared read-only by every thread.
const std::vector<cell_t>& neighbour_offsets();

// True when every cell of the piece plus `offset` lies in `region`. O(cells).
bool fits(const part_t& part, const node_set& region, const cell_t& offset);

// Every cell plus `offset`. O(cells).
node_set translated(const node_set& cells, const cell_t& offset);

// The union over every cell c of all cells of the box spanned by c and
// `anchor`, both corners included. Costs the summed volume of those boxes:
// callers keep the anchor near the cells.
node_set box_closure(const node_set& cells, const cell_t& anchor);

// True when the two sets are equal up to a translation: the same number of
// cells, the same box size, and every cell c of a lying in b at
// c - min(a) + min(b). Two empty sets are the same shape. O(cells).
bool same_shape(const node_set& a, const node_set& b);

// The table shapes of at least `min_cells` cells, table row by row (straight,
// L, square, skew and T tetromino, straight and bent triomino, domino,
// single cell), each in the plane k = 0 with its kind, missing count and
// transform 0. Above 4 the list is empty.
part_list_t table_parts(int min_cells);

// Every distinct orientation of the pieces under the 48 elements of the
// cube's symmetry group (only the 24 turns unless `with_reflections`): piece
// by piece, element by element, each image appended unless same_shape finds
// it among those already listed. An image keeps its piece's kind and missing
// count; its transform is the group product of the element and the piece's
// transform. The whole table with reflections gives 73 orientations.
// O(pieces * 48 * result).
part_list_t transformed_parts(const part_list_t& pieces, bool with_reflections);

// Copies of the pieces whose cells all have k = 0, in order.
part_list_t flat_parts(const part_list_t& pieces);

// For each flat piece, in order: its anchor is the cell whose box closure
// with the piece's cells holds the fewest cells (the first such cell wins);
// the piece itself is moved so that the anchor becomes (0, 0, 0), and a copy
// whose cells are their box closure towards (0, 0, 0) is appended to the
// result. Both lists then share their indices. Every piece must be non-empty
// ("part.cells.size()").
part_list_t sheet_parts(part_list_t& flat);

}  // namespace kerfwork::tetris
