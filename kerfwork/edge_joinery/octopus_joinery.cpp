#include "kerfwork/edge_joinery/octopus_joinery.h"

#include <utility>

namespace kerfwork::edge_joinery {

octopus_joinery_t::octopus_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in),
    edge_diameter(props->get<double>("edge_diameter")), inner_diameter(props->get<double>("inner_diameter")),
    spider_length(props->get<double>("spider_length")), spider_width(props->get<double>("spider_width")),
    stock_depth(props->get<double>("stock_depth")), max_iterations(props->get<int>("max_iterations"))
{
}

int octopus_joinery_t::piece_count() const { return static_cast<int>(cylinders.size()); }

double octopus_joinery_t::total_length() const { return summed_length(cylinders); }

}  // namespace kerfwork::edge_joinery
