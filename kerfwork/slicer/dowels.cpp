/*
 * Builds the flat dowel pieces for the hole positions recorded in the parts, and draws the
 * relieved outlines used for both holes and pieces. make_dowels corrects the requested size,
 * collects sites through dowel_sites, lays a bar or a pair of cross halves for each to the right
 * of all parts, and appends them together as one slice. Material outlines run counter-clockwise
 * and holes clockwise, so a right turn marks a corner that the round tool cannot reach, and
 * dogbone_corners relieves exactly those.
 */
#include "kerfwork/slicer/dowels.h"

#include "kerfwork/base/log.h"
#include "kerfwork/geom/geom_helpers.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/split_polygons.h"
#include "kerfwork/slicer/make_slice.h"
#include "kerfwork/slicer/notch_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kerfwork::slicer {

namespace {

constexpr double half_sqrt2 = 0.7071067811865476;

// dogbone_corners leaves `relieved` empty when the radius is near zero, so the plain outline is
// used then.
void finish_outline(const poly_t& outline, double radius, polys_t& target)
{
  poly_t relieved;
  target.push_back(dogbone_corners(outline, relieved, radius) ? relieved : outline);
}

// The rectangle (clockwise) with the relief circles of its corners, merged
// where a side is too short for both of its reliefs to stay apart: each
// circle passes through its corner with its centre r inside along the
// diagonal, as dogbone_corners places it, so the union is what the tool's
// reliefs remove. Clockwise like the rectangle.
poly_t merged_reliefs(const poly_t& corners, double r)
{
  // Reversed to counter-clockwise to match the circles, whose sweep is positive; the corner loop
  // below still reads the clockwise original.
  polys_t shapes = {poly_t(corners.rbegin(), corners.rend())};
  const std::size_t n = corners.size();
  for (std::size_t i = 0; i < n; ++i) {
    const vec_t<2>& p = corners[i];
    const vec_t<2> d_in = normalized(p - corners[(i + n - 1) % n]);
    const vec_t<2> d_out = normalized(corners[(i + 1) % n] - p);
    poly_t circle;
    // Sixteen steps from a start square to the diagonal put the fourth vertex on the rectangle's
    // corner itself.
    append_arc(circle, p + (d_out - d_in) * (r * half_sqrt2), -(d_out + d_in) * (r * half_sqrt2), 16,
               2 * std::numbers::pi);
    circle.pop_back();  // the closing point repeats the first
    shapes.push_back(std::move(circle));
  }
  polys_t merged = polygon_union(shapes);
  poly_t outline = merged.empty() ? shapes.front() : merged.front();
  // The union may return several polygons; the one with the largest absolute area is taken as the
  // outline.
  for (const poly_t& poly : merged)
    if (std::abs(signed_poly_area(poly)) > std::abs(signed_poly_area(outline)))
      outline = poly;
  if (signed_poly_area(outline) > 0)
    std::reverse(outline.begin(), outline.end());
  return outline;
}

// The bar of width 2l from -o to o along y about x, its corners cut by c.
poly_t bar(double x, double l, double o, double c)
{
  // Counter-clockwise from the lower right. Here l and o are half sizes, so the bar is 2l wide and
  // 2o long.
  return {{x + l, -(o - c)}, {x + l, o - c}, {x + l - c, o}, {x - l + c, o},
          {x - l, o - c},    {x - l, -(o - c)}, {x - l + c, -o}, {x + l - c, -o}};
}

// The two interlocking halves of a cross dowel at x and x + g. Each has a
// slot of width 2m from one end to the middle; with tabs, each slot holds
// tabs at the height of the other piece's hole.
void cross_pieces(double x, double g, double l, double m, double o, double c, double d, double s, double r, bool tabs,
                  polys_t& out)
{
  // The slot opens at the bottom, y = -o, and ends at y = 0. The second half is slotted from the
  // top, so the two slide together until the slot ends meet.
  poly_t first = {{x + l - c, -o}, {x + l, -(o - c)}, {x + l, o - c}, {x + l - c, o}, {x - l + c, o},
                  {x - l, o - c},  {x - l, -(o - c)}, {x - l + c, -o}, {x - m, -o}};
  if (tabs)
    first.insert(first.end(), {{x - m, -(o - d)}, {x - m / 2, -(o - d)}, {x - m / 2, -(o - 2 * d)}, {x - m, -(o - 2 * d)}});
  first.insert(first.end(), {{x - m, 0}, {x + m, 0}});
  if (tabs)
    first.insert(first.end(), {{x + m, -(o - 2 * d)}, {x + m / 2, -(o - 2 * d)}, {x + m / 2, -(o - d)}, {x + m, -(o - d)}});
  first.push_back({x + m, -o});
  finish_outline(first, r, out);
  // Centred on the height of the second piece's tabs. With o = 2 and d = 0.5 both span y from 1 to
  // 1.5, around 1.25.
  if (tabs)
    rectangle_outline({x, o - 1.5 * d}, s, d, r, out);

  // x is a copy, so the caller has to step past this second piece itself.
  x += g;
  poly_t second = {{x + l - c, -o}, {x + l, -(o - c)}, {x + l, o - c}, {x + l - c, o}, {x + m, o}};
  if (tabs)
    second.insert(second.end(), {{x + m, o - d}, {x + m / 2, o - d}, {x + m / 2, o - 2 * d}, {x + m, o - 2 * d}});
  second.insert(second.end(), {{x + m, 0}, {x - m, 0}});
  if (tabs)
    second.insert(second.end(), {{x - m, o - 2 * d}, {x - m / 2, o - 2 * d}, {x - m / 2, o - d}, {x - m, o - d}});
  second.insert(second.end(), {{x - m, o}, {x - l + c, o}, {x - l, o - c}, {x - l, -(o - c)}, {x - l + c, -o}});
  finish_outline(second, r, out);
  if (tabs)
    rectangle_outline({x, -(o - 1.5 * d)}, s, d, r, out);
}

}  // namespace

