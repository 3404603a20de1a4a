/*
 * Implements a half-edge mesh: a face is a loop of edges linked by next and prev, and an edge
 * carries the vertex, UV vertex and normal of both its ends plus a twin in the neighbouring face.
 * Face queries walk the loop from firstEdge_ and read the start of each edge as the corner. Edges
 * hold counted references to each other and to their vertices, whereas a vertex lists the edges
 * leaving it as plain pointers. An edge must therefore leave that list before its start vertex
 * changes or it dies, and a loop must be cut before it can be freed.
 */
#include "tessellator/mesh_elements.h"

#include "tessellator/planar_predicates.h"

#include "platform/basekit/ostream.h"

#include <algorithm>
#include <cmath>

namespace zeTess {

// ---- edge -------------------------------------------------------------------

tessMeshEdge::tessMeshEdge(int id) : id_(id) {}

// Only stores its arguments: the edge is not entered in the start vertex's list nor linked into
// the face's loop, both of which are left to the caller.
tessMeshEdge::tessMeshEdge(int id, tessMeshVertex* startVert, tessMeshVertex* endVert, tessMeshFace* face)
    : startVert_(startVert), endVert_(endVert), face_(face), id_(id)
{
}

tessMeshEdge::~tessMeshEdge()
{
  // The vertex keeps a plain pointer to this edge that would dangle, so the edge is taken out
  // first, while startVert_ still holds the vertex.
  if (startVert_) startVert_->removeEdge(this);
  endVertNormal_.reset();
  startVertNormal_.reset();
  endVertUV_.reset();
  startVertUV_.reset();
  endVert_.reset();
  startVert_.reset();
  twin_.reset();
  prev_.reset();
  next_.reset();
}

void tessMeshEdge::setVertexUV(tessMeshVertexUV* start, tessMeshVertexUV* end)
{
  startVertUV_ = start;
  endVertUV_ = end;
}

void tessMeshEdge::setVertexNormal(tessMeshVertexNormal* start, tessMeshVertexNormal* end)
{
  startVertNormal_ = start;
  endVertNormal_ = end;
}

// Clears this edge's side only. Neighbours and twin may still point here, so whoever takes an edge
// out of a mesh has to clear those links too.
void tessMeshEdge::unlinkFromEdges()
{
  twin_.reset();
  next_.reset();
  prev_.reset();
}

// Does not take the edge out of the start vertex's list. That has to happen before, because
// afterwards the destructor no longer knows the vertex.
void tessMeshEdge::unlinkFromVerts()
{
  startVert_.reset();
  startVertUV_.reset();
  startVertNormal_.reset();
  endVert_.reset();
  endVertUV_.reset();
  endVertNormal_.reset();
}

// Turns one edge around; a loop stays consistent only when all its edges are turned, as the face's
// reverse does. The vertex lists go by start vertex, so the edge leaves the old one before the
// swap and joins the new one after it. The twin link is not changed.
void tessMeshEdge::reverse()
{
  if (startVert_) startVert_->removeEdge(this);
  std::swap(next_, prev_);
  std::swap(startVert_, endVert_);
  std::swap(startVertUV_, endVertUV_);
  std::swap(startVertNormal_, endVertNormal_);
  if (startVert_) startVert_->addEdge(this);
}

bool tessMeshEdge::isOnSeam() const
{
  // Twins run in opposite directions, so this edge's end is matched with the twin's start. Both
  // ends must have different UV vertices: an edge that shares one of them with its twin is not on
  // the seam, nor is an edge without a twin.
  return twin_ && endVertUV_.get() != twin_->startVertUV_.get() && startVertUV_.get() != twin_->endVertUV_.get();
}

zeLinear::Vector tessMeshEdge::asVectorUV() const
{
  // Needs both UV vertices. The zero z makes cross products of such vectors point along z, which
  // sortEdges uses to tell left from right.
  const zeLinear::Vector2 d = endVertUV_->point() - startVertUV_->point();
  return {d.x, d.y, 0};
}

// ---- face: walks ------------------------------------------------------------

namespace {

// Calls visit(edge) for every edge of the loop from first, until the walk is
// back at first or meets an empty link.
template <class Visit>
void walkLoop(const tessMeshEdgeRef& first, Visit visit)
{
  for (tessMeshEdge* e = first.get(); e;) {
    visit(e);
    // The link is read after the visit, so a visit must neither cut nor free the edge it is given;
    // cutLoop exists for that.
    e = e->next().get();
    if (e == first.get()) break;
  }
}

// The first edge of the loop for which test is true.
template <class Test>
tessMeshEdge* findInLoop(const tessMeshEdgeRef& first, Test test)
{
  for (tessMeshEdge* e = first.get(); e;) {
    if (test(e)) return e;
    e = e->next().get();
    if (e == first.get()) break;
  }
  return nullptr;
}

// Records up to two distinct values of one coordinate; false when a third
// one appears.
bool recordValue(double value, int& count, double values[2], double tol)
{
  // The value is compared with the latest one first and then with the other. With a tolerance of
  // 0.01, the values 0, 5, 0.001 are accepted as two, and a following 3 is refused.
  if (count == 0) {
    values[count++] = value;
  } else if (std::fabs(value - values[count - 1]) >= tol) {
    if (count == 1)
      values[count++] = value;
    else if (std::fabs(value - values[0]) >= tol)
      return false;
  }
  return true;
}

// Cuts every edge of the loop from first (face cleared, next, prev and twin
// released) after prepare(edge) agrees, then releases first; a prepare that
// answers false ends the walk there, first kept. The walk holds the edge it
// cuts: cutting takes away the links that kept its neighbours alive.
template <class Prepare>
void cutLoop(tessMeshEdgeRef& first, Prepare prepare)
{
  // Used for comparison only. The address stays valid because first keeps that edge alive until
  // the walk is over.
  const tessMeshEdge* start = first.get();
  for (tessMeshEdgeRef e = first; e;) {
    if (!prepare(e.get())) return;
    // Must be taken before the edge is cut, which clears its next link.
    tessMeshEdgeRef next = e->next();
    e->unlinkFromFace();
    e->unlinkFromEdges();
    if (!next || next.get() == start) break;
    e = std::move(next);
  }
  first.reset();
}

}  // namespace

tessMeshFace::tessMeshFace(int id) : id_(id) {}

tessMeshFace::~tessMeshFace()
{
  // The next and prev references of a loop form a cycle, so releasing firstEdge_ alone would never
  // free the edges. No consistency is tested here, so the walk is not stopped early.
  cutLoop(firstEdge_, [](tessMeshEdge*) { return true; });
}

int tessMeshFace::getNumEdges() const
{
  // An empty face gives -1, not 0; callers that test for fewer than 3 edges cover both cases.
  if (!firstEdge_) return -1;
  int n = 0;
  walkLoop(firstEdge_, [&](tessMeshEdge*) { ++n; });
  return n;
}

void tessMeshFace::getEdges(ze::vector<tessMeshEdgeRef>& edges) const
{
  edges.clear();
  // Holds a reference to each edge, so a caller can relink the loop while going through the list,
  // as reverse does.
  walkLoop(firstEdge_, [&](tessMeshEdge* e) { edges.emplace_back(e); });
}

void tessMeshFace::getVerticesCounterClw(ze::vector<tessMeshVertexRef>& vertices) const
{
  vertices.clear();
  // One entry per edge, in loop order. A vertex that starts several edges is listed as often,
  // which keeps this list parallel to those of UV vertices and normals.
  walkLoop(firstEdge_, [&](tessMeshEdge* e) { vertices.push_back(e->startVert()); });
}

void tessMeshFace::getVerticesCounterClw(ze::vector<tessMeshVertexUVRef>& vertices) const
{
  vertices.clear();
  walkLoop(firstEdge_, [&](tessMeshEdge* e) { vertices.push_back(e->startVertUV()); });
}

void tessMeshFace::getVertexNormalsCounterClw(ze::vector<tessMeshVertexNormalRef>& normals) const
{
  normals.clear();
  walkLoop(firstEdge_, [&](tessMeshEdge* e) { normals.push_back(e->startVertNormal()); });
}

void tessMeshFace::getUVPoints(ze::vector<zeLinear::Point2>& points) const
{
  points.clear();
  walkLoop(firstEdge_, [&](tessMeshEdge* e) { points.push_back(e->startVertUV()->point()); });
}

void tessMeshFace::getUVBBox(zeLinear::Range2d& range) const
{
  // Emptied first, so a face without edges gives an empty range and not the caller's old one.
  range.setEmpty();
  walkLoop(firstEdge_, [&](tessMeshEdge* e) { range.include(e->startVertUV()->point()); });
}

// ---- face: searches -----------------------------------------------------------

tessMeshEdge* tessMeshFace::edgeFrom(const tessMeshVertex* v) const
{
  // The first match from firstEdge_ wins. A vertex that the loop passes twice, as on a seam, has
  // several leaving edges; the UV vertex overload can tell them apart.
  return findInLoop(firstEdge_, [&](tessMeshEdge* e) { return e->startVert().get() == v; });
}

tessMeshEdge* tessMeshFace::edgeFrom(const tessMeshVertexUV* uv) const
{
  return findInLoop(firstEdge_, [&](tessMeshEdge* e) { return e->startVertUV().get() == uv; });
}

tessMeshEdge* tessMeshFace::edgeTo(const tessMeshVertex* v) const
{
  tessMeshEdge* e = edgeFrom(v);
  // Found through the prev link of the leaving edge, so it depends on prev being kept in step with
  // next.
  return e ? e->prev().get() : nullptr;
}

tessMeshEdge* tessMeshFace::edgeTo(const tessMeshVertexUV* uv) const
{
  tessMeshEdge* e = edgeFrom(uv);
  return e ? e->prev().get() : nullptr;
}

tessMeshEdge* tessMeshFace::edgeFrom(const zeLinear::Point2& p, double tol) const
{
  // Takes the first corner within tol in loop order, not the nearest.
  return findInLoop(firstEdge_,
                    [&](tessMeshEdge* e) { return zeLinear::equivalent(e->startVertUV()->point(), p, tol); });
}

tessMeshVertexUV* tessMeshFace::findVertexUV(const zeLinear::Point2& p, double tol) const
{
  tessMeshEdge* e = edgeFrom(p, tol);
  return e ? e->startVertUV().get() : nullptr;
}

tessMeshVertexRef tessMeshFace::findVertex(double u, double v, double tol) const
{
  tessMeshEdge* e = edgeFrom(u, v, tol);
  return e ? e->startVert() : tessMeshVertexRef();
}

bool tessMeshFace::findVertices(double u, double v, tessMeshVertexRef* vertex, tessMeshVertexUVRef* uv,
                                double tol) const
{
  return findVertices(u, v, vertex, uv, nullptr, tol);
}

bool tessMeshFace::findVertices(double u, double v, tessMeshVertexRef* vertex, tessMeshVertexUVRef* uv,
                                tessMeshVertexNormalRef* normal, double tol) const
{
  tessMeshEdge* e = edgeFrom(u, v, tol);
  // Each output is optional. On a miss, those given are reset to empty, so no earlier result is
  // left in them.
  if (vertex) *vertex = e ? e->startVert() : tessMeshVertexRef();
  if (uv) *uv = e ? e->startVertUV() : tessMeshVertexUVRef();
  if (normal) *normal = e ? e->startVertNormal() : tessMeshVertexNormalRef();
  return e != nullptr;
}

tessMeshEdge* tessMeshFace::findEdge(double u, double v, double tol) const
{
  const zeLinear::Point2 p(u, v);
  // At a corner two edges contain the point, and the one that comes first in the loop is returned.
  return findInLoop(firstEdge_, [&](tessMeshEdge* e) {
    return pointOnLineSegment(p, e->startVertUV()->point(), e->endVertUV()->point(), tol);
  });
}

bool tessMeshFace::hasVertex(const tessMeshVertex* v) const
{
  // Both ends are tested, so the last vertex of a chain that does not close is found as well; in a
  // closed loop the starts would do.
  return findInLoop(firstEdge_, [&](tessMeshEdge* e) { return e->startVert().get() == v || e->endVert().get() == v; });
}

bool tessMeshFace::hasVertexUV(const tessMeshVertexUV* uv) const
{
  return findInLoop(firstEdge_,
                    [&](tessMeshEdge* e) { return e->startVertUV().get() == uv || e->endVertUV().get() == uv; });
}

bool tessMeshFace::hasEdge(const tessMeshEdge* e) const { return e && edgeFrom(e->startVert().get()) == e; }

tessMeshVertex* tessMeshFace::nextVertex(const tessMeshVertex* v) const
{
  tessMeshEdge* e = edgeFrom(v);
  return e ? e->endVert().get() : nullptr;
}

bool tessMeshFace::setEdgeVertexNormal(double u, double v, tessMeshVertexNormal* normal)
{
  tessMeshVertexUV* uv = findVertexUV(zeLinear::Point2(u, v), zeLinear::epsilonTol);
  if (!uv) return false;
  // Normals are stored on the edges, so one corner has two entries: the start of the edge leaving
  // it and the end of the edge arriving. Both are changed together, and the corners of
  // neighbouring faces keep theirs.
  tessMeshEdge* from = edgeFrom(uv);
  tessMeshEdge* to = edgeTo(uv);
  if (!from || !to) return false;
  from->setStartVertNormal(normal);
  to->setEndVertNormal(normal);
  return true;
}

// ---- face: geometry -------------------------------------------------------------

bool tessMeshFace::faceNormal(zeLinear::Vector& n) const
{
  // Also refuses a face without edges, and leaves n as it was.
  if (getNumEdges() < 3) return false;
  n = zeLinear::Vector();
  // Sums over all edges and so does not depend on three corners that might lie on a line. The
  // result is not normalised: for a planar loop its length is twice the area, 2 for a unit square.
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    const zeLinear::Point& p = e->startVert()->point();
    const zeLinear::Point& q = e->endVert()->point();
    n.x += (p.z + q.z) * (q.y - p.y);
    n.y += (p.x + q.x) * (q.z - p.z);
    n.z += (p.y + q.y) * (q.x - p.x);
  });
  return true;
}

