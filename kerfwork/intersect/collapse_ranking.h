#pragma once
// How the decimation picks each vertex's collapse (private to
// kerfwork/intersect: it pulls in OpenMesh's decimater headers).
//
// The rules are those of OpenMesh's decimater with three modules: the
// quadric module ranks (each vertex carries the area-weighted sum of the
// squared distances to its faces' planes; a collapse of v0 onto v1 costs
// (Q(v0) + Q(v1))(p1), and is refused at max_error or above when a bound
// is set), the normal-flipping module forbids a collapse that turns a face
// normal further than max_angle, and the face-quality module
// (face_quality_module.h) forbids one that leaves a sliver. Computed as
// OpenMesh computes them, operation for operation, so the priorities and
// choices are bit for bit OpenMesh's.
//
// make_collapse_rules(mesh, max_angle, max_error): the quadrics of every
// vertex (from the mesh's undeleted faces, in face order) and the bounds;
// max_angle in degrees is rounded to float (as OpenMesh's module takes it),
// max_error = +inf sets no bound. Cost: one pass over the faces.
//
// choose_collapse(mesh, rules, v): among v's outgoing halfedges in
// circulation order, the first of least priority among those that are legal
// (collapse_legal) and that neither the normal-flipping nor the face-quality
// rule forbids; no target (priority -1) when none qualifies. Priorities are
// the quadric costs rounded to float, kept only in [0, FLT_MAX). As the
// legality and the two forbidding rules only allow or forbid, they are asked
// about the halfedges from the least priority up and only until one passes.
// The mesh must carry up-to-date face normals; the legality test leaves tag
// bits on the one-rings it compares (scratch marks); scratch is working
// space, reused from call to call. Cost: v's ring, and the rules on usually
// one halfedge; a priority is computed only when rules.priorities does not
// know it (and is then kept there). Not thread-safe on one mesh or one
// scratch.
//
// choose_all_collapses(mesh, rules): by vertex index, the choice
// choose_collapse makes for each undeleted vertex (no target for a deleted
// one), and rules.priorities filled as those calls fill it: a vertex's
// choice reads and writes only the priorities of its own outgoing
// halfedges, so the calls, in any order, give these. Runs on up to
// max_threads() threads (parallel_for) with collapse_legal_untagged in place
// of collapse_legal: the mesh is only read (it is taken as OpenMesh's
// collapse records take it, unconst) and no tag bit changes. Cost:
// choose_collapse for every vertex, shared out over the threads; a
// collapse_choice_t per vertex.

#include "kerfwork/intersect/collapse_legality.h"

#include <OpenMesh/Core/Geometry/QuadricT.hh>

#include <vector>

namespace kerfwork {

using quadric_t = OpenMesh::Geometry::QuadricT<double>;

struct collapse_rules_t {
  std::vector<quadric_t> quadrics;  // by vertex index
  double max_error = 0;             // quadric costs at or above it are refused
  double min_cos = 0;               // of the angle a face normal may turn
  double min_quality = 0.00001;     // triangle_quality a face must keep
  // The quadric priority of collapsing each halfedge's start onto its end,
  // by halfedge index, as last computed (NaN: not known). A priority
  // depends only on the two quadrics and the kept point, so it holds until
  // a collapse changes a quadric or an end of the halfedge.
  std::vector<float> priorities;
};

collapse_rules_t make_collapse_rules(const mesh_t& mesh, double max_angle, double max_error);

// After a collapse onto v1 has added the removed vertex's quadric to v1's:
// the known priorities of the halfedges at v1 (out and in, the only ones
// whose quadrics or ends the collapse changed) forgotten.
void forget_priorities_at(const mesh_t& mesh, collapse_rules_t& rules, mesh_t::VertexHandle v1);

struct collapse_choice_t {
  mesh_t::HalfedgeHandle target;  // invalid when no collapse qualifies
  float priority = -1;
};

// A vertex's collapses, one per outgoing halfedge in circulation order, with
// their priorities; `chosen` lists those of priority in [0, FLT_MAX), least
// priority first, to be tested in that order. Reused from vertex to vertex.
struct collapse_scratch_t {
  vertex_ring_t ring;
  std::vector<mesh_t::HalfedgeHandle> halfedges;
  std::vector<float> priority;
  std::vector<std::size_t> chosen;
  vertex_ring_t far_ring;  // the kept vertex's ring, for collapse_legal_untagged
};

collapse_choice_t choose_collapse(mesh_t& mesh, collapse_rules_t& rules, mesh_t::VertexHandle v,
                                  collapse_scratch_t& scratch);

std::vector<collapse_choice_t> choose_all_collapses(mesh_t& mesh, collapse_rules_t& rules);

}  // namespace kerfwork
