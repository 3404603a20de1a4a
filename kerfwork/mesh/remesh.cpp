// Isotropic remeshing: split, collapse, flip, relax and project, with
// feature marks.
#include "kerfwork/mesh/remesh.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace kerfwork {

namespace {

using vh_t = mesh_t::VertexHandle;
using hh_t = mesh_t::HalfedgeHandle;
using eh_t = mesh_t::EdgeHandle;
using fh_t = mesh_t::FaceHandle;
using point_t = mesh_t::Point;

double radians(double degrees) { return degrees * M_PI / 180.0; }

double quality(const point_t& a, const point_t& b, const point_t& c)
{
  return triangle_quality(to_vec(a), to_vec(b), to_vec(c));
}

double mesh_quality(const mesh_t& mesh)
{
  // Starts at 1 and takes the minimum, so the single worst triangle decides the result. A mesh
  // without faces gives 1.
  double q = 1;
  for (fh_t f : mesh.faces()) {
    const auto v = face_vertices(mesh, f);
    q = std::min(q, quality(mesh.point(v[0]), mesh.point(v[1]), mesh.point(v[2])));
  }
  return q;
}

void print_counts(const char* lead, double q, const mesh_t& mesh)
{
  printf_flush("%s%g, edges %zu, vertices %zu, faces %zu\n", lead, q, mesh.n_edges(), mesh.n_vertices(),
               mesh.n_faces());
}

void update_face_normals_around(mesh_t& mesh, vh_t v)
{
  // The stored normals of the faces at v go stale whenever v appears, moves or gains faces. Both
  // the feature marks and the collapse test read stored face normals, so this runs before either
  // uses them again.
  for (fh_t f : mesh.vf_range(v))
    mesh.set_normal(f, mesh.calc_face_normal(f));
}

// --- feature marks -------------------------------------------------------

class feature_marker {
public:
  feature_marker(mesh_t& mesh, double feature_angle) : mesh_(mesh), angle_(radians(feature_angle)) {}

  void mark_edge(eh_t e)
  {
    // Boundary edges have a face on one side only and thus no fold to measure; they are marked as
    // plain. The sign of the dihedral angle is dropped, so ridges and valleys count alike.
    const bool sharp = !mesh_.is_boundary(e) && std::abs(mesh_.calc_dihedral_angle(e)) > angle_;
    mesh_.status(e).set_feature(sharp);
  }

  // From the vertex's edges and geometry alone (an earlier mark is not read).
  void mark_vertex(vh_t v)
  {
    // One feature edge is enough. Without one, the vertex still counts as a feature if its face
    // normals cancel out or if it is a tip whose surrounding angles miss a full turn by more than
    // the feature angle.
    bool feature = false;
    for (eh_t e : mesh_.ve_range(v))
      if (mesh_.status(e).feature()) {
        feature = true;
        break;
      }
    if (!feature) {
      // OpenMesh averages the stored face normals here, so those must be current before a vertex
      // is marked.
      const mesh_t::Normal n = mesh_.calc_vertex_normal(v);
      if (n.sqrnorm() == 0)
        feature = true;
      else if (!mesh_.is_boundary(v) && mesh_.halfedge_handle(v).is_valid()) {
        // Angle defect: the face corners at a flat interior vertex add up to 360 degrees. Six
        // corners of 40 degrees make 240, a defect of 120, which is a feature at a limit of 60
        // even when no single edge is that sharp. Saddles exceed 360 degrees, hence the absolute
        // value.
        double sum = 0;
        for (hh_t h : mesh_.vih_range(v))
          sum += mesh_.calc_sector_angle(h);
        feature = std::abs(2 * M_PI - sum) > angle_;
      }
    }
    mesh_.status(v).set_feature(feature);
  }

