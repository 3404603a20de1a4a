// Kerf offsets (part_t::offset_polygons) of outlines that keep their finest
// points, as a run with a tool diameter leaves them: a point on the line of
// its two edges beside a concave corner. Each result is held to the offset's
// definition by brute force (its boundary lies the distance away from the
// outline, nowhere nearer), to Boost.Geometry's buffer of the same polygon
// (mitred corners), and to the plan: printed to the DXF's six decimals of an
// inch, every outline a closed loop that neither crosses nor touches itself
// nor turns back along itself.

#include "kerfwork/geom/part.h"

#include "kerfwork/geom/boost_geometry.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/geom/tests/polygon_fixtures.h"
#include "testing/plan_outlines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>

namespace kerfwork {
namespace {

namespace bg = boost::geometry;
using bg_point = bg::model::d2::point_xy<double>;
using bg_polygon = bg::model::polygon<bg_point>;  // clockwise outer ring
using bg_multi = bg::model::multi_polygon<bg_polygon>;

// A kerf of 0.3 mm, as inches.
const double half_kerf = 0.15 / 25.4;

double distance_to_segment(const vec_t<2>& p, const vec_t<2>& a, const vec_t<2>& b)
{
  const vec_t<2> d = b - a;
  const double l2 = dot(d, d);
  const double t = l2 > 0 ? std::clamp(dot(p - a, d) / l2, 0.0, 1.0) : 0.0;
  return length(p - (a + t * d));
}

double distance_to_outline(const vec_t<2>& p, const polys_t& polys)
{
  double best = HUGE_VAL;
  for (const poly_t& poly : polys)
    for (std::size_t i = 0; i < poly.size(); ++i)
      best = std::min(best, distance_to_segment(p, poly[i], poly[(i + 1) % poly.size()]));
  return best;
}

// The first point of the offset outline (a corner, or an edge's point at
// each tenth) nearer to the input outline than the offset distance, by more
// than a hundred thousandth of it (the region arithmetic jitters points by a
// billionth of the model's size); "" when there is none.
std::string nearer_than_offset(const polys_t& offset, const polys_t& input, double distance)
{
  for (const poly_t& poly : offset)
    for (std::size_t i = 0; i < poly.size(); ++i)
      for (int k = 0; k < 10; ++k) {
        const vec_t<2> p = poly[i] + (k / 10.0) * (poly[(i + 1) % poly.size()] - poly[i]);
        const double d = distance_to_outline(p, input);
        if (d < distance * (1 - 1e-5)) {
          char text[120];
          std::snprintf(text, sizeof text, "(%.9f, %.9f) is %.3g from the outline", p.x(), p.y(), d);
          return text;
        }
      }
  return "";
}

bg_polygon to_boost(const poly_t& outline)
{
  // Boost's default polygon is clockwise and closed.
  bg_polygon out;
  for (auto p = outline.rbegin(); p != outline.rend(); ++p)
    out.outer().emplace_back(p->x(), p->y());
  out.outer().emplace_back(outline.back().x(), outline.back().y());
  return out;
}

// Boost.Geometry's buffer of the outline, corners mitred with limit 2.
bg_multi boost_buffer(const poly_t& outline, double distance)
{
  bg_multi input{to_boost(outline)}, out;
  bg::buffer(input, out, bg::strategy::buffer::distance_symmetric<double>(distance),
             bg::strategy::buffer::side_straight(), bg::strategy::buffer::join_miter(2),
             bg::strategy::buffer::end_flat(), bg::strategy::buffer::point_square());
  return out;
}

double distance_to_boost_outline(const vec_t<2>& p, const bg_multi& region)
{
  double best = HUGE_VAL;
  for (const bg_polygon& poly : region)
    for (std::size_t i = 0; i + 1 < poly.outer().size(); ++i) {
      const bg_point &a = poly.outer()[i], &b = poly.outer()[i + 1];
      best = std::min(best, distance_to_segment(p, {a.x(), a.y()}, {b.x(), b.y()}));
    }
  return best;
}

// The outlines as a plan prints them: placed on a sheet, every coordinate
// written with six decimals, each edge a LINE of the cut layer.
test::dxf_drawing printed(const polys_t& polys, const vec_t<2>& place)
{
  const auto digits = [](double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", v);
    return std::strtod(text, nullptr);
  };
  test::dxf_drawing drawing;
  for (const poly_t& poly : polys)
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const vec_t<2> a = poly[i] + place, b = poly[(i + 1) % poly.size()] + place;
      drawing.lines.push_back({"tool_path", 5, {digits(a.x()), digits(a.y())}, {digits(b.x()), digits(b.y())}});
    }
  return drawing;
}

// A piece of a real outline (a slice of a scanned head, in inches) closed by
// three points, so that the piece's side of the outline stays inside.
poly_t closed_piece(poly_t piece, std::initializer_list<vec_t<2>> closing)
{
  piece.insert(piece.end(), closing.begin(), closing.end());
  return piece;
}

struct kerf_case {
  const char* name;
  poly_t outline;  // counter-clockwise
};

std::vector<kerf_case> kerf_cases()
{
  // A step: up the side x = 0, then right along y = 0 through a point 0.002
  // on (a ten-millionth off the line, as a slicer's points are), shorter than the
  // offset moves the concave corner along it.
  const poly_t step = {{-1, -1}, {0, -1}, {0, 0}, {0.002, -1e-7}, {1, 0}, {1, 1}, {-1, 1}};
  const poly_t step_up = {{-1, -1}, {0, -1}, {0, 0}, {0.002, 1e-7}, {1, 0}, {1, 1}, {-1, 1}};
  // The point before the concave corner: down the side x = 0 through a point
  // 0.002 above the corner, then left along y = 0.
  const poly_t mirrored = {{1, 1}, {0, 1}, {0, 0.002}, {1e-7, 0}, {-1, 0}, {-1, -1}, {1, -1}};
  // A concave corner with a point on the line of each side, both within
  // the offset distance of it: two spurs meet at the corner.
  const poly_t corner = {{-1, -1}, {0, -1}, {1e-7, -0.002}, {0, 0}, {0.002, -1e-7}, {1, 0}, {1, 1}, {-1, 1}};
  // The head's slice, sheet 1: a step whose short edge ends on the line of
  // the next.
  const poly_t head_step = closed_piece({{-1.435576899, -5.905511868},
                                         {-1.432349209, -5.905511851},
                                         {-1.294153560, -5.905511853},
                                         {-1.285995942, -5.905511857},
                                         {-1.221028582, -5.905511850},
                                         {-1.221028571, -5.905415487},
                                         {-1.221028838, -5.872884741},
                                         {-1.220977163, -5.872884743},
                                         {-1.201938541, -5.872884762},
                                         {-1.201938528, -5.813146438},
                                         {-1.201939425, -5.481358997},
                                         {-1.199451703, -5.481358995},
                                         {-1.184798442, -5.481359007},
                                         {-1.184798438, -5.474215870},
                                         {-1.184798436, -5.350850580}},
                                        {{-1.184798436, -5.2}, {-1.5, -5.2}, {-1.5, -5.905511868}});
  // The head's slice, sheet 3: a side running down into a concave corner
  // through a point 0.0009 before it.
  const poly_t head_turn = closed_piece({{0.793910790, -4.838630026},
                                         {0.782460843, -4.915174197},
                                         {0.780875193, -4.947302570},
                                         {0.777061402, -5.024579043},
                                         {0.777061402, -5.179074628},
                                         {0.777061401, -5.338322246},
                                         {0.777061402, -5.343472120},
                                         {0.777061450, -5.348621973},
                                         {0.771042323, -5.371653727},
                                         {0.770820361, -5.372503766},
                                         {0.752794425, -5.390591442},
                                         {0.752125494, -5.391260695},
                                         {0.728902545, -5.397336510},
                                         {0.728150174, -5.397532930},
                                         {0.718641119, -5.397532921},
                                         {0.433704243, -5.397532874},
                                         {0.411071457, -5.391611299}},
                                        {{0.411071457, -5.6}, {0.9, -5.6}, {0.9, -4.838630026}});
  // The head's slice, sheet 2: two edges a ten-thousandth long on a convex
  // bend between concave corners, each turned back by the offset: the loop
  // they make with their neighbours came out as a hole 0.01 mm across.
  const poly_t head_bend = closed_piece({{0.080117504, 1.609742448},
                                         {0.143472462, 1.573249584},
                                         {0.148941335, 1.569295670},
                                         {0.216437241, 1.506162950},
                                         {0.216511564, 1.506080957},
                                         {0.216567541, 1.505984044},
                                         {0.268952885, 1.424797267},
                                         {0.270933882, 1.418626856},
                                         {0.298145244, 1.340629880}},
                                        {{0.5, 1.340629880}, {0.5, 1.7}, {0.080117504, 1.7}});
  return {{"step", step},
          {"step, the point above the line", step_up},
          {"mirrored step", mirrored},
          {"corner", corner},
          {"head, sheet 1", head_step},
          {"head, sheet 3", head_turn},
          {"head, sheet 2", head_bend}};
}

TEST(KerfOffset, ConcaveCornerBesideAPointOnALine)
{
  for (const kerf_case& k : kerf_cases()) {
    ASSERT_GT(signed_poly_area(k.outline), 0) << k.name;
    // As an outline and, turned about, as a hole (which the offset shrinks).
    for (const bool hole : {false, true}) {
      const std::string name = std::string(k.name) + (hole ? ", hole" : "");
      part_t part(0, 0);
      const poly_t input = hole ? test::reversed(k.outline) : k.outline;
      if (hole)
        part.install_polygon(test::square(-10, -10, 10, 10), vec_t<3>(0, 0, 1), 0);
      part.install_polygon(input, vec_t<3>(0, hole ? 1 : 0, hole ? 0 : 1), 0);
      part.offset_polygons(half_kerf);

      // The offset's boundary nowhere nearer to the input than the distance.
      polys_t offset = part.polygons;
      if (hole)
        offset.erase(offset.begin());  // the square around
      ASSERT_EQ(offset.size(), 1u) << name;
      EXPECT_EQ(nearer_than_offset(offset, {input}, half_kerf), "") << name;

      // The same region as Boost.Geometry's buffer: its area, and every
      // corner of ours on Boost's outline.
      const bg_multi oracle = boost_buffer(k.outline, hole ? -half_kerf : half_kerf);
      ASSERT_EQ(oracle.size(), 1u) << name;
      const double area = std::abs(signed_poly_area(offset[0]));
      // Boost's outline strays by up to 3e-5 where it swallows edges a
      // ten-thousandth long (nearer to the outline than the distance) and
      // where it leaves out the mitre of a corner turning by a few degrees;
      // ours keep the distance there (the check above).
      EXPECT_NEAR(area, bg::area(oracle), 1e-5 * area) << name;
      double farthest = 0;
      for (const vec_t<2>& p : offset[0])
        farthest = std::max(farthest, distance_to_boost_outline(p, oracle));
      EXPECT_LT(farthest, 1e-4) << name;

      // Printed: a closed loop that neither crosses nor touches itself, nor
      // turns back along itself.
      const test::dxf_drawing plan = printed(offset, {20, 20});
      EXPECT_EQ(quillon::test::partOutlineProblems(plan, 40, 40, 0, 0), "") << name;
      EXPECT_EQ(quillon::test::outlineTurnBack(plan), "") << name;
    }
  }
}

// A quarter circle of radius 1 as a staircase of n steps (up, then left),
// as a slicer's outline of a terraced surface: corners convex and concave
// in turn, about half the steps with a point on the line of each edge, and
// those corners and points a ten-millionth off (seeded).
poly_t staircase(int n, std::mt19937& rng)
{
  std::uniform_real_distribution<double> u(0, 1);
  const auto hair = [&] { return 1e-7 * (u(rng) - 0.5); };
  poly_t p{{0, 0}};
  vec_t<2> last(1, 0);
  for (int i = 1; i <= n; ++i) {
    const double a = 0.5 * std::numbers::pi * i / n;
    const vec_t<2> q = i == n ? vec_t<2>(0, 1) : vec_t<2>(std::cos(a), std::sin(a));
    vec_t<2> corner(last.x(), q.y());
    const bool noisy = length(corner - last) > 1e-4 && length(q - corner) > 1e-4;
    if (noisy)
      corner += vec_t<2>(hair(), hair());
    p.push_back(last);
    if (noisy && u(rng) < 0.5)
      p.push_back(last + u(rng) * (corner - last) + vec_t<2>(hair(), 0));
    p.push_back(corner);
    if (noisy && u(rng) < 0.5)
      p.push_back(corner + u(rng) * (q - corner) + vec_t<2>(0, hair()));
    last = q;
  }
  p.push_back(last);
  return p;
}

TEST(KerfOffset, TerracedOutlinesKeepTheDistance)
{
  // Steps from 0.007 to 0.04 long against a kerf's half of 0.0059, grown
  // and shrunk: one outline, every point of it the distance away.
  std::mt19937 rng(11);
  for (int k = 0; k < 12; ++k) {
    const int n = 40 + 15 * k;
    const poly_t outline = staircase(n, rng);
    ASSERT_GT(signed_poly_area(outline), 0) << n;
    for (const double distance : {half_kerf, -half_kerf}) {
      part_t part(0, 0);
      part.install_polygon(outline, vec_t<3>(0, 0, 1), 0);
      part.offset_polygons(distance);
      EXPECT_EQ(part.polygons.size(), 1u) << n << " steps, " << distance;
      EXPECT_EQ(nearer_than_offset(part.polygons, {outline}, std::abs(distance)), "") << n << " steps, " << distance;
    }
  }
}

}  // namespace
}  // namespace kerfwork
