#pragma once
// Growing plates through the regions where they meet, and giving every
// plate of a polygon mesh one height.
//
// Plates found from faces stop where their faces stop, so where two plates
// meet the material belongs to one of them only; joints need both to reach
// through. grow_plates extends every outline into the slabs of the
// orthogonal plates it touches, as far as the solid's cross-section continues
// there. snap_mesh_to_constant_height moves both faces of every plate so that
// all plates get one height (the stock thickness); the plates are then found
// again on the changed mesh.
//
// Failures throw data_error; errors of the tree, polygon, interval and mesh
// operations pass through. Not thread-safe (the mesh's cache; the plates are
// changed in place).
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/interval.h"
#include "kerfwork/plate_joinery/plate.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <vector>

namespace kerfwork {

// One face of an orthogonal plate seen in the frame of the plate being
// grown: the face line (point stored as (point . normal) normal), the unit
// direction from it into the plate, the plate's height, and the stretches
// along the line direction (-normal.y, normal.x) where growth is allowed.
struct grow_face_t {
  plate_ptr plate;
  vec_t<2> point;
  vec_t<2> normal;
  double height = 0;
  intervals_t intervals;
};

// Grows every plate in place: first each plate's copy against the plates as
// they are, then each plate against the grown copies with the growth
// restricted to where the other plate exists. The vector is unchanged. One
// triangle tree of the mesh serves both passes. data_error "grow_plates: mesh
// coordinates are not finite"; throws what grow_plate throws.
void grow_plates(polymesh_t& mesh, const plates_t& plates);

// Grows one plate's outline into the slabs of the orthogonal `others`: the
// cross-section of the mesh in the plate's middle plane (`tree` holds the
// mesh's triangles) limits where it may grow, and `restricted` limits it
// further to within 1e-3 of the plate's height of the other plate's own
// outline. At most 10 growth rounds. Assertion "plate->polygons.at(0).size()
// > 2" (and out_of_range without polygons); data_error "grow_plate: failed to
// find component" when the middle plane misses the mesh; on failure the
// plate keeps the rounds already done.
void grow_plate(const abb_tree_t<3, 2>& tree, const plate_ptr& plate, const plates_t& others, bool restricted);

// The counter-clockwise rectangle of a (along, across) box, a point (a, b)
// placed at a d + b (-d.y, d.x); d a unit direction.
poly_t rotated_box_polygon(const vec_t<2>& d, const box_t<2>& box);

// Moves the bottom and top faces of every plate (mesh faces parallel to the
// plate's faces, within 1e-3 of the mesh's largest box side of them, and
// overlapping the outline shrunk by that tolerance) outward by
// (height - plate height) / 2 along their normals, then clears the mesh's
// position cache. data_error "snap_mesh_to_constant_height: tried to shift
// the same plane twice" when one face belongs to two plate faces (the faces
// moved before stay moved, the cache is kept); data_error for a height or a
// mesh coordinate that is not finite (nothing moved). Cost: plates times
// faces cheap tests, polygon intersections for the faces that pass them.
void snap_mesh_to_constant_height(polymesh_t& mesh, const plates_t& plates, double height);

}  // namespace kerfwork