  void mark_all()
  {
    mesh_.update_face_normals();
    // All edges come before any vertex, because mark_vertex reads the edge marks.
    for (eh_t e : mesh_.edges())
      mark_edge(e);
    for (vh_t v : mesh_.vertices())
      mark_vertex(v);
  }

  // The edges at the vertices, then the ends of those edges.
  void mark_around(const std::vector<vh_t>& vertices)
  {
    std::vector<eh_t> edges;
    for (vh_t v : vertices)
      for (eh_t e : mesh_.ve_range(v))
        edges.push_back(e);
    // Neighbouring vertices share edges; sorting and removing duplicates has each edge marked
    // once.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (eh_t e : edges)
      mark_edge(e);
    // The ends are gathered and marked only after every edge above has its new mark, since an end
    // vertex may touch several of them.
    std::vector<vh_t> ends;
    for (eh_t e : edges) {
      const auto v = edge_vertices(mesh_, e);
      ends.insert(ends.end(), v.begin(), v.end());
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    for (vh_t v : ends)
      mark_vertex(v);
  }

private:
  mesh_t& mesh_;
  double angle_;
};

// --- split ---------------------------------------------------------------

bool split_long_edges(mesh_t& mesh, double max_length, feature_marker& marker)
{
  // The long edges are listed before the first split, because splitting adds edges to the mesh
  // being walked. Each listed edge is halved once per call: with a limit of 1, an edge of length 4
  // becomes two of length 2, which wait for the next call.
  std::vector<eh_t> long_edges;
  for (eh_t e : mesh.edges())
    if (mesh.calc_edge_length(e) > max_length)
      long_edges.push_back(e);
  if (long_edges.empty())
    return false;
  for (eh_t e : long_edges) {
    const auto ends = edge_vertices(mesh, e);
    const vh_t v = mesh.add_vertex((mesh.point(ends[0]) + mesh.point(ends[1])) * 0.5);
    mesh.split(e, v);
    // The normals come first, as mark_around reads them when it marks the vertices around v.
    update_face_normals_around(mesh, v);
    marker.mark_around({v});
  }
  return true;
}

// --- collapse ------------------------------------------------------------

struct collapse_settings {
  // Only edges no longer than this are candidates for a collapse.
  double min_length;
  // A collapse may not stretch an edge from below this length to above it.
  double max_length;
  // Limit on the area-weighted mean of squared distances, so it is compared without a square root.
  double squared_tolerance;
  // Cosine of the largest bend allowed where a boundary edge changes direction.
  double flat_cosine;
  // Edges shorter than this skip the length, boundary and deviation tests, but not the topology
  // and face-turning tests.
  double snap_length;
};

// Area-weighted sum of the squared-distance forms of face planes.
struct plane_quadric {
  double a[6] = {0, 0, 0, 0, 0, 0};  // xx xy xz yy yz zz
  double b[3] = {0, 0, 0};
  double c = 0;

  // Adds w * (n.p + d)^2 for the plane n.p + d = 0, expanded into its quadratic, linear and
  // constant parts. For n = (0, 0, 1), d = -2, w = 3, the point (0, 0, 5) evaluates to 75 - 60 +
  // 12 = 27, which is 3 times the squared distance 9.
  void add(const point_t& n, double d, double w)
  {
    a[0] += w * n[0] * n[0], a[1] += w * n[0] * n[1], a[2] += w * n[0] * n[2];
    a[3] += w * n[1] * n[1], a[4] += w * n[1] * n[2], a[5] += w * n[2] * n[2];
    b[0] += w * n[0] * d, b[1] += w * n[1] * d, b[2] += w * n[2] * d;
    c += w * d * d;
  }
  double operator()(const point_t& p) const
  {
    const double x = p[0], y = p[1], z = p[2];
    return a[0] * x * x + 2 * a[1] * x * y + 2 * a[2] * x * z + a[3] * y * y + 2 * a[4] * y * z + a[5] * z * z +
           2 * (b[0] * x + b[1] * y + b[2] * z) + c;
  }
};

// Collapses short edges by moving one end onto the other, so surviving vertices keep their
// positions. The settings are held by reference and must outlive the object.
class edge_collapser {
public:
  edge_collapser(mesh_t& mesh, const collapse_settings& settings, feature_marker& marker)
    : mesh_(mesh), s_(settings), marker_(marker)
  {
  }

