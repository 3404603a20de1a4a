/*
 * Prepares a mesh in place through three independent steps: flips opposite wide corners, collapses
 * of short edges, and removal of interior vertices with two edges. Collapses and deletions only
 * mark elements, so the loops run over arrays of fixed size and skip marked entries. Those two
 * steps end with garbage collection, which renumbers the elements, so handles taken before the
 * call must not be used after it. Flipping keeps every element and needs no collection.
 */
#include "kerfwork/mesh/mesh_cleanups.h"

#include <cmath>
#include <numbers>

namespace kerfwork {

int flip_sharp_edges(mesh_t& mesh, double angle, int passes)
{
  const double theta = angle * std::numbers::pi / 180;
  int flips = 0;
  for (int pass = 0; pass < passes; ++pass) {
    int flipped = 0;
    for (std::size_t i = 0; i < mesh.n_edges(); ++i) {
      const mesh_t::EdgeHandle e{int(i)};
      if (mesh.status(e).deleted() || !mesh.is_flip_ok(e))
        continue;
      for (int side = 0; side < 2; ++side) {
        const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(e, side);
        if (!mesh.face_handle(h).is_valid())
          continue;
        if (mesh.calc_sector_angle(mesh.next_halfedge_handle(h)) > theta) {
          mesh.flip(e);
          ++flipped;
        }
      }
    }
    flips += flipped;
    // A pass without flips would repeat itself unchanged, so the work ends here with a count that
    // is not negated.
    if (flipped == 0)
      return flips;
  }
  return passes == 0 ? 0 : -flips;
}

int collapse_short_edges(mesh_t& mesh, double max_length)
{
  int collapses = 0;
  for (std::size_t i = 0; i < mesh.n_halfedges(); ++i) {
    const mesh_t::HalfedgeHandle h{int(i)};
    if (mesh.status(mesh.edge_handle(h)).deleted())
      continue;
    const mesh_t::FaceHandle f = mesh.face_handle(h);
    if (f.is_valid() && mesh.status(f).deleted())
      continue;
    const mesh_t::VertexHandle from = mesh.from_vertex_handle(h), to = mesh.to_vertex_handle(h);
    // The length test lets equality through, so max_length 0 still collapses edges whose two ends
    // coincide.
    if (from == to || (mesh.point(to) - mesh.point(from)).norm() > max_length || !mesh.is_collapse_ok(h))
      continue;
    mesh.collapse(h);
    ++collapses;
  }
  mesh.garbage_collection();
  return collapses;
}

void remove_valence_two_vertices(mesh_t& mesh)
{
  std::vector<mesh_t::FaceHandle> faces;
  for (mesh_t::VertexHandle v : mesh.vertices()) {
    const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(v);
    if (!h.is_valid() || !mesh.face_handle(h).is_valid() || mesh.valence(v) != 2)
      continue;
    for (mesh_t::FaceHandle f : mesh.vf_range(v))
      faces.push_back(f);
  }
  for (mesh_t::FaceHandle f : faces)
    if (!mesh.status(f).deleted())
      mesh.delete_face(f, true);
  mesh.garbage_collection();
}

}  // namespace kerfwork
