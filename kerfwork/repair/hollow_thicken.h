#pragma once
// Offsets of a closed mesh through a signed distance field: hollowing adds an
// inner wall at a thickness, thickening replaces the mesh by the surface at a
// distance outside it. The field's grid spacing is the mesh's bounding-box
// diagonal over `resolution`.

#include "kerfwork/mesh/mesh.h"

namespace kerfwork {

// hollow_mesh(mesh, thickness, resolution): for a mesh of positive volume,
//   appends the inward-facing surface `thickness` inside it (the wall's inner
//   side) and returns true. Requests the mesh's face and vertex normals and
//   leaves them requested.
//   Returns false and leaves the mesh unchanged when its volume is not
//   positive (an inside-out or open mesh), and false after appending nothing
//   when no inner surface remains (a wall thicker than the solid). The
//   field's errors (data_error, for instance for a mesh without extent) pass
//   through unchanged.
//   Cost grows with resolution^2 (the field is a narrow band around the
//   surface). The field's progress lines go to standard output.
bool hollow_mesh(mesh_t& mesh, double thickness, int resolution);

// thicken_mesh(mesh, distance, resolution): the mesh becomes the closed
//   surface `distance` outside it. Requests the mesh's face and vertex
//   normals and leaves them requested.
//   The field's errors (data_error, for instance for a mesh without extent)
//   pass through unchanged.
//   Cost grows with resolution^2 (the field is a narrow band around the
//   surface). The field's progress lines go to standard output.
void thicken_mesh(mesh_t& mesh, double distance, int resolution);

}  // namespace kerfwork
