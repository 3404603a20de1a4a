#pragma once
// zeTess::BoundaryUVPointGroup: a closed loop of boundary samples cut into
// runs of consecutive points, each run with the box of its parameter-space
// points, so that box and point queries skip whole runs; and the
// point-in-loop tests over such runs.
//
// build(points): with n points (the last repeating the first) and k points
// per run, ceil((n - 1)/(k - 1)) runs; run g starts where run g - 1 ended
// (0 for the first) and ends at min(start + k - 1, n - 1), so consecutive
// runs share one point. Fewer than 2 points give no run. O(n).
// firstIndex / lastIndex find a run's stored end point again by identity,
// scanning forward from the stored index, so they stay right after points
// were inserted into the loop behind the runs' backs; when an index moved
// by d, the rest of that run and every later run move by d too. A point
// that is gone keeps its stored index.
//
// isPointInPolygon(p, groups, tol): onPolygonBoundary when p lies within
// tol of a side, else isPointInButNotOnPolygon. isPointInButNotOnPolygon:
// crossing parity along a ray towards +x, taking a side as crossing when
// exactly one of its ends lies strictly above p (so a vertex the loop
// passes through counts once and one it only touches counts twice or not
// at all); a crossing within tol of p answers onPolygonBoundary, an odd
// count insidePolygon, an even one outsidePolygon. Both O(n) at worst, runs
// whose boxes miss the query skipped. The groups must have been built from
// the loop's current points.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"
#include "platform/geomkit/point_in_polygon.h"
#include "tessellator/boundary_uv_point.h"

namespace zeTess {

class BoundaryUVPointGroup {
public:
  explicit BoundaryUVPointGroup(int pointsPerGroup = 8) : pointsPerGroup_(pointsPerGroup < 2 ? 2 : pointsPerGroup) {}

  void build(const ze::vector<BoundaryUVPointRef>* points);
  void clear();
  int getCount() const { return static_cast<int>(groups_.size()); }
  const zeLinear::Range2d& getGroupBox(int g) const { return groups_[static_cast<std::size_t>(g)].box; }
  int firstIndex(int g);
  int lastIndex(int g);
  // The stored indices, as of the last build or index lookup.
  int storedFirstIndex(int g) const { return groups_[static_cast<std::size_t>(g)].firstIndex; }
  int storedLastIndex(int g) const { return groups_[static_cast<std::size_t>(g)].lastIndex; }
  int getPointsPerGroup() const { return pointsPerGroup_; }
  const ze::vector<BoundaryUVPointRef>* getPoints() const { return points_; }

private:
  struct Group {
    zeLinear::Range2d box;
    const BoundaryUVPoint* first = nullptr;
    const BoundaryUVPoint* last = nullptr;
    int firstIndex = 0;
    int lastIndex = 0;
  };
  int findForward(const BoundaryUVPoint* point, int from) const;
  void shiftFrom(int g, bool includingFirst, int d);

  ze::vector<Group> groups_;
  int pointsPerGroup_;
  const ze::vector<BoundaryUVPointRef>* points_ = nullptr;
};

zeGeom::pointPolygonRelation isPointInPolygon(const zeLinear::Point2& p, const BoundaryUVPointGroup& groups,
                                              double tol);
zeGeom::pointPolygonRelation isPointInButNotOnPolygon(const zeLinear::Point2& p, const BoundaryUVPointGroup& groups,
                                                      double tol);

}  // namespace zeTess
