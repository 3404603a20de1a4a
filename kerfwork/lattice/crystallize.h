#pragma once
// The lattice fill of a closed mesh driven by parameters: the parameter set,
// and crystallize, which chooses the lattice, fills the mesh with its nodes
// and fits a node mesh (the shape drawn at every node) to it.
//
// Frames: the base frame is the rotation whose matrix has the columns
// base_plane_normal, base_plane_up and their normalised cross product (the
// lattice's x axis goes onto the normal, y onto the up vector); the node
// frame is built the same way from node_plane_normal and node_plane_up.
// Callers pass unit vectors at right angles.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/lattice/crystal.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>

namespace kerfwork {

// The rotation whose matrix has the columns n, u and normalized(n x u): a
// frame's lattice (or node) x axis goes onto n, y onto u. O(1).
quat plane_frame(const vec_t<3>& n, const vec_t<3>& u);

// Declares, in this order, lattice_type (enumeration of "cubic", "BCC",
// "FCC", "HCP", "porous_BCC", "porous_FCC"; "cubic"), auto_size (true), size
// (1.0), node_mesh (""), spacing (0.0), lattice_scale ((1, 1, 1)),
// final_lattice_scale ((1, 1, 1), level 1, the only key that does not report
// its changes), node_shape_proxy (enumeration of "sphere", "cylinder",
// "cube", "none"; "none"), base_plane_point ((0, 0, 0)), base_plane_normal
// ((0, 0, 1)), base_plane_up ((0, 1, 0)), node_plane_point ((0, 0, 0)),
// node_plane_normal ((0, 0, 1)), node_plane_up ((0, 1, 0)) and symmetric
// (false), each with its help text, at level 2 unless said otherwise (the
// frame vectors at none). Throws the manager's data_error when a key exists
// with another type, default or reporting state; keys declared before stay.
void add_crystal_properties(prop_manager& props);

// Fills `mesh` (closed, not changed) with the nodes of the lattice that the
// parameters in `props` choose, with d = size + spacing between neighbouring
// nodes and its origin at base_plane_point:
// - `node_mesh` is turned by the node frame, centred on the origin, scaled so
//   that its largest extent is `size` and turned by the base frame;
// - with auto_size on, lattice_scale becomes the node mesh's extents (before
//   the base frame) over the largest one; final_lattice_scale becomes
//   lattice_scale times the factors of node_shape_proxy for the lattice type;
// - with symmetric on, the mesh is cut by the base plane and the half on the
//   normal's side is completed by its mirror image before it is filled;
// - the mesh is turned back by the base frame and divided by
//   final_lattice_scale, so the nodes' positions (crystal->node_position)
//   are in the lattice frame: multiply by final_lattice_scale and turn by the
//   base frame to reach the mesh's space.
// Returns true with `nodes` replaced by the fill and `crystal` holding the
// lattice. Any failure - an undeclared or mistyped key, a lattice_type
// outside the six ("Illegal property value for lattice_type: %s"), a node
// mesh without extent or with coordinates that are not finite, the fill's
// open-mesh or node-limit errors, a failed cut - writes "crystal computation
// error: " and the error's text as one line to log_out() and returns false:
// `nodes` keeps its content, while the node mesh, the two scales and
// `crystal` (reset before the lattice is made) keep what was done before the
// failure. Cost: the fill's (one tree build and one ray per lattice column,
// at most max_fill_nodes nodes) plus linear passes over both meshes. Safe on
// untrusted meshes and parameters.
bool crystallize(const mesh_ptr& mesh, const std::shared_ptr<prop_manager>& props, node_set& nodes,
                 std::shared_ptr<crystal_t>& crystal, mesh_t& node_mesh);

}  // namespace kerfwork
