// Gender joinery: pairing the two edges of every joint into a male and a
// female half of one size, and the holes and joint perforations the kinds cut
// from that pairing.
//
// Pairing: the half with the larger joint area (width × depth) is female and
// gives its size to both halves; areas within 0.01 % tie, and then the panel
// with the smaller number is female. Sizes come from the joint-map form of
// joint_size, which reads the entries stored so far, so the panel order and
// the border order take part in the result.

#include "kerfwork/base/length_unit.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>

namespace kerfwork::panel_joinery {

namespace {

// A female slot: stock_depth wide, along the joint's base moved `inset`
// into the panel (0: centred on the edge line).
void append_base_slot(const joint_frame_t& f, double stock_depth, double inset, polys_t& holes)
{
  holes.push_back(rect_along_segment(f.plus_w + inset * f.n, f.minus_w + inset * f.n, stock_depth / 2));
}

double area(const std::pair<double, double>& size) { return size.first * size.second; }

}  // namespace

bool is_male_half(const std::pair<double, double>& sP, const std::pair<double, double>& sQ, int numberP, int numberQ)
{
  const double aP = area(sP), aQ = area(sQ);
  if (1.0001 * aP < aQ)
    return true;
  if (aQ <= 0.9999 * aP)
    return false;
  return numberQ < numberP;
}

void gender_joinery_t::bind_panel_set(const panel_set_ptr& set, bool merging_mode)
{
  joinery_t::bind_panel_set(set, merging_mode);
  joint_map.clear();
  panel_outlines_t outlines;
  const panel_set_t& s = *set;
  for (const panel_ptr& P : s.tours)
    for (const flat_edge_t& E : P->border_edges()) {
      if (s.is_border_edge(E.halfedge / 2))
        continue;
      const flat_edge_t T = s.partner_edge(E);
      if (merging_mode) {
        const auto [w, h] = joint_size(*P, E, true);
        joint_map[T] = {w, h, true};
        continue;
      }
      if (joint_map.count(E))
        continue;
      const panel_ptr& Q = s.tour_of_face(s.face_across(E.halfedge));
      if (!Q)
        continue;  // no panel across: nothing to pair with
      const auto sP = joint_size(*P, joint_map, E);
      const auto sQ = joint_size(*Q, joint_map, T);
      const bool male = is_male_half(sP, sQ, s.tour_index(P), s.tour_index(Q));
      const auto size = fit_to_room(outlines, P, E, Q, T, male ? sQ : sP, male);
      joint_map[E] = {size.first, size.second, male};
      joint_map[T] = {size.first, size.second, !male};
    }
  if (!merging_mode)
    narrow_joints_to_slot_webs();
}

// The triangle search sizes a joint inside its edge's own face; what lies
// beyond the edge (the other side of a notch the panel was cut open along)
// or across a narrow panel it never sees.
std::pair<double, double> gender_joinery_t::fit_to_room(panel_outlines_t& outlines, const panel_ptr& P,
                                                        const flat_edge_t& E, const panel_ptr& Q, const flat_edge_t& T,
                                                        std::pair<double, double> size, bool male)
{
  const auto outline = [&](const panel_ptr& panel) -> const panel_outline_t& {
    auto& made = outlines[panel.get()];
    if (!made)
      made = std::make_unique<panel_outline_t>(*panel, hair_of(*panel));
    return *made;
  };
  const panel_outline_t &inP = outline(P), &inQ = outline(Q);
  // T as it lies in Q (partner_edge names it by E's points).
  const flat_edge_t* there = inQ.edge(T.halfedge);
  for (int step = 0; step <= 8; ++step) {
    if (keeps_to_room(inP, E, {size.first, size.second, male}) &&
        (!there || keeps_to_room(inQ, *there, {size.first, size.second, !male})))
      return size;
    size.first *= 0.8;
    size.second *= 0.8;
  }
  return {0, 0};
}

bool gender_joinery_t::keeps_to_room(const panel_outline_t& outline, const flat_edge_t& edge, const gender_info& info)
{
  const joint_t j{info, joint_frame(info.width, info.height, edge.from.point, edge.to.point)};
  if (!j.frame.fits)
    return true;  // left straight: nothing reaches anywhere
  poly_t shape;
  append_shape(shape, j);
  finish_profile(shape);
  const joint_frame_t& f = j.frame;
  double half_width = 0, outside = 0, inside = 0;
  for (const vec_t<2>& p : shape) {
    half_width = std::max(half_width, std::abs(dot(p - f.M, f.u)));
    outside = std::max(outside, -dot(p - f.M, f.n));
    inside = std::max(inside, dot(p - f.M, f.n));
  }
  // Cut edges move kerf / 2 towards whatever is across.
  const double margin = *kerf / 2, needed = std::max(outside, inside) + margin;
  const edge_room_t room = outline.room(edge, f.M, half_width, 2 * needed / joint_room_share);
  return (outside <= 0 || outside + margin <= room.outside) && (inside <= 0 || inside + margin <= room.inside);
}

void tab_joinery_t::bind_panel_set(const panel_set_ptr& set, bool merging_mode)
{
  // The flaps the pairing and the narrowing measure are those of this mode.
  merging = merging_mode;
  gender_joinery_t::bind_panel_set(set, merging_mode);
}

// Pairing keeps a joint to the room beside its own edge, but its slot lies
// inside the panel (beside a tab's flap's shoulders, or within the straight
// edge of a multitab or tongue joint's female half), and near the corners where
// the next edges' joints, sized after it, have theirs: only the finished
// outline shows whether the slot keeps its web. One joint at a time is
// narrowed (two slots too near each other both keep theirs when the first
// gives way), and since narrowing takes material from the male half's
// outline, which may thin a slot there, the panels are gone over again until
// none changes; each joint changes at most nine times.
void gender_joinery_t::narrow_joints_to_slot_webs()
{
  std::unordered_map<flat_edge_t, int, flat_edge_key_hash, flat_edge_key_equal> steps;  // by the female half
  for (bool changed = true; changed;) {
    changed = false;
    for (const panel_ptr& P : panel_set->tours)
      while (const std::optional<flat_edge_t> thin = first_thin_slot(P)) {
        const flat_edge_t& E = *thin;
        gender_info& female = joint_map[E];
        gender_info& male = joint_map[panel_set->partner_edge(E)];
        if (female.unnarrowed_width == 0)
          female.unnarrowed_width = female.width;
        if (++steps[E] > 8)
          female.width = female.height = 0;
        else
          female.width *= 0.8;
        const bool governs = male.neighbour_governs;
        male = female;
        male.neighbour_governs = governs;
        changed = true;
      }
  }
}

std::optional<flat_edge_t> gender_joinery_t::first_thin_slot(const panel_ptr& panel)
{
  std::vector<flat_edge_t> edges;
  polys_t slots;
  for (const flat_edge_t& e : panel->border_edges())
    if (!panel_set->is_border_edge(e.halfedge / 2))
      if (const joint_t j = joint(e); j.frame.fits)
        for (poly_t& slot : web_holes(j)) {
          edges.push_back(e);
          slots.push_back(std::move(slot));
        }
  if (slots.empty())
    return std::nullopt;
  const poly_t outline = joint_profile(panel, false);
  for (std::size_t k = 0; k < slots.size(); ++k) {
    polys_t others = slots;
    others.erase(others.begin() + static_cast<std::ptrdiff_t>(k));
    const double web = slot_web();
    if (hole_web(slots[k], outline, others, web) < web * (1 - 1e-9))
      return edges[k];
  }
  return std::nullopt;
}

std::vector<gender_joinery_t::joint_t> gender_joinery_t::fitting_joints(const panel_t& panel) const
{
  std::vector<joint_t> out;
  for (const flat_edge_t& e : panel.border_edges()) {
    if (panel_set->is_border_edge(e.halfedge / 2))
      continue;
    joint_t j = joint(e);
    if (j.frame.fits)
      out.push_back(j);
  }
  return out;
}

void gender_joinery_t::add_holes(const panel_ptr& panel, polys_t& holes)
{
  for (const joint_t& j : fitting_joints(*panel))
    for (poly_t& slot : web_holes(j))
      holes.push_back(std::move(slot));
}

// Centred on the edge line a slot reaches stock_depth / 2 into the flap,
// leaving a web of height - stock_depth / 2 at the flap's outer edge. A web
// thinner than the stock is thick splits at the cutter (a laser's kerf cuts a
// hair of it through) or under the tab; then the slot moves inside, its outer
// side on the edge line, and the flap keeps its whole depth, or, where the
// flap is shallower than the slot's web (a joint shrunk for room), further in
// by what it lacks.
polys_t tab_joinery_t::web_holes(const joint_t& j) const
{
  if (j.info.neighbour_governs)
    return {};
  const bool web_holds = j.info.height - *stock_depth / 2 >= *stock_depth;
  const double inset = web_holds ? 0 : *stock_depth / 2 + std::max(0.0, slot_web() - j.info.height);
  polys_t one;
  append_base_slot(j.frame, *stock_depth, inset, one);
  return one;
}

// The female side of a multitab joint has no flap beyond its edge, so a slot
// on the edge line would open onto the border as a notch that holds nothing:
// the slot lies inside, leaving a bridge of half a stock depth, or of
// slot_web where that is more.
polys_t multitab_joinery_t::web_holes(const joint_t& j) const
{
  if (j.info.neighbour_governs)
    return {};
  polys_t one;
  append_base_slot(j.frame, *stock_depth, *stock_depth / 2 + std::max(*stock_depth / 2, slot_web()), one);
  return one;
}

double tongue_joinery_t::shift(const joint_t& j) const { return std::max(0.0, slot_web() - 0.45 * j.info.height); }

polys_t tongue_joinery_t::web_holes(const joint_t& j) const
{
  if (j.info.neighbour_governs)
    return {};
  const double h = j.info.height;
  return {tongue_slot(j.frame.plus_w, j.frame.minus_w, h * j.frame.n, 0.5 + shift(j) / h, 0.05)};
}

void rivet_joinery_t::bind_panel_set(const panel_set_ptr& set, bool merging_mode)
{
  gender_joinery_t::bind_panel_set(set, merging_mode);
  thinnest_web_ = std::numeric_limits<double>::infinity();
}

void rivet_joinery_t::add_holes(const panel_ptr& panel, polys_t& holes)
{
  const std::size_t first = holes.size();
  for (const joint_t& j : fitting_joints(*panel)) {
    const joint_frame_t& f = j.frame;
    const double L = 2 * j.info.width, s = *joint_spacing;
    const int k = std::max(1, static_cast<int>(L / s));
    const double d = L - k * s;
    // Inside a female edge; on the male tab, outside the edge line.
    const vec_t<2> o = (j.info.neighbour_governs ? -depth(j) : depth(j)) * f.n;
    const vec_t<2> A = f.plus_w, v = -f.u;
    for (int i = 0; i < k; ++i)
      holes.push_back(circle_polygon(A + o + ((i + 0.5) * s + d / 2) * v, *hole_radius, 8));
  }
  if (holes.size() == first)
    return;
  // The holes keep their specified place and size, which follow the joint
  // size and hole_radius, not the stock: measure what they leave.
  const poly_t outline = joint_profile(panel, false);
  for (std::size_t h = first; h < holes.size(); ++h) {
    polys_t others(holes.begin() + std::ptrdiff_t(first), holes.end());
    others.erase(others.begin() + std::ptrdiff_t(h - first));
    thinnest_web_ = std::min(thinnest_web_, hole_web(holes[h], outline, others, *stock_depth));
  }
}

std::shared_ptr<error_t> rivet_joinery_t::thin_web_error() const
{
  if (!(thinnest_web_ < *stock_depth))
    return nullptr;
  return std::make_shared<thin_joint_web_error_t>("rivet", thinnest_web_, *stock_depth, length_unit(*props));
}

void gender_joinery_t::perforate_male_base(const panel_ptr& panel, const std::shared_ptr<part_t>& part,
                                           const flat_edge_t& edge, const joint_t& j, polys_t& holes)
{
  if (!j.frame.fits || !j.info.neighbour_governs)
    return;
  // From the joint's end on the edge's first-point side to the other.
  for (poly_t& dash :
       dash_row(j.frame.minus_w, j.frame.plus_w, *perforation_spacing, *perforation_fraction, *stock_depth, true))
    holes.push_back(std::move(dash));
  label_edge_angle(panel, part, edge);
}

void puzzle_joinery_t::perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part,
                                            const flat_edge_t& edge, polys_t& holes)
{
  const joint_t j = joint(edge);
  if (!j.frame.fits)
    return;
  perforate_male_base(panel, part, edge, j, holes);
}

polys_t puzzle_joinery_t::bend_notches(const panel_ptr& panel)
{
  // Beside the knob the sheet bends with the fold: remove what its thickness
  // needs to close the angle, a slot as wide centred on the edge, of which
  // each panel takes its own half out of its outline.
  polys_t notches;
  for (const flat_edge_t& edge : panel->border_edges()) {
    if (panel_set->is_border_edge(edge.halfedge / 2))
      continue;
    const joint_t j = joint(edge);
    if (!j.frame.fits)
      continue;
    const double e = bend_slot_width(edge.halfedge);
    if (e > 0.001) {
      notches.push_back(rect_along_segment(edge.from.point, j.frame.minus_w, e / 2));
      notches.push_back(rect_along_segment(j.frame.plus_w, edge.to.point, e / 2));
    }
  }
  return notches;
}

void multitab_joinery_t::perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part,
                                              const flat_edge_t& edge, polys_t& holes)
{
  perforate_male_base(panel, part, edge, joint(edge), holes);
}

void rivet_joinery_t::perforate_joint_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part,
                                           const flat_edge_t& edge, polys_t& holes)
{
  perforate_male_base(panel, part, edge, joint(edge), holes);
}

}  // namespace kerfwork::panel_joinery
