#pragma once
// The per-call side-sample record shared by the fit to a set of surfaces
// and the refit to several surfaces (surfaces/surface_set_fit.h,
// surfaces/neighbour_refit.h): the per-side arrays of side_sampling.h with
// their corner points and normals, freed when the record goes.

#include "nurbs/surfaces/side_sampling.h"

#include <algorithm>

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
