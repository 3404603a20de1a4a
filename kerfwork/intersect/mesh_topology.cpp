/*
 * Compares handles around a face, an edge or a vertex; coordinates enter only in edge_segment, so
 * two vertices at the same position still count as different. Where several answers fit, the first
 * one walked wins, which can depend on the halfedge a face stores.
 */
#include "kerfwork/intersect/mesh_topology.h"

namespace kerfwork {

using VH = mesh_t::VertexHandle;
using FH = mesh_t::FaceHandle;
using EH = mesh_t::EdgeHandle;

segment3_t edge_segment(const mesh_t& mesh, EH e)
{
  return {vertex_point(mesh, mesh.to_vertex_handle(mesh.halfedge_handle(e, 0))),
          vertex_point(mesh, mesh.to_vertex_handle(mesh.halfedge_handle(e, 1)))};
}

bool face_has_vertex(const mesh_t& mesh, FH f, VH v)
{
  for (mesh_t::HalfedgeHandle h : mesh.fh_range(f))
    if (mesh.to_vertex_handle(h) == v)
      return true;
  return false;
}

EH common_edge(const mesh_t& mesh, FH f, FH g)
{
  // An invalid g matches a border edge of f, whose opposite face is invalid too.
  for (mesh_t::HalfedgeHandle h : mesh.fh_range(f))
    if (mesh.opposite_face_handle(h) == g)
      return mesh.edge_handle(h);
  return EH();
}

VH common_face_vertex(const mesh_t& mesh, FH f, FH g)
{
  for (mesh_t::HalfedgeHandle h : mesh.fh_range(f))
    if (face_has_vertex(mesh, g, mesh.to_vertex_handle(h)))
      return mesh.to_vertex_handle(h);
  return VH();
}

VH face_edge_vertex(const mesh_t& mesh, FH f, EH e)
{
  const VH a = mesh.to_vertex_handle(mesh.halfedge_handle(e, 0)), b = mesh.to_vertex_handle(mesh.halfedge_handle(e, 1));
  // If e is an edge of f, both its ends qualify and the stored halfedge decides.
  for (mesh_t::HalfedgeHandle h : mesh.fh_range(f))
    if (mesh.to_vertex_handle(h) == a || mesh.to_vertex_handle(h) == b)
      return mesh.to_vertex_handle(h);
  return VH();
}

VH common_vertex(const mesh_t& mesh, EH e1, EH e2)
{
  const VH a = mesh.to_vertex_handle(mesh.halfedge_handle(e1, 0)), b = mesh.to_vertex_handle(mesh.halfedge_handle(e1, 1));
  for (int i = 0; i < 2; ++i) {
    const VH c = mesh.to_vertex_handle(mesh.halfedge_handle(e2, i));
    if (c == a || c == b)
      return c;
  }
  return VH();
}

std::vector<FH> vertex_faces(const mesh_t& mesh, VH v)
{
  std::vector<FH> faces;
  for (FH f : mesh.vf_range(v))
    faces.push_back(f);
  return faces;
}

std::vector<EH> vertex_edges(const mesh_t& mesh, VH v)
{
  std::vector<EH> edges;
  for (EH e : mesh.ve_range(v))
    edges.push_back(e);
  return edges;
}

FH find_face(const mesh_t& mesh, VH p, VH q, VH s)
{
  for (FH f : mesh.vf_range(p)) {
    const auto c = face_vertices(mesh, f);
    // With distinct vertices, corners (s, p, q) match at r = 1, where c[1] is p, c[2] is q and
    // c[0] is s; corners (p, s, q) match at no r.
    for (int r = 0; r < 3; ++r)
      if (c[r] == p && c[(r + 1) % 3] == q && c[(r + 2) % 3] == s)
        return f;
  }
  return FH();
}

}  // namespace kerfwork
