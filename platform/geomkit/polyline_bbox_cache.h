#pragma once
// zeGeom::PolylineBBoxCache: a bounding-box tree over the segments of one
// zeGeom::Polyline, for nearest-point queries and box tests of long
// polylines. The cache keeps no reference to the polyline: it is built from
// one (build, O(n)) and every query passes that same polyline again,
// unchanged since the build; copies are independent.
//
// getBox: the box of all points (empty for an empty polyline or cache).
// closest: the point of the polyline nearest to p, its distance and
// parameter, as PolylineProjectPt answers them (the first nearest one along
// the polyline on ties), but visiting only the subtrees whose boxes come
// nearer than the best distance so far: O(log n) for a point near a long,
// spread-out polyline. False, outputs untouched, for an empty cache.

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/point.h"
#include "platform/basekit/linear/range.h"

namespace zeGeom {

class Polyline;

class PolylineBBoxCache {
public:
  PolylineBBoxCache() = default;
  explicit PolylineBBoxCache(const Polyline& line) { build(line); }

  void build(const Polyline& line);
  void clear() { nodes_.clear(); }
  bool empty() const noexcept { return nodes_.empty(); }
  const zeLinear::Range3d& getBox() const;
  bool closest(const Polyline& line, const zeLinear::Point& p, double& distance, double& param,
               zeLinear::Point& closest) const;

private:
  struct Node {
    zeLinear::Range3d box;
    int first, last;     // segments [first, last)
    int left, right;     // children, -1 for a leaf
  };
  int buildNode(const Polyline& line, int first, int last);

  ze::vector<Node> nodes_;  // nodes_[0] is the root
};

}  // namespace zeGeom
