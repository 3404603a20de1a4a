// The cores tool's parameters and its run: lattice, strings, cores, mounting
// and the cut parts of the cores laid out on core stock.

#include "kerfwork/base/error.h"
#include "kerfwork/base/format.h"
#include "kerfwork/base/log.h"
#include "kerfwork/base/stroke_font.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/lattice/cores.h"
#include "kerfwork/base/quat.h"
#include "kerfwork/layout/simple_layout.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <ostream>

namespace kerfwork {

namespace {

// Turns a mesh, held as a core tree, into cores strung on a plane lattice, and declares the keys
// that steer the run. compute_cores works as a chain: it checks the geometry, derives the lattice,
// lets the strings meet the mesh, mounts each core in place and, for output_type "cutfile",
// flattens the cut pieces into parts on one layout. Each step consumes the result of the one
// before, so the order is fixed. Several keys it reads, such as output_type and the core_stock
// ones, are not declared by add_core_properties but by add_core_host_properties, so a manager
// needs both sets.
struct key_settings {
  int level = 0;
  const char* unit = "";
  bool advanced = false;
};

// A template so that typed keys and enum keys, which are different property classes, share one
// path.
template <typename P>
void describe_key(P& prop, key_settings settings, const char* help)
{
  prop.level = settings.level;
  prop.set_unit(settings.unit).set_advanced(settings.advanced).set_help(help);
}

// Hands back the property itself so that a caller can chain a limit onto it, as n_strings and kerf
// do with set_min.
template <prop_value T>
prop_t<T>& declare_key(prop_manager& props, const char* name, const T& default_value, key_settings settings,
                       const char* help)
{
  auto prop = props.add_prop(name, default_value, true);
  describe_key(*prop, settings, help);
  return *prop;
}

// The first choice is the default, so the order of the list matters and the list must not be
// empty.
void declare_choice(prop_manager& props, const char* name, std::vector<std::string> choices, key_settings settings,
                    const char* help)
{
  // Copied before the vector is moved from: a pointer into choices could be left dangling by the
  // move in the same call.
  const std::string first = choices.front();
  describe_key(*props.add_enum_prop(name, std::move(choices), first.c_str(), true), settings, help);
}

// The lattice of step 5 and 6: a along U, b along U x N (hexagonal: turned
// by 30 degrees about N, which puts it at 60 degrees from a).
std::pair<vec_t<3>, vec_t<3>> lattice_vectors(const std::string& type, double spacing, const vec_t<3>& up,
                                              const vec_t<3>& normal)
{
  // With the default up (0, 1, 0) and normal (0, 0, 1), a is (0, spacing, 0) and b is (spacing, 0,
  // 0). The steps have length spacing when up and normal are perpendicular unit vectors.
  const vec_t<3> a = spacing * up;
  vec_t<3> b = spacing * cross(up, normal);
  if (type == "regular")
    return {a, b};
  if (type != "hexagonal")
    throw data_error(format("Illegal property value for lattice_type: %s", type.c_str()));
  return {a, quat::from_angle_axis(0.5235987755982988, normal).rotate(b)};
}

// Fails on what would make the strings meaningless or their fill endless:
// an up vector along the normal leaves the lattice without width, and a
// coordinate that is not finite (or too large to square) poisons every
// box test.
void check_mesh_and_plane(const core_tree_t& tree, const vec_t<3>& up, const vec_t<3>& normal, double diag)
{
  // Checked corner by corner, so that a bad coordinate gets its own message before the diagonal is
  // judged.
  for (const auto& leaf : tree.leaves)
    for (const vec_t<3>& corner : leaf.element)
      if (!is_finite(corner))
        throw data_error("the mesh has a coordinate that is not a finite number");
  // Finite corners can still overflow here: a side of 1e200 squares to more than a double holds,
  // and the diagonal becomes infinite.
  if (!std::isfinite(diag))
    throw data_error("the mesh's coordinates are too large to compute with");
  // Both sides grow with the two lengths, so the limit is on the angle alone. The comparison is
  // negated so that a zero vector (0 > 0 is false) and a NaN both end in the error.
  if (!is_finite(up) || !is_finite(normal) ||
      !(length(cross(up, normal)) > 1e-12 * length(up) * length(normal)))
    throw data_error("mount_plane_up must not be zero or parallel to mount_plane_normal");
}

// A circle of 21 points, the last one on the first.
poly_t hang_hole(double cx, double cy, double r)
{
  poly_t hole;
  for (int i = 0; i <= 20; ++i) {
    // Steps of 18 degrees: i = 20 makes the full turn, which closes the ring up to rounding.
    const double theta = i * 0.3141592653589793;
    hole.push_back({cx + r * std::cos(theta), cy + r * std::sin(theta)});
  }
  return hole;
}

// Widths and diameters arrive already halved, because cut_part measures hole and channel outwards
// from the stick's centre line at -D/2.
struct cut_settings_t {
  double depth;         // D: the stick's width across
  double half_kerf;     // k
  bool channel;
  double half_channel;  // w
  double hole_radius;   // r
};

// The flat part of one cut piece: x along the piece (0 to L), y across the
// stick (0 down to -D); outline, label "c-q", near hang hole and channel,
// and at the far end the same unless the piece ends the string.
part_ptr cut_part(double piece_length, const std::string& label, bool far_end, const cut_settings_t& c)
{
  const double l = piece_length, d = c.depth, k = c.half_kerf, w = c.half_channel, r = c.hole_radius;
  auto part = std::make_shared<part_t>(0, 0);
  // Each end is moved out by half the kerf to make up for what the tool removes: a piece of 3 with
  // a kerf of 0.002 is drawn from -0.001 to 3.001.
  part->install_polygon({{-k, -k}, {-k, -d - k}, {l + k, -d - k}, {l + k, -k}}, {0, 0, 1}, 0);
  // Dividing this limit by the text's width at size 1 fits the label's run to it, so longer labels
  // get smaller letters. With d = 0.25, a piece of 3 is limited by the stick (0.25), a piece of
  // 0.5 by its length (0.165).
  const double height = 0.33 * l < d ? 0.33 * l : d;
  part->add_label(label, l / 2, -d / 2, height / text_width(label, 0.3), 1, 0);
  // The hole's centre is held back to l/2 - r so that the near and far holes never cross the
  // middle. With r = 0.03125 and d = 0.25 it sits at 0.11375, but on a piece of length 0.25 it
  // moves to 0.09375, its edge just at the middle.
  const double cx = r + 0.33 * d <= l / 2 - r ? r + 0.33 * d : l / 2 - r;
  part->install_polygon(hang_hole(cx, -d / 2, r), {1, 1, 0}, 0);
  if (c.channel)
    part->install_polygon({{-k, w - d / 2}, {cx, w - d / 2}, {cx, -d / 2 - w}, {-k, -d / 2 - w}}, {0, 1, 0}, 0);
  if (far_end) {
    part->install_polygon(hang_hole(l - cx, -d / 2, r), {1, 1, 0}, 0);
    if (c.channel)
      part->install_polygon({{l + k, w - d / 2}, {l - cx, w - d / 2}, {l - cx, -d / 2 - w}, {l + k, -d / 2 - w}},
                            {0, 1, 0}, 0);
  }
  return part;
}

std::vector<part_ptr> cut_parts(const std::vector<core_t>& cores, prop_manager& props)
{
  const double depth = props.get<double>("core_stock_depth");
  // The channel is capped at the stick's depth, so it cannot be wider than the stick it is cut
  // into.
  const cut_settings_t settings{depth, props.get<double>("kerf") / 2, props.get<bool>("make_string_channel"),
                                std::min(props.get<double>("string_channel_width"), depth) / 2,
                                props.get<double>("hang_hole_diameter") / 2};
  std::vector<part_ptr> parts;
  for (std::size_t c = 0; c < cores.size(); ++c) {
    const std::vector<core_piece_t>& pieces = cores[c].pieces;
    // Counts cut pieces only and restarts for each core: string, cut, string, cut in core 3 gives
    // the labels 3-0 and 3-1.
    int q = 0;
    for (std::size_t p = 0; p < pieces.size(); ++p) {
      if (!pieces[p].cut)
        continue;
      // A hang hole at the far end only where more string follows.
      const bool ends_string = p + 1 == pieces.size() || (p + 2 == pieces.size() && !pieces.back().cut);
      const segment3_t& s = pieces[p].segment;
      // For the pieces cut, string, cut, string the first cut piece gets a far hole, while the
      // second has only the closing string behind it and gets none.
      parts.push_back(cut_part(length(s.p1 - s.p0), format("%d-%d", int(c), q), !ends_string, settings));
      ++q;
    }
  }
  return parts;
}

}  // namespace

void add_core_properties(prop_manager& props)
{
  declare_choice(props, "lattice_type", {"regular", "hexagonal"}, {.level = 2, .advanced = true},
                 "2D lattice type on which spawn cores");
  // The minimum of 1 keeps the division by n_strings in compute_cores defined.
  declare_key(props, "n_strings", 20, {.level = 2},
              "use this many cores along the largest bounding box direction")
      .set_min(1);
  declare_key(props, "invert", false, {.level = 2}, "invert inside and outside of the input mesh");
  declare_key(props, "one_sided", false, {.level = 2}, "ignore everything behind the mounting plane");
  // compute_cores compares these names literally; a choice added here without a branch there would
  // leave its cores unmounted.
  declare_choice(props, "mount_type", {"free", "hung", "pinboard"}, {.level = 2},
                 "type of object to build:\n"
                 "free -- just output the free-hanging inside parts of the cores\n"
                 "hung -- add strings to tie the cores to a mounting plane\n"
                 "pinboard -- elongate the inside portions so they can be directly attached to the mounting plane");
  declare_choice(props, "shape", {"string", "square", "circle", "star", "ngon", "cap", "filled"}, {.level = 2},
                 "shape of the cores. string, square, circle, star, ngon: cross-sections of extruded parts, cap: "
                 "one hang_mesh at the beginning and end of each core, filled: regularly spaced instances of "
                 "hang_mesh along the cores");
  declare_key(props, "shape_points", 5, {.level = 2}, "for ngon or star shapes, number of points in the shape");
  declare_key(props, "shape_size", 1.0, {.level = 2, .unit = "in"},
              "size of the shape, radius for circle, ngon, star, edge length for square, max bounding box "
              "dimension for cap and filled");
  declare_key(props, "hang_mesh", std::string(), {.level = 2}, "the mesh to use shape is cap or filled");
  declare_key(props, "fill_spacing", 0.0, {.level = 2}, "spacing between instances of hang_mesh when shape is filled");
  declare_key(props, "mount_plane_normal", vec_t<3>(0, 0, 1), {.advanced = true}, "normal of the mounting plane");
  declare_key(props, "mount_plane_up", vec_t<3>(0, 1, 0), {.advanced = true}, "a vector in the mounting plane");
  declare_key(props, "mount_plane_point", vec_t<3>(), {.level = 2}, "a point on the mounting plane");
  declare_key(props, "node_plane_point", vec_t<3>(), {}, "point on node orientation plane");
  declare_key(props, "node_plane_normal", vec_t<3>(1, 0, 0), {}, "normal of node orientation plane");
  declare_key(props, "node_plane_up", vec_t<3>(0, 1, 0), {}, "up vector of node orientation plane");
  // A negative kerf would draw pieces shorter than their length, hence the minimum.
  declare_key(props, "kerf", 0.002, {.level = 3, .unit = "in"},
              "full width of the cutting tool;\nonly useful when output_type is 'cutfile'")
      .set_min(0.0);
}

// Tree and props must not be null. A failure while computing or mounting is logged and returns
// false with layouts untouched, though cores may then be partly mounted. Exceptions from reading
// the first keys or from the layout step go to the caller.
bool compute_cores(std::shared_ptr<core_tree_t> tree, std::shared_ptr<prop_manager> props,
                   std::vector<core_t>& cores, std::vector<layout_t>& layouts)
{
  const vec_t<3> normal = props->get<vec_t<3>>("mount_plane_normal");
  const vec_t<3> up = props->get<vec_t<3>>("mount_plane_up");
  const plane_t plane{props->get<vec_t<3>>("mount_plane_point"), normal};
  try {
    const box_t<3>& box = tree->bounding_box();
    const double diag = length(box.dims());
    // Has to come before the lattice is built, since core_strings relies on usable steps and a
    // finite box.
    check_mesh_and_plane(*tree, up, normal, diag);
    // Based on the box's diagonal, not its longest side: a 3 x 4 x 0 box with 20 strings gives 5 /
    // 20 = 0.25.
    const double spacing = diag / props->get<int>("n_strings");
    const auto [a, b] = lattice_vectors(props->get<std::string>("lattice_type"), spacing, up, normal);
    const std::vector<segment3_t> strings = core_strings(plane, box, a, b);
    // Assigned only once everything before has succeeded, so a failure up to here leaves the
    // caller's cores as they were.
    cores = make_cores(*tree, strings, props->get<bool>("invert"));
  } catch (const std::exception& e) {
    log_out() << "core computation error: " << e.what() << std::endl;
    return false;
  }
  try {
    const std::string mount = props->get<std::string>("mount_type");
    const bool one_sided = props->get<bool>("one_sided");
    for (core_t& core : cores) {
      // "free" shares the path of "hung" but passes false, so one_sided has no effect on it.
      if (mount == "free")
        core.mount_hung(plane, false);
      else if (mount == "hung")
        core.mount_hung(plane, one_sided);
      else if (mount == "pinboard")
        core.mount_pinboard(plane, one_sided);
    }
  } catch (const std::exception& e) {
    log_out() << "core filtering error: " << e.what() << std::endl;
    return false;
  }
  const double stock_height = props->get<double>("core_stock_height");
  const double stock_width = props->get<double>("core_stock_width");
  if (props->get<std::string>("output_type") == "cutfile") {
    // Leaves exactly one layout after a repeated run; write_cores prints the last one. For other
    // output types the vector stays as it was passed.
    layouts.clear();
    layouts.push_back(layout_parts_simple(cut_parts(cores, *props), stock_width, stock_height, 0));
  }
  return true;
}

}  // namespace kerfwork
