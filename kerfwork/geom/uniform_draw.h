#pragma once
// The engine's one uniform draw from a Mersenne Twister, written out rather
// than taken from a standard distribution (whose algorithm, and the number of
// outputs it consumes, the library may change): reproducible jitter and
// perturbations depend on every draw taking exactly one 32-bit output.
//
// uniform_draw(g, lo, hi): lo + (w * 2^-32) * (hi - lo) for the next output w
// of g, drawn again (with a new w) while the value is not below hi. The result
// lies in [lo, hi) for hi > lo. An empty interval (hi <= lo, or a bound that
// is NaN) has nothing to draw from, nor has one without a finite width (an
// infinite bound, or hi - lo beyond the largest double), whose values would
// be infinite or NaN: one output is taken and lo is returned, where redrawing
// would never end. O(1) expected; never throws.

#include <cmath>
#include <random>

namespace kerfwork {

inline double uniform_draw(std::mt19937& generator, double lo, double hi)
{
  if (!(lo < hi) || !std::isfinite(hi - lo)) {
    generator();
    return lo;
  }
  double value;
  do
    value = lo + (generator() * 0x1p-32) * (hi - lo);
  while (!(value < hi));
  return value;
}

}  // namespace kerfwork
