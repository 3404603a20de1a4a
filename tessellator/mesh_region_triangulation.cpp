// Ear clipping of region faces in UV space, the face a new diagonal would
// split, the triangle-mesh test and the lookups of rectangular UV faces.

#include "tessellator/mesh_region.h"

#include "tessellator/planar_predicates.h"

#include "platform/geomkit/point_in_polygon.h"

#include <array>
#include <cmath>

namespace zeTess {

using zeLinear::Point;
using zeLinear::Point2;

namespace {

// --- Ear search -------------------------------------------------------------

bool pointInTriangle(const Point2& p, const Point2& a, const Point2& b, const Point2& c)
{
  // The border counts as inside, since only a point strictly to the right of some edge is
  // rejected. With a (0,0), b (1,0), c (0,1), the point (0.5,0.5) on side bc is inside, so a
  // vertex lying on a would-be diagonal blocks that ear. The corners must run counter-clockwise.
  return pointInRelationToDirectedEdge(p, a, b) != pointRightOfLine &&
         pointInRelationToDirectedEdge(p, b, c) != pointRightOfLine &&
         pointInRelationToDirectedEdge(p, c, a) != pointRightOfLine;
}

// Every edge of the loop has a next edge (no walk can fall off it).
bool isLoopClosed(const tessMeshEdge* first)
{
  for (const tessMeshEdge* e = first; e;) {
    e = e->next().get();
    if (e == first) return true;
  }
  return false;
}

// --- Diagonal search --------------------------------------------------------

bool acceptsDiagonal(const tessMeshFace* face, const tessMeshVertex* from, const Point2& uvFrom,
                     const tessMeshVertex* to, const Point2& uvTo)
{
  // The cheap state checks come first, then the sides, the vertex counts and last the midpoint,
  // which means something only once no side is cut.
  if (!face || !face->isIn() || !face->isValid() || !face->firstEdge()) return false;
  ze::vector<tessMeshEdgeRef> edges;
  face->getEdges(edges);
  // Sides that merely meet the diagonal at its own ends do not block it; diagonalCutsSide
  // disregards crossings there.
  for (const auto& e : edges)
    if (diagonalCutsSide(uvFrom, uvTo, e->startVertUV()->point(), e->endVertUV()->point())) return false;
  // The diagonal leaves one piece on each side of it, so the loop is counted both ways round and a
  // count below three in either direction refuses it.
  if (face->countUniqueVerticesBetween(from, to) < 3 || face->countUniqueVerticesBetween(to, from) < 3) return false;
  ze::vector<Point2> polygon;
  face->getUVPoints(polygon);
  if (polygon.empty()) return false;
  // The first point is repeated to close the polygon, which is why an empty one has to be turned
  // away before front() is read.
  polygon.push_back(polygon.front());
  zeGeom::pointPolygonRelation relation = zeGeom::outsidePolygon;
  // With no side cut, the midpoint can speak for the whole diagonal: it tells one running through
  // the face from one bridging a notch outside it. A midpoint on the border is accepted.
  zeGeom::isPointInPolygon(zeLinear::interpolate(uvFrom, uvTo, 0.5), polygon, relation, 1e-6);
  return relation != zeGeom::outsidePolygon;
}

// --- Triangle-mesh test -----------------------------------------------------

bool sameTriangle(const std::array<Point, 3>& p, const std::array<Point, 3>& q, int i, int j, int k)
{
  return zeLinear::equivalent(q[0], p[i]) && zeLinear::equivalent(q[1], p[j]) && zeLinear::equivalent(q[2], p[k]);
}

// q repeats p in place, or as p turned over (any of its three starts).
bool repeatsTriangle(const std::array<Point, 3>& p, const std::array<Point, 3>& q)
{
  return sameTriangle(p, q, 0, 1, 2) || sameTriangle(p, q, 0, 2, 1) || sameTriangle(p, q, 2, 1, 0) ||
         sameTriangle(p, q, 1, 0, 2);
}

// --- Rectangle conditions ---------------------------------------------------

// Whether towards lies on the face's side of a corner coordinate at min or max.
bool extendsTowards(double corner, double towards, const zeLinear::Range1d& range, double tol)
{
  // At the lower limit the face extends upwards, so towards may lie below it by less than tol. For
  // the range 0 to 1 and corner 0, towards 0.4 passes and -0.2 fails. The upper limit mirrors
  // this, and a corner at neither limit restricts nothing.
  if (std::abs(corner - range.getMin()) <= zeLinear::epsilonTol)
    return towards >= range.getMin() || std::abs(towards - range.getMin()) < tol;
  if (std::abs(corner - range.getMax()) <= zeLinear::epsilonTol)
    return towards <= range.getMax() || std::abs(towards - range.getMax()) < tol;
  return true;
}

}  // namespace

bool tessMeshRegion::isEdgeChainVertexInTriangle(const tessMeshEdge* firstEdge, const tessMeshEdge* stopEdge,
                                                 const Point2& a, const Point2& b, const Point2& c)
{
  // Only end vertices are tested and stopEdge itself is left out. For an ear a, b, c the chain
  // starts at the edge leaving c and stops before the edge entering a, so the triangle's own
  // corners are never tested. In a quad a, b, c, d that leaves just d.
  for (const tessMeshEdge* e = firstEdge; e && e != stopEdge; e = e->next().get())
    if (pointInTriangle(e->endVertUV()->point(), a, b, c)) return true;
  return false;
}

// Cuts one ear per round from the face and goes on with what remains, so a hexagon takes three
// cuts and ends as four triangles. This relies on splitFace returning the cut piece and leaving
// the remainder in the face passed in.
void tessMeshRegion::triangulateCCWFace(tessMeshFace* face)
{
  ze::vector<tessMeshFaceRef> ears;
  for (tessMeshFaceRef rest(face); rest;) {
    // Nothing is left to cut at three edges or fewer. A remainder that is still no triangle stays
    // in the region but is marked invalid.
    if (rest->getNumEdges() <= 3) {
      if (!rest->isFaceTriangle()) rest->setIsValid(false);
      break;
    }
    tessMeshEdge* first = rest->firstEdge().get();
    // The search below follows next() without null checks and ends only on coming back to first,
    // so an open loop, or a face without a first edge, has to stop here.
    if (!isLoopClosed(first)) break;
    tessMeshEdge* ear = nullptr;
    tessMeshEdge* e = first;
    do {
      const tessMeshEdge* n = e->next().get();
      const Point2 &a = e->startVertUV()->point(), &b = e->endVertUV()->point(), &c = n->endVertUV()->point();
      // The corner must turn strictly left. Reflex and collinear corners are passed over, as their
      // triangle would lie outside the face or have no area.
      if (pointInRelationToDirectedEdge(c, a, b) == pointLeftOfLine &&
          !isEdgeChainVertexInTriangle(n->next().get(), e->prev().get(), a, b, c))
        ear = e;
      e = e->next().get();
    } while (!ear && e != first);
    // No corner may qualify, for example when all are collinear or the loop runs clockwise.
    // Cutting at the first edge anyway keeps the face shrinking, so the outer loop still ends.
    if (!ear) ear = first;

    // The diagonal joins the start of the ear edge to the end of its successor, cutting off the
    // corner between them. Vertices, uv vertices and normals are passed in that same order.
    const tessMeshEdgeRef keep(ear), n(ear->next());
    tessMeshFaceRef cut = splitFace(rest.get(), {keep->startVert().get(), n->endVert().get()},
                                    {keep->startVertUV().get(), n->endVertUV().get()},
                                    {keep->startVertNormal().get(), n->endVertNormal().get()});
    if (!cut) break;
    ears.push_back(cut);
  }
  for (auto it = ears.rbegin(); it != ears.rend(); ++it)
    if (!(*it)->isFaceTriangle()) (*it)->setIsValid(false);
}

void tessMeshRegion::triangulateFace(tessMeshFace* face, bool clockwise)
{
  if (!clockwise && face) triangulateCCWFace(face);
}

void tessMeshRegion::triangulateSimplePolygon(tessMeshFace* face, bool clockwise) { triangulateFace(face, clockwise); }

void tessMeshRegion::triangulate(bool clockwise)
{
  if (clockwise) return;
  // The count is fixed beforehand and each face is copied out of faces_, so faces that the
  // splitting may append are not visited and a reallocation of the list does no harm.
  const std::size_t count = faces_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const tessMeshFaceRef face = faces_[i];
    if (face->isIn() && face->isValid()) triangulateFace(face.get(), false);
  }
}

