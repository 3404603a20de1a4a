#pragma once
// Measures of the engine mesh that the other mesh operations share: bounding
// box, triangle list, areas, enclosed volume, mean edge length, dihedral
// angle, centroid, connected face components, the face fans around a vertex,
// and bend radii across edges.
//
// "Live" elements are those whose status has neither the deleted nor the
// hidden bit. Every function reads the mesh only and costs one pass over what
// it measures.
// Only measure_volume throws (data_error from its plausibility assertion).

#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/mesh/mesh.h"

#include <unordered_set>
#include <vector>

namespace kerfwork {

// Box of the live vertices; the empty box for none.
box_t<3> mesh_bounding_box(const mesh_t& mesh);

// One triangle per face in face index order, deleted faces included.
std::vector<triangle_t> mesh_triangles(const mesh_t& mesh);
// The triangle tree over mesh_triangles(mesh), built without that list (on
// several threads for a large mesh; abb_tree.h).
abb_tree_t<3, 2> mesh_triangle_tree(const mesh_t& mesh);

// Half |(p1 - p0) x (p2 - p0)| of the face's corners.
double face_area(const mesh_t& mesh, mesh_t::FaceHandle f);
double faces_area(const mesh_t& mesh, const face_list_t& faces);
// Sum over the faces whose deleted bit is clear.
double mesh_area(const mesh_t& mesh);
// Whether some face's deleted bit is clear.
bool has_live_faces(const mesh_t& mesh);

// Signed volume enclosed by the listed faces, against the mean of their
// corners: positive for a closed outward-oriented surface, negative for an
// inward one; 0 for no faces. Asserts that the volume does not exceed that of
// the sphere of the same area (a sign of corrupt input), throwing data_error.
double measure_volume(const mesh_t& mesh, const face_list_t& faces);
// measure_volume of every face in index order, deleted ones included.
double mesh_volume(const mesh_t& mesh);

// Summed length of the live edges over n_edges() (deleted edges count in the
// divisor); 0 for a mesh without edges.
double mean_edge_length(const mesh_t& mesh);

// Signed angle (radians) between the normals of the faces on both sides of h:
// positive on a convex edge, negative on a concave one, 0 across a flat one.
// Both sides must have a face.
double edge_dihedral_angle(const mesh_t& mesh, mesh_t::HalfedgeHandle h);

// Live vertices weighted by a third of the area of their faces; the origin for
// a mesh without faces.
vec_t<3> mesh_centroid(const mesh_t& mesh);

// The live faces of each connected component (faces joined across edges), in
// face index order; components are numbered by their first face.
std::vector<face_list_t> face_components(const mesh_t& mesh);

// The faces around a boundary vertex, grouped into fans between boundary gaps,
// going round the vertex from its outgoing halfedge; empty for an interior or
// isolated vertex.
std::vector<face_list_t> vertex_face_fans(const mesh_t& mesh, mesh_t::VertexHandle v);

// As vertex_face_fans, but a fan also ends at every separator edge with faces
// on both sides, and the fan that wraps round the start is joined up: an
// interior vertex gives one fan per sector between separators. Empty for an
// isolated vertex.
std::vector<face_list_t> boundary_loop(const mesh_t& mesh, mesh_t::VertexHandle v,
                                       const std::unordered_set<mesh_t::EdgeHandle>& separators);

// Unit sum of the normals of the faces beside the edge. When they cancel, the
// unit vector in the first face's plane perpendicular to the edge.
vec_t<3> edge_normal(const mesh_t& mesh, mesh_t::EdgeHandle e);

// Radius of the circle through P, Q, R; `angle` receives the signed turn from
// Q->P to Q->R about D. Nearly straight through Q (cosine <= -0.99999): 1e10
// and angle pi.
double corner_angle_cost(const vec_t<3>& P, const vec_t<3>& Q, const vec_t<3>& R, const vec_t<3>& D,
                         double& angle);

// corner_angle_cost of the cross-section of the two faces beside h in the
// plane through the edge's midpoint normal to the edge. Throws
// degeneracy_error when a corner lies on that plane. The second form returns
// the angle alone.
double edge_bend_radius(const mesh_t& mesh, mesh_t::HalfedgeHandle h, double& angle);
double edge_bend_radius(const mesh_t& mesh, mesh_t::HalfedgeHandle h);

}  // namespace kerfwork
