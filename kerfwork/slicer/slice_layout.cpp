/*
 * Chooses the sheet size, runs the selected layout algorithm and then holds the result against the
 * page budget. Failures inside the layout step become collected errors and a false return, while
 * the checks after it throw to the caller. The last layout in the list is the one measured and
 * counted.
 */
#include "kerfwork/slicer/slice_layout.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/log.h"
#include "kerfwork/layout/physics_layout.h"
#include "kerfwork/layout/simple_layout.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <sstream>
#include <string>

namespace kerfwork::slicer {

vec_t<2> sheet_size(const prop_manager& props)
{
  const double width = props.get<double>("page_width"), height = props.get<double>("page_height");
  if (width == -1 && height == -1)
    return {props.get<double>("stock_width"), props.get<double>("stock_height")};
  return {width, height};
}

bool layout_slices(prop_manager& props, std::vector<layout_t>& layouts,
                   const std::vector<std::shared_ptr<part_t>>& parts, errors_t& errors, int budget)
{
  // Cleared before anything can fail, so a layout that throws leaves no stale result from an
  // earlier call.
  layouts.clear();
  try {
    const vec_t<2> sheet = sheet_size(props);
    if (props.get<std::string>("layout_algorithm") == "advanced") {
      layouts = layout_parts_box2d(parts, sheet, props);
      printf_flush("\n");
    } else {
      layouts.push_back(layout_parts_simple(parts, sheet.x(), sheet.y(), props.get<double>("part_offset")));
    }
    if (budget == 0) {
      std::ostringstream text;
      text << "layout coverage fractions = [";
      const std::vector<double> coverage = layout_coverage(layouts.back(), sheet.x(), sheet.y());
      for (std::size_t i = 0; i < coverage.size(); ++i)
        text << (i ? ", " : "") << coverage[i];
      text << "]\n";
      // Written as it is: a layout of thousands of sheets makes a line longer
      // than formatted printing takes.
      log_out() << text.str() << std::flush;
    }
  } catch (const std::exception& e) {
    errors.push_back(std::make_shared<exceptional_error_t>("part layout", e));
    return false;
  }
  const std::vector<layout_t>& layout = layouts;
  KERFWORK_ASSERT(layout.size());
  // This stands outside the try block because too_many_pages_t derives from std::exception and
  // would otherwise be recorded as a "part layout" error. With a budget of 3, three sheets pass
  // and four throw.
  if (budget > 0 && static_cast<int>(layouts.back().size()) > budget)
    throw too_many_pages_t();
  return true;
}

}  // namespace kerfwork::slicer
