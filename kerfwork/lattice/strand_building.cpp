/*
 * Turns a mesh into one strand by filling it with lattice nodes and splicing the nodes' loops
 * together. build_strand moves the mesh into the lattice's frame, fills it and picks the strand
 * type from the kind string. greedy_merging then does all its work in its constructor: it makes
 * the loops, scores each splice between neighbours, and applies the best one until the heap is
 * empty. select_strand keeps the longest loop that remains. Candidates refer to strands by index,
 * so the vector of strands must keep its length and order while merging runs.
 */
#include "kerfwork/lattice/strand_building.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/mesh/mesh_measures.h"

#include <algorithm>
#include <ostream>
#include <unordered_map>

namespace kerfwork {

double strand_score(const strand_t& strand)
{
  // A splice that fails returns an empty strand, so its candidate ranks below those that succeed.
  if (strand.elements.empty())
    return -1;
  lattice_node_t lo = element_node(strand.elements[0]), hi = lo;
  for (const strand_element_t& e : strand.elements)
    for (int axis = 0; axis < 3; ++axis) {
      lo[axis] = std::min(lo[axis], e[axis]);
      hi[axis] = std::max(hi[axis], e[axis]);
    }
  unsigned extent = 0;
  // Subtracting as unsigned stays defined even when the nodes are further apart than an int can
  // hold.
  for (int axis = 0; axis < 3; ++axis)
    extent = std::max(extent, unsigned(hi[axis]) - unsigned(lo[axis]));
  KERFWORK_ASSERT(extent > 0);
  // Three tetrahedral nodes in a row score 18 / 2 = 9, four in a square 24 / 1 = 24, so compact
  // shapes are preferred.
  return double(unsigned(strand.elements.size()) / extent);
}

namespace {

// Larger scores rise to the top of the heap.
bool lower_score(const merge_candidate_t& x, const merge_candidate_t& y) { return x.score < y.score; }

template <typename S>
class greedy_merging {
public:
  explicit greedy_merging(const node_set& nodes)
  {
    // collect_candidates looks up neighbours in the node map, so all loops must exist before it
    // runs.
    create_initial_strands(nodes);
    collect_candidates();
    std::make_heap(candidates_.begin(), candidates_.end(), lower_score);
    // Every candidate is applied, the last one too: stopping at one left
    // would leave two neighbouring loops apart.
    while (!candidates_.empty())
      apply_best_candidate();
  }

  std::vector<S> remaining() const
  {
    // Absorbed strands stay in the vector as empty entries to keep the indices valid; they are
    // left out here.
    std::vector<S> left;
    for (const S& s : strands_)
      if (!s.elements.empty())
        left.push_back(s);
    return left;
  }

private:
  std::vector<S> strands_;
  std::unordered_map<lattice_node_t, int, cell_hash> owner_;  // node -> its initial strand
  std::vector<merge_candidate_t> candidates_;

  void create_initial_strands(const node_set& nodes)
  {
    strands_.reserve(nodes.size());
    for (const lattice_node_t& node : nodes) {
      // Read before the strand is added, so size() is the index it is about to get.
      owner_.emplace(node, int(strands_.size()));
      strands_.emplace_back(node);
    }
    log_out() << "created " << strands_.size() << " initial strands. \n" << std::flush;
  }

  // Builds the complete joined strand just to score it, which makes this the expensive step of
  // merging. A higher value is better.
  double merge_cost(const merge_candidate_t& c) const
  {
    return strand_score(strands_[c.first].merge(strands_[c.second], c.first_node, c.second_node));
  }

  // One candidate per pair of neighbouring nodes, owned by the lower index.
  void collect_candidates()
  {
    for (int s = 0; s < int(strands_.size()); ++s) {
      cell_set_t visited;
      for (const strand_element_t& e : strands_[s].elements)
        for (int direction = 0; direction < 6; ++direction) {
          const lattice_node_t node = element_node(e);
          const lattice_node_t g = lattice_step(node, direction);
          // The elements of a fresh loop share one node, so the same six neighbours come up again
          // for each element; only the first meeting counts.
          if (!visited.insert(g).second)
            continue;
          const auto found = owner_.find(g);
          // Each pair is taken from its lower index only: strands 0 and 1 give (0, 1) and not also
          // (1, 0).
          if (found == owner_.end() || found->second <= s)
            continue;
          merge_candidate_t c{s, found->second, node, g, 0};
          c.score = merge_cost(c);
          candidates_.push_back(c);
        }
    }
  }

  void apply_best_candidate()
  {
    std::pop_heap(candidates_.begin(), candidates_.end(), lower_score);
    // A copy, because pop_back destroys the entry while its fields are still needed below.
    const merge_candidate_t c = candidates_.back();
    candidates_.pop_back();
    const int d = c.first, x = c.second;
    strands_[d] = strands_[d].merge(strands_[x], c.first_node, c.second_node);
    // Must follow the merge, which still reads this strand's elements.
    strands_[x].elements.clear();
    // The node map is not read after the candidates are collected, so the
    // absorbed strand's nodes need not be moved over to d.
    rebuild_candidates(d, x);
    // The rebuild has replaced scores in the list, so the heap order no longer holds and the next
    // pop_heap would be invalid without this.
    std::make_heap(candidates_.begin(), candidates_.end(), lower_score);
  }

