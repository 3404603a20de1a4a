#pragma once
// Finding the plates of a solid built from sheet stock: in a closed polygon
// mesh (outward unit normals, counter-clockwise loops) every plate shows up
// as two opposing parallel faces at the plate's thickness, bordered by faces
// orthogonal to them. One plate is seeded per qualifying face, the two seeds
// of one slab are merged, and plates mostly buried inside crossing plates are
// dropped. The mesh is only read (its position cache is filled).
//
// All plates are oriented alike relative to one reference direction
// (distinct_vector), so that the two faces of one slab give equal planes,
// axes and heights. Progress goes to log_out(). Failures throw data_error;
// errors of the polygon and mesh operations pass through. Not thread-safe
// (the mesh's cache).
#include "kerfwork/plate_joinery/plate.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <vector>

namespace kerfwork {

// One plate per connected overlap of a face w with the opposing parallel
// faces nearest behind it (within 1e-5 of the mesh's smallest box side),
// whose area is at least the squared distance; ids 0, 1, ... in finding
// order (faces by id). A face with a convex neighbour not orthogonal to it
// (|n . m| > 1e-4) seeds nothing. Logs the plate count, the faces whose
// edges are all orthogonal, those with an opposing face, and the best
// (smallest) bad convex-edge dot. Cost: per seed face, one cheap test per
// parallel face and polygon Booleans for those whose box overlaps it.
// data_error "find_initial_plates: mesh coordinates are not finite" for a
// plane or vertex that is not a finite number.
plates_t find_initial_plates(polymesh_t& mesh);

// Merges plates that describe the same slab (same_plate with 1e-4 of the
// plates' smallest box side) and whose outlines overlap. Simplifies the
// input plates' polygons in place (tolerance 1e-4); returns the kept plates
// in insertion order (a merged plate takes the later plate's id). Logs the
// count. Quadratic in the plates (cheap test first).
plates_t reduce_plates(const plates_t& plates);

// Sorts by plate_height_less and, from the end, removes every plate of
// which more than `fraction` lies inside crossing plates (plate_is_redundant
// against the current, shrinking list). Logs the count. Each redundancy
// test resolves intersections of prism meshes.
void filter_plates(plates_t& plates, double fraction);

// A direction parallel to no face normal (|v x m|^2 >= 1e-6), drawn by a
// generator seeded with 6322 at every call; data_error "plate::
// distinct_vector: failed to find a vector different from all plane normals"
// after 1000 attempts. Not unit length.
vec_t<3> distinct_vector(const polymesh_t& mesh);

// Columns u = normalized(n x e), v = n x u for e = z, else y; data_error
// "plate: failed to find plane axes" when n is parallel to both (zero n).
mat_t<3, 2> plane_axes(const vec_t<3>& n);

// The largest |n . m| over the convex edges of the face (m the normal across
// the edge); 0 when every convex edge is a right angle.
double max_convex_edge_dot(const polymesh_t::face_t* face, polymesh_t& mesh);

// Equal heights within tol, normals within 1e-4 (same sense), x0 within tol.
bool same_plate(const plate_t& a, const plate_t& b, double tol);
// Thinner first (within a factor 1.0001), then lower id.
bool plate_height_less(const plate_ptr& a, const plate_ptr& b);
// More than `fraction` of the plate's volume lies inside the orthogonal
// plates that reach into its slab (and whose slab it reaches into).
bool plate_is_redundant(const plate_ptr& plate, const plates_t& plates, double fraction);
// The plate lies entirely at or beyond one face of the slab (point, unit
// normal, height) shrunk by 1e-4 of its height at both faces.
bool plate_outside_slab(const plate_t& plate, const vec_t<3>& slab_point, const vec_t<3>& slab_normal,
                        double slab_height);
// Every face plane and vertex position of the mesh is a finite number
// (computes the positions).
bool mesh_is_finite(polymesh_t& mesh);
// The union of the plates' boxes.
box_t<3> plates_bounding_box(const plates_t& plates);
// Moves the last entry into place i and shrinks the vector; i must index it.
void remove_plate_at(plates_t& plates, std::size_t i);

}  // namespace kerfwork
