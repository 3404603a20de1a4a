#include "kerfwork/edge_joinery/fuller_joinery.h"

#include <utility>

namespace kerfwork::edge_joinery {

fuller_joinery_t::fuller_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in),
    edge_diameter(props->get<double>("edge_diameter")), inner_diameter(props->get<double>("inner_diameter")),
    flat_length(props->get<double>("flat_length")), flat_length_growth(props->get<double>("flat_length_growth")),
    flat_shrinkage(props->get<double>("flat_shrinkage")), extra_length(props->get<double>("extra_length")),
    hole_fraction(props->get<double>("hole_fraction")), angle_at_crimp(props->get<double>("angle_at_crimp"))
{
}

int fuller_joinery_t::piece_count() const { return static_cast<int>(tubes.size()); }

double fuller_joinery_t::total_length() const { return summed_length(tubes); }

}  // namespace kerfwork::edge_joinery
