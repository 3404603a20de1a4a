#pragma once
// Ball joinery: cylindrical rods along the edges of an edge mesh, plugged into
// holes drilled into a ball at each vertex. Reads ball_diameter,
// edge_diameter and hole_depth.

#include "kerfwork/base/error.h"
#include "kerfwork/edge_joinery/edge_mesh_joinery.h"
#include "kerfwork/edge_joinery/joinery_errors.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork::edge_joinery {

// One rod per edge: its vertices (first < second), the midpoint of their
// points, the unit direction from the first to the second and the rod length.
struct cylinder_t : member_ends_t {
  vec_t<3> center;
  vec_t<3> direction;
  double length = 0;
};

class ball_joinery_t : public edge_mesh_joinery_t {
public:
  // Binds the base keys, keeps mesh renumbered in its vertex order, then binds
  // ball_diameter, edge_diameter, hole_depth. Throws data_error for a null
  // manager or mesh and for a missing key (joinery_t).
  ball_joinery_t(std::shared_ptr<edge_mesh_t> mesh, std::shared_ptr<prop_manager> props);

  // Appends one cylinder per edge (vertices in index order, neighbours in list
  // order, each edge from its smaller vertex) with the rod length edge length
  // - ball_diameter + 2 h, h = min(hole_depth, ball_diameter / 2); an edge
  // whose rod length is negative keeps its record and gets a
  // short_edge_error_t. Then, at every vertex, appends a small_angle_error_t
  // (angle in radians) for each pair of neighbours a < b (list positions)
  // whose unit directions have a dot product >= cos(2 alpha), alpha =
  // asin(edge_diameter / (ball_diameter - 2 h)): holes that would run into
  // each other. When that arcsine has no value (edge_diameter larger than
  // ball_diameter - 2 h, or that 0) no pair is reported. Coincident points
  // give the direction (1, 0, 0). Appends without clearing; prints nothing.
  // Cost: O(edges + sum of squared degrees).
  void compute() override;

  // Writes basename + "-edges.txt" (the ball's hole depth min(hole_depth,
  // ball_diameter / 2) and diameter, then per edge, numbered as the
  // cylinders, its rod length and vertices), then one helper part per vertex
  // (ball_helper_parts, its random centres drawn from a generator seeded
  // 21273, so two prints give the same helpers) on sheets
  // "<basename>-helpers-<n>.eps" (print_part_sheets, converted to format;
  // "none" prints no sheet). Call after compute(): throws the engine
  // assertion "label == (int)cylinders.size()" when the cylinders are not
  // the mesh's edges. Throws data_error "can't open '<path>' for writing",
  // the manager's data_error for a missing key, and what the helpers and
  // sheets throw; files already written stay.
  void print(const std::string& basename, const std::string& format) override;

  int piece_count() const override;         // cylinders
  double total_length() const override;     // summed cylinder lengths

  std::vector<cylinder_t> cylinders;
  errors_t errors;
  double& ball_diameter;
  double& edge_diameter;
  double& hole_depth;
};

}  // namespace kerfwork::edge_joinery
