// Filling a level set from a triangle mesh: a flood fill over face
// neighbours from one seed per face component, every cell the exact distance
// to its nearest triangle through the mesh's bounding-box tree.
//
// The sign of a cell is the tree's inside test: the parity of crossings of
// a probe from the cell to the far corner E of the tree's box. A cell whose
// ball of free space (radius its distance) together with its flood parent's
// ball covers the grid step between them is joined to its parent by a step
// that crosses no face. On a closed mesh the parity can change only where
// the surface passes, so such a cell carries its parent's sign without a
// probe. On an open mesh the two probes' parities can also differ where the
// mesh's border passes through the triangle (cell, parent, E): the parent's
// sign is carried only when no border edge comes near that triangle.
//
// The nearest face of a cell lies within its parent's distance plus one step
// (triangle inequality), which bounds the tree's nearest-face search.

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/levelset/levelset_progress.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace kerfwork {

using levelset_detail::progress;
using levelset_detail::range_text;

namespace {

bool is_live(const mesh_t& mesh, mesh_t::FaceHandle f)
{
  return f.is_valid() && !mesh.status(f).deleted() && !mesh.status(f).hidden();
}

// Every live face has a live face across each of its edges.
bool live_faces_closed(const mesh_t& mesh)
{
  for (mesh_t::FaceHandle f : mesh.faces())
    for (mesh_t::HalfedgeHandle h : mesh.fh_range(f))
      if (!is_live(mesh, mesh.opposite_face_handle(h)))
        return false;
  return true;
}

// Requests face and vertex normals for the duration of a signed fill and
// releases them again, also when the fill throws.
class normals_scope {
public:
  explicit normals_scope(mesh_t& mesh) : mesh_(mesh)
  {
    mesh_.request_face_normals();
    mesh_.request_vertex_normals();
    mesh_.update_face_normals();
    mesh_.update_vertex_normals();
  }
  ~normals_scope()
  {
    mesh_.release_vertex_normals();
    mesh_.release_face_normals();
  }
  normals_scope(const normals_scope&) = delete;
  normals_scope& operator=(const normals_scope&) = delete;

private:
  mesh_t& mesh_;
};

// A cell waiting in the flood, with the value of the cell that pushed it
// (NaN for a component seed) and the step from it (axis * 2 + (step < 0)).
struct pending_t {
  cell_t cell;
  std::int8_t step;
  double parent;
};

cell_t parent_of(const pending_t& q)
{
  cell_t c = q.cell;
  c[q.step / 2] += q.step % 2 ? 1 : -1;
  return c;
}

// The border as seen from the probes' far corner E: every point x of the
// box is mapped to (x - E) / s (first two coordinates), s = -sum of the
// coordinates of x - E (> 0 inside the box's reach). Being a central
// projection from E it maps segments to segments, and the triangle (p, q, E)
// to the segment p'q': a border edge can meet that triangle only where its
// image meets p'q'. The images sit in buckets of a square grid over
// [-1, 0]^2.
class border_shadow_t {
public:
  border_shadow_t() = default;

  void init(std::vector<std::pair<vec_t<3>, vec_t<3>>> edges, const vec_t<3>& far_corner)
  {
    far_ = far_corner;
    side_ = std::clamp(int(std::sqrt(double(edges.size()))) * 2, 1, 512);
    buckets_.assign(std::size_t(side_) * side_, {});
    for (const auto& [a, b] : edges) {
      vec_t<2> pa, pb;
      if (!project(a, pa) || !project(b, pb)) {
        // Cannot happen for mesh points (all inside the box): keep probing.
        everywhere_ = true;
        continue;
      }
      const std::int32_t i = std::int32_t(images_.size());
      images_.push_back({pa, pb});
      int lo[2], hi[2];
      bucket_range(pa, pb, lo, hi);
      for (int y = lo[1]; y <= hi[1]; ++y)
        for (int x = lo[0]; x <= hi[0]; ++x)
          buckets_[std::size_t(y) * side_ + x].push_back(i);
    }
  }

  bool empty() const { return images_.empty() && !everywhere_; }

  // Whether some border edge may meet the triangle (p, q, E): its image
  // comes within a margin of p'q', or p or q has no image.
  bool may_meet(const vec_t<3>& p, const vec_t<3>& q) const
  {
    vec_t<2> pp, pq;
    if (everywhere_ || !project(p, pp) || !project(q, pq))
      return true;
    int lo[2], hi[2];
    bucket_range(pp, pq, lo, hi);
    const double scale = std::max(length(pq - pp), 1e-300);
    for (int y = lo[1]; y <= hi[1]; ++y)
      for (int x = lo[0]; x <= hi[0]; ++x)
        for (std::int32_t i : buckets_[std::size_t(y) * side_ + x])
          if (segments_near(images_[i].first, images_[i].second, pp, pq, scale))
            return true;
    return false;
  }

private:
  bool project(const vec_t<3>& x, vec_t<2>& out) const
  {
    const vec_t<3> r = x - far_;
    if (!(r[0] < 0 && r[1] < 0 && r[2] < 0))
      return false;
    const double s = -(r[0] + r[1] + r[2]);
    out = vec_t<2>(r[0] / s, r[1] / s);
    return true;
  }

  // The buckets the box of a and b (widened by a margin) touches.
  void bucket_range(const vec_t<2>& a, const vec_t<2>& b, int lo[2], int hi[2]) const
  {
    const double margin = 1e-9;
    for (int k = 0; k < 2; ++k) {
      const double l = std::min(a[k], b[k]) - margin, h = std::max(a[k], b[k]) + margin;
      lo[k] = std::clamp(int(std::floor((l + 1) * side_)), 0, side_ - 1);
      hi[k] = std::clamp(int(std::floor((h + 1) * side_)), 0, side_ - 1);
    }
  }

  static double orient(const vec_t<2>& a, const vec_t<2>& b, const vec_t<2>& c)
  {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
  }

  // Whether segments ab and pq cross or come close to it: each one's ends
  // are not clearly on one side of the other's line (a tolerance of 1e-6 of
  // pq's length keeps rounding on the cautious side), and their boxes meet.
  static bool segments_near(const vec_t<2>& a, const vec_t<2>& b, const vec_t<2>& p, const vec_t<2>& q, double scale)
  {
    const double tol = 1e-6 * scale;
    for (int k = 0; k < 2; ++k)
      if (std::max(a[k], b[k]) < std::min(p[k], q[k]) - tol || std::max(p[k], q[k]) < std::min(a[k], b[k]) - tol)
        return false;
    const double lab = std::max(length(b - a), 1e-300);
    const double o1 = orient(a, b, p) / lab, o2 = orient(a, b, q) / lab;
    if ((o1 > tol && o2 > tol) || (o1 < -tol && o2 < -tol))
      return false;
    const double lpq = std::max(length(q - p), 1e-300);
    const double o3 = orient(p, q, a) / lpq, o4 = orient(p, q, b) / lpq;
    return !((o3 > tol && o4 > tol) || (o3 < -tol && o4 < -tol));
  }

  vec_t<3> far_;
  int side_ = 1;
  bool everywhere_ = false;
  std::vector<std::pair<vec_t<2>, vec_t<2>>> images_;
  std::vector<std::vector<std::int32_t>> buckets_;
};

class band_filler {
public:
  band_filler(levelset_t& field, const mesh_t& mesh, bool is_signed)
    : field_(field), is_signed_(is_signed), rejected_(make_cell_set())
  {
    collect_triangles(mesh);
    parity_follows_parent_ = is_signed;
    if (is_signed && !live_faces_closed(mesh))
      border_.init(border_edges(mesh), tree_.bounding_box().max + vec_t<3>(1, 1, 1));
    seed_components(mesh);
  }

  // The same filler from a mesh it clears: the seeds, the border and the
  // faces (as corners into a copy of the points) are taken first, the mesh
  // goes, and the tree is built from that copy, so that the mesh and the
  // tree are never held together.
  band_filler(levelset_t& field, mesh_t& mesh, bool is_signed, bool release_mesh)
    : field_(field), is_signed_(is_signed), rejected_(make_cell_set())
  {
    KERFWORK_ASSERT(release_mesh);
    parity_follows_parent_ = is_signed;
    std::vector<std::pair<vec_t<3>, vec_t<3>>> border;
    const bool has_border = is_signed && !live_faces_closed(mesh);
    if (has_border)
      border = border_edges(mesh);
    seed_components(mesh);
    std::vector<vec_t<3>> points;
    points.reserve(mesh.n_vertices());
    for (mesh_t::VertexHandle v : mesh.all_vertices())
      points.push_back(vertex_point(mesh, v));
    std::vector<std::array<int, 3>> corners;
    corners.reserve(mesh.n_faces());
    for (mesh_t::FaceHandle f : mesh.faces()) {
      const auto v = face_vertices(mesh, f);
      corners.push_back({v[0].idx(), v[1].idx(), v[2].idx()});
    }
    mesh.clear();
    tree_.init(corners.size(), [&](std::size_t i) {
      return triangle_t{points[corners[i][0]], points[corners[i][1]], points[corners[i][2]]};
    });
    corners = {};
    points = {};
    if (has_border)
      border_.init(std::move(border), tree_.bounding_box().max + vec_t<3>(1, 1, 1));
  }

  void flood()
  {
    while (!stack_.empty()) {
      const pending_t top = stack_.back();
      stack_.pop_back();
      if (field_.grid.count(top.cell) || rejected_.count(top.cell))
        continue;
      const vec_t<3> p = field_.cell_position(top.cell);
      const auto* leaf = tree_.closest_within(p, search_radius(top.parent));
      if (!leaf) {
        rejected_.insert(top.cell);
        continue;
      }
      double d = length(triangle_closest_point(p, leaf->element) - p);
      const bool inside = is_signed_ && is_inside(top, p, d);
      if (d == 0)
        d = surface_value;
      const double value = inside ? -d : d;
      field_.grid.emplace(top.cell, value);
      push_neighbours(top.cell, value);
    }
  }

private:
  // The tree reads each triangle from the mesh as it is built (the tree of
  // the list of them), so no list of triangles sits beside it at its peak.
  void collect_triangles(const mesh_t& mesh)
  {
    std::vector<mesh_t::FaceHandle> faces;
    faces.reserve(mesh.n_faces());
    for (mesh_t::FaceHandle f : mesh.faces())
      faces.push_back(f);
    tree_.init(faces.size(), [&](std::size_t i) { return face_triangle(mesh, faces[i]); });
  }

  void seed_components(const mesh_t& mesh)
  {
    std::size_t count = 0;
    for (const face_list_t& component : face_components(mesh)) {
      if (component.empty())
        continue;
      ++count;
      const mesh_t::VertexHandle v = mesh.to_vertex_handle(mesh.halfedge_handle(component.front()));
      stack_.push_back({field_.cell_of(vertex_point(mesh, v)), 0, std::numeric_limits<double>::quiet_NaN()});
    }
    progress(293, "found ", count, " connected components");
  }

  // The edges of live faces that have no live face across them.
  static std::vector<std::pair<vec_t<3>, vec_t<3>>> border_edges(const mesh_t& mesh)
  {
    std::vector<std::pair<vec_t<3>, vec_t<3>>> edges;
    for (mesh_t::FaceHandle f : mesh.faces())
      for (mesh_t::HalfedgeHandle h : mesh.fh_range(f))
        if (!is_live(mesh, mesh.opposite_face_handle(h)))
          edges.emplace_back(vertex_point(mesh, mesh.from_vertex_handle(h)), vertex_point(mesh, mesh.to_vertex_handle(h)));
    return edges;
  }

  // The nearest-face search radius: max_distance, or less below a parent
  // (its distance plus the step, widened against rounding); the nearest face
  // lies strictly inside it either way, so the search finds the same face.
  double search_radius(double parent) const
  {
    if (!std::isfinite(parent))
      return field_.max_distance;
    const double bound = (std::abs(parent) + field_.grid_spacing) * (1 + 1e-9) + 1e-300;
    return std::min(field_.max_distance, bound);
  }

  // The balls of free space around the cell and its parent cover the step
  // between them when their radii add up to more than the step (a margin
  // keeps rounding of the distances out of it).
  bool is_inside(const pending_t& cell, const vec_t<3>& p, double d) const
  {
    const double parent = cell.parent;
    if (parity_follows_parent_ && std::isfinite(parent) &&
        d + std::abs(parent) > field_.grid_spacing * (1 + 1e-9) &&
        (border_.empty() || !border_.may_meet(p, field_.cell_position(parent_of(cell)))))
      return parent < 0;
    return tree_.contains(p);
  }

  void push_neighbours(const cell_t& c, double value)
  {
    for (int a = 0; a < 3; ++a)
      for (int step : {-1, 1}) {
        cell_t n = c;
        n[a] += step;
        // A rejected cell stays rejected: waiting, it would only be
        // passed over.
        if (!field_.grid.count(n) && !rejected_.count(n))
          stack_.push_back({n, std::int8_t(2 * a + (step < 0)), value});
      }
  }

  levelset_t& field_;
  bool is_signed_;
  bool parity_follows_parent_ = false;
  abb_tree_t<3, 2> tree_;
  border_shadow_t border_;
  std::vector<pending_t> stack_;
  // Cells already found farther than max_distance, so a cell pushed again
  // from another neighbour is not queried again.
  cell_set_t rejected_;
};

}  // namespace

levelset_t::levelset_t(mesh_t& mesh, const double& spacing, bool is_signed, double max_dist)
  : grid(make_cell_map(&cell_pool_)), origin(0, 0, 0), grid_spacing(spacing), inv_grid_spacing(1.0 / spacing)
{
  initialize(mesh, is_signed, max_dist);
}

levelset_t::levelset_t(mesh_t&& mesh, const double& spacing, bool is_signed, double max_dist)
  : grid(make_cell_map(&cell_pool_)), origin(0, 0, 0), grid_spacing(spacing), inv_grid_spacing(1.0 / spacing)
{
  fill(mesh, is_signed, max_dist, true);
}

void levelset_t::initialize(mesh_t& mesh, bool is_signed, double max_dist) { fill(mesh, is_signed, max_dist, false); }

void levelset_t::fill(mesh_t& mesh, bool is_signed, double max_dist, bool release_mesh)
{
  if (max_dist < 0)
    max_dist = std::sqrt(3.0) * 1.001 * grid_spacing;
  max_distance = max_dist;
  progress(251, "initializing (", is_signed ? "signed" : "unsigned", ") level set with mesh with ", mesh.n_faces(),
           " faces, max_distance = ", max_distance);
  using std::sqrt;
  KERFWORK_ASSERT(max_distance > sqrt(3.0)*grid_spacing);

  {
    std::optional<normals_scope> normals;
    if (is_signed && !release_mesh)
      normals.emplace(mesh);
    jitter_origin();
    std::optional<band_filler> filler;
    if (release_mesh)
      filler.emplace(*this, mesh, is_signed, true);
    else
      filler.emplace(*this, std::as_const(mesh), is_signed);
    filler->flood();
  }

  progress(398, "initialized level set, range ", range_text{value_range()}, ", cell diagonal: ", max_distance);
}

void levelset_t::initialize_from_cells(const cell_set_t& cells, double limit, double max_dist)
{
  if (max_dist < 0)
    max_dist = std::sqrt(3.0) * 1.001 * grid_spacing;
  max_distance = max_dist;
  jitter_origin();
  for (const cell_t& c : cells)
    grid[c] = surface_value;
  march<1>(cells, limit);
}

}  // namespace kerfwork
