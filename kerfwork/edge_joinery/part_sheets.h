#pragma once
// The part sheets of the joinery kinds that cut flat connector parts (spider,
// ball, octopus): the parts laid out on stock sheets and printed one EPS file
// per sheet.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/layout/simple_layout.h"

#include <string>
#include <vector>

namespace kerfwork::edge_joinery {

// Lays parts out on sheets of stock_width x stock_height with part_offset
// between them (layout_parts_simple) and prints them (print_parts) under
// name ("<name>-<sheet>.eps", sheets from 0) with the sheet as page, the
// engine's colours, the sheet outline, margin page_offset, line width 0 and
// scale unit_conversion; `format` converts each page ("none" prints nothing).
// Reads stock_width, stock_height, part_offset, page_offset and
// unit_conversion (the manager's data_error when one is missing). Throws
// data_error "part sheets: the stock must be wider and higher than 0, not %g x
// %g" for a stock side that is not a positive number, and what the layout and
// printing throw.
void print_part_sheets(const std::vector<part_ptr>& parts, const std::string& name, const prop_manager& props,
                       const std::string& format);

}  // namespace kerfwork::edge_joinery
