#pragma once
// The cores-on-strings tool: straight strings run through a closed mesh's
// bounding box along the normal of a mounting plane, one at each node of a
// square or hexagonal lattice in that plane; the stretches of a string inside
// the solid become cores, sticks cut from stock and threaded on the string.
// Each string's cores and bare string are then mounted (free, hung or
// pinboard) and, for cut files, turned into flat parts laid out on sheets of
// core stock (core_files.h writes the drawings).
//
// Calling order: add_core_properties, declare the host keys (core_files.h
// declares them with their defaults), set values, compute_cores, write_cores.
// Everything runs on the caller's thread and keeps nothing between calls; all
// lengths are inches.

#include "kerfwork/base/prop_manager.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/geom/abb_tree.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/layout/layout_info.h"

#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

using core_tree_t = abb_tree_t<3, 2>;

// One stretch of a mounted string: a core (cut) or bare string, start then
// end along the string direction.
struct core_piece_t {
  bool cut = false;
  segment3_t segment;
};

// One string and what hangs on it. A plain value: copies copy every field.
class core_t {
public:
  // The string's stretches inside the solid bounded by the tree's triangles
  // (outside it when `invert`), in order along the string: the hits of the
  // segment query sorted by their parameter, opening hits (entering, or
  // leaving when inverted) going one level deeper, and the intervals of the
  // least depth reached kept, so overlapping solids unite. No hit gives no
  // interval. `pieces` stay empty, `mount_plane` zero, `mount_index` -1.
  // Cost: one segment query of the tree, then O(h log h) in the hits.
  core_t(const core_tree_t& tree, const segment3_t& string, bool invert);

  // Rebuild `pieces`, `mount_plane` and `mount_index` from `intervals`.
  // Hung: bare string from the plane to the first core when the plane lies
  // before it, the cores with the bare string between them, and (unless
  // one-sided) bare string from the last core to a plane beyond it.
  // Pinboard: one cut piece from the first core's start to the last core's
  // end, lengthened to the plane. Both clear `pieces` and, for no intervals,
  // stop there. Never throw; a plane parallel to the string gives
  // non-finite crossings, not an error.
  void mount_hung(const plane_t& plane, bool one_sided);
  void mount_pinboard(const plane_t& plane, bool one_sided);

  // Appends the segment a -> b (nothing for a == b), split at the mounting
  // plane where the plane crosses it (one-sided: only the part from the
  // plane on), dropped when one-sided and wholly behind the plane, and for
  // pinboard cut from or lengthened to the plane; marks where the plane lies
  // in `pieces` (mount_index). Every appended piece gets the flag `cut`.
  void add_piece(const segment3_t& segment, bool one_sided, bool cut, bool pinboard);

  // "empty" without pieces; otherwise per piece "mount; " where the plane
  // lies, "i" (core) or "o" (string), ": ", the length as a stream writes a
  // double, `unit` and "; ", and a closing "mount;" for a plane at the end.
  std::string describe(const std::string& unit) const;

  // The crossing of the string's line with the plane (P, N), taken relative
  // to P as (d.U, d.(N x U)) with U and N as given (not normalised).
  // Defined with the cut files (core_files.cpp).
  vec_t<2> plane_position(const plane_t& plane, const vec_t<3>& up) const;

  std::vector<core_piece_t> pieces;
  segment3_t string_segment;
  std::vector<segment3_t> intervals;
  plane_t mount_plane{};
  // Where the plane lies in `pieces`: at the start of piece mount_index,
  // pieces.size() for the end of the last one, -1 when nothing marked it.
  int mount_index = -1;
};

// Declares the tool's keys, in this order, each reporting changes:
// lattice_type, n_strings, invert, one_sided, mount_type, shape,
// shape_points, shape_size, hang_mesh, fill_spacing, mount_plane_normal,
// mount_plane_up, mount_plane_point, node_plane_point, node_plane_normal,
// node_plane_up, kerf. Throws the manager's data_error when a key exists
// with another type, default or emitting state (run the tool on a manager
// of its own).
void add_core_properties(prop_manager& props);

// The string segments through `box` along the plane normal at the lattice
// nodes O + i a + j b, O the box centre projected onto the plane: a flood
// fill from node (0, 0) over the 4-neighbours whose line meets the box, each
// string the box crossing widened by 1e-6 of the box diagonal at both ends,
// in discovery order (which numbers the cores). An empty box gives none.
// Throws data_error for a box, plane or lattice vector that is not finite,
// for lattice vectors spanning no area across the normal, and for more than
// max_fill_nodes (10^7) strings, before the fill when the lattice's cell
// area already says so. Cost: O(strings) time and memory.
std::vector<segment3_t> core_strings(const plane_t& plane, const box_t<3>& box, const vec_t<3>& a,
                                     const vec_t<3>& b);

// One core_t per string, keeping those with intervals, in string order.
std::vector<core_t> make_cores(const core_tree_t& tree, const std::vector<segment3_t>& strings, bool invert);

// The whole run on the keys of add_core_properties and the host keys
// output_type, core_stock_width/height/depth, make_string_channel,
// string_channel_width, hang_hole_diameter: strings, cores (replacing
// `cores`), mounting and, for output_type "cutfile", one layout of the cut
// parts put in `layouts` (cleared first; untouched otherwise).
// Returns false after writing "core computation error: <text>" (cores
// unchanged) or "core filtering error: <text>" (cores mounted up to the
// failure) and an end of line to log_out(). Refused there: a bad
// lattice_type, mount_plane_up parallel to mount_plane_normal (or either
// zero), a mesh coordinate that is not finite or an extent too large to
// compute with, and more than 10^7 strings. A missing key read outside the
// guards (the two plane vectors, the host keys) throws the manager's
// data_error. `tree` may be empty (no cores); neither pointer may be null.
// Cost: the string count times one tree query; the string count grows with
// n_strings squared.
bool compute_cores(std::shared_ptr<core_tree_t> tree, std::shared_ptr<prop_manager> props,
                   std::vector<core_t>& cores, std::vector<layout_t>& layouts);

}  // namespace kerfwork
