// Filling a level set from a triangle mesh: a flood fill over face
// neighbours from one seed per face component, every cell the exact distance
// to its nearest triangle through the mesh's bounding-box tree.
//
// The sign of a cell is the tree's inside test. On a closed mesh the parity
// of a point can change only where the surface passes, so a cell whose ball
// of free space (radius its distance) together with its flood parent's ball
// covers the grid step between them carries its parent's sign without a
// probe; only cells next to the surface pay for one.

#include "kerfwork/base/assert.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/triangle.h"
#include "kerfwork/levelset/levelset.h"
#include "kerfwork/levelset/levelset_progress.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <cmath>
#include <limits>
#include <optional>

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
// (NaN for a component seed).
struct pending_t {
  cell_t cell;
  double parent;
};

class band_filler {
public:
  band_filler(levelset_t& field, const mesh_t& mesh, bool is_signed)
    : field_(field), is_signed_(is_signed), rejected_(make_cell_set())
  {
    collect_triangles(mesh);
    parity_follows_parent_ = is_signed && live_faces_closed(mesh);
    seed_components(mesh);
  }

  void flood()
  {
    while (!stack_.empty()) {
      const pending_t top = stack_.back();
      stack_.pop_back();
      if (field_.grid.count(top.cell) || rejected_.count(top.cell))
        continue;
      const vec_t<3> p = field_.cell_position(top.cell);
      const auto* leaf = tree_.closest_within(p, field_.max_distance);
      if (!leaf) {
        rejected_.insert(top.cell);
        continue;
      }
      double d = length(triangle_closest_point(p, leaf->element) - p);
      const bool inside = is_signed_ && is_inside(p, d, top.parent);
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
      stack_.push_back({field_.cell_of(vertex_point(mesh, v)), std::numeric_limits<double>::quiet_NaN()});
    }
    progress(293, "found ", count, " connected components");
  }

  // The balls of free space around the cell and its parent cover the step
  // between them when their radii add up to more than the step (a margin
  // keeps rounding of the distances out of it).
  bool is_inside(const vec_t<3>& p, double d, double parent) const
  {
    if (parity_follows_parent_ && std::isfinite(parent) &&
        d + std::abs(parent) > field_.grid_spacing * (1 + 1e-9))
      return parent < 0;
    return tree_.contains(p);
  }

  void push_neighbours(const cell_t& c, double value)
  {
    for (int a = 0; a < 3; ++a)
      for (int step : {-1, 1}) {
        cell_t n = c;
        n[a] += step;
        if (!field_.grid.count(n))
          stack_.push_back({n, value});
      }
  }

  levelset_t& field_;
  bool is_signed_;
  bool parity_follows_parent_ = false;
  abb_tree_t<3, 2> tree_;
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

void levelset_t::initialize(mesh_t& mesh, bool is_signed, double max_dist)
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
    if (is_signed)
      normals.emplace(mesh);
    jitter_origin();
    band_filler filler(*this, mesh, is_signed);
    filler.flood();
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