bool tessMeshFace::isUVRectangle(zeLinear::Range1d& uRange, zeLinear::Range1d& vRange, double tol) const
{
  int nu = 0, nv = 0;
  double us[2] = {0, 0}, vs[2] = {0, 0};
  bool ok = firstEdge_ != nullptr;
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    // walkLoop cannot be stopped, so after the first failure the remaining edges are skipped here.
    if (!ok) return;
    const zeLinear::Point2& s = e->startVertUV()->point();
    const zeLinear::Point2& t = e->endVertUV()->point();
    // Each edge must keep u or v constant, and that constant is recorded. For 0..2 by 0..1 the
    // sides record u = 0 and 2, the others v = 0 and 1. Sides split by extra vertices repeat a
    // known value and pass; an L shape brings a third value and fails.
    if (std::fabs(s.x - t.x) < tol)
      ok = recordValue(s.x, nu, us, tol);
    else if (std::fabs(s.y - t.y) < tol)
      ok = recordValue(s.y, nv, vs, tol);
    else
      ok = false;
  });
  if (!ok || nu != 2 || nv != 2) return false;
  // The values were stored in the order the walk met them, which depends on firstEdge_, so they
  // are sorted here. On failure the ranges are not written.
  uRange = zeLinear::Range1d(std::fmin(us[0], us[1]), std::fmax(us[0], us[1]));
  vRange = zeLinear::Range1d(std::fmin(vs[0], vs[1]), std::fmax(vs[0], vs[1]));
  return true;
}

