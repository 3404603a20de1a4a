#pragma once
// kerfwork::build_clean_mesh: the half-edge mesh of welded triangles that are
// already a clean surface, built without the triangle soup.
//
// `corners` holds three vertex numbers (into `points`) per triangle. The
// triangles are clean when every triangle has three distinct corners, every
// edge has one side or two sides running opposite ways (so faces on an edge
// are consistently oriented), no two triangles share all three corners, the
// faces round every vertex form a single fan (open or closed), and crack
// closing with distance `crack_distance` would find no point to join to any
// boundary edge. On such input triangle_soup_t would add every face, report
// no defect, orient nothing, zip nothing, split nothing and close no crack;
// so then the mesh is built here straight away, and exactly as
// triangle_soup_t::to_mesh builds it (the same vertices, faces, edges and
// half-edge links, in the same order), after the same progress lines on the
// log's output as manifoldify writes with progress on. Returns false, having
// written and changed nothing, when the triangles are not clean: the soup
// must then do the work.
//
// `out` must be empty. OpenMesh's insertion refuses no face of a clean
// surface, so nothing is thrown. Costs: linear in the triangles, apart from
// sorting the sides of vertices with many faces, plus a grid (or point tree)
// search per boundary edge; temporary memory about 40 bytes per triangle.
// The half-edge structure is written straight into the mesh's storage, sized
// once, in one pass over the faces and one over the boundary sides. Two
// threads beside the caller's fill the storage and count the patches while
// the checks run; the result does not depend on how they are timed, and a
// mesh that is not clean costs their work in vain.

#include "kerfwork/mesh/mesh.h"

#include <vector>

namespace kerfwork {

bool build_clean_mesh(const std::vector<vec_t<3>>& points, const std::vector<int>& corners, double crack_distance,
                      mesh_t& out);

// The first step of build_clean_mesh, to be taken ahead where that helps
// (on another thread while the corners are welded, say): for each side (side
// k of a triangle runs from its corner k to the next), the side running the
// other way along the same edge, or -1 on the boundary; empty when some edge
// has more than two sides or two the same way, or a triangle is degenerate.
// `n_points` bounds the corner numbers. O(triangles).
std::vector<int> match_sides(std::size_t n_points, const std::vector<int>& corners);

// build_clean_mesh with `matched` = match_sides(points.size(), corners).
bool build_clean_mesh(const std::vector<vec_t<3>>& points, const std::vector<int>& corners, double crack_distance,
                      mesh_t& out, std::vector<int> matched);

}  // namespace kerfwork
