#include "kerfwork/geom/polygon_offset.h"
#include "kerfwork/paneler/joinery_kinds.h"
#include "kerfwork/paneler/panel_joinery_errors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork::panel_joinery {

namespace {

poly_t plain_border(const panel_t& panel)
{
  poly_t out;
  for (const flat_point_t& p : panel.border)
    out.push_back(p.point);
  return out;
}

// The seam allowance: the border grown by the seam radius.
poly_t seam_profile(const panel_t& panel, double seam_radius)
{
  return polygon_offset(plain_border(panel), seam_radius, false);
}

vec_t<3> anchor(const vec_t<2>& p, double room) { return {p.x(), p.y(), room}; }

void report_didnt_fit(const panel_ptr& panel, const flat_edge_t& edge)
{
  panel->errors.push_back(std::make_shared<joinery_didnt_fit_error_t>(edge.from.point, edge.to.point));
}

// The six points of the puzzle knob template for width/height ratio k.
poly_t puzzle_knob(double k)
{
  const double c = 0.25 / k;
  return {{1, 0.5}, {1 + c, 1}, {1, 1.5}, {-1, 1.5}, {-1 - c, 1}, {-1, 0.5}};
}

void append(poly_t& out, const poly_t& shape) { out.insert(out.end(), shape.begin(), shape.end()); }

}  // namespace

poly_t barbed_tab(const vec_t<2>& P0, const vec_t<2>& P1, double hb, const vec_t<2>& U1, const vec_t<2>& U0,
                  const vec_t<2>& D)
{
  // The barbs must start below the top: from a barb at or above it the
  // tapered sides would run back across the stems. Such a tab (one no deeper
  // than the stock it passes through) gets its barbs at half its height.
  const double height = length(D);
  const double barb = hb < height ? hb : height / 2;
  const vec_t<2> O = barb * (height == 0 ? vec_t<2>(1, 0) : normalized(D));
  return {P0, P0 + O, P0 + O + 0.15 * U0, P0 + D - 0.15 * U0, P1 + D - 0.15 * U1, P1 + O + 0.15 * U1, P1 + O, P1};
}

poly_t flap_outline(const vec_t<2>& P0, const vec_t<2>& P1, const vec_t<2>& V) { return {P0, P0 + V, P1 + V, P1}; }

poly_t trivial_joinery_t::border_profile(const panel_ptr& panel) { return plain_border(*panel); }

vec_t<3> trivial_joinery_t::edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge)
{
  const auto [w, h] = joint_size(*panel, edge, false);
  return anchor(joint_frame(w, h, edge.from.point, edge.to.point).inside, w);
}

poly_t seam_joinery_t::border_profile(const panel_ptr& panel) { return seam_profile(*panel, *seam_radius); }
poly_t seam_joinery_t::seam_line(const panel_ptr& panel) { return plain_border(*panel); }
vec_t<3> seam_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  return anchor((edge.from.point + edge.to.point) / 2.0, *seam_radius);
}

poly_t sampled_joinery_t::border_profile(const panel_ptr& panel) { return seam_profile(*panel, *seam_radius); }
poly_t sampled_joinery_t::seam_line(const panel_ptr& panel) { return plain_border(*panel); }
vec_t<3> sampled_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  return anchor((edge.from.point + edge.to.point) / 2.0, *seam_radius);
}

vec_t<3> laced_joinery_t::edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge)
{
  const auto [w, h] = joint_size(*panel, edge, false);
  const joint_frame_t f = joint_frame(w, h, edge.from.point, edge.to.point);
  if (!f.fits)
    report_didnt_fit(panel, edge);
  return anchor(f.fits ? f.M + 2 * depth(h) * f.n : f.M, 2 * *tick_radius);
}

// joint_size gives at most 1.25 tick_radius, often less than the 1.08 hole
// radii from an octagon's centre to its corners: a row at that height would
// break the edge. The row lies deep enough for its holes to keep slot_web to
// the edge, as a tab's slot does, and at least 1.5 radii in.
double laced_joinery_t::depth(double h) const
{
  return std::max({h, 1.5 * *hole_radius, slot_web() + lace_hole_reach()});
}

