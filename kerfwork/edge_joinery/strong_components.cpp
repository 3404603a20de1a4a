#include "kerfwork/edge_joinery/strong_components.h"

#include "kerfwork/edge_joinery/graph_check.h"

#include <algorithm>

namespace kerfwork {

namespace {

// The search state of Tarjan's method, with an explicit stack of the vertices
// being visited and the position each has reached in its list.
class tarjan_search {
public:
  explicit tarjan_search(const graph_t& graph)
    : graph_(graph), index_(graph.size(), -1), low_(graph.size(), -1)
  {
  }

  std::vector<std::vector<int>> run()
  {
    for (int i = 0; i < static_cast<int>(graph_.size()); ++i)
      if (index_[i] < 0)
        visit(i);
    return std::move(components_);
  }

private:
  struct frame {
    int vertex;
    int next_entry;
  };

  void enter(int v)
  {
    index_[v] = low_[v] = counter_++;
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
        if (index_[w] < 0) {
          enter(w);  // lowers f.vertex's low link when w's search returns
          continue;
        }
        low_[f.vertex] = std::min(low_[f.vertex], low_[w]);
        ++f.next_entry;
        continue;
      }
      const int v = f.vertex;
      if (low_[v] == index_[v])
        close_component(v);
      calls_.pop_back();
      if (!calls_.empty()) {
        frame& caller = calls_.back();
        low_[caller.vertex] = std::min(low_[caller.vertex], low_[v]);
        ++caller.next_entry;
      }
    }
  }

  // Pops the component rooted at v; its low links become n so that they no
  // longer lower anything.
  void close_component(int v)
  {
    std::vector<int>& component = components_.emplace_back();
    const int done = static_cast<int>(graph_.size());
    int w;
    do {
      w = component_stack_.back();
      component_stack_.pop_back();
      component.push_back(w);
      low_[w] = done;
    } while (w != v);
  }

  const graph_t& graph_;
  std::vector<int> index_;
  std::vector<int> low_;
  int counter_ = 0;
  std::vector<int> component_stack_;
  std::vector<frame> calls_;
  std::vector<std::vector<int>> components_;
};

}  // namespace

std::vector<std::vector<int>> strongly_connected_components(const graph_t& graph)
{
  graph_detail::check_lists(graph);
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
