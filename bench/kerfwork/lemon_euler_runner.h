#pragma once
// LEMON's Euler walk behind a plain interface: LEMON 1.3's headers need C++17
// (they call allocator members that C++20 removed), so only
// lemon_euler_runner.cpp includes them.

#include <memory>
#include <vector>

namespace bench {

class lemon_euler_graph {
public:
  // An undirected LEMON graph of the edges v < w of adjacency lists that list
  // each edge at both ends.
  explicit lemon_euler_graph(const std::vector<std::vector<int>>& lists);
  ~lemon_euler_graph();

  // The vertices of LEMON's EulerIt walk from start.
  std::vector<int> walk(int start) const;

private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

}  // namespace bench