std::vector<dowel_site_t> dowel_sites(const std::vector<std::shared_ptr<slice_t>>& slices, box_t<2>& box)
{
  box = box_t<2>();
  std::vector<dowel_site_t> sites;
  for (std::size_t i = 0; i < slices.size(); ++i)
    for (const auto& part : slices[i]->parts) {
      // Extended before the joint points are looked at, so parts without any dowel also keep the
      // pieces clear of them.
      box.extend(part->box);
      for (const vec_t<2>& p : part->joint_points) {
        const int at = static_cast<int>(i);
        // A hole is recorded once in each part it passes; matching by position folds those records
        // into one site whose range widens slice by slice.
        auto site = std::find_if(sites.begin(), sites.end(), [&](const dowel_site_t& s) {
          return std::abs(s.centre.x() - p.x()) < 1e-8 && std::abs(s.centre.y() - p.y()) < 1e-8;
        });
        if (site == sites.end())
          sites.push_back({p, at, at});
        else {
          site->first = std::min(site->first, at);
          site->last = std::max(site->last, at);
        }
      }
    }
  return sites;
}

bool dogbone_corners(const poly_t& outline, poly_t& target, double radius)
{
  if (std::abs(radius) < 1e-6)
    return false;
  const std::size_t n = outline.size();
  for (std::size_t i = 0; i < n; ++i) {
    const vec_t<2>& p = outline[i];
    const vec_t<2> d_in = normalized(p - outline[(i + n - 1) % n]);
    const vec_t<2> d_out = normalized(outline[(i + 1) % n] - p);
    // Negative means a right turn: heading (-1, 0) then (0, 1) gives -1. The circle's centre lies
    // on the cut-away side and the arc passes through the corner, meeting each side sqrt 2 radius
    // away from it.
    if (cross(d_in, d_out) < 0)
      append_arc(target, p + (d_out - d_in) * (radius * half_sqrt2), -(d_out + d_in) * (radius * half_sqrt2), 8,
                 -std::numbers::pi);
    else
      target.push_back(p);
  }
  return true;
}

