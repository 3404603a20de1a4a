#include "kerfwork/edge_joinery/strong_components.h"

#include "kerfwork/edge_joinery/graph_check.h"

#include <algorithm>

namespace kerfwork {

namespace {

// The search state of Tarjan's method, with an explicit stack of the vertices
// being visited and the position each has reached in its list.
class tarjan_search {
public:
  explicit tarjan_search(const graph_t& graph) : graph_(graph), records_(graph.size()) {}

  std::vector<std::vector<int>> run()
  {
    popped_.reserve(graph_.size());
    component_ends_.push_back(0);
    for (int i = 0; i < static_cast<int>(graph_.size()); ++i)
      if (records_[i].index < 0)
        visit(i);
    std::vector<std::vector<int>> components;
    components.reserve(component_ends_.size() - 1);
    for (std::size_t c = 1; c < component_ends_.size(); ++c)
      components.emplace_back(popped_.begin() + component_ends_[c - 1], popped_.begin() + component_ends_[c]);
    return components;
  }

private:
  struct frame {
    int vertex;
    int next_entry;
  };

  // Index and low link side by side: the search reads both of a vertex at once.
  struct record {
    int index = -1;
    int low = -1;
  };

  void enter(int v)
  {
    records_[v].index = records_[v].low = counter_++;
    component_stack_.push_back(v);
    calls_.push_back({v, 0});
  }

  void visit(int root)
  {
    enter(root);
    while (!calls_.empty()) {
      frame& f = calls_.back();
      const auto& list = graph_[f.vertex];
      if (f.next_entry < static_cast<int>(list.size())) {
        const int w = list[f.next_entry];
        graph_detail::check_vertex(w, graph_.size());
        if (records_[w].index < 0) {
          enter(w);  // lowers f.vertex's low link when w's search returns
          continue;
        }
        records_[f.vertex].low = std::min(records_[f.vertex].low, records_[w].low);
        ++f.next_entry;
        continue;
      }
      const int v = f.vertex;
      if (records_[v].low == records_[v].index)
        close_component(v);
      calls_.pop_back();
      if (!calls_.empty()) {
        frame& caller = calls_.back();
        records_[caller.vertex].low = std::min(records_[caller.vertex].low, records_[v].low);
        ++caller.next_entry;
      }
    }
  }

  // Pops the component rooted at v onto the end of popped_; its low links
  // become n so that they no longer lower anything. The components are cut
  // out of popped_ at the end, each allocated once at its size.
  void close_component(int v)
  {
    const int done = static_cast<int>(graph_.size());
    int w;
    do {
      w = component_stack_.back();
      component_stack_.pop_back();
      popped_.push_back(w);
      records_[w].low = done;
    } while (w != v);
    component_ends_.push_back(static_cast<int>(popped_.size()));
  }

  const graph_t& graph_;
  std::vector<record> records_;
  int counter_ = 0;
  std::vector<int> component_stack_;
  std::vector<frame> calls_;
  std::vector<int> popped_;          // the components' vertices, one after the other
  std::vector<int> component_ends_;  // where each component ends in popped_, after a leading 0
};

}  // namespace

std::vector<std::vector<int>> strongly_connected_components(const graph_t& graph)
{
  return tarjan_search(graph).run();
}

std::vector<std::vector<int>> sink_components(const graph_t& graph)
{
  std::vector<std::vector<int>> components = strongly_connected_components(graph);
  if (components.size() < 2)
    return components;
  std::vector<int> component_of(graph.size());
  for (std::size_t c = 0; c < components.size(); ++c)
    for (int v : components[c])
      component_of[v] = static_cast<int>(c);
  for (std::size_t i = components.size(); i-- > 0;) {
    const int own = component_of[components[i].front()];
    const bool leaves = std::any_of(components[i].begin(), components[i].end(), [&](int v) {
      return std::any_of(graph[v].begin(), graph[v].end(),
                         [&](int w) { return component_of[w] != own; });
    });
    if (leaves) {
      components[i] = std::move(components.back());
      components.pop_back();
    }
  }
  return components;
}

}  // namespace kerfwork
