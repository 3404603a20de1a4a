#pragma once
// OpenMesh's legality test of a halfedge collapse, compiled with the engine,
// for the decimater on the engine mesh (private to kerfwork/intersect: it
// pulls in OpenMesh's decimater headers; include it wherever a decimater on
// mesh_t is made, before the decimater is used).
//
// Why: Debian builds OpenMesh's library with its assertions live, and every
// property read inside the library (a status flag, say) then builds the
// property's type name as a heap string and compares it. The decimater asks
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
// BaseDecimaterT<mesh_t>::is_collapse_legal is specialised (defined in
// collapse_legality.cpp) to OpenMesh's own rules with collapse_ok in place of
// the library call: the decimater makes the same collapses in the same order.

#include "kerfwork/mesh/mesh.h"

#include <OpenMesh/Tools/Decimater/BaseDecimaterT.hh>

namespace kerfwork {

bool collapse_ok(mesh_t& mesh, mesh_t::HalfedgeHandle v0v1);

}  // namespace kerfwork

template <>
bool OpenMesh::Decimater::BaseDecimaterT<kerfwork::mesh_t>::is_collapse_legal(const CollapseInfo& ci);
