#pragma once
// Balloon joinery: one continuous strand through every edge of an edge mesh,
// doubling edges where needed so that one walk covers them all.

#include "kerfwork/edge_joinery/edge_mesh_joinery.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {

class balloon_joinery_t : public edge_mesh_joinery_t {
public:
  // Binds the base keys and keeps mesh renumbered in its vertex order. Throws
  // data_error for a null manager or mesh and for a missing key (joinery_t).
  balloon_joinery_t(std::shared_ptr<edge_mesh_t> mesh, std::shared_ptr<prop_manager> props);

  // Covers every edge with one walk. Throws data_error "edge graph is not
  // connected" (before changing anything) unless every vertex is reached
  // from vertex 0. Logs "odd degree vertices = <count>" on log_out(), then
  // pairs the odd-degree vertices greedily by hop distance (nearest pairs
  // first; among equally near pairs (a, b), a < b, the larger a, then the
  // larger b; a pair with a member already paired is dropped) until at most
  // two remain unpaired, doubling the edges of a shortest path between each
  // pair (appended to `graph`, the edge mesh's lists). `path` becomes the
  // Euler walk of graph from the smaller unpaired vertex, or vertex 0 (an
  // empty graph gives an empty path); then logs "vertices = <graph size>,
  // path length = <steps>". Both lines are logged whatever `verbose` says.
  // Lists that do not hold every edge at both ends can fail the engine
  // assertion or throw shortest_path_between's "target %d is not reachable"
  // data_error. Memory O(vertices + entries); time O(entries) for the walk
  // plus, per distance level reached, a search around each unpaired vertex
  // bounded by that level.
  void compute() override;

  // Writes basename + "-incidence.txt" (per vertex the steps arriving and
  // leaving, steps numbered from 0) and then basename + "-path.txt" (per step
  // its two vertices and their straight distance, length_digits decimals);
  // format is not used. Throws data_error "can't open '<path>' for writing"
  // (a first report already written stays), the manager's data_error when
  // length_digits is missing, and std::out_of_range for a path entry that is
  // not a vertex. Cost: O(vertices + path).
  void print(const std::string& basename, const std::string& format) override;

  int piece_count() const override;      // steps of the path (entries - 1), 0 without entries
  // Summed distances between consecutive path vertices; 0 for fewer than two.
  // Throws std::out_of_range for a path entry that is not a vertex.
  double total_length() const override;

  std::vector<std::vector<int>> graph;  // adjacency, doubled edges appended
  std::vector<int> path;                // vertices in walking order
};

}  // namespace kerfwork::edge_joinery
