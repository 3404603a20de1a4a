// Snapping the face planes of a polygon mesh: normals onto coordinate axes,
// nearly perpendicular neighbours onto exact right angles (an iterated
// linearised least-squares correction), and nearly coplanar faces onto common
// planes. Only face points and normals change.
#include "kerfwork/plate_joinery/polymesh.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/plane_fit.h"
#include "kerfwork/geom/polygon.h"

#define GMM_USES_LAPACK
#include <gmm/gmm.h>
#include <gmm/gmm_lapack_interface.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <set>
#include <unordered_set>

namespace kerfwork {

namespace {

using face_t = polymesh_t::face_t;
using edge_t = polymesh_t::edge_t;
using key_t = disjoint_sets_t::key_t;

// A face's address serves as its key in the disjoint sets, so keys are valid only as long as the
// faces stay alive and in place.
key_t key_of(const face_t* face) { return reinterpret_cast<key_t>(face); }
// Only for keys made by key_of, such as the representative that find() returns for a group of
// faces.
face_t* face_of(key_t key) { return reinterpret_cast<face_t*>(key); }

// Each undirected edge once, through the directed edge of smaller id.
bool first_of_pair(const edge_t* e)
{
  // Should both directions carry the same id, the addresses break the tie, so exactly one of the
  // two is still chosen.
  return e->id < e->opposite->id || (e->id == e->opposite->id && e < e->opposite);
}

double largest_side(const box_t<3>& box)
{
  const vec_t<3> d = box.dims();
  return std::max({d.x(), d.y(), d.z()});
}

// The minimum-norm least-squares solution of J x = b (J is m x n, m >= 1),
// dropping the singular values at most 1e-4 times the largest.
std::vector<double> solve_min_norm(gmm::dense_matrix<double> j, const std::vector<double>& b)
{
  // LAPACK takes every argument by address, so the sizes have to be plain int variables. The
  // matrix is a by-value parameter because the decomposition overwrites it.
  int m = static_cast<int>(gmm::mat_nrows(j)), n = static_cast<int>(gmm::mat_ncols(j));
  int r = std::min(m, n);
  std::vector<double> sigma(r);
  gmm::dense_matrix<double> u(m, r), vt(r, n);
  char job = 'S';
  int info = 0, lwork = -1;
  double query = 0;
  // With lwork = -1 this call decomposes nothing and only writes the best workspace size into
  // query; the second call does the work.
  gmm::dgesvd_(&job, &job, &m, &n, &j(0, 0), &m, sigma.data(), &u(0, 0), &m, &vt(0, 0), &r, &query, &lwork, &info);
  lwork = std::max(1, static_cast<int>(query));
  std::vector<double> work(lwork);
  gmm::dgesvd_(&job, &job, &m, &n, &j(0, 0), &m, sigma.data(), &u(0, 0), &m, &vt(0, 0), &r, work.data(), &lwork,
               &info);
  if (info != 0)
    throw data_error(format("snap_to_orthogonal: singular value decomposition failed (%d)", info));
  std::vector<double> x(n, 0.0);
  for (int k = 0; k < r; ++k) {
    // The singular values come sorted in descending order, so sigma[0] is the largest. The
    // comparison includes equality, so an all-zero matrix skips every term and returns x = 0
    // instead of dividing by zero.
    if (std::abs(sigma[k]) <= 1e-4 * sigma[0])
      continue;
    // Projects b onto the k-th left vector; divided by sigma[k], this is the weight of the k-th
    // right vector in x. Directions that were skipped add nothing, which keeps the norm minimal.
    double ub = 0;
    for (int i = 0; i < m; ++i)
      ub += u(i, k) * b[i];
    for (int c = 0; c < n; ++c)
      x[c] += ub / sigma[k] * vt(k, c);
  }
  return x;
}

// The nearly perpendicular edges and the faces they move.
struct orthogonal_edges_t {
  // Holds one directed edge per undirected edge, whereas `set` holds both directions so that
  // membership can be tested from either side.
  std::vector<edge_t*> list;
  std::unordered_set<const edge_t*> set;
  std::vector<face_t*> mobile;  // in first-seen order
  std::unordered_set<const face_t*> mobile_set;
};

// For unit normals the value is the sine of the deviation from a right angle, so 0.01 is about
// 0.57 degrees. An empty list gives 0.
double largest_orthogonal_error(const std::vector<edge_t*>& list)
{
  double error = 0;
  for (const edge_t* e : list)
    error = std::max(error, std::abs(dot(e->face->normal, e->opposite->face->normal)));
  return error;
}

// Joins the two caps of every box-like edge: at both ends the edge meets
// exactly the same two further faces, across nearly perpendicular edges.
void join_caps(const polymesh_t::edge_set_t& edges, const orthogonal_edges_t& orth, disjoint_sets_t& groups)
{
  for (edge_t* e : edges) {
    // u lies across the edge that follows e, at its end, and w across the edge that precedes it,
    // at its start. On a vertical box edge these are the top and the bottom.
    const face_t* u = e->next->opposite->face;
    const face_t* w = e->prev->opposite->face;
    // Seen from the opposite side the roles swap: its prev touches the end of e and its next the
    // start. Agreement on both means that only three faces meet at either end.
    if (e->opposite->prev->opposite->face != u || e->opposite->next->opposite->face != w)
      continue;
    // Both caps are then nearly perpendicular to the same two faces and so nearly parallel to each
    // other, whatever parallel_tolerance says.
    if (orth.set.count(e->next->opposite) && orth.set.count(e->opposite->prev->opposite) &&
        orth.set.count(e->prev->opposite) && orth.set.count(e->opposite->next->opposite))
      groups.join(key_of(u), key_of(w));
  }
}

// The length of the cross product is the sine of the angle between unit normals and ignores their
// sign, so opposite faces of a plate join too. Joining is transitive: a chain of small deviations
// can put faces into one group that differ by more than the tolerance. A tolerance of 0 joins
// nothing here.
void join_parallel(const std::vector<face_t*>& faces, double parallel_tolerance, disjoint_sets_t& groups)
{
  for (std::size_t i = 0; i < faces.size(); ++i)
    for (std::size_t j = i + 1; j < faces.size(); ++j)
      if (length_squared(cross(faces[i]->normal, faces[j]->normal)) < parallel_tolerance * parallel_tolerance)
        groups.join(key_of(faces[i]), key_of(faces[j]));
}

}  // namespace

void polymesh_t::snap_to_axis_aligned(double tolerance)
{
  // Logged together, the largest snapped and the smallest skipped deviation show how clearly the
  // tolerance separates the two kinds of faces.
  double max_snapped = 0, min_skipped = std::numeric_limits<double>::infinity();
  for (face_t* face : faces) {
    const vec_t<3>& n = face->normal;
    // Finds the axis with the largest component; on a tie the lower axis stays.
    int k = 0;
    for (int i = 1; i < 3; ++i)
      if (std::abs(n[i]) > std::abs(n[k]))
        k = i;
    vec_t<3> a;
    // Keeps the side the face looks to: (0.02, -0.9998, 0) selects the y axis and becomes (0, -1,
    // 0), with d about 0.02.
    a[k] = n[k] > 0 ? 1.0 : n[k] < 0 ? -1.0 : 0.0;
    const double d = length(n - a);
    if (d <= tolerance) {
      // n refers to this same normal, so d has to be computed before the assignment.
      face->normal = a;
      max_snapped = std::max(max_snapped, d);
    } else {
      min_skipped = std::min(min_skipped, d);
    }
  }
  std::ostream& out = log_out();
  out << "snap_to_axis_aligned:\n" << "  error before = " << max_snapped << "\n";
  if (std::isfinite(min_skipped))
    out << "  skipped error = " << min_skipped;
  else
    out << "  nothing skipped";
  out << "\n";
  // Vertex positions obtained with the old normals must not outlive the change.
  clear_points();
}

// Works on groups of parallel faces instead of single faces: each group has one normal, and
// repeated small corrections drive the dot products of neighbouring groups to zero. Returns true
// only on convergence. A false result does not mean an unchanged mesh, because the normals written
// by completed iterations stay.
bool polymesh_t::snap_to_orthogonal(double orthogonal_tolerance, double parallel_tolerance,
                                    double convergence_tolerance, int max_iterations)
{
  // Clearing up front is enough, because nothing below reads vertex positions while the normals
  // change.
  clear_points();
  std::ostream& out = log_out();
  double initial_error = 0, skipped = std::numeric_limits<double>::infinity();
  orthogonal_edges_t orth;
  for (edge_t* e : edges) {
    if (!first_of_pair(e))
      continue;
    const double d = std::abs(dot(e->face->normal, e->opposite->face->normal));
    if (d <= orthogonal_tolerance) {
      orth.list.push_back(e);
      orth.set.insert(e);
      orth.set.insert(e->opposite);
      for (face_t* f : {e->face, e->opposite->face})
        if (orth.mobile_set.insert(f).second)
          orth.mobile.push_back(f);
      initial_error = std::max(initial_error, d);
    } else {
      skipped = std::min(skipped, d);
    }
  }
  out << "snapping to orthogonal faces:\n";
  out << "  " << orth.list.size() << " out of " << edges.size() / 2 << " edges are nearly orthogonal\n";
  out << "  initial error = " << initial_error << "\n";
  if (std::isfinite(skipped))
    out << "  skipped error = " << skipped << "\n";

  // Both joins must be complete before any find() below, since a later join could change the
  // representatives used as keys.
  disjoint_sets_t groups;
  join_caps(edges, orth, groups);
  join_parallel(std::vector<face_t*>(faces.begin(), faces.end()), parallel_tolerance, groups);

  std::set<std::pair<key_t, key_t>> group_pairs;
  std::unordered_map<key_t, int> neighbor_count;
  for (edge_t* e : orth.list) {
    const key_t a = groups.find(key_of(e->face)), b = groups.find(key_of(e->opposite->face));
    // Ordering the two keys makes (a, b) and (b, a) the same entry, so the counts are of distinct
    // neighbouring groups, however many edges two groups share.
    if (group_pairs.emplace(std::min(a, b), std::max(a, b)).second) {
      ++neighbor_count[a];
      ++neighbor_count[b];
    }
  }
  // A leaf group has a single neighbouring group. It can be made perpendicular by one projection
  // afterwards, so it is kept out of the linear system.
  const auto is_leaf = [&](const face_t* f) { return neighbor_count[groups.find(key_of(f))] == 1; };

  int leaves = 0;
  std::unordered_map<key_t, int> normal_index;
  std::vector<vec_t<3>> normals;
  for (face_t* f : orth.mobile) {
    const key_t g = groups.find(key_of(f));
    if (neighbor_count[g] == 1) {
      ++leaves;
      continue;
    }
    // Numbers the groups that are not leaves in first-seen order; the number is also the group's
    // position among the unknowns.
    auto [it, added] = normal_index.emplace(g, static_cast<int>(normals.size()));
    if (added)
      normals.emplace_back();
    vec_t<3>& w = normals[it->second];
    // Normals are turned to the side of the running sum before being added, so that (0,0,1) and
    // (0,0,-1) of a plate add up to (0,0,2) instead of cancelling. The first one meets a zero sum
    // and is added as it is.
    w += dot(f->normal, w) >= 0 ? f->normal : -f->normal;
  }
  for (vec_t<3>& n : normals)
    n = normalized(n);
  out << "  faces " << faces.size() << ", mobile faces " << orth.mobile.size() << ", groups " << normals.size()
      << ", leaves " << leaves << "\n";

  // Translates keys into indices of normals and leaves out pairs with a leaf, which have no entry
  // in normal_index.
  std::vector<std::pair<int, int>> pruned;
  for (const auto& [a, c] : group_pairs) {
    const auto ia = normal_index.find(a), ic = normal_index.find(c);
    if (ia != normal_index.end() && ic != normal_index.end())
      pruned.emplace_back(ia->second, ic->second);
  }
  out << "  unique neighbors " << group_pairs.size() << ", pruned neighbors " << pruned.size() << "\n";
  // Without a pair of groups there is no system to solve: nothing to snap.
  if (pruned.empty())
    return false;

  const int groups_count = static_cast<int>(normals.size());
  for (int i = 0; i < max_iterations; ++i) {
    std::vector<mat_t<3, 2>> frames;
    for (const vec_t<3>& n : normals) {
      // The tangent frames are rebuilt in every iteration, because a correction is expressed in
      // the plane perpendicular to the current normal.
      const vec_t<3> t1 = perpendicular(n);
      frames.push_back(mat_t<3, 2>::from_columns(t1, cross(n, t1)));
    }
    // One row per neighbouring pair and two unknowns per group, the tangential shifts of its
    // normal.
    gmm::dense_matrix<double> j(pruned.size(), 2 * groups_count);
    std::vector<double> b(pruned.size());
    for (std::size_t r = 0; r < pruned.size(); ++r) {
      const auto [a, c] = pruned[r];
      // To first order, shifting both normals changes their dot product by ja times the shift of a
      // plus jc times the shift of c. Each row asks for that change to cancel the present value: a
      // dot product of 0.02 gives b = -0.02.
      const vec_t<2> ja = frames[a].transpose() * normals[c], jc = frames[c].transpose() * normals[a];
      for (int k = 0; k < 2; ++k) {
        j(r, 2 * a + k) += ja[k];
        j(r, 2 * c + k) += jc[k];
      }
      b[r] = -dot(normals[a], normals[c]);
    }
    // Turning all normals together leaves every dot product as it is, so the system does not
    // determine the solution by itself. The minimum-norm choice moves the normals as little as
    // possible.
    const std::vector<double> x = solve_min_norm(j, b);
    double norm = 0;
    for (double v : x)
      norm += v * v;
    norm = std::sqrt(norm);
    out << "  normal delta norm = " << norm << "\n";
    // The linearisation holds only for small shifts, so a large step ends the attempt before it is
    // applied.
    if (norm > 0.1)
      return false;
    // A tangential shift lengthens the normal (a shift of 0.1 gives about 1.005), hence the
    // renormalisation.
    for (int g = 0; g < groups_count; ++g)
      normals[g] = normalized(normals[g] + frames[g] * vec_t<2>(x[2 * g], x[2 * g + 1]));
    for (face_t* f : orth.mobile) {
      const auto it = normal_index.find(groups.find(key_of(f)));
      if (it == normal_index.end())
        continue;
      const vec_t<3>& w = normals[it->second];
      // Faces of a group share the direction but keep their own side, so the two sides of a plate
      // stay opposite.
      f->normal = dot(f->normal, w) <= 0 ? -w : w;
    }
    // Leaves follow once the other groups have their new normals: removing the component along the
    // neighbour makes the angle exact. With g = (1,0,0), a leaf normal (0.02, 0, 0.9998) becomes
    // (0,0,1).
    for (edge_t* e : orth.list) {
      face_t* f = e->face;
      face_t* g = e->opposite->face;
      if (is_leaf(f))
        f->normal = normalized(f->normal - dot(f->normal, g->normal) * g->normal);
      else if (is_leaf(g))
        g->normal = normalized(g->normal - dot(g->normal, f->normal) * f->normal);
    }
    const double error = largest_orthogonal_error(orth.list);
    out << "  iteration " << i << " error = " << error << "\n";
    // Success needs at least two iterations, so max_iterations below 2 always ends in false.
    if (i > 0 && error <= convergence_tolerance)
      return true;
  }
  return false;
}

// Adds to whatever `groups` already contains. Parallel faces are joined when all vertices of one
// lie within the tolerance of the other's plane; as both loops run over the full list, every pair
// is tried in both directions.
void polymesh_t::group_coplanar_faces(double tolerance, double normal_tolerance, disjoint_sets_t& groups,
                                      double& skipped)
{
  const double d_max = tolerance * largest_side(bounding_box());
  // This starting value remains in place if no parallel pair is rejected for its distance.
  skipped = 1e10;
  const std::vector<face_t*> list(faces.begin(), faces.end());
  for (face_t* p : list) {
    const auto loops = face_loops(p);
    for (face_t* q : list) {
      // Passes over a face paired with itself and over pairs already linked through other faces,
      // whose distance is then not measured.
      if (groups.find(key_of(p)) == groups.find(key_of(q)))
        continue;
      // The sign of the normals does not matter, so faces looking in opposite directions can share
      // a plane.
      if (!(length_squared(cross(p->normal, q->normal)) <= normal_tolerance * normal_tolerance))
        continue;
      double e = 0;
      for (const auto& loop : loops)
        for (const vec_t<3>& v : loop)
          e = std::max(e, plane_distance(v, {q->point, q->normal}));
      if (e <= d_max)
        groups.join(key_of(p), key_of(q));
      else
        skipped = std::min(skipped, e);
    }
  }
}

// Moves every group found by group_coplanar_faces onto a common plane. With change_normals, point
// and normal come from a fit through the group's triangles; without it, each face keeps its normal
// and only takes over a common point.
void polymesh_t::snap_to_coplanar(bool change_normals, double tolerance, double normal_tolerance)
{
  disjoint_sets_t groups;
  double skipped = 0;
  group_coplanar_faces(tolerance, normal_tolerance, groups, skipped);
  const double scale = largest_side(bounding_box());
  double error_before = 0;
  const std::vector<face_t*> list(faces.begin(), faces.end());
  const auto group_of = [&](const face_t* f) { return groups.find(key_of(f)); };
  if (change_normals) {
    // The fits must be complete for all faces before the first is evaluated, hence two passes;
    // afterwards each face of a group gets the same plane.
    std::unordered_map<key_t, plane_fit_t> fits;
    for (face_t* f : list)
      for (const triangle_t& t : triangulate_face(f, false))
        fits[group_of(f)] += plane_fit_t(t);
    for (face_t* f : list) {
      const plane_t plane = fits[group_of(f)].fit();
      // The vertex positions are still the old ones here, as they are cleared only further down,
      // so this measures how far the vertices were from the new plane.
      for (const auto& loop : face_loops(f))
        for (const vec_t<3>& v : loop)
          error_before = std::max(error_before, plane_distance(v, plane));
      f->point = plane.o;
      // The fitted normal has an arbitrary side, so it is turned to the side the face had before.
      f->normal = dot(f->normal, plane.n) <= 0 ? -plane.n : plane.n;
    }
  } else {
    std::unordered_map<key_t, std::pair<double, vec_t<3>>> sums;
    for (face_t* f : list) {
      const mat_t<3, 2> frame = face_frame(f);
      const polys_t polys = face_polygon(f, frame, false);
      const double a = signed_area(polys);
      const vec_t<2> c2 = polys_centroid(polys);
      // Lifts the 2-D centroid back into space. The frame restores only the in-plane part, and the
      // second term adds the height of the plane: for a face in z = 5 with in-plane part (2,3,0),
      // the result is (2,3,5).
      const vec_t<3> c = frame * c2 + dot(f->point, f->normal) * f->normal;
      auto& [area, centroid] = sums[group_of(f)];
      area += a;
      centroid += a * c;
    }
    for (face_t* f : list) {
      const auto& [area, centroid] = sums[group_of(f)];
      // The area-weighted mean of the centroids: areas 3 and 1 at heights 0 and 0.04 give a common
      // height of 0.01.
      const vec_t<3> p = centroid / area;
      // Measured against the old plane, so it has to precede the assignment of the new point.
      error_before = std::max(error_before, plane_distance(p, {f->point, f->normal}));
      f->point = p;
    }
  }

  std::ostream& out = log_out();
  out << "snap_to_coplanar:\n";
  out << "  change normals = " << (change_normals ? 1 : 0) << "\n";
  out << "  skipped error = " << skipped << ", error/scale = " << skipped / scale << "\n";
  out << "  error before = " << error_before << ", error/scale = " << error_before / scale << "\n";
  // Only this mode can leave different normals within a group, so only here are they compared with
  // the representative's.
  if (!change_normals) {
    double worst = 0;
    const face_t* worst_face = nullptr;
    for (face_t* f : list) {
      const double d = length_squared(f->normal - face_of(group_of(f))->normal);
      if (!worst_face || d > worst) {
        worst = d;
        worst_face = f;
      }
    }
    out << "  normal error = " << std::sqrt(worst) << "\n";
    // The value is a squared length, so the limit corresponds to a difference of 1e-12. Passing it
    // also implies that worst_face is set.
    if (worst > 1e-24) {
      out << "    worst face normal " << worst_face->normal << "\n";
      for (edge_t* first : worst_face->loops) {
        edge_t* e = first;
        do {
          const vec_t<3>& n = e->opposite->face->normal;
          out << "    neighbor normal " << n << ", dot " << dot(n, worst_face->normal) << "\n";
          e = e->next;
        } while (e != first);
      }
      double worst_dot = 0;
      for (edge_t* e : edges)
        worst_dot = std::max(worst_dot, std::abs(dot(e->face->normal, e->opposite->face->normal)));
      out << "    worst dot = " << worst_dot << "\n";
    }
  }
  // Has to come before the measurements below, which are meant to see the vertices that belong to
  // the new planes.
  clear_points();

  // The first error is taken against the plane of the group's representative, the second against
  // each face's own plane; they can differ when the normals were kept.
  double error_after = 0, self_error = 0;
  for (face_t* f : list) {
    const face_t* r = face_of(group_of(f));
    for (const auto& loop : face_loops(f))
      for (const vec_t<3>& v : loop) {
        error_after = std::max(error_after, plane_distance(v, {r->point, r->normal}));
        self_error = std::max(self_error, plane_distance(v, {f->point, f->normal}));
      }
  }
  out << "  error after = " << error_after << ", error/scale = " << error_after / scale << "\n";
  out << "  self error = " << self_error << ", error/scale = " << self_error / scale << "\n";
}

}  // namespace kerfwork