  bool run(bool verbose)
  {
    OpenMesh::EPropHandleT<bool> checked;
    if (!mesh_.get_property_handle(checked, "collapse checked"))
      mesh_.add_property(checked, "collapse checked");
    // A property of this name may already be on the mesh with old values, so every edge is reset,
    // deleted ones included.
    for (eh_t e : mesh_.all_edges())
      mesh_.property(checked, e) = false;
    // turns_a_face compares against stored normals, which must match the geometry before the first
    // test.
    mesh_.update_face_normals();

    int collapsed = 0;
    for (bool again = true; again;) {
      again = false;
      for (std::size_t i = 0; i < mesh_.n_edges(); ++i) {
        const eh_t e(static_cast<int>(i));
        if (mesh_.status(e).deleted() || mesh_.status(e).hidden() || mesh_.property(checked, e))
          continue;
        mesh_.property(checked, e) = true;
        if (mesh_.calc_edge_length(e) > s_.min_length)
          continue;
        // The two halfedges stand for the two directions: the start of h is removed and its end
        // stays. If the first direction is refused, the other may still pass.
        for (int side = 0; side < 2; ++side) {
          const hh_t h = mesh_.halfedge_handle(e, side);
          if (!acceptable(h))
            continue;
          const vh_t kept = mesh_.to_vertex_handle(h);
          mesh_.collapse(h);
          update_face_normals_around(mesh_, kept);
          // Marking from the neighbours of the kept vertex also reaches the edges between them and
          // beyond, whose fold may have changed with the faces next to them.
          std::vector<vh_t> ring;
          for (vh_t n : mesh_.vv_range(kept))
            ring.push_back(n);
          marker_.mark_around(ring);
          ++collapsed;
          again = true;
          break;
        }
      }
    }
    if (verbose)
      printf_flush("collapsed %d edges.\n", collapsed);
    mesh_.remove_property(checked);
    // Collapsed elements are only flagged as deleted until here, which keeps the indices of the
    // loop above steady. Afterwards, handles taken before the call may refer to other elements.
    mesh_.garbage_collection();
    return collapsed > 0;
  }

private:
  bool acceptable(hh_t h)
  {
    // The topological test comes first: a collapse that it refuses would break the mesh's
    // connectivity.
    if (!mesh_.is_collapse_ok(h))
      return false;
    const vh_t R = mesh_.from_vertex_handle(h), K = mesh_.to_vertex_handle(h);
    if (turns_a_face(h))
      return false;
    const point_t pR = mesh_.point(R), pK = mesh_.point(K);
    if ((pK - pR).norm() < s_.snap_length)
      return true;
    // R's remaining neighbours N will be joined to K instead. An edge already over the maximum
    // does not block the collapse, only one that this collapse would make too long.
    for (hh_t g : mesh_.voh_range(R)) {
      const vh_t N = mesh_.to_vertex_handle(g);
      const point_t pN = mesh_.point(N);
      const double before = (pN - pR).norm();
      if ((pK - pN).norm() > s_.max_length && before < s_.max_length)
        return false;
      // The boundary edge from R to N becomes one from K to N and must stay nearly on the same
      // line. The two directions may point opposite ways, hence the absolute value. At a flat
      // angle of 1 degree the limit is about 0.99985.
      if (N != K && mesh_.is_boundary(mesh_.edge_handle(g))) {
        const point_t along = before > 0 ? (pN - pR) / before : point_t(1, 0, 0);
        point_t towards = pK - pN;
        const double l = towards.norm();
        if (l > 0)
          towards /= l;
        if (std::abs(along | towards) < s_.flat_cosine)
          return false;
      }
    }
    return !deviates(R, pK);
  }

