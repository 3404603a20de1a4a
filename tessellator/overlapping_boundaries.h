#pragma once
// The boundary segments near a quad of a face's sample tree, for the imprint
// of the face's loops into the tree (boundary_imprint.h).
//
// zeTess::BoundarySegment: one segment of a boundary loop (two consecutive
// points of the assembled loop) with the parameter-space box of its ends.
// set(loop, start, end) recomputes the box and clears the scratch mark.
//
// zeTess::OverlappingBoundary: the segments that may meet one quad.
//   * initFromFace(quad, face): every segment of every loop of the face, in
//     loop order, valid loops or not (each loop's closed point list, so the
//     closing segment is included).
//   * initFromParent(quad, parent): the parent's segments whose box meets
//     the quad's box (tolerance 1e-5), plus those meeting that box grown by
//     the boxes of the first ones (one ring more), in the parent's order.
//   * findSegment(point): the first segment starting at that point, or -1.
//   * splitSegment(loop, start, middle, end): the segment starting at start
//     becomes start - middle and middle - end follows it; the same split is
//     made in the parent's list and so up to the root's (a list that lacks
//     the segment is left as it is). Answers the index in this list, -1
//     when this list lacks it.
// Segments hold plain pointers to the loops' points; the loops must keep
// those points while the list is used. Costs: linear in the parent's list.
//
// zeTess::OverlappingBoundaries: the lists of one walk down a tree, as a
// stack reused face after face. push() hands out the list for the new
// depth, making one only when the stack never was that deep; pop() gives
// it back; reset() empties the stack but keeps every list for the next
// walk. The lists stay where they are while the stack lives.
//
// One thread at a time; nothing throws (beyond std::bad_alloc).

#include "platform/basekit/containers.h"
#include "platform/basekit/linear/range.h"

#include <cstdint>
#include <memory>

namespace zeTess {

class BoundaryUVPoint;
class ShellBoundaryTesselation;
class ShellFaceTesselation;
class SurfaceQuad;

class BoundarySegment {
public:
  BoundarySegment() = default;
  BoundarySegment(ShellBoundaryTesselation* loop, BoundaryUVPoint* start, BoundaryUVPoint* end)
  {
    set(loop, start, end);
  }
  BoundarySegment(const BoundarySegment&) = default;
  BoundarySegment& operator=(const BoundarySegment&) = default;
  virtual ~BoundarySegment() = default;

  // The ends' uv vertices must be set.
  void set(ShellBoundaryTesselation* loop, BoundaryUVPoint* start, BoundaryUVPoint* end);

  const zeLinear::Range2d& getBox() const { return box_; }
  BoundaryUVPoint* getStart() const { return start_; }
  BoundaryUVPoint* getEnd() const { return end_; }
  ShellBoundaryTesselation* getLoop() const { return loop_; }
  bool isSelected() const { return selected_; }
  void setSelected(bool on) { selected_ = on; }

private:
  zeLinear::Range2d box_;
  BoundaryUVPoint* start_ = nullptr;
  BoundaryUVPoint* end_ = nullptr;
  ShellBoundaryTesselation* loop_ = nullptr;
  bool selected_ = false;
};

class OverlappingBoundary {
public:
  OverlappingBoundary() = default;
  OverlappingBoundary(const OverlappingBoundary&) = delete;
  OverlappingBoundary& operator=(const OverlappingBoundary&) = delete;
  virtual ~OverlappingBoundary() = default;

  void initFromFace(SurfaceQuad* quad, ShellFaceTesselation* face);
  void initFromParent(SurfaceQuad* quad, OverlappingBoundary* parent);

  int findSegment(const BoundaryUVPoint* point) const;
  int splitSegment(ShellBoundaryTesselation* loop, BoundaryUVPoint* start, BoundaryUVPoint* middle,
                   BoundaryUVPoint* end);

  SurfaceQuad* getQuad() const { return quad_; }
  OverlappingBoundary* getParent() const { return parent_; }
  int getSegmentCount() const { return static_cast<int>(segments_.size()); }
  const BoundarySegment& getSegment(int i) const { return segments_[static_cast<std::size_t>(i)]; }

private:
  SurfaceQuad* quad_ = nullptr;
  ze::vector<BoundarySegment> segments_;
  OverlappingBoundary* parent_ = nullptr;
};

class OverlappingBoundaries {
public:
  OverlappingBoundaries() = default;
  OverlappingBoundaries(const OverlappingBoundaries&) = delete;
  OverlappingBoundaries& operator=(const OverlappingBoundaries&) = delete;
  virtual ~OverlappingBoundaries() = default;

  void reset() { depth_ = 0; }
  OverlappingBoundary& push();
  // Nothing on an empty stack.
  void pop();

  int getDepth() const { return depth_; }
  // The lists made so far (in use or kept for later); list i serves depth
  // i + 1 and keeps its segments after the pop until it is filled again.
  int getListCount() const { return static_cast<int>(lists_.size()); }
  const OverlappingBoundary& getList(int i) const { return *lists_[static_cast<std::size_t>(i)]; }

private:
  ze::vector<std::unique_ptr<OverlappingBoundary>> lists_;
  std::int32_t depth_ = 0;
};

}  // namespace zeTess
