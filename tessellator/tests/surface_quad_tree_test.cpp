/*
 * Checks the quad tree over a surface's parameter plane: the pooled storage behind it, the row and
 * column links between samples, the iterators, the copy into a second allocator and the debug
 * dumps. Each test owns its allocator, which hands out the quads and samples, and the tree tests
 * grow their trees in it with makeRoot and split. Quads that meet at a corner share one sample,
 * because samples are looked up by their exact (u, v). Links and edges are compared with
 * brute-force searches over the whole tree, so the expected results do not depend on the traversal
 * being tested.
 */
#include "tessellator/surface_quad_tree.h"

#include "quad_tree_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace tessTest;
using zeTess::SurfaceQuadEdgeIterator;
using zeTess::SurfaceQuadIterator;
using zeTess::SurfaceQuadLeafIterator;

TEST(SurfaceQuad, SubQuadsDecideTheLeafFlagAndPositions)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* q = a.newQuad(nullptr);
  EXPECT_TRUE(q->isLeafQuad());
  // -1 stands for a quad that sits in no parent's slot.
  EXPECT_EQ(q->getPosition(), -1);
  EXPECT_EQ(q->getClassification(), zeTess::boxNotClassified);

  SurfaceQuad* child = a.newQuad(q);
  EXPECT_EQ(child->getParent(), q);
  EXPECT_EQ(child->getLevel(), 1);
  // newQuad already gave the child its parent and level, but the slot is only known here: the
  // third argument makes its position 2. One filled slot out of four is enough to end the parent's
  // leaf state.
  q->setSubQuads(nullptr, nullptr, child, nullptr);
  EXPECT_FALSE(q->isLeafQuad());
  EXPECT_EQ(child->getPosition(), 2);
  // The leaf state follows the slots as they are now, so emptying all four turns the quad back
  // into a leaf.
  q->setSubQuads(nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(q->isLeafQuad());
}

TEST(SurfaceQuadAllocator, SamplesAreFoundByTheirExactParameters)
{
  SurfaceQuadAllocator a;
  SurfaceSample* s = a.sampleAt({0.3, 0.7});
  EXPECT_EQ(a.sampleAt({0.3, 0.7}), s);
  EXPECT_EQ(a.findSample({0.3, 0.7}), s);
  EXPECT_EQ(s->getUV(), Point2(0.3, 0.7));
  EXPECT_EQ(s->getIndex(), -1);
  EXPECT_EQ(s->getClassification(), SurfaceSample::classNotClassified);

  // Keys are compared as exact doubles, without a tolerance. The next double above 0.3 yields a
  // second sample, so code that wants to share a corner must arrive at bit-identical parameters.
  SurfaceSample* t = a.sampleAt({std::nextafter(0.3, 1.0), 0.7});
  EXPECT_NE(t, s);
  // Unlike sampleAt, findSample creates nothing on a miss: it returns null and the live count
  // stays at 2.
  EXPECT_EQ(a.findSample({0.3, std::nextafter(0.7, 0.0)}), nullptr);
  EXPECT_EQ(a.liveSampleCount(), 2u);
}

TEST(SurfaceQuadAllocator, ReleasedStorageIsReusedAndForgetsItsKey)
{
  SurfaceQuadAllocator a;
  SurfaceSample* s = a.sampleAt({0.5, 0.5});
  a.sampleAt({0.25, 0.5});
  // Set only so that the reuse below can show that old flags do not survive.
  s->setUSeam();
  a.releaseSample(s);
  EXPECT_EQ(a.liveSampleCount(), 1u);
  EXPECT_EQ(a.findSample({0.5, 0.5}), nullptr);

  // The storage just released is handed out again at once, so a pointer kept past releaseSample
  // may later name a sample with another key.
  SurfaceSample* t = a.sampleAt({0.75, 0.5});
  EXPECT_EQ(t, s);
  EXPECT_EQ(t->getFlags(), 0u);
  EXPECT_EQ(a.findSample({0.5, 0.5}), nullptr);  // the storage answers only for its new key
  EXPECT_EQ(a.findSample({0.75, 0.5}), t);

  SurfaceQuad* q = a.newQuad(nullptr);
  a.releaseQuad(q);
  // Releasing null is allowed and does not disturb the count, which has to be exactly 0
  // afterwards.
  a.releaseQuad(nullptr);
  EXPECT_EQ(a.liveQuadCount(), 0u);
  EXPECT_EQ(a.newQuad(nullptr), q);
}

