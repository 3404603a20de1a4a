/*
 * Turns a list of plates into cut meshes or flat parts, and finds such plates in a mesh
 * beforehand. A join request is checked, gathered into one shared plate set and handed to the
 * joinery named in the properties. Dovetail and dowel cut meshes and derive the removal order from
 * them, while finger derives it from the plates and lays out their outlines. A data_error from the
 * chosen kind is logged under its name; other standard exceptions are caught at the outermost
 * call.
 */
#include "kerfwork/plate_joinery/plate_joinery_run.h"

#include "kerfwork/base/error.h"
#include "kerfwork/base/log.h"
#include "kerfwork/layout/simple_layout.h"
#include "kerfwork/plate_joinery/dowel_joinery.h"
#include "kerfwork/plate_joinery/flat_joinery.h"
#include "kerfwork/plate_joinery/plate_finding.h"
#include "kerfwork/plate_joinery/plate_growing.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <utility>

namespace kerfwork::plate_joinery {

namespace {

// The defaults let a designated initializer give just the level, as counts and flags without a
// unit do.
struct key_t {
  int level = 0;
  const char* unit = "";
};

template <prop_value T>
prop_t<T>& declare(prop_manager& props, const char* name, const T& value, key_t key, const char* help)
{
  auto prop = props.add_prop(name, value, true);
  prop->level = key.level;
  prop->set_unit(key.unit).set_help(help);
  return *prop;
}

// A step counts as freeing a plate when it moves a single id: five pieces with steps of 1, 1 and 3
// ids give "freed 2 out of 5 plates in 3 steps".
void write_progress(const std::vector<assembly_step_t>& steps, std::size_t pieces)
{
  const int freed = static_cast<int>(
    std::count_if(steps.begin(), steps.end(), [](const assembly_step_t& step) { return step.ids.size() == 1; }));
  log_out() << "freed " << freed << " out of " << pieces << " plates in " << steps.size() << " steps" << std::endl;
}

// The pieces and their removal order; the joinery is gone before the
// order is computed.
template <class Joinery>
void cut_pieces(std::unique_ptr<Joinery> joinery, std::vector<polymesh_ptr>& pieces,
                std::vector<assembly_step_t>& steps)
{
  // The pieces are stored before their order is known, so a data_error from the ordering leaves
  // them filled until the handler in run clears both outputs.
  pieces = joinery->cut();
  joinery.reset();
  steps = assembly_steps(pieces);
  write_progress(steps, pieces.size());
}

// In automatic mode the thinnest plate sets the diameter, the thickest the length and density:
// heights 0.5 and 0.75 give diameter 0.125, length 1.125 and 2 dowels per unit length. The
// resolution is read from the properties in both modes.
void set_dowels(dowel_joinery_t& joinery, const plates_t& plates, prop_manager& props)
{
  double diameter, length, density;
  if (props.get<bool>("auto_dowel")) {
    double lowest = 1e10, highest = 0;
    for (const plate_ptr& plate : plates) {
      lowest = std::min(lowest, plate->height);
      highest = std::max(highest, plate->height);
    }
    diameter = 0.25 * lowest;
    length = 1.5 * highest;
    density = 1.5 / highest;
    log_out() << "auto-dowel:\n  height range = " << lowest << " " << highest << "\n  dowel diameter = " << diameter
              << "\n  dowel length = " << length << "\n  dowel density = " << density << std::endl;
  } else {
    diameter = props.get<double>("dowel_diameter");
    length = props.get<double>("dowel_length");
    density = props.get<double>("dowel_density");
  }
  joinery.dowel_resolution = props.get<int>("dowel_resolution");
  joinery.dowel_length = length;
  joinery.dowel_diameter = diameter;
  joinery.dowel_density = density;
}

// The removal order is taken from the outlines as cut, before any offset, so a fit overlap cannot
// influence it. The flat parts come last because they need both the offset outlines and the order.
void run_fingers(plates_t& plates, const std::shared_ptr<plate_set_t>& set, prop_manager& props,
                 std::vector<assembly_step_t>& steps, layout_t& pages)
{
  auto joinery = std::make_unique<finger_joinery_t>(set);
  joinery->finger_count = props.get<int>("finger_count");
  joinery->finger_width = props.get<double>("finger_width");
  joinery->cut();
  steps = plate_assembly_steps(plates);
  write_progress(steps, plates.size());
  const double fit_overlap = props.get<double>("fit_overlap");
  const double free_face_offset = props.get<double>("free_face_offset");
  // A data_error from the offset is caught here rather than in run, so the parts are still laid
  // out; with both values zero the step is skipped.
  if (fit_overlap != 0 || free_face_offset != 0) {
    try {
      joinery->offset(fit_overlap, free_face_offset);
    } catch (const data_error& e) {
      log_out() << "finger joinery offset failed: " << e.what() << std::endl;
    }
  }
  plates = set->plates;
  auto parts = flat_joinery_t::parts(plates, props.get<double>("kerf"), steps);
  pages = layout_parts_simple(std::move(parts), props.get<double>("stock_width"), props.get<double>("stock_height"),
                              props.get<double>("part_offset"));
}

// The caller's plates are outside data: a missing plate or a coordinate
// that is not a number would poison every test of the joins.
void check_plates(const plates_t& plates)
{
  const auto finite = [](const auto& v) {
    for (int i = 0; i < static_cast<int>(v.size()); ++i)
      if (!std::isfinite(v[i]))
        return false;
    return true;
  };
  for (const plate_ptr& plate : plates) {
    // This test has to come first, because the lines after it read through the pointer.
    if (!plate)
      throw data_error("join_plates: missing plate");
    bool ok = std::isfinite(plate->height) && finite(plate->plane.o) && finite(plate->plane.n);
    for (const poly_t& poly : plate->polygons)
      for (const vec_t<2>& p : poly)
        ok = ok && finite(p);
    if (!ok)
      throw data_error("join_plates: plate coordinates are not finite");
  }
}

bool run(plates_t& plates, prop_manager& props, std::vector<polymesh_ptr>& pieces,
         std::vector<assembly_step_t>& steps, layout_t& pages)
{
  // The check precedes the plate set because building the set already searches the plates for
  // joins. A failure in either lies outside the handlers below, so it is reported as a general
  // error.
  check_plates(plates);
  const auto set = std::make_shared<plate_set_t>(plates);
  const std::string kind = props.get<std::string>("joinery");
  if (kind == "dovetail") {
    try {
      cut_pieces(std::make_unique<dovetail_joinery_t>(set), pieces, steps);
      return true;
    } catch (const data_error& e) {
      log_out() << "dovetail joinery failed: " << e.what() << std::endl;
      pieces = {};
      steps = {};
      return false;
    }
  }
  if (kind == "dowel") {
    try {
      auto joinery = std::make_unique<dowel_joinery_t>(set);
      set_dowels(*joinery, plates, props);
      cut_pieces(std::move(joinery), pieces, steps);
      return true;
    } catch (const data_error& e) {
      log_out() << "dowel joinery failed: " << e.what() << std::endl;
      pieces = {};
      steps = {};
      return false;
    }
  }
  if (kind == "finger") {
    try {
      run_fingers(plates, set, props, steps, pages);
      return true;
    } catch (const data_error& e) {
      // Nothing is cleared here: the plates may already be cut and `steps` already written when
      // the parts or the layout fail.
      log_out() << "finger joinery failed: " << e.what() << std::endl;
      return false;
    }
  }
  return false;
}

}  // namespace

void add_properties(prop_manager& props)
{
  const key_t length{.level = 2, .unit = "in"};
  const key_t dowel{.level = 3, .unit = "in"};
  // The minimum has to lie below zero because negative values are meaningful here, as a gap.
  declare(props, "fit_overlap", 0.0, length,
          "if positive, expand fingers by the given amount so they fit snugly; if negative, subtract the given "
          "amount to leave a gap")
    .set_min(-1e10)
    .step = 0.01;
  declare(props, "free_face_offset", 0.0, length,
          "if positive, offset each face not in contact with other plates by the given amount; if negative, "
          "subtract the given amount")
    .set_min(-1e10)
    .step = 0.01;
  declare(props, "finger_count", 3, {.level = 2},
          "number of fingers per join between two plates (if 0, finger-width is used instead")
    .set_min(0);
  declare(props, "finger_width", 0.0, length, "desired width of one finger (only used if finger-count is zero)")
    .set_min(0);
  declare(props, "dowel_diameter", 0.5, dowel, "diameter of each dowel cylinder");
  declare(props, "dowel_length", 0.5, dowel, "length of each dowel cylinder");
  declare(props, "dowel_density", 0.0025, dowel, "desired number of dowels per unit length along a join")
    .set_unit_suffix("^-1");
  declare(props, "dowel_resolution", 10, {.level = 3},
          "number of polygon edges to use around the circumference of each dowel");
  declare(props, "auto_dowel", false, {.level = 3},
          "if true, automatically choose dowel parameters to be compatible with plate heights")
    .set_advanced(true);
}

// Each stage works on the result of the one before, so an early return shows what the next step
// would receive. Reducing returns a new list, while filtering and growing work on the one they are
// given.
plates_t find_plates(polymesh_t& mesh, int stage, double filter)
{
  plates_t plates = find_initial_plates(mesh);
  if (stage == 1)
    return plates;
  plates = reduce_plates(plates);
  if (stage == 2)
    return plates;
  filter_plates(plates, filter);
  if (stage == 3)
    return plates;
  grow_plates(mesh, plates);
  if (stage == 4)
    return plates;
  plates = reduce_plates(plates);
  // The join search pairs a smaller id with a larger one, so two plates sharing an id would not be
  // joined; numbering by position makes the ids distinct.
  for (std::size_t i = 0; i < plates.size(); ++i)
    plates[i]->id = static_cast<int>(i);
  return plates;
}

plates_t find_plates_with_snap(polymesh_t& mesh, int stage, bool snap, double height, double filter)
{
  plates_t plates = find_plates(mesh, stage, filter);
  if (!snap)
    return plates;
  // The first list describes the mesh before its faces moved, so it serves the snapping and is
  // then dropped. The same stage limits both searches.
  snap_mesh_to_constant_height(mesh, plates, height);
  return find_plates(mesh, stage, filter);
}

// The list is a copy but its pointers are shared: finger cuts reach the caller's plates, while
// reassigning the list inside the run does not reach the caller's vector.
bool join_plates(plates_t plates, std::shared_ptr<prop_manager> props, std::vector<polymesh_ptr>& pieces,
                 std::vector<assembly_step_t>& steps, layout_t& pages)
{
  try {
    return run(plates, *props, pieces, steps, pages);
  } catch (const std::exception& e) {
    log_out() << "general joinery error: " << e.what() << std::endl;
    return false;
  }
}

}  // namespace kerfwork::plate_joinery
