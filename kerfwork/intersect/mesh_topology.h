#pragma once
// Small topological queries on the engine's triangle mesh that the
// self-intersection stages share. Face queries go round the face's halfedges
// from its stored halfedge. Every query is O(1) or O(valence), reads the mesh
// only and never throws; "none" is the invalid handle (-1).

#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/mesh/mesh.h"

#include <vector>

namespace kerfwork {

// From the to-vertex of the edge's first halfedge (2e) to that of its second.
segment3_t edge_segment(const mesh_t& mesh, mesh_t::EdgeHandle e);
// Some halfedge of f points to v.
bool face_has_vertex(const mesh_t& mesh, mesh_t::FaceHandle f, mesh_t::VertexHandle v);
// The edge of the first halfedge of f whose opposite has face g.
mesh_t::EdgeHandle common_edge(const mesh_t& mesh, mesh_t::FaceHandle f, mesh_t::FaceHandle g);
// The first to-vertex of f's halfedges that is also a to-vertex of g's.
mesh_t::VertexHandle common_face_vertex(const mesh_t& mesh, mesh_t::FaceHandle f, mesh_t::FaceHandle g);
// The first to-vertex of f's halfedges that is an end of e.
mesh_t::VertexHandle face_edge_vertex(const mesh_t& mesh, mesh_t::FaceHandle f, mesh_t::EdgeHandle e);
// The end shared by the two edges.
mesh_t::VertexHandle common_vertex(const mesh_t& mesh, mesh_t::EdgeHandle e1, mesh_t::EdgeHandle e2);
std::vector<mesh_t::FaceHandle> vertex_faces(const mesh_t& mesh, mesh_t::VertexHandle v);
std::vector<mesh_t::EdgeHandle> vertex_edges(const mesh_t& mesh, mesh_t::VertexHandle v);
// The first face around p whose corners read from its stored halfedge are
// (p, q, s) in one of the three rotations of that cyclic order (never the
// reversed order).
mesh_t::FaceHandle find_face(const mesh_t& mesh, mesh_t::VertexHandle p, mesh_t::VertexHandle q,
                             mesh_t::VertexHandle s);

}  // namespace kerfwork