TEST(SurfaceQuadAllocator, ClearKeepsTheBlocksForTheNextTree)
{
  SurfaceQuadAllocator a;
  std::set<const SurfaceSample*> first;
  for (int i = 0; i < 120; ++i) first.insert(a.sampleAt({i * 0.01, 0.0}));
  SurfaceQuad* q = a.newQuad(nullptr);
  // A leftover to look for: the quad handed out after clear() has the same address but must not
  // still be split in u.
  q->setSplitU();
  a.clear();
  EXPECT_EQ(a.liveSampleCount(), 0u);
  EXPECT_EQ(a.liveQuadCount(), 0u);
  EXPECT_EQ(a.findSample({0.0, 0.0}), nullptr);
  // clear() empties the key table but keeps the memory, so all 120 samples of the second round
  // must land on addresses from the first. Only (0.5, 0) occurs as a key in both rounds, so the
  // match comes from reused storage and not from old keys.
  for (int i = 0; i < 120; ++i) EXPECT_TRUE(first.count(a.sampleAt({0.5, i * 0.01})));
  SurfaceQuad* again = a.newQuad(nullptr);
  EXPECT_EQ(again, q);
  EXPECT_FALSE(again->isSplitU());
}

TEST(SurfaceSample, CopyResetAndBoundary)
{
  SurfaceSample s;
  s.setUV({1, 2});
  s.setPosition({3, 4, 5});
  s.setNormal(zeLinear::Normal::z);
  s.setVSeam();
  s.setClassification(SurfaceSample::classInside);
  s.setIndex(7);
  // The reference slot shares ownership of a counted object; the counts checked below show who
  // holds it.
  s.reference(0) = new ze::ReferenceCount;
  SurfaceSample other;
  s.setSampleRight(&other);

  // The copy constructor shares the reference, which raises the count to 2: one for s and one for
  // the copy.
  SurfaceSample copy(s);
  EXPECT_EQ(copy.reference(0).get(), s.reference(0).get());
  EXPECT_EQ(s.reference(0)->refCount(), 2);

  SurfaceSample target;
  target.setUV({9, 9});
  // copyFrom carries over the evaluated data, flags and index, but not what ties a sample to its
  // place: the target keeps its own key (9, 9) and receives neither the neighbour link nor the
  // reference.
  target.copyFrom(s);
  EXPECT_EQ(target.getUV(), Point2(9, 9));
  EXPECT_EQ(target.getPosition(), zeLinear::Point(3, 4, 5));
  EXPECT_TRUE(target.isInitialized() && target.isVSeam() && target.isSeam());
  EXPECT_EQ(target.getIndex(), 7);
  EXPECT_EQ(target.getRight(), nullptr);
  EXPECT_FALSE(target.reference(0));

  // reset() gives up the reference, so the count falls back to 1, and clears flags, links and
  // index. The position is left as it was, so after a reset the coordinates say nothing about
  // whether the sample has been evaluated; the flags do.
  copy.reset();
  EXPECT_FALSE(copy.reference(0));
  EXPECT_EQ(s.reference(0)->refCount(), 1);
  EXPECT_EQ(copy.getFlags(), 0u);
  EXPECT_EQ(copy.getRight(), nullptr);
  EXPECT_EQ(copy.getIndex(), -1);
  EXPECT_EQ(copy.getPosition(), zeLinear::Point(3, 4, 5));

  EXPECT_TRUE(s.isInside());
  EXPECT_FALSE(s.isOnBoundary());
  // Being on the boundary is a flag of its own, separate from the inside/outside classification,
  // and it does not make the sample a pole.
  s.setUBoundary();
  EXPECT_TRUE(s.isOnBoundary());
  EXPECT_FALSE(s.isPole());
}

