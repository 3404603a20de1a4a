// Differences of polygon meshes through a triangle mesh: the others, grown a
// little, and the reversed mesh in one triangle mesh whose self-intersections
// are resolved, keeping the region inside the mesh and outside the others.
#include "kerfwork/plate_joinery/polymesh_subtract.h"

#include "kerfwork/intersect/resolve_intersections.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/mesh_offset.h"
#include "kerfwork/mesh/mesh_cleanup.h"
#include "kerfwork/mesh/remesh.h"

#include <algorithm>

namespace kerfwork {

namespace {

double largest_side(const box_t<3>& box)
{
  const vec_t<3> d = box.dims();
  return std::max({d.x(), d.y(), d.z()});
}

// The surface of the region inside `mesh` and outside the grown others,
// oriented inwards. `h` receives 1e-4 of mesh's largest box side.
mesh_t difference_surface(const polymesh_ptr& mesh, const std::vector<polymesh_ptr>& others, double& h)
{
  mesh_t t;
  for (const polymesh_ptr& other : others)
    other->append_to_mesh(t, false);
  h = largest_side(mesh->bounding_box()) * 1e-4;
  offset_mesh_faces(t, h, 1, false, 2);
  mesh->append_to_mesh(t, true);
  resolve_intersections(t, -1, true);
  t.garbage_collection();
  return t;
}

}  // namespace

double polymesh_volume(const polymesh_ptr& mesh, const std::vector<polymesh_ptr>& others)
{
  if (others.empty())
    return mesh->volume();
  double h = 0;
  const mesh_t t = difference_surface(mesh, others, h);
  return -mesh_volume(t);
}

polymesh_ptr subtract_polymeshes(const polymesh_ptr& mesh, const std::vector<polymesh_ptr>& others)
{
  if (others.empty())
    return mesh;
  double h = 0;
  mesh_t t = difference_surface(mesh, others, h);
  flip_orientation(t);
  remove_small_components(t, mesh->volume() * 1e-4);
  t.garbage_collection();
  remesh(t, mean_edge_length(t), 20.0, 1.0, false, 10, true, false, 1e-5 * largest_side(mesh_bounding_box(t)), 1.0,
         1e-6, false);
  auto result = std::make_shared<polymesh_t>(t, 2 * h, true);
  result->collapse_short_edges(4 * h);
  result->tag = mesh->tag;
  return result;
}

}  // namespace kerfwork
