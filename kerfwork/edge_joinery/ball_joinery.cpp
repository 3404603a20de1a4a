#include "kerfwork/edge_joinery/ball_joinery.h"

#include <utility>

namespace kerfwork::edge_joinery {

ball_joinery_t::ball_joinery_t(std::shared_ptr<edge_mesh_t> mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in, "ball joinery"),
    ball_diameter(props->get<double>("ball_diameter")), edge_diameter(props->get<double>("edge_diameter")),
    hole_depth(props->get<double>("hole_depth"))
{
}

int ball_joinery_t::piece_count() const { return static_cast<int>(cylinders.size()); }

double ball_joinery_t::total_length() const { return summed_length(cylinders); }

}  // namespace kerfwork::edge_joinery