TEST(SurfaceSample, RowLinksStaySortedAndLinkOnce)
{
  SurfaceQuadAllocator al;
  SurfaceSample* a = al.sampleAt({0, 0});
  SurfaceSample* b = al.sampleAt({0.5, 0});
  SurfaceSample* c = al.sampleAt({1, 0});
  a->setSampleRight(c);
  // Repeating a link must change nothing; in particular c must not end up linked to itself.
  a->setSampleRight(c);
  EXPECT_EQ(a->getRight(), c);
  EXPECT_EQ(c->getLeft(), a);
  EXPECT_EQ(c->getRight(), nullptr);
  // b at u = 0.5 lies between a at 0 and c at 1, so it is spliced into the row, giving a, b, c.
  // Overwriting a's link alone would cut c off.
  a->setSampleRight(b);
  EXPECT_EQ(a->getRight(), b);
  EXPECT_EQ(b->getRight(), c);
  EXPECT_EQ(c->getLeft(), b);
  EXPECT_EQ(b->getLeft(), a);
  a->setSampleRight(a);  // a sample is never its own neighbour
  EXPECT_EQ(a->getRight(), b);

  // Columns the same way, joining a list that was built separately.
  SurfaceSample* d = al.sampleAt({0, 0.25});
  SurfaceSample* e = al.sampleAt({0, 0.75});
  d->setSampleAbove(e);
  // a asks for e at v = 0.75, but e already has d at 0.25 below it. The sorted column is therefore
  // a, d, e, and a's upper neighbour becomes d and not the sample that was passed in.
  a->setSampleAbove(e);
  EXPECT_EQ(a->getAbove(), d);
  EXPECT_EQ(d->getAbove(), e);
  EXPECT_EQ(e->getBelow(), d);
}

// A tree with leaves on three levels.
SurfaceQuad* unevenTree(SurfaceQuadAllocator& a)
{
  SurfaceQuad* root = makeRoot(a);
  split(a, root);
  split(a, root->getSubQuad(0));
  // The two flags choose the directions: true, false halves the quad in u only, and false, true in
  // v only. Together with the full splits this puts leaves of different sizes side by side, so the
  // side of a large leaf can carry corners of smaller ones.
  split(a, root->getSubQuad(0)->getSubQuad(3), true, false);
  split(a, root->getSubQuad(3), false, true);
  return root;
}

TEST(SurfaceQuadTree, NeighbourLinksNameTheNearestCornerOnEachRowAndColumn)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = unevenTree(a);
  zeTess::setQuadSampleNeighbours(root);
  const auto samples = treeSamples(root);
  // For each sample, search all others for the nearest one with the same v and larger u, and
  // likewise upwards. Exact comparison is enough because a row's samples are keyed by identical
  // doubles. Where nothing is found the link must be null.
  for (SurfaceSample* s : samples) {
    SurfaceSample *right = nullptr, *above = nullptr;
    for (SurfaceSample* t : samples) {
      if (t->getV() == s->getV() && t->getU() > s->getU() && (!right || t->getU() < right->getU())) right = t;
      if (t->getU() == s->getU() && t->getV() > s->getV() && (!above || t->getV() < above->getV())) above = t;
    }
    EXPECT_EQ(s->getRight(), right) << s->getU() << " " << s->getV();
    EXPECT_EQ(s->getAbove(), above) << s->getU() << " " << s->getV();
    // Links must agree in both directions, or walking back along a row would visit other samples
    // than walking forward.
    if (right) {
      EXPECT_EQ(right->getLeft(), s);
    }
    if (above) {
      EXPECT_EQ(above->getBelow(), s);
    }
  }
}

