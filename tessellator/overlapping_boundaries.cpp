/*
 * Collects the boundary segments near a quad and narrows them level by level as a walk descends
 * the quad tree. The root list is filled from the face's loops, and each deeper list is filtered
 * from the one above, so a parent must be filled before its child. Splits travel the other way,
 * from a list up through its ancestors, which keeps the levels of one walk in agreement.
 */
#include "tessellator/overlapping_boundaries.h"

#include "tessellator/boundary_loop.h"
#include "tessellator/boundary_uv_point.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/surface_quad_tree.h"

namespace zeTess {

namespace {

// Segments whose boxes come this close to a quad's box are kept for it.
constexpr double nearQuadTol = 1e-5;

}  // namespace

void BoundarySegment::set(ShellBoundaryTesselation* loop, BoundaryUVPoint* start, BoundaryUVPoint* end)
{
  loop_ = loop;
  start_ = start;
  end_ = end;
  box_.setEmpty();
  box_.include(start->getUV());
  box_.include(end->getUV());
  selected_ = false;
}

void OverlappingBoundary::initFromFace(SurfaceQuad* quad, ShellFaceTesselation* face)
{
  quad_ = quad;
  parent_ = nullptr;
  segments_.clear();
  for (int k = 0; k < face->getLoopCount(); ++k) {
    ShellBoundaryTesselation* loop = face->getLoop(k);
    const auto& points = loop->getPoints();
    // Starting at 1 pairs each point with its predecessor: five points give four segments, and a
    // loop of fewer than two points gives none.
    for (std::size_t i = 1; i < points.size(); ++i) segments_.emplace_back(loop, points[i - 1].get(), points[i].get());
  }
}

void OverlappingBoundary::initFromParent(SurfaceQuad* quad, OverlappingBoundary* parent)
{
  quad_ = quad;
  parent_ = parent;
  segments_.clear();
  const zeLinear::Range2d box = quad->getUVBBox();
  zeLinear::Range2d grown = box;
  // The box must have finished growing before any segment is copied, hence two passes. The first
  // leaves its marks on the parent's segments, overwriting those of an earlier child.
  for (BoundarySegment& s : parent->segments_) {
    s.setSelected(s.getBox().intersects(box, nearQuadTol));
    if (s.isSelected()) grown.include(s.getBox());
  }
  for (const BoundarySegment& s : parent->segments_)
    if (s.isSelected() || s.getBox().intersects(grown, nearQuadTol)) segments_.push_back(s);
}

int OverlappingBoundary::findSegment(const BoundaryUVPoint* point) const
{
  for (std::size_t i = 0; i < segments_.size(); ++i)
    if (segments_[i].getStart() == point) return static_cast<int>(i);
  return -1;
}

int OverlappingBoundary::splitSegment(ShellBoundaryTesselation* loop, BoundaryUVPoint* start, BoundaryUVPoint* middle,
                                      BoundaryUVPoint* end)
{
  const int i = findSegment(start);
  if (i >= 0) {
    segments_[std::size_t(i)].set(loop, start, middle);
    segments_.insert(segments_.begin() + i + 1, BoundarySegment(loop, middle, end));
  }
  // The parent is told even when this list lacks the segment, since an ancestor's wider list may
  // still hold it.
  if (parent_) parent_->splitSegment(loop, start, middle, end);
  return i;
}

OverlappingBoundary& OverlappingBoundaries::push()
{
  ++depth_;
  // A list is made only for a depth never reached before, so a walk
  // allocates only when its tree is deeper than every earlier one.
  if (static_cast<int>(lists_.size()) < depth_) lists_.push_back(std::make_unique<OverlappingBoundary>());
  return *lists_[std::size_t(depth_ - 1)];
}

void OverlappingBoundaries::pop()
{
  if (depth_ > 0) --depth_;
}

}  // namespace zeTess
