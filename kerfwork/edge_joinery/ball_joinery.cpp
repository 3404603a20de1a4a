/*
 * Turns the edges of the mesh into rods and records the places where they cannot be built.
 * compute() first makes one cylinder per edge pair, then compares the rods meeting at each vertex
 * two by two. Problems go to the errors list and do not stop the run, so the cylinders stay in
 * step with edge_pairs().
 */
#include "kerfwork/edge_joinery/ball_joinery.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kerfwork::edge_joinery {

ball_joinery_t::ball_joinery_t(std::shared_ptr<edge_mesh_t> mesh_in, std::shared_ptr<prop_manager> props_in)
  : edge_mesh_joinery_t(std::move(props_in), mesh_in, "ball joinery"),
    ball_diameter(props->get<double>("ball_diameter")), edge_diameter(props->get<double>("edge_diameter")),
    hole_depth(props->get<double>("hole_depth"))
{
}

namespace {

// Unit vector from p to q; the x axis when they coincide.
vec_t<3> direction_between(const vec_t<3>& p, const vec_t<3>& q) { return normalized(q - p); }

}  // namespace

void ball_joinery_t::compute()
{
  const double h = std::min(hole_depth, ball_diameter / 2);
  // Hole bottoms lie D / 2 - h from the ball's centre, and two rods of that diameter touch there
  // at the angle 2 * asin(edge_diameter / (D - 2h)). For D = 1, h = 0.25 and edge_diameter 0.25
  // that is 60 degrees, a threshold of 0.5.
  const double threshold = std::cos(2 * std::asin(edge_diameter / (ball_diameter - 2 * h)));
  const edge_mesh_t& graph = *mesh;

  for (const auto& [i, o] : edge_pairs()) {
    cylinder_t rod;
    rod.first_vertex = i;
    rod.second_vertex = o;
    rod.center = (graph.points[i] + graph.points[o]) * 0.5;
    rod.direction = direction_between(graph.points[i], graph.points[o]);
    // Each end loses the ball's radius and gains the hole depth: an edge of 5 with D = 1 and h =
    // 0.25 gives 5 - 1 + 0.5 = 4.5.
    rod.length = length(graph.points[o] - graph.points[i]) - ball_diameter + 2 * h;
    if (rod.length < 0)
      errors.push_back(std::make_shared<short_edge_error_t>(i, o, rod.length));
    cylinders.push_back(rod);
  }

  std::vector<vec_t<3>> directions;
  for (int v = 0; v < graph.n_vertices(); ++v) {
    const std::vector<int>& around = graph.neighbors[v];
    directions.clear();
    for (int o : around)
      directions.push_back(direction_between(graph.points[v], graph.points[o]));
    for (std::size_t a = 0; a < around.size(); ++a)
      for (std::size_t b = a + 1; b < around.size(); ++b) {
        // Rounding can put the product of two equal directions just above 1.
        const double d = dot(directions[a], directions[b]);
        if (d >= threshold)
          errors.push_back(
            std::make_shared<small_angle_error_t>(v, around[a], around[b], std::acos(std::min(d, 1.0))));
      }
  }
}

// Stays 0 until compute() has filled the cylinders.
int ball_joinery_t::piece_count() const { return static_cast<int>(cylinders.size()); }

double ball_joinery_t::total_length() const { return summed_length(cylinders); }

}  // namespace kerfwork::edge_joinery