  // Whether a face around R, other than the two beside h, would turn its
  // normal by more than 45 degrees with R moved onto K.
  bool turns_a_face(hh_t h)
  {
    const vh_t R = mesh_.from_vertex_handle(h);
    const fh_t fl = mesh_.face_handle(h), fr = mesh_.face_handle(mesh_.opposite_halfedge_handle(h));
    // R is moved onto K only for the test. The loop leaves through break, not return, so that the
    // position is restored on either outcome.
    const point_t saved = mesh_.point(R);
    mesh_.set_point(R, mesh_.point(mesh_.to_vertex_handle(h)));
    bool turns = false;
    for (fh_t f : mesh_.vf_range(R)) {
      // The two faces beside the edge vanish in the collapse, so their normals do not matter.
      if (f == fl || f == fr)
        continue;
      if ((mesh_.calc_face_normal(f) | mesh_.normal(f)) < std::cos(M_PI / 4)) {
        turns = true;
        break;
      }
    }
    mesh_.set_point(R, saved);
    return turns;
  }

  // Mean squared distance of K from the planes of R's faces, weighted by
  // area, against the tolerance.
  bool deviates(vh_t R, const point_t& pK) const
  {
    plane_quadric q;
    double total = 0;
    for (fh_t f : mesh_.vf_range(R)) {
      const triangle_t t = face_triangle(mesh_, f);
      const vec_t<3> n = triangle_normal(t);
      const double w = triangle_area(t);
      q.add(to_point(n), -dot(n, t[0]), w);
      total += w;
    }
    // With a tolerance of 0.02 the limit is 0.0004. If K lies in planes of area 3 and is 0.05 off
    // one of area 1, the mean is 0.0025 / 4 = 0.000625 and the collapse is refused; at 0.03 off it
    // is 0.000225 and passes. Faces of no area give no verdict and do not block.
    return total > 0 && q(pK) / total > s_.squared_tolerance;
  }

