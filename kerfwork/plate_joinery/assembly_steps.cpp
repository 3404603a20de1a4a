/*
 * Takes touching pieces apart by looking for subsets that nothing else holds back. The splitter_t
 * constructor does the pairwise geometry once, and its blocking rows are indexed by direction, so
 * the directions must be final before the table is built. run() then works on piece indices with a
 * stack of groups: it gathers the free subsets of the top group in each direction, picks one
 * through candidate_preferred, records it as a step and splits the group.
 */
#include "kerfwork/plate_joinery/assembly_steps.h"

#include "kerfwork/edge_joinery/strong_components.h"
#include "kerfwork/plate_joinery/join_geometry.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace kerfwork::plate_joinery {

namespace {

using piece_map_t = std::unordered_map<polymesh_ptr, double>;
using center_map_t = std::unordered_map<polymesh_ptr, vec_t<3>>;

// Sorting by id fixes which of several near-equal normals candidate_directions meets first, and so
// keeps, whatever order mesh.faces iterates in.
std::vector<polymesh_t::face_t*> faces_by_id(const polymesh_t& mesh)
{
  std::vector<polymesh_t::face_t*> faces(mesh.faces.begin(), mesh.faces.end());
  std::sort(faces.begin(), faces.end(), [](const auto* a, const auto* b) { return a->id < b->id; });
  return faces;
}

// The negated face normals of all pieces without near repeats, sorted.
std::vector<vec_t<3>> candidate_directions(const std::vector<polymesh_ptr>& pieces)
{
  std::vector<vec_t<3>> directions;
  for (const polymesh_ptr& piece : pieces)
    for (const polymesh_t::face_t* face : faces_by_id(*piece)) {
      const vec_t<3> d = -face->normal;
      // The distance is squared, so normals closer than 1e-4 count as one; the first one met
      // stays.
      const bool listed = std::any_of(directions.begin(), directions.end(),
                                      [&](const vec_t<3>& e) { return length_squared(d - e) < 1e-8; });
      if (!listed)
        directions.push_back(d);
    }
  std::sort(directions.begin(), directions.end(), [](const vec_t<3>& a, const vec_t<3>& b) {
    return std::lexicographical_compare(&a[0], &a[0] + 3, &b[0], &b[0] + 3);
  });
  return directions;
}

// blocked[(a, b)][d]: piece a cannot move along direction d because b is in
// the way. Only touching pairs have an entry.
using blocking_t = std::map<std::pair<int, int>, std::vector<bool>>;

// One contacts call per pair a < b serves both rows. For a box resting on another, the lower one's
// top normal (0, 0, 1) makes the upper block it along +z, and the upper is blocked by the lower
// along -z. Sideways both dots are 0, so either may slide.
blocking_t blocking_relation(const std::vector<polymesh_ptr>& pieces, const std::vector<vec_t<3>>& directions)
{
  blocking_t blocked;
  const int n = static_cast<int>(pieces.size()), count = static_cast<int>(directions.size());
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      for (const auto& [fa, fb] : pieces[a]->contacts(*pieces[b], 0.001))
        for (int d = 0; d < count; ++d) {
          if (dot(fa->normal, directions[d]) > 0.001) {
            auto& row = blocked[{a, b}];
            row.resize(count);
            row[d] = true;
          }
          if (dot(fb->normal, directions[d]) > 0.001) {
            auto& row = blocked[{b, a}];
            row.resize(count);
            row[d] = true;
          }
        }
  return blocked;
}

// Keeps a reference to the caller's list, which must outlive it, and pointers from touching_ into
// blocked_, which must not change once the constructor is done.
class splitter_t {
public:
  explicit splitter_t(const std::vector<polymesh_ptr>& pieces) : pieces_(pieces)
  {
    box_t<3> box;
    for (const polymesh_ptr& piece : pieces) {
      volumes_[piece] = piece->volume();
      centers_[piece] = piece->center_of_mass();
      box.extend(piece->bounding_box());
    }
    if (!box.empty()) {
      const vec_t<3> sides = box.dims();
      size_ = std::max({sides.x(), sides.y(), sides.z()});
    }
    center_all_ = group_center(pieces, volumes_, centers_);
    directions_ = candidate_directions(pieces);
    blocked_ = blocking_relation(pieces, directions_);
    touching_.resize(pieces.size());
    for (const auto& [pair, row] : blocked_)
      touching_[pair.first].emplace_back(pair.second, &row);
  }

  // Depth first: a freed subset goes on top and is taken apart before the rest of its parent. From
  // {0, 1, 2}, freeing {1, 2} leaves {0} below {1, 2}; then may come {1}, {2} and last {0}, each
  // as a step. It ends because a step shrinks its group and a pushed subset is smaller than the
  // group it came from.
  std::vector<assembly_step_t> run()
  {
    std::vector<assembly_step_t> steps;
    std::vector<int> all(pieces_.size());
    for (std::size_t i = 0; i < all.size(); ++i)
      all[i] = static_cast<int>(i);
    std::vector<std::vector<int>> stack = {all};
    while (!stack.empty()) {
      if (stack.back().empty()) {
        stack.pop_back();
        continue;
      }
      std::vector<int> group = stack.back();
      const std::vector<candidate_t> candidates = collect_candidates(group);
      if (candidates.empty()) {
        stack.pop_back();
        continue;
      }
      const candidate_t* best = &candidates[0];
      for (const candidate_t& c : candidates)
        if (candidate_preferred(c.summary, best->summary))
          best = &c;
      steps.push_back({best->summary.ids, directions_[best->summary.direction]});
      std::erase_if(stack.back(), [&](int p) {
        return std::find(best->pieces.begin(), best->pieces.end(), p) != best->pieces.end();
      });
      if (best->pieces.size() >= 2)
        stack.push_back(best->pieces);
    }
    return steps;
  }

private:
  struct candidate_t {
    std::vector<int> pieces;  // indices, sorted by id
    assembly_candidate_t summary;
  };

