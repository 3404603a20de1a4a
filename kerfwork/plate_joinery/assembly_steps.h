#pragma once
// The order in which joined pieces come apart: repeatedly a set of pieces
// that nothing else blocks in some direction is freed and moved away, until
// every piece is free or a group is stuck. Read backwards, the steps are an
// assembly order.
//
// A piece is a closed polygon mesh whose tag is its plate's id. A piece A
// is blocked by B in direction d when a face of A touches a face of B
// (polymesh_t::contacts, tolerance 0.001) and A's face normal points along d
// (dot > 0.001). Candidate directions are the negated face normals of all
// pieces.
//
// Pure computation; the pieces' position caches are filled. Nothing here
// throws on its own; failures of the mesh operations pass through. Not
// thread-safe for shared pieces.
#include "kerfwork/base/vec.h"
#include "kerfwork/plate_joinery/plate.h"
#include "kerfwork/plate_joinery/polymesh.h"

#include <vector>

namespace kerfwork::plate_joinery {

// The plates (tags) that leave together, ascending, and the unit direction
// they leave in.
struct assembly_step_t {
  std::vector<int> ids;
  vec_t<3> direction;
};

// One way to free part of a group: pieces sorted by id, a direction index,
// whether no other piece of the group lies ahead of them along it, and how
// much the pieces' centre lies along it away from the centre of all.
struct assembly_candidate_t {
  std::vector<int> ids;
  int direction = 0;
  bool clear = false;
  double score = 0;
};

// Whether `a` is preferred to `b`: fewer pieces; then clear; then the higher
// score, scores within 0.001 counting as equal; then the lower first id;
// then the lower direction index. False for equal candidates (the one found
// first stays).
bool candidate_preferred(const assembly_candidate_t& a, const assembly_candidate_t& b);

// The removal steps of the pieces, in the order found. Groups that cannot be
// split any further are dropped (their pieces never appear in a step). An
// empty list gives no steps. Cost: contacts of all pairs of pieces
// (quadratic, each pair's faces against each other), then per step a strong
// component search per direction over the group.
std::vector<assembly_step_t> assembly_steps(const std::vector<polymesh_ptr>& pieces);

// assembly_steps of the plates' prisms (plate_t::mesh), in plate order.
std::vector<assembly_step_t> plate_assembly_steps(const plates_t& plates);

}  // namespace kerfwork::plate_joinery
