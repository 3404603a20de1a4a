/*
 * Declares the paneler's settings in a property manager, one statement per key. Each statement
 * first adds the key with its default and reporting state, then passes the result to describe,
 * which attaches level, flag and help text; some go on to set a unit or step on what describe
 * returns. Nothing is rolled back, so an exception midway leaves the earlier keys declared.
 */
#include "kerfwork/paneler/paneler_properties.h"

#include "kerfwork/base/prop_describe.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/layout/layout_properties.h"

#include <numbers>

namespace kerfwork::paneler {

void add_properties(prop_manager& m)
{
  // Passed as each key's reporting state; the few keys given !emit are declared with reporting
  // off. For a key that another set declares as well, the value here has to agree with that one,
  // or the manager throws.
  const bool emit = true;
  describe(*m.add_enum_prop("joinery",
                            {"diamond", "puzzle", "seam", "ticked", "gear", "tab", "multitab", "tongue", "rivet",
                             "laced", "trivial"},
                            "rivet", emit),
           2, unflagged, "determines the type of joinery panels will be\nconnected with along their edges");
  // A panel set given a negative seed keeps the generator's fixed starting state, so -1 still
  // gives repeatable results, not a different draw on each run.
  describe(*m.add_prop("seed", -1, emit), 2, flagged, "pseudo random number generator seed");
  describe(*m.add_prop("is_convexity_cost", false, emit), 2, flagged, "score panels by how convex they are");
  describe(*m.add_prop("is_compactness_cost", false, emit), 2, flagged, "score panels by how compact they are");
  describe(*m.add_prop("allow_touch_self", false, emit), 2, flagged,
           "specifies whether a single tour is allowed to\nintersect itself on the stock");
  describe(*m.add_prop("limit_size", false, emit), 2, unflagged, "don't allow panels larger than the stock size");
  describe(*m.add_prop("is_separate_labels", false, !emit), 4, unflagged, "print labels to a separate file");
  describe(*m.add_prop("is_frame", true, !emit), 4, unflagged,
           "exports a frame in parts output\nused for ensuring alignment on cutting bed");
  describe(*m.add_prop("is_part_rotating", true, emit), 4, unflagged,
           "rotate parts to make them fit better in layout");
  describe(*m.add_prop("is_label_parts", true, emit), 4, unflagged, "label parts with part numbers in output");
  describe(*m.add_prop("allow_darts", true, emit), 2, flagged,
           "specifies whether darts can be inserted to\nkeep a tour from intersecting itself");
  describe(*m.add_prop("allow_self_intersections", false, emit), 2, flagged,
           "if true, flattened panels are allowed to intersect themselves");
  describe(*m.add_prop("target_num_tours", 1, emit), 2, unflagged,
           "the goal number of tours we would like to achieve;\nnot all cases will allow exactly this number");
  describe(*m.add_prop("page_offset", 0.5, emit), 4, flagged, "margin/border on pages of output");
  // The literal sets the key's type: 0.0 makes it a double, where a plain 0 would make it an int,
  // as for line_width. Unit and suffix together read as square inches.
  describe(*m.add_prop("max_area", 0.0, emit), 2, unflagged, "maximum area that a single panel can be")
      .set_unit("in")
      .set_unit_suffix("\u00b2");
  describe(*m.add_prop("merge_length_weight", 0.0, emit), 2, flagged, "weight of tour length in panel cost");
  describe(*m.add_prop("symmetric", false, emit), 2, unflagged,
           "ensures the paneled result is symmetric\nacross specified symmetry plane");
  // The default point and normal describe the plane x = 0. The default up vector lies in that
  // plane, as its dot product with the normal is 0.
  describe(*m.add_prop("symmetry_plane_point", vec_t<3>(0.0, 0.0, 0.0), emit), 0, unflagged,
           "center point of symmetry plane");
  describe(*m.add_prop("symmetry_plane_normal", vec_t<3>(1.0, 0.0, 0.0), emit), 0, unflagged,
           "normal vector of symmetry plane");
  describe(*m.add_prop("symmetry_plane_up", vec_t<3>(0.0, 1.0, 0.0), emit), 0, unflagged,
           "up vector of symmetry plane (used only for display)");
  describe(*m.add_prop("symmetry_epsilon", 0.01, emit), 2, flagged,
           "collapse skinny triangles this close to the symmetry plane")
      .step = 0.01;
  // Held by reference because two more settings follow; on a copy they would not reach the
  // description that describe returned.
  auto& dihedral = describe(*m.add_prop("max_dihedral_angle", 180.0, emit), 2, unflagged,
                            "max dihedral angle to include in any internal panel edge");
  dihedral.step = 1.0;
  dihedral.set_advanced(false);
  describe(*m.add_prop("line_width", 0, !emit), 4, unflagged, "width of lines in eps output").set_unit("pt");
  describe(*m.add_prop("part_offset", 0.0625, emit), 4, unflagged, "minimum spacing between parts in layout")
      .set_unit("in");
  // The empty list has to spell out its element type, since there is no element to take it from.
  // By default no edge is avoided.
  describe(*m.add_prop("avoid_edges", std::vector<int>(), emit), 2, flagged,
           "set of edges to never cross when merging panels");
  // The default of π/4 rad is 45 degrees; a value typed in degrees would be far too large here.
  describe(*m.add_prop("edge_grow_threshold", std::numbers::pi / 4, emit), 2, flagged,
           "specifies the maximum angle difference acceptable when growing a selected avoid edge")
      .set_unit("rad");
  describe(*m.add_prop("one_strip", false, emit), 2, unflagged,
           "if true, output a single linear panel instead of tree-shaped panels");
  describe(*m.add_enum_prop("layout_algorithm", {"simple", "advanced"}, "simple", emit), 3, unflagged,
           "which algorithm to use to nest parts on pages of stock");
  // These keys go into the same manager and share its names, so a key added there must not clash
  // with one above in type, default or reporting.
  add_layout_properties(m);
  describe(*m.add_prop("scale_search_tolerance", 0.001, emit), 2, flagged,
           "relative tolerance to use when searching for the scale that fits on a given number of pages");
  describe(*m.add_prop("scale_search_iterations", 30, emit), 2, flagged,
           "maximum number of iterations to perform when searching for the scale that fits on a given number "
           "of pages");
}

}  // namespace kerfwork::paneler
