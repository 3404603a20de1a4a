/*
 * Finds the radius by best-first subdivision: square cells wait in a priority queue ordered by an
 * upper limit on depth, and the top one either ends the search or is replaced by its four
 * quarters. Only cell centres are measured, so the result is the depth of one of them, or 0.
 */
#include "kerfwork/geom/inner_radius.h"

#include "kerfwork/geom/box.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <vector>

namespace kerfwork {

namespace {

struct cell_t {
  vec_t<2> centre;
  double half;   // half the cell's side
  double depth;  // of the centre; negative outside
  // Depth changes by at most the distance moved, and a corner lies half * sqrt(2) from the centre:
  // depth 1 with half 2 bounds the cell at about 3.83.
  double bound() const { return depth + half * std::sqrt(2.0); }
};

cell_t make_cell(const polys_t& region, const vec_t<2>& centre, double half)
{
  return {centre, half, -polygon_signed_distance(region, centre)};
}

}  // namespace

double inner_radius(const polys_t& region, double precision, double enough)
{
  const box_t<2> box = bounding_box(region);
  if (box.empty())
    return 0;
  const vec_t<2> size = box.dims();
  const double side = std::min(size.x(), size.y());
  if (!(side > 0))
    return 0;

  const auto less_promising = [](const cell_t& a, const cell_t& b) { return a.bound() < b.bound(); };
  std::priority_queue<cell_t, std::vector<cell_t>, decltype(less_promising)> cells(less_promising);
  // Cells may overhang the longer side: a 10 by 4 box gets cells starting at 0, 4 and 8, the last
  // reaching 12.
  for (double x = box.min.x(); x < box.max.x(); x += side)
    for (double y = box.min.y(); y < box.max.y(); y += side)
      cells.push(make_cell(region, vec_t<2>(x + side / 2, y + side / 2), side / 2));

  double best = 0;
  while (!cells.empty() && best < enough) {
    const cell_t cell = cells.top();
    cells.pop();
    best = std::max(best, cell.depth);
    if (cell.bound() - best <= precision)
      break;  // no cell left can be deeper by more than the precision
    const double h = cell.half / 2;
    for (const vec_t<2>& corner : {vec_t<2>(-h, -h), vec_t<2>(h, -h), vec_t<2>(-h, h), vec_t<2>(h, h)})
      cells.push(make_cell(region, cell.centre + corner, h));
  }
  return best;
}

}  // namespace kerfwork
