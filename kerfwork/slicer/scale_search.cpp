/*
 * Searches for a model scale by trial, running the full chain of slicing, part making and layout
 * on a scaled copy each time. slice_and_lay_out links the three stages, with slice_model as the
 * first. Two outcomes must stay apart: too_many_pages_t means the scale is too large and steers
 * the search, while a false return means the work itself failed and ends it.
 */
#include "kerfwork/slicer/scale_search.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/log.h"
#include "kerfwork/intersect/plane_cut.h"
#include "kerfwork/mesh/mesh_edit.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/slicer/part_making.h"
#include "kerfwork/slicer/slice_layout.h"
#include "kerfwork/slicer/slicer.h"
#include "kerfwork/slicer/slicer_errors.h"

#include <cmath>
#include <limits>
#include <sstream>

namespace kerfwork::slicer {

namespace {

std::string number(double v)
{
  std::ostringstream text;
  text << v;
  return text.str();
}

}  // namespace

bool slice_model(const std::shared_ptr<mesh_t>& mesh, prop_manager& props, std::vector<std::shared_ptr<slice_t>>& slices,
                 std::vector<std::shared_ptr<part_t>>&, errors_t& errors)
{
  const vec_t<3> normal = props.get<vec_t<3>>("slice_normal");
  const vec_t<3> up = props.get<vec_t<3>>("slice_up");
  const bool symmetric = props.get<bool>("symmetric");
  const vec_t<3> centre = props.get<vec_t<3>>("radial_center");
  // Cleared before anything can fail, so a failed run leaves no slices of an earlier one behind.
  slices.clear();
  // The half behind the plane, completed by its mirror image; a failure here
  // is the caller's to report.
  mesh_t half;
  if (symmetric)
    half = cut(*mesh, {centre, normalized(normal)}, true, 0.0001);
  const mesh_t& sliced = symmetric ? half : *mesh;
  try {
    const mat_t<3> frame = slice_frame(normal, up);
    const std::vector<triangle_t> triangles = mesh_triangles(sliced);
    const triangle_tree_t tree(triangles);
    slices = slice_mesh(tree, props, frame);
    return true;
  } catch (const std::exception& e) {
    errors.push_back(std::make_shared<exceptional_error_t>("slicing error", e));
    return false;
  }
}

bool slice_and_lay_out(const std::shared_ptr<mesh_t>& mesh, prop_manager& props,
                       std::vector<std::shared_ptr<slice_t>>& slices, std::vector<layout_t>& layouts,
                       std::vector<std::shared_ptr<part_t>>& biscuits, errors_t& errors, int pages)
{
  std::vector<std::shared_ptr<part_t>> unused, all_parts;
  // The order matters, as each stage consumes what the one before filled in; && stops at the first
  // failure, leaving later outputs untouched.
  return slice_model(mesh, props, slices, unused, errors) &&
         make_parts(mesh, props, slices, biscuits, all_parts, errors, pages) &&
         layout_slices(props, layouts, all_parts, errors, pages);
}

double largest_scale_fitting_on_pages(const std::shared_ptr<mesh_t>& mesh, prop_manager& props, int pages)
{
  KERFWORK_ASSERT(pages > 0);
  const int iterations = props.get<int>("scale_search_iterations");
  const double tolerance = props.get<double>("scale_search_tolerance");
  const double depth = props.get<double>("slice_depth");
  const vec_t<2> sheet = sheet_size(props);
  // The first guess is the scale at which the model's volume equals one sheet of material: a 100 x
  // 100 sheet, depth 2 and volume 2500 give cbrt(20000 / 2500) = 2.
  const double s0 = std::cbrt(sheet.x() * sheet.y() * depth / mesh_volume(*mesh));
  printf_flush("\nsearching for the largest scale fitting within %d pages\n", pages);

  constexpr double infinity = std::numeric_limits<double>::infinity();
  double lo = 0, hi = infinity;
  // The tolerance is relative to lo. While nothing has fitted, lo is 0 and the iteration limit
  // alone ends the search.
  for (int i = 0; i < iterations && lo * tolerance < hi - lo; ++i) {
    // Doubles until a scale fails, halves until one fits, then bisects. From 2, a fit tries 4; if
    // that fails, 3 comes next, then 3.5 or 2.5.
    const double s = lo == 0 ? (hi < infinity ? hi / 2 : s0) : (hi < infinity ? (lo + hi) / 2 : 2 * lo);
    // Each trial scales a fresh copy, so factors do not compound and the caller's mesh keeps its
    // size.
    auto scaled = std::make_shared<mesh_t>(*mesh);
    scale_mesh(*scaled, {s, s, s}, {0, 0, 0});
    std::vector<std::shared_ptr<slice_t>> slices;
    std::vector<layout_t> layouts;
    std::vector<std::shared_ptr<part_t>> biscuits;
    errors_t errors;
    try {
      if (!slice_and_lay_out(scaled, props, slices, layouts, biscuits, errors, pages))
        throw data_error("largest_scale_fitting_on_pages: slicing failed");
      printf_flush("tested scale %s: fits on %d pages\n", number(s).c_str(), static_cast<int>(layouts.back().size()));
      lo = s;
    } catch (const too_many_pages_t&) {
      printf_flush("tested scale %s: doesn't fit on %d pages\n", number(s).c_str(), pages);
      hi = s;
    }
  }
  // lo is a scale that was tested and fitted, or 0 if none did; an untested midpoint is not
  // returned.
  return lo;
}

}  // namespace kerfwork::slicer
