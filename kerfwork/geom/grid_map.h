#pragma once
// kerfwork::grid_map_t<d>: a regular grid of square (d = 2) or cubic (d = 3)
// cells laid over a box.
//
// grid_map_t(spacing, box): counts[i] = ceil(extent[i] / spacing) cells per
// axis (0 for an empty box), the grid box of counts * spacing centred on the
// input box. Cell k along axis i spans box.min[i] + [k, k + 1] * spacing.
// A count that does not fit an int fails the assertion
// "std::abs(count) < INT_MAX" (a spacing of 0 or far too fine); the grid box
// must agree with the counts within 0.1 cell. grid_map_t(grid, fac): the same box with fac times the cells per
// axis ("fac > 0"). Failures throw data_error. Everything is O(d).

#include "kerfwork/base/assert.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/box.h"

#include <climits>
#include <cmath>

namespace kerfwork {

template <int d>
class grid_map_t {
public:
  grid_map_t(double spacing, const box_t<d>& input) : spacing(spacing), inv_spacing(1 / spacing)
  {
    const vec_t<d> dims = input.dims();
    const vec_t<d> c = input.center();
    for (int i = 0; i < d; ++i) {
      const double count = std::ceil(dims[i] * inv_spacing);
      KERFWORK_ASSERT(std::abs(count) < INT_MAX);
      counts[i] = int(count);
      box.min[i] = c[i] - spacing / 2 * counts[i];
      box.max[i] = c[i] + spacing / 2 * counts[i];
    }
    KERFWORK_ASSERT(length(box.dims() / spacing - as_real(counts)) < .1);
  }

  grid_map_t(const grid_map_t& grid, int fac)
    : spacing(grid.spacing / fac), inv_spacing(1 / spacing), counts(grid.counts * fac), box(grid.box)
  {
    KERFWORK_ASSERT(fac > 0);
  }

  bool valid(int i, int j) const requires(d == 2)
  {
    return 0 <= i && i < counts[0] && 0 <= j && j < counts[1];
  }

  // The nearest grid line to x along the axis; also the cell of a point.
  int index(double x, int axis) const { return int(std::floor((x - box.min[axis]) * inv_spacing + 0.5)); }

  double coordinate(double k, int axis) const { return spacing * k + box.min[axis]; }

  vec_t<2> center(int i, int j) const requires(d == 2)
  {
    return {(i + 0.5) * spacing + box.min[0], (j + 0.5) * spacing + box.min[1]};
  }

  double spacing;
  double inv_spacing;
  vec_t<d, int> counts;
  box_t<d> box;

private:
  static vec_t<d> as_real(const vec_t<d, int>& v)
  {
    vec_t<d> r;
    for (int i = 0; i < d; ++i)
      r[i] = v[i];
    return r;
  }
};

}  // namespace kerfwork
