// Symmetry planes by iterative closest points against the mirror image. The
// rotation step is Horn's closed-form absolute orientation with unit
// quaternions (B. K. P. Horn, J. Opt. Soc. Am. A 4(4), 1987).

#include "kerfwork/lattice/symmetry.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/parallel_for.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/lattice/strand.h"
#include "kerfwork/mesh/coordinate_check.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <gmm/gmm.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>

namespace kerfwork {

std::vector<vec_t<3>> symmetry_directions()
{
  const double phi = (1 + std::sqrt(5.0)) / 2;
  std::vector<vec_t<3>> directions;
  for (double i : {-1.0, 1.0})
    for (double j : {-1.0, 1.0})
      for (const vec_t<3>& d : {vec_t<3>(i, j, -1), vec_t<3>(i, j, 1), vec_t<3>(0, i / phi, j * phi),
                                vec_t<3>(i / phi, j * phi, 0), vec_t<3>(i * phi, 0, j / phi)})
        directions.push_back(normalized(d));
  return directions;
}

namespace {

constexpr double degrees_per_radian = 180 / std::numbers::pi;

// The rotation angle of a unit quaternion with scalar part w, in radians;
// rounding may put w a hair beyond ±1.
double rotation_angle(double w) { return 2 * std::acos(std::clamp(w, -1.0, 1.0)); }

// "[x,y,z]".
std::string bracketed(const vec_t<3>& v)
{
  std::ostringstream out;
  out << '[' << v[0] << ',' << v[1] << ',' << v[2] << ']';
  return out.str();
}

// The live vertices of a mesh with their weights (a third of the area of
// their live faces), their centroid and spread.
struct weighted_points_t {
  std::vector<vec_t<3>> points;
  std::vector<double> weights;
  double total = 0;
  vec_t<3> centroid;

