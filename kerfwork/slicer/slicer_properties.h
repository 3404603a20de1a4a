#pragma once

// The slicer's parameter set.
//
// Every slicing routine reads its settings by name from one prop_manager; the
// fabrication data model builds a fresh manager for each computation, calls
// add_properties, declares its own keys and copies the document's values in.
// Nothing in the slicer writes these values.
//
// Keys the slicer reads but others declare: stock_width, stock_height,
// stock_depth, page_width, page_height, part_offset, kerf, tool_diameter and
// is_label_parts (the general parameter set of the data model).

#include "kerfwork/base/prop_manager.h"

namespace kerfwork::slicer {

// Declares the slicer's keys in `props` with their defaults (emitting), levels,
// units, ranges and help texts, and the six sheet-layout keys between
// `layout_algorithm` and `symmetric`.
//
// `waffle_depth` and `waffle_offset` default to +infinity, meaning "not set":
// the slicing routines then use `slice_depth` and `slice_offset`.
//
// Calling it again on the same manager succeeds and keeps every value. A key
// already declared with another type, default or emitting state throws the
// manager's data_error. Cost: a few dozen map insertions.
void add_properties(prop_manager& props);

}  // namespace kerfwork::slicer
