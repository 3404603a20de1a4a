#pragma once
// The surface quad tree: a tree of quads over a surface's parameter domain
// whose corners are shared SurfaceSample records (surface_sample.h).
//
// Numbering, everywhere: for a quad over [umin, umax] x [vmin, vmax], corner
// 0 is (umin, vmin), 1 (umax, vmin), 2 (umin, vmax), 3 (umax, vmax); child 0
// is the lower-left quarter, 1 lower-right, 2 upper-left, 3 upper-right. A
// quad split only across u has children 0 and 1, one split only across v has
// children 0 and 2.
//
// zeTess::SurfaceQuad: one node (corners, children, parent, level, position
// among its parent's children, split flags, leaf flag, classification of its
// box against a face's boundary). Copying is shallow.
//
// zeTess::SurfaceQuadAllocator owns the samples and quads of one tree. Both
// come from blocks of 50 that are never moved or freed while the allocator
// lives, and are recycled through free lists, so pointers stay valid until
// the record is released or the allocator cleared or destroyed. Samples are
// found by their exact (u, v) (ExactPoint2Hash): sampleAt of the very same
// parameter values gives the same sample, so neighbouring quads share their
// corners; values that differ in the last bit give another sample.
// releaseSample also forgets the sample's key, so released storage never
// answers for a key it no longer holds. clear keeps the blocks for the next
// tree. newQuad, sampleAt and findSample cost O(1) (amortised); clear is
// linear in the blocks used.
//
// Iterators (values: copies walk on independently):
//   * SurfaceQuadIterator: every quad of a tree, each before its children,
//     children taken in the order 3, 2, 1, 0 (a stack).
//   * SurfaceQuadLeafIterator: the leaves in that order.
//   * SurfaceQuadEdgeIterator: every segment between two neighbouring
//     samples on the sides of the leaves, each once, with the leaf that
//     reported it. A side that carries corners of finer neighbours is
//     reported in pieces by those finer leaves. Starting it links the tree's
//     samples (setQuadSampleNeighbours) and clears their walk marks.
//
// setQuadSampleNeighbours(root) threads the corner samples of every quad of
// the tree into sorted rows and columns: afterwards every sample's right
// (left, above, below) link is the nearest corner sample in that direction
// on its row or column.
//
// The trees are used by one thread; nothing throws (beyond std::bad_alloc).

#include "tessellator/surface_sample.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/exact_key_hash.h"
#include "platform/basekit/linear/affine_matrix.h"
#include "platform/basekit/linear/range.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace zeTess {

// How a quad's parameter box lies relative to a face's boundary.
enum boxBoundaryClassifyType : std::int32_t {
  boxNotClassified = -1,
  boxInside = 0,
  boxCrossingBoundary = 1,
  boxOutside = 2,
  boxContainsLoop = 3,
};

class SurfaceQuadAllocator;

class SurfaceQuad {
public:
  SurfaceQuad() { reset(); }
  SurfaceQuad(const SurfaceQuad&) = default;
  SurfaceQuad& operator=(const SurfaceQuad&) = default;
  ~SurfaceQuad() = default;

  // Null pointers, level 0, position -1, not split, a leaf, not classified.
  void reset();

  SurfaceSample* getSample(int i) const { return corners_[i]; }
  void setSample(int i, SurfaceSample* s) { corners_[i] = s; }
  void setSamples(SurfaceSample* s0, SurfaceSample* s1, SurfaceSample* s2, SurfaceSample* s3);
  SurfaceQuad* getSubQuad(int i) const { return children_[i]; }
  // Stores the children, numbers the present ones by their slot, and makes
  // this quad a leaf exactly when all four are null.
  void setSubQuads(SurfaceQuad* q0, SurfaceQuad* q1, SurfaceQuad* q2, SurfaceQuad* q3);

  // parent := p, level := p's level + 1.
  void setParent(SurfaceQuad* p);
  SurfaceQuad* getParent() { return parent_; }
  const SurfaceQuad* getParent() const { return parent_; }
  int getLevel() const { return level_; }
  void setLevel(int level) { level_ = level; }
  int getPosition() const { return position_; }

  bool isSplitU() const { return splitU_; }
  bool isSplitV() const { return splitV_; }
  void setSplitU() { splitU_ = true; }
  void setSplitV() { splitV_ = true; }
  bool isLeafQuad() const { return leaf_; }
  boxBoundaryClassifyType getClassification() const { return classification_; }
  void setClassification(boxBoundaryClassifyType c) { classification_ = c; }

