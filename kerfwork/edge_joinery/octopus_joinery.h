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
#include <string>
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

  // Throws data_error "octopus joinery: edge diameter %g < inner diameter %g"
  // before building anything; logs "octopus joinery warning: edge diameter
  // %g > spider width %g" and goes on for a spider narrower than the tube.
  // Fits the vertex axes (fit_vertex_axes), orders each vertex's neighbours
  // by their angle in the spider's plane, makes one cylinder per edge
  // between the vertex points, then iterates at most max_iterations times:
  // each spider takes its arm directions from its cylinders (made to run
  // counter-clockwise when more than one falls behind), closes its core with
  // the extra side, centres it, and pulls the cylinder ends at it to its arm
  // bases (damped_end_move); it stops early once no axis and no centre
  // (relative to spider_width) moved by 1e-6. Cylinders that still moved
  // more than 1e-4 get an axis_error_t, and cylinder pairs at a vertex that
  // may intersect (cylinders_may_intersect, radius edge_diameter / 2) a
  // small_angle_error_t (radians). Vertices without neighbours get no
  // connector. Logs each iteration's errors and "convergence errors = <n>,
  // intersection errors = <n>", whatever verbose says. Throws the engine
  // assertion "sqr_len(next) < sqr(1e-10*spider_width)" when the core cannot
  // close (a spider_width of 0). Compute once. Cost: O(edges) per iteration
  // plus the squared degrees for the intersection test.
  void compute() override;
  // Checks the connector sizes (octopus_part_sizes) before any file, logs
  // the spider, tab and free widths, then writes basename + "-edges.txt"
  // (the outer and inner diameters, per cylinder its vertices and length),
  // basename + "-incidence.txt" (per vertex its cylinders in neighbour order
  // with the bend of each out of the connector's plane, degrees) and one
  // connector part per vertex with tubes (octopus_parts) on sheets
  // "<basename>-spiders-<n>.eps" (print_part_sheets, converted to format;
  // "none" prints no sheet). Call after compute(). Throws
  // octopus_part_sizes' data_error (among them "octopus joinery: stock depth
  // %g >= inner diameter %g"), data_error "can't open '<path>' for writing",
  // the manager's data_error for a missing key, and what the parts and
  // sheets throw; files already written stay.
  void print(const std::string& basename, const std::string& format) override;
  // The axis of the cylinder of edge {v, n}, oriented from v towards n.
  // Fails the engine assertion "it != cylinder_map.end()" for a pair that is
  // not an edge.
  vec_t<3> cylinder_axis(int v, int n) const;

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

private:
  void build_spiders();
  void build_cylinders();
  // One iteration; returns the larger of its axis and relative centre errors.
  double iterate(int r);
  void choose_extra_index(octopus_connector_t& spider, const std::vector<double>& angles, double extra_angle,
                          double threshold, double& largest_error) const;
  void build_core(octopus_connector_t& spider) const;
};

}  // namespace kerfwork::edge_joinery
