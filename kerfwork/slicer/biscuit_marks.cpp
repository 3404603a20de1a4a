/*
 * Numbers the joints between neighbouring slices and draws a number as radial strokes on two
 * parts; the caller's mark sets carry the numbers taken from one call to the next.
 */
#include "kerfwork/slicer/biscuit_marks.h"

#include "kerfwork/base/assert.h"

#include <algorithm>
#include <cmath>

namespace kerfwork::slicer {

namespace {

const vec_t<3> mark_color(0.6, 0.2, 1.0);
constexpr float bit_angle[8] = {0, 90, 180, 270, 45, 135, 225, 315};

// An index past the end counts as free, since record() grows a set only as far as needed.
bool used(const std::vector<bool>& set, std::size_t i) { return i < set.size() && set[i]; }

void record(std::vector<bool>& set, std::size_t i)
{
  if (set.size() <= i)
    set.resize(i + 1);
  set[i] = true;
}

}  // namespace

int choose_mark(mark_sets_t& marks, const slice_t* previous, const slice_t* slice, const slice_t* next)
{
  const std::vector<bool>& before = marks[previous];
  const std::vector<bool>& here = marks[slice];
  const std::size_t n = std::max(before.size(), here.size());
  std::size_t i = 0;
  // With before {1} and here {1, 0, 1}, index 1 is free and the result is 2; without a gap, i
  // stops at n.
  while (i < n && (used(before, i) || used(here, i)))
    ++i;
  record(marks[slice], i);
  record(marks[next], i);
  // Not capped here: mark_pair compares it with max_biscuit_mark before drawing.
  return static_cast<int>(i + 1);
}

polys_t make_mark(int mark, const vec_t<2>& centre, const vec_t<2>& v)
{
  KERFWORK_ASSERT(mark < 256);
  const float length = 1.25f * static_cast<float>(std::max(v.x(), v.y()));
  polys_t strokes;
  for (int k = 0; k < 8; ++k) {
    if (!(mark & (1 << k)))
      continue;
    const float theta = bit_angle[k] * 2 * static_cast<float>(M_PI) / 360;
    // Sine goes to x because angles start at +y: mark 5 (bits 0 and 2) gives strokes along +y and
    // -y.
    strokes.push_back({centre, centre + vec_t<2>(length * std::sin(theta), length * std::cos(theta))});
  }
  return strokes;
}

void draw_mark(int mark, const vec_t<2>& centre, const vec_t<2>& v, part_t& first, part_t& second)
{
  for (const poly_t& stroke : make_mark(mark, centre, v)) {
    first.add_label_polyline(stroke, mark_color);
    second.add_label_polyline(stroke, mark_color);
  }
}

}  // namespace kerfwork::slicer
