#pragma once
// Part labels: every part's name written into the part as stroke-font text,
// where the largest copy of it fits inside the material, so pieces can be
// told apart once cut.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <algorithm>

namespace kerfwork {

// Adds one label with the part's name (nothing for an empty name), as large
// as the part has room for: the fits maps of 32, 64, ... 1024 cells across
// the part's larger side, over the part's material less the boxes of the
// strokes already on it (its notch numbers) grown by min_size / 4, give a
// place and 0.9 times the largest fit; the label is centred there and shrunk
// until its strokes' box, with a tenth of its size to spare, lies inside that
// room (measured exactly), but not below min_size. Horizontal, or running
// upwards where that is larger on a part taller than wide or where nothing
// fits across; where neither holds it, slanted at the first of 15, 30, ...
// 165 degrees that does (a sliver at an angle). When nothing fits, the part
// keeps no label and the log gets "no room for the label of part <name>".
// Maps finer than min_size / 4 are not made; at most twelve per direction.
void label_part(part_t& part, double min_size);

// label_part in two steps, so that the search for room, which only reads the
// part, can run for many parts at once and the labels go on in order:
// find_label_place gives where the label goes (size 0: no room; `named`
// false: the part has no name, nothing to do) and put_label adds it to the
// part; false, nothing added, when there was no room (the caller reports it).
struct label_place_t {
  bool named = false;
  vec_t<2> at;
  double size = 0;
  vec_t<2> dir;
};
label_place_t find_label_place(const part_t& part, double min_size);
bool put_label(part_t& part, const label_place_t& place);

namespace slicer {

// The smallest label part making writes: the smallest still readable once
// cut, a quarter of the stock's thickness (capitals a fifth of it high), but
// no smaller than 0.04 inches (capitals about 0.8 mm high) unless half the
// stock is smaller still.
inline double smallest_label_size(double stock_depth)
{
  return std::min(stock_depth / 2, std::max(stock_depth / 4, 0.04));
}

}  // namespace slicer

}  // namespace kerfwork