double laced_joinery_t::lace_hole_reach() const { return *hole_radius / std::cos(std::numbers::pi / 8); }

void laced_joinery_t::perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                                          polys_t& holes)
{
  perforate_fold_edge_dashes(panel, part, edge, holes);
}

void rivet_joinery_t::perforate_fold_edge(const panel_ptr& panel, const std::shared_ptr<part_t>& part, int edge,
                                          polys_t& holes)
{
  perforate_fold_edge_dashes(panel, part, edge, holes);
}

gender_joinery_t::joint_t gender_joinery_t::joint(const flat_edge_t& edge) const
{
  joint_t j;
  const auto it = joint_map.find(edge);
  if (it != joint_map.end())
    j.info = it->second;
  j.frame = joint_frame(j.info.width, j.info.height, edge.from.point, edge.to.point);
  return j;
}

poly_t gender_joinery_t::border_profile(const panel_ptr& panel) { return joint_profile(panel, true); }

poly_t gender_joinery_t::joint_profile(const panel_ptr& panel, bool report)
{
  poly_t out;
  for (const flat_edge_t& e : panel->border_edges()) {
    out.push_back(e.from.point);
    if (panel_set->is_border_edge(e.halfedge / 2))
      continue;
    const joint_t j = joint(e);
    if (!j.frame.fits) {
      if (report)
        report_didnt_fit(panel, e);
      continue;
    }
    append_shape(out, j);
  }
  finish_profile(out);
  return out;
}

void diamond_joinery_t::append_shape(poly_t& out, const joint_t& j)
{
  append(out, {j.frame.minus_w, j.frame.outside, j.frame.plus_w});
}

vec_t<3> diamond_joinery_t::edge_label_anchor(const panel_ptr& panel, const flat_edge_t& edge)
{
  return anchor((edge.from.point + edge.to.point) / 2.0, joint_size(*panel, edge, true).first);
}

void puzzle_joinery_t::append_shape(poly_t& out, const joint_t& j)
{
  const joint_frame_t& f = j.frame;
  const bool knob = j.info.neighbour_governs;
  tags_.resize(out.size(), 2);  // the edge's start point
  const vec_t<2> T = knob ? f.outside : f.inside;
  out.push_back(f.minus_w);
  tags_.push_back(2);
  const vec_t<2> U = f.minus_w - f.M, V = T - f.M;
  for (const vec_t<2>& st : puzzle_knob(j.info.width / j.info.height)) {
    out.push_back(f.M + st.x() * U + st.y() * V);
    tags_.push_back(knob ? 0 : 1);
  }
  out.push_back(f.plus_w);
  tags_.push_back(2);
}

void puzzle_joinery_t::finish_profile(poly_t& out)
{
  tags_.resize(out.size(), 2);
  if (!out.empty()) {
    const poly_t grown = polygon_offset(out, *kerf / 2, false);
    for (std::size_t i = 0; i < out.size(); ++i)
      if (tags_[i] == 0)
        out[i] = grown[i];
  }
  tags_.clear();
}

vec_t<3> puzzle_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  const joint_t j = joint(edge);
  const double e = j.info.neighbour_governs && j.frame.fits ? 1 : 2.5;
  return anchor(j.frame.M + 0.5 * j.info.width * j.frame.u + e * j.info.height * j.frame.n, j.info.height);
}

// A flap is 4w wide, and wider where that leaves less than the slot's web
// beside its slot (a joint narrowed to keep it); but w may reach nearly a
// third of the edge, and flaps running past their edge's ends cross their
// neighbours' at the corners: the flap keeps half a joint width short of
// either end (still wider than its slot), the width it had before it was
// narrowed, so that narrowing never takes it nearer a corner.
static double flap_half_width(const joint_frame_t& f, const gender_info& info, double web)
{
  const double w = info.width;
  return std::min(w + std::max(w, web), f.half_length - 0.5 * std::max(w, info.unnarrowed_width));
}