void tessMeshRegion::findSplitFace(const tessMeshVertex* from, const Point2& uvFrom, const tessMeshVertex* to,
                                   const Point2& uvTo, tessMeshFaceRef& face) const
{
  // A null face is the answer for no split. Vertices already joined by an edge, in either
  // direction, need no diagonal; otherwise the first common face that accepts it wins.
  face = nullptr;
  if (!from || !to || from == to || from->edgeTo(to) || to->edgeTo(from)) return;
  ze::vector<tessMeshFace*> common;
  getCommonFaces(from, to, common);
  for (tessMeshFace* candidate : common)
    if (acceptsDiagonal(candidate, from, uvFrom, to, uvTo)) {
      face = candidate;
      return;
    }
}

bool tessMeshRegion::isTriangularMesh()
{
  if (faces_.empty()) return false;
  // The connectivity test runs over all faces first, so the point copies and the pairwise
  // comparison are spent only on a region made purely of triangles.
  for (const auto& face : faces_)
    if (!face->isFaceTriangle()) return false;
  ze::vector<std::array<Point, 3>> triangles;
  ze::vector<Point> points;
  for (const auto& face : faces_) {
    face->getPoints(points);
    if (points.size() < 3 || zeLinear::equivalent(points[0], points[1]) ||
        zeLinear::equivalent(points[1], points[2]) || zeLinear::equivalent(points[0], points[2]))
      return false;
    triangles.push_back({points[0], points[1], points[2]});
  }
  // Each pair is compared once, which is quadratic in the number of faces: 100 triangles take 4950
  // comparisons.
  for (std::size_t i = 0; i < triangles.size(); ++i)
    for (std::size_t j = i + 1; j < triangles.size(); ++j)
      if (repeatsTriangle(triangles[i], triangles[j])) return false;
  return true;
}

