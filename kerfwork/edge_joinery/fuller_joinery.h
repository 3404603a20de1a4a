#pragma once
// Fuller joinery: tubes along the edges of a triangle mesh whose ends are
// flattened, drilled and stacked on a bolt at each vertex. Reads
// edge_diameter, inner_diameter, flat_length, flat_length_growth,
// flat_shrinkage, extra_length, hole_fraction and angle_at_crimp.

#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/int_pair_hash.h"
#include "kerfwork/edge_joinery/edge_mesh_joinery.h"
#include "kerfwork/edge_joinery/joinery_errors.h"
#include "kerfwork/mesh/mesh.h"

#include <array>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kerfwork::edge_joinery {

struct tube_t;

// A flattened tube end at one vertex.
struct flat_t {
  double length = 0;   // from the bend to the outer end
  vec_t<3> bend;       // where the round part meets the flat
  vec_t<3> hole;       // centre of the drilled hole, on the vertex's bolt axis
  vec_t<3> axis;       // the vertex's bolt axis (unit)
  vec_t<3> direction;  // unit, across the axis, from the tube towards the hole
  tube_t* owner = nullptr;
};

// One tube per edge, vertices first < second.
struct tube_t : member_ends_t {
  vec_t<3> center;     // midpoint of the two bends
  vec_t<3> direction;  // unit axis of the round part, first vertex's end to second's
  double length = 0;   // cut length
  double taper = 0;
  std::array<flat_t, 2> flats;  // at the first and at the second vertex
  bool axis_pending = true;     // the axis must be solved again
};

class fuller_joinery_t : public edge_mesh_joinery_t {
public:
  // Binds the base keys; keeps the edge mesh of `mesh` without the skip_edges
  // edges, its normals the vertex normals, renumbered in its vertex order;
  // then binds the kind's keys. Throws data_error for a null manager, a
  // missing key (joinery_t) and a point that is not finite.
  fuller_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props);

  int piece_count() const override;      // tubes
  double total_length() const override;  // summed tube lengths

  std::vector<tube_t> tubes;  // sized once, so flats and owners stay valid
  // (vertex, neighbour) -> the flat of that edge at vertex.
  std::unordered_map<std::pair<int, int>, flat_t*, int_pair_hash> flats;
  errors_t errors;
  double& edge_diameter;
  double& inner_diameter;
  double& flat_length;
  double& flat_length_growth;
  double& flat_shrinkage;
  double& extra_length;
  double& hole_fraction;
  double& angle_at_crimp;  // degrees
};

}  // namespace kerfwork::edge_joinery
