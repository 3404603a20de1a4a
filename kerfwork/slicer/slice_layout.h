#pragma once
// Laying the slicer's parts out on sheets of stock, with the nesting
// algorithm `layout_algorithm` names and an optional page budget.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/layout/layout_info.h"

#include <exception>
#include <memory>
#include <vector>

namespace kerfwork::slicer {

// The parts need more sheets than the page budget allows. Thrown by part
// making and layout_slices when a budget is given; only the scale search
// catches it.
class too_many_pages_t : public std::exception {
public:
  const char* what() const noexcept override { return "too many pages"; }
};

// (`page_width`, `page_height`), or (`stock_width`, `stock_height`) when both
// page values are exactly -1.
vec_t<2> sheet_size(const prop_manager& props);

// Clears `layouts`, then lays `parts` out on sheets of sheet_size: "simple"
// gives one layout (parts grown by `part_offset`), "advanced" the physics
// layout's frames, the last being final (and prints an empty line). Without
// a budget prints "layout coverage fractions = [a, b, ...]" for the final
// layout. A failing layout appends one exceptional_error_t "part layout:
// <what>" and returns false. Then an empty list fails the assertion
// "layout.size()" (data_error), and with budget > 0 a final layout of more
// sheets than the budget throws too_many_pages_t.
bool layout_slices(prop_manager& props, std::vector<layout_t>& layouts,
                   const std::vector<std::shared_ptr<part_t>>& parts, errors_t& errors, int budget);

}  // namespace kerfwork::slicer
