#pragma once
// Strand building: one closed strand threaded through the nodes of a cubic
// lattice that fills a closed mesh. Every node gets its own loop (strand.h);
// neighbouring loops are spliced greedily, always applying next the splice
// whose result is most compact, and the longest loop left is the result.
//
// Everything runs on the caller's thread, keeps nothing between calls and
// writes its progress lines to log_out().

#include "kerfwork/lattice/crystal.h"
#include "kerfwork/lattice/strand.h"
#include "kerfwork/mesh/mesh.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

// The entry's result: the chosen strand (empty when none was chosen) and the
// lattice that was filled (a cubic_crystal_t).
struct strand_result_t {
  std::shared_ptr<strand_t> strand;
  std::shared_ptr<crystal_t> crystal;
};

// One possible splice in the working vector of strands: strand `first` keeps
// the result, `second` is absorbed; first_node (of first) and second_node (of
// second) are lattice neighbours.
struct merge_candidate_t {
  int first = 0;
  int second = 0;
  lattice_node_t first_node;
  lattice_node_t second_node;
  double score = 0;
};

// Compactness: the element count divided (whole numbers) by the largest
// extent of the elements' nodes along an axis; -1 for an empty strand.
// Throws data_error (a failed assertion) for a non-empty strand on one node,
// which has no extent to divide by. Cost: O(elements).
double strand_score(const strand_t& strand);

// Gives every node of `nodes` its own loop of kind S (tet_strand_t,
// bcc_tet_strand_t or cubic_strand_t), in the set's iteration order, and
// splices neighbouring loops greedily, the candidate of highest strand_score
// first (ties as the standard heap decides), until no candidate is left.
// Returns the strands left, non-empty ones only, in creation order; empty
// for no nodes. Prints "created N initial strands. " and the splices'
// failure lines. Cost: about O(N^2 L) for N nodes and strands of length L
// (every splice rebuilds the candidate list); the caller bounds N (a lattice
// fill holds at most max_fill_nodes).
template <typename S>
std::vector<S> merge_strands(const node_set& nodes);

// Runs merge_strands<S> and stores a copy of the first longest strand into
// result.strand, printing "selected strand of length L from M candidates.";
// with no strand left nothing is printed and result.strand is unchanged.
template <typename S>
void select_strand(const node_set& nodes, strand_result_t& result);

// The entry: fills the closed mesh with a cubic lattice of `spacing` at
// `origin`, whose x and y axes run along a and b (expected orthonormal; the
// mesh is turned into the lattice's frame, and for "tetrahedral_BCC" also
// sheared by bcc_unwarp()), and threads one strand of `kind` ("cubic",
// "tetrahedral" or "tetrahedral_BCC", exactly) through its nodes. Stores the
// lattice and the strand into `result` and returns a copy of it. Element
// positions are in lattice index units in the lattice's frame. Prints "base
// crystal has N nodes.", the merging's lines and "strand has L elements " or
// "strand is empty.". Throws data_error "unknown strand type." for any other
// kind (after the fill), and the fill's errors (open mesh, coordinates that
// are not finite, a spacing of 0, more than max_fill_nodes nodes); on a throw
// `result` is left empty. Safe on untrusted meshes and parameters.
strand_result_t build_strand(strand_result_t& result, const mesh_t& mesh, const std::string& kind,
                             const vec_t<3>& origin, const vec_t<3>& a, const vec_t<3>& b, double spacing);

}  // namespace kerfwork
