#pragma once
// Parts for the layout tests: rectangles, L-shapes, rings and stars, each a
// blue outline (with green holes) placed away from the origin, so that the
// layouts must place them by their box corner.

#include "kerfwork/geom/part.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace kerfwork::test {

inline const vec_t<3> outline_blue(0, 0, 1);
inline const vec_t<3> hole_green(0, 1, 0);

inline std::shared_ptr<part_t> polygon_part(const std::string& name, const polys_t& polygons)
{
  auto part = std::make_shared<part_t>(100, 0);
  part->name = name;
  for (std::size_t i = 0; i < polygons.size(); ++i)
    part->install_polygon(polygons[i], i == 0 ? outline_blue : hole_green, 0);
  return part;
}

inline poly_t rectangle(double x, double y, double w, double h)
{
  return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

inline std::shared_ptr<part_t> rectangle_part(const std::string& name, double w, double h)
{
  return polygon_part(name, {rectangle(3, 5, w, h)});
}

// An L of outer size w x h whose arms are t wide.
inline poly_t l_shape(double w, double h, double t)
{
  return {{3, 5}, {3 + w, 5}, {3 + w, 5 + t}, {3 + t, 5 + t}, {3 + t, 5 + h}, {3, 5 + h}};
}

// A star (or, with inner == outer, a regular polygon) about (cx, cy), points
// counter-clockwise.
inline poly_t star(double cx, double cy, double outer, double inner, int points)
{
  poly_t poly;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = 3.14159265358979323846 * i / points;
    const double r = i % 2 ? inner : outer;
    poly.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return poly;
}

inline poly_t reversed(poly_t poly) { return poly_t(poly.rbegin(), poly.rend()); }

// About 40 parts of mixed shapes that each fit a 16 x 12 sheet: rectangles,
// L-shapes, rings (a 24-gon with a hole), stars and plates with a hole.
inline std::vector<std::shared_ptr<part_t>> mixed_parts(int count, unsigned seed)
{
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> size(0.8, 3.5);
  std::vector<std::shared_ptr<part_t>> parts;
  for (int i = 0; i < count; ++i) {
    const std::string name = "p" + std::to_string(100 + i);
    const double a = size(gen), b = size(gen);
    switch (i % 5) {
    case 0: parts.push_back(polygon_part(name, {rectangle(2, 1, a, b)})); break;
    case 1: parts.push_back(polygon_part(name, {l_shape(a + 0.5, b + 0.5, 0.5)})); break;
    case 2: {
      const double r = 0.5 * std::max(a, b);
      parts.push_back(polygon_part(name, {star(4, 4, r, r, 12), reversed(star(4, 4, 0.5 * r, 0.5 * r, 12))}));
      break;
    }
    case 3: parts.push_back(polygon_part(name, {star(4, 4, 0.6 * a, 0.3 * a, 5)})); break;
    default:
      parts.push_back(polygon_part(name, {rectangle(1, 1, a, b), reversed(rectangle(1 + a / 4, 1 + b / 4, a / 2, b / 2))}));
    }
  }
  return parts;
}

}  // namespace kerfwork::test


#include "testing/temp_folder.h"

namespace kerfwork::test {

// A file name in a test's folder, as the engine's string paths take it.
inline std::string in(const quillon::test::TempFolder& folder, const std::string& name)
{
  return (folder / name).string();
}

}  // namespace kerfwork::test
