/*
 * Declares the edge joinery's parameters with their defaults, display settings and help texts, so
 * that the joinery constructors can then bind references to them by name. The base keys come
 * first, the kinds' keys next and the print keys last; one manager holds them all, and a key may
 * serve more than one kind. A default's C++ type matters as much as its value, because a
 * constructor asks for a key with a fixed type and fails on another.
 */
#include "kerfwork/edge_joinery/joinery_properties.h"

#include "kerfwork/edge_joinery/declare_key.h"
#include "kerfwork/edge_joinery/print_properties.h"

#include <vector>

namespace kerfwork::edge_joinery {

void add_properties(prop_manager& props)
{
  // Shared by the lengths; fields not named here keep the defaults of key_settings.
  const key_settings length{.level = 2, .unit = "in"};
  const key_settings plain{.level = 2};

  declare_key(props, "board_width", 2.0, length, "width of boards placed along each edge (usually > board_height)");
  declare_key(props, "board_height", 1.0, length, "height of boards placed along each edge (usually < board width)");
  declare_key(props, "board_shrink", 0.0, {.level = 2, .unit = "in", .advanced = true},
              "shrink each board by the given amount in the gui (for debugging purposes)");
  declare_key(props, "verbose", true, {.level = 1},
              "if true, print information about the internal workings of the algorithm");
  // The empty list is spelled with its type because joinery_t binds this key as a
  // std::vector<int>.
  declare_key(props, "skip_edges", std::vector<int>{}, {.level = 2, .advanced = true},
              "set of user-specified problematic edges to skip in calculation");

  declare_key(props, "spider_length", 4.0, length,
              "spider joinery: length of arms (distance from the center of each spider to the center of the circle "
              "at the end of each arm)");
  // octopus_joinery_t binds this key too, as the side length of its cores and the scale of its
  // centre error; the defaults, 1.0 against an edge_diameter of 2.0, make it print its width
  // warning.
  declare_key(props, "spider_width", 1.0, length, "spider joinery: width of arms");
  declare_key(props, "spider_diameter_over_width", 2.0, plain,
              "spider joinery: diameter of disk at the end of each arm as a multiple of spider width");
  declare_key(props, "spider_hinge_fraction", 0.0, plain,
              "spider joinery: location of first hinge as fraction of arm length");
  declare_key(props, "spider_angle", 45.0, plain, "spider joinery: second hinge angle in degrees");
  declare_key(props, "spider_outside", true, plain, "spider joinery: whether spiders are inside or outside");
  declare_key(props, "ball_diameter", 8.0, length, "ball joinery: diameter of connector balls");
  declare_key(props, "edge_diameter", 2.0, length,
              "ball, balloon dog, and fuller joinery: diameter of edge cylinders");
  declare_key(props, "hole_depth", 1.0, length, "ball joinery: how far each cylinder penetrates each ball");
  // The defaults leave a wall of (2.0 - 1.8) / 2 = 0.1 in; the octopus kind rejects an inner
  // diameter above edge_diameter.
  declare_key(props, "inner_diameter", 1.8, length,
              "fuller joinery: inner diameter of hollow cylinders along each edge");
  declare_key(props, "flat_length", 3.0, length, "fuller joinery: length of each flattened section");
  declare_key(props, "flat_length_growth", 3.0, plain,
              "fuller joinery: how much flat length is allowed to grow in order to avoid small angle errors");
  declare_key(props, "flat_shrinkage", 0.0, length,
              "fuller joinery: amount the length of a cylinder shrinks when one end is flattened");
  declare_key(props, "extra_length", 0.5, plain,
              "fuller joinery: distance from hole to the end of each edge as a fraction of the width of a flat "
              "section)");
  declare_key(props, "hole_fraction", 0.2, plain,
              "fuller joinery: diameter of the holes as a fraction of the width of a flat section");
  declare_key(props, "angle_at_crimp", 30.0, {.level = 2, .advanced = true},
              "fuller joinery: angle in degrees between bent section and flat section after flattening but before "
              "bending");
  // At least one pass is needed: the octopus convergence check reads changes that iterate()
  // stores.
  declare_key(props, "max_iterations", 100, {.level = 2, .advanced = true},
              "octopus joinery: maximum number of iterations to take during nonlinear solve")
    ->set_min(1);

  add_print_properties(props);
}

void add_general_properties(prop_manager& props)
{
  props.add_prop("unit_conversion", 72.0, true)->level = 1;
}

}  // namespace kerfwork::edge_joinery
