#include "kerfwork/edge_joinery/eulerian_path.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/edge_joinery/graph_check.h"

#include <algorithm>
#include <utility>

namespace kerfwork {

namespace {

// Every list entry is one end of an edge, numbered in list order over the
// flattened lists, with the vertex it leads to and the entry of the other end
// (-1 when there is none) side by side, as a walk step reads both.
struct edge_end {
  int target;
  int twin;
};

struct edge_ends {
  std::vector<int> first;  // first entry of each vertex; size n + 1
  std::vector<edge_end> ends;
};

// Pairs v's entries towards w with w's entries towards v, k-th with k-th. Ends
// towards higher vertices are queued at their target in ascending source
// order; each vertex then sorts its entries towards lower vertices (stably, so
// repeated edges keep list order) and takes the queued ends in step.
edge_ends pair_edge_ends(const graph_t& graph)
{
  const int n = static_cast<int>(graph.size());
  edge_ends ends;
  ends.first.resize(n + 1);
  for (int v = 0; v < n; ++v)
    ends.first[v + 1] = ends.first[v] + static_cast<int>(graph[v].size());

  // Flatten the lists (checking every entry) and count the ends queued at each
  // vertex.
  ends.ends.resize(ends.first[n]);
  std::vector<int> queued_start(n + 1, 0);
  for (int v = 0; v < n; ++v) {
    edge_end* out = ends.ends.data() + ends.first[v];
    for (int w : graph[v]) {
      graph_detail::check_vertex(w, graph.size());
      *out++ = {w, -1};
      if (w > v)
        ++queued_start[w + 1];
    }
  }
  for (int v = 0; v < n; ++v)
    queued_start[v + 1] += queued_start[v];
  std::vector<std::pair<int, int>> queued(queued_start[n]);  // (source, entry)
  std::vector<int> fill(queued_start.begin(), queued_start.end() - 1);
  for (int v = 0; v < n; ++v)
    for (int e = ends.first[v]; e < ends.first[v + 1]; ++e)
      if (ends.ends[e].target > v)
        queued[fill[ends.ends[e].target]++] = {v, e};

  std::vector<std::pair<int, int>> lower;  // (target, entry)
  for (int v = 0; v < n; ++v) {
    lower.clear();
    int open_loop = -1;
    for (int e = ends.first[v]; e < ends.first[v + 1]; ++e) {
      const int w = ends.ends[e].target;
      if (w < v) {
        lower.emplace_back(w, e);
      } else if (w == v) {
        // A loop is listed twice at its vertex: consecutive occurrences pair up.
        if (open_loop < 0) {
          open_loop = e;
        } else {
          ends.ends[e].twin = open_loop;
          ends.ends[open_loop].twin = e;
          open_loop = -1;
        }
      }
    }
    // Entries grow with list order, so sorting the pairs keeps repeated edges
    // in list order.
    std::sort(lower.begin(), lower.end());
    auto q = queued.begin() + queued_start[v];
    const auto q_end = queued.begin() + queued_start[v + 1];
    for (const auto& [w, entry] : lower) {
      while (q != q_end && q->first < w)
        ++q;  // an end at w's side without a partner here
      if (q != q_end && q->first == w) {
        ends.ends[entry].twin = q->second;
        ends.ends[q->second].twin = entry;
        ++q;
      }
    }
  }
  return ends;
}

// Walk state: which ends are used and where each vertex's search resumes.
class edge_walker {
public:
  explicit edge_walker(edge_ends ends)
    : ends_(std::move(ends)), used_(ends_.ends.size(), false),
      cursor_(ends_.first.begin(), ends_.first.end() - 1)
  {
  }

  std::size_t entries() const { return ends_.ends.size(); }

  bool has_edges(int v)
  {
    const int end = ends_.first[v + 1];
    int& c = cursor_[v];
    while (c < end && used_[c])
      ++c;
    return c < end;
  }

  // Uses v's first unused edge (has_edges(v) must hold) and returns its other end.
  int take_edge(int v)
  {
    const edge_end& end = ends_.ends[cursor_[v]];
    used_[cursor_[v]++] = true;
    if (end.twin >= 0)
      used_[end.twin] = true;
    return end.target;
  }

private:
  edge_ends ends_;
  std::vector<bool> used_;
  std::vector<int> cursor_;
};

// The path as a singly linked list in arrays, so detours splice in place.
struct linked_path {
  std::vector<int> vertex;
  std::vector<int> next;  // -1 ends the list

  int insert_after(int position, int v)
  {
    vertex.push_back(v);
    next.push_back(position < 0 ? -1 : next[position]);
    const int added = static_cast<int>(vertex.size()) - 1;
    if (position >= 0)
      next[position] = added;
    return added;
  }
};

}  // namespace

std::vector<int> eulerian_path(const graph_t& graph, int start)
{
  graph_detail::check_vertex(start, graph.size());
  edge_walker walker(pair_edge_ends(graph));

  linked_path path;
  path.vertex.reserve(walker.entries() / 2 + 1);
  path.next.reserve(walker.entries() / 2 + 1);
  int last = path.insert_after(-1, start);
  while (walker.has_edges(path.vertex[last]))
    last = path.insert_after(last, walker.take_edge(path.vertex[last]));

  std::vector<int> stack;
  for (int p = 0; p >= 0; p = path.next[p])
    if (walker.has_edges(path.vertex[p]))
      stack.push_back(p);

  while (!stack.empty()) {
    const int p = stack.back();
    stack.pop_back();
    if (!walker.has_edges(path.vertex[p]))
      continue;
    int c = p;
    do {
      stack.push_back(c);
      c = path.insert_after(c, walker.take_edge(path.vertex[c]));
    } while (walker.has_edges(path.vertex[c]));
    KERFWORK_ASSERT_AS(path.vertex[c] == path.vertex[p], "*i == *j");
  }

  std::vector<int> result;
  result.reserve(path.vertex.size());
  for (int p = 0; p >= 0; p = path.next[p])
    result.push_back(path.vertex[p]);
  return result;
}

}  // namespace kerfwork