bool tessMeshFace::isUVRectangle(zeLinear::Range2d& range, double tol) const
{
  zeLinear::Range1d u, v;
  if (!isUVRectangle(u, v, tol)) return false;
  range.set(zeLinear::Point2(u.getMin(), v.getMin()), zeLinear::Point2(u.getMax(), v.getMax()));
  return true;
}

bool tessMeshFace::isPointInRectangularFace(const zeLinear::Point2& p, double tol) const
{
  zeLinear::Range2d r;
  // Also false for any face that is not a rectangle, wherever the point lies; pointClassifyWrtFace
  // handles general faces.
  return isUVRectangle(r, tol) && r.contains(p, tol);
}

void tessMeshFace::pointClassifyWrtFace(const zeLinear::Point2& p, zeGeom::pointPolygonRelation& relation,
                                        double tol) const
{
  ze::vector<zeLinear::Point2> polygon;
  zeLinear::Range2d r;
  // A rectangle is reduced to its four corners, which drops extra vertices along the sides and
  // evens out deviations within tol.
  if (isUVRectangle(r, tol)) {
    const zeLinear::Point2 lo = r.getMin(), hi = r.getMax();
    polygon = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
  } else {
    getUVPoints(polygon);
  }
  // The polygon is closed by repeating its first point; the test is needed because front is
  // undefined on an empty list.
  if (!polygon.empty()) polygon.push_back(polygon.front());
  zeGeom::isPointInPolygon(p, polygon, relation, tol);
}

