// Position codes of a point in a bi-span cell.

#include "nurbs/project/bispan_cell_sides.h"

#include <cmath>

namespace {

// The side of one direction within a tenth of the width: its code and the
// distance relative to the width, or code 0.
int nearSide(double x, double lo, double hi, double* relative)
{
  const double width = hi - lo;
  if (!(width > 0)) return 0;
  const double toLo = std::fabs(x - lo) / width, toHi = std::fabs(hi - x) / width;
  *relative = std::fmin(toLo, toHi);
  if (*relative > 0.1) return 0;
  return toLo <= toHi ? -2 : 2;
}

}  // namespace

void nu_bsxbi_side_codes(const double* uv, const double* cell, const bool* onSide, int* codes)
{
  for (int k = 0; k < 2; ++k) codes[k] = onSide[2 * k] ? -2 : onSide[2 * k + 1] ? 2 : 0;
  if (codes[0] || codes[1]) return;
  double du = 0, dv = 0;
  const int su = nearSide(uv[0], cell[0], cell[1], &du), sv = nearSide(uv[1], cell[2], cell[3], &dv);
  if (su && (!sv || du <= dv)) codes[0] = su;
  else if (sv) codes[1] = sv;
}
