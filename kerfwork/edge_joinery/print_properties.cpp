/*
 * Registers the default, unit, display level and help text of each printing parameter through
 * declare_key. Three shared settings cover plain numbers, lengths and tuning values. The keys must
 * be declared before the reports and part sheets run, because those look them up by name and type.
 */
#include "kerfwork/edge_joinery/print_properties.h"

#include "kerfwork/edge_joinery/declare_key.h"

namespace kerfwork::edge_joinery {

void add_print_properties(prop_manager& props)
{
  // Designated initialisers leave the settings not named here at their defaults.
  const key_settings length{.level = 4, .unit = "in"};
  const key_settings plain{.level = 4};
  const key_settings tuning{.level = 4, .advanced = true};

  declare_key(props, "page_width", 8.5, length, "width of a single eps page");
  declare_key(props, "page_height", 11.0, length, "height of a single eps page");
  declare_key(props, "page_margins", 1.0, length, "margins around the border of an eps page");
  // The floating-point literal matters: 22.0 / 72 is about 0.306, while 22 / 72 would be integer
  // division and give 0.
  declare_key(props, "label_font_size", 22.0 / 72, length, "font size for board labels");
  declare_key(props, "small_font_size", 11.0 / 72, length, "font size for small text");
  declare_key(props, "max_board_print_width", 0.5, length, "maximum width of a board figure in eps output");
  declare_key(props, "print_gap", 0.25, length, "gap between board figures in eps output");
  // An int default, matching the get<int> with which the octopus report reads this key; the
  // lengths around it are doubles.
  declare_key(props, "length_digits", 2, plain, "number of digits of precision to use for length numbers");
  declare_key(props, "length_indicator_height", 1.0 / 12, length,
              "height of tick marks on length indicators in eps output");
  // print_part_sheets refuses to run unless this and stock_height are finite and above 0.
  declare_key(props, "stock_width", 32.0, length, "width of stock out of which spiders/helpers will be cut");
  declare_key(props, "stock_height", 24.0, length, "height of stock out of which spiders/helpers will be cut");
  // For octopus connectors this must stay below the tube's inner diameter, or octopus_part_sizes
  // throws.
  declare_key(props, "stock_depth", 0.1, length, "depth of stock out of which spiders/helpers will be cut");
  declare_key(props, "part_offset", 0.0625, length, "gap between separate parts in the stock layout");
  declare_key(props, "spider_hole_diameter_over_width", 0.5, plain,
              "spider joinery: diameter of hole in the center of each spider arm circle as a fraction of the "
              "spider width");
  declare_key(props, "flexure_fraction", 1.0 / 3, plain,
              "spider joinery: how much of the hinge axis should be cut out to make each flexure");
  // A ratio, so the hinge follows the material: with the default depth of 0.1 the flexure is 0.1
  // wide, and with a depth of 0.2 it is 0.2.
  declare_key(props, "flexure_width_over_depth", 1.0, tuning,
              "spider joinery: width of each flexure as a fraction of stock depth");
  // Both a length and an advanced key, which none of the shared settings combines, so its settings
  // are spelled out.
  declare_key(props, "page_offset", 0.5, {.level = 4, .unit = "in", .advanced = true},
              "space to leave around the margins of each sheet of stock");
  declare_key(props, "ball_helper_diameter_over_ball_diameter", 0.2, tuning,
              "ball joinery: diameter of the center of each helper as a fraction of ball diameter");
  declare_key(props, "ball_helper_tip_hole_diameter_fraction", 1.0 / 3, tuning,
              "ball joinery: diameter of the hole at each helper tip as a fraction of the helper diameter");
}

}  // namespace kerfwork::edge_joinery
