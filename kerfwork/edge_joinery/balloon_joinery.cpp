#include "kerfwork/edge_joinery/balloon_joinery.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/edge_joinery/eulerian_path.h"
#include "kerfwork/edge_joinery/graph_search.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

namespace kerfwork::edge_joinery {

namespace {

std::vector<int> odd_vertices(const graph_t& graph)
{
  std::vector<int> odds;
  for (int v = 0; v < static_cast<int>(graph.size()); ++v)
    if (graph[v].size() & 1)
      odds.push_back(v);
  return odds;
}

// Pairs odd vertices greedily by hop distance and doubles a shortest path
// between each pair, with the result of taking every pair (a < b) in the
// order (distance ascending, a descending, b descending) and dropping pairs
// with a member already paired, until at most two vertices are left.
//
// Rather than measuring every pair, it works level by level: before level d
// no two unpaired vertices are closer than d (such a pair would have been
// taken), so at level d each unpaired a, largest first, takes the largest
// unpaired b > a that a search of depth d from a reaches at depth d. The
// search runs over the edge mesh's own lists (hop distances as the edge
// mesh gives them); the path is read back over the lists with the doubled
// edges, whose first entry one hop nearer is the same.
class odd_pairing_t {
public:
  odd_pairing_t(const graph_t& edges, graph_t& graph, const std::vector<int>& odds)
    : edges_(edges), graph_(graph), odds_(odds), unpaired_(edges.size(), 0), settled_(edges.size(), 0),
      stamp_(edges.size(), 0), distance_(edges.size(), 0), remaining_(static_cast<int>(odds.size()))
  {
    for (int v : odds_)
      unpaired_[v] = 1;
  }

  // Returns the vertices left unpaired, ascending.
  std::vector<int> run()
  {
    for (int level = 1; remaining_ > 2; ++level)
      if (!pair_at_level(level))
        throw_unreachable();
    std::vector<int> left;
    for (int v : odds_)
      if (unpaired_[v])
        left.push_back(v);
    return left;
  }

private:
  // Takes the pairs at distance `level`; false when no search can reach
  // further (every unpaired vertex settled).
  bool pair_at_level(int level)
  {
    bool searching = false;
    bool largest = true;
    for (auto it = odds_.rbegin(); it != odds_.rend() && remaining_ > 2; ++it) {
      const int a = *it;
      if (!unpaired_[a])
        continue;
      // The largest unpaired vertex has no partner above it.
      if (std::exchange(largest, false) || settled_[a])
        continue;
      const int b = search_partner(a, level);
      if (b >= 0) {
        double_path(a, b, level);
        unpaired_[a] = unpaired_[b] = 0;
        remaining_ -= 2;
      } else if (!settled_[a]) {
        searching = true;
      }
    }
    return searching || remaining_ <= 2;
  }

  // Searches from a to depth `level`, leaving the distances in distance_ for
  // the vertices stamped now; returns the largest unpaired vertex above a at
  // depth `level`, or -1. Settles a when nothing lies at that depth (nothing
  // lies further either).
  int search_partner(int a, int level)
  {
    next_stamp();
    stamp_[a] = stamp_now_;
    distance_[a] = 0;
    frontier_.assign(1, a);
    for (int depth = 1; depth <= level; ++depth) {
      std::swap(layer_, frontier_);
      frontier_.clear();
      for (int r : layer_)
        for (int g : edges_[r])
          if (stamp_[g] != stamp_now_) {
            stamp_[g] = stamp_now_;
            distance_[g] = depth;
            frontier_.push_back(g);
          }
      if (frontier_.empty()) {
        settled_[a] = 1;
        return -1;
      }
    }
    int partner = -1;
    for (int g : frontier_)
      if (g > a && unpaired_[g])
        partner = std::max(partner, g);
    return partner;
  }

  // Reads a shortest path a ... b back from b (the first entry of each list
  // one hop nearer to a), then doubles its edges from a onwards.
  void double_path(int a, int b, int level)
  {
    path_.assign(static_cast<std::size_t>(level) + 1, a);
    path_[level] = b;
    for (int v = b, d = level; d > 0; --d) {
      int next = -1;
      for (int u : graph_[v])
        if (stamp_[u] == stamp_now_ && distance_[u] == d - 1) {
          next = u;
          break;
        }
      KERFWORK_ASSERT_AS(next >= 0, "false");
      path_[d - 1] = next;
      v = next;
    }
    for (std::size_t j = 1; j < path_.size(); ++j) {
      graph_[path_[j - 1]].push_back(path_[j]);
      graph_[path_[j]].push_back(path_[j - 1]);
    }
  }

  void next_stamp()
  {
    if (stamp_now_ == std::numeric_limits<std::uint32_t>::max()) {
      std::fill(stamp_.begin(), stamp_.end(), 0);
      stamp_now_ = 0;
    }
    ++stamp_now_;
  }

  // The next pair, the two largest unpaired vertices, has no path.
  [[noreturn]] void throw_unreachable() const
  {
    const auto largest = std::find_if(odds_.rbegin(), odds_.rend(), [&](int v) { return unpaired_[v] != 0; });
    throw data_error(format("shortest_path_between: target %d is not reachable", *largest));
  }

  const graph_t& edges_;
  graph_t& graph_;
  const std::vector<int>& odds_;
  std::vector<char> unpaired_;
  std::vector<char> settled_;
  std::vector<std::uint32_t> stamp_;
  std::vector<int> distance_;
  std::uint32_t stamp_now_ = 0;
  int remaining_;
  std::vector<int> layer_;
  std::vector<int> frontier_;
  std::vector<int> path_;
};

}  // namespace

balloon_joinery_t::balloon_joinery_t(std::shared_ptr<edge_mesh_t> mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in, "balloon joinery")
{
}

void balloon_joinery_t::compute()
{
  const graph_t& edges = mesh->neighbors;
  if (!is_connected(edges))
    throw data_error("edge graph is not connected");
  const std::vector<int> odds = odd_vertices(edges);
  KERFWORK_ASSERT_AS(!(odds.size() & 1), "!(odds.size() & 1)");
  printf_flush("odd degree vertices = %d\n", static_cast<int>(odds.size()));

  graph = edges;
  const std::vector<int> unpaired = odd_pairing_t(edges, graph, odds).run();
  if (!graph.empty()) {
    const std::size_t odd_count = odd_vertices(graph).size();
    KERFWORK_ASSERT_AS(odd_count <= 2, "odd_count <= 2");
  }
  const int start = unpaired.empty() ? 0 : unpaired.front();
  path = graph.empty() ? std::vector<int>{} : eulerian_path(graph, start);
  printf_flush("vertices = %d, path length = %d\n", static_cast<int>(graph.size()), piece_count());
}

int balloon_joinery_t::piece_count() const { return path.empty() ? 0 : static_cast<int>(path.size()) - 1; }

double balloon_joinery_t::total_length() const
{
  double total = 0;
  for (std::size_t i = 1; i < path.size(); ++i)
    total += length(mesh->points.at(path[i]) - mesh->points.at(path[i - 1]));
  return total;
}

}  // namespace kerfwork::edge_joinery