TEST(SurfaceQuadTree, IteratorsWalkPreOrderWithTheLastChildFirst)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  // A root without children is itself the only leaf, so the iterator yields it once and then ends.
  SurfaceQuadLeafIterator single;
  single.sampleFrom(root);
  ASSERT_TRUE(single.valid());
  EXPECT_EQ(single.getQuad(), root);
  single.next();
  EXPECT_FALSE(single.valid());

  split(a, root);
  split(a, root->getSubQuad(1));
  std::vector<SurfaceQuad*> quads, leaves;
  SurfaceQuadIterator it;
  for (it.sampleFrom(root); it.valid(); it.next()) quads.push_back(it.getQuad());
  SurfaceQuadLeafIterator lit;
  for (lit.sampleFrom(root); lit.valid(); lit.next()) leaves.push_back(lit.getQuad());
  SurfaceQuad* const k1 = root->getSubQuad(1);
  // Each quad precedes its children, and children run from slot 3 down to 0. The whole subtree of
  // k1 therefore comes before sub-quad 0.
  const std::vector<SurfaceQuad*> expectQuads = {root,
                                                 root->getSubQuad(3),
                                                 root->getSubQuad(2),
                                                 k1,
                                                 k1->getSubQuad(3),
                                                 k1->getSubQuad(2),
                                                 k1->getSubQuad(1),
                                                 k1->getSubQuad(0),
                                                 root->getSubQuad(0)};
  EXPECT_EQ(quads, expectQuads);
  // The leaf iterator keeps that order and skips the two divided quads, root and k1, which leaves
  // 7 of the 9.
  std::vector<SurfaceQuad*> expectLeaves;
  for (SurfaceQuad* q : expectQuads)
    if (q->isLeafQuad()) expectLeaves.push_back(q);
  EXPECT_EQ(leaves, expectLeaves);
}

// The segments between neighbouring samples on the leaves' sides, found by
// brute force over all samples of the tree.
std::set<std::pair<SurfaceSample*, SurfaceSample*>> leafSideSegments(SurfaceQuad* root)
{
  const auto samples = treeSamples(root);
  std::set<std::pair<SurfaceSample*, SurfaceSample*>> out;
  for (SurfaceQuad* leaf : treeLeaves(root)) {
    // Corners 0-1 and 2-3 are the sides along u, 0-2 and 1-3 those along v. Each pair runs towards
    // the larger parameter, so a segment is always stored as (lower, higher) and a side shared by
    // two leaves collapses to one entry in the set.
    for (auto [from, to] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 3}, std::pair{2, 3}}) {
      SurfaceSample* a = leaf->getSample(from);
      SurfaceSample* const b = leaf->getSample(to);
      const bool row = a->getV() == b->getV();
      std::vector<SurfaceSample*> on;
      for (SurfaceSample* s : samples)
        if (row ? s->getV() == a->getV() && s->getU() >= a->getU() && s->getU() <= b->getU()
                : s->getU() == a->getU() && s->getV() >= a->getV() && s->getV() <= b->getV())
          on.push_back(s);
      // Once sorted along the side, consecutive samples are neighbours: a side with one extra
      // sample in its middle gives two segments instead of one.
      std::sort(on.begin(), on.end(), [&](auto* x, auto* y) { return row ? x->getU() < y->getU() : x->getV() < y->getV(); });
      for (std::size_t i = 0; i + 1 < on.size(); ++i) out.insert({on[i], on[i + 1]});
    }
  }
  return out;
}

TEST(SurfaceQuadTree, EdgeIteratorYieldsEverySegmentOnce)
{
  struct Case {
    const char* name;
    std::size_t segments;  // 0: only compared with the brute-force set
    std::function<SurfaceQuad*(SurfaceQuadAllocator&)> build;
  };
  // The counts follow from the grid. Four leaves have 3 rows and 3 columns of 2 segments each, 12
  // in all; a split in u has 3 segments along v and 2 rows of 2 along u, 7 in all.
  const Case cases[] = {
      {"leaf", 4, [](SurfaceQuadAllocator& a) { return makeRoot(a); }},
      {"four leaves", 12,
       [](SurfaceQuadAllocator& a) {
         SurfaceQuad* r = makeRoot(a);
         split(a, r);
         return r;
       }},
      {"split in u", 7,
       [](SurfaceQuadAllocator& a) {
         SurfaceQuad* r = makeRoot(a);
         split(a, r, true, false);
         return r;
       }},
      {"uneven", 0, unevenTree},
  };
  for (const Case& c : cases) {
    SurfaceQuadAllocator a;
    SurfaceQuad* root = c.build(a);
    // A multiset keeps repeats, so a side reported once from each of its two leaves shows up in
    // the size comparison below; the set comparison alone would hide it.
    std::multiset<std::pair<SurfaceSample*, SurfaceSample*>> seen;
    SurfaceQuadEdgeIterator it;
    for (it.sampleFrom(root); it.valid(); it.next()) {
      SurfaceSample *first, *second;
      SurfaceQuad* leaf;
      it.getEdge(first, second, leaf);
      ASSERT_TRUE(leaf && leaf->isLeafQuad()) << c.name;
      seen.insert({first, second});
    }
    const auto expected = leafSideSegments(root);
    if (c.segments) {
      EXPECT_EQ(seen.size(), c.segments) << c.name;
    }
    EXPECT_EQ(std::set(seen.begin(), seen.end()), expected) << c.name;
    EXPECT_EQ(seen.size(), expected.size()) << c.name << ": a segment came twice";
  }
}

