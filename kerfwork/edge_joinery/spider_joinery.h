#pragma once
// Spider joinery: boards along the edges of a triangle mesh, held at each
// vertex by a flat, hinged connector with one arm per board. Reads
// spider_length, spider_width, spider_diameter_over_width,
// spider_hinge_fraction, spider_angle and spider_outside.

#include "kerfwork/edge_joinery/board_joinery.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kerfwork::edge_joinery {

// One arm of a spider, holding the board of one outgoing halfedge.
struct spider_arm_t {
  int outgoing = 0;
  vec_t<3> direction;  // unit, in the spider's plane
  double length = 0;   // centre to the centre of the end disc
  double hinge1 = 0;   // distances of the hinges from the centre
  double hinge2 = 0;
  double angle1 = 0;   // bends at the hinges, radians; 0 when laid out
  double angle2 = 0;
};

struct spider_t {
  vec_t<3> position;
  vec_t<3> normal;  // the fitted vertex direction (unit)
  std::vector<spider_arm_t> arms;  // counter-clockwise
  std::vector<triangle_t> triangles;
};

class spider_joinery_t : public board_joinery_t {
public:
  // Binds the base keys, copies the mesh, then binds the kind's keys. Throws
  // data_error for a null manager, a missing key and a point that is not finite.
  spider_joinery_t(const mesh_t& mesh, std::shared_ptr<prop_manager> props);

  // Numbers the vertices, places one board per edge (centred on the edge),
  // fits the boards' ups and the vertex directions (fit_up_directions), lays
  // out one spider per vertex with its arms spread evenly in the plane across
  // the vertex direction (turned to match the edges best on average, arm
  // dimensions from the arm count), then repeats, at most 30 times: bend
  // every arm towards its board's up (solve_arm_angles) and keep its end,
  // refit the boards between the arm ends and their ups, until the direction
  // error of spider_errors is below 0.0001. Logs "adjusting spiders" and the
  // errors of every round to log_out() whatever verbose says. Then moves
  // each board half its height off the spiders (below its top face when
  // spider_outside, above otherwise), lengthens it by an end disc, squares
  // its ends, builds its solid (board_solid, board_shrink), every spider's
  // surface and the print order. May be called again. Throws data_error
  // (before anything is built) "spider joinery: board width %g and height %g
  // must be positive" and "spider joinery: spider sizes must be finite, not
  // %g" for a spider length, width, disc ratio, hinge fraction or angle that
  // is not a finite number. Cost: O(fit steps x halfedges + 30 x arms).
  void compute() override;

  // Writes basename + "-incidence.txt" (per vertex in print order its arms:
  // board number, the two hinge angles and the spin of the board about the
  // arm, in degrees), basename + "-boards.txt" (board lengths and end
  // vertices), then the flat spider parts, one part per arm count placed once
  // per spider, on sheets "<basename>-spiders-<n>.eps" (print_part_sheets,
  // converted to format; "none" prints no sheet). Call after compute().
  // Throws data_error "can't open '<path>' for writing", an assertion
  // failure when an arm's edge has no board or its board lies on another
  // edge (the incidence report stays incomplete), the manager's data_error
  // for a missing print key and what the sheets throw; files already
  // written stay. Cost: O(arms) for the reports, the layout's for the sheets.
  void print(const std::string& basename, const std::string& format) override;

  // The worst mismatches between arm ends and boards, over every arm of every
  // spider (T its arm_frame, spider_arms.h, and its board that of edge
  // outgoing / 2, an empty one when the map has none): normal_error the
  // largest |T.rotation.rotate(normal) - board.up|, line_error the largest
  // distance |(T.translation - board.center) x board.direction| of an arm end
  // from its board's centre line. Both start at 0. O(arms).
  void spider_errors(double& normal_error, double& line_error) const;
  // Re-places the board of every mesh edge e (created, on halfedge 2e, when
  // the map has none) between P, the arm end stored for its halfedge, and Q,
  // the one for the opposite halfedge (an end not stored counts as the
  // origin): direction normalized(Q - P) ((1, 0, 0) when they coincide),
  // center (P + Q) / 2, length |P - Q|. O(edges).
  void refit_boards();

  std::unordered_map<int, spider_t> spiders;     // vertex -> spider
  std::unordered_map<int, vec_t<3>> arm_ends;    // halfedge -> end of the arm serving it
  double& spider_length;
  double& spider_width;
  double& spider_diameter_over_width;
  double& spider_hinge_fraction;
  double& spider_angle;  // degrees
  bool& spider_outside;

private:
  void lay_out_spiders();
  void adjust_spiders();
  void finish_boards();
  void build_spider_surfaces();
  void write_incidence_report(const std::string& path) const;
  void write_board_report(const std::string& path) const;
};

struct spider_arm_size_t {
  double length = 0;
  double hinge1 = 0;
  double hinge2 = 0;
};

// The arms of every spider with `count` (at least 1) arms, from the
// joinery's parameters: hinge1 = max(spider_hinge_fraction x spider_length,
// spider_width / (2 tan(pi / count))), no closer to the centre than where
// neighbouring arms part; hinge2 = hinge1 + (spider_width / 2)
// tan(spider_angle); length = max(hinge1 + 2 (hinge2 - hinge1) + the end
// disc's radius, spider_length). O(1).
spider_arm_size_t spider_arm_size(int count, const spider_joinery_t& joinery);

}  // namespace kerfwork::edge_joinery