void tab_joinery_t::append_shape(poly_t& out, const joint_t& j)
{
  const joint_frame_t& f = j.frame;
  const double h = j.info.height;
  if (j.info.neighbour_governs && !merging) {
    append(out, barbed_tab(f.minus_w, f.plus_w, *stock_depth, f.plus_w - f.M, f.minus_w - f.M, -h * f.n));
  } else {
    const double half = flap_half_width(f, j.info, slot_web());
    append(out, flap_outline(f.M - half * f.u, f.M + half * f.u, -h * f.n));
  }
}

// M + k h n with k = 0 on a fitting governed side, else 1.5; room w.
static vec_t<3> tab_anchor(const gender_info& info, const joint_frame_t& f)
{
  const double k = info.neighbour_governs && f.fits ? 0 : 1.5;
  return anchor(f.M + k * info.height * f.n, info.width);
}

vec_t<3> tab_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  const joint_t j = joint(edge);
  return tab_anchor(j.info, j.frame);
}

void multitab_joinery_t::append_shape(poly_t& out, const joint_t& j)
{
  if (!j.info.neighbour_governs)
    return;
  const joint_frame_t& f = j.frame;
  // A joint shorter than the spacing is one cell: its tab, centred, keeps
  // within the slot its partner cuts along the joint.
  const double L = 2 * j.info.width, S = std::min(*joint_spacing, L), fr = *multitab_fraction;
  const int K = std::max(1, static_cast<int>(L / S));
  const double margin = (L - S * K) / 2;
  const vec_t<2> U1 = f.u * (S * (1 - fr) / 2), U0 = -U1, D = -j.info.height * f.n;
  for (int i = 0; i < K; ++i) {
    const double a = margin + S * (i + (1 - fr) / 2), b = a + S * fr;
    append(out, barbed_tab(f.minus_w + a * f.u, f.minus_w + b * f.u, *tick_radius * 0.5, U1, U0, D));
  }
}

vec_t<3> multitab_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  const joint_t j = joint(edge);
  return tab_anchor(j.info, j.frame);
}

void tongue_joinery_t::append_shape(poly_t& out, const joint_t& j)
{
  if (!j.info.neighbour_governs)
    return;
  const joint_frame_t& f = j.frame;
  const vec_t<2> down = (1.5 * j.info.height + shift(j)) * f.n;
  append(out, {f.minus_w, f.minus_w - down, f.plus_w - down, f.plus_w});
}

vec_t<3> tongue_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  const joint_t j = joint(edge);
  return anchor(j.frame.M, j.info.width);
}

// The record's height comes from joint_size and is at most 1.25 tick_radius,
// often less than a hole radius: a hole there would break the edge and the
// tab's corner cuts would run back across each other. At 1.5 hole radii the
// octagon (1.08 radii to its corners) keeps material on every side, and the
// tab, 3 radii deep, still fits the narrow notches of cut-open vertices.
double rivet_joinery_t::depth(const joint_t& j) const { return std::max(j.info.height, 1.5 * *hole_radius); }

gender_joinery_t::joint_t rivet_joinery_t::joint(const flat_edge_t& edge) const
{
  joint_t j = gender_joinery_t::joint(edge);
  if (j.info.width < 1.5 * *hole_radius)
    j.frame.fits = false;
  return j;
}

void rivet_joinery_t::append_shape(poly_t& out, const joint_t& j)
{
  if (!j.info.neighbour_governs)
    return;
  const joint_frame_t& f = j.frame;
  const double R = *hole_radius, s = *perforate ? -1 : 1, h = depth(j);
  const vec_t<2> u = f.u, n = f.n, a = f.minus_w, b = f.plus_w;
  append(out, {a - s * R * u, a - R * n, a - 2 * h * n + R * n, a + R * u - 2 * h * n, b - R * u - 2 * h * n,
               b - 2 * h * n + R * n, b - h * n, b + s * R * u});
}

vec_t<3> rivet_joinery_t::edge_label_anchor(const panel_ptr&, const flat_edge_t& edge)
{
  const joint_t j = joint(edge);
  const double k = !j.frame.fits ? 0 : j.info.neighbour_governs ? (*perforate ? 1 : 0) : 2;
  return anchor(j.frame.M + k * depth(j) * j.frame.n, 2 * *tick_radius);
}

}  // namespace kerfwork::panel_joinery
