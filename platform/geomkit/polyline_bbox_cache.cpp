/*
 * Builds a binary tree of boxes over runs of consecutive segments and uses it to skip far parts of
 * a polyline in a nearest-point search. buildNode halves a run until it is small enough for a
 * leaf, then merges the boxes on the way back up. closest walks the tree with its own stack and
 * leaves the exact work to Polyline::closestOnSegment, so the segment indices stored at build time
 * must still fit the polyline passed in.
 */
#include "platform/geomkit/polyline_bbox_cache.h"

#include "platform/geomkit/polyline.h"

#include <algorithm>
#include <cmath>

namespace zeGeom {
namespace {

// Segments per leaf.
constexpr int leafSize = 4;

// Squared distance from p to the box, 0 inside it. An axis counts only by how far p lies outside:
// with x from 0 to 1 and p at 3, x adds 4.
double boxDistance2(const zeLinear::Range3d& box, const zeLinear::Point& p)
{
  double d2 = 0;
  for (int k = 0; k < 3; ++k) {
    const double below = box.getMin()[k] - p[k], above = p[k] - box.getMax()[k];
    const double out = std::max({below, above, 0.0});
    d2 += out * out;
  }
  return d2;
}

}  // namespace

void PolylineBBoxCache::build(const Polyline& line)
{
  nodes_.clear();
  const int n = line.numPoints();
  if (n == 0) return;
  // A single point is one degenerate segment.
  const int segments = std::max(n - 1, 1);
  nodes_.reserve(std::size_t(2 * (segments / leafSize + 1)));
  buildNode(line, 0, segments);
}

int PolylineBBoxCache::buildNode(const Polyline& line, int first, int last)
{
  // The slot is taken before the children are built, which puts the root at 0. Later access goes
  // by index because the children's push_back may move the nodes.
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back({zeLinear::Range3d(), first, last, -1, -1});
  zeLinear::Range3d box;
  if (last - first <= leafSize) {
    // Segment last - 1 ends at point last, so that point belongs in the box too. The min covers a
    // single point, whose one segment has no second point.
    const int lastPoint = std::min(last, line.numPoints() - 1);
    for (int i = first; i <= lastPoint; ++i) box.include(line.getPoint(i));
  } else {
    const int middle = first + (last - first) / 2;
    const int left = buildNode(line, first, middle);
    const int right = buildNode(line, middle, last);
    box.include(nodes_[std::size_t(left)].box);
    box.include(nodes_[std::size_t(right)].box);
    nodes_[std::size_t(index)].left = left;
    nodes_[std::size_t(index)].right = right;
  }
  nodes_[std::size_t(index)].box = box;
  return index;
}

const zeLinear::Range3d& PolylineBBoxCache::getBox() const
{
  static const zeLinear::Range3d none;
  return nodes_.empty() ? none : nodes_.front().box;
}

bool PolylineBBoxCache::closest(const Polyline& line, const zeLinear::Point& p, double& distance, double& param,
                                zeLinear::Point& closest) const
{
  if (nodes_.empty() || line.numPoints() == 0) return false;
  double best2 = INFINITY, bestParam = 0;
  zeLinear::Point bestPoint;
  // Depth first, the earlier half first, so that ties keep the earlier point.
  ze::vector<int> stack{0};
  while (!stack.empty()) {
    const Node& node = nodes_[std::size_t(stack.back())];
    stack.pop_back();
    // A box exactly as far as the best is skipped as well, since only a strictly nearer point
    // would replace it.
    if (boxDistance2(node.box, p) >= best2) continue;
    if (node.left >= 0) {
      stack.push_back(node.right);
      stack.push_back(node.left);
      continue;
    }
    for (int i = node.first; i < node.last; ++i) {
      double t;
      zeLinear::Point q;
      const double d = line.closestOnSegment(i, p, t, q);
      if (d * d < best2) best2 = d * d, bestParam = t, bestPoint = q;
    }
  }
  distance = std::sqrt(best2);
  param = bestParam;
  closest = bestPoint;
  return true;
}

}  // namespace zeGeom
