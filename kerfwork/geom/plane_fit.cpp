/*
 * Reduces each triangle to integrals over its surface, which simply add up, and solves for the
 * plane from the sums alone. Triangles can therefore be merged in any grouping, up to rounding,
 * and fit never needs them again.
 */
#include "kerfwork/geom/plane_fit.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/triangle.h"

#include <gmm/gmm.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace kerfwork {

plane_fit_t::plane_fit_t(const triangle_t& t)
{
  const double a = triangle_area(t);
  area = a;
  first_moment = (a / 3) * (t[0] + t[1] + t[2]);
  normal_sum = a * triangle_normal(t);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      // Integrates x x^T exactly: the weights of the nine corner pairs add up to 3 * a/6 + 6 *
      // a/12 = a.
      const double w = i == j ? a / 6 : a / 12;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
          second_moment(k, l) += w * t[i][k] * t[j][l];
    }
}

plane_fit_t& plane_fit_t::operator+=(const plane_fit_t& other)
{
  area += other.area;
  first_moment += other.first_moment;
  second_moment += other.second_moment;
  normal_sum += other.normal_sum;
  return *this;
}

plane_t plane_fit_t::fit(double* ratio) const
{
  const vec_t<3> c = first_moment / area;
  gmm::dense_matrix<double> covariance(3, 3);
  // Moves the second moment from the origin to the centroid.
  for (int k = 0; k < 3; ++k)
    for (int l = 0; l < 3; ++l)
      covariance(k, l) = second_moment(k, l) / area - c[k] * c[l];

  std::vector<double> lambda_v(3);
  gmm::dense_matrix<double> eigenvectors(3, 3);
  gmm::symmetric_qr_algorithm(covariance, lambda_v, eigenvectors, 3 * std::numeric_limits<double>::epsilon());
  KERFWORK_ASSERT(lambda_v.size() == 3);

  const double l0 = lambda_v[0], l1 = lambda_v[1], l2 = lambda_v[2];
  // Chosen before the sort below, which breaks the pairing of lambda_v[i] with eigenvector column
  // i.
  const int smallest = l0 < l1 ? (l0 < l2 ? 0 : 2) : (l1 < l2 ? 1 : 2);
  vec_t<3> n(eigenvectors(0, smallest), eigenvectors(1, smallest), eigenvectors(2, smallest));
  // An eigenvector's sign is arbitrary, so the summed triangle normals decide it.
  if (dot(n, normal_sum) < 0)
    n = -n;

  if (ratio != nullptr) {
    std::sort(lambda_v.begin(), lambda_v.end());
    // Division by a zero smallest eigenvalue is meant: a perfectly flat set
    // is infinitely flat.
    *ratio = std::abs(lambda_v[1]) / (lambda_v[0] > 0 ? lambda_v[0] : 0.0);
  }
  return {c, n};
}

}  // namespace kerfwork