  // Σ w |p - centroid|² / total.
  double spread() const
  {
    double sum = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
      sum += weights[i] * length_squared(points[i] - centroid);
    return sum / total;
  }
};

weighted_points_t weighted_points(const mesh_t& mesh, const char* role)
{
  const mesh_errors_t bad = coordinate_errors(mesh);
  if (!bad.empty())
    throw data_error(std::string("icp_align: the ") + role + " mesh has " + bad.front()->message());
  std::vector<double> vertex_weight(mesh.n_vertices(), 0.0);
  for (const auto f : mesh.faces()) {
    if (mesh.status(f).deleted())
      continue;
    const double third = face_area(mesh, f) / 3;
    for (const auto v : mesh.fv_range(f))
      vertex_weight[v.idx()] += third;
  }
  weighted_points_t wp;
  for (const auto v : mesh.vertices()) {
    if (mesh.status(v).deleted())
      continue;
    const double w = vertex_weight[v.idx()];
    wp.points.push_back(to_vec(mesh.point(v)));
    wp.weights.push_back(w);
    wp.total += w;
    wp.centroid += w * wp.points.back();
  }
  if (!(wp.total > 0) || !std::isfinite(wp.total))
    throw data_error(std::string("icp_align: the ") + role + " mesh has no face of positive area");
  wp.centroid /= wp.total;
  return wp;
}

// The closest point of the target surface to every source point placed by
// the rotation; the queries run in blocks on several threads, each block
// writing its own slots.
void closest_points(const abb_tree_t<3, 2>& tree, const weighted_points_t& source, const vec_t<3>& target_centroid,
                    const quat& rotation, std::vector<vec_t<3>>& placed, std::vector<vec_t<3>>& closest)
{
  const std::size_t n = source.points.size(), block = 2048;
  placed.resize(n);
  closest.resize(n);
  parallel_for((n + block - 1) / block, [&](std::size_t b) {
    for (std::size_t i = b * block; i < std::min(n, (b + 1) * block); ++i) {
      placed[i] = target_centroid + rotation.rotate(source.points[i] - source.centroid);
      const auto* leaf = tree.closest_within(placed[i], std::numeric_limits<double>::infinity());
      if (!leaf)
        throw data_error("icp_align: no closest point on the target (a rotation that is not finite)");
      closest[i] = triangle_closest_point(placed[i], leaf->element);
    }
  });
}

// The eigenvector of the largest eigenvalue (the first on a tie) of Horn's
// matrix of the cross-covariance S, as (w, x, y, z).
quat horn_rotation(const mat_t<3>& S)
{
  const double xx = S(0, 0), xy = S(0, 1), xz = S(0, 2), yx = S(1, 0), yy = S(1, 1), yz = S(1, 2), zx = S(2, 0),
               zy = S(2, 1), zz = S(2, 2);
  const double rows[4][4] = {{xx + yy + zz, yz - zy, zx - xz, xy - yx},
                             {yz - zy, xx - yy - zz, xy + yx, zx + xz},
                             {zx - xz, xy + yx, -xx + yy - zz, yz + zy},
                             {xy - yx, zx + xz, yz + zy, -xx - yy + zz}};
  gmm::dense_matrix<double> N(4, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      N(r, c) = rows[r][c];
  std::vector<double> eigenvalues(4);
  gmm::dense_matrix<double> eigenvectors(4, 4);
  gmm::symmetric_qr_algorithm(N, eigenvalues, eigenvectors, 1e-10);
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (eigenvalues[i] > eigenvalues[largest])
      largest = i;
  return quat(eigenvectors(0, largest), eigenvectors(1, largest), eigenvectors(2, largest), eigenvectors(3, largest));
}

}  // namespace

bool icp_align(const mesh_t& source, const mesh_t& target, vec_t<3>& translation, quat& rotation, double& scale,
               double& error, double tolerance, int max_iterations)
{
  const double tol = tolerance * std::numbers::pi / 180;
  const weighted_points_t A = weighted_points(source, "source");
  const weighted_points_t B = weighted_points(target, "target");
  const abb_tree_t<3, 2> tree = mesh_triangle_tree(target);
  log_out() << "computed translation: " << bracketed(B.centroid - A.centroid) << std::endl;

  quat l = rotation, h = rotation, best;
  double best_error = std::numeric_limits<double>::infinity();
  std::vector<vec_t<3>> placed, closest;
  // Counted in 64 bits so that max_iterations = INT_MAX cannot overflow them.
  long long n = 0;
  for (long long i = 0;; ++i) {
    closest_points(tree, A, B.centroid, l, placed, closest);
    double err = 0;
    mat_t<3> S;
    for (std::size_t v = 0; v < placed.size(); ++v) {
      const double w = A.weights[v];
      err += w * length_squared(placed[v] - closest[v]);
      const vec_t<3> a = A.points[v] - A.centroid, b = closest[v] - B.centroid;
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
          S(r, c) += w * a[r] * b[c];
    }
    err /= A.total;
    if (err < best_error) {
      best_error = err;
      best = l;
    }
    const double turned = rotation_angle((h.conjugate() * l).w);
    log_out() << "iter " << i << ", error " << err << ", angle diff " << turned * degrees_per_radian << ", angle "
              << rotation_angle(l.w) * degrees_per_radian << std::endl;
    if (i >= 1 && std::abs(turned) < tol) {
      n = i;
      break;
    }
    if (i > max_iterations) {
      n = i + 1;
      break;
    }
    h = l;
    l = horn_rotation(S);
  }
  log_out() << "computed rotation: " << rotation_angle(best.w) * degrees_per_radian << " around "
            << bracketed(best.v) << " in " << n << " iterations." << std::endl;

  rotation = best;
  translation = B.centroid - best.rotate(A.centroid);
  scale = std::sqrt(B.spread() / A.spread());
  log_out() << "computed scale: " << scale << std::endl;
  error = best_error;
  log_out() << "final error: " << error << std::endl;
  return n <= max_iterations;
}

namespace {

// The mesh mirrored through the plane (faces reversed, so it faces outwards).
mesh_t mirror_image(const mesh_t& mesh, const plane_t& plane)
{
  mesh_t mirrored = mesh;
  reflect_mesh(mirrored, plane);
  return mirrored;
}

// Moves the plane by half of the alignment x -> rotation x + translation
// that carried the mesh onto its mirror image: its point by half of the
// point's own displacement, its normal turned back by half the rotation.
// The point's displacement, not the bare translation: the rotation turns
// about the world origin, so a mesh away from the origin would otherwise
// get a plane shifted off its centroid by the rotation alone.
void apply_half_motion(plane_t& plane, const vec_t<3>& translation, const quat& rotation)
{
  plane.o = plane.o - (rotation.rotate(plane.o) + translation - plane.o) / 2.0;
  const double theta = rotation_angle(rotation.w);
  const vec_t<3> axis = normalized(rotation.v);
  const quat half(std::cos(theta / 4), std::sin(theta / 4) * axis);
  plane.n = half.conjugate().rotate(plane.n);
}

}  // namespace

plane_t detect_symmetry_plane(const mesh_t& mesh)
{
  plane_t plane{mesh_centroid(mesh), vec_t<3>(0.0, 0.0, 1.0)};
  const mesh_t mirror = mirror_image(mesh, plane);

  quat best;
  double best_error = std::numeric_limits<double>::infinity();
  vec_t<3> t;
  double s = 0, err = 0;
  for (const vec_t<3>& d : symmetry_directions()) {
    quat q = rotation_between(vec_t<3>(0.0, 0.0, 1.0), d);
    icp_align(mesh, mirror, t, q, s, err, 1, 20);
    if (err < best_error) {
      best = q;
      best_error = err;
    }
  }
  log_out() << "symmetry detection, best error: " << best_error << std::endl;

  icp_align(mesh, mirror, t, best, s, err, 0.01, 100);
  log_out() << "symmetry detection, final error: " << err << std::endl;
  apply_half_motion(plane, t, best);
  plane.n = normalized(plane.n);
  return plane;
}

plane_t snap_global_symmetry_plane(const mesh_t& mesh, const vec_t<3>& normal)
{
  plane_t plane{mesh_centroid(mesh), normalized(normal)};
  const mesh_t mirror = mirror_image(mesh, plane);
  quat q;
  vec_t<3> t;
  double s = 0, err = 0;
  icp_align(mesh, mirror, t, q, s, err, 0.01, 100);
  apply_half_motion(plane, t, q);
  KERFWORK_ASSERT_AS(std::abs(length(plane.n) - 1) < 1e-10, "abs(len(plane.n) - 1) < 1e-10");
  return plane;
}

}  // namespace kerfwork