// Meant for a face that is a rectangle in UV and has at least one edge, since firstEdge_ is read
// without a test. Extremes are widened only by a vertex that fits a corner in both coordinates, so
// for other shapes the ranges can come out too small.
void tessMeshFace::getUVCorners(zeLinear::Range1d& uRange, zeLinear::Range1d& vRange, tessMeshVertexRef& lowerLeft,
                                tessMeshVertexRef& lowerRight, tessMeshVertexRef& upperRight,
                                tessMeshVertexRef& upperLeft, double tol) const
{
  const tessMeshEdge* first = firstEdge_.get();
  double uMin = first->startVertUV()->point().x, uMax = uMin;
  double vMin = first->startVertUV()->point().y, vMax = vMin;
  lowerLeft = lowerRight = upperRight = upperLeft = first->startVert();
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    if (e == first) return;
    const double u = e->startVertUV()->point().x, v = e->startVertUV()->point().y;
    tessMeshVertex* vertex = e->startVert().get();
    // All four tests run against the extremes found so far. From (0,0), the vertex (1,0) becomes
    // lower right and for now upper right too, with uMax = 1; (1,1) then takes over upper right
    // with vMax = 1, and (0,1) becomes upper left. Among vertices within tol of one corner the
    // last one wins.
    if (u <= uMin + tol && v <= vMin + tol) lowerLeft = vertex, uMin = u, vMin = v;
    if (u >= uMax - tol && v <= vMin + tol) lowerRight = vertex, uMax = u, vMin = v;
    if (u >= uMax - tol && v >= vMax - tol) upperRight = vertex, uMax = u, vMax = v;
    if (u <= uMin + tol && v >= vMax - tol) upperLeft = vertex, uMin = u, vMax = v;
  });
  uRange = zeLinear::Range1d(uMin, uMax);
  vRange = zeLinear::Range1d(vMin, vMax);
}

