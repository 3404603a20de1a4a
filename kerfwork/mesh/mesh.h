#pragma once
// kerfwork::mesh_t: the engine's triangle mesh, an OpenMesh array-kernel
// triangle mesh over kerfwork::MyTraits, and the three corner accessors every
// mesh algorithm uses.
//
// Points and normals are double precision; colours are RGB bytes. The status
// attribute is on vertices, halfedges, edges and faces from construction (so
// elements can be deleted and garbage-collected); normals, colours and texture
// coordinates are requested on demand. Halfedges store their previous link.
// Handles are OpenMesh's integer handles (-1 invalid); the halfedges of edge e
// are 2e and 2e + 1.
//
// A mesh is built by one operation and then shared read-only through
// mesh_ptr; operations that change a mesh take it by reference.
//
// Corner order of a face with stored halfedge h: to(h), to(next(h)),
// to(next(next(h))) (the last is from(h)). An edge's vertices are from(2e),
// to(2e): the ends of its even halfedge, in that halfedge's direction.

#include "kerfwork/base/vec.h"
#include "kerfwork/geom/geom_helpers.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include <array>
#include <memory>
#include <vector>

// OpenMesh's vectors have an empty default constructor, so a property of them
// grew by uninitialised values (and g++ rightly warned about copying them).
// The vector kinds of the engine mesh (points and normals, colours, texture
// coordinates) start at zero instead.
#define KERFWORK_ZERO_FILLED_PROPERTY(Scalar, N)                                   \
  template <>                                                                      \
  inline void OpenMesh::PropertyT<OpenMesh::VectorT<Scalar, N>>::push_back()       \
  {                                                                                \
    data_.push_back(OpenMesh::VectorT<Scalar, N>(static_cast<Scalar>(0)));        \
  }
KERFWORK_ZERO_FILLED_PROPERTY(double, 3)
KERFWORK_ZERO_FILLED_PROPERTY(unsigned char, 3)
KERFWORK_ZERO_FILLED_PROPERTY(float, 2)
KERFWORK_ZERO_FILLED_PROPERTY(float, 3)
#undef KERFWORK_ZERO_FILLED_PROPERTY

namespace kerfwork {

struct MyTraits : public OpenMesh::DefaultTraits {
  typedef OpenMesh::VectorT<double, 3> Point;
  typedef OpenMesh::VectorT<double, 3> Normal;
  typedef OpenMesh::VectorT<unsigned char, 3> Color;

  VertexAttributes(OpenMesh::Attributes::Status);
  HalfedgeAttributes(OpenMesh::Attributes::Status | OpenMesh::Attributes::PrevHalfedge);
  EdgeAttributes(OpenMesh::Attributes::Status);
  FaceAttributes(OpenMesh::Attributes::Status);
};

using mesh_t = OpenMesh::TriMesh_ArrayKernelT<MyTraits>;
using mesh_ptr = std::shared_ptr<mesh_t>;
using face_list_t = std::vector<mesh_t::FaceHandle>;
using vertex_list_t = std::vector<mesh_t::VertexHandle>;

// Status bits on elements (OpenMesh's values).
constexpr unsigned int status_deleted = 1;
constexpr unsigned int status_hidden = 8;
constexpr unsigned int status_fixed_nonmanifold = 128;

inline vec_t<3> to_vec(const mesh_t::Point& p) { return {p[0], p[1], p[2]}; }
inline mesh_t::Point to_point(const vec_t<3>& v) { return {v.x(), v.y(), v.z()}; }

inline vec_t<3> vertex_point(const mesh_t& mesh, mesh_t::VertexHandle v) { return to_vec(mesh.point(v)); }

// The face's corners in corner order (see above).
inline std::array<mesh_t::VertexHandle, 3> face_vertices(const mesh_t& mesh, mesh_t::FaceHandle f)
{
  const mesh_t::HalfedgeHandle h0 = mesh.halfedge_handle(f);
  const mesh_t::HalfedgeHandle h1 = mesh.next_halfedge_handle(h0);
  const mesh_t::HalfedgeHandle h2 = mesh.next_halfedge_handle(h1);
  return {mesh.to_vertex_handle(h0), mesh.to_vertex_handle(h1), mesh.to_vertex_handle(h2)};
}

// The points of face_vertices.
inline triangle_t face_triangle(const mesh_t& mesh, mesh_t::FaceHandle f)
{
  const auto v = face_vertices(mesh, f);
  return {vertex_point(mesh, v[0]), vertex_point(mesh, v[1]), vertex_point(mesh, v[2])};
}

// from(2e), to(2e).
inline std::array<mesh_t::VertexHandle, 2> edge_vertices(const mesh_t& mesh, mesh_t::EdgeHandle e)
{
  const mesh_t::HalfedgeHandle h = mesh.halfedge_handle(e, 0);
  return {mesh.from_vertex_handle(h), mesh.to_vertex_handle(h)};
}

// The edge from a to b: searched among a's outgoing halfedges only when a has
// more than one of them, so a vertex with at most one edge always gives the
// invalid handle. O(valence of a).
inline mesh_t::EdgeHandle find_edge(const mesh_t& mesh, mesh_t::VertexHandle a, mesh_t::VertexHandle b)
{
  if (!a.is_valid() || !mesh.halfedge_handle(a).is_valid())
    return mesh_t::EdgeHandle();
  mesh_t::EdgeHandle found;
  int edges = 0;
  for (mesh_t::HalfedgeHandle h : mesh.voh_range(a)) {
    ++edges;
    if (!found.is_valid() && mesh.to_vertex_handle(h) == b)
      found = mesh.edge_handle(h);
    if (edges > 1 && found.is_valid())
      return found;
  }
  return mesh_t::EdgeHandle();
}

}  // namespace kerfwork
