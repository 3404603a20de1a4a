#pragma once
// kerfwork::fits_map_t: a polygon region sampled on a grid, answering where
// an axis-aligned rectangle of given half sides a x b fits.
//
// Every cell holds the signed clearances (hx, hy) of its centre along its row
// and its column: the distance to the nearest boundary crossing on that line,
// positive inside the region, negative outside; cells off the grid read
// (0, 0). A rectangle is grown about a cell along the cross of its row and
// column only, so the answers are a fast approximation, not an exact
// containment test.
//
// Construction: O(edges * cells crossed + cells log cells). A grid with a
// negative count or more than 9999 cells along an axis throws data_error
// "invalid fits map size %d by %d" before anything is allocated; the grid's
// own assertions (grid_map.h) throw data_error too.
// largest_fit(a, b, centre, scale): the cell that holds the rectangle scaled
//   largest (rows outer, columns inner; ties go to the larger grown extents),
//   its centre and the scale; false, cell (0, 0)'s centre and scale 0 when
//   none holds it at any positive scale or a or b is not positive.
// nearest_fit(a, b, target, centre): the cell nearest the target (rows
//   searched in rings about it) that holds the rectangle at scale 1; false and
//   cell (0, 0)'s centre when none does.
// Both queries cost O(cells * rectangle size in cells) at worst.
//
// Windowed: given a box `within` that holds the region, only the cells over
// it (and a margin of two cells) are sampled and stored: every other cell
// lies outside the region, where the clearances are negative, and reads
// (0, 0) instead, as cells off the grid do. nearest_fit answers exactly as
// on the whole grid (a cell outside the region is never a fit, and a growth
// that meets one fails either way), at the cost of the cells over the region
// rather than the whole grid.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/array.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/grid_map.h"
#include "kerfwork/geom/poly.h"

namespace kerfwork {

class fits_map_t {
public:
  fits_map_t(double spacing, const box_t<2>& box, const polys_t& region);
  fits_map_t(double spacing, const box_t<2>& box, const polys_t& region, const box_t<2>& within);

  bool largest_fit(double a, double b, vec_t<2>& centre, double& scale) const;
  bool nearest_fit(double a, double b, const vec_t<2>& target, vec_t<2>& centre) const;

  // (hx, hy) of the cell; (0, 0) off the grid.
  vec_t<2> clearance(int i, int j) const;

  grid_map_t<2> grid;
  // The sampled cells [first, first + fits.dims()); the whole grid unless
  // windowed.
  vec_t<2, int> first{0, 0};
  array_t<vec_t<2>, 2> fits;

private:
  struct growth_t {
    int cells = 0;   // half-height reached, in cells
    vec_t<2> extent;  // the least clearances met on the way
  };
  growth_t grow(int i, int j, double r, int limit) const;
  void fill_clearances(const polys_t& region);
};

}  // namespace kerfwork
