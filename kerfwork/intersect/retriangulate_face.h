#pragma once
// Re-triangulating one face of a self-intersecting mesh along the
// intersection curves: the face's edges split at their crossings, the curve
// pieces through the face as constrained edges of a constrained Delaunay
// triangulation in the face's plane. The mesh's connectivity is not changed;
// the insertion stage applies the result.
//
// retriangulate_face: appends a face_triangulation_t for a face with at least
// one crossing on its edges or inside it (none otherwise), links the records
// each curve piece joins (`neighbours`), and adds the "Intersection" vertices
// and kind-2 records of curve pieces crossing inside the face. The face frame
// is built on the face's first edge, or on another when that one gives no
// finite frame; a face without any finite frame that carries crossings throws
// data_error, so no non-finite point reaches the triangulation.
// find_connecting_face throws data_error "find_connecting_face: no connecting
// face found" for two records whose edges share no face with f. Cost:
// quadratic in the crossings of the face, plus one triangulation.

#include "kerfwork/intersect/face_tables.h"

namespace kerfwork {

struct face_triangulation_t {
  mesh_t::FaceHandle face;
  std::vector<mesh_t::VertexHandle> vertices;
  std::vector<vec_t<3, int>> triangles;  // into vertices, the face's orientation
};

void retriangulate_face(mesh_t& mesh, mesh_t::FaceHandle f, intersections_t& records,
                        const intersection_properties_t& props, std::vector<face_triangulation_t>& results);

mesh_t::FaceHandle find_connecting_face(const mesh_t& mesh, const intersection_t& a, const intersection_t& b,
                                        mesh_t::FaceHandle f);
// A face both edges border (first halfedge of e1 first), or -1.
mesh_t::FaceHandle common_face(const mesh_t& mesh, mesh_t::EdgeHandle e1, mesh_t::EdgeHandle e2);
// The to-vertex of the halfedge after h, or -1 on a border.
mesh_t::VertexHandle opposite_vertex(const mesh_t& mesh, mesh_t::HalfedgeHandle h);
// Record `target` is a neighbour of loop vertex `l`, or is reached from one by
// walking through crossings (kind 2).
bool loop_vertex_reaches(const intersections_t& records, int l, int target);

}  // namespace kerfwork
