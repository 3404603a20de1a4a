/*
 * Checks the stock size, lays the parts out on sheets of that size and prints the result, with all
 * settings read from the property manager.
 */
#include "kerfwork/edge_joinery/part_sheets.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/geom/colors.h"
#include "kerfwork/layout/sheet_print.h"

#include <cmath>

namespace kerfwork::edge_joinery {

void print_part_sheets(const std::vector<part_ptr>& parts, const std::string& name, const prop_manager& props,
                       const std::string& format)
{
  // The sides are tested below as !(x > 0), which refuses NaN together with zero and negative
  // values.
  const double width = props.get<double>("stock_width");
  const double height = props.get<double>("stock_height");
  // No part fits on a sheet without area: refuse rather than print sheets
  // nobody can cut.
  if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
    throw data_error(kerfwork::format("part sheets: the stock must be wider and higher than 0, not %g x %g",
                                      width, height));
  const layout_t sheets = layout_parts_simple(parts, width, height, props.get<double>("part_offset"));
  const vec_t<2> sheet(width, height);
  // The sheet size is passed twice because the page is exactly as large as the stock sheet.
  print_parts(sheets, sheet, sheet, name, all_colors, true, false, false, props.get<double>("page_offset"), format, 0,
              true, props.get<double>("unit_conversion"));
}

}  // namespace kerfwork::edge_joinery
