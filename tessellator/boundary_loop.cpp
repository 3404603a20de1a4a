/*
 * Joins the samples of a loop's edges into one closed point list and answers areas, point and box
 * positions, and insertions from it. The list is built lazily: the getters call assemble, which
 * works only while the loop is valid and not yet assembled, so edges must be tessellated before
 * the first query. A change in an edge drops the list through a callback, and the polygon, box and
 * groups are caches derived from the list. Inserting edits the list in place and, on a shared
 * edge, the twin's loop and its mesh as well.
 */
#include "tessellator/boundary_loop.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/generic.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/planar_predicates.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>

namespace zeTess {
namespace {

// Parameter-space points closer than this count as one.
constexpr double uvTolerance = 1e-6;
// Loops with less parameter-space area than this hold nothing.
constexpr double minimumArea = 1e-6;
// Imprinted samples carry mesh vertices of this kind.
constexpr tessMeshVertexType imprintVertexType = 3;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

}  // namespace

ShellBoundaryTesselation::ShellBoundaryTesselation(ShellFaceTesselation* face, nu_boundary* boundary)
    : face_(face), boundary_(boundary)
{
}

ShellBoundaryTesselation::~ShellBoundaryTesselation()
{
  // Goes first, so that no edge signal can call invalidate while the lists below are being
  // emptied; the edges are held by reference and may live on elsewhere.
  client_.removeAllCallbacks();
  points_.clear();
  uvPolygon_.clear();
  groups_.clear();
  edges_.clear();
}

// Null is ignored, and an edge that already has face data keeps it. Adding does not reset
// assembled_, so edges belong in before the first query.
void ShellBoundaryTesselation::addEdge(ShellEdgeTesselation* edge)
{
  if (!edge) return;
  edges_.push_back(ShellEdgeTesselationRef(edge));
  if (face_ && !edge->getFace()) edge->setFace(face_->getEdgeFaceData());
  client_.addCallback(edge->changed, zeRTB::bind(this, &ShellBoundaryTesselation::invalidate));
}

// The old points stay in place until the next getter reassembles them. valid_ is not raised again,
// so a loop once found invalid stays empty-handed.
void ShellBoundaryTesselation::invalidate()
{
  assembled_ = false;
  clearCaches();
}

// To be called after each change to the points or their uv. The polygon and groups have flags; the
// box has none, and being empty is its sign for "not computed".
void ShellBoundaryTesselation::clearCaches()
{
  uvPolygonValid_ = false;
  groupsValid_ = false;
  box_.setEmpty();
}

// Can only lower valid_: one valid edge is enough to keep the loop, while a loop without edges
// becomes invalid.
void ShellBoundaryTesselation::classifyEdges()
{
  bool anyValid = false;
  for (const auto& e : edges_) {
    e->classify();
    anyValid = anyValid || e->isValid();
  }
  if (!anyValid) valid_ = false;
}

void ShellBoundaryTesselation::clearTessellation()
{
  points_.clear();
  uvPolygon_.clear();
  groups_.clear();
  assembled_ = false;
  clearCaches();
  for (const auto& e : edges_) e->clearSamples();
}

void ShellBoundaryTesselation::tessellateEdges()
{
  for (const auto& e : edges_)
    if (e->isValid()) e->tessellateIfNeeded();
}

// ---- assembly ----------------------------------------------------------------

void ShellBoundaryTesselation::inheritSeamAndPoleFlags()
{
  // The joint of two edges exists twice, as the last sample of one and the first of the next.
  // rebuildPoints drops the last one, so its seam and pole flags must be handed on first. Edge 0
  // takes them from edge n - 1; in a loop of one edge, that is the edge itself.
  const int n = getEdgeCount();
  for (int k = 0; k < n; ++k) {
    ShellEdgeTesselation* e = getEdge(k);
    ShellEdgeTesselation* p = getEdge(k == 0 ? n - 1 : k - 1);
    if (!e->isValid() || !p->isValid() || !e->firstSample() || !p->lastSample()) continue;
    if (p->lastSample()->isSeam()) e->firstSample()->setSeam(true);
    if (p->lastSample()->isPole()) e->firstSample()->setPole(true);
  }
}

// Each valid edge gives all its samples but the last, which the next edge's first sample stands
// for. Edges with 4, 3 and 5 samples give 3 + 2 + 4 = 9 points, and the closing entry makes 10. At
// least one point must result, which assemble checks beforehand.
void ShellBoundaryTesselation::rebuildPoints()
{
  points_.clear();
  for (const auto& e : edges_) {
    if (!e->isValid()) continue;
    const auto& samples = e->getSamples();
    const int count = static_cast<int>(samples.size());
    for (int j = 0; j + 1 < count; ++j) {
      BoundaryUVPoint* s = samples[static_cast<std::size_t>(j)].get();
      if (j == 0 || j == count - 2) s->setStitch(nullptr);
      else s->setStitch(s->getTwin());
      points_.push_back(samples[static_cast<std::size_t>(j)]);
    }
  }
  // The closing entry is the same object as the first, so moving its uv moves both ends and the
  // loop stays closed.
  points_.push_back(points_.front());
}

void ShellBoundaryTesselation::assemble()
{
  if (assembled_ || !valid_) return;
  inheritSeamAndPoleFlags();
  int total = 0;
  for (const auto& e : edges_)
    if (e->isValid() && e->sampleCount() > 0) total += e->sampleCount() - 1;
  // Counts distinct points without the closing one. Two edges of 2 samples each give 2, a line
  // there and back that encloses nothing, so the loop is given up for good.
  if (total < 3) {
    valid_ = false;
    points_.clear();
    return;
  }
  rebuildPoints();
  clearCaches();
  assembled_ = true;
}

const ze::vector<BoundaryUVPointRef>& ShellBoundaryTesselation::getPoints()
{
  assemble();
  return points_;
}

const ze::vector<zeLinear::Point2>& ShellBoundaryTesselation::getUVPolygon()
{
  assemble();
  if (!uvPolygonValid_) {
    uvPolygon_.clear();
    for (const auto& p : points_) uvPolygon_.push_back(p->getUV());
    uvPolygonValid_ = true;
  }
  return uvPolygon_;
}

// A loop without points keeps an empty box and simply runs the empty loop again at each call.
const zeLinear::Range2d& ShellBoundaryTesselation::getUVBox()
{
  assemble();
  if (box_.isEmpty())
    for (const auto& p : points_) box_.include(p->getUV());
  return box_;
}

BoundaryUVPointGroup& ShellBoundaryTesselation::getGroups()
{
  assemble();
  if (!groupsValid_) {
    groups_.build(&points_);
    groupsValid_ = true;
  }
  return groups_;
}

// Includes the closing entry: a triangle answers 4.
int ShellBoundaryTesselation::pointCount()
{
  assemble();
  return static_cast<int>(points_.size());
}

BoundaryUVPoint* ShellBoundaryTesselation::lastPoint()
{
  assemble();
  return points_.empty() ? nullptr : points_.back().get();
}

BoundaryUVPoint* ShellBoundaryTesselation::getPoint(int i)
{
  assemble();
  return i >= 0 && i < static_cast<int>(points_.size()) ? points_[static_cast<std::size_t>(i)].get() : nullptr;
}

// The first point sits at both 0 and n - 1. With preferClosing it answers n - 1, so a caller that
// wants the segment ending at the point finds its predecessor at index - 1. Answers -1 for null or
// a point not in the list.
int ShellBoundaryTesselation::indexOf(const BoundaryUVPoint* point, bool preferClosing)
{
  assemble();
  const int n = static_cast<int>(points_.size());
  if (n == 0 || !point) return -1;
  if (preferClosing && points_.front().get() == point) return n - 1;
  for (int i = 0; i < n; ++i)
    if (points_[static_cast<std::size_t>(i)].get() == point) return i;
  return -1;
}

// The last match in loop order wins, which is the start of the segment containing t. On a reversed
// edge parameters fall along the loop: with 1, 0.7, 0.3 and t = 0.5 it finds 0.7, while 0, 0.3,
// 0.7 on a forward edge gives 0.3. A sample exactly at t does not count; null when none lies
// before.
BoundaryUVPoint* ShellBoundaryTesselation::lastSampleBefore(const ShellEdgeTesselation* edge, double t)
{
  assemble();
  BoundaryUVPoint* found = nullptr;
  const bool reversed = edge && edge->isReversed();
  for (std::size_t i = 0; i + 1 < points_.size(); ++i) {
    BoundaryUVPoint* p = points_[i].get();
    if (p->getOwner() != edge) continue;
    if (reversed ? p->getParameter() > t : p->getParameter() < t) found = p;
  }
  return found;
}

// Not a pure query: a loop that is too small is also marked invalid. The sign of the area, and so
// the loop's direction, plays no part.
bool ShellBoundaryTesselation::hasArea()
{
  const auto& polygon = getUVPolygon();
  if (std::fabs(polygonArea(std::vector<zeLinear::Point2>(polygon.begin(), polygon.end()))) < minimumArea) {
    valid_ = false;
    return false;
  }
  return true;
}

// ---- classification ----------------------------------------------------------

int ShellBoundaryTesselation::classifyPoint(const zeLinear::Point2& uv)
{
  // The box test settles far points (2, outside) without building the groups.
  if (!getUVBox().contains(uv, zeLinear::epsilonTol)) return 2;
  return isPointInPolygon(uv, getGroups(), uvTolerance);
}

// Answers 3 when the box holds the whole loop, 2 when it lies outside, 1 when a loop segment meets
// it, 0 when it lies within the loop. inside becomes false only for 2, so it is also true for a
// box around the loop.
int ShellBoundaryTesselation::classifyBox(const zeLinear::Range2d& box, bool* inside)
{
  const zeLinear::Range2d& own = getUVBox();
  int code = -1;
  if (box.contains(own, zeLinear::epsilonTol)) code = 3;
  else if (!box.intersects(own, zeLinear::epsilonTol)) code = 2;
  else {
    BoundaryUVPointGroup& groups = getGroups();
    for (int g = 0; g < groups.getCount() && code < 0; ++g) {
      if (!groups.getGroupBox(g).intersects(box, zeLinear::epsilonTol)) continue;
      // Segment i runs from point i - 1 to point i, hence the start one past the group's first
      // index.
      for (int i = groups.storedFirstIndex(g) + 1; i <= groups.storedLastIndex(g); ++i)
        if (isIntersection(box, points_[static_cast<std::size_t>(i - 1)]->getUV(),
                           points_[static_cast<std::size_t>(i)]->getUV(), 0)) {
          code = 1;
          break;
        }
    }
    // No segment meets the box, so all of it lies on one side of the loop and its centre decides
    // for the whole.
    if (code < 0) code = isPointInButNotOnPolygon(box.center(), groups, uvTolerance) == 2 ? 2 : 0;
  }
  if (inside) *inside = code != 2;
  return code;
}

// ---- inserting points ------------------------------------------------------------

zeLinear::Point2 ShellBoundaryTesselation::clampToFace(const zeLinear::Point2& uv) const
{
  return face_ ? face_->clampToDomain(uv) : uv;
}

zeLinear::Vector ShellBoundaryTesselation::normalAt(const zeLinear::Point2& uv) const
{
  zeLinear::Point p;
  zeLinear::Vector n(0, 0, 0);
  if (face_) face_->evaluatePointAndNormal(uv, p, n);
  return n;
}

// The new point takes position i, which must lie between the first and the closing entry to keep
// the loop closed. assembled_ stays set, so the list is not rebuilt.
void ShellBoundaryTesselation::insertAt(int i, BoundaryUVPointRef s)
{
  const int n = static_cast<int>(points_.size());
  BoundaryUVPoint* before = i > 0 ? points_[static_cast<std::size_t>(i - 1)].get() : nullptr;
  BoundaryUVPoint* after = i < n ? points_[static_cast<std::size_t>(i)].get() : nullptr;
  // A flag is inherited only when both neighbours have it; one flagged neighbour may just be the
  // end of a seam or pole stretch.
  if (before && after) {
    if (before->isPole() && after->isPole()) s->setPole(true);
    if (before->isSeam() && after->isSeam()) s->setSeam(true);
  }
  points_.insert(points_.begin() + i, s);
  clearCaches();
}

// Splits the segment that ends at q. The answer may be an existing end, moved to uv, when the
// place is within tolerance of it; null when q is not in the loop, its edge may not be imprinted
// or the twin loop refuses the point.
BoundaryUVPoint* ShellBoundaryTesselation::insertPoint(const zeLinear::Point2& uvIn, BoundaryUVPoint* q)
{
  const zeLinear::Point2 uv = clampToFace(uvIn);
  int i = indexOf(q, true);
  if (i <= 0) return nullptr;
  BoundaryUVPoint* prev = points_[static_cast<std::size_t>(i - 1)].get();
  ShellEdgeTesselation* e = prev->getOwner();
  if (!e || !e->isImprintable()) return nullptr;

  if (zeLinear::distance(uv, q->getUV()) <= uvTolerance) {
    q->getUVVertex()->setUV(uv);
    clearCaches();
    return q;
  }
  if (zeLinear::distance(uv, prev->getUV()) <= uvTolerance) {
    prev->getUVVertex()->setUV(uv);
    clearCaches();
    return prev;
  }
  // The division by span below needs a segment of some length; on a shorter one the nearer end is
  // moved instead.
  const double span = zeLinear::distance(prev->getUV(), q->getUV());
  if (span <= uvTolerance) {
    BoundaryUVPoint* nearer = zeLinear::distance(uv, prev->getUV()) < zeLinear::distance(uv, q->getUV()) ? prev : q;
    nearer->getUVVertex()->setUV(uv);
    clearCaches();
    return nearer;
  }

  // f is the weight of prev: 1 at prev, 0 at q. A point a quarter of the way along gives f = 0.75,
  // so t is 0.75 of prev's parameter plus 0.25 of b's. The clamp covers places slightly off the
  // segment.
  const double f = std::clamp(zeLinear::distance(uv, q->getUV()) / span, 0.0, 1.0);
  const bool closing = i == static_cast<int>(points_.size()) - 1;
  // At an edge's end q belongs to the next edge, or is the loop's first point, and its parameter
  // does not continue this edge. In a loop of one edge over 0 to 1, with prev at 0.9 and f = 0.5,
  // the last sample gives 0.95 where q would give 0.45.
  const BoundaryUVPoint* b = (q->getOwner() != e || closing) && e->lastSample() ? e->lastSample() : q;
  const double t = f * prev->getParameter() + (1 - f) * b->getParameter();
  const zeLinear::Point P = prev->getPoint() + (b->getPoint() - prev->getPoint()) * (1 - f);

  BoundaryUVPointRef s = e->createSample(t, P, uv, normalAt(uv));
  s->getVertex()->setVertexType(imprintVertexType);
  s->setImprint(true);

  // The twin side goes first, so this loop's list is untouched when the twin refuses. A segment
  // whose ends share one vertex has no length in space and is not split there.
  if (prev->getTwin() && prev->getVertex() != q->getVertex() && e->getTwin()) {
    ShellEdgeTesselation* twinEdge = e->getTwin();
    ShellBoundaryTesselation* twinLoop = twinEdge->getBoundary();
    if (twinLoop && twinLoop->isValid()) {
      if (BoundaryUVPoint* g = twinLoop->lastSampleBefore(twinEdge, t)) {
        // The fraction is the weight of g. When the twin runs the other way, g matches q instead
        // of prev, so f = 0.75 becomes 0.25.
        if (!twinLoop->insertTwinPoint(e->runsOppositeToTwin() ? 1 - f : f, s.get(), twinEdge, g)) return nullptr;
        // On a seam the twin went into this same list and may have shifted q by one place.
        if (twinLoop == this) i = indexOf(q, true);
      }
    }
  }
  insertAt(i, s);
  return s.get();
}

bool ShellBoundaryTesselation::insertTwinPoint(double fraction, BoundaryUVPoint* s, ShellEdgeTesselation* edge,
                                               BoundaryUVPoint* g)
{
  const int i = indexOf(g);
  if (i < 0 || i + 1 >= static_cast<int>(points_.size())) return false;
  BoundaryUVPoint* next = points_[static_cast<std::size_t>(i + 1)].get();
  const zeLinear::Point2 uv = clampToFace(combine(next->getUV(), g->getUV(), 1 - fraction, fraction));
  // Unlike insertPoint, this does not snap to an end: the point is refused and the caller gives up
  // the insertion.
  if (zeLinear::distance(uv, next->getUV()) <= uvTolerance || zeLinear::distance(uv, g->getUV()) <= uvTolerance)
    return false;

  BoundaryUVPointRef twin = edge->createSample(s->getParameter(), s->getPoint(), uv, normalAt(uv));
  twin->getVertex()->setVertexType(imprintVertexType);
  twin->setImprint(true);
  twin->setTwin(s);
  twin->setStitch(s);
  insertAt(i + 1, twin);
  splitMeshEdge(s, twin.get(), g, next);
  return true;
}

// Keeps an existing mesh of this face in step with the loop. Without a region, or when an end has
// no mesh edges yet, there is nothing to split.
void ShellBoundaryTesselation::splitMeshEdge(BoundaryUVPoint* s, BoundaryUVPoint* twinSample, BoundaryUVPoint* g,
                                             BoundaryUVPoint* next)
{
  tessMeshRegion* region = face_ ? face_->getMeshRegion() : nullptr;
  if (!region || g->getVertex()->getNumEdges() == 0 || next->getVertex()->getNumEdges() == 0) return;
  tessMeshEdge* edge = g->getVertex()->edgeTo(next->getVertex(), next->getUVVertex());
  if (!edge) return;
  // The mesh edge is straight in parameter space: the new point goes onto it.
  const zeLinear::Point2 a = g->getUV(), b = next->getUV();
  const zeLinear::Vector2 ab = b - a;
  const double len2 = ab.length2();
  const double f = len2 > 0 ? std::clamp(dot(s->getUV() - a, ab) / len2, 0.0, 1.0) : 0.0;
  twinSample->getUVVertex()->setUV(a + ab * f);
  // The split uses the vertex of s with the twin's own uv vertex, so both sides meet in one mesh
  // vertex while each keeps its own parameters.
  region->splitEdge(edge, s->getVertex(), twinSample->getUVVertex(), s->getNormal());
  twinSample->setEdge(true);
  clearCaches();
}

// ---- debug output ------------------------------------------------------------------

void ShellBoundaryTesselation::writeTT(std::FILE* file, bool parameterSpace)
{
  if (!file) return;
  // May build the list, so the dump shows the loop as the getters would; the closing point appears
  // as a last entry with its own index.
  assemble();
  std::fprintf(file, "tesselation {\n  type { \"curve\" }\n  crv_line_strip {\n    size { %d }\n    vertices {\n",
               static_cast<int>(points_.size()));
  int index = 0;
  for (const auto& ref : points_) {
    const BoundaryUVPoint& s = *ref;
    const zeLinear::Point2& uv = s.getUV();
    const zeLinear::Point& P = s.getPoint();
    if (parameterSpace)
      std::fprintf(file,
                   "%f %f 0 %d ; xyz: %.2f %.2f %.2f t:%.4f bndPtr: 0x%" PRIxPTR " vert: 0x%" PRIxPTR
                   " vertUV: 0x%" PRIxPTR " edge: 0x%" PRIxPTR " edge:%d seam:%d pole:%d imprint:%d refine:%d\n",
                   uv.x, uv.y, index, P.x, P.y, P.z, s.getParameter(), address(&s), address(s.getVertex()),
                   address(s.getUVVertex()), address(s.getOwner()), s.isEdge(), s.isSeam(), s.isPole(), s.isImprint(),
                   s.isRefine());
    else
      std::fprintf(file,
                   "%f %f %f %d ; uv: %f %f bndPtr: 0x%" PRIxPTR " vert: 0x%" PRIxPTR " vertUV: 0x%" PRIxPTR
                   " edge:%d seam:%d pole:%d imprint:%d\n",
                   P.x, P.y, P.z, index, uv.x, uv.y, address(&s), address(s.getVertex()), address(s.getUVVertex()),
                   s.isEdge(), s.isSeam(), s.isPole(), s.isImprint());
    ++index;
  }
  std::fprintf(file, "    }\n  }\n}\n");
}

void ShellBoundaryTesselation::writeEdgeCurves(std::FILE* file, bool parameterSpace) const
{
  if (!file) return;
  // Goes over the edges rather than the points, so invalid edges are written too; those without a
  // tedge or the wanted curve are skipped.
  for (const auto& e : edges_) {
    nu_tedge* te = e->getTedge();
    if (!te) continue;
    nu_ob* curve = parameterSpace ? te->pedge : te->edge;
    if (!curve) continue;
    if (parameterSpace) nu_box(curve);
    nu_write(curve, file);
  }
}

}  // namespace zeTess
