#pragma once
// Spider joinery: boards along the edges of a triangle mesh, held at each
// vertex by a flat, hinged connector with one arm per board. Reads
// spider_length, spider_width, spider_diameter_over_width,
// spider_hinge_fraction, spider_angle and spider_outside.

#include "kerfwork/edge_joinery/board_joinery.h"

#include <memory>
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
};

}  // namespace kerfwork::edge_joinery
