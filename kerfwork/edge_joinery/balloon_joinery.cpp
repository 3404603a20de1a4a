#include "kerfwork/edge_joinery/balloon_joinery.h"

#include <utility>

namespace kerfwork::edge_joinery {

balloon_joinery_t::balloon_joinery_t(std::shared_ptr<edge_mesh_t> mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in, "balloon joinery")
{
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
