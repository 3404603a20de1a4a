#pragma once
// Small edits of the engine mesh: vertex transforms, reflection, reversing
// the orientation of all or some faces, appending one mesh to another,
// copying a subset of faces, inserting triangle fans, triangulating a polygon
// by prioritised diagonals, and adding a box.
//
// All change `mesh` in place except mesh_from_faces, which returns a new mesh.
// Transforms (rotate, scale, transform) refresh the stored normals when the
// mesh carries face or vertex normals. Costs are linear in what is touched;
// insert_polygon is O(n^2) priority lookups per split (n <= 333). Nothing
// throws; refused faces are reported on the log's error stream (insert_face,
// insert_polygon_fan) or handled as documented.

#include "kerfwork/base/mat.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/mesh/edge_priority.h"
#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// p += offset on every vertex, deleted ones included.
void translate_mesh(mesh_t& mesh, const vec_t<3>& offset);
// p = centre + rotation.rotate(p - centre) on every vertex.
void rotate_mesh(mesh_t& mesh, const quat& rotation, const vec_t<3>& centre);
// p = (p - centre) * factor + centre per axis on every vertex.
void scale_mesh(mesh_t& mesh, const vec_t<3>& factors, const vec_t<3>& centre);
// p = M p on every vertex.
void transform_mesh(mesh_t& mesh, const mat_t<3, 3, double>& M);
// Mirrors every vertex through the plane (unit normal) and flips the
// orientation, so the enclosed volume keeps its sign; normals are left as
// they were.
void reflect_mesh(mesh_t& mesh, const plane_t& plane);

// Reverses every face (and boundary loop) by rewiring the halfedges: links are
// exchanged, no element is added or renumbered. Twice restores every link.
void flip_orientation(mesh_t& mesh);
// Reverses the listed faces, which must form whole connected components;
// edges shared with faces outside the list are not rewired.
void flip_faces(mesh_t& mesh, const face_list_t& faces);

// Copies the source's live vertices and live faces (corner order kept) onto
// the target; faces the target refuses are dropped. Normals, colours and
// properties are not copied.
void append_mesh(mesh_t& target, const mesh_t& source);

// A new mesh of the listed faces (in list order) and their vertices (in order
// of first use).
mesh_ptr mesh_from_faces(const mesh_t& source, const face_list_t& faces);

// A fan of triangles (centre, list[i-1], list[i]); a closed list also joins the
// last vertex to the first. Returns the number of faces added (n closed,
// n - 1 open), or -1 at the first face the mesh refuses (earlier faces stay).
int insert_face(mesh_t& mesh, const vertex_list_t& list, mesh_t::VertexHandle centre, bool closed);

// A fan (P[a], P[j], P[j+1]) from corner a over the cyclic polygon. Returns
// n - 2, or -1 at the first refused face (earlier faces stay).
int insert_polygon_fan(mesh_t& mesh, const vertex_list_t& polygon, int a);

// Triangulates the cyclic polygon by splitting it recursively along the
// diagonal of highest non-negative priority (the first such wins) and inserts
// the triangles. Returns the new faces; empty when the polygon has fewer than
// three or more than 333 vertices, and parts without an allowed diagonal stay
// open. A triangle the mesh refuses in its orientation is tried reversed and
// then added on three new red vertices, as a red face, but only with verbose
// set (which also reports each split on the log's output); otherwise it is
// left out.
face_list_t insert_polygon(mesh_t& mesh, const vertex_list_t& polygon, EdgePriority& priority, bool verbose);
// The same for the to-vertices of a halfedge loop.
face_list_t insert_polygon(mesh_t& mesh, const std::vector<mesh_t::HalfedgeHandle>& loop, EdgePriority& priority,
                           bool verbose);

// mesh.garbage_collection(), passed over when no vertex, edge or face is
// marked deleted: it would then keep every handle as it is, after a pass
// that rewrites all of them. O(elements) either way.
void collect_garbage(mesh_t& mesh);

// An axis-aligned, outward-facing box of 8 vertices (coloured when the mesh
// carries vertex colours) and 12 triangles.
void add_box(mesh_t& mesh, const vec_t<3>& centre, const vec_t<3>& size, const mesh_t::Color& colour);

}  // namespace kerfwork
