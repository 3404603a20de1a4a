// Surface samples: copy, reset and the sorted row and column links.
#include "tessellator/surface_sample.h"

namespace zeTess {

namespace {

// One direction of the links: rows (left/right by u) or columns (below/above by v).
struct RowLinks {
  static SurfaceSample* next(const SurfaceSample* s) { return s->getRight(); }
  static SurfaceSample* prev(const SurfaceSample* s) { return s->getLeft(); }
  static void setNext(SurfaceSample* s, SurfaceSample* n) { s->setRight(n); }
  static void setPrev(SurfaceSample* s, SurfaceSample* p) { s->setLeft(p); }
  static double key(const SurfaceSample* s) { return s->getU(); }
};

struct ColumnLinks {
  static SurfaceSample* next(const SurfaceSample* s) { return s->getAbove(); }
  static SurfaceSample* prev(const SurfaceSample* s) { return s->getBelow(); }
  static void setNext(SurfaceSample* s, SurfaceSample* n) { s->setAbove(n); }
  static void setPrev(SurfaceSample* s, SurfaceSample* p) { s->setBelow(p); }
  static double key(const SurfaceSample* s) { return s->getV(); }
};

// Inserts s into the sorted list that runs on from a, or joins s's own list
// after a's end.
template <class L>
void linkSorted(SurfaceSample* a, SurfaceSample* s)
{
  if (!s || s == a) return;  // a sample is never its own neighbour
  // Walk the list from a: s goes in before the first sample not left of it.
  while (SurfaceSample* r = L::next(a)) {
    if (r == s) return;  // already linked
    if (L::key(s) > L::key(r)) {
      a = r;
      continue;
    }
    L::setNext(s, r);
    L::setNext(a, s);
    L::setPrev(r, s);
    L::setPrev(s, a);
    return;
  }
  // a ends its list: join the part of s's list that lies beyond a.
  while (SurfaceSample* l = L::prev(s)) {
    if (!(L::key(a) < L::key(l))) break;
    s = l;
  }
  L::setNext(a, s);
  if (SurfaceSample* l = L::prev(s)) {
    SurfaceSample* al = L::prev(a);
    if (!al || (a != l && L::key(al) < L::key(l))) {
      L::setPrev(a, l);
      L::setNext(l, a);
    }
  }
  L::setPrev(s, a);
}

}  // namespace

void SurfaceSample::copyFrom(const SurfaceSample& other)
{
  position_ = other.position_;
  normal_ = other.normal_;
  flags_ = other.flags_ | flagInitialized;
  classification_ = other.classification_;
  index_ = other.index_;
  visited_ = false;
  right_ = left_ = above_ = below_ = nullptr;
}

void SurfaceSample::reset()
{
  flags_ = 0;
  visited_ = false;
  classification_ = classNotClassified;
  for (auto& r : references_) r.reset();
  right_ = left_ = above_ = below_ = nullptr;
  rightEdgeVisited_ = topEdgeVisited_ = false;
  index_ = -1;
}

void SurfaceSample::setSampleRight(SurfaceSample* s) { linkSorted<RowLinks>(this, s); }
void SurfaceSample::setSampleAbove(SurfaceSample* s) { linkSorted<ColumnLinks>(this, s); }

}  // namespace zeTess
