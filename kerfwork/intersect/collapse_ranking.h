#pragma once
// How OpenMesh's decimater on the engine mesh picks each vertex's collapse,
// compiled with the engine (private to kerfwork/intersect: it pulls in
// OpenMesh's decimater headers; include it wherever a decimater on mesh_t is
// made, before the decimater is used).
//
// DecimaterT::heap_vertex(v) takes, among v's outgoing halfedges in
// circulation order, the first of least priority among those that are legal
// and that every module allows, and files v in the heap under it (or takes v
// out when none qualifies). OpenMesh tests the legality of every halfedge
// and asks every module about every legal one; yet the legality test and
// the binary modules (normal flipping, face quality) only allow or forbid,
// so only the halfedges the ranking module puts first need them. The
// specialisations below (defined in collapse_ranking.cpp) therefore:
// - ask only the ranking module for the priority of every outgoing
//   halfedge;
// - from the least priority up (circulation order among equal priorities),
//   test legality (collapse_legal, with v's one-ring read once) and then ask
//   the binary modules in their order, and stop at the first halfedge that
//   passes both.
// The chosen halfedge and its priority are OpenMesh's, so the decimater
// makes the same collapses in the same order and leaves the same mesh. Only
// the vertices' tag bits (scratch marks the legality test sets on the
// one-rings it compares; everything that reads them sets them first) differ
// from OpenMesh's, as fewer halfedges are tested. Cost per vertex: its
// ring's ranking priorities, and the legality test and binary modules on
// usually one halfedge instead of all.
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