TEST(SurfaceQuadTree, CopyRebuildsTheTreeInAnotherAllocator)
{
  SurfaceQuadAllocator a, b;
  SurfaceQuad* root = unevenTree(a);
  root->getSubQuad(2)->setClassification(zeTess::boxCrossingBoundary);
  root->getSample(3)->setClassification(SurfaceSample::classOutside);
  zeTess::setQuadSampleNeighbours(root);

  SurfaceQuad* copy = root->copy(b, nullptr);
  // Equal sample counts show that corners shared between quads stay shared in the copy instead of
  // being created once per quad.
  EXPECT_EQ(b.liveSampleCount(), a.liveSampleCount());
  EXPECT_EQ(b.liveQuadCount(), a.liveQuadCount());
  // A std::function, because the comparison calls itself for the sub-quads and a plain lambda
  // cannot name itself.
  std::function<void(const SurfaceQuad*, const SurfaceQuad*)> same = [&](const SurfaceQuad* x, const SurfaceQuad* y) {
    ASSERT_EQ(x == nullptr, y == nullptr);
    if (!x) return;
    EXPECT_EQ(x->getLevel(), y->getLevel());
    EXPECT_EQ(x->getPosition(), y->getPosition());
    EXPECT_EQ(x->isSplitU(), y->isSplitU());
    EXPECT_EQ(x->isSplitV(), y->isSplitV());
    EXPECT_EQ(x->isLeafQuad(), y->isLeafQuad());
    EXPECT_EQ(x->getClassification(), y->getClassification());
    for (int i = 0; i < 4; ++i) {
      const SurfaceSample *s = x->getSample(i), *t = y->getSample(i);
      EXPECT_NE(s, t);
      EXPECT_EQ(t, b.findSample(s->getUV()));
      EXPECT_EQ(t->getPosition(), s->getPosition());
      EXPECT_EQ(t->getClassification(), s->getClassification());
      // Copied samples come out marked visited and without links, although the source tree was
      // linked above. The copy needs its own setQuadSampleNeighbours call before its links can be
      // used.
      EXPECT_TRUE(t->isVisited());
      EXPECT_EQ(t->getRight(), nullptr);
      EXPECT_EQ(t->getAbove(), nullptr);
    }
    for (int i = 0; i < 4; ++i) same(x->getSubQuad(i), y->getSubQuad(i));
  };
  same(root, copy);
  EXPECT_EQ(copy->getParent(), nullptr);
}

TEST(SurfaceQuadTree, DebugDumpsWriteOneStripPerLeafAndPerSegment)
{
  SurfaceQuadAllocator a;
  SurfaceQuad* root = makeRoot(a);
  split(a, root);
  // Writes into a temporary file, reads it back and counts the strip keyword. Stepping on by one
  // character after a hit keeps the same hit from being counted again.
  auto stripsWritten = [](const std::function<void(std::FILE*)>& write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::rewind(f);
    std::string text;
    for (int ch; (ch = std::fgetc(f)) != EOF;) text += static_cast<char>(ch);
    std::fclose(f);
    int n = 0;
    for (std::size_t at = 0; (at = text.find("crv_line_strip", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(stripsWritten([&](std::FILE* f) { zeTess::writeQuadTreeLeaves(f, root, zeLinear::AffineMatrix(), true); }), 4);
  EXPECT_EQ(stripsWritten([&](std::FILE* f) { zeTess::writeQuadTreeEdges(f, root); }), 12);
  // A null file has to be accepted; returning normally is all that is checked.
  zeTess::writeQuadTreeEdges(nullptr, root);
}

}  // namespace
