// The level set's grid: cell maps, cell positions, value queries and the
// jitter of the origin.

#include "kerfwork/geom/uniform_draw.h"
#include "kerfwork/levelset/levelset.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace kerfwork {

namespace {

// Shared by every level set of the process; seeded once, never reseeded.
std::mt19937 jitter_generator(0u);
std::mutex jitter_mutex;

}  // namespace

namespace levelset_testing {

// Declared only in the level-set tests, which need a known jitter; the
// product never reseeds the generator.
void reseed_jitter_generator()
{
  std::lock_guard<std::mutex> lock(jitter_mutex);
  jitter_generator.seed(0u);
}

}  // namespace levelset_testing

cell_map_t make_cell_map(std::pmr::memory_resource* memory)
{
  cell_map_t map(8, cell_hash(), std::equal_to<cell_t>(), memory);
  map.max_load_factor(1.0f);
  return map;
}

cell_set_t make_cell_set()
{
  cell_set_t set(8);
  set.max_load_factor(1.0f);
  return set;
}

vec_t<3> random_point_in_ball(const vec_t<3>& centre, double r, std::mt19937& generator)
{
  for (;;) {
    const double x = uniform_draw(generator, -r, r);
    const double y = uniform_draw(generator, -r, r);
    const double z = uniform_draw(generator, -r, r);
    if (!(std::sqrt(x * x + y * y + z * z) > r))
      return centre + vec_t<3>(x, y, z);
  }
}

cell_t levelset_t::cell_of(const vec_t<3>& p) const
{
  cell_t c;
  for (int a = 0; a < 3; ++a)
    c[a] = int(std::floor((p[a] - origin[a]) * inv_grid_spacing + 0.5));
  return c;
}

vec_t<3> levelset_t::cell_position(const cell_t& c) const
{
  return origin + grid_spacing * vec_t<3>(c[0], c[1], c[2]);
}

std::pair<double, double> levelset_t::value_range() const
{
  double lo = std::numeric_limits<double>::infinity(), hi = -lo;
  for (const auto& [cell, value] : grid) {
    if (value < lo)
      lo = value;
    if (value > hi)
      hi = value;
  }
  return {lo, hi};
}

std::size_t levelset_t::count_zeros() const
{
  std::size_t n = 0;
  for (const auto& [cell, value] : grid)
    n += value == 0;
  return n;
}

void levelset_t::jitter_origin()
{
  const double r = 0.001 * std::sqrt(3.0) * grid_spacing;
  std::lock_guard<std::mutex> lock(jitter_mutex);
  origin = random_point_in_ball(origin, r, jitter_generator);
}

}  // namespace kerfwork
