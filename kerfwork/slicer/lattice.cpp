#include "kerfwork/slicer/lattice.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#include <climits>
#include <cmath>

namespace kerfwork::slicer {

void check_spacing(double spacing)
{
  if (!(spacing > 0) || !std::isfinite(spacing))
    throw data_error(format("slice spacing must be a positive number, not %g", spacing));
}

lattice_range_t lattice_range(double lo, double hi, double origin, double spacing, double slack)
{
  check_spacing(spacing);
  const double first = std::ceil((lo - origin) / spacing - slack);
  const double last = std::floor((hi - origin) / spacing + slack);
  if (!(first <= last))
    return {1, 0};
  // Both ends strictly inside the int range, so a loop up to `last` ends.
  if (!(first > INT_MIN && last < INT_MAX && last - first < INT_MAX))
    throw data_error(format("too many slicing planes (%g)", last - first + 1));
  return {static_cast<int>(first), static_cast<int>(last)};
}

}  // namespace kerfwork::slicer
