#pragma once
// The bridge between the program's meshes (geomkit's CompactMesh: float
// arrays and an index triangle array) and the engine's half-edge mesh
// (kerfwork::mesh_t). Every model enters the engine through
// compactMeshToOpenMesh. The repair wrappers never change their argument:
// each returns a new mesh. Nothing here touches the document; the functions
// run on any thread as long as their argument is not changed meanwhile.
//
// Nothing is caught: the engine's data_error (nonmanifold_error from the
// last two, nonclosed_error from the repair, level-set errors from the
// shrink-wrap) passes to the caller.

#include "kerfwork/mesh/mesh.h"
#include "platform/basekit/reference.h"

namespace zeGeom {
class CompactMesh;
struct MeshSequence;
}  // namespace zeGeom

namespace voDMA {

// One engine vertex per compact vertex, in order (floats widened); the
// triangles in order, except those with two equal indices; a triangle OpenMesh
// refuses (it would make the mesh non-manifold) is left out. Vertex normals and
// 2-D texture coordinates are requested and copied only when the compact mesh
// has them.
// Throws: a triangle index outside [0, numVertices()) throws
// kerfwork::data_error (nothing is returned).
// Cost: O(V + T): a clean surface (every edge with one side or two running
// opposite ways, one fan of faces round every vertex) is linked in one pass, on
// helper threads too (kerfwork's build_clean_mesh), into the mesh adding face
// by face gives; other triangles are added face by face.
kerfwork::mesh_ptr compactMeshToOpenMesh(const zeGeom::CompactMesh& mesh);

// Vertices in index order (narrowed to float), one triangle per face in index
// order, corners from the face's own half-edge on; normals and UVs when the
// engine mesh has those properties; then triangle strips (at most 128 triangles
// each) for drawing. The mesh should hold no deleted elements
// (garbage-collected).
// Cost: O(V + T).
ze::Reference<zeGeom::CompactMesh> openMeshToCompactMesh(const kerfwork::mesh_t& mesh);

// OpenMesh's stripifier over the mesh. Adds and removes face properties of the
// mesh, which is otherwise unchanged.
// False, the sequence untouched, when it yields no strip (a mesh without live
// faces); else the sequence holds the strips (lengths, then all indices in
// order, see mesh_sequence.h) and true.
// Cost: O(T).
bool stripify(kerfwork::mesh_t& mesh, zeGeom::MeshSequence& sequence);

// A copy repaired by kerfwork::repair_mesh(1e-6, 179, 1e-5, 1e-4).
kerfwork::mesh_ptr repairMesh(const kerfwork::mesh_t& mesh);

// A copy shrink-wrapped on a grid of `spacing`: kerfwork::shrink_wrap(2 *
// spacing, spacing, spacing, false), so that the surface is pushed out by
// twice the spacing and ends about sqrt(3) * spacing outside the mesh. The
// preparation stage passes a hundredth of the model's box diagonal: the wrap
// then has one shape at every size of the model (a model 25 in across its
// box is wrapped on a grid of 0.25 in, pushed out by 0.5 in), and its grid
// never holds more than about a hundred cells along that diagonal, so that
// its work is bounded by the grid, not by the model's size in units.
// Throws data_error "the model has no extent to shrink-wrap (grid spacing
// <spacing>)" for a spacing that is not a positive finite number when the
// mesh has faces (a model of one point; without faces the copy is empty), and
// as kerfwork::shrink_wrap throws.
// Cost: as kerfwork::shrink_wrap at that spacing: with a hundredth of the
// diagonal, a box's band holds some hundred thousand cells at any size.
kerfwork::mesh_ptr shrinkWrapMesh(const kerfwork::mesh_t& mesh, double spacing);

// The result of kerfwork::weld_mesh(mesh, 1e-8, 1e-4, false).
kerfwork::mesh_ptr weldBoundaries(const kerfwork::mesh_t& mesh);

// The mesh's faces as a triangle soup welded with the two tolerances, made
// manifold and turned into a new mesh.
kerfwork::mesh_ptr makeManifold(const kerfwork::mesh_t& mesh, double weld, double crack);

}  // namespace voDMA