void tessMeshFace::getUVCorners(zeLinear::Range1d& uRange, zeLinear::Range1d& vRange, tessMeshVertexRef& lowerLeft,
                                tessMeshVertexRef& lowerRight, tessMeshVertexRef& upperRight,
                                tessMeshVertexRef& upperLeft, tessMeshVertexNormalRef& lowerLeftNormal,
                                tessMeshVertexNormalRef& lowerRightNormal, tessMeshVertexNormalRef& upperRightNormal,
                                tessMeshVertexNormalRef& upperLeftNormal, double tol) const
{
  getUVCorners(uRange, vRange, lowerLeft, lowerRight, upperRight, upperLeft, tol);
  auto normalAt = [this](const tessMeshVertexRef& v) {
    // Looked up by vertex, so when the loop passes that vertex twice the normal comes from the
    // first edge leaving it.
    tessMeshEdge* e = edgeFrom(v.get());
    return e ? e->startVertNormal() : tessMeshVertexNormalRef();
  };
  lowerLeftNormal = normalAt(lowerLeft);
  lowerRightNormal = normalAt(lowerRight);
  upperRightNormal = normalAt(upperRight);
  upperLeftNormal = normalAt(upperLeft);
}

int tessMeshFace::findIntersections(const zeLinear::Point2& p1, const zeLinear::Point2& p2,
                                    ze::vector<zeLinear::Point2>& points, ze::vector<double>& params,
                                    ze::vector<tessMeshEdgeRef>& edges, ze::vector<bool>& atVertex) const
{
  points.clear();
  params.clear();
  edges.clear();
  atVertex.clear();
  ze::vector<tessMeshEdgeRef> loop;
  // Copied into a vector so that the edge after a hit can be reached by index.
  getEdges(loop);
  const std::size_t n = loop.size();
  const zeLinear::Vector2 d = p2 - p1;
  for (std::size_t i = 0; i < n; ++i) {
    const zeLinear::Point2& s = loop[i]->startVertUV()->point();
    const zeLinear::Point2& e = loop[i]->endVertUV()->point();
    zeLinear::Point2 r[2];
    double tA[2] = {0, 0}, tB[2] = {0, 0};
    segmentIntersectionType type = segmentsDisjoint;
    lineSegmentIntersection(p1, p2, s, e, r[0], r[1], tA, tB, type, 1e-6);
    // An overlap gives both ends of the shared piece, a touch or crossing one point, and any other
    // result none.
    const int count = type == segmentsOverlap ? 2 : (type == segmentsTouch || type == segmentsCross) ? 1 : 0;
    for (int k = 0; k < count; ++k) {
      zeLinear::Point2 p = r[k];
      tessMeshEdge* edge = loop[i].get();
      bool vertex = true;
      // Points within 1e-6 of a corner take its exact coordinates, so later comparisons with the
      // corner do not suffer from rounding.
      if (zeLinear::equivalent(p, s, 1e-6)) {
        p = s;
      } else if (zeLinear::equivalent(p, e, 1e-6)) {
        p = e;
        // A hit at the end corner is credited to the edge starting there, with the last edge
        // wrapping to the first. A corner hit is thus reported with its leaving edge whichever of
        // the two edges found it, and the same corner can appear twice in the results.
        edge = loop[(i + 1) % n].get();
      } else {
        vertex = false;
      }
      points.push_back(p);
      // Position along p1 to p2, taken after the snapping: from (0,0) to (4,0) the point (1,0)
      // gives 4 / 16 = 0.25. A segment of zero length gives 0 and avoids the division. Results
      // come in loop order, not sorted by this value.
      params.push_back(d.length2() > 0 ? dot(p - p1, d) / d.length2() : 0.0);
      edges.emplace_back(edge);
      atVertex.push_back(vertex);
    }
  }
  return static_cast<int>(points.size());
}

