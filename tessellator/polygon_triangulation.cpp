/*
 * Cuts one polygon into index triangles in two independent ways. The ear clipper keeps the
 * remaining corners as a list of point indices and removes one per cut, with a fan as its way out
 * when no corner qualifies. The greedy splitter starts with one chain holding the whole polygon,
 * walks the diagonals from short to long and replaces the chain a legal diagonal lies in by two
 * smaller ones; it succeeds when only chains of three are left.
 */
#include "tessellator/polygon_triangulation.h"

#include "tessellator/planar_predicates.h"
#include "tessellator/tessellation_records.h"
#include "tessellator/tt_dump.h"

#include "platform/geomkit/point_in_polygon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>

namespace zeTess {

using zeLinear::Point;
using zeLinear::Point2;

namespace {

// --- Ear clipping ------------------------------------------------------------

// Appends the fan (W0, W[t], W[t + 1]).
void fanPolygon(const ze::vector<std::int32_t>& polygon, ze::vector<std::int32_t>& triangles)
{
  // Fewer than three indices give nothing; {4, 5, 7, 8} gives (4, 5, 7) and (4, 7, 8).
  for (std::size_t t = 1; t + 1 < polygon.size(); ++t) triangles.insert(triangles.end(), {polygon[0], polygon[t], polygon[t + 1]});
}

// --- Greedy split ------------------------------------------------------------

ze::vector<impl::tessTriangleCandidateEdgeRef> collectCandidates(const ze::vector<Point>& points3d)
{
  ze::vector<impl::tessTriangleCandidateEdgeRef> candidates;
  const std::int32_t n = static_cast<std::int32_t>(points3d.size());
  for (std::int32_t i = 0; i < n; ++i) {
    // Sides are no candidates: j starts two past i, and for i = 0 it stops at n - 2 because (0, n
    // - 1) is the closing side. Five points give (0, 2), (0, 3), (1, 3), (1, 4) and (2, 4); three
    // points give none.
    const std::int32_t last = i == 0 ? n - 2 : n - 1;
    for (std::int32_t j = i + 2; j <= last; ++j) {
      const Point& a = points3d[static_cast<std::size_t>(i)];
      const Point& b = points3d[static_cast<std::size_t>(j)];
      if (zeLinear::equivalent(a, b)) continue;
      candidates.emplace_back(new impl::tessTriangleCandidateEdge(i, j, zeLinear::distance2(a, b)));
    }
  }
  // Stable, so that diagonals of equal length stay in index order and the split of a regular shape
  // is reproducible.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const auto& x, const auto& y) { return x->squaredLength < y->squaredLength; });
  return candidates;
}

}  // namespace

// ---------------------------------------------------------------------------

void Tess2dTriangulate::init()
{
  polygon_.clear();
  convex_.clear();
  reflex_.clear();
  collinear_.clear();
  ears_.clear();
}

// i, j and k are positions in polygon_, not point indices; only the corners still in polygon_ can
// block the ear.
bool Tess2dTriangulate::isEar(const ze::vector<Point2>& points, std::size_t i, std::size_t j, std::size_t k) const
{
  const auto at = [&](std::size_t position) -> const Point2& {
    return points[static_cast<std::size_t>(polygon_[position])];
  };
  const Point2 &a = at(i), &b = at(j), &c = at(k);
  const double area = area2d(a, b, c);
  if ((counterClockwise_ ? area <= 0 : area >= 0) || std::abs(area) < zeLinear::epsilonTol) return false;
  // The slack grows with the ear: at a doubled area of 2, a point is outside a side only when it
  // spans a doubled area of at least 2e-5 with it on the wrong side. Anything nearer counts as on
  // the side and blocks the ear.
  const double limit = 1e-5 * std::abs(area);
  const auto wrongSide = [&](double value) { return counterClockwise_ ? value <= -limit : value >= limit; };
  for (std::size_t q = 0; q < polygon_.size(); ++q) {
    if (q == i || q == j || q == k) continue;
    const Point2& p = at(q);
    if (!wrongSide(area2d(p, b, c)) && !wrongSide(area2d(p, c, a)) && !wrongSide(area2d(p, a, b))) return false;
  }
  return true;
}

bool Tess2dTriangulate::triangulate(const ze::vector<Point2>& points, bool counterClockwise, bool assumeConvex,
                                    ze::vector<std::int32_t>& triangles)
{
  counterClockwise_ = counterClockwise;
  assumeConvex_ = assumeConvex;
  init();
  triangles.clear();
  if (points.size() < 3) return true;
  polygon_.resize(points.size());
  std::iota(polygon_.begin(), polygon_.end(), 0);

  // Each pass either removes one corner or empties the list, so the loop ends. With assumeConvex
  // the first corner is taken every time: five points give (0, 1, 2) and (0, 2, 3), and the last
  // three corners add (0, 3, 4).
  while (polygon_.size() > 3) {
    const std::size_t m = polygon_.size();
    bool clipped = false;
    for (std::size_t i = 0; i < m && !clipped; ++i) {
      const std::size_t j = (i + 1) % m, k = (i + 2) % m;
      if (!assumeConvex_ && !isEar(points, i, j, k)) continue;
      triangles.insert(triangles.end(), {polygon_[i], polygon_[j], polygon_[k]});
      polygon_.erase(polygon_.begin() + static_cast<std::ptrdiff_t>(j));
      clipped = true;
    }
    if (!clipped) {
      fanPolygon(polygon_, triangles);
      // Empties the list to end the loop and to keep the final three-corner step from adding a
      // triangle again.
      polygon_.clear();
    }
  }
  if (polygon_.size() == 3) triangles.insert(triangles.end(), polygon_.begin(), polygon_.end());
  init();
  return true;
}

// ---------------------------------------------------------------------------

void TessGreedyTriangulate::init()
{
  indices_.clear();
  chains_.clear();
  candidates_.clear();
}

// Sizes both halves before splitChain copies into them, since std::copy writes only over existing
// elements.
void TessGreedyTriangulate::initWS(std::size_t a, std::size_t b)
{
  first_.resize(a);
  second_.resize(b);
}

// Two chains share two indices only along a diagonal already cut, and each pair is tried once, so
// the first match is the only one for a new diagonal.
int TessGreedyTriangulate::isEdgeInChain(const impl::tessTriangleCandidateEdge& candidate, std::size_t& position1,
                                         std::size_t& position2) const
{
  for (std::size_t c = 0; c < chains_.size(); ++c) {
    const auto& chain = chains_[c];
    const auto p1 = std::find(chain.begin(), chain.end(), candidate.first);
    const auto p2 = std::find(chain.begin(), chain.end(), candidate.second);
    if (p1 == chain.end() || p2 == chain.end()) continue;
    position1 = static_cast<std::size_t>(p1 - chain.begin());
    position2 = static_cast<std::size_t>(p2 - chain.begin());
    return static_cast<int>(c);
  }
  return -1;
}

bool TessGreedyTriangulate::isEdgeLegal(const ze::vector<Point2>& points2d,
                                        const ze::vector<impl::tessVertexChain>& chains, int chain,
                                        const impl::tessTriangleCandidateEdge& candidate) const
{
  const auto& k = chains[static_cast<std::size_t>(chain)];
  const Point2& a = points2d[static_cast<std::size_t>(candidate.first)];
  const Point2& b = points2d[static_cast<std::size_t>(candidate.second)];
  ze::vector<Point2> polygon;
  polygon.reserve(k.size() + 1);
  for (std::size_t s = 0; s < k.size(); ++s) {
    const Point2& start = points2d[static_cast<std::size_t>(k[s])];
    const Point2& end = points2d[static_cast<std::size_t>(k[(s + 1) % k.size()])];
    if (diagonalCutsSide(a, b, start, end)) return false;
    polygon.push_back(start);
  }
  // The point test gets a closed outline, so the first point is repeated at the end.
  polygon.push_back(polygon.front());
  zeGeom::pointPolygonRelation relation = zeGeom::outsidePolygon;
  // A diagonal that cuts no side runs either inside or outside the chain as a whole, so its
  // midpoint decides for all of it. A midpoint on the outline is accepted.
  zeGeom::isPointInPolygon(zeLinear::interpolate(a, b, 0.5), polygon, relation, 1e-6);
  return relation != zeGeom::outsidePolygon;
}

bool TessGreedyTriangulate::splitChain(ze::vector<impl::tessVertexChain>& chains, int chain, std::size_t position1,
                                       std::size_t position2, const impl::tessTriangleCandidateEdge&)
{
  if (chain < 0 || static_cast<std::size_t>(chain) >= chains.size()) return false;
  // A copy, because the chain is erased from the list before the two halves are added.
  const impl::tessVertexChain k = chains[static_cast<std::size_t>(chain)];
  const std::size_t s = std::min(position1, position2), e = std::max(position1, position2);
  // A side of the chain (the closing side included) splits nothing.
  if (e - s <= 1 || (s == 0 && e + 1 == k.size())) return true;
  // Both halves keep the two ends of the diagonal and the chain's direction. Splitting {0, 1, 2,
  // 3, 4} at positions 1 and 3 sizes them 3 and 4 and gives {1, 2, 3} and {3, 4, 0, 1}.
  initWS(e - s + 1, k.size() - e + s + 1);
  std::copy(k.begin() + static_cast<std::ptrdiff_t>(s), k.begin() + static_cast<std::ptrdiff_t>(e) + 1,
            first_.begin());
  auto out = std::copy(k.begin() + static_cast<std::ptrdiff_t>(e), k.end(), second_.begin());
  std::copy(k.begin(), k.begin() + static_cast<std::ptrdiff_t>(s) + 1, out);
  // Moves the later chains down by one, so a chain number holds only until the next split;
  // triangulate looks it up anew for each candidate.
  chains.erase(chains.begin() + chain);
  chains.push_back(first_);
  chains.push_back(second_);
  return true;
}

bool TessGreedyTriangulate::convertToTriangleIndexArray(ze::vector<std::int32_t>& triangles) const
{
  if (chains_.empty()) return false;
  for (const auto& chain : chains_) {
    if (chain.size() != 3) return false;
    triangles.insert(triangles.end(), chain.begin(), chain.end());
  }
  return true;
}

bool TessGreedyTriangulate::triangulate(const ze::vector<Point>& points3d, const ze::vector<Point2>& points2d,
                                        ze::vector<std::int32_t>& triangles)
{
  triangles.clear();
  if (points3d.size() < 3 || points3d.size() != points2d.size()) return false;
  init();
  indices_.resize(points3d.size());
  std::iota(indices_.begin(), indices_.end(), 0);
  chains_.push_back(indices_);
  candidates_ = collectCandidates(points3d);

  // Once a cut has separated the ends of a longer diagonal, no chain holds both and it is skipped.
  // Three points have no candidates, and the first chain is already the answer.
  for (const auto& candidate : candidates_) {
    std::size_t position1 = 0, position2 = 0;
    const int chain = isEdgeInChain(*candidate, position1, position2);
    if (chain < 0 || !isEdgeLegal(points2d, chains_, chain, *candidate)) continue;
    splitChain(chains_, chain, position1, position2, *candidate);
  }
  const bool converted = convertToTriangleIndexArray(triangles);
  return converted && triangles.size() % 3 == 0;
}

void TessGreedyTriangulate::drawTriangles(const ze::vector<Point>& points3d,
                                          const ze::vector<std::int32_t>& triangles) const
{
  if (triangles.size() < 3) return;
  CurveData data;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    ze::vector<Point> corners;
    // The first corner comes again at the end to close the strip.
    for (std::size_t c : {t, t + 1, t + 2, t})
      corners.push_back(points3d[static_cast<std::size_t>(triangles[c])]);
    pointsToData(corners, data);
  }
  // The overload with an error code reports a missing temporary folder without throwing; the
  // drawing is then skipped.
  std::error_code error;
  const auto path = std::filesystem::temp_directory_path(error) / "greedyTriangulation.tt";
  if (!error) write_sorvik_tt_curve_tess(path.string().c_str(), data);
}

}  // namespace zeTess
