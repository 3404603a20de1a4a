// The pieces of the greedy cell packing and their orientations.

#include "kerfwork/lattice/tetris_shapes.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/cell_box.h"
#include "kerfwork/geom/octahedral_group.h"

#include <algorithm>
#include <array>

namespace kerfwork::tetris {

namespace {

// Four cells (i, j) per row; repeated cells make the smaller pieces.
constexpr std::array<std::array<std::array<int, 2>, 4>, 9> piece_table = {{
    {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}},  // straight tetromino
    {{{0, 0}, {1, 0}, {2, 0}, {0, 1}}},  // L tetromino
    {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // square tetromino
    {{{0, 0}, {1, 0}, {1, 1}, {2, 1}}},  // skew tetromino
    {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}},  // T tetromino
    {{{0, 0}, {1, 0}, {2, 0}, {0, 0}}},  // straight triomino
    {{{0, 0}, {1, 0}, {0, 1}, {0, 0}}},  // bent triomino
    {{{0, 0}, {1, 0}, {0, 0}, {0, 0}}},  // domino
    {{{0, 0}, {0, 0}, {0, 0}, {0, 0}}},  // single cell
}};

bool is_flat(const part_t& part)
{
  return std::all_of(part.cells.begin(), part.cells.end(), [](const cell_t& c) { return c[2] == 0; });
}

part_t oriented(const part_t& part, const octahedral_group_t& g)
{
  // The copy carries kind and missing over; only the cells and the transform are replaced. The
  // turned cells are not moved back towards the origin, so they may have negative indices, which
  // same_shape disregards.
  part_t image = part;
  image.cells.clear();
  for (const cell_t& c : part.cells)
    image.cells.insert(g.apply(c[0], c[1], c[2]));
  image.transform = g.product(octahedral_group_t(part.transform)).g;
  return image;
}

// The cell of the piece whose box closure is smallest.
cell_t anchor_cell(const node_set& cells)
{
  KERFWORK_ASSERT_AS(!cells.empty(), "part.cells.size()");
  cell_t anchor = *cells.begin();
  std::size_t fewest = SIZE_MAX;
  // For the bent triomino (0, 0), (1, 0), (0, 1) the closure towards (0, 0) has 3 cells, but
  // towards (1, 0) it has 4, because the box to (0, 1) takes in (1, 1). The inner corner wins.
  for (const cell_t& a : cells) {
    const std::size_t size = box_closure(cells, a).size();
    if (size < fewest) {
      fewest = size;
      anchor = a;
    }
  }
  return anchor;
}

}  // namespace

const std::vector<cell_t>& neighbour_offsets()
{
  // Unit spacing makes this a plain index lattice; the function-local static is initialised once,
  // even when several threads make the first call.
  static const std::vector<cell_t> offsets = cubic_crystal_t(1, vec_t<3>()).neighbours();
  return offsets;
}

bool fits(const part_t& part, const node_set& region, const cell_t& offset)
{
  for (const cell_t& c : part.cells)
    if (!region.count(c + offset))
      return false;
  return true;
}

node_set translated(const node_set& cells, const cell_t& offset)
{
  node_set moved;
  for (const cell_t& c : cells)
    moved.insert(c + offset);
  return moved;
}

node_set box_closure(const node_set& cells, const cell_t& anchor)
{
  node_set closure;
  // Boxes overlap, at the anchor at least, and the set keeps each shared cell once.
  for (const cell_t& c : cells) {
    const cell_t lo(std::min(c[0], anchor[0]), std::min(c[1], anchor[1]), std::min(c[2], anchor[2]));
    const cell_t hi(std::max(c[0], anchor[0]), std::max(c[1], anchor[1]), std::max(c[2], anchor[2]));
    for (int i = lo[0]; i <= hi[0]; ++i)
      for (int j = lo[1]; j <= hi[1]; ++j)
        for (int k = lo[2]; k <= hi[2]; ++k)
          closure.insert(cell_t(i, j, k));
  }
  return closure;
}

bool same_shape(const node_set& a, const node_set& b)
{
  if (a.size() != b.size())
    return false;
  const cell_box_t box_a = cell_bounding_box(a), box_b = cell_bounding_box(b);
  if (box_a.dims() != box_b.dims())
    return false;
  const cell_t shift = box_b.min - box_a.min;
  // With equal sizes it is enough to find every shifted cell of a in b: a shift keeps distinct
  // cells distinct, so no cell of b can be left over.
  return std::all_of(a.begin(), a.end(), [&](const cell_t& c) { return b.count(c + shift) != 0; });
}

part_list_t table_parts(int min_cells)
{
  part_list_t parts;
  for (std::size_t row = 0; row < piece_table.size(); ++row) {
    auto part = std::make_shared<part_t>();
    for (const auto& ij : piece_table[row])
      part->cells.insert(cell_t(ij[0], ij[1], 0));
    // The set has merged the repeated cells of the row, so its size is the true cell count: the
    // domino row gives 2, hence missing = 2.
    if (int(part->cells.size()) < min_cells)
      continue;
    // The kind is the table row, not the list position. The rows run from four cells down to one,
    // so min_cells drops rows from the end only and the kinds stay 0 to size - 1; with min_cells =
    // 3 they are 0 to 6. Callers may then size their counts by the length of this list.
    part->kind = int(row);
    part->missing = 4 - int(part->cells.size());
    parts.push_back(part);
  }
  return parts;
}

part_list_t transformed_parts(const part_list_t& pieces, bool with_reflections)
{
  part_list_t result;
  for (const auto& piece : pieces)
    for (int g = 0; g < octahedral_group_t::count; ++g) {
      const octahedral_group_t element(g);
      if (!with_reflections && element.reflects())
        continue;
      auto image = std::make_shared<part_t>(oriented(*piece, element));
      // The search covers the images of earlier pieces too. A square turned a quarter about its
      // own normal matches its first image, so squares end up with 3 entries, one per plane.
      const bool known = std::any_of(result.begin(), result.end(),
                                     [&](const auto& listed) { return same_shape(listed->cells, image->cells); });
      if (!known)
        result.push_back(image);
    }
  return result;
}

part_list_t flat_parts(const part_list_t& pieces)
{
  part_list_t flat;
  // A deep copy, since sheet_parts moves the cells of its argument; sharing the pointer would
  // shift the source pieces under instances that already refer to them.
  for (const auto& piece : pieces)
    if (is_flat(*piece))
      flat.push_back(std::make_shared<part_t>(*piece));
  return flat;
}

part_list_t sheet_parts(part_list_t& flat)
{
  part_list_t sheet;
  for (const auto& piece : flat) {
    const cell_t anchor = anchor_cell(piece->cells);
    // The move must come before the closure, which is taken towards (0, 0, 0). The skew piece (0,
    // 0), (1, 0), (1, 1), (2, 1) closes to 5 cells at best, so its copy covers one cell more than
    // the piece while still carrying missing = 0.
    piece->cells = translated(piece->cells, -anchor);
    auto grown = std::make_shared<part_t>(*piece);
    grown->cells = box_closure(piece->cells, cell_t(0, 0, 0));
    sheet.push_back(grown);
  }
  return sheet;
}

}  // namespace kerfwork::tetris