int tessMeshFace::countUniqueVerticesBetween(const tessMeshVertex* from, const tessMeshVertex* to) const
{
  tessMeshEdge* start = edgeFrom(from);
  if (!start) return 0;
  int count = 0;
  const tessMeshVertex* last = nullptr;
  for (tessMeshEdge* e = start; e;) {
    // Both ends are counted, and repeats in a row count once: A, A, B, C from A to C gives 3. If
    // the vertex to is not met, the count covers the whole lap; if from is not on the face the
    // answer is 0.
    if (e->startVert().get() != last) ++count;
    last = e->startVert().get();
    if (last == to) break;
    e = e->next().get();
    if (e == start) break;
  }
  return count;
}

bool tessMeshFace::isFaceTriangle()
{
  if (!firstEdge_) return false;
  const tessMeshVertex* first = firstEdge_->startVert().get();
  int count = 1;
  for (tessMeshEdge* e = firstEdge_.get();;) {
    tessMeshEdge* next = e->next().get();
    if (!next || e->endVert().get() != next->startVert().get()) {
      // A broken chain marks the whole face invalid, which is why this query is not const.
      isValid_ = false;
      return false;
    }
    // Counts vertices, not edges: an edge with the same vertex at both ends adds nothing, nor does
    // the return to the first. A, B, C counts 1, 2, 3 and stays at 3 on closing, and four edges of
    // which one is collapsed still make a triangle.
    if (e->endVert().get() != e->startVert().get() && e->endVert().get() != first) ++count;
    if (count > 3) return false;
    e = next;
    if (e == firstEdge_.get()) break;
  }
  return count == 3;
}

bool tessMeshFace::isFaceValid() const
{
  if (getNumEdges() < 3) return false;
  bool valid = true;
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    // Compares UV vertices by identity, not position, and requires each edge to name this face as
    // its owner. It reports only and does not touch isValid_.
    const tessMeshEdge* next = e->next().get();
    if (!next || e->endVertUV().get() != next->startVertUV().get() || e->face() != this) valid = false;
  });
  return valid;
}

bool tessMeshFace::swapEdge(tessMeshEdge* edge)
{
  // With e from a to b, the triangles (a, b, p) and (b, a, q) become (q, p, a) and (p, q, b). Only
  // connectivity is tested, not whether the new diagonal lies inside the four-sided outline, so
  // the caller has to decide that.
  if (!edge || !isFaceTriangle() || !edge->twin()) return false;
  tessMeshEdgeRef e(edge), t(edge->twin());
  tessMeshFace* g = t->face();
  if (!g || !g->isFaceTriangle()) return false;
  // These references keep the four outer edges and the corner data alive while the links between
  // them are rewritten.
  tessMeshEdgeRef bp = e->next(), pa = e->prev(), aq = t->next(), qb = t->prev();
  tessMeshVertexRef p = bp->endVert(), q = aq->endVert();
  tessMeshVertexUVRef pUV = pa->startVertUV(), qUV = qb->startVertUV();
  tessMeshVertexNormalRef pN = pa->startVertNormal(), qN = qb->startVertNormal();

  // Must come before the new start vertices are set, because afterwards the old ones can no longer
  // be reached through the edges.
  t->startVert()->removeEdge(t.get());
  e->startVert()->removeEdge(e.get());
  // Each triangle gives up one outer edge: the one from b to p goes to the neighbour and the one
  // from a to q comes here. The other two keep their face.
  bp->setFace(g);
  aq->setFace(this);
  e->setStartVert(q.get()), e->setEndVert(p.get());
  e->setVertexUV(qUV.get(), pUV.get()), e->setVertexNormal(qN.get(), pN.get());
  t->setStartVert(p.get()), t->setEndVert(q.get());
  t->setVertexUV(pUV.get(), qUV.get()), t->setVertexNormal(pN.get(), qN.get());
  auto link = [](tessMeshEdge* a, tessMeshEdge* b, tessMeshEdge* c) {
    a->setNext(b), b->setNext(c), c->setNext(a);
    b->setPrev(a), c->setPrev(b), a->setPrev(c);
  };
  link(e.get(), pa.get(), aq.get());
  link(t.get(), qb.get(), bp.get());
  // Entered under the new start vertices, which also marks their edge order as out of date.
  p->addEdge(t.get());
  q->addEdge(e.get());
  // Either face may have started at the edge it just gave away, so both are restarted at the
  // diagonal, which is sure to be theirs.
  firstEdge_ = e;
  g->setEdge(t.get());
  return true;
}

