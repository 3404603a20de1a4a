#pragma once
// kerfwork::drop_non_finite_parts: the parts a layout may place and a plan
// may draw. A part with a coordinate that is not a finite number (NaN or an
// infinity, from degenerate input upstream) has no place on a sheet, and
// every plan format would carry the bad number (PostScript and PDF tokens
// their readers refuse, "nan" in DXF). Such a part is left out and told of
// on its own error list, once: a non_finite_part_error_t is appended unless
// it already holds one. The other parts keep their order. O(points).

#include "kerfwork/geom/part.h"

#include <memory>
#include <vector>

namespace kerfwork {

std::vector<std::shared_ptr<part_t>> drop_non_finite_parts(std::vector<std::shared_ptr<part_t>> parts);

}  // namespace kerfwork