  // Candidates of the absorbed strand x move to d with fresh costs; the rest
  // keep their scores.
  void rebuild_candidates(int d, int x)
  {
    // Needs strands_[d] to hold the joined loop already, since merge_cost reads it. Afterwards no
    // candidate names x, and the list never grows; as one entry is popped each round, the
    // constructor's loop ends.
    std::vector<merge_candidate_t> rebuilt;
    rebuilt.reserve(candidates_.size());
    for (const merge_candidate_t& c : candidates_) {
      // Other contact points between the same two strands: both sides now belong to one loop, so
      // there is nothing left to join.
      if ((c.first == d && c.second == x) || (c.first == x && c.second == d))
        continue;
      if (c.first == x) {
        merge_candidate_t moved{d, c.second, c.first_node, c.second_node, 0};
        moved.score = merge_cost(moved);
        rebuilt.push_back(moved);
      } else if (c.second == x) {
        // Roles and nodes are swapped together so that d keeps the result. first may then be the
        // larger index: after applying (1, 2), the candidate (0, 2) becomes (1, 0).
        merge_candidate_t moved{d, c.first, c.second_node, c.first_node, 0};
        moved.score = merge_cost(moved);
        rebuilt.push_back(moved);
      } else {
        rebuilt.push_back(c);
      }
    }
    candidates_.swap(rebuilt);
  }
};

}  // namespace

template <typename S>
std::vector<S> merge_strands(const node_set& nodes)
{
  return greedy_merging<S>(nodes).remaining();
}

template <typename S>
void select_strand(const node_set& nodes, strand_result_t& result)
{
  const std::vector<S> strands = merge_strands<S>(nodes);
  if (strands.empty())
    return;
  std::size_t best = 0;
  for (std::size_t s = 1; s < strands.size(); ++s)
    if (strands[s].elements.size() > strands[best].elements.size())
      best = s;
  log_out() << "selected strand of length " << strands[best].elements.size() << " from " << strands.size()
            << " candidates.\n"
            << std::flush;
  // The object behind the strand_t pointer is still an S, so virtual calls reach the rules of its
  // own kind.
  result.strand = std::make_shared<S>(strands[best]);
}

// The template bodies are in this source file, so other files can link only against the types
// listed here. A new kind needs its two lines and a branch in select_strand_of_kind.
template std::vector<tet_strand_t> merge_strands<tet_strand_t>(const node_set&);
template std::vector<bcc_tet_strand_t> merge_strands<bcc_tet_strand_t>(const node_set&);
template std::vector<cubic_strand_t> merge_strands<cubic_strand_t>(const node_set&);
template void select_strand<tet_strand_t>(const node_set&, strand_result_t&);
template void select_strand<bcc_tet_strand_t>(const node_set&, strand_result_t&);
template void select_strand<cubic_strand_t>(const node_set&, strand_result_t&);

namespace {

// The mesh's triangles in the lattice's frame: turned by the inverse of the
// frame (a, b, a x b) and, for the body-centred kind, sheared back.
std::vector<triangle_t> triangles_in_lattice_frame(const mesh_t& mesh, const std::string& kind, const vec_t<3>& a,
                                                   const vec_t<3>& b)
{
  const vec_t<3> nrm = normalized(cross(a, b));
  // The conjugate is the inverse only for a unit quaternion, which is why a and b should be
  // orthonormal.
  const quat qi = quat(mat_t<3>::from_columns(a, b, nrm)).conjugate();
  // bcc_tet_strand_t::position applies bcc_warp(), so the mesh gets the inverse shear first; nodes
  // that fill it then map back into the real shape.
  const mat_t<3> w = kind == "tetrahedral_BCC" ? bcc_unwarp() : mat_t<3>::id();
  std::vector<triangle_t> triangles = mesh_triangles(mesh);
  for (triangle_t& t : triangles)
    for (int m = 0; m < 3; ++m)
      t[m] = w * qi.rotate(t[m]);
  return triangles;
}

void select_strand_of_kind(const std::string& kind, const node_set& nodes, strand_result_t& result)
{
  if (kind == "cubic")
    select_strand<cubic_strand_t>(nodes, result);
  else if (kind == "tetrahedral")
    select_strand<tet_strand_t>(nodes, result);
  else if (kind == "tetrahedral_BCC")
    select_strand<bcc_tet_strand_t>(nodes, result);
  else
    throw data_error("unknown strand type.");
}

}  // namespace

strand_result_t build_strand(strand_result_t& result, const mesh_t& mesh, const std::string& kind,
                             const vec_t<3>& origin, const vec_t<3>& a, const vec_t<3>& b, double spacing)
{
  result = strand_result_t();
  try {
    const auto crystal = std::make_shared<cubic_crystal_t>(spacing, origin);
    result.crystal = crystal;
    const node_set nodes = crystal->fill(triangles_in_lattice_frame(mesh, kind, a, b));
    log_out() << "base crystal has " << nodes.size() << " nodes.\n" << std::flush;
    select_strand_of_kind(kind, nodes, result);
  } catch (...) {
    // The crystal is stored before the fill, so a throw from there or from the kind check would
    // otherwise leave a result with a lattice but no strand.
    result = strand_result_t();
    throw;
  }
  if (result.strand)
    log_out() << "strand has " << result.strand->elements.size() << " elements \n" << std::flush;
  else
    log_out() << "strand is empty.\n" << std::flush;
  // The copy shares its strand and crystal with result, so a change to either object shows through
  // both.
  return result;
}

}  // namespace kerfwork