  mesh_t& mesh_;
  const collapse_settings& s_;
  feature_marker& marker_;
};

// --- flip ----------------------------------------------------------------

// Corner angle at to(h) in face(h), between h reversed and next(h).
double corner_at_to(const mesh_t& mesh, hh_t h) { return mesh.calc_sector_angle(h); }

// Flips edges where the worse of the two triangles improves, and tells whether any flip was made
// so that the caller can repeat the pass.
bool flip_pass(mesh_t& mesh, double flat, feature_marker& marker)
{
  bool flipped = false;
  for (eh_t e : mesh.edges()) {
    if (mesh.is_boundary(e))
      continue;
    const hh_t h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    const hh_t n0 = mesh.next_halfedge_handle(h0), n1 = mesh.next_halfedge_handle(h1);
    const vh_t x0 = mesh.to_vertex_handle(h0), x1 = mesh.to_vertex_handle(h1);
    const vh_t y0 = mesh.to_vertex_handle(n0), y1 = mesh.to_vertex_handle(n1);
    // The quality test first: it is the cheapest, and most edges fail it.
    const point_t &px0 = mesh.point(x0), &px1 = mesh.point(x1), &py0 = mesh.point(y0), &py1 = mesh.point(y1);
    const double after = std::min(quality(py0, py1, px0), quality(py0, py1, px1));
    const double before = std::min(quality(px0, px1, py0), quality(px0, px1, py1));
    // The gain must be strict, so an edge is not flipped back and forth between equal choices.
    // Written as a negation, the test also refuses NaN qualities.
    if (!(after > before) || !mesh.is_flip_ok(e))
      continue;
    const hh_t p0 = mesh.prev_halfedge_handle(h0), p1 = mesh.prev_halfedge_handle(h1);
    // x0 has the corners at h0 and p1; x1 at h1 and p0.
    if (corner_at_to(mesh, h0) + corner_at_to(mesh, p1) > M_PI ||
        corner_at_to(mesh, h1) + corner_at_to(mesh, p0) > M_PI)
      continue;
    // A flip across a fold would change the shape, so the two faces must be nearly coplanar. The
    // exception is a needle-flat triangle whose corner opposite the edge is close to 180 degrees:
    // its normal says little, and its height is tiny.
    if (!(std::abs(mesh.calc_dihedral_angle(e)) <= flat || corner_at_to(mesh, n0) >= M_PI - flat ||
          corner_at_to(mesh, n1) >= M_PI - flat))
      continue;
    mesh.flip(e);
    for (hh_t h : {h0, h1})
      mesh.set_normal(mesh.face_handle(h), mesh.calc_face_normal(mesh.face_handle(h)));
    marker.mark_around({x0, x1, y0, y1});
    flipped = true;
  }
  return flipped;
}

// --- relaxation ----------------------------------------------------------

double summed_dihedral(const mesh_t& mesh, vh_t v)
{
  double sum = 0;
  for (eh_t e : mesh.ve_range(v))
    sum += std::abs(mesh.calc_dihedral_angle(e));
  return sum;
}

// Prints the vertex and the stored normals of its faces to the error stream, to show which faces
// cancel each other or have no normal.
void report_short_normal(const mesh_t& mesh, vh_t v)
{
  const mesh_t::Normal fresh = mesh.calc_vertex_normal(v);
  eprintf_flush("short normal for point %d, valence %u, boundary: %d, fresh normal %g %g %g\n", v.idx(),
                mesh.valence(v), mesh.is_boundary(v) ? 1 : 0, fresh[0], fresh[1], fresh[2]);
  for (fh_t f : mesh.vf_range(v)) {
    const mesh_t::Normal& n = mesh.normal(f);
    eprintf_flush("  face %d: normal %g %g %g\n", f.idx(), n[0], n[1], n[2]);
  }
}

void relax(mesh_t& mesh, const abb_tree_t<3, 2>& surface)
{
  mesh.update_normals();
  OpenMesh::VPropHandleT<point_t> centroid;
  // remesh adds this property once for all its iterations; only a property added here is removed
  // again at the end.
  const bool added = !mesh.get_property_handle(centroid, "centroid");
  if (added)
    mesh.add_property(centroid, "centroid");

  // Targets are computed for every vertex before any of them moves, so they do not depend on the
  // order of the vertices.
  std::vector<vh_t> moving;
  for (vh_t v : mesh.vertices()) {
    if (mesh.status(v).feature() || mesh.is_isolated(v) || mesh.is_boundary(v))
      continue;
    point_t c(0.0);
    int count = 0;
    for (vh_t n : mesh.vv_range(v)) {
      c += mesh.point(n);
      ++count;
    }
    c /= count;
    const mesh_t::Normal& n = mesh.normal(v);
    if (n.norm() < 0.9999) {
      report_short_normal(mesh, v);
      continue;  // no tangent plane to relax in
    }
    // Only the sideways part of the move is kept: from (0, 0, 1) with normal z and a neighbour
    // average of (0.2, 0, 0.4), q is (0.2, 0, 1). The closest point on the reference surface then
    // removes the remaining drift.
    const vec_t<3> q = project_onto_plane({vertex_point(mesh, v), to_vec(n)}, to_vec(c));
    const auto* leaf = surface.closest_within(q, DBL_MAX);
    if (!leaf)
      continue;
    mesh.property(centroid, v) = to_point(triangle_closest_point(q, leaf->element));
    moving.push_back(v);
  }

  // Moves go one at a time, each judged against neighbours that may have moved already. A move
  // that adds more than 45 degrees in total to the folds at v is undone.
  for (vh_t v : moving) {
    const double before = summed_dihedral(mesh, v);
    const point_t old = mesh.point(v);
    mesh.set_point(v, mesh.property(centroid, v));
    if (summed_dihedral(mesh, v) - before > M_PI / 4)
      mesh.set_point(v, old);
  }
  if (added)
    mesh.remove_property(centroid);
}

abb_tree_t<3, 2> reference_surface(const mesh_t& mesh)
{
  std::vector<triangle_t> triangles;
  triangles.reserve(mesh.n_faces());
  for (fh_t f : mesh.faces())
    triangles.push_back(face_triangle(mesh, f));
  return abb_tree_t<3, 2>(triangles);
}

}  // namespace

// Each iteration splits, collapses, flips, re-marks and relaxes, until the quality or stability
// tests stop it or max_iterations is reached. A negative max_deviation stands for target_length /
// 50.
void remesh(mesh_t& mesh, double target_length, double feature_angle, double min_quality, bool stop_when_stable,
            int max_iterations, bool collapse_edges, bool split_edges, double max_deviation, double flat_angle,
            double snap_factor, bool verbose)
{
  const double L = target_length;
  mesh.garbage_collection();
  mesh.request_face_normals();
  mesh.request_vertex_normals();
  mesh.update_normals();
  // Taken before the first change and kept for the whole run, so that errors of repeated
  // projections do not build up.
  const abb_tree_t<3, 2> surface = reference_surface(mesh);
  const vec_t<3> diagonal = surface.bounding_box().dims();
  if (max_deviation < 0)
    max_deviation = L / 50;
  OpenMesh::VPropHandleT<point_t> centroid;
  mesh.add_property(centroid, "centroid");

  feature_marker marker(mesh, feature_angle);
  // For L = 3, edges over 4 are split, edges up to 2.4 may collapse, and no collapse may stretch
  // an edge past 4.
  const collapse_settings collapse{4 * L / 5, 4 * L / 3, max_deviation * max_deviation,
                                   std::cos(radians(flat_angle)), length(diagonal) * snap_factor};
  // Below a positive length every edge is "long": each split step would
  // quadruple the mesh. Such a call runs only the set-up and clean-up.
  if (!(L > 0))
    max_iterations = 0;
  double prev_q = 0;
  bool changed_by_split = split_edges, changed_by_collapse = collapse_edges;
  for (int i = 0; i < max_iterations; ++i) {
    const double q = mesh_quality(mesh);
    if (verbose)
      printf_flush("relax iter %d, quality %g, min %g, edges %zu, vertices %zu, faces %zu\n", i, q, min_quality,
                   mesh.n_edges(), mesh.n_vertices(), mesh.n_faces());
    // With stop_when_stable, the quality tests wait until an iteration has neither split nor
    // collapsed anything. The flags start true for each enabled step, so the first iteration then
    // runs untested.
    if (!(stop_when_stable && (changed_by_split || changed_by_collapse))) {
      if (q > min_quality)
        break;
      // The same worst quality as at the last test means no progress. Zero is exempt, so a mesh
      // that still has a degenerate triangle keeps its remaining iterations.
      if (q == prev_q && q > 0)
        break;
      prev_q = q;
    }
    if (split_edges) {
      changed_by_split = split_long_edges(mesh, 4 * L / 3, marker);
      if (verbose)
        print_counts("  after split: q = ", mesh_quality(mesh), mesh);
    }
    if (collapse_edges) {
      changed_by_collapse = edge_collapser(mesh, collapse, marker).run(verbose);
      if (verbose)
        print_counts("  after collapse: q = ", mesh_quality(mesh), mesh);
    }
    for (int pass = 0; pass < 10 && flip_pass(mesh, radians(flat_angle), marker); ++pass) {
    }
    if (verbose)
      print_counts("  after flip: q = ", mesh_quality(mesh), mesh);
    // relax holds feature vertices still, so the marks must match the geometry that the steps
    // above have left.
    marker.mark_all();
    relax(mesh, surface);
    if (verbose)
      print_counts("  after relax: q = ", mesh_quality(mesh), mesh);
  }

  mesh.remove_property(centroid);
  // OpenMesh counts requests, so normals the caller had requested before stay on the mesh.
  mesh.release_face_normals();
  mesh.release_vertex_normals();
}

void remesh(mesh_t& mesh, double feature_angle)
{
  // Without stop_when_stable, a mesh whose worst triangle is already above 0.1 is left as it is.
  remesh(mesh, mean_edge_length(mesh), feature_angle, 0.1, false, 10, true, true, -1, 1, 1e-6, false);
}

void flip_for_valence(mesh_t& mesh, double angle)
{
  const double a = radians(angle), c = std::cos(a);
  const auto target = [&](vh_t v) { return mesh.is_boundary(v) ? 4 : 6; };
  const auto face_normal = [&](fh_t f) {
    return mesh.has_face_normals() ? mesh.normal(f) : mesh.calc_face_normal(f);
  };
  for (eh_t e : mesh.edges()) {
    if (std::abs(mesh.calc_dihedral_angle(e)) > a || !mesh.is_flip_ok(e) || mesh.status(e).feature())
      continue;
    const hh_t h0 = mesh.halfedge_handle(e, 0), h1 = mesh.halfedge_handle(e, 1);
    const vh_t x0 = mesh.to_vertex_handle(h0), x1 = mesh.to_vertex_handle(h1);
    const vh_t y0 = mesh.to_vertex_handle(mesh.next_halfedge_handle(h0));
    const vh_t y1 = mesh.to_vertex_handle(mesh.next_halfedge_handle(h1));
    // Fold test on the triangles the flip would make, (x0, y0, y1) and
    // (y0, x1, y1), and on the two faces it replaces.
    const point_t &px0 = mesh.point(x0), &px1 = mesh.point(x1), &py0 = mesh.point(y0), &py1 = mesh.point(y1);
    // The cross products share a direction only if the flip does not fold. With x0 (0, 0), y0 (1,
    // 1), y1 (1, -1), an x1 at (2, 0) gives z = -2 for both; at (0.5, 0) nb becomes +1 and the
    // flip is refused.
    const point_t na = (py0 - px0) % (py1 - px0), nb = (px1 - py0) % (py1 - py0);
    if (na.norm() < 1e-10 || nb.norm() < 1e-10)
      continue;
    const point_t fa = face_normal(mesh.face_handle(h0)), fb = face_normal(mesh.face_handle(h1));
    if (fa.sqrnorm() > 0.5 && fb.sqrnorm() > 0.5 && (fa | fb) / (fa.norm() * fb.norm()) < c)
      continue;
    if ((na | nb) / (na.norm() * nb.norm()) < c)
      continue;
    const auto cost = [&]() {
      return std::abs(static_cast<int>(mesh.valence(y0)) - target(y0)) +
             std::abs(static_cast<int>(mesh.valence(y1)) - target(y1)) +
             std::abs(static_cast<int>(mesh.valence(x0)) - 6) + std::abs(static_cast<int>(mesh.valence(x1)) - 6);
    };
    // The flip is tried for real and its cost read from the new valences; a second flip undoes it.
    // Ties are undone too, so only a strict gain changes the mesh.
    const int before = cost();
    mesh.flip(e);
    if (cost() >= before)
      mesh.flip(e);
  }
}

void color_features(mesh_t& mesh)
{
  // The colours are not released here, so they remain on the mesh for the caller.
  mesh.request_vertex_colors();
  for (vh_t v : mesh.vertices())
    mesh.set_color(v, mesh.status(v).feature() ? mesh_t::Color(255, 0, 0) : mesh_t::Color(100, 100, 100));
}

}  // namespace kerfwork