void rectangle_outline(const vec_t<2>& c, double width, double height, double radius, polys_t& target)
{
  const double w = width / 2, h = height / 2;
  const poly_t corners = {{c.x() + w, c.y() - h}, {c.x() - w, c.y() - h}, {c.x() - w, c.y() + h}, {c.x() + w, c.y() + h}};
  const double side = std::min(width, height), r = std::abs(radius);
  // Each relief uses sqrt 2 r of a side, so two need 2 sqrt 2 r. With r = 0.0625, a shorter side
  // of 0.2 keeps them separate, 0.15 has them merged, and 0.1 stays sharp.
  if (r < 1e-6 || side >= 2 * std::numbers::sqrt2 * r * (1 + 1e-9) || side < 2 * r) {
    finish_outline(corners, side < 2 * r ? 0.0 : radius, target);
    return;
  }
  target.push_back(merged_reliefs(corners, r));
}

void cross_outline(const vec_t<2>& c, double arm_length, double arm_width, double radius, polys_t& target)
{
  const double e = arm_length / 2, f = arm_width / 2, x = c.x(), y = c.y();
  // Going clockwise, the eight arm-end corners turn right and are relieved, while the four inner
  // corners turn left and stay sharp.
  finish_outline({{x + f, y - f}, {x + f, y - e}, {x - f, y - e}, {x - f, y - f}, {x - e, y - f}, {x - e, y + f},
                  {x - f, y + f}, {x - f, y + e}, {x + f, y + e}, {x + f, y + f}, {x + e, y + f}, {x + e, y - f}},
                 radius, target);
}

void make_dowels(std::vector<std::shared_ptr<slice_t>>& slices, const prop_manager& props)
{
  int type = props.get<int>("dowel_sides");
  if (type != 12 && type != 13 && type != 14)
    return;
  const double s = props.get<double>("stock_depth");
  double d = props.get<double>("dowel_diameter");
  // Must agree with read_shape in the hole search. The kerf is added only there, which makes the
  // hole larger than the piece by that amount.
  if (s >= d) {
    printf_flush("dowel diameter is too small - modifying\n");
    d = s;
  }
  if (type == 12 && d < 2 * s) {
    printf_flush("can't fabricate a cross dowel this small - changing to slot\n");
    type = 13;
  }
  box_t<2> box;
  const std::vector<dowel_site_t> sites = dowel_sites(slices, box);
  if (sites.empty())
    return;

  const double r = props.get<double>("tool_diameter") / 2;
  // Half width, half slot width, corner cut and pitch. For d = 0.5 and s = 0.125 they are 0.25,
  // 0.0625, 0.03125 and 0.75, leaving 0.25 between neighbouring pieces.
  const double l = d / 2, m = s / 2, c = d / 16, g = 1.5 * d;
  polys_t pieces;
  double x = box.max.x();
  for (const dowel_site_t& site : sites) {
    x += g;
    // Half the distance between the end slices, so depth has to rise with list position. Depths
    // 0.125 and 1.125 give 0.5.
    const double o = (slices[site.last]->depth - slices[site.first]->depth) / 2;
    if (type == 12) {
      // Tabs need length, as 5l is 2.5 d and they reach 2 d in from the end, and their step of m /
      // 2 must exceed the sqrt 2 r that a relief uses.
      const bool tabs = o >= 5 * l && m / 2 > std::numbers::sqrt2 * r;
      cross_pieces(x, g, l, m, o, c, d, s, r, tabs, pieces);
      x += g;
    } else {
      pieces.push_back(bar(x, l, o, c));
    }
  }
  const double depth = props.get<double>("slice_depth");
  // Appended only after the loop, since the sites index into `slices`; the size passed here is the
  // new slice's own position.
  auto slice = make_slice("Dowel", mat_t<3>::id(), static_cast<int>(slices.size()), depth, pieces, props);
  slice->path_position = depth;
  slices.push_back(std::move(slice));
}

}  // namespace kerfwork::slicer
