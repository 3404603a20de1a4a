#include "kerfwork/edge_joinery/spider_joinery.h"

#include <utility>

namespace kerfwork::edge_joinery {

spider_joinery_t::spider_joinery_t(const mesh_t& mesh_in, std::shared_ptr<prop_manager> props_in)
  : board_joinery_t(mesh_in, std::move(props_in), "spider joinery"),
    spider_length(props->get<double>("spider_length")), spider_width(props->get<double>("spider_width")),
    spider_diameter_over_width(props->get<double>("spider_diameter_over_width")),
    spider_hinge_fraction(props->get<double>("spider_hinge_fraction")),
    spider_angle(props->get<double>("spider_angle")), spider_outside(props->get<bool>("spider_outside"))
{
}

}  // namespace kerfwork::edge_joinery
