#pragma once
// Storage helpers shared by the side sampling, the fit to a set of surfaces
// and the refit to several surfaces (cci/side_sampling.h,
// brep/surface_set_fit.h, brep/neighbour_refit.h), and their
// per-call side-sample record: the per-side arrays of side_sampling.h with
// their corner points and normals, freed when the record goes.

#include "nurbs/cci/side_sampling.h"
#include "nurbs/core/hooks.h"

#include <algorithm>
#include <cstddef>

// A zeroed array of count (at least one) records from the memory hooks,
// null when memory runs out; nu_set_fit_release frees it with the same
// count and clears the pointer.
template <typename T>
T* nu_set_fit_zeroed(int count)
{
  const std::size_t size = sizeof(T) * static_cast<std::size_t>(std::max(count, 1));
  void* raw = nu_al_mem(size);
  if (raw) std::fill_n(static_cast<char*>(raw), size, 0);
  return static_cast<T*>(raw);
}

template <typename T>
void nu_set_fit_release(T** block, int count)
{
  void* raw = *block;
  if (raw) nu_dal_mem(&raw, sizeof(T) * static_cast<std::size_t>(std::max(count, 1)));
  *block = nullptr;
}

struct nu_spline;

// A starting boundary spline: 3-D, one span on [0, 1] of degree m (cubic
// below 2), open, every control point zero. Null when memory runs out.
nu_spline* nu_set_fit_start_spline(int m);

struct nu_side_samples {
  int pieces[4] = {1, 1, 1, 1};
  int* counts[4] = {};
  double*** pts[4] = {};
  double*** nmls[4] = {};
  int* ocounts[4] = {};
  double*** offs[4] = {};
  double corner[4][3] = {}, normal[4][3] = {};
  double* cornerPts[4] = {corner[0], corner[1], corner[2], corner[3]};
  double* cornerNmls[4] = {normal[0], normal[1], normal[2], normal[3]};
  bool allocated = false;

  // One piece per side unless given.
  explicit nu_side_samples(const int* given)
  {
    if (given) std::copy(given, given + 4, pieces);
  }
  nu_side_samples(const nu_side_samples&) = delete;
  nu_side_samples& operator=(const nu_side_samples&) = delete;
  // The zeroed slot arrays; false when memory runs out.
  bool allocate() { return allocated = nu_side_arrays_alloc(pieces, counts, pts, nmls, ocounts, offs) == 0; }
  ~nu_side_samples()
  {
    if (allocated) nu_side_arrays_free(pieces, counts, pts, nmls, ocounts, offs);
  }
};
