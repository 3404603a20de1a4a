// corner_index_t: open addressing with linear probing over point numbers; each
// slot keeps the hash's high bits, so most mismatches are settled without
// reading the point.
#include "kerfwork/mesh/corner_index.h"

#include "kerfwork/base/huge_pages.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace kerfwork {

namespace {

std::uint64_t point_hash(const vec_t<3>& p)
{
  // Adding 0.0 turns -0.0 into 0.0: the two compare equal, so they must hash
  // alike. The final mixing spreads the high bits of the coordinates (the low
  // ones are zero for points read as floats) over the whole word.
  std::uint64_t h = 0;
  for (int k = 0; k < 3; ++k)
    h = (h ^ std::bit_cast<std::uint64_t>(p[k] + 0.0)) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

constexpr std::size_t recent_size = 4096;

bool is_finite(const vec_t<3>& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

}  // namespace

corner_index_t::corner_index_t(std::size_t n)
{
  reserve_huge(points, n);
  reserve_huge(copies, n);
  reserve_huge(slots_, std::bit_ceil(std::max<std::size_t>(16, 2 * n)));
  slots_.resize(slots_.capacity());
  mask_ = slots_.size() - 1;
  recent_.resize(recent_size);
}

void corner_index_t::grow()
{
  std::vector<slot_t> old;
  reserve_huge(old, 2 * slots_.size());
  old.resize(old.capacity());
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const slot_t& s : old) {
    if (s.index < 0)
      continue;
    std::uint64_t i = point_hash(points[s.index]) & mask_;
    while (slots_[i].index >= 0)
      i = (i + 1) & mask_;
    slots_[i] = s;
  }
}

box_t<3> corner_index_t::box() const
{
  box_t<3> b;
  for (const vec_t<3>& p : points)
    b.extend(p);
  return b;
}

bool corner_index_t::finite() const { return std::all_of(points.begin(), points.end(), is_finite); }

int corner_index_t::add(const vec_t<3>& p) { return insert(p, point_hash(p)); }

void corner_index_t::add(const vec_t<3>* p, std::size_t n, int* out)
{
  // Four steps per point, each some points behind the one before, so that
  // what a step reads was fetched while the points between were handled: the
  // hash (and a fetch of its recent point), the look at the recent point
  // (and a fetch of the table slot when it does not answer), the look at the
  // slot (and a fetch of the point it names and of its count), and the
  // number. A number found ahead stays right: points never change once
  // numbered; slots looked at ahead only guide fetches.
  constexpr std::size_t look_lag = 16, point_lag = 48, number_lag = 80, ring = 128;
  std::uint64_t h[ring];
  std::int32_t known[ring];  // the point's number when a recent point equals it
  for (std::size_t k = 0; k < n + number_lag; ++k) {
    if (k >= number_lag) {
      const std::size_t j = k - number_lag;
      if (const std::int32_t found = known[j % ring]; found >= 0) {
        ++copies[found];
        out[j] = found;
      } else {
        out[j] = insert(p[j], h[j % ring]);
      }
    }
    if (k >= point_lag && k - point_lag < n) {
      const std::size_t j = k - point_lag;
      std::int32_t named = known[j % ring];
      if (named < 0)
        named = slots_[h[j % ring] & mask_].index;
      if (named >= 0) {
        __builtin_prefetch(points.data() + named);
        __builtin_prefetch(copies.data() + named);
      }
    }
    if (k >= look_lag && k - look_lag < n) {
      const std::size_t j = k - look_lag;
      const recent_t& recent = recent_[(h[j % ring] >> 20) & (recent_size - 1)];
      known[j % ring] = recent.index >= 0 && recent.p == p[j] ? recent.index : -1;
      if (known[j % ring] < 0)
        __builtin_prefetch(&slots_[h[j % ring] & mask_]);
    }
    if (k < n) {
      const std::uint64_t hash = h[k % ring] = point_hash(p[k]);
      __builtin_prefetch(&recent_[(hash >> 20) & (recent_size - 1)]);
    }
  }
}

int corner_index_t::insert(const vec_t<3>& p, std::uint64_t h)
{
  recent_t& recent = recent_[(h >> 20) & (recent_size - 1)];
  if (recent.index >= 0 && recent.p == p) {
    ++copies[recent.index];
    return recent.index;
  }
  const int found = lookup(p, h);
  recent = {p, found};
  return found;
}

int corner_index_t::lookup(const vec_t<3>& p, std::uint64_t h)
{
  if (2 * (points.size() + 1) > slots_.size())
    grow();
  const std::uint32_t tag = std::uint32_t(h >> 32);
  std::uint64_t i = h & mask_;
  for (; slots_[i].index >= 0; i = (i + 1) & mask_)
    if (slots_[i].tag == tag && points[slots_[i].index] == p) {
      ++copies[slots_[i].index];
      return slots_[i].index;
    }
  const int n = int(points.size());
  slots_[i] = {tag, n};
  points.push_back(p);
  copies.push_back(1);
  return n;
}

}  // namespace kerfwork
