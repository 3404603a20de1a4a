#pragma once
// How OpenMesh's decimater on the engine mesh picks each vertex's collapse,
// compiled with the engine (private to kerfwork/intersect: it pulls in
// OpenMesh's decimater headers; include it wherever a decimater on mesh_t is
// made, before the decimater is used).
//
// DecimaterT::heap_vertex(v) takes, among v's outgoing halfedges in
// circulation order, the first of least priority among those that are legal
// and that every module allows, and files v in the heap under it (or takes v
// out when none qualifies). OpenMesh asks every module about every legal
// halfedge; yet the binary modules (normal flipping, face quality) only
// allow or forbid and leave the mesh as they found it, so only the halfedges
// the ranking module puts first need them. The specialisations below
// (defined in collapse_ranking.cpp) therefore:
// - test legality of every outgoing halfedge in circulation order, as
//   OpenMesh does (collapse_legal, with v's one-ring read once; the tag bits
//   end as OpenMesh leaves them), and ask only the ranking module for the
//   priority of each legal one;
// - ask the binary modules, in their order, about the legal halfedges from
//   the least priority up (circulation order among equal priorities) and
//   stop at the first they all allow.
// The chosen halfedge and its priority are OpenMesh's, so the decimater
// makes the same collapses in the same order. Cost per vertex: its ring's
// legality tests and ranking priorities, and the binary modules on usually
// one halfedge instead of all.
//
// BaseDecimaterT<mesh_t>::collapse_priority keeps OpenMesh's rule (binary
// modules first, -1 when one forbids, else the ranking module's priority)
// for every other caller.

#include "kerfwork/intersect/collapse_legality.h"

#include <OpenMesh/Tools/Decimater/DecimaterT.hh>

template <>
float OpenMesh::Decimater::BaseDecimaterT<kerfwork::mesh_t>::collapse_priority(const CollapseInfo& ci);

template <>
void OpenMesh::Decimater::DecimaterT<kerfwork::mesh_t>::heap_vertex(VertexHandle v);
