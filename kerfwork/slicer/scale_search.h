#pragma once
// The slicer's own complete run, from a mesh to sheets, and the search for
// the largest uniform scale of the model whose parts fit a number of sheets.

#include "kerfwork/base/error.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/layout/layout_info.h"
#include "kerfwork/mesh/mesh.h"
#include "kerfwork/slicer/slice.h"

#include <memory>
#include <vector>

namespace kerfwork::slicer {

// Clears `slices`, then slices the mesh with the frame slice_frame(
// `slice_normal`, `slice_up`) through a tree of its triangles. With
// `symmetric` on, the half behind the plane through `radial_center` normal
// to `slice_normal`, completed by its mirror image, is sliced instead; a
// failure of that cut is thrown to the caller. A slicing failure appends one
// exceptional_error_t "slicing error: <what>" and returns false. `unused` is
// not touched.
bool slice_model(const std::shared_ptr<mesh_t>& mesh, prop_manager& props, std::vector<std::shared_ptr<slice_t>>& slices,
                 std::vector<std::shared_ptr<part_t>>& unused, errors_t& errors);

// slice_model, make_parts (budget `pages`) and layout_slices in turn; false
// as soon as one of them returns false. Exceptions they do not capture (the
// page budget's too_many_pages_t among them) pass through.
bool slice_and_lay_out(const std::shared_ptr<mesh_t>& mesh, prop_manager& props,
                       std::vector<std::shared_ptr<slice_t>>& slices, std::vector<layout_t>& layouts,
                       std::vector<std::shared_ptr<part_t>>& biscuits, errors_t& errors, int pages);

// The largest scale (about the origin) at which the parts fit `pages` sheets:
// first s0 = (sheet area x slice_depth / mesh volume)^(1/3), then halving or
// doubling until both sides are known, then bisection, at most
// `scale_search_iterations` trials, until hi - lo <= `scale_search_tolerance`
// x lo. Returns the largest scale that fitted (0 when none did). Prints
// "\nsearching for the largest scale fitting within <pages> pages" and per
// trial "tested scale <s>: fits on <n> pages" or "tested scale <s>: doesn't
// fit on <pages> pages". A trial that fails otherwise throws data_error
// "largest_scale_fitting_on_pages: slicing failed"; pages < 1 fails the
// assertion "pages > 0". Each trial slices, makes and lays out a scaled copy.
double largest_scale_fitting_on_pages(const std::shared_ptr<mesh_t>& mesh, prop_manager& props, int pages);

}  // namespace kerfwork::slicer
