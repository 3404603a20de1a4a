#include "tessellator/boundary_imprint.h"

#include "nurbs/wrappers/compact_surface_ops.h"
#include "platform/basekit/linear/line.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/segment2.h"
#include "platform/basekit/linear/tolerance.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/boundary_uv_point.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/shell_boundary_context.h"
#include "tessellator/surface_quad_tree.h"
#include "tessellator/tesselation_metrics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zeTess {

namespace {

// ---- crossings of a side with the loop segments near its leaf
constexpr double crossingTol = 1e-6;
// A run along a segment shorter than this share of the side is no overlap.
constexpr double shortestOverlap = 0.0001;

// ---- pieces between two events of a side
// Pieces closer than this in side parameter, or shorter than this share of
// the side, are left out.
constexpr double shortestPieceParameter = 0.0001;
constexpr double shortestPieceShare = 0.1;
// A piece ending at a crossing must meet the crossed segment at an angle in
// this range (degrees, scaled parameters): flatter pieces run along the
// boundary and would give slivers.
constexpr double flattestCrossing = 20.0;
constexpr double steepestCrossing = 160.0;
// A nearby loop point is searched up to this share of the way to the next
// samples across the side.
constexpr double searchReach = 0.45;
// Points of an event and a segment end closer than this are the same.
constexpr double samePointTol = 1e-6;

// ---- acceptable lines
// A line may turn away from its side's axis by at most this (degrees).
constexpr double widestLineTurn = 30.0;
constexpr double otherSegmentTol = 1e-5;

zeLinear::Range2d boxOf(const zeLinear::Point2& a, const zeLinear::Point2& b)
{
  zeLinear::Range2d box;
  box.include(a);
  box.include(b);
  return box;
}

zeLinear::Point asPoint(const zeLinear::Point2& p) { return {p.x, p.y, 0}; }

// The parameter of p's foot on the line through o along d (t = 1 at o + d);
// 0 for a line of no length.
double projectParam(const zeLinear::Point2& o, const zeLinear::Vector2& d, const zeLinear::Point2& p)
{
  const zeLinear::ParamLine line(asPoint(o), zeLinear::Vector(d.x, d.y, 0));
  const double length2 = dot(line.direction, line.direction);
  return length2 > 0 ? dot(asPoint(p) - line.origin, line.direction) / length2 : 0.0;
}

// The angle in degrees between two directions; negative when either has no
// length.
double angleDegrees(const zeLinear::Vector2& a, const zeLinear::Vector2& b)
{
  const zeLinear::Normal na(a.x, a.y, 0), nb(b.x, b.y, 0);
  if (!na.isValid() || !nb.isValid()) return -1.0;
  return std::acos(std::clamp(dot(na.vector(), nb.vector()), -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

ImprintCrossing sideEnd(double t, SurfaceSample* sample, int segment)
{
  ImprintCrossing e;
  e.t = t;
  e.uv = sample->getUV();
  e.segment = segment;
  e.sample = sample;
  e.classification = sample->getClassification();
  return e;
}

}  // namespace

// ---- line ends

LinePoint::LinePoint(SurfaceSample* sample) : uv_(sample->getUV()), sample_(sample) {}

LinePoint::LinePoint(BoundaryUVPoint* point) : uv_(point->getUV()), boundaryPoint_(point) {}

std::int32_t LinePoint::getVertexIndex() const
{
  if (sample_) return sample_->getIndex();
  return boundaryPoint_ ? boundaryPoint_->getIndex() : -1;
}

// ---- the walk

// The two events a piece runs between, what each end resolved to and the
// box where a loop point near a crossing is looked for.
struct tessImprintQuads::Piece {
  SurfaceSample* s1;
  SurfaceSample* s2;
  OverlappingBoundary* list;
  bool horizontal;
  ImprintCrossing ends[2];
  LinePoint points[2];
  bool exact[2] = {false, false};
  double snapped[2] = {0, 0};
  zeLinear::Range2d searchBox;
};

void tessImprintQuads::init(SurfaceQuad* quadTree, ShellFaceTesselation* face)
{
  quadTree_ = quadTree;
  face_ = face;
  lines_.clear();
  scaleU_ = scaleV_ = 1.0;
}

int tessImprintQuads::imprint(int faceIndex)
{
  if (!quadTree_ || !face_) return faceIndex;
  setQuadSampleNeighbours(quadTree_);
  OverlappingBoundaries own;
  OverlappingBoundaries& stack = face_->getContext() ? face_->getContext()->getOverlappingBoundaries() : own;
  stack.reset();
  if (!face_->getSurface().isEmpty()) zeNU::findGoodSurfaceUVParamScale(face_->getSurface(), scaleU_, scaleV_);
  walk(quadTree_, nullptr, stack);
  return faceIndex;
}

void tessImprintQuads::walk(SurfaceQuad* quad, OverlappingBoundary* parent, OverlappingBoundaries& stack)
{
  if (!quad || quad->getClassification() == boxOutside) return;
  OverlappingBoundary& list = stack.push();
  if (parent)
    list.initFromParent(quad, parent);
  else
    list.initFromFace(quad, face_);
  if (quad->isLeafQuad())
    imprintLeaf(quad, list);
  else
    for (int i = 0; i < 4; ++i) walk(quad->getSubQuad(i), &list, stack);
  stack.pop();
}

void tessImprintQuads::imprintLeaf(SurfaceQuad* leaf, OverlappingBoundary& list)
{
  SurfaceSample* c[4] = {leaf->getSample(0), leaf->getSample(1), leaf->getSample(2), leaf->getSample(3)};
  if (!c[0] || !c[1] || !c[2] || !c[3]) return;
  const bool plain = leaf->getClassification() == boxInside && c[0]->isInside() && c[1]->isInside() &&
                     c[2]->isInside() && c[3]->isInside();
  // A side whose second sample is not the first one's neighbour carries
  // samples of finer leaves: those leaves imprint its pieces.
  auto side = [&](SurfaceSample* first, SurfaceSample* second, bool horizontal) {
    if (horizontal ? first->isImprintedRight() : first->isImprintedTop()) return;
    if ((horizontal ? first->getRight() : first->getAbove()) != second) return;
    if (plain)
      lines_.emplace_back(LinePoint(first), LinePoint(second));
    else
      imprintSide(first, second, list, horizontal);
    if (horizontal)
      first->setImprintedRight();
    else
      first->setImprintedTop();
  };
  side(c[2], c[3], true);
  side(c[0], c[1], true);
  side(c[0], c[2], false);
  side(c[1], c[3], false);
  if (plain && c[0]->getRight() == c[1] && c[2]->getRight() == c[3] && c[0]->getAbove() == c[2] &&
      c[1]->getAbove() == c[3])
    lines_.emplace_back(LinePoint(c[0]), LinePoint(c[3]));
}

// ---- one side

void tessImprintQuads::findCrossings(SurfaceSample* s1, SurfaceSample* s2, const OverlappingBoundary& list)
{
  crossings_.clear();
  const zeLinear::Point2 &a = s1->getUV(), &b = s2->getUV();
  const zeLinear::Range2d sideBox = boxOf(a, b);
  for (int k = 0; k < list.getSegmentCount(); ++k) {
    const BoundarySegment& s = list.getSegment(k);
    if (!s.getBox().intersects(sideBox, crossingTol)) continue;
    double t = 0;
    zeLinear::Point2 point;
    bool single = false;
    if (!zeLinear::doLineSegmentsIntersect(a, b, s.getStart()->getUV(), s.getEnd()->getUV(), t, point, single,
                                           crossingTol))
      continue;
    ImprintCrossing x;
    x.segment = k;
    if (single) {
      x.t = t;
      x.uv = point;
    } else {
      // A run along the segment: the part of the side between the
      // segment's ends.
      const double ta = projectParam(a, b - a, s.getStart()->getUV());
      const double tb = projectParam(a, b - a, s.getEnd()->getUV());
      const double lo = std::max(0.0, std::min(ta, tb)), hi = std::min(1.0, std::max(ta, tb));
      if (hi - lo <= shortestOverlap) continue;
      x.t = lo;
      x.uv = zeLinear::interpolate(a, b, lo);
      x.t2 = hi;
      x.uv2 = zeLinear::interpolate(a, b, hi);
      x.single = false;
    }
    crossings_.push_back(x);
  }
  if (crossings_.size() < 2) return;
  std::stable_sort(crossings_.begin(), crossings_.end(),
                   [](const ImprintCrossing& x, const ImprintCrossing& y) { return x.t < y.t; });
  // At the same place a point crossing comes before a run starting there.
  for (std::size_t i = 0; i + 1 < crossings_.size(); ++i)
    if (!crossings_[i].single && crossings_[i + 1].single && std::fabs(crossings_[i].t - crossings_[i + 1].t) < 1e-6)
      std::swap(crossings_[i], crossings_[i + 1]);
}

void tessImprintQuads::imprintSide(SurfaceSample* s1, SurfaceSample* s2, OverlappingBoundary& list, bool horizontal)
{
  findCrossings(s1, s2, list);
  const int k1 = s1->getClassification(), k2 = s2->getClassification();
  if (crossings_.empty()) {
    if (k1 == SurfaceSample::classOnBoundary || k2 == SurfaceSample::classOnBoundary) return;
    const bool oneInOneOut = (k1 == SurfaceSample::classInside && k2 == SurfaceSample::classOutside) ||
                             (k1 == SurfaceSample::classOutside && k2 == SurfaceSample::classInside);
    if (oneInOneOut) return;
    if (k1 != SurfaceSample::classInside && k2 != SurfaceSample::classInside &&
        !classifiesInside(s1->getUV(), s2->getUV()))
      return;
    lines_.emplace_back(LinePoint(s1), LinePoint(s2));
    return;
  }
  ImprintCrossing current = sideEnd(0, s1, -1);
  const ImprintCrossing last = sideEnd(1, s2, -2);
  auto piece = [&](const ImprintCrossing& to) {
    Piece p{s1, s2, &list, horizontal, {current, to}, {}, {false, false}, {0, 0}, {}};
    imprintPiece(p);
  };
  for (std::size_t x = 0; x < crossings_.size(); ++x) {
    piece(crossings_[x]);
    // The crossing as the inserted points have left it.
    const ImprintCrossing& c = crossings_[x];
    current = c;
    if (!c.single) {
      current.t = c.t2;
      current.uv = c.uv2;
      current.t2 = -1;
      current.single = true;
    }
  }
  piece(last);
}

bool tessImprintQuads::classifiesInside(const zeLinear::Point2& a, const zeLinear::Point2& b) const
{
  return face_->classifyPoint(zeLinear::combine(a, b, 0.5, 0.5)) == SurfaceSample::classInside;
}

// ---- one piece

void tessImprintQuads::imprintPiece(Piece& piece)
{
  const ImprintCrossing &a = piece.ends[0], &b = piece.ends[1];
  if ((a.sample && !a.sample->isInside()) || (b.sample && !b.sample->isInside())) return;
  if (std::fabs(b.t - a.t) < shortestPieceParameter || b.t < a.t) return;
  const double sideLength = zeLinear::distance(piece.s1->getUV(), piece.s2->getUV());
  if (zeLinear::distance(a.uv, b.uv) < shortestPieceShare * sideLength) return;

  // One end on the boundary, none outside; two ends that are not a sample
  // and a crossing must enclose a piece of the face.
  const int ka = a.classification, kb = b.classification;
  const int on = SurfaceSample::classOnBoundary, in = SurfaceSample::classInside;
  if ((ka != on && kb != on) || ka == SurfaceSample::classOutside || kb == SurfaceSample::classOutside) return;
  if (!((ka == on && kb == in) || (ka == in && kb == on)) && !classifiesInside(a.uv, b.uv)) return;

  bool crossing = false;
  for (const ImprintCrossing* e : {&a, &b}) {
    if (e->segment < 0) continue;
    if (!crossesSteeply(piece, *e)) return;
    crossing = true;
  }

  if (crossing) {
    // Halfway and a bit towards the next samples across the side.
    const SurfaceSample *s1 = piece.s1, *s2 = piece.s2;
    const int along = piece.horizontal ? 0 : 1, across = 1 - along;
    auto coord = [&](const SurfaceSample* s) { return s->getUV()[across]; };
    const double at = coord(s1);
    double after = at, before = at;
    bool hasAfter = false, hasBefore = false;
    for (const SurfaceSample* s : {s1, s2}) {
      const SurfaceSample* next = piece.horizontal ? s->getAbove() : s->getRight();
      const SurfaceSample* prev = piece.horizontal ? s->getBelow() : s->getLeft();
      if (next) after = hasAfter ? std::min(after, coord(next)) : coord(next), hasAfter = true;
      if (prev) before = hasBefore ? std::max(before, coord(prev)) : coord(prev), hasBefore = true;
    }
    zeLinear::Point2 lo, hi;
    lo[along] = s1->getUV()[along];
    hi[along] = s2->getUV()[along];
    lo[across] = at - searchReach * (at - before);
    hi[across] = at + searchReach * (after - at);
    piece.searchBox.set(lo, hi);
  }

  if (!resolve(piece, 0, false) || !resolve(piece, 1, false)) return;
  auto add = [&] { lines_.emplace_back(piece.points[0], piece.points[1]); };
  if (isAcceptable(piece)) return add();
  if (piece.exact[0] && piece.exact[1]) return;
  // Put a point at the crossing instead of the farther snapped one, then
  // at the other crossing as well.
  const int first = piece.snapped[0] > piece.snapped[1] ? 0 : 1;
  for (int which : {first, 1 - first})
    if (resolve(piece, which, true) && isAcceptable(piece)) return add();
}

bool tessImprintQuads::crossesSteeply(const Piece& piece, const ImprintCrossing& end) const
{
  const BoundarySegment& s = piece.list->getSegment(end.segment);
  auto scaled = [&](const zeLinear::Vector2& d) { return zeLinear::Vector2(d.x * scaleU_, d.y * scaleV_); };
  const double degrees = angleDegrees(scaled(piece.s2->getUV() - piece.s1->getUV()),
                                      scaled(s.getEnd()->getUV() - s.getStart()->getUV()));
  return degrees >= flattestCrossing && degrees <= steepestCrossing;
}

bool tessImprintQuads::resolve(Piece& piece, int which, bool insertion)
{
  if (piece.exact[which]) return false;
  const ImprintCrossing e = piece.ends[which];
  auto take = [&](const LinePoint& p, bool exact, double snapped) {
    piece.points[which] = p;
    piece.exact[which] = exact;
    piece.snapped[which] = snapped;
    return true;
  };
  if (e.segment < 0) return take(LinePoint(e.sample), true, 0);
  if (e.segment >= piece.list->getSegmentCount()) return false;
  const BoundarySegment& s = piece.list->getSegment(e.segment);
  BoundaryUVPoint *start = s.getStart(), *end = s.getEnd();
  if (zeLinear::equivalent(e.uv, start->getUV(), samePointTol)) return take(LinePoint(start), true, 0);
  if (zeLinear::equivalent(e.uv, end->getUV(), samePointTol)) return take(LinePoint(end), true, 0);
  if (!insertion) {
    const bool hasStart = piece.searchBox.contains(start->getUV(), zeLinear::epsilonTol);
    const bool hasEnd = piece.searchBox.contains(end->getUV(), zeLinear::epsilonTol);
    if (hasStart || hasEnd) {
      const double toStart = zeLinear::distance(e.uv, start->getUV()), toEnd = zeLinear::distance(e.uv, end->getUV());
      const bool pickStart = hasStart && (!hasEnd || toStart < toEnd);
      return take(LinePoint(pickStart ? start : end), false, pickStart ? toStart : toEnd);
    }
  }
  BoundaryUVPoint* n = insertAt(piece, e);
  return n ? take(LinePoint(n), true, 0) : false;
}

// ---- points inserted into the loops

BoundaryUVPoint* tessImprintQuads::insertAt(Piece& piece, const ImprintCrossing& e)
{
  OverlappingBoundary& list = *piece.list;
  const BoundarySegment s = list.getSegment(e.segment);
  BoundaryUVPoint* n = s.getLoop()->insertPoint(e.uv, s.getEnd());
  if (!n || n == s.getStart() || n == s.getEnd()) return n;
  TesselationMetrics::getInstance().imprintPoint();
  followSplit(piece, list.splitSegment(s.getLoop(), s.getStart(), n, s.getEnd()));
  // On a seam of this face the other side of the seam got the twin point:
  // its segment is split as well, so later sides find it.
  BoundaryUVPoint* twin = n->getTwin();
  ShellBoundaryTesselation* twinLoop = twin && twin->getOwner() ? twin->getOwner()->getBoundary() : nullptr;
  if (twinLoop && twinLoop->getFace() == face_) {
    const int j = twinLoop->indexOf(twin);
    if (j >= 1 && j + 1 < twinLoop->pointCount())
      followSplit(piece, list.splitSegment(twinLoop, twinLoop->getPoint(j - 1), twin, twinLoop->getPoint(j + 1)));
  }
  return n;
}

void tessImprintQuads::followSplit(Piece& piece, int split)
{
  if (split < 0) return;
  const BoundarySegment& s = piece.list->getSegment(split);
  const zeLinear::Point2& o = s.getStart()->getUV();
  const zeLinear::Vector2 d = s.getEnd()->getUV() - o;
  // An event on the split segment keeps it when it lies on its first part.
  auto follow = [&](ImprintCrossing& e) {
    if (e.segment > split) {
      ++e.segment;
    } else if (e.segment == split) {
      const double t = projectParam(o, d, e.uv);
      if (t < -zeLinear::epsilonTol || t > 1 + zeLinear::epsilonTol) ++e.segment;
    }
  };
  for (ImprintCrossing& x : crossings_) follow(x);
  follow(piece.ends[0]);
  follow(piece.ends[1]);
}

// ---- acceptable lines

bool tessImprintQuads::isAcceptable(const Piece& piece) const
{
  const zeLinear::Point2 &p = piece.points[0].getUV(), &q = piece.points[1].getUV();
  const zeLinear::Vector2 axis = piece.horizontal ? zeLinear::Vector2(1, 0) : zeLinear::Vector2(0, 1);
  const double turn = angleDegrees(q - p, axis);
  if (turn < 0 || turn > widestLineTurn) return false;
  const zeLinear::Range2d box = boxOf(p, q);
  const OverlappingBoundary& list = *piece.list;
  for (int k = 0; k < list.getSegmentCount(); ++k) {
    if (k == piece.ends[0].segment || k == piece.ends[1].segment) continue;
    const BoundarySegment& s = list.getSegment(k);
    if (!s.getBox().intersects(box, otherSegmentTol)) continue;
    const zeLinear::Point2 &c = s.getStart()->getUV(), &d = s.getEnd()->getUV();
    double t = 0;
    zeLinear::Point2 point;
    bool single = false;
    if (!zeLinear::doLineSegmentsIntersect(p, q, c, d, t, point, single, otherSegmentTol)) continue;
    // Meeting at a shared end point is no crossing.
    const bool sharesEnd = p == c || p == d || q == c || q == d;
    if (!single || !sharesEnd) return false;
  }
  return true;
}

}  // namespace zeTess
