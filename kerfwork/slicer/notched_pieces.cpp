#include "kerfwork/slicer/notched_pieces.h"

#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace kerfwork::slicer {

namespace {

// The first pair (i, j), i < j, of points of the loop that are not
// neighbours and lie closer than `tolerance`; (0, 0) when there is none.
std::pair<std::size_t, std::size_t> touching_points(const poly_t& loop, double tolerance)
{
  const std::size_t n = loop.size();
  std::vector<std::size_t> by_x(n);
  std::iota(by_x.begin(), by_x.end(), 0);
  std::sort(by_x.begin(), by_x.end(), [&](std::size_t a, std::size_t b) { return loop[a].x() < loop[b].x(); });
  for (std::size_t a = 0; a < n; ++a)
    for (std::size_t b = a + 1; b < n && loop[by_x[b]].x() - loop[by_x[a]].x() < tolerance; ++b) {
      const std::size_t i = std::min(by_x[a], by_x[b]), j = std::max(by_x[a], by_x[b]);
      const bool neighbours = j - i < 2 || (i == 0 && j == n - 1);
      if (!neighbours && length(loop[i] - loop[j]) < tolerance)
        return {i, j};
    }
  return {0, 0};
}

// The loop starting half way round, away from the point where it was cut,
// which lies on the boundary of the loop on its other side.
poly_t starting_half_way(const poly_t& loop)
{
  poly_t out(loop.begin() + loop.size() / 2, loop.end());
  out.insert(out.end(), loop.begin(), loop.begin() + loop.size() / 2);
  return out;
}

// Appends the pieces of one loop, cutting it where it meets itself.
bool cut_loop(const poly_t& loop, double tolerance, polys_t& out)
{
  bool cut = false;
  std::vector<std::pair<poly_t, bool>> pending{{loop, false}};
  while (!pending.empty()) {
    auto [piece, was_cut] = std::move(pending.back());
    pending.pop_back();
    if (piece.size() < 3)
      continue;
    const auto [i, j] = touching_points(piece, tolerance);
    if (i == j) {
      out.push_back(was_cut ? starting_half_way(piece) : std::move(piece));
      continue;
    }
    cut = true;
    poly_t rest(piece.begin() + j, piece.end());
    rest.insert(rest.end(), piece.begin(), piece.begin() + i);
    pending.emplace_back(std::move(rest), true);
    pending.emplace_back(poly_t(piece.begin() + i, piece.begin() + j), true);
  }
  return cut;
}

}  // namespace

polys_t cut_touching_loops(const polys_t& polys, double tolerance)
{
  polys_t out;
  bool cut = false;
  for (const poly_t& poly : polys)
    cut = cut_loop(poly, tolerance, out) || cut;
  return cut ? out : polys;
}

std::vector<polys_t> material_pieces(const polys_t& polys, double min_area, double tolerance)
{
  std::vector<std::pair<double, polys_t>> pieces;
  for (const auto& part : polygons_to_parts(cut_touching_loops(polys, tolerance), 0, 0, 0)) {
    const double area = signed_area(part->polygons);
    if (area > min_area)
      pieces.emplace_back(area, std::move(part->polygons));
  }
  std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<polys_t> out;
  for (auto& piece : pieces)
    out.push_back(std::move(piece.second));
  return out;
}

}  // namespace kerfwork::slicer
