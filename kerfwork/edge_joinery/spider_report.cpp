// The spider joinery's output: the incidence report with the hinge and spin
// angles of every arm, the board lengths, and the sheets of flat spiders.

#include "kerfwork/base/assert.h"
#include "kerfwork/base/format.h"
#include "kerfwork/edge_joinery/part_sheets.h"
#include "kerfwork/edge_joinery/report_format.h"
#include "kerfwork/edge_joinery/spider_arms.h"
#include "kerfwork/edge_joinery/spider_joinery.h"
#include "kerfwork/edge_joinery/spider_parts.h"

#include <cmath>
#include <unordered_map>

namespace kerfwork::edge_joinery {

// Printed vertex numbers are positions in vertex_order, not mesh indices, and board numbers are
// positions in boards, the same ones write_board_report prints. The hinge angles are printed as
// stored in each arm; the spin is worked out here from the board's direction.
void spider_joinery_t::write_incidence_report(const std::string& path) const
{
  std::ofstream out = open_report(path);
  out << "Vertex Connectivity:\n"
         "For each vertex, we give the list of incident edges in counterclockwise order.\n"
         "For each vertex-edge pair, we give the two spider hinge angles (in outwards order\n"
         "from the spider center) and the spin angle between the spider arm and the board.\n"
         "The hinge angles are zero for no bend, positive for bent downwards, and negative for\n"
         "bent upwards.  The spin angle is positive if the board is rotated to the left\n"
         "looking outward along the arm, and negative otherwise.  All angles are in degrees.\n\n";
  // The two halfedges of an edge differ only in their lowest bit, so halving either gives the same
  // key: 6 and 7 both give 3. An arm therefore finds its board whichever way the board's halfedge
  // runs.
  std::unordered_map<int, int> board_numbers;  // mesh edge -> printed board number
  for (std::size_t k = 0; k < boards.size(); ++k)
    board_numbers[boards[k]->halfedge / 2] = static_cast<int>(k);
  for (std::size_t m = 0; m < vertex_order.size(); ++m) {
    // A vertex without a spider still gets its line, with degree 0, so the numbering has no gaps.
    // find is used because this method is const and must not insert an entry.
    const auto found = spiders.find(vertex_order[m]);
    static const spider_t no_spider{};
    const spider_t& spider = found == spiders.end() ? no_spider : found->second;
    out << kerfwork::format("vertex %d : degree %d\n", static_cast<int>(m), static_cast<int>(spider.arms.size()));
    for (const spider_arm_t& arm : spider.arms) {
      const auto number = board_numbers.find(arm.outgoing / 2);
      const board_t* board = number == board_numbers.end() ? nullptr : boards[number->second];
      // This also covers an arm whose edge has no board: board is then null and number is the end
      // iterator, which the output line below dereferences.
      KERFWORK_ASSERT_AS(board && (board->halfedge == arm.outgoing || board->halfedge == (arm.outgoing ^ 1)),
                         "board.halfedge == arm.outgoing || board.halfedge == "
                         "mesh.opposite_halfedge_handle(arm.outgoing)");
      // The board's direction away from the spider.
      const vec_t<3> away = board->halfedge == arm.outgoing ? board->direction : -board->direction;
      const vec_t<3> k1 = cross(spider.normal, arm.direction);
      const quat turn = arm_frame(spider, arm, spider_angle).rotation;
      // Zero when the board runs along the turned arm, positive towards the turned k1: a board
      // pointing exactly along k1 gives pi/2, printed as 90.0. Both axes go through the same
      // rotation, so they stay perpendicular.
      const double spin = std::atan2(dot(away, turn.rotate(k1)), dot(away, turn.rotate(arm.direction)));
      out << kerfwork::format("  edge %3d, hinge1 %6.1f, hinge2 %6.1f, rotation %6.1f\n", number->second,
                              rounded_degrees(arm.angle1), rounded_degrees(arm.angle2), rounded_degrees(spin));
    }
    out << "\n";
  }
}

void spider_joinery_t::write_board_report(const std::string& path) const
{
  // Read before the file is opened, so a missing key throws without touching an existing report.
  const int digits = props->get<int>("length_digits");
  std::ofstream out = open_report(path);
  out << "Board lengths:\n"
         "For each board, we give its length in inches (or whatever other unit you're using).\n"
         "Note that the ends of boards should be flush with the edge of the circle of the\n"
         "spider arm it attaches to.\n\n";
  const int width = number_width(static_cast<int>(boards.size()));
  for (std::size_t k = 0; k < boards.size(); ++k) {
    // The stored halfedge sets the order of the two vertices printed: its start first, then its
    // end.
    const auto h = mesh_t::HalfedgeHandle(boards[k]->halfedge);
    out << kerfwork::format("board %*d : length %s, vertices %d %d\n", width, static_cast<int>(k),
                            length_text(boards[k]->length, digits).c_str(),
                            vertex_ranks[mesh.from_vertex_handle(h).idx()],
                            vertex_ranks[mesh.to_vertex_handle(h).idx()]);
  }
}

void spider_joinery_t::print(const std::string& basename, const std::string& format)
{
  write_incidence_report(basename + "-incidence.txt");
  write_board_report(basename + "-boards.txt");

  // Sizes are checked only here, so a bad or missing one throws after both text reports are
  // written. Spiders with equal arm counts share a part: counts 3, 4, 3 give two parts.
  print_part_sheets(spider_parts(*this, spider_part_sizes(*this)), basename + "-spiders", *props, format);
}

}  // namespace kerfwork::edge_joinery
