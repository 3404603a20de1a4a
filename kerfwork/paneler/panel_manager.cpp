#include "kerfwork/paneler/panel_manager.h"

#include "kerfwork/base/assert.h"
#include "kerfwork/base/length_unit.h"
#include "kerfwork/base/mat.h"
#include "kerfwork/base/prop_manager.h"
#include "kerfwork/geom/box.h"
#include "kerfwork/geom/necks.h"
#include "kerfwork/geom/part.h"
#include "kerfwork/geom/plane.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/turn_backs.h"
#include "kerfwork/intersect/plane_cut.h"
#include "kerfwork/layout/physics_layout.h"
#include "kerfwork/layout/simple_layout.h"
#include "kerfwork/mesh/barycentric_subdivide.h"
#include "kerfwork/mesh/face_tour.h"
#include "kerfwork/mesh/mirror.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"
#include "kerfwork/slicer/part_checks.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <utility>

namespace kerfwork::paneler {

namespace {

constexpr double forbidden = std::numeric_limits<double>::infinity();

using joinery_ptr = std::shared_ptr<panel_joinery::joinery_t>;
using make_kind_t = joinery_ptr (*)(const mesh_cptr&, const std::shared_ptr<kerfwork::prop_manager>&);

template <typename Kind>
joinery_ptr make_kind(const mesh_cptr& mesh, const std::shared_ptr<kerfwork::prop_manager>& props)
{
  return std::make_shared<Kind>(mesh, props);
}

// The kinds in the order their names are compared.
const std::pair<const char*, make_kind_t> joinery_kinds[] = {
  {"diamond", &make_kind<panel_joinery::diamond_joinery_t>},
  {"puzzle", &make_kind<panel_joinery::puzzle_joinery_t>},
  {"seam", &make_kind<panel_joinery::seam_joinery_t>},
  {"ticked", &make_kind<panel_joinery::ticked_joinery_t>},
  {"gear", &make_kind<panel_joinery::gear_joinery_t>},
  {"tab", &make_kind<panel_joinery::tab_joinery_t>},
  {"multitab", &make_kind<panel_joinery::multitab_joinery_t>},
  {"tongue", &make_kind<panel_joinery::tongue_joinery_t>},
  {"rivet", &make_kind<panel_joinery::rivet_joinery_t>},
  {"laced", &make_kind<panel_joinery::laced_joinery_t>},
  {"trivial", &make_kind<panel_joinery::trivial_joinery_t>},
};

poly_t border_points(const panel_t& tour)
{
  poly_t points;
  points.reserve(tour.border.size());
  for (const flat_point_t& p : tour.border)
    points.push_back(p.point);
  return points;
}

// The plane transform turning by `angle` (radians) about `centre`.
mat_t<3, 3, double> rotation_about(const vec_t<2>& centre, double angle)
{
  mat_t<3, 3, double> m = mat_t<3, 3, double>::id();
  m.translate(centre.x(), centre.y());
  m.rotate(angle);
  m.translate(-centre.x(), -centre.y());
  return m;
}

// Size test: the tour's border turned by its best rotation fits the stock.
bool fits_stock(const panel_t& tour, const kerfwork::prop_manager& props)
{
  const poly_t points = border_points(tour);
  const double a = best_rotation(points);
  const double c = std::cos(a), s = std::sin(a);
  box_t<2> box;
  for (const vec_t<2>& p : points)
    box.extend(vec_t<2>(p.x() * c - p.y() * s, p.x() * s + p.y() * c));
  const vec_t<2> size = box.dims();
  return !(size.x() > props.get<double>("stock_width") || size.y() > props.get<double>("stock_height"));
}

// Fold test: no internal edge of the tour is to be avoided or folds at
// least `max_fold` radians.
bool folds_allowed(const panel_t& tour, const mesh_t& mesh, const panel_set_t& set, const std::vector<int>& avoid,
                   double max_fold)
{
  for (const auto& [face, tri] : tour.tris)
    for (const auto h : mesh.fh_range(mesh_t::FaceHandle(face))) {
      const int e = mesh.edge_handle(h).idx();
      if (tour.boundary.count(e))
        continue;
      if (std::find(avoid.begin(), avoid.end(), e) != avoid.end())
        return false;
      if (std::abs(set.fold_angle(2 * e)) >= max_fold)
        return false;
    }
  return true;
}

// Nearer than this two edges of a flat border meet: the plans print no finer,
// so a cutter meets them as one.
constexpr double border_clearance = 1e-5;

// The candidate's flat border, less its spikes of no width (a slit between
// two of its own triangles that unfold side by side, which cuts nothing
// apart), crosses itself or comes within border_clearance of itself: its
// triangles overlap, or two of its edges that are not neighbours, or a
// corner and an edge, meet where the mesh has no such meeting. A joint drawn
// along the place (a tooth that the settled outline later leaves flat) can
// hide it from the outline, never mend it.
bool flat_border_meets_itself(const panel_t& tour)
{
  poly_t points;
  for (const flat_point_t& p : tour.border)
    points.push_back(p.point);
  const poly_t loop = without_turn_backs(points, spike_width(points));
  return !poly_self_crossings(loop, border_clearance).empty();
}

double flat_area(const panel_set_t& set)
{
  double sum = 0;
  for (const panel_ptr& tour : set.tours)
    sum += tour->area();
  return sum;
}

}  // namespace

panel_manager::panel_manager(std::shared_ptr<kerfwork::prop_manager> props, mesh_ptr mesh_in)
  : prop_manager(std::move(props)), mesh(std::move(mesh_in))
{
  joinery = make_joinery(mesh);
}

panel_manager::~panel_manager()
{
  panel_set.reset();
  joinery.reset();
  mesh.reset();
  prop_manager.reset();
}

std::shared_ptr<panel_joinery::joinery_t> panel_manager::make_joinery(const mesh_cptr& on)
{
  const std::string& kind = prop_manager->get<std::string>("joinery");
  for (const auto& [name, make] : joinery_kinds)
    if (kind == name)
      return make(on, prop_manager);
  throw data_error("panel_manager: no joinery kind is named '" + kind + "'");
}

panel_cost_t panel_manager::cost_function()
{
  return [this, alive = std::weak_ptr<int>(alive_)](const panel_ptr& tour) {
    if (alive.expired())
      throw data_error("panel_cost: the panel manager of this panel set is gone");
    return panel_cost(tour);
  };
}

void panel_manager::target_num_tours(const panel_set_ptr& set)
{
  const std::size_t target = static_cast<std::size_t>(std::max(prop_manager->get<int>("target_num_tours"), 0));
  joinery = make_joinery(set->mesh);
  joinery->bind_panel_set(set, true);
  while (set->tours.size() > target)
    if (!set->step_merge_tours())
      break;
}

void panel_manager::compute_panel_set(mesh_ptr given, panel_set_ptr* out, int max_pages)
{
  if (!given)
    return;
  mesh = given;
  const kerfwork::prop_manager& props = *prop_manager;
  vec_t<3> normal = props.get<vec_t<3>>("symmetry_plane_normal");
  normal = length(normal) == 0 ? vec_t<3>(1, 0, 0) : normalized(normal);
  const plane_t plane{props.get<vec_t<3>>("symmetry_plane_point"), normal};
  const bool symmetric = props.get<bool>("symmetric");
  if (symmetric)
    mesh = std::make_shared<mesh_t>(cut(*given, plane, false, props.get<double>("symmetry_epsilon")));

  const int seed = props.get<int>("seed");
  panel_set = std::make_shared<panel_set_t>(mesh, cost_function(), seed);
  target_num_tours(panel_set);
  panel_set->clear_candidates();

  // A failing mirror must not leave a set for half of the model.
  if (symmetric) {
    mirror_map_t map;
    const mesh_ptr whole = mirror(mesh, plane, 0.0001, map);
    panel_set = panel_set->mirrored_set(whole, map);
  }

  if (props.get<bool>("one_strip"))
    make_single_strip(seed, symmetric);

  if (max_pages != 0) {
    const vec_t<2> page = page_size(props);
    if (page.x() * page.y() * max_pages < flat_area(*panel_set))
      throw too_many_pages_t();
  }
  panel_set->number_tours();
  *out = panel_set;
}

// The set's one tour, on the refinement of the set's own mesh (so that its
// cut edges name edges of the mesh refined), cut open and straightened.
void panel_manager::make_single_strip(int seed, bool symmetric)
{
  if (panel_set->tours.size() != 1)
    throw data_error("one_strip: the merged panel set holds " + std::to_string(panel_set->tours.size()) +
                     " tours; a single strip is made from one tour covering the whole mesh" +
                     (symmetric ? " (a symmetric set holds every tour and its mirror)" : ""));
  const panel_ptr& first = *panel_set->tours.begin();
  subdivision_edge_map_t edge_map;
  const mesh_ptr refined = barycentric_subdivide(*panel_set->mesh, edge_map);
  std::vector<int> cut_edges(first->boundary.begin(), first->boundary.end());
  std::sort(cut_edges.begin(), cut_edges.end());
  std::vector<int> faces;
  int_set_t boundary;
  const mesh_t::FaceHandle root = group_boundary_edges(*refined, refined, cut_edges, edge_map, faces, boundary);
  if (!root.is_valid())
    throw data_error("one_strip: the tour has no cut edge to start the strip from");
  const panel_t strip(refined, root.idx(), int_set_t(faces.begin(), faces.end()), boundary);

  panel_ptr opened;
  int_map_t opening;
  strip.cut_open(opened, opening);
  panel_ptr straight;
  int_map_t to_strip, glue;
  opened->straighten(straight, to_strip, glue);
  panel_set = std::make_shared<panel_set_t>(straight->mesh, straight, cost_function(), seed);

  // The cut's pairs carried to the strip mesh, in halfedge order so that the
  // result does not depend on hash order.
  const std::map<int, int> joins(opening.begin(), opening.end());
  for (const auto& [a, b] : joins) {
    const int to = to_strip.try_emplace(b, -1).first->second;
    const int from = to_strip.try_emplace(a, -1).first->second;
    glue[from] = to;
  }
  panel_set->set_glue_map(glue);
}

void panel_manager::compute_parts(panel_set_ptr set, std::vector<std::shared_ptr<part_t>>* parts, errors_t* failures,
                                  std::vector<panel_ptr>* part_tours)
{
  if (!set)
    fail_assertion("kerfwork::paneler::panel_manager::compute_parts", __FILE__, __LINE__, "in_panelSet");
  const joinery_ptr local = make_joinery(set->mesh);
  local->bind_panel_set(set, false);
  const bool rotating = prop_manager->get<bool>("is_part_rotating");
  int number = 0;
  const double neck = neck_width(*prop_manager);
  const slicer::cut_floor_t floor = slicer::cut_floor(*prop_manager);
  auto parted = std::make_shared<parted_at_necks_error_t>();
  parted->unit = length_unit(*prop_manager);
  parted->width = neck * per_inch(parted->unit);
  std::vector<std::string> crumbs, numbered, unnumbered;
  int numbers_left_off = 0, numbers_too_small = 0;
  for (const panel_ptr& tour : set->tours) {
    const int index = number++;
    try {
      const std::shared_ptr<part_t> part = local->make_part(set, tour);
      const int beside = local->take_numbers_left_off(*part), too_small = local->take_numbers_too_small(*part);
      // Dust no cutter makes: the user is told, the plans do not show it. A
      // panel that is dust itself (a sliver of the mesh, unfolded to a line)
      // is dust whatever joints stand out of it: they would be drawn on
      // both sides of one line.
      if (std::abs(polys_area(part->polygons)) <= local->piece_floor() ||
          std::abs(poly_area(border_points(*tour))) <= local->piece_floor()) {
        crumbs.push_back(part->name);
        continue;
      }
      if (beside > 0) {
        numbers_left_off += beside;
        numbered.push_back(part->name);
      }
      if (too_small > 0) {
        numbers_too_small += too_small;
        unnumbered.push_back(part->name);
      }
      parts->push_back(part);
      if (part_tours)
        part_tours->push_back(tour);
      const vec_t<2> c = part->box.center();
      mat_t<3, 3, double> turn = mat_t<3, 3, double>::id();
      if (rotating) {
        const double angle = best_rotation(border_points(*tour));
        part->rotate(angle);
        turn = rotation_about(c, angle);
        for (const auto& error : part->errors)
          if (error)
            error->transform(turn);
      }
      for (const auto& error : tour->errors) {
        if (!error)
          continue;
        if (rotating)
          error->transform(turn);
        part->errors.push_back(error);
      }
      // Joints cut into the outline (every joinery kind, perforations, the
      // kerf) may leave material joined by less than a cut: each piece is a
      // part of its own, of the same panel.
      const auto pieces = part_at_necks(part, neck, [&](const polys_t& piece) {
        return !(polys_area(piece) > local->piece_floor()) || below_cut_floor(piece, floor);
      });
      if (pieces.size() > 1) {
        std::string names;
        for (const auto& piece : pieces)
          names += (names.empty() ? "" : " + ") + piece->name;
        parted->parts.push_back(std::move(names));
        for (std::size_t k = 1; k < pieces.size(); ++k) {
          parts->push_back(pieces[k]);
          if (part_tours)
            part_tours->push_back(tour);
        }
      }
    } catch (const std::exception& e) {
      if (failures) {
        const int shown = set->tour_numbers.count(tour) ? set->tour_index(tour) : index;
        failures->push_back(std::make_shared<exceptional_error_t>(
          "part error", data_error("panel " + std::to_string(shown) + ": " + e.what())));
      }
    }
  }
  if (failures && !parted->parts.empty())
    failures->push_back(std::move(parted));
  if (failures && !crumbs.empty())
    failures->push_back(std::make_shared<panel_joinery::crumb_panels_error_t>(std::move(crumbs)));
  if (const std::shared_ptr<error_t> thin = local->thin_web_error(); failures && thin)
    failures->push_back(thin);
  if (failures && numbers_left_off > 0)
    failures->push_back(
      std::make_shared<panel_joinery::edge_numbers_left_off_error_t>(numbers_left_off, std::move(numbered)));
  if (failures && numbers_too_small > 0)
    failures->push_back(
      std::make_shared<panel_joinery::edge_numbers_too_small_error_t>(numbers_too_small, std::move(unnumbered)));
}

vec_t<2> panel_manager::page_size(const kerfwork::prop_manager& props)
{
  const double page_width = props.get<double>("page_width"), page_height = props.get<double>("page_height");
  if (page_width == -1 && page_height == -1)
    return {props.get<double>("stock_width"), props.get<double>("stock_height")};
  return {page_width, page_height};
}

void panel_manager::layout_parts(std::vector<std::shared_ptr<part_t>>* parts, std::vector<layout_t>* result,
                                 errors_t* errors)
{
  const std::string algorithm = prop_manager->get<std::string>("layout_algorithm");
  const vec_t<2> sheet = page_size(*prop_manager);
  try {
    const double part_offset = prop_manager->get<double>("part_offset");
    if (algorithm == "simple")
      result->push_back(layout_parts_simple(*parts, sheet.x(), sheet.y(), part_offset));
    else if (algorithm == "advanced")
      *result = layout_parts_box2d(*parts, sheet, *prop_manager);
  } catch (const std::exception& e) {
    errors->push_back(std::make_shared<exceptional_error_t>("part layout", e));
  }
  prop_manager->clear_changes();
}

double panel_manager::panel_cost(panel_ptr tour)
{
  const kerfwork::prop_manager& props = *prop_manager;
  if (props.get<bool>("limit_size") && props.get<bool>("is_part_rotating") && !fits_stock(*tour, props))
    return forbidden;

  const bool one_strip = props.get<bool>("one_strip");
  const std::vector<int>& avoid = props.get<std::vector<int>>("avoid_edges");
  const double max_fold = props.get<double>("max_dihedral_angle") * std::numbers::pi / 180.0;
  KERFWORK_ASSERT(panel_set);
  if (!folds_allowed(*tour, *mesh, *panel_set, avoid, max_fold))
    return forbidden;

  const bool touch_self = props.get<bool>("allow_touch_self");
  const bool darts = props.get<bool>("allow_darts");
  const bool self_intersections = props.get<bool>("allow_self_intersections");
  const double max_area = props.get<double>("max_area");
  if (!one_strip) {
    if (!touch_self && tour->touches_self())
      return forbidden;
    if (touch_self && !darts && tour->has_dart())
      return forbidden;
    if (!self_intersections) {
      if (flat_border_meets_itself(*tour))
        return forbidden;
      // The outline is drawn to be judged here; the joints that do not fit
      // it are reported when the part is made.
      const std::size_t reported = tour->errors.size();
      const bool crosses = poly_self_intersects(joinery->border_profile(tour));
      tour->errors.resize(reported);
      if (crosses)
        return forbidden;
    }
  }
  if (max_area != 0 && tour->area() > max_area)
    return forbidden;

  double shape = 0;
  if (props.get<bool>("is_convexity_cost"))
    shape = (std::numbers::pi - tour->mean_border_angle()) / std::numbers::pi;
  else if (props.get<bool>("is_compactness_cost"))
    shape = 1.0 / tour->compactness();
  else
    shape = tour->perimeter();
  return props.get<double>("merge_length_weight") * static_cast<double>(tour->tris.size()) + shape;
}

}  // namespace kerfwork::paneler