  // The box of the four corners' (u, v); all corners must be set.
  zeLinear::Range2d getUVBBox() const;
  // Clears the walk marks of the corners of this quad and of every quad below.
  void resetVisited() const;
  // A copy of this quad and its subtree in target, under parent (null for a
  // root). Corner samples are taken from target by their (u, v); those new
  // there copy the source sample (copyFrom). Every corner of the copy ends
  // up marked visited: reset the marks before walking it.
  SurfaceQuad* copy(SurfaceQuadAllocator& target, SurfaceQuad* parent) const;

private:
  SurfaceSample* corners_[4];
  SurfaceQuad* children_[4];
  SurfaceQuad* parent_;
  std::int32_t level_;
  std::int32_t position_;
  bool splitU_;
  bool splitV_;
  bool leaf_;
  boxBoundaryClassifyType classification_;
};

namespace detail {

// Records in blocks of 50 that stay where they are, recycled through a free
// list; clear resets the used blocks and keeps them.
template <class T>
class FixedBlockPool {
public:
  static constexpr std::size_t blockSize = 50;

  T* take();
  void give(T* t);
  void clear();
  std::size_t live() const { return live_; }

private:
  struct Block {
    std::unique_ptr<T[]> records;
    bool inUse = false;
  };
  ze::vector<Block> blocks_;
  std::size_t blocksInUse_ = 0;
  ze::vector<T*> free_;
  std::size_t live_ = 0;
};

}  // namespace detail

class SurfaceQuadAllocator {
public:
  // sizeHint: the number of samples expected (sizes the key table).
  explicit SurfaceQuadAllocator(std::size_t sizeHint = 1000);
  ~SurfaceQuadAllocator();
  SurfaceQuadAllocator(const SurfaceQuadAllocator&) = delete;
  SurfaceQuadAllocator& operator=(const SurfaceQuadAllocator&) = delete;

  // Every sample and quad back to the pools, the key table emptied.
  void clear();

  // A reset quad; with a parent, setParent(parent).
  SurfaceQuad* newQuad(SurfaceQuad* parent);
  // Resets q and takes it back; null does nothing.
  void releaseQuad(SurfaceQuad* q);

  // The sample stored under exactly uv, or null.
  SurfaceSample* findSample(const zeLinear::Point2& uv) const;
  // findSample(uv), or else a new reset sample with that (u, v).
  SurfaceSample* sampleAt(const zeLinear::Point2& uv);
  // Resets s, forgets its key and takes it back; null does nothing.
  void releaseSample(SurfaceSample* s);

  std::size_t liveSampleCount() const { return samples_.live(); }
  std::size_t liveQuadCount() const { return quads_.live(); }

private:
  detail::FixedBlockPool<SurfaceSample> samples_;
  detail::FixedBlockPool<SurfaceQuad> quads_;
  ze::hash_map<zeLinear::Point2, SurfaceSample*, ze::ExactPoint2Hash> byUV_;
};

class SurfaceQuadIterator {
public:
  void sampleFrom(SurfaceQuad* root);
  bool valid() const { return !stack_.empty(); }
  SurfaceQuad* getQuad() const { return stack_.empty() ? nullptr : stack_.back(); }
  void next();

private:
  ze::vector<SurfaceQuad*> stack_;
};

class SurfaceQuadLeafIterator {
public:
  void sampleFrom(SurfaceQuad* root);
  bool valid() const { return current_ != nullptr; }
  SurfaceQuad* getQuad() const { return current_; }
  void next();

private:
  SurfaceQuadIterator quads_;
  SurfaceQuad* current_ = nullptr;
};

class SurfaceQuadEdgeIterator {
public:
  void sampleFrom(SurfaceQuad* root);
  bool valid() const { return leaf_ != nullptr; }
  // The current segment's two samples (left to right or bottom to top) and
  // the leaf that reported it.
  void getEdge(SurfaceSample*& first, SurfaceSample*& second, SurfaceQuad*& leaf) const;
  void next();

private:
  void setStateValues();
  void advanceIfInvalidState();

  SurfaceQuadLeafIterator leaves_;
  int side_ = 0;
  SurfaceQuad* leaf_ = nullptr;
  SurfaceSample* first_ = nullptr;
  SurfaceSample* second_ = nullptr;
};

void setQuadSampleNeighbours(SurfaceQuad* root);

// Debug dumps of a tree as ".tt" curve line strips (see tt_dump.h); nothing
// in the tessellation calls them. The first writes each leaf as the closed
// polyline c0, c1, c3, c2, c0 at (u, v, 0), multiplied by matrix unless
// identity is true; the second every segment of the edge iterator (which
// links and marks the tree's samples) as a two-point line strip. A null file
// or root writes nothing.
void writeQuadTreeLeaves(std::FILE* file, SurfaceQuad* root, const zeLinear::AffineMatrix& matrix, bool identity);
void writeQuadTreeEdges(std::FILE* file, SurfaceQuad* root);

}  // namespace zeTess
