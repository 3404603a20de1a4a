#pragma once
// Biscuit marks: a number 1 ... 255 drawn around a biscuit slot as up to
// eight short radial strokes, one per set bit, so matching slots on
// neighbouring layers can be found. Numbers are chosen so that the marks on
// a slice and on the slice before it never repeat.

#include "kerfwork/geom/part.h"
#include "kerfwork/slicer/slice.h"

#include <map>
#include <vector>

namespace kerfwork::slicer {

// The largest number a mark can show (eight strokes).
inline constexpr int max_biscuit_mark = 255;

// Per slice, the mark numbers used on it (bit i: number i + 1).
using mark_sets_t = std::map<const slice_t*, std::vector<bool>>;

// The smallest number free on both the previous slice and the slice, then
// recorded on the slice and on the next slice.
int choose_mark(mark_sets_t& marks, const slice_t* previous, const slice_t* slice, const slice_t* next);

// The mark's strokes about `centre`, each from the centre outwards
// 1.25 max(v.x, v.y) long, in bit order: bit 0 along +y, 1 along +x, 2 -y,
// 3 -x, then 4 ... 7 at 45, 135, 225, 315 degrees from +y towards +x (single
// precision, as the marks have always been drawn). mark >= 256 fails the
// assertion "mark < 256".
polys_t make_mark(int mark, const vec_t<2>& centre, const vec_t<2>& v);

// The mark's strokes on both parts, colour (0.6, 0.2, 1.0).
void draw_mark(int mark, const vec_t<2>& centre, const vec_t<2>& v, part_t& first, part_t& second);

}  // namespace kerfwork::slicer
