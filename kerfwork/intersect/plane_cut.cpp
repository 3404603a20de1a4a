// Cutting a mesh by a plane: classify the vertices, split the crossing edges,
// delete what lies in front, and mirror the rest on request.

#include "kerfwork/intersect/plane_cut.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/log.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/mesh/openmesh_log.h"

#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kerfwork {

namespace {

using VH = mesh_t::VertexHandle;
using side_property_t = OpenMesh::VPropHandleT<int>;

// The point where the edge a-b crosses the plane. The line-plane crossing
// where it gives one; an edge nearly parallel to the plane (possible only
// with a tiny tolerance) gets the point that divides it by its ends' signed
// distances, which lies on the edge since the ends are on opposite sides.
vec_t<3> crossing_point(const plane_t& plane, const vec_t<3>& a, const vec_t<3>& b)
{
  const vec_t<3> x = line_plane_intersection(plane, a, b);
  if (is_finite(x))
    return x;
  const double da = plane_signed_distance(a, plane), db = plane_signed_distance(b, plane);
  return a + (da / (da - db)) * (b - a);
}

void classify_vertices(mesh_t& mesh, side_property_t vtype, const plane_t& plane, double eps)
{
  for (VH v : mesh.vertices()) {
    const vec_t<3> p = vertex_point(mesh, v);
    const double d = plane_signed_distance(p, plane);
    if (std::abs(d) < eps) {
      mesh.set_point(v, to_point(project_onto_plane(plane, p)));
      mesh.property(vtype, v) = 0;
    } else {
      mesh.property(vtype, v) = d < 0 ? -1 : 1;
    }
  }
}

void split_crossing_edges(mesh_t& mesh, side_property_t vtype, const plane_t& plane)
{
  std::vector<std::pair<mesh_t::EdgeHandle, VH>> crossings;
  for (mesh_t::EdgeHandle e : mesh.edges()) {
    const VH a = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0));
    const VH b = mesh.to_vertex_handle(mesh.halfedge_handle(e, 1));
    if (mesh.property(vtype, a) * mesh.property(vtype, b) >= 0)
      continue;
    const VH split = mesh.add_vertex(to_point(crossing_point(plane, vertex_point(mesh, a), vertex_point(mesh, b))));
    KERFWORK_ASSERT(!mesh.property(vtype, split));
    crossings.emplace_back(e, split);
  }
  for (const auto& [e, v] : crossings)
    mesh.split(e, v);
}

void delete_front_faces(mesh_t& mesh, side_property_t vtype)
{
  for (mesh_t::FaceHandle f : mesh.faces()) {
    bool behind = false;
    for (VH v : face_vertices(mesh, f))
      behind = behind || mesh.property(vtype, v) > 0;
    if (!behind)
      mesh.delete_face(f, true);
  }
  mesh.garbage_collection();
}

void add_mirror_image(mesh_t& mesh, side_property_t vtype, const plane_t& plane)
{
  openmesh_log_silencer quiet;
  std::unordered_map<int, VH> image;
  const std::size_t kept_faces = mesh.n_faces();
  for (VH v : mesh.vertices()) {
    if (mesh.property(vtype, v) <= 0)
      continue;
    const vec_t<3> p = vertex_point(mesh, v);
    image[v.idx()] = mesh.add_vertex(to_point(p - 2 * dot(p - plane.o, plane.n) * plane.n));
  }
  const auto image_of = [&](VH v) {
    const auto it = image.find(v.idx());
    return it == image.end() ? v : it->second;
  };
  int refused = 0;
  for (std::size_t i = 0; i < kept_faces; ++i) {
    const auto q = face_vertices(mesh, mesh_t::FaceHandle(int(i)));
    refused += !mesh.add_face(image_of(q[2]), image_of(q[1]), image_of(q[0])).is_valid();
  }
  if (refused)
    eprintf_flush("WARNING: cut: %d mirrored faces were refused and left out; the result has holes\n", refused);
}

}  // namespace

mesh_t cut(const mesh_t& input, const plane_t& plane, bool mirror, double epsilon)
{
  mesh_t mesh = input;
  side_property_t vtype;
  mesh.add_property(vtype);
  const double eps = mean_edge_length(mesh) * epsilon;
  classify_vertices(mesh, vtype, plane, eps);
  split_crossing_edges(mesh, vtype, plane);
  delete_front_faces(mesh, vtype);
  if (mirror)
    add_mirror_image(mesh, vtype, plane);
  mesh.remove_property(vtype);
  return mesh;
}

}  // namespace kerfwork