// ---- face: point lists, reversal, unlinking, printing -----------------------------

void tessMeshFace::getPoints(ze::vector<zeLinear::Point>& points) const
{
  points.clear();
  ze::vector<const tessMeshVertex*> seen;
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    const tessMeshVertex* v = e->startVert().get();
    // Drops a vertex wherever it was seen before, not just next to itself, and compares vertices,
    // not coordinates. The search is linear, so the cost grows with the square of the loop length.
    if (std::find(seen.begin(), seen.end(), v) != seen.end()) return;
    seen.push_back(v);
    points.push_back(v->point());
  });
}

void tessMeshFace::getDistinctPoints(ze::vector<tessMeshVertexRef>& vertices,
                                     ze::vector<tessMeshVertexUVRef>& uvVertices,
                                     ze::vector<tessMeshVertexNormalRef>& normals) const
{
  getVerticesCounterClw(vertices);
  getVerticesCounterClw(uvVertices);
  getVertexNormalsCounterClw(normals);
  // The three lists are parallel, so an entry has to go from all of them at once.
  auto eraseAt = [&](std::size_t i) {
    vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(i));
    uvVertices.erase(uvVertices.begin() + static_cast<std::ptrdiff_t>(i));
    normals.erase(normals.begin() + static_cast<std::ptrdiff_t>(i));
  };
  // Runs from the back so that erasing does not shift entries still to be tested. A, A, B, A
  // becomes A, B, A, and the test after the loop then drops the last A because it meets the first.
  // Repeats that are not neighbours stay, unlike in getPoints.
  for (std::size_t i = vertices.size(); i-- > 1;)
    if (vertices[i] == vertices[i - 1]) eraseAt(i);
  if (vertices.size() >= 2 && vertices.back() == vertices.front()) eraseAt(vertices.size() - 1);
}

void tessMeshFace::getPointsAsLine(CurveData& data) const
{
  ze::vector<zeLinear::Point> points;
  getPoints(points);
  pointsToData(points, data);
}

void tessMeshFace::getUVPointsAsLine(CurveData& data) const
{
  ze::vector<zeLinear::Point2> points;
  getUVPoints(points);
  // Repeats the first point so that the line closes; getPointsAsLine leaves its line open.
  if (!points.empty()) points.push_back(points.front());
  pointsToData(points, data);
}

void tessMeshFace::reverse()
{
  ze::vector<tessMeshEdgeRef> edges;
  // Collected first, because turning an edge swaps its next and prev, and a walk along the live
  // links would then go backwards.
  getEdges(edges);
  for (const tessMeshEdgeRef& e : edges) e->reverse();
}

void tessMeshFace::unlink()
{
  cutLoop(firstEdge_, [this](tessMeshEdge* e) {
    // The twin must point back and the edge must belong to this face. Otherwise the face is marked
    // invalid and the cutting stops: edges already passed stay cut, and firstEdge_ is kept.
    if ((e->twin() && e->twin()->twin().get() != e) || e->face() != this) {
      isValid_ = false;
      return false;
    }
    // Clears the neighbour's link to this edge, which cutLoop does not do, so the neighbour is
    // left with a border edge.
    if (e->twin()) e->twin()->setTwin(nullptr);
    if (e->startVert()) e->startVert()->removeEdge(e);
    return true;
  });
}

// The loop printed to the application output (standard output unless the
// shell sent it elsewhere).
void tessMeshFace::printPoints() const
{
  zeOS::OStream& out = zeOS::appOutput();
  out.format("face #%d\n", id_);
  int i = 0;
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    const tessMeshVertex& v = *e->startVert();
    out.format("%d: id#%d : vtype: %d : pnt(%0.14f, %0.14f, %0.14f) \n", i++, v.id(), v.vertexType(), v.point().x,
               v.point().y, v.point().z);
  });
  out.format("\n");
  out.flush();
}

void tessMeshFace::printUVPoints() const
{
  zeOS::OStream& out = zeOS::appOutput();
  out.format("face #%d\n", id_);
  int i = 0;
  walkLoop(firstEdge_, [&](tessMeshEdge* e) {
    out.format("%d: %0.18f %0.18f\n", i++, e->startVertUV()->point().x, e->startVertUV()->point().y);
  });
  out.format("\n");
  out.flush();
}

// ---- vertices ----------------------------------------------------------------------

tessMeshVertex::tessMeshVertex(int id, const zeLinear::Point& point, tessMeshVertexType type)
    : id_(id), point_(point), vertexType_(type)
{
}

tessMeshVertex::~tessMeshVertex() = default;

