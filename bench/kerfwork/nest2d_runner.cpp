/*
 * Turns polygon shapes into libnest2d items in integer coordinates, nests them on sheets and
 * returns a sheet count only once the placement has passed a check. The no-fit-polygon placer runs
 * first on a copy of the items. If it throws, or its result fails the check, the bottom-left
 * placer gets the untouched items. When that fails too, one exception carries both messages.
 */
#include "nest2d_runner.h"

#include <libnest2d/libnest2d.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

using namespace libnest2d;

// Sheets used, after checking that every item lies on a sheet, inside it,
// and that no two items' boxes on a sheet overlap (a sheet count from
// stacked parts would mean nothing).
std::size_t checked_sheet_count(const std::vector<Item>& items, Coord width, Coord height)
{
  int last = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].binId() < 0)
      throw std::runtime_error("a part was left unplaced");
    last = std::max(last, items[i].binId());
    const Box a = items[i].boundingBox();
    // Coordinates are whole millionths of an inch, so the slack of 2 units absorbs rounding.
    if (getX(a.minCorner()) < -2 || getY(a.minCorner()) < -2 || getX(a.maxCorner()) > width + 2 ||
        getY(a.maxCorner()) > height + 2)
      throw std::runtime_error("a part lies off its sheet");
    for (std::size_t j = 0; j < i; ++j) {
      if (items[j].binId() != items[i].binId())
        continue;
      const Box b = items[j].boundingBox();
      const Coord w = std::min(getX(a.maxCorner()), getX(b.maxCorner())) - std::max(getX(a.minCorner()), getX(b.minCorner()));
      const Coord h = std::min(getY(a.maxCorner()), getY(b.maxCorner())) - std::max(getY(a.minCorner()), getY(b.minCorner()));
      // Boxes of interlocking parts may overlap, so only an overlap above half the smaller box
      // counts as stacked: boxes of 10 x 10 and 4 x 4 sharing 4 x 2 give 8, not above 8, and pass.
      if (w > 0 && h > 0 && double(w) * double(h) > 0.5 * std::min(a.area(), b.area()))
        throw std::runtime_error("parts " + std::to_string(j) + " and " + std::to_string(i) + " stacked on sheet " +
                                 std::to_string(items[i].binId()));
    }
  }
  // Sheet ids start at 0, so the highest id plus one is the count; with no items it is -1 + 1 = 0.
  return std::size_t(last + 1);
}

}  // namespace

std::size_t nest2d_sheet_count(const std::vector<std::vector<std::vector<std::array<double, 2>>>>& shapes,
                               double width, double height, double distance)
{
  // 0.25 inches becomes 250000 units.
  const auto coord = [](double v) { return ClipperLib::cInt(std::llround(v * 1e6)); };
  std::vector<Item> items;
  for (const auto& polygons : shapes) {
    PolygonImpl shape;
    for (std::size_t k = 0; k < polygons.size(); ++k) {
      // Clipper paths, outlines clockwise and closed, as libnest2d wants them.
      ClipperLib::Path path;
      for (const auto& p : polygons[k])
        path.push_back({coord(p[0]), coord(p[1])});
      // Repeating the first point closes the path, so each polygon needs at least one point.
      // Reversing then turns outlines clockwise and holes counter-clockwise.
      path.push_back(path.front());
      ClipperLib::ReversePath(path);
      if (k == 0)
        shape.Contour = path;
      else
        shape.Holes.push_back(path);
    }
    items.emplace_back(shape);
  }
  const Box sheet(coord(width), coord(height));
  std::string why;
  try {
    // Nesting writes sheet ids and positions into the items it is given, so the copy leaves the
    // originals unplaced for the second attempt.
    std::vector<Item> nfp = items;
    NestConfig<NfpPlacer, FirstFitSelection> config;
    config.placer_config.parallel = false;  // the kerfwork layouts use one thread
    nest(nfp, sheet, coord(distance), config);
    return checked_sheet_count(nfp, sheet.width(), sheet.height());
  } catch (const std::exception& e) {
    why = std::string("no-fit-polygon placer: ") + e.what();
  }
  try {
    nest<BottomLeftPlacer, FirstFitSelection>(items, sheet, coord(distance));
    return checked_sheet_count(items, sheet.width(), sheet.height());
  } catch (const std::exception& e) {
    throw std::runtime_error(why + "; bottom-left placer: " + e.what());
  }
}
