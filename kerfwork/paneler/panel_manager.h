#pragma once
// The panel manager: drives the panelling of one triangle mesh. It grows the
// panels ("tours") of a panel set under the panel cost, turns every tour into
// one flat part with the chosen joinery, and lays the parts out on stock. A
// caller makes a fresh manager for each of the three operations; the manager
// holds four shared pointers and nothing else, and the set it builds is handed
// back to the caller, who keeps it.

#include "kerfwork/base/error.h"
#include "kerfwork/base/vec.h"
#include "kerfwork/layout/layout_info.h"
#include "kerfwork/paneler/panel.h"
#include "kerfwork/paneler/panel_set.h"

#include <exception>
#include <memory>
#include <vector>

namespace kerfwork {

class part_t;
class prop_manager;

namespace panel_joinery {
class joinery_t;
}

namespace paneler {

// The flat panels need more sheets than allowed.
class too_many_pages_t : public std::exception {};

// Every parameter is read by name from the property manager at the moment of
// use (the paneler set of paneler_properties.h, the joinery set, and the
// general "stock_width", "stock_height", "page_width", "page_height").
class panel_manager {
public:
  panel_manager(std::shared_ptr<kerfwork::prop_manager> props, mesh_ptr mesh);
  ~panel_manager();
  panel_manager(const panel_manager&) = delete;
  panel_manager& operator=(const panel_manager&) = delete;

  // The kind the "joinery" choice names (diamond, puzzle, seam, ticked, gear,
  // tab, multitab, tongue, rivet, laced, trivial), made on the mesh with this
  // manager's parameters.
  std::shared_ptr<panel_joinery::joinery_t> make_joinery(const mesh_cptr& mesh);

  // Replaces `joinery` by one bound to the set in merging mode (the cost reads
  // it), then runs merge steps while the set holds more tours than
  // "target_num_tours", stopping at a step that merges nothing.
  // Cost: merging as panel_set.h (a border-profile and a crossing test per
  // candidate).
  void target_num_tours(const panel_set_ptr& set);

  // With "symmetric" the mesh is first cut by the symmetry plane (the half
  // behind it is kept, kerfwork::cut) and, after merging, the merged half set
  // is mirrored onto the whole model (tours 0 … n − 1 and their mirrors n …
  // 2n − 1). With "one_strip" the merged set becomes a single straightened
  // strip on the barycentric refinement of the set's own mesh, with the glue
  // of its cuts and darts. Then the tours are numbered and the set is stored
  // in `panel_set` and in *out.
  // Nothing for an empty mesh pointer.
  // Throws: a failing mirror throws. With "one_strip" the merged set must hold
  // exactly one tour (else data_error "one_strip: ...", always so with
  // "symmetric", whose set holds each tour and its mirror). With max_pages not
  // 0, a total flat area above page width × height × max_pages throws
  // too_many_pages_t before anything is handed out. Errors of the mesh, set
  // and joinery operations propagate.
  // Cost: merging as panel_set.h.
  void compute_panel_set(mesh_ptr mesh, panel_set_ptr* out, int max_pages);

  // One part per tour in set order (make_part of a joinery bound to the set
  // without merging), turned by best_rotation of the tour's border about its
  // box centre when "is_part_rotating" is on, together with the regions of
  // the part's errors and of the tour's errors, which are then appended to the
  // part's list (the tour keeps them too). `part_tours` receives the tour of
  // every part appended, so callers pair parts and tours by origin.
  // An empty set fails the engine assertion "in_panelSet" (data_error).
  // A tour whose part fails is skipped; when `failures` is given it receives
  // one exceptional_error_t "part error: panel N: <what>" per failed tour (N
  // its number in the set). A part whose polygons, or whose panel's own flat
  // border, enclose no more than the joinery's piece_floor (a sliver of the
  // mesh, an outline of fewer than three points; joints standing out of such
  // a panel do not make it a part) is left out too, and `failures` receives one
  // crumb_panels_error_t naming all of them; then the joinery's
  // thin_web_error, when it has one.
  // Cost: as the joinery's make_part.
  void compute_parts(panel_set_ptr set, std::vector<std::shared_ptr<part_t>>* parts, errors_t* failures = nullptr,
                     std::vector<panel_ptr>* part_tours = nullptr);

  // The sheet is (page_width, page_height) unless both are -1, then the stock;
  // "simple" appends one frame to the result, "advanced" replaces the frames
  // with the physics layout's. Either way the property manager's record of
  // emitted changes is cleared.
  // An exception becomes one exceptional_error_t "part layout: <what>"
  // appended to `errors`, and nothing is thrown.
  // Cost: as the layouts'.
  void layout_parts(std::vector<std::shared_ptr<part_t>>* parts, std::vector<layout_t>* result, errors_t* errors);

  // The merge cost of a candidate tour, +∞ when the merge is forbidden (size
  // beyond the stock with "limit_size" and rotation, a fold in "avoid_edges"
  // or at least "max_dihedral_angle" degrees, a border that touches itself, a
  // dart, a self-crossing joinery outline, an area above "max_area";
  // one_strip skips the border tests). Otherwise merge_length_weight ×
  // triangles plus (π − mean border angle)/π, 1/compactness or the perimeter.
  // Reads `mesh`, `joinery` (bound in merging mode) and `panel_set`.
  // Throws: the cost function handed to the sets it builds refers to this
  // manager: called after the manager is gone it throws data_error.
  double panel_cost(panel_ptr tour);
  static vec_t<2> page_size(const kerfwork::prop_manager& props);

  std::shared_ptr<kerfwork::prop_manager> prop_manager;
  mesh_ptr mesh;
  std::shared_ptr<panel_joinery::joinery_t> joinery;
  panel_set_ptr panel_set;

private:
  // panel_cost bound to this manager, refusing to run once it is gone.
  panel_cost_t cost_function();
  void make_single_strip(int seed, bool symmetric);

  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace paneler
}  // namespace kerfwork
