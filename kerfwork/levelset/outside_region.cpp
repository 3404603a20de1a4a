// Flooding the outside of a level set's band block by block.

#include "kerfwork/levelset/outside_region.h"

#include <array>
#include <limits>

namespace kerfwork::levelset_detail {

namespace {

// Works out which cells of the blocks holding stored cells connect to the outside. The constructor
// first has collect_blocks turn stored cells into blocked masks and set the box, then flood runs a
// work list from the box's low corner. A block taken from the list is filled by grow_within and
// hands its side cells to its neighbours, which are listed again when they gain cells. contains
// then only reads the reached masks.
constexpr int block_bits = 3;
constexpr int block_side = 1 << block_bits;
constexpr int stride[3] = {1, block_side, block_side * block_side};

// The shift rounds down, so cell -1 falls in block -1, and bit_of's mask gives it local coordinate
// 7.
cell_t block_of(const cell_t& c) { return cell_t(c[0] >> block_bits, c[1] >> block_bits, c[2] >> block_bits); }

int bit_of(const cell_t& c)
{
  const int m = block_side - 1;
  return (c[0] & m) * stride[0] + (c[1] & m) * stride[1] + (c[2] & m) * stride[2];
}

// side[a][0]: the cells of a block whose coordinate a is 0; side[a][1]: is
// block_side - 1.
struct block_masks_t {
  std::bitset<512> side[3][2];
  block_masks_t()
  {
    for (int b = 0; b < 512; ++b)
      for (int a = 0; a < 3; ++a) {
        const int x = (b / stride[a]) % block_side;
        side[a][0][b] = x == 0;
        side[a][1][b] = x == block_side - 1;
      }
  }
};
const block_masks_t masks;

// Direction d steps along axis d / 2, up for even d.
cell_t step(int d)
{
  cell_t s(0, 0, 0);
  s[d / 2] = d % 2 == 0 ? 1 : -1;
  return s;
}

}  // namespace

outside_region_t::outside_region_t(const levelset_t& field, double level)
{
  collect_blocks(field, level);
  flood();
}

bool outside_region_t::contains(const cell_t& c) const
{
  const auto it = index_.find(block_of(c));
  return it != index_.end() && blocks_[it->second].reached[bit_of(c)];
}

void outside_region_t::collect_blocks(const levelset_t& field, double level)
{
  const int big = std::numeric_limits<int>::max();
  low_ = cell_t(big, big, big);
  high_ = cell_t(-big, -big, -big);
  for (const auto& [c, value] : field.grid) {
    const cell_t b = block_of(c);
    const auto [it, fresh] = index_.try_emplace(b, std::uint32_t(blocks_.size()));
    if (fresh) {
      blocks_.emplace_back();
      for (int a = 0; a < 3; ++a) {
        // The extra layer leaves low_ without stored cells, so flood can start there with the
        // whole block reached.
        low_[a] = std::min(low_[a], b[a] - 1);
        high_[a] = std::max(high_[a], b[a] + 1);
      }
    }
    // Written as a negation so that a NaN value blocks too, as does a value equal to the level.
    if (!(value - level > 0))
      blocks_[it->second].blocked.set(bit_of(c));
  }
}

void outside_region_t::grow_within(block_t& block) const
{
  const mask_t open = ~block.blocked;
  mask_t r = block.reached;
  for (;;) {
    // The far side is dropped before each shift, or bit 7 (x = 7, y = 0) would wrap to bit 8 (x =
    // 0, y = 1). Along z such bits simply fall off the end of the mask.
    mask_t g = r | ((r & ~masks.side[0][1]) << stride[0]) | ((r & ~masks.side[0][0]) >> stride[0]) |
               ((r & ~masks.side[1][1]) << stride[1]) | ((r & ~masks.side[1][0]) >> stride[1]) | (r << stride[2]) |
               (r >> stride[2]);
    g &= open;
    if (g == r)
      break;
    r = g;
  }
  block.reached = r;
}

void outside_region_t::flood()
{
  if (blocks_.empty())
    return;
  const std::size_t nx = std::size_t(high_[0] - low_[0] + 1), ny = std::size_t(high_[1] - low_[1] + 1);
  const std::size_t nz = std::size_t(high_[2] - low_[2] + 1);
  const auto box_index = [&](const cell_t& b) {
    return std::size_t(b[0] - low_[0]) + nx * (std::size_t(b[1] - low_[1]) + ny * std::size_t(b[2] - low_[2]));
  };
  std::vector<bool> empty_reached(nx * ny * nz, false);
  std::vector<bool> queued(blocks_.size(), false);
  std::vector<cell_t> work{low_};
  empty_reached[box_index(low_)] = true;

  // Enters the neighbour of block b in direction d through `face`, the
  // reached cells of b's side facing it, moved to the neighbour's side.
  const auto enter = [&](const cell_t& b, int d, const mask_t& face) {
    const cell_t n = b + step(d);
    for (int a = 0; a < 3; ++a)
      if (n[a] < low_[a] || n[a] > high_[a])
        return;
    const auto it = index_.find(n);
    if (it == index_.end()) {
      if (face.any() && !empty_reached[box_index(n)]) {
        empty_reached[box_index(n)] = true;
        work.push_back(n);
      }
      return;
    }
    block_t& block = blocks_[it->second];
    // Only newly gained cells list a block again, so the flood ends.
    const mask_t fresh = face & ~block.blocked & ~block.reached;
    if (fresh.none())
      return;
    block.reached |= fresh;
    if (!queued[it->second]) {
      queued[it->second] = true;
      work.push_back(n);
    }
  };

  while (!work.empty()) {
    const cell_t b = work.back();
    work.pop_back();
    const auto it = index_.find(b);
    for (int d = 0; d < 6; ++d) {
      // Moves a side onto the neighbour's opposite side: going up along x, bit 7 shifted by 7
      // becomes bit 0.
      const int a = d / 2, shift = (block_side - 1) * stride[a];
      const bool up = d % 2 == 0;
      if (it == index_.end()) {
        enter(b, d, masks.side[a][up ? 0 : 1]);
        continue;
      }
      block_t& block = blocks_[it->second];
      // Growing once per visit, before any side is read, is enough, as enter changes only
      // neighbours. Clearing the flag lets them list this block again.
      if (d == 0) {
        queued[it->second] = false;
        grow_within(block);
      }
      const mask_t out = block.reached & masks.side[a][up ? 1 : 0];
      enter(b, d, up ? out >> shift : out << shift);
    }
  }
}

}  // namespace kerfwork::levelset_detail