  // Per direction, the graph on the group's pieces with an edge from X to Y
  // when Y blocks X; only touching pairs are looked at.
  std::vector<candidate_t> collect_candidates(const std::vector<int>& group) const
  {
    const int n = static_cast<int>(group.size());
    // Pieces outside the group keep -1, so those already moved away no longer block.
    std::vector<int> local(pieces_.size(), -1);
    for (int x = 0; x < n; ++x)
      local[group[x]] = x;
    std::vector<candidate_t> candidates;
    for (int d = 0; d < static_cast<int>(directions_.size()); ++d) {
      graph_t graph(n);
      for (int x = 0; x < n; ++x)
        for (const auto& [other, row] : touching_[group[x]])
          if (local[other] >= 0 && (*row)[d])
            graph[x].push_back(local[other]);
      // A sink component has no edge leaving it: no other piece of the group blocks it, so its
      // pieces can move together.
      for (const std::vector<int>& sink : sink_components(graph)) {
        // Moving the whole group would separate nothing. A lone piece is let through so that the
        // last one also gets its step.
        if (static_cast<int>(sink.size()) == n && n != 1)
          continue;
        candidate_t c;
        for (int x : sink)
          c.pieces.push_back(group[x]);
        std::stable_sort(c.pieces.begin(), c.pieces.end(),
                         [&](int a, int b) { return pieces_[a]->tag < pieces_[b]->tag; });
        c.summary = summarize(c.pieces, group, d);
        candidates.push_back(std::move(c));
      }
    }
    return candidates;
  }

  assembly_candidate_t summarize(const std::vector<int>& members, const std::vector<int>& group, int d) const
  {
    const vec_t<3>& direction = directions_[d];
    assembly_candidate_t c;
    c.direction = d;
    std::vector<polymesh_ptr> chosen;
    double lowest = HUGE_VAL;
    for (int p : members) {
      c.ids.push_back(pieces_[p]->tag);
      chosen.push_back(pieces_[p]);
      lowest = std::min(lowest, dot(centers_.at(pieces_[p]), direction));
    }
    // The cosine between the way out and the offset of the subset's centre from the centre of all
    // pieces, not just the group's: offset (3, 4, 0) along (0, 1, 0) scores 0.8.
    c.score = dot(normalized(group_center(chosen, volumes_, centers_) - center_all_), direction);
    // Measured from the rearmost member's centre, with slack relative to the overall size: at
    // size_ 500, an outside piece counts as ahead once its centre is more than 0.5 beyond it.
    const double limit = lowest + 0.001 * size_;
    c.clear = std::none_of(group.begin(), group.end(), [&](int p) {
      return std::find(members.begin(), members.end(), p) == members.end() &&
             dot(centers_.at(pieces_[p]), direction) > limit;
    });
    return c;
  }

  const std::vector<polymesh_ptr>& pieces_;
  piece_map_t volumes_;
  center_map_t centers_;
  double size_ = 0;
  vec_t<3> center_all_;
  std::vector<vec_t<3>> directions_;
  blocking_t blocked_;
  // Per piece, the pieces that block it in some direction, with the
  // directions.
  std::vector<std::vector<std::pair<int, const std::vector<bool>*>>> touching_;
};

}  // namespace

// Two clear single pieces scoring 0.7071 and 0.7075 differ by less than 0.001, so the lower id
// wins even if its score is the smaller.
bool candidate_preferred(const assembly_candidate_t& a, const assembly_candidate_t& b)
{
  if (a.ids.size() != b.ids.size())
    return a.ids.size() < b.ids.size();
  if (a.clear != b.clear)
    return a.clear;
  if (std::abs(a.score - b.score) > 0.001)
    return a.score > b.score;
  const int a_first = a.ids.empty() ? 0 : a.ids.front(), b_first = b.ids.empty() ? 0 : b.ids.front();
  if (a_first != b_first)
    return a_first < b_first;
  return a.direction < b.direction;
}

std::vector<assembly_step_t> assembly_steps(const std::vector<polymesh_ptr>& pieces)
{
  // Returns early so that group_center is not asked for the centre of an empty list.
  if (pieces.empty())
    return {};
  return splitter_t(pieces).run();
}

std::vector<assembly_step_t> plate_assembly_steps(const plates_t& plates)
{
  std::vector<polymesh_ptr> pieces;
  for (const plate_ptr& plate : plates)
    pieces.push_back(plate->mesh());
  return assembly_steps(pieces);
}

}  // namespace kerfwork::plate_joinery
