#pragma once
// Finite numbers: what the checks of objects read from outside demand of
// every coordinate, weight, knot and tolerance. A NaN or an infinity in an
// object makes every measure of it (boxes, lengths, areas) meaningless, so
// the check of its class refuses it before any algorithm sees it.

#include <cmath>

// True when each of the n values is finite (neither NaN nor infinite);
// n <= 0 or a null array gives true.
inline bool nu_finite_values(const double* x, int n)
{
  if (!x) return true;
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(x[i])) return false;
  return true;
}
