/*
 * Turns the values each problem object holds into its one-line text.
 */
#include "kerfwork/edge_joinery/joinery_errors.h"

#include "kerfwork/base/format.h"

namespace kerfwork::edge_joinery {

// The shared vertex leads both edges: vertex 4 with a = 2 and b = 9 reads 4-2 and 4-9.
std::string small_angle_error_t::message() const
{
  return format("small angle %g between edges %d-%d and %d-%d", angle, vertex, a, vertex, b);
}

std::string short_edge_error_t::message() const
{
  return format("edge %d-%d is too short for its connectors: rod length %g", first, second, rod_length);
}

std::string axis_error_t::message() const
{
  return format("axis computation for the cylinder between vertices %d and %d failed to converge: error %g",
                member.first_vertex, member.second_vertex, error);
}

}  // namespace kerfwork::edge_joinery
