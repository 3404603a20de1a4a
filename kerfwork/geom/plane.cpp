#include "kerfwork/geom/plane.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"

#define GMM_USES_LAPACK
#include <gmm/gmm.h>
#include <gmm/gmm_lapack_interface.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kerfwork {

double plane_signed_distance(const vec_t<3>& p, const plane_t& plane)
{
  return dot(plane.o - p, plane.n) / length(plane.n);
}

double plane_distance(const vec_t<3>& p, const plane_t& plane) { return std::abs(plane_signed_distance(p, plane)); }

vec_t<3> project_onto_plane(const plane_t& plane, const vec_t<3>& p)
{
  return p - (dot(p - plane.o, plane.n) / dot(plane.n, plane.n)) * plane.n;
}

int intersect_segment_plane(vec_t<3>* out, const vec_t<3>& p0, const vec_t<3>& p1, const plane_t& plane)
{
  const vec_t<3> d = p1 - p0;
  const double c = dot(d, plane.n);
  const double u = dot(plane.o - p0, plane.n);
  if (std::abs(c) < 1e-8)
    return u == 0.0 ? 2 : 0;
  const double t = u / c;
  if (out)
    *out = p0 + t * d;
  return 0.0 <= t && t <= 1.0 ? 1 : 0;
}

vec_t<3> line_plane_intersection(const plane_t& plane, const vec_t<3>& p0, const vec_t<3>& p1)
{
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  vec_t<3> x(nan, nan, nan);  // stays so when the line runs parallel to the plane, off it
  if (intersect_segment_plane(&x, p0, p1, plane) == 2)
    return {inf, inf, inf};
  return x;
}

namespace {

int sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// The crossing of edge a-b, whose ends lie strictly on opposite sides. The
// segment test's absolute parallel tolerance can refuse an edge shorter than
// 1e-8 (and rounding can put t just outside [0, 1]); the corners' distances
// then still give the crossing, so sliver triangles cannot fail a cut.
vec_t<3> edge_crossing(const vec_t<3>& a, const vec_t<3>& b, double da, double db, const plane_t& plane)
{
  vec_t<3> x;
  if (intersect_segment_plane(&x, a, b, plane) == 1)
    return x;
  return a + (da / (da - db)) * (b - a);
}

}  // namespace

bool is_intersect_triangle_plane(const triangle_t& tri, const plane_t& plane, segment3_t& out)
{
  double d[3];
  for (int i = 0; i < 3; ++i)
    d[i] = plane_signed_distance(tri[i], plane);
  const double eps = 1e-11 * std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])});
  if (std::abs(d[0]) < eps || std::abs(d[1]) < eps || std::abs(d[2]) < eps)
    throw degeneracy_error(
      format("is_intersect_triangle_plane: degenerate triangle/plane intersection: %g %g %g", d[0], d[1], d[2]));

  const int s0 = sign_of(d[0]), s1 = sign_of(d[1]), s2 = sign_of(d[2]);
  if (s0 == s1 && s1 == s2)
    return false;
  int lone;
  if (s0 != s1)
    lone = s1 != s2 ? 1 : 0;
  else
    lone = 2;
  const int first = lone == 0 ? 1 : 0;
  const int second = lone == 2 ? 1 : 2;
  out.p0 = edge_crossing(tri[lone], tri[first], d[lone], d[first], plane);
  out.p1 = edge_crossing(tri[lone], tri[second], d[lone], d[second], plane);
  return true;
}

namespace {

// Economy SVD A = U diag(sigma) Vt of the m x 3 matrix A (jobs "S": U is
// m x r, Vt is r x 3, r = min(m, 3)). The workspace is queried from LAPACK, as
// a fixed size is too small for tall matrices.
void economy_svd(gmm::dense_matrix<double>& a, gmm::dense_matrix<double>& u, gmm::dense_matrix<double>& vt,
                 std::vector<double>& sigma)
{
  int m = int(gmm::mat_nrows(a)), n = int(gmm::mat_ncols(a));
  int r = std::min(m, n);
  sigma.assign(r, 0.0);
  gmm::resize(u, m, r);
  gmm::resize(vt, r, n);
  char job = 'S';
  int info = 0, lwork = -1;
  double query = 0.0;
  gmm::dgesvd_(&job, &job, &m, &n, &a(0, 0), &m, sigma.data(), &u(0, 0), &m, &vt(0, 0), &r, &query, &lwork,
               &info);
  lwork = std::max(1, int(query));
  std::vector<double> work(lwork);
  gmm::dgesvd_(&job, &job, &m, &n, &a(0, 0), &m, sigma.data(), &u(0, 0), &m, &vt(0, 0), &r, work.data(),
               &lwork, &info);
  if (info != 0)
    throw degeneracy_error(format("least_squares_point: singular value decomposition failed (%d)", info));
}

}  // namespace

vec_t<3> least_squares_point(const std::vector<plane_t>& planes, double tol, double* singular_product)
{
  const size_t m = planes.size();
  if (m == 0) {
    if (singular_product)
      *singular_product = 1.0;
    return {};
  }
  vec_t<3> c;
  for (const plane_t& p : planes)
    c += p.o;
  c /= double(m);

  gmm::dense_matrix<double> a(m, 3);
  std::vector<double> b(m);
  for (size_t i = 0; i < m; ++i) {
    for (int j = 0; j < 3; ++j)
      a(i, j) = planes[i].n[j];
    b[i] = dot(planes[i].o - c, planes[i].n);
  }
  gmm::dense_matrix<double> u, vt;
  std::vector<double> sigma;
  economy_svd(a, u, vt, sigma);

  if (singular_product) {
    double product = 1.0;
    for (double s : sigma)
      product *= s;
    *singular_product = product;
  }

  // x = V diag(sigma+) U^T b
  std::vector<double> utb(sigma.size());
  gmm::mult(gmm::transposed(u), b, utb);
  for (size_t k = 0; k < sigma.size(); ++k)
    utb[k] = sigma[k] < tol ? 0.0 : utb[k] / sigma[k];
  std::vector<double> x(3);
  gmm::mult(gmm::transposed(vt), utb, x);
  return c + vec_t<3>(x[0], x[1], x[2]);
}

}  // namespace kerfwork
