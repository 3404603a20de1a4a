#pragma once
// kerfwork::split_polygon: a polygon face of a mesh file (an OBJ, OFF or PLY
// face of more than three corners) as triangles on its own corners, for the
// triangle mesh the file is read into; and the checks of a face's corners
// that come first.
//
// split_polygon(corners) -> index triples into `corners`, n - 2 of them for
// n corners (none for fewer than three), each running the way the polygon
// runs. The polygon is seen in its best plane, the one across Newell's
// normal of the loop. A convex loop is split as a fan from its first corner
// (what the readers have always made of it); any other loop, such as the
// cap of a star-shaped prism, by the constrained Delaunay triangulation of
// its outline in that plane (constrained_delaunay.h), so that no triangle
// lies outside the polygon, overlaps another or is turned over. A loop that
// is no simple polygon in that plane (its sides cross, two corners
// coincide, all corners lie on one line) has no such split and is split as a
// fan, as before. Never throws; safe on any corners, NaN included. Costs:
// linear for a convex loop, CGAL's triangulation (about n log n) otherwise.

#include "kerfwork/base/vec.h"
#include "kerfwork/mesh/mesh.h"

#include <array>
#include <vector>

namespace kerfwork {

std::vector<std::array<int, 3>> split_polygon(const std::vector<vec_t<3>>& corners);

// The same for a face given as vertices of `mesh` (all valid), as vertex
// triples.
std::vector<std::array<mesh_t::VertexHandle, 3>> split_face(const mesh_t& mesh,
                                                            const std::vector<mesh_t::VertexHandle>& corners);

// The checks a face from a file needs before a mesh may take it: every
// corner a vertex of the mesh, and no corner twice (OpenMesh would build an
// edge from a vertex to itself). Linear, and n log n for a face of many
// corners.
bool corners_in_range(const mesh_t& mesh, const std::vector<mesh_t::VertexHandle>& corners);
bool has_repeated_corner(const std::vector<mesh_t::VertexHandle>& corners);

}  // namespace kerfwork
