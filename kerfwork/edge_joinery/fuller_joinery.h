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
#include <string>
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

// The sizes one computation derives from the parameters (model units,
// radians).
struct fuller_dimensions_t {
  double wall = 0;              // (edge_diameter - inner_diameter) / 2; a flat is two walls thick
  double flat_width = 0;        // pi inner_diameter / 2: half the inner circumference
  double extra = 0;             // extra_length x flat_width: hole to the outer end of a flat
  double half_outer_width = 0;  // pi inner_diameter / 4 + wall
  double longest_flat = 0;      // flat_length_growth x flat_length
  double crimp = 0;             // angle_at_crimp in radians
  double crimp_radius = 0;      // (inner_diameter / 2) / sin(crimp)
};

class fuller_joinery_t : public edge_mesh_joinery_t {
public:
  // Binds the base keys; keeps the edge mesh of `mesh` without the skip_edges
  // edges, its normals the vertex normals, renumbered in its vertex order;
  // then binds the kind's keys. Throws data_error for a null manager, a
  // missing key (joinery_t) and a point that is not finite.
  fuller_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props);

  // Throws data_error "fuller joinery: edge diameter %g < inner diameter %g"
  // before building anything. Then fits the vertex axes (fit_vertex_axes),
  // makes one tube per edge with flats of flat_length, stacks the flats at
  // each vertex on its axis (neighbour lists re-sorted bottom to top, holes
  // two walls apart, centred on the vertex), and repeats passes: solve the
  // axis of every pending tube (maximize_on_sphere with tube_axis_fit,
  // tolerance 1e-8; an axis_error_t when the misfit stays above 1e-8) and
  // set its flats, centre, length and taper; then, for every pair of flats
  // at a vertex whose side profiles cross closer to their outer ends than
  // they clear each other, lengthen the shorter one's pair by up to a tenth,
  // at most to flat_length_growth x flat_length, or, when they cannot grow,
  // report a small_angle_error_t (radians). Stops after a pass in which no
  // flat grew. Logs on log_out(): "\nfuller joinery:", "approximate max
  // angle = <deg>", per pass "worst cylinder axis error = <e>" and "found <n>
  // bad angle[s][ (retrying)]", and finally "worst angle = <deg> degrees"
  // (180 when none was reported), whatever verbose says. Compute once.
  void compute() override;
  // Writes basename + "-incidence.txt" (per vertex its flats in stacking
  // order: tube, L/R for the tube's first or second end, U/D for bent up or
  // down along the axis, and the flat's turn around the axis from the first
  // one in tenths of degrees) and then basename + "-edges.txt" (the
  // parameters, then per tube its cut length, flat lengths, bend angles and
  // twist), paragraphs wrapped to 80 columns; format is not used. Call after
  // compute(). Throws data_error "can't open '<path>' for writing" (a first
  // report already written stays), the manager's data_error when
  // length_digits is missing, and std::out_of_range for a neighbour without a
  // flat. Cost: O(vertices + tubes).
  void print(const std::string& basename, const std::string& format) override;
  // The derived sizes for the current parameters.
  fuller_dimensions_t dimensions() const;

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

private:
  void build_tubes();
  void stack_flats(const fuller_dimensions_t& d);
  void solve_tube_axes(const fuller_dimensions_t& d);
  // One pass; true when a flat grew (another pass is needed). Lowers
  // worst_angle to the smallest reported angle.
  bool settle_pass(const fuller_dimensions_t& d, double& worst_angle);
};

}  // namespace kerfwork::edge_joinery
