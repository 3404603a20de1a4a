#pragma once
// The region of a level set above a level that reaches the outside of the
// band (private to kerfwork/levelset). Cells are taken in blocks of 8^3: the
// flood crosses a block without stored cells in one step, and within a block
// grows as bit masks, so it costs one pass over the stored cells plus the
// blocks of the band's bounding box, never one step per cell of the box.
//
// A cell that is not stored counts on the side of the stored cells next to it
// (a band holds both sides of every crossing), so a block without stored cells
// lies wholly on one side, and the flood from the box's corner enters only
// the blocks above the level.

#include "kerfwork/levelset/levelset.h"

#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace kerfwork::levelset_detail {

class outside_region_t {
public:
  // Floods from outside the bounding box of the stored cells over every cell
  // that is not stored at or below `level`, through face neighbours. Cost:
  // one hash lookup per stored cell, one bit per block of the box, 128 bytes
  // per block holding stored cells.
  outside_region_t(const levelset_t& field, double level);

  // Whether the flood reached cell c (false for cells of blocks without
  // stored cells).
  bool contains(const cell_t& c) const;

private:
  using mask_t = std::bitset<512>;
  struct block_t {
    mask_t blocked;  // stored at or below the level
    mask_t reached;
  };

  void collect_blocks(const levelset_t& field, double level);
  void flood();
  void grow_within(block_t& block) const;

  std::unordered_map<cell_t, std::uint32_t, cell_hash> index_;
  std::vector<block_t> blocks_;
  cell_t low_, high_;  // the box of blocks, with one empty layer around
};

}  // namespace kerfwork::levelset_detail
