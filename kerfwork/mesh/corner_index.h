#pragma once
// kerfwork::corner_index_t: the corners of a triangle list numbered by exact
// equality of their points, as most STL files repeat every corner bit for bit
// in each triangle that meets it.
//
// add(p) returns the number of p's point: points equal to an earlier one
// (by ==, so 0.0 and -0.0 are one point) get that point's number, and a new
// point gets the next number; points are kept in the order they first came.
// NaN equals nothing, so a corner with a NaN coordinate is always a point of
// its own. `copies` counts the corners each point stands for. Costs: one probe of a small table of recent points per corner and,
// when that misses, of a flat hash table of 32-bit numbers (expected O(1));
// memory about 40 bytes per distinct point.

#include "kerfwork/geom/box.h"

#include <cstdint>
#include <vector>

namespace kerfwork {

class corner_index_t {
public:
  // Room for about n distinct points before the table grows.
  explicit corner_index_t(std::size_t n = 0);

  int add(const vec_t<3>& p);
  // add for each of n points in order, the numbers to `out`; faster than one
  // at a time, as the table is read ahead.
  void add(const vec_t<3>* p, std::size_t n, int* out);

  std::vector<vec_t<3>> points;
  std::vector<int> copies;

  // The box of every corner added (that of the distinct points: equal
  // points differ at most in the sign of a zero), and whether every
  // coordinate was finite. O(points).
  box_t<3> box() const;
  bool finite() const;

private:
  struct slot_t {
    std::uint32_t tag = 0;  // high bits of the hash
    std::int32_t index = -1;
  };
  void grow();
  int insert(const vec_t<3>& p, std::uint64_t h);
  int lookup(const vec_t<3>& p, std::uint64_t h);
  std::vector<slot_t> slots_;
  std::uint64_t mask_ = 0;
  // The last point seen per few hash bits, with its coordinates so that a
  // look costs no read of `points`: neighbouring triangles repeat corners
  // within a few records, so most corners are found here without reaching
  // the large table.
  struct recent_t {
    vec_t<3> p;
    std::int32_t index = -1;
  };
  std::vector<recent_t> recent_;
};

}  // namespace kerfwork
