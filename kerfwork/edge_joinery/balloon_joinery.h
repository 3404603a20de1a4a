#pragma once
// Balloon joinery: one continuous strand through every edge of an edge mesh,
// doubling edges where needed so that one walk covers them all.

#include "kerfwork/edge_joinery/edge_mesh_joinery.h"

#include <memory>
#include <vector>

namespace kerfwork::edge_joinery {

class balloon_joinery_t : public edge_mesh_joinery_t {
public:
  // Binds the base keys and keeps mesh renumbered in its vertex order. Throws
  // data_error for a null manager or mesh and for a missing key (joinery_t).
  balloon_joinery_t(std::shared_ptr<edge_mesh_t> mesh, std::shared_ptr<prop_manager> props);

  int piece_count() const override;      // steps of the path (entries - 1), 0 without entries
  // Summed distances between consecutive path vertices; 0 for fewer than two.
  // Throws std::out_of_range for a path entry that is not a vertex.
  double total_length() const override;

  std::vector<std::vector<int>> graph;  // adjacency, doubled edges appended
  std::vector<int> path;                // vertices in walking order
};

}  // namespace kerfwork::edge_joinery
