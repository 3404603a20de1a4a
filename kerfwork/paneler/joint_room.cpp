#include "kerfwork/paneler/joint_room.h"

#include "kerfwork/geom/polygon.h"
#include "kerfwork/mesh/mesh_measures.h"
#include "kerfwork/paneler/joinery.h"

#include <algorithm>
#include <cmath>

namespace kerfwork::panel_joinery {

namespace {

vec_t<2> left_of(const vec_t<2>& d) { return {-d.y(), d.x()}; }

// An edge's frame: x along it from M, y into the panel.
struct frame_t {
  vec_t<2> M, u, n;
  vec_t<2> operator()(const vec_t<2>& p) const { return {dot(p - M, u), dot(p - M, n)}; }
};

// The part of the framed segment a-b within |x| <= w; false when none.
bool clip_to_strip(vec_t<2>& a, vec_t<2>& b, double w)
{
  const double x0 = a.x(), x1 = b.x();
  if ((x0 < -w && x1 < -w) || (x0 > w && x1 > w))
    return false;
  const auto at = [&](double x) { return a + ((x - x0) / (x1 - x0)) * (b - a); };
  const vec_t<2> from = x0 < -w ? at(-w) : x0 > w ? at(w) : a;
  const vec_t<2> to = x1 < -w ? at(-w) : x1 > w ? at(w) : b;
  a = from;
  b = to;
  return true;
}

// Where the bisector of the corner at `corner` (between the edges running
// in along `in` and out along `out`) first comes within the strip, as the
// distance from the edge line on the side the border turns away from; none
// when the border runs straight on or back, or the bisector leans away.
void limit_by_corner(const frame_t& f, double w, const vec_t<2>& corner, const vec_t<2>& in, const vec_t<2>& out,
                     edge_room_t& room)
{
  const vec_t<2> sum = left_of(in) + left_of(out);
  const double turn = cross(in, out);
  if (length(sum) < 1e-9 || turn == 0)
    return;
  // A left turn is a spike (its inside is shared), a right one a notch.
  const vec_t<2> bisector = (turn > 0 ? 1.0 : -1.0) * normalized(sum);
  const vec_t<2> c = f(corner), b(dot(bisector, f.u), dot(bisector, f.n));
  double t = 0;
  if (std::abs(c.x()) > w) {
    const double towards = c.x() > 0 ? -b.x() : b.x();
    if (towards <= 0)
      return;
    t = (std::abs(c.x()) - w) / towards;
  }
  double& side = turn > 0 ? room.inside : room.outside;
  side = std::min(side, t * std::abs(b.y()));
}

}  // namespace

double unfolding_hair(const panel_t& panel)
{
  if (!panel.mesh)
    return 0;
  const vec_t<3> size = mesh_bounding_box(*panel.mesh).dims();
  return 1e-6 * std::max({size.x(), size.y(), size.z()});
}

double unfolding_hair_t::operator()(const panel_t& panel)
{
  if (!mesh_ || panel.mesh != mesh_) {
    mesh_ = panel.mesh;
    hair_ = unfolding_hair(panel);
  }
  return hair_;
}

panel_outline_t::panel_outline_t(const panel_t& panel, double hair) : edges_(panel.border_edges()), hair_(hair)
{
  poly_t outline;
  for (const flat_point_t& p : panel.border)
    outline.push_back(p.point);
  tree_ = polygon_segment_tree({outline});
  for (std::size_t i = 0; i < edges_.size(); ++i)
    index_.emplace(edges_[i].halfedge, i);
}

const flat_edge_t* panel_outline_t::edge(int halfedge) const
{
  const auto it = index_.find(halfedge);
  return it == index_.end() ? nullptr : &edges_[it->second];
}

std::pair<const flat_edge_t*, const flat_edge_t*> panel_outline_t::neighbours(const flat_edge_t& e) const
{
  const auto it = index_.find(e.halfedge);
  if (it == index_.end() || edges_[it->second].from.point != e.from.point || edges_[it->second].to.point != e.to.point)
    return {nullptr, nullptr};
  const std::size_t i = it->second, n = edges_.size();
  return {&edges_[(i + n - 1) % n], &edges_[(i + 1) % n]};
}

edge_room_t panel_outline_t::room(const flat_edge_t& edge, const vec_t<2>& M, double half_width, double depth,
                                  edge_corners_t corners) const
{
  const vec_t<2> A = edge.from.point, B = edge.to.point;
  const vec_t<2> u = segment_direction(A, B);
  const frame_t f{M, u, left_of(u)};
  const double w = std::max(half_width, 0.0), d = std::max(depth, 0.0);
  box_t<2> strip;
  for (const double x : {-w, w})
    for (const double y : {-d, d})
      strip.extend(M + x * f.u + y * f.n);
  std::vector<const abb_tree_t<2, 1>::leaf_t*> near;
  tree_->query_box(strip, near);
  edge_room_t gap{d, d};
  for (const auto* leaf : near) {
    const segment_t& s = leaf->element;
    if (s.p0 == A && s.p1 == B)
      continue;
    vec_t<2> a = f(s.p0), b = f(s.p1);
    if (!clip_to_strip(a, b, w))
      continue;
    const double lo = std::min(a.y(), b.y()), hi = std::max(a.y(), b.y());
    if (lo <= hair_ && hi >= -hair_)
      return {0, 0};
    if (hi < 0)
      gap.outside = std::min(gap.outside, -hi);
    else
      gap.inside = std::min(gap.inside, lo);
  }
  edge_room_t room{std::min(d, joint_room_share * gap.outside), std::min(d, joint_room_share * gap.inside)};
  const auto [before, after] = neighbours(edge);
  if (before && corners.from)
    limit_by_corner(f, w, A, segment_direction(before->from.point, before->to.point), u, room);
  if (after && corners.to)
    limit_by_corner(f, w, B, u, segment_direction(after->from.point, after->to.point), room);
  return room;
}

}  // namespace kerfwork::panel_joinery
