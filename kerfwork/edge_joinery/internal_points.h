#pragma once
// Internal lattice points: a rod structure along a closed mesh's surface
// edges, stiffened by extra vertices inside the mesh on a crystal lattice,
// linked to their lattice neighbours and to nearby surface vertices that
// they see without crossing the surface.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/edge_joinery/edge_mesh.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/lattice/crystal.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>
#include <string>

namespace kerfwork {

// Declares, in this order at level 2 and emitting: internal_lattice (enum
// "cubic", "BCC", "FCC", "HCP", default "HCP"), internal_count (int, 0),
// internal_close_ratio (double, 0.5) and internal_min_angle (double, 45,
// degrees); the last two with the advanced flag. An existing
// internal_lattice declaration is kept with its value. Throws the manager's
// data_error when a name is declared with another type.
void add_internal_properties(prop_manager& props);

// The lattice named "cubic", "BCC", "FCC" or "HCP" (exact, case-sensitive)
// with the given spacing and origin (0, 0, 0). Throws data_error "unknown
// crystal lattice type '<type>'" for any other name. O(1).
std::shared_ptr<crystal_t> make_crystal(const std::string& type, double spacing);

// Erases from `nodes` every node whose lattice position lies within
// `distance` (inclusive) of a triangle of `tree`; a negative or NaN distance
// erases nothing. Cost: one box query per node.
void remove_nodes_near_surface(const abb_tree_t<3, 2>& tree, const crystal_t& lattice, node_set& nodes,
                               double distance);

// The surface edge mesh of `mesh` (no edges skipped) followed by about
// internal_count vertices inside it on the internal_lattice lattice, sized
// by a search of at most 15 lattice fills for that count, nodes nearer than
// internal_close_ratio x the node distance to the surface left out. Internal
// vertices (numbered in ascending lattice index order) are linked along the
// lattice's neighbour offsets and to the surface vertices nearer than twice
// the node distance, nearest first, whose link leaves more than
// internal_min_angle degrees to every link the vertex has and reaches the
// vertex before crossing the surface (first hit at 0.999 of the way or
// later). The first vertices and lists are the surface edge mesh's, with
// links to internal vertices appended; normals stay empty. internal_count 0
// returns the surface edge mesh alone; missing the count after 15 fills is no
// error.
// Throws the manager's data_error for a missing key, data_error "internal
// points: count %d is outside 0 to %d" for a negative count or one beyond
// the lattice's node limit, "internal points: the mesh encloses no volume
// (%g)" for a mesh whose volume is not a positive number, the edge mesh's
// error for a point that is not finite, make_crystal's, the lattice fill's
// (an open or non-manifold mesh, too many nodes) and the engine assertion of
// the lattice size. Nothing partial is returned.
// Cost: up to 15 fills, a box query per node, and the surface-link step,
// which visits every surface vertex for each internal one: O(internal x
// surface log surface).
std::shared_ptr<edge_mesh_t> surface_plus_internal(const mesh_t& mesh, prop_manager& props);

}  // namespace kerfwork
