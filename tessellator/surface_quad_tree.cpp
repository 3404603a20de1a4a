// The surface quad tree: quads, the pooled allocator, the iterators, the
// row and column links of a tree's samples and its debug dumps.
#include "tessellator/surface_quad_tree.h"

#include "tessellator/tessellation_records.h"
#include "tessellator/tt_dump.h"

namespace zeTess {

// ---- quads -----------------------------------------------------------------

void SurfaceQuad::reset()
{
  // The pool resets a record when it is given back and newQuad resets again, so a new quad starts
  // as an unsplit leaf with no parent; position -1 means it sits in no parent's slot.
  for (int i = 0; i < 4; ++i) {
    corners_[i] = nullptr;
    children_[i] = nullptr;
  }
  parent_ = nullptr;
  level_ = 0;
  position_ = -1;
  splitU_ = splitV_ = false;
  leaf_ = true;
  classification_ = boxNotClassified;
}

void SurfaceQuad::setSamples(SurfaceSample* s0, SurfaceSample* s1, SurfaceSample* s2, SurfaceSample* s3)
{
  corners_[0] = s0;
  corners_[1] = s1;
  corners_[2] = s2;
  corners_[3] = s3;
}

// Null entries are allowed, so a quad may have fewer than four children; with four nulls it is a
// leaf again. Only the downward links and slot positions are set here: each child's parent and
// level come from setParent.
void SurfaceQuad::setSubQuads(SurfaceQuad* q0, SurfaceQuad* q1, SurfaceQuad* q2, SurfaceQuad* q3)
{
  SurfaceQuad* const q[4] = {q0, q1, q2, q3};
  leaf_ = true;
  for (int i = 0; i < 4; ++i) {
    children_[i] = q[i];
    if (q[i]) {
      q[i]->position_ = i;
      leaf_ = false;
    }
  }
}

// The level is worked out once from the parent's current level and is not passed on to existing
// children, so link a tree from the root down.
void SurfaceQuad::setParent(SurfaceQuad* p)
{
  parent_ = p;
  level_ = p ? p->level_ + 1 : 0;
}

zeLinear::Range2d SurfaceQuad::getUVBBox() const
{
  zeLinear::Range2d box;
  // All four corners must be set before this is called; unlike resetVisited, it does not skip null
  // ones.
  for (const SurfaceSample* c : corners_) box.include(c->getUV());
  return box;
}

void SurfaceQuad::resetVisited() const
{
  for (SurfaceSample* c : corners_)
    if (c) c->setVisited(false);
  for (const SurfaceQuad* child : children_)
    if (child) child->resetVisited();
}

// Copies the subtree depth first. The visited mark on target samples means "already filled by this
// copy", so a corner shared by two quads is filled once and then only linked. The marks are still
// set on return.
SurfaceQuad* SurfaceQuad::copy(SurfaceQuadAllocator& target, SurfaceQuad* parent) const
{
  SurfaceQuad* q = target.newQuad(parent);
  for (int i = 0; i < 4; ++i) {
    if (!corners_[i]) continue;
    SurfaceSample* s = target.sampleAt(corners_[i]->getUV());
    if (!s->isVisited()) s->copyFrom(*corners_[i]);  // new in the target
    q->corners_[i] = s;
  }
  for (SurfaceSample* c : q->corners_)
    if (c) c->setVisited(true);
  // Replaces the level newQuad derived from the parent: a subtree taken from level 3 keeps level 3
  // even when copied with a null parent.
  q->level_ = level_;
  q->position_ = position_;
  q->splitU_ = splitU_;
  q->splitV_ = splitV_;
  q->leaf_ = leaf_;
  q->classification_ = classification_;
  for (int i = 0; i < 4; ++i) q->children_[i] = children_[i] ? children_[i]->copy(target, q) : nullptr;
  return q;
}

// ---- pools -----------------------------------------------------------------

namespace detail {

template <class T>
T* FixedBlockPool<T>::take()
{
  if (free_.empty()) {
    // Blocks kept by clear are opened again before a new one is allocated. Each block holds its
    // records in its own array, so growing blocks_ moves no record and pointers handed out stay
    // valid.
    if (blocksInUse_ == blocks_.size()) blocks_.push_back({std::make_unique<T[]>(blockSize), false});
    Block& block = blocks_[blocksInUse_++];
    block.inUse = true;
    free_.reserve(blockSize);
    // Pushed from last to first because records are taken from the back: record 0 goes out first.
    for (std::size_t k = blockSize; k-- > 0;) free_.push_back(&block.records[k]);
  }
  T* t = free_.back();
  free_.pop_back();
  ++live_;
  return t;
}

// The record must come from this pool and be given back once; a second give would list it twice
// and hand it to two owners.
template <class T>
void FixedBlockPool<T>::give(T* t)
{
  t->reset();
  free_.push_back(t);
  --live_;
}

// Keeps the memory but ends the life of every record handed out: with three blocks in use, the
// next take opens block 0 again and reuses its records.
template <class T>
void FixedBlockPool<T>::clear()
{
  for (Block& block : blocks_) {
    if (!block.inUse) continue;
    for (std::size_t k = 0; k < blockSize; ++k) block.records[k].reset();
    block.inUse = false;
  }
  free_.clear();
  blocksInUse_ = 0;
  live_ = 0;
}

// The member bodies are visible only here, so a pool of another record type needs its own
// instantiation line.
template class FixedBlockPool<SurfaceSample>;
template class FixedBlockPool<SurfaceQuad>;

}  // namespace detail

// ---- allocator -------------------------------------------------------------

SurfaceQuadAllocator::SurfaceQuadAllocator(std::size_t sizeHint) { byUV_.reserve(sizeHint < 1000 ? sizeHint : 10000); }

SurfaceQuadAllocator::~SurfaceQuadAllocator() = default;

// The map points into the sample pool, so both are emptied together; a key left behind would lead
// to a recycled record.
void SurfaceQuadAllocator::clear()
{
  samples_.clear();
  quads_.clear();
  byUV_.clear();
}

// The link goes upward only; the parent learns of its children through setSubQuads.
SurfaceQuad* SurfaceQuadAllocator::newQuad(SurfaceQuad* parent)
{
  SurfaceQuad* q = quads_.take();
  q->reset();
  if (parent) q->setParent(parent);
  return q;
}

// Gives back this one quad; its children and corner samples are not released with it.
void SurfaceQuadAllocator::releaseQuad(SurfaceQuad* q)
{
  if (q) quads_.give(q);
}

SurfaceSample* SurfaceQuadAllocator::findSample(const zeLinear::Point2& uv) const
{
  const auto it = byUV_.find(uv);
  return it == byUV_.end() ? nullptr : it->second;
}

SurfaceSample* SurfaceQuadAllocator::sampleAt(const zeLinear::Point2& uv)
{
  // One lookup serves both cases: the null placeholder is replaced at once when the key is new,
  // otherwise the existing sample is returned, which is how neighbouring quads come to share
  // corners.
  auto [it, added] = byUV_.try_emplace(uv, nullptr);
  if (added) {
    it->second = samples_.take();
    it->second->setUV(uv);
  }
  return it->second;
}

void SurfaceQuadAllocator::releaseSample(SurfaceSample* s)
{
  if (!s) return;
  // The key goes with the sample: the storage may soon hold another (u, v).
  const auto it = byUV_.find(s->getUV());
  // The entry is erased only if it still leads to this sample; another sample registered under the
  // same key keeps its entry.
  if (it != byUV_.end() && it->second == s) byUV_.erase(it);
  samples_.give(s);
}

// ---- iterators -------------------------------------------------------------

void SurfaceQuadIterator::sampleFrom(SurfaceQuad* root)
{
  stack_.clear();
  if (root) stack_.push_back(root);
}

// Parents come before their children, and the last child pushed comes first: a root with four
// leaves is visited as root, 3, 2, 1, 0.
void SurfaceQuadIterator::next()
{
  if (stack_.empty()) return;
  SurfaceQuad* q = stack_.back();
  stack_.pop_back();
  for (int i = 0; i < 4; ++i)
    if (SurfaceQuad* child = q->getSubQuad(i)) stack_.push_back(child);
}

void SurfaceQuadLeafIterator::sampleFrom(SurfaceQuad* root)
{
  quads_.sampleFrom(root);
  current_ = nullptr;
  if (!root) return;
  // The root needs its own test because next moves past the current quad before it looks for a
  // leaf.
  if (root->isLeafQuad())
    current_ = root;
  else
    next();
}

void SurfaceQuadLeafIterator::next()
{
  current_ = nullptr;
  while (quads_.valid()) {
    quads_.next();
    SurfaceQuad* top = quads_.getQuad();
    if (top && top->isLeafQuad()) {
      current_ = top;
      return;
    }
  }
}

void SurfaceQuadEdgeIterator::sampleFrom(SurfaceQuad* root)
{
  leaf_ = nullptr;
  first_ = second_ = nullptr;
  side_ = 0;
  if (!root) return;
  // The links must be in place before the first state is set, since a side is judged by comparing
  // its corner's link with its far corner. Links and marks live in the shared samples, so two
  // walks over one tree must not overlap.
  setQuadSampleNeighbours(root);
  root->resetVisited();
  leaves_.sampleFrom(root);
  leaf_ = leaves_.getQuad();
  setStateValues();
  advanceIfInvalidState();
}

void SurfaceQuadEdgeIterator::getEdge(SurfaceSample*& first, SurfaceSample*& second, SurfaceQuad*& leaf) const
{
  first = first_;
  second = second_;
  leaf = leaf_;
}

// Tries one side of the current leaf: 0 is bottom, 1 left, 2 right, 3 top. A null first_
// afterwards means there is nothing to report for that side; side 4 also clears leaf_, which asks
// for the next leaf.
void SurfaceQuadEdgeIterator::setStateValues()
{
  first_ = second_ = nullptr;
  if (!leaf_) return;
  SurfaceSample* const c0 = leaf_->getSample(0);
  SurfaceSample* const c1 = leaf_->getSample(1);
  SurfaceSample* const c2 = leaf_->getSample(2);
  SurfaceSample* const c3 = leaf_->getSample(3);
  SurfaceSample *first, *next, *end;
  bool top;  // the mark is first's top-edge mark, else its right-edge mark
  switch (side_) {
  case 0: first = c0, next = c0->getRight(), end = c1, top = false; break;
  case 1: first = c0, next = c0->getAbove(), end = c2, top = true; break;
  case 2: first = c1, next = c1->getAbove(), end = c3, top = true; break;
  case 3: first = c2, next = c2->getRight(), end = c3, top = false; break;
  default: leaf_ = nullptr; return;
  }
  // A side holding samples of finer neighbours is reported by those leaves.
  if (next != end) return;
  // The mark sits on the edge's lower or left sample, so two equal leaves side by side agree on
  // it: the right side of one and the left side of the other are the same edge, reported once.
  if (top ? first->isTopEdgeVisited() : first->isRightEdgeVisited()) return;
  top ? first->setTopEdgeVisited(true) : first->setRightEdgeVisited(true);
  first_ = first;
  second_ = end;
}

// Stops at the first side that yields an edge. A leaf without one moves to its next side, a
// finished leaf gives way to the next at side 0, and when the leaves run out leaf_ stays null.
void SurfaceQuadEdgeIterator::advanceIfInvalidState()
{
  for (;;) {
    if (leaf_) {
      if (first_) return;
      ++side_;
    } else {
      leaves_.next();
      if (!leaves_.valid()) return;
      leaf_ = leaves_.getQuad();
      side_ = 0;
    }
    setStateValues();
  }
}

void SurfaceQuadEdgeIterator::next()
{
  if (!leaf_) return;
  ++side_;
  setStateValues();
  advanceIfInvalidState();
}

// ---- row and column links ----------------------------------------------------

void setQuadSampleNeighbours(SurfaceQuad* root)
{
  if (!root) return;
  SurfaceSample* const c0 = root->getSample(0);
  SurfaceSample* const c1 = root->getSample(1);
  SurfaceSample* const c2 = root->getSample(2);
  SurfaceSample* const c3 = root->getSample(3);
  if (c0 && c1 && c2 && c3) {
    c0->setSampleAbove(c2);
    c1->setSampleAbove(c3);
    c0->setSampleRight(c1);
    c2->setSampleRight(c3);
  }
  // Children come after their parent so that their shorter links replace its own: for a bottom
  // side from u = 0 to 1 split at 0.5, the left corner first links to 1, then to 0.5.
  for (int i = 0; i < 4; ++i) setQuadSampleNeighbours(root->getSubQuad(i));
}

// ---- debug dumps -------------------------------------------------------------

void writeQuadTreeLeaves(std::FILE* file, SurfaceQuad* root, const zeLinear::AffineMatrix& matrix, bool identity)
{
  if (!file || !root) return;
  CurveData data;
  SurfaceQuadLeafIterator leaves;
  for (leaves.sampleFrom(root); leaves.valid(); leaves.next()) {
    const SurfaceQuad* q = leaves.getQuad();
    ze::vector<zeLinear::Point2> ring;
    // Corners are stored row by row, so 3 comes before 2 to follow the outline, and the repeated 0
    // closes the ring.
    for (int corner : {0, 1, 3, 2, 0}) ring.push_back(q->getSample(corner)->getUV());
    pointsToData(ring, data);
  }
  write_sorvik_tt_curve_tess(file, data, matrix, identity);
}

void writeQuadTreeEdges(std::FILE* file, SurfaceQuad* root)
{
  if (!file || !root) return;
  CurveData data;
  SurfaceQuadEdgeIterator edges;
  // Starting this walk rewrites the samples' links and visited marks, so even a dump changes the
  // tree's state.
  for (edges.sampleFrom(root); edges.valid(); edges.next()) {
    SurfaceSample *a, *b;
    SurfaceQuad* leaf;
    edges.getEdge(a, b, leaf);
    pointsToData(ze::vector<zeLinear::Point2>{a->getUV(), b->getUV()}, data);
  }
  write_sorvik_tt_curve_tess(file, data);
}

}  // namespace zeTess