void tessMeshVertex::getEdges(ze::list<tessMeshEdge*>& edges, const tessMeshVertexUV* uv) const
{
  // Appends to the caller's list without clearing it, in stored order and not by angle.
  for (tessMeshEdge* e : edges_)
    if (e->startVertUV().get() == uv) edges.push_back(e);
}

void tessMeshVertex::addEdge(tessMeshEdge* e)
{
  // A new edge can belong anywhere around the vertex, so the order is worked out again at the next
  // query that needs it. Nothing checks for an edge already in the list.
  edgesSorted_ = false;
  edges_.push_back(e);
}

tessMeshEdge* tessMeshVertex::edgeTo(const tessMeshVertex* v) const
{
  for (tessMeshEdge* e : edges_)
    if (e->endVert().get() == v) return e;
  return nullptr;
}

tessMeshEdge* tessMeshVertex::edgeTo(const tessMeshVertex* v, const tessMeshVertexUV* uv) const
{
  // Without this test a null uv would match edges that have no UV vertex at their end.
  if (!uv) return nullptr;
  for (tessMeshEdge* e : edges_)
    if (e->endVertUV().get() == uv && e->endVert().get() == v) return e;
  return nullptr;
}

// Orders the leaving edges by angle in the parameter plane. It rewrites the stored list although
// it is const, so queries that look read-only can change the vertex.
void tessMeshVertex::sortEdges() const
{
  if (edges_.empty()) {
    edgesSorted_ = true;
    return;
  }
  // Angles are measured from whichever edge was stored first, so the starting point of the order
  // depends on insertion; only the cyclic order has a meaning.
  zeLinear::Vector reference = edges_.front()->asVectorUV();
  reference.normalize();
  ze::list<std::pair<double, tessMeshEdge*>> angled;
  bool first = true;
  for (tessMeshEdge* e : edges_) {
    double angle = 0;
    if (!first) {
      zeLinear::Vector d = e->asVectorUV();
      d.normalize();
      const zeLinear::Vector c = cross(reference, d);
      // The sign of z tells the turning direction, giving angles above -pi up to pi. From (1,0),
      // the direction (0,1) gives pi/2, (0,-1) gives -pi/2 and (-1,0) gives pi, so the order is
      // (0,-1), (1,0), (0,1), (-1,0).
      angle = std::atan2((c.z < 0 ? -1.0 : 1.0) * c.length(), dot(reference, d));
    }
    first = false;
    angled.emplace_back(angle, e);
  }
  edges_.clear();
  // Picks the smallest remaining angle each time; the strict comparison keeps edges of equal angle
  // in their former order. The cost is quadratic in the number of edges at the vertex.
  while (!angled.empty()) {
    auto best = angled.begin();
    for (auto it = angled.begin(); it != angled.end(); ++it)
      if (it->first < best->first) best = it;
    edges_.push_back(best->second);
    angled.erase(best);
  }
  edgesSorted_ = true;
}

void tessMeshVertex::getEdgesCCW(ze::list<tessMeshEdge*>& edges) const
{
  if (!edgesSorted_) sortEdges();
  edges = edges_;
}

void tessMeshVertex::getEdgesBetween(const tessMeshEdge* first, const tessMeshEdge* last,
                                     ze::list<tessMeshEdge*>& edges) const
{
  ze::vector<tessMeshEdge*> between;
  getEdgesBetween(first, last, between);
  // Appends to what the caller's list holds, whereas the vector overload clears its result first.
  edges.insert(edges.end(), between.begin(), between.end());
}

void tessMeshVertex::getEdgesBetween(const tessMeshEdge* first, const tessMeshEdge* last,
                                     ze::vector<tessMeshEdge*>& edges) const
{
  edges.clear();
  if (!edgesSorted_) sortEdges();
  auto it = std::find(edges_.begin(), edges_.end(), first);
  if (it == edges_.end()) return;
  // At most one lap, so a last that is not in the list cannot loop forever.
  for (std::size_t steps = 0; steps < edges_.size(); ++steps) {
    // Wraps at the end because the order is cyclic, and leaves out both first and last. With the
    // order e0, e1, e2, e3, going from e2 to e1 gives e3, e0; when first and last are the same
    // edge, all the others are returned.
    if (++it == edges_.end()) it = edges_.begin();
    if (*it == last) return;
    edges.push_back(*it);
  }
  // A full lap without meeting last has collected every edge, which would be no answer, so the
  // result is emptied.
  edges.clear();
}

tessMeshVertexUV::~tessMeshVertexUV() = default;
tessMeshVertexNormal::~tessMeshVertexNormal() = default;

}  // namespace zeTess
