// Boundary loops and their triangulation by shortest diagonals.
#include "kerfwork/mesh/hole_filling.h"

#include "kerfwork/mesh/edge_priority.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <unordered_set>

namespace kerfwork {

halfedge_loop_t halfedge_loop(const mesh_t& mesh, mesh_t::HalfedgeHandle h)
{
  // The do-while puts h in the loop before any test, so a halfedge that is its own next gives a
  // loop of one.
  halfedge_loop_t loop;
  mesh_t::HalfedgeHandle g = h;
  do {
    loop.push_back(g);
    g = mesh.next_halfedge_handle(g);
  } while (g != h && loop.size() < mesh.n_halfedges());
  return loop;
}

std::vector<halfedge_loop_t> boundary_loops(const mesh_t& mesh)
{
  std::vector<halfedge_loop_t> loops;
  std::unordered_set<mesh_t::HalfedgeHandle> visited;
  for (mesh_t::HalfedgeHandle h : mesh.halfedges()) {
    if (mesh.face_handle(h).is_valid() || visited.count(h))
      continue;
    loops.push_back(halfedge_loop(mesh, h));
    // Marking the whole loop keeps its other halfedges, met later in index order, from starting it
    // again.
    visited.insert(loops.back().begin(), loops.back().end());
  }
  return loops;
}

bool fill_hole(mesh_t& mesh, const halfedge_loop_t& loop, double max_area)
{
  vertex_list_t polygon;
  for (mesh_t::HalfedgeHandle h : loop)
    polygon.push_back(mesh.to_vertex_handle(h));
  ShortEdgePriority priority(mesh);
  const face_list_t added = insert_polygon(mesh, polygon, priority, false);
  // The 2 is added on the left because loop.size() - 2 would wrap around for loops shorter than
  // two. Five halfedges need three faces: 3 + 2 >= 5.
  if (added.size() + 2 >= loop.size() && faces_area(mesh, added) < max_area)
    return true;
  for (mesh_t::FaceHandle f : added)
    mesh.delete_face(f, true);
  return false;
}

int fill_holes(mesh_t& mesh, double max_area)
{
  int filled = 0;
  // The loops are collected before the first hole is filled, so garbage collection, which
  // renumbers handles, has to wait until the last one is done.
  for (const halfedge_loop_t& loop : boundary_loops(mesh))
    filled += fill_hole(mesh, loop, max_area);
  mesh.garbage_collection();
  return filled;
}

}  // namespace kerfwork
