// Moving the zero level of a level set, and the interface, far-field,
// smoothing and gradient operations around it.

#include "kerfwork/levelset/levelset.h"
#include "kerfwork/levelset/levelset_progress.h"

#include <algorithm>
#include <cmath>

namespace kerfwork {

using levelset_detail::progress;
using levelset_detail::range_text;

namespace {

// Positive steps only: a search that looks just at c + e meets each pair of face neighbours once,
// from its lower cell. Loops that need all six neighbours take both c - e and c + e.
const cell_t axis_steps[3] = {cell_t(1, 0, 0), cell_t(0, 1, 0), cell_t(0, 0, 1)};

}  // namespace

// Adding d makes the old level -d the new zero level, so the field is first marched on the side
// where that level lies, to max_distance beyond it. With max_distance 2 and d = -3 the outside
// limit is 5; the discard around level 3 then drops values outside 1 to 5 unless they border the
// level, and the shift turns that range into -2 to 2.
void levelset_t::offset(double d, bool signed_interface)
{
  if (d == 0)
    return;
  cell_set_t inside = make_cell_set(), outside = make_cell_set();
  if (signed_interface)
    reinitialize_interface(0, inside, outside, false);
  else
    find_interface(0, inside, outside);
  if (d < 0)
    march<1>(outside, max_distance - d);
  else
    march<-1>(inside, -d - max_distance);
  // Must come before the shift, as the level is given in the old values.
  discard_far_field(-d);
  add_to_field(d);
}

// Sorts every stored cell by side, not only those next to the interface; a value equal to iso
// counts as inside.
void levelset_t::find_interface(double iso, cell_set_t& inside, cell_set_t& outside) const
{
  for (const auto& [cell, value] : grid)
    (value > iso ? outside : inside).insert(cell);
  progress(680, "found interface for iso ", iso, ", ", inside.size(), " inside, ", outside.size(),
           " outside, grid range: ", range_text{value_range()}, ", zeros: ", count_zeros());
}

void levelset_t::reinitialize_interface(double iso, cell_set_t& inside, cell_set_t& outside, bool rescale)
{
  for (const auto& [c, value] : grid)
    for (const cell_t& e : axis_steps) {
      const auto n = grid.find(c + e);
      if (n == grid.end() || same_sign(value - iso, n->second - iso))
        continue;
      if (value > 0) {
        inside.insert(n->first);
        outside.insert(c);
      } else {
        outside.insert(n->first);
        inside.insert(c);
      }
    }

  if (rescale) {
    // Differences are read from this copy, so a cell rescaled earlier does not affect its
    // neighbours and the order of the sets does not matter.
    const cell_map_t snapshot = grid;
    // Scales v by h / |g|, g per axis the larger one-sided difference towards
    // the stored neighbours, measured away from the interface.
    const auto rescale_cells = [&](const cell_set_t& cells, double direction) {
      for (const cell_t& c : cells) {
        double& v = grid.at(c);
        // With no difference to any neighbour the factor below would be infinite, and infinity
        // times zero is NaN.
        if (v == 0)
          continue;
        double g2 = 0;
        for (const cell_t& e : axis_steps) {
          // Starting from 0 ignores neighbours farther from the interface. For an outside value
          // 0.6 between -0.2 and 0.9, g is 0.8; with spacing 1 and no other slope, v becomes 0.75.
          double g = 0;
          for (const cell_t& n : {c - e, c + e}) {
            const auto it = snapshot.find(n);
            if (it != snapshot.end())
              g = std::max(g, direction * (v - it->second));
          }
          g2 += g * g;
        }
        v = grid_spacing / std::sqrt(g2) * v;
      }
    };
    rescale_cells(outside, 1);
    rescale_cells(inside, -1);
  }

  progress(747, "reinitialized interface, ", inside.size(), " inside, ", outside.size(),
           " outside, grid range: ", range_text{value_range()}, ", zeros: ", count_zeros());
}

void levelset_t::discard_far_field(double level)
{
  // Collected first and erased afterwards: erasing in the loop would invalidate its iterator and
  // hide cells from later neighbour tests.
  std::vector<cell_t> far;
  for (const auto& [c, value] : grid) {
    const double delta = value - level;
    if (!(std::abs(delta) > max_distance))
      continue;
    // A far cell stays if one of the 26 cells around it lies across the level, so the sign change
    // there keeps both its ends.
    bool across = false;
    for (int a = -1; a <= 1 && !across; ++a)
      for (int b = -1; b <= 1 && !across; ++b)
        for (int k = -1; k <= 1 && !across; ++k) {
          const auto it = grid.find(c + cell_t(a, b, k));
          across = it != grid.end() && !same_sign(it->second - level, delta);
        }
    if (!across)
      far.push_back(c);
  }
  for (const cell_t& c : far)
    grid.erase(c);
  progress(809, "discarded far field around ", level, ", distance ", max_distance, ": removed ", far.size(),
           ", keeping ", grid.size());
}

void levelset_t::add_to_field(double c)
{
  for (auto& [cell, value] : grid)
    value += c;
  progress(817, "added ", c, " to distance field.");
}

// Both interface sets are complete before the first march changes the grid.
void levelset_t::redistance(double distance, bool rescale)
{
  cell_set_t inside = make_cell_set(), outside = make_cell_set();
  reinitialize_interface(0, inside, outside, rescale);
  march<1>(outside, distance);
  march<-1>(inside, -distance);
}

void levelset_t::smooth(double weight, int iterations)
{
  for (int n = 0; n < iterations; ++n) {
    printf_flush("Smoothing iteration %d\n", n);
    for (auto& [c, value] : grid) {
      double sum = 0;
      int count = 0;
      for (const cell_t& e : axis_steps)
        for (const cell_t& nb : {c - e, c + e}) {
          const auto it = grid.find(nb);
          if (it != grid.end()) {
            sum += it->second;
            ++count;
          }
        }
      // A lone cell has no mean to move towards.
      if (count > 0)
        value = weight * (sum / count) + (1 - weight) * value;
    }
  }
}

// Adds to result the negative cells whose central-difference gradient is shorter than g, comparing
// squares to spare the root; cells already in result stay.
void levelset_t::low_gradient_cells(double g, cell_set_t& result) const
{
  const double bound = g * g;
  for (const auto& [c, value] : grid) {
    double s = 0;
    bool accepted = true;
    for (const cell_t& e : axis_steps) {
      const auto up = grid.find(c + e), down = grid.find(c - e);
      if (up == grid.end() || down == grid.end()) {
        // For g up to 1 this rejects a cell that lacks a neighbour, since 1 is not below the
        // bound.
        s = 1;
      } else {
        const double diff = (up->second - down->second) * 0.5 * inv_grid_spacing;
        s += diff * diff;
      }
      if (!(s < bound)) {
        accepted = false;
        break;
      }
    }
    if (accepted && value < 0)
      result.insert(c);
  }
}

}  // namespace kerfwork
