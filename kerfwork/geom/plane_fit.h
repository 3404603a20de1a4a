#pragma once
// kerfwork::plane_fit_t: the least-squares plane of a set of area-weighted
// triangles, from their accumulated area moments.
//
// A fit made from one triangle holds its area A, first moment A * centroid,
// exact second moment (the integral of x x^T over the triangle) and A times
// its unit normal; fits of several triangles are summed with + or +=.
// fit(ratio) returns the plane through the area centroid whose normal is the
// unit eigenvector of the covariance's smallest eigenvalue (ties go to the
// later eigenvalue), turned to agree with the summed normals. *ratio (when
// given) receives |middle eigenvalue| / smallest: large for a flat set,
// infinite (or NaN) when the smallest is not positive.
//
// An empty fit (area 0) has no centroid: its covariance is NaN, on which the
// eigenvalue iteration of gmm does not converge and throws gmm's error
// (derived from std::logic_error), as it does for any input on which it fails.
// fit is O(1).

#include "kerfwork/base/mat.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/plane.h"

namespace kerfwork {

struct plane_fit_t {
  plane_fit_t() = default;
  explicit plane_fit_t(const triangle_t& triangle);

  plane_fit_t& operator+=(const plane_fit_t& other);
  friend plane_fit_t operator+(plane_fit_t a, const plane_fit_t& b) { return a += b; }

  plane_t fit(double* ratio = nullptr) const;

  double area = 0;
  vec_t<3> first_moment;
  mat_t<3, 3, double> second_moment;
  vec_t<3> normal_sum;
};

}  // namespace kerfwork
