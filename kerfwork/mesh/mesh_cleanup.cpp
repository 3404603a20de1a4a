// Clean-up steps of mesh repair.
#include "kerfwork/mesh/mesh_cleanup.h"

#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/triangle_soup.h"

#include <cmath>
#include <vector>

namespace kerfwork {

namespace {

bool live(const OpenMesh::Attributes::StatusInfo& status) { return !status.deleted() && !status.hidden(); }

void delete_faces(mesh_t& mesh, const face_list_t& faces)
{
  // The list can name a face twice, for instance when two neighbouring valence-two vertices share
  // it, so faces already marked are skipped.
  for (mesh_t::FaceHandle f : faces)
    if (!mesh.status(f).deleted())
      mesh.delete_face(f, true);
}

// One pass of flip_sharp_edges; the number of flips.
int flip_wide_corners(mesh_t& mesh, double limit)
{
  int flips = 0;
  for (std::size_t i = 0; i < mesh.n_edges(); ++i) {
    const mesh_t::EdgeHandle e(static_cast<int>(i));
    if (mesh.status(e).deleted() || !mesh.is_flip_ok(e))
      continue;
    for (int side = 0; side < 2; ++side) {
      const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(e, side);
      if (!mesh.face_handle(h).is_valid())
        continue;
      // next(h) ends at the corner opposite e, and the sector angle is measured at a halfedge's
      // to-vertex, so this tests the corner facing the edge.
      if (mesh.calc_sector_angle(mesh.next_halfedge_handle(h)) > limit) {
        mesh.flip(e);
        ++flips;
      }
    }
  }
  return flips;
}

}  // namespace

int flip_sharp_edges(mesh_t& mesh, double angle, int passes)
{
  const double limit = angle * M_PI / 180;
  int flips = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const int now = flip_wide_corners(mesh, limit);
    if (now == 0)
      return flips;
    flips += now;
  }
  // The sign tells how the passes ended: with passes = 3, flips of 5, 2 and 0 return 7, while 5, 2
  // and 1 return -8.
  return -flips;
}

int collapse_short_edges(mesh_t& mesh, double length)
{
  int collapses = 0;
  for (std::size_t i = 0; i < mesh.n_halfedges(); ++i) {
    const mesh_t::HalfedgeHandle h(static_cast<int>(i));
    // A collapse only marks elements as deleted and leaves the arrays at their size, so the index
    // loop stays valid but meets dead entries.
    if (!live(mesh.status(h)) || mesh.status(mesh.edge_handle(h)).deleted())
      continue;
    const mesh_t::FaceHandle f = mesh.face_handle(h);
    if (f.is_valid() && mesh.status(f).deleted())
      continue;
    const mesh_t::VertexHandle from = mesh.from_vertex_handle(h), to = mesh.to_vertex_handle(h);
    if (from == to || (mesh.point(to) - mesh.point(from)).norm() > length || !mesh.is_collapse_ok(h))
      continue;
    mesh.collapse(h);
    ++collapses;
  }
  collect_garbage(mesh);
  return collapses;
}

void remove_valence_two_vertices(mesh_t& mesh)
{
  // Faces are gathered first and deleted afterwards, because deleting one changes the links that
  // the vertex and face ranges walk along.
  face_list_t doomed;
  for (mesh_t::VertexHandle v : mesh.vertices()) {
    const mesh_t::HalfedgeHandle out = mesh.halfedge_handle(v);
    // A boundary vertex keeps a boundary halfedge as its outgoing one, so an outgoing halfedge
    // without a face rules the vertex out as not interior.
    if (!out.is_valid() || !mesh.face_handle(out).is_valid() || mesh.valence(v) != 2)
      continue;
    for (mesh_t::FaceHandle f : mesh.vf_range(v))
      doomed.push_back(f);
  }
  delete_faces(mesh, doomed);
  collect_garbage(mesh);
}

int remove_small_components(mesh_t& mesh, double threshold)
{
  int removed = 0;
  // All components are listed before the first deletion, and their handles hold until the garbage
  // collection after the loop. The comparison is strict: with threshold 2, a volume of -1 goes and
  // one of -2 stays.
  for (const face_list_t& component : face_components(mesh))
    if (threshold > std::abs(measure_volume(mesh, component))) {
      delete_faces(mesh, component);
      ++removed;
    }
  mesh.garbage_collection();
  return removed;
}

int remove_isolated_vertices(mesh_t& mesh)
{
  for (mesh_t::VertexHandle v : mesh.vertices())
    if (mesh.is_isolated(v))
      mesh.delete_vertex(v, false);
  mesh.garbage_collection();
  return 0;
}

mesh_ptr weld_mesh(const mesh_t& mesh, double weld, double crack, bool verbose)
{
  triangle_soup_t soup(mesh, weld, crack);
  // This must come before to_mesh, which throws on a face that the mesh refuses.
  soup.manifoldify(verbose);
  auto out = std::make_shared<mesh_t>();
  soup.to_mesh(*out, false);
  return out;
}

}  // namespace kerfwork
