#pragma once
// Miter joinery: rectangular boards along the edges of a triangle mesh,
// mitred against each other at the vertices.

#include "kerfwork/edge_joinery/board_joinery.h"

#include <memory>
#include <string>

namespace kerfwork::edge_joinery {

class miter_joinery_t : public board_joinery_t {
public:
  // Binds the base keys and copies the mesh. Throws data_error for a null
  // manager, a missing key and a point that is not finite.
  miter_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props)
    : board_joinery_t(mesh, std::move(props), "miter joinery")
  {
  }

  // Numbers the vertices, places one board per edge with its top face flush
  // with the edge, fits the boards' ups and the vertex directions
  // (fit_up_directions), then cuts the board ends at each vertex: around the
  // vertex's direction n, each board A and the next one B counter-clockwise
  // share the mitre plane through the vertex, normal to B's direction minus
  // A's (both away from the vertex, projected across n), when B follows A by
  // less than a half turn; otherwise each is cut square there. A board's cuts
  // at a vertex are the one it gets as A, then the one as B. Builds every
  // board's solid (board_solid, with board_shrink) and the print order.
  // Throws data_error "miter joinery: board width %g and height %g must be
  // positive" (before anything is built) when either is not a positive
  // finite number. May be called again. Cost: O(fit steps x halfedges +
  // edges).
  void compute() override;

  // Writes basename + "-incidence.txt": for each vertex in print order its
  // boards counter-clockwise, each marked L when the board starts there and R
  // when it ends there. Then, unless format is "none", the board pages
  // "<basename>-boards-<n>.eps" (board_pages.h), each converted to format
  // once closed; none without boards. Call after compute(). Throws data_error
  // "can't open '<path>' for writing", "impossible" for a vertex halfedge
  // that belongs to no board, board_pages' errors, convert_eps's errors and
  // the manager's data_error for a missing print key; files already written
  // stay. Cost: O(halfedges) for the report, board_pages for the pages.
  void print(const std::string& basename, const std::string& format) override;

private:
  void cut_ends_at(int v);
};

}  // namespace kerfwork::edge_joinery
