/*
 * Folds the set's cells into one box, whatever their iteration order.
 */
#include "kerfwork/geom/cell_box.h"

namespace kerfwork {

cell_box_t cell_bounding_box(const cell_set_t& cells)
{
  cell_box_t box;
  for (const cell_t& c : cells)
    box.extend(c);
  return box;
}

}  // namespace kerfwork
