#pragma once
// OpenMesh's legality test of a halfedge collapse, compiled with the engine,
// for the decimation of the engine mesh (private to kerfwork/intersect: it
// pulls in OpenMesh's decimater headers).
//
// Why: Debian builds OpenMesh's library with its assertions live, and every
// property read inside the library (a status flag, say) then builds the
// property's type name as a heap string and compares it. OpenMesh's decimater asks
// TriConnectivity::is_collapse_ok about every outgoing halfedge of every
// vertex it ranks, so that routine and its string work were two thirds of a
// decimation. Here the same tests run from the headers, without them.
//
// collapse_ok(mesh, h): true when OpenMesh's TriConnectivity::is_collapse_ok
// would be, by the same tests in the same order: the edge and both ends not
// deleted; neither side face leaving both of its other edges on the
// boundary; the two side vertices differing; no common neighbour of the ends
// but the side vertices (found by tagging the one-rings, as OpenMesh does,
// so the vertices' tag bits end as OpenMesh leaves them); no interior edge
// between two boundary vertices. Cost: the two one-rings.
//
// collapse_ok(mesh, h, v0_ring): the same, with the one-ring of h's start
// vertex read beforehand by read_one_ring (the decimater may try several
// outgoing halfedges of a vertex in turn; the ring is read once for all).
//
// collapse_legal(mesh, ci, v0_ring): OpenMesh's decimater rules
// (BaseDecimaterT::is_collapse_legal) on the collapse ci, rule for rule:
// v0 not locked; collapse_ok; not two joined valence-3 side vertices; a
// feature vertex only along a feature edge; a boundary vertex only onto a
// boundary vertex and not across two faces; at least two faces around v0.
// v0_ring is read_one_ring of ci.v0.
//
// collapse_legal_untagged(mesh, ci, v0_ring, v1_ring): the same answer with
// no tag bit set or read (the common neighbours found by searching v1's
// ring, read into v1_ring, working space): the mesh only read, so that
// threads may ask it about different collapses of one mesh at once. Cost:
// the two one-rings and their product (a handful each).

#include "kerfwork/mesh/mesh.h"

#include <OpenMesh/Tools/Decimater/BaseDecimaterT.hh>

#include <vector>

namespace kerfwork {

using collapse_info_t = OpenMesh::Decimater::CollapseInfoT<mesh_t>;
using vertex_ring_t = std::vector<mesh_t::VertexHandle>;

// v's neighbours in circulation order (ring is cleared first).
void read_one_ring(const mesh_t& mesh, mesh_t::VertexHandle v, vertex_ring_t& ring);

bool collapse_ok(mesh_t& mesh, mesh_t::HalfedgeHandle v0v1);
bool collapse_ok(mesh_t& mesh, mesh_t::HalfedgeHandle v0v1, const vertex_ring_t& v0_ring);

bool collapse_legal(mesh_t& mesh, const collapse_info_t& ci, const vertex_ring_t& v0_ring);
bool collapse_legal_untagged(const mesh_t& mesh, const collapse_info_t& ci, const vertex_ring_t& v0_ring,
                             vertex_ring_t& v1_ring);

}  // namespace kerfwork