tessMeshFaceRef tessMeshRegion::getUVQuad(const Point2& point) const
{
  for (const auto& face : faces_) {
    if (!face->firstEdge()) continue;
    zeLinear::Range2d range;
    if (face->isUVRectangle(range, 1e-6) && range.contains(point, zeLinear::epsilonTol)) return face;
  }
  return {};
}

tessMeshFaceRef tessMeshRegion::findFaceInDir(const tessMeshVertex* vertex, const Point2& corner,
                                              const Point2& towards, double tol) const
{
  if (!vertex) return {};
  for (const tessMeshEdge* edge : vertex->getEdges()) {
    // The uv point is compared as well as the vertex, because edges leaving one vertex can carry
    // different uv positions, as on the two sides of a seam.
    if (!edge->startVertUV() || !zeLinear::equivalent(edge->startVertUV()->point(), corner, tol)) continue;
    tessMeshFace* face = edge->face();
    zeLinear::Range1d u, v;
    // An edge at the right corner whose face is missing or no rectangle ends the whole search with
    // nothing; later edges are not tried.
    if (!face || !face->isUVRectangle(u, v, tol)) return {};
    if (extendsTowards(corner.x, towards.x, u, tol) && extendsTowards(corner.y, towards.y, v, tol)) return face;
  }
  return {};
}

}  // namespace zeTess
