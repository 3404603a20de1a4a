/*
 * Cuts a loop's points into runs with bounding boxes and answers point-in-loop queries by testing
 * segments only in runs whose box the query can touch. The groups borrow the caller's point list,
 * which must outlive their use; without a build, points count as outside. The tests read stored
 * indices as they stand, while firstIndex and lastIndex resynchronise them after insertions.
 */
#include "tessellator/boundary_point_groups.h"

#include <algorithm>
#include <cmath>

namespace zeTess {

void BoundaryUVPointGroup::clear()
{
  groups_.clear();
  points_ = nullptr;
}

void BoundaryUVPointGroup::build(const ze::vector<BoundaryUVPointRef>* points)
{
  groups_.clear();
  points_ = points;
  if (!points || points->size() < 2) return;
  const int n = static_cast<int>(points->size());
  // Starting each run on the previous run's last point keeps the segment between them. With 20
  // points and 8 per run the runs are 0-7, 7-14 and 14-19. At least 2 points per run makes start
  // advance.
  for (int start = 0; start < n - 1;) {
    Group g;
    g.firstIndex = start;
    g.lastIndex = std::min(start + pointsPerGroup_ - 1, n - 1);
    g.first = (*points)[static_cast<std::size_t>(g.firstIndex)].get();
    g.last = (*points)[static_cast<std::size_t>(g.lastIndex)].get();
    for (int i = g.firstIndex; i <= g.lastIndex; ++i) g.box.include((*points)[static_cast<std::size_t>(i)]->getUV());
    groups_.push_back(g);
    start = g.lastIndex;
  }
}

int BoundaryUVPointGroup::findForward(const BoundaryUVPoint* point, int from) const
{
  const int n = points_ ? static_cast<int>(points_->size()) : 0;
  for (int i = std::max(from, 0); i < n; ++i)
    if ((*points_)[static_cast<std::size_t>(i)].get() == point) return i;
  return -1;
}

void BoundaryUVPointGroup::shiftFrom(int g, bool includingFirst, int d)
{
  Group& own = groups_[static_cast<std::size_t>(g)];
  if (includingFirst) own.firstIndex += d;
  own.lastIndex += d;
  for (std::size_t k = static_cast<std::size_t>(g) + 1; k < groups_.size(); ++k) {
    groups_[k].firstIndex += d;
    groups_[k].lastIndex += d;
  }
}

int BoundaryUVPointGroup::firstIndex(int g)
{
  Group& own = groups_[static_cast<std::size_t>(g)];
  const int found = findForward(own.first, own.firstIndex);
  // A result of -1 or an unchanged index shifts nothing. A start stored as 7 but found at 9 moves
  // this run and all later ones by 2.
  if (found > own.firstIndex) shiftFrom(g, true, found - own.firstIndex);
  return own.firstIndex;
}

int BoundaryUVPointGroup::lastIndex(int g)
{
  // Settling the start first carries its shift over to lastIndex, so the scan below only has to
  // account for points inserted within this run.
  firstIndex(g);
  Group& own = groups_[static_cast<std::size_t>(g)];
  const int found = findForward(own.last, own.lastIndex);
  if (found > own.lastIndex) shiftFrom(g, false, found - own.lastIndex);
  return own.lastIndex;
}

namespace {

const zeLinear::Point2& uvAt(const ze::vector<BoundaryUVPointRef>& points, int i)
{
  return points[static_cast<std::size_t>(i)]->getUV();
}

// Both ends beyond the same side of the box [p - tol, p + tol].
bool bothBeyondOneSide(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& p, double tol)
{
  return (a.x < p.x - tol && b.x < p.x - tol) || (a.y < p.y - tol && b.y < p.y - tol) ||
         (a.x > p.x + tol && b.x > p.x + tol) || (a.y > p.y + tol && b.y > p.y + tol);
}

bool isOnLoop(const zeLinear::Point2& p, const BoundaryUVPointGroup& groups, double tol)
{
  const auto& points = *groups.getPoints();
  const zeLinear::Range2d near(zeLinear::Point2(p.x - tol, p.y - tol), zeLinear::Point2(p.x + tol, p.y + tol));
  for (int g = 0; g < groups.getCount(); ++g) {
    if (!groups.getGroupBox(g).intersects(near, 0)) continue;
    for (int i = groups.storedFirstIndex(g) + 1; i <= groups.storedLastIndex(g); ++i) {
      const zeLinear::Point2 &a = uvAt(points, i - 1), &b = uvAt(points, i);
      if (bothBeyondOneSide(a, b, p, tol)) continue;
      if (zeGeom::isPointOnEdge(a, b, p, tol)) return true;
    }
  }
  return false;
}

}  // namespace

zeGeom::pointPolygonRelation isPointInButNotOnPolygon(const zeLinear::Point2& p, const BoundaryUVPointGroup& groups,
                                                      double tol)
{
  if (!groups.getPoints()) return zeGeom::outsidePolygon;
  const auto& points = *groups.getPoints();
  int crossings = 0;
  for (int g = 0; g < groups.getCount(); ++g) {
    const zeLinear::Range2d& box = groups.getGroupBox(g);
    // The ray runs towards +x, so on x only a box wholly to the left is skipped. The top y is
    // excluded because a side reaching just p.y has no end strictly above p.
    if (!(p.x <= box.getMax().x && box.getMin().y <= p.y && p.y < box.getMax().y)) continue;
    for (int i = groups.storedFirstIndex(g) + 1; i <= groups.storedLastIndex(g); ++i) {
      const zeLinear::Point2 &a = uvAt(points, i - 1), &b = uvAt(points, i);
      if ((a.y > p.y) == (b.y > p.y)) continue;
      // The ends differ in height here, so the divisor is nonzero. For a (0,0), b (4,2) and p
      // (1,1), x is 2, right of p, and counts as a crossing.
      const double x = a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x);
      if (std::fabs(x - p.x) < tol) return zeGeom::onPolygonBoundary;
      if (p.x < x) ++crossings;
    }
  }
  return crossings % 2 == 1 ? zeGeom::insidePolygon : zeGeom::outsidePolygon;
}

zeGeom::pointPolygonRelation isPointInPolygon(const zeLinear::Point2& p, const BoundaryUVPointGroup& groups, double tol)
{
  // isOnLoop dereferences the point list, so the null check must come first.
  if (groups.getPoints() && isOnLoop(p, groups, tol)) return zeGeom::onPolygonBoundary;
  return isPointInButNotOnPolygon(p, groups, tol);
}

}  // namespace zeTess
