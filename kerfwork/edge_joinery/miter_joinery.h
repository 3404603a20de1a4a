#pragma once
// Miter joinery: rectangular boards along the edges of a triangle mesh,
// mitred against each other at the vertices.

#include "kerfwork/edge_joinery/board_joinery.h"

#include <memory>

namespace kerfwork::edge_joinery {

class miter_joinery_t : public board_joinery_t {
public:
  // Binds the base keys and copies the mesh. Throws data_error for a null
  // manager, a missing key and a point that is not finite.
  miter_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props)
    : board_joinery_t(mesh, std::move(props), "miter joinery")
  {
  }
};

}  // namespace kerfwork::edge_joinery
