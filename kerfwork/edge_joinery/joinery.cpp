/*
 * Binds the base joinery's members to live values in the property manager, refusing a null manager
 * first.
 */
#include "kerfwork/edge_joinery/joinery.h"

#include "kerfwork/base/error.h"

#include <utility>

namespace kerfwork::edge_joinery {

namespace {

prop_manager& checked(const std::shared_ptr<prop_manager>& props)
{
  if (!props)
    throw data_error("edge joinery: no property manager");
  return *props;
}

}  // namespace

// Members initialise in declaration order, so props must stay declared first: checked(props) tests
// that member before any reference is bound.
joinery_t::joinery_t(std::shared_ptr<prop_manager> props_in)
  : props(std::move(props_in)), board_width(checked(props).get<double>("board_width")),
    board_height(props->get<double>("board_height")), board_shrink(props->get<double>("board_shrink")),
    skip_edges(props->get<std::vector<int>>("skip_edges")), verbose(props->get<bool>("verbose"))
{
}

joinery_t::~joinery_t() = default;

}  // namespace kerfwork::edge_joinery
