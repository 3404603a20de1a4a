#pragma once
// Octopus joinery: tubes along the edges of a triangle mesh whose ends are
// held by a printed connector at each vertex, placed by a nonlinear
// iteration. Reads edge_diameter, inner_diameter, spider_length,
// spider_width, stock_depth and max_iterations.

#include "kerfwork/base/error.h"
#include "kerfwork/base/mat.h"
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

// Where a tube is attached to a connector, in the connector's plane.
struct octopus_arm_t {
  vec_t<2> base;
  vec_t<2> direction;  // unit
};

// One connector per vertex.
struct octopus_connector_t {
  vec_t<3> position;
  vec_t<3> axis;  // unit
  // Rows u x axis and u, u the unit perpendicular of the axis: plane
  // coordinates of a direction d are (d . row 0, d . row 1).
  mat_t<2, 3> frame;
  std::vector<octopus_arm_t> arms;  // one per neighbour, in neighbour order
  int extra_index = -1;             // the arm before whose side the extra side goes
  vec_t<2> extra_side;
  vec_t<2> centroid;                // of the core before it was centred
  std::vector<vec_t<2>> core;       // one corner per neighbour plus one
};

// One tube per edge, vertices first < second.
struct octopus_cylinder_t : member_ends_t {
  vec_t<3> center;
  vec_t<3> axis;       // unit, end 0 to end 1
  double length = 0;   // between the ends
  std::array<vec_t<3>, 2> ends;        // at the first and at the second vertex
  std::array<vec_t<3>, 2> last_moves;  // latest displacement of each end
  double axis_change2 = 0;
  double center_change2 = 0;
};

class octopus_joinery_t : public edge_mesh_joinery_t {
public:
  // Prepares its mesh as fuller_joinery_t does, then binds the kind's keys
  // (max_iterations as int). Throws as fuller_joinery_t.
  octopus_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props);

  int piece_count() const override;      // cylinders
  double total_length() const override;  // summed cylinder lengths

  std::vector<octopus_connector_t> spiders;  // one per vertex
  std::vector<octopus_cylinder_t> cylinders; // one per edge
  // Both (first, second) and (second, first) -> that edge's cylinder.
  std::unordered_map<std::pair<int, int>, octopus_cylinder_t*, int_pair_hash> cylinder_map;
  errors_t errors;
  double& edge_diameter;
  double& inner_diameter;
  double& spider_length;
  double& spider_width;
  double& stock_depth;
  int& max_iterations;
};

}  // namespace kerfwork::edge_joinery
