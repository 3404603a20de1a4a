// Constrained Delaunay triangulation by incremental insertion with Lawson
// flips into an enclosing triangle, then segment forcing: the edges a segment
// crosses are removed and the two sides re-triangulated by picking, for each
// base edge, the corner whose circle holds no other corner (Anglada, "An
// improved incremental algorithm for constructing restricted Delaunay
// triangulations", 1997).
#include "tessellator/constrained_triangulation.h"

#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/linear/normal.h"
#include "platform/basekit/linear/plane.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"
#include "tessellator/planar_predicates.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace zeTess {

using zeLinear::Point2;
using zeGeom::TopoMesh;
using zeGeom::TopoMeshEdge;
using zeGeom::TopoMeshFace;
using zeGeom::TopoMeshVertex;

namespace {

// Half-edge tags: part of a constraint; runs along a closed loop; its twin does.
constexpr int constraintEdge = 1, loopAlong = 2, loopAgainst = 4;
// Face tags while the outside is found.
constexpr int unknownFace = 0, insideFace = 1, outsideFace = 2, envelopeFace = 3;

// Twice the signed area test of s against the circle through a, b, c
// (positive inside for a, b, c counter-clockwise).
double inCircle(const Point2& a, const Point2& b, const Point2& c, const Point2& s)
{
  const zeLinear::Vector2 da = a - s, db = b - s, dc = c - s;
  return da.length2() * cross(db, dc) + db.length2() * cross(dc, da) + dc.length2() * cross(da, db);
}

// Reports one step's time at level 3.
void reportStep(zeOS::StopWatch& watch, const char* fmt)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  out.print(3, fmt, zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  watch.clear();
  watch.start();
}

// Index of (x, y) on a Hilbert curve through a 2^16 x 2^16 grid.
std::uint64_t hilbertIndex(std::uint32_t x, std::uint32_t y)
{
  std::uint64_t d = 0;
  for (std::uint32_t s = 1u << 15; s > 0; s >>= 1) {
    const std::uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
    d += std::uint64_t(s) * s * ((3 * rx) ^ ry);
    if (ry == 0) {
      if (rx == 1) x = 65535 - x, y = 65535 - y;
      std::swap(x, y);
    }
  }
  return d;
}

// Sorts by key, keeping the order of equal keys (the runs come in increasing
// index order, so this is the order of (key, index)): least significant
// digit first, three passes of 13 bits for keys below 2^39.
void sortByKey(std::vector<std::pair<std::uint64_t, int>>& keys)
{
  constexpr int digitBits = 13;
  constexpr std::size_t buckets = std::size_t(1) << digitBits;
  std::vector<std::pair<std::uint64_t, int>> other(keys.size());
  std::vector<std::size_t> count(buckets);
  for (int shift = 0; shift < 3 * digitBits; shift += digitBits) {
    std::fill(count.begin(), count.end(), 0);
    for (const auto& k : keys) ++count[(k.first >> shift) & (buckets - 1)];
    std::size_t sum = 0;
    for (std::size_t& c : count) sum += std::exchange(c, sum);
    for (const auto& k : keys) other[count[(k.first >> shift) & (buckets - 1)]++] = k;
    keys.swap(other);
  }
}

// Per point, the lowest index of the points equal to it (0 and -0 alike),
// by a hash table of the points met so far.
std::vector<int> coincidentRepresentatives(const std::vector<Point2>& points)
{
  std::size_t size = 16;
  while (size < 2 * points.size()) size *= 2;
  std::vector<int> table(size, -1);
  std::vector<int> representative(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double x = points[i].x + 0.0, y = points[i].y + 0.0;  // -0 becomes 0
    std::uint64_t h = std::bit_cast<std::uint64_t>(x) * 0x9e3779b97f4a7c15ull ^ std::bit_cast<std::uint64_t>(y);
    h = (h ^ (h >> 29)) * 0xbf58476d1ce4e5b9ull;
    h ^= h >> 32;
    std::size_t slot = h & (size - 1);
    while (table[slot] >= 0 && !(points[table[slot]] == points[i])) slot = (slot + 1) & (size - 1);
    if (table[slot] < 0) table[slot] = static_cast<int>(i);
    representative[i] = table[slot];
  }
  return representative;
}

// Brings one run of the insertion order into a biased randomized order: rounds
// of doubling size (a fixed hash of the index picks the round), each round
// along a Hilbert curve. Points inserted one after another along an outline
// would otherwise each flip away the fan of all earlier ones (quadratic);
// this keeps the expected work per point constant and the walks short.
void spreadRun(std::vector<int>::iterator first, std::vector<int>::iterator last, const std::vector<Point2>& points)
{
  if (last - first < 64) return;
  zeLinear::Range2d box;
  for (auto it = first; it != last; ++it) box.include(points[*it]);
  const double w = std::max(box.getMax().x - box.getMin().x, 1e-300);
  const double h = std::max(box.getMax().y - box.getMin().y, 1e-300);
  std::vector<std::pair<std::uint64_t, int>> keys;
  keys.reserve(static_cast<std::size_t>(last - first));
  for (auto it = first; it != last; ++it) {
    std::uint64_t z = static_cast<std::uint64_t>(*it) + 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    const std::uint64_t round = std::min<std::uint64_t>(std::countr_zero(z | (1ull << 20)), 20);
    const Point2& p = points[*it];
    const auto gx = static_cast<std::uint32_t>(std::clamp((p.x - box.getMin().x) / w, 0.0, 1.0) * 65535);
    const auto gy = static_cast<std::uint32_t>(std::clamp((p.y - box.getMin().y) / h, 0.0, 1.0) * 65535);
    keys.emplace_back(((20 - round) << 32) | hilbertIndex(gx, gy), *it);
  }
  sortByKey(keys);
  for (std::size_t i = 0; i < keys.size(); ++i) first[static_cast<long>(i)] = keys[i].second;
}

// Whether a half-edge bounds the kept region: a segment run by two loops in
// opposite directions (a hole sharing a side with the outline) bounds nothing.
bool boundsRegion(const zeGeom::TopoMeshEdge* e)
{
  const int loops = e->tag() & (loopAlong | loopAgainst);
  return loops == loopAlong || loops == loopAgainst;
}

bool validInput(const std::vector<Point2>& points, int leadingCount, const std::vector<int>& loopIndices,
                const std::vector<int>& loopSizes)
{
  const int n = static_cast<int>(points.size());
  if (leadingCount < 0 || leadingCount > n) return false;
  for (const Point2& p : points)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  long total = 0;
  for (int s : loopSizes) {
    if (s < 0) return false;
    total += s;
  }
  if (total != static_cast<long>(loopIndices.size())) return false;
  return std::all_of(loopIndices.begin(), loopIndices.end(), [n](int i) { return i >= 0 && i < n; });
}

}  // namespace

Tess2dConstrainedTriangulate::Tess2dConstrainedTriangulate() = default;
Tess2dConstrainedTriangulate::~Tess2dConstrainedTriangulate() = default;

bool Tess2dConstrainedTriangulate::circumCircleTest(const Point2& a, const Point2& b, const Point2& c,
                                                    const Point2& d)
{
  const double cosC = dot(a - c, b - c), cosD = dot(a - d, b - d);
  if (cosC >= 0 && cosD >= 0) return false;
  if (cosC < 0 && cosD < 0) return true;
  const double sinC = cross(a - c, b - c), sinD = cross(b - d, a - d);
  return cosC * sinD + cosD * sinC < 0;
}

std::vector<int> Tess2dConstrainedTriangulate::insertionOrder(int n, int leadingCount)
{
  std::vector<int> order;
  order.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = leadingCount; i < n; ++i) order.push_back(i);
  for (int i = 0; i < leadingCount; i += 5) order.push_back(i);
  for (int i = 0; i < leadingCount; ++i)
    if (i % 5 != 0) order.push_back(i);
  return order;
}

void Tess2dConstrainedTriangulate::init()
{
  mesh_ = std::make_unique<TopoMesh>();
  vertices_.clear();
  edgeWork_.clear();
  anyClosedLoop_ = false;
  failedConstraints_ = 0;
}

void Tess2dConstrainedTriangulate::initPoints(const std::vector<Point2>& points)
{
  init();
  const int n = numPoints_;
  vertices_.assign(static_cast<std::size_t>(n) + 3, nullptr);
  zeLinear::Range2d box;
  for (const Point2& p : points) box.include(p);
  const Point2 c = box.center();
  const double diagonal = 2 * distance(c, box.getMax());
  const double d = diagonal > 0 ? diagonal : 1.0;  // all points coincide
  const Point2 apex(c.x, c.y + 2 * d);
  const Point2 left(c.x - 1.732050807568 * d, c.y - d), right(c.x + 1.732050807568 * d, c.y - d);
  const Point2 corners[3] = {apex, counterClockwise_ ? left : right, counterClockwise_ ? right : left};
  for (int i = 0; i < 3; ++i) {
    Vertex* v = mesh_->allocVertex(zeLinear::Point(corners[i]));
    vertices_[n + i] = v;
    v->setTag(n + i);
  }
  mesh_->allocTriangle(vertices_[n], vertices_[n + 1], vertices_[n + 2]);
}

int Tess2dConstrainedTriangulate::classify(const Face* f, const Point2& p) const
{
  const Edge* e = f->edge();
  const Point2 t[3] = {at(e->origin()), at(e->next()->origin()), at(e->prev()->origin())};
  const pointToLineRelationship outside = counterClockwise_ ? pointRightOfLine : pointLeftOfLine;
  int onLines = 0;
  for (int i = 0; i < 3; ++i) {
    const pointToLineRelationship r = pointInRelationToDirectedEdge(p, t[i], t[(i + 1) % 3]);
    if (r == outside) return 2 + i;
    onLines += r == pointOnLine;
  }
  return onLines == 3 ? -1 : 1;
}

// The walk classifies each triangle as classify does. In every triangle after
// the first it skips the side it came in by, which p lies strictly inside of
// (the side tests are exact mirror images across a side), and takes that
// side's ends from the triangle before, so that a step reads only the third
// corner: the walk is a chain of dependent reads through the mesh.
Tess2dConstrainedTriangulate::Face* Tess2dConstrainedTriangulate::locate(const Point2& p, Face* start) const
{
  const pointToLineRelationship outside = counterClockwise_ ? pointRightOfLine : pointLeftOfLine;
  Face* f = start;
  const Edge* entered = nullptr;
  Point2 from, to;  // the ends of entered
  for (std::size_t steps = 0; f && steps <= mesh_->numFaces(); ++steps) {
    const Edge* exit = nullptr;
    Point2 exitFrom, exitTo;
    if (!entered) {
      const int c = classify(f, p);
      if (c == 1) return f;
      if (c < 0) break;
      exit = f->edge();
      for (int i = 2; i < c; ++i) exit = exit->next();
      exitFrom = at(exit->origin());
      exitTo = at(exit->next()->origin());
    } else {
      // The two other sides in face order from the face's own half-edge:
      // after entered (to -> x) and before it (x -> from).
      const Edge* after = entered->next();
      const Edge* before = entered->prev();
      const Point2 x = at(before->origin());
      const bool beforeFirst = f->edge() == before;
      for (int k = 0; k < 2 && !exit; ++k) {
        const bool takeBefore = (k == 0) == beforeFirst;
        const Point2& a = takeBefore ? x : to;
        const Point2& b = takeBefore ? from : x;
        if (pointInRelationToDirectedEdge(p, a, b) == outside) {
          exit = takeBefore ? before : after;
          exitFrom = a;
          exitTo = b;
        }
      }
      if (!exit) return f;
    }
    entered = exit->twin();
    from = exitTo;
    to = exitFrom;
    f = entered ? entered->face() : nullptr;
  }
  for (Face* g = mesh_->firstFace(); g; g = g->next())
    if (classify(g, p) == 1) return g;
  return nullptr;
}

bool Tess2dConstrainedTriangulate::isEdgeSwapLegal(const Edge* e) const
{
  const Edge* t = e->twin();
  if (!t) return false;
  const Point2 a = at(e->origin()), b = at(t->origin()), c = at(e->prev()->origin()), d = at(t->prev()->origin());
  const double sideC = cross(b - a, c - a), sideD = cross(b - a, d - a);
  // A flat triangle (a point inserted on an edge) always gives way.
  if (sideC == 0 || sideD == 0) return (sideC == 0) != (sideD == 0);
  if (!circumCircleTest(a, b, counterClockwise_ ? c : d, counterClockwise_ ? d : c)) return false;
  // Nearly cocircular corners: swap only when clearly inside, so that
  // rounding can never flip one diagonal back and forth.
  const double det = counterClockwise_ ? inCircle(a, b, c, d) : inCircle(b, a, d, c);
  const double scale = (a - d).length2() * (b - d).length2() + (c - d).length2() * (a - b).length2();
  return det > 1e-12 * scale;
}

// The half-edges leaving v in the order of geomkit's vertex edge iterator.
// Every input point lies inside the envelope, so its fan is closed: the
// iterator's first half-edge is the one after v's own, and its last v's own.
void Tess2dConstrainedTriangulate::outgoingEdges(const Vertex* v, std::vector<Edge*>& edges)
{
  edges.clear();
  Edge* const own = v->edge();
  for (Edge* e = own->prev()->twin(); e; e = e->prev()->twin()) {
    edges.push_back(e);
    if (e == own) return;
  }
  edges.clear();  // on the border after all
  for (zeGeom::TopoMeshEdgeVertexIterator it(v); !it.done(); it.next()) edges.push_back(it.current());
}

bool Tess2dConstrainedTriangulate::legalizeAround(Vertex* v)
{
  outgoingEdges(v, edgeWork_);
  for (Edge*& e : edgeWork_) e = e->next();
  std::size_t budget = 16 * mesh_->numEdges() + 64;
  while (!edgeWork_.empty()) {
    Edge* e = edgeWork_.back();
    edgeWork_.pop_back();
    if (!isEdgeSwapLegal(e)) continue;
    if (budget-- == 0 || !mesh_->swapEdge(e)) return false;
    // e now runs from the twin's far corner to v: the sides opposite v are
    // the one before e in its triangle and the one after its twin.
    edgeWork_.push_back(e->prev());
    edgeWork_.push_back(e->twin()->next());
  }
  return true;
}

bool Tess2dConstrainedTriangulate::insertPoints(const std::vector<Point2>& points, int leadingCount)
{
  if (!mesh_ || mesh_->numFaces() != 1) return false;
  // Coincident points become one vertex, named by their first index.
  const std::vector<int> representative = coincidentRepresentatives(points);
  std::vector<int> order = insertionOrder(numPoints_, leadingCount);
  const auto phase0 = order.begin() + (numPoints_ - leadingCount);
  const auto phase1 = phase0 + (leadingCount + 4) / 5;
  spreadRun(order.begin(), phase0, points);
  spreadRun(phase0, phase1, points);
  spreadRun(phase1, order.end(), points);
  Face* start = mesh_->firstFace();
  for (int i : order) {
    if (representative[i] != i) continue;
    Face* f = locate(points[i], start);
    if (!f) {
      zeOS::AppOutput::getInstance().print(1, "CDT failed to locate point %d (%f %f)\n", i, points[i].x, points[i].y);
      return false;
    }
    Vertex* v = mesh_->subdivideFace(f, zeLinear::Point(points[i]));
    vertices_[i] = v;
    v->setTag(i);
    if (!legalizeAround(v)) return false;
    start = v->edge()->face();
  }
  for (int i = 0; i < numPoints_; ++i) vertices_[i] = vertices_[representative[i]];
  return true;
}

void Tess2dConstrainedTriangulate::markConstraint(Edge* e, bool closed)
{
  e->setTag(e->tag() | constraintEdge | (closed ? loopAlong : 0));
  if (Edge* t = e->twin()) t->setTag(t->tag() | constraintEdge | (closed ? loopAgainst : 0));
  anyClosedLoop_ = anyClosedLoop_ || closed;
}

bool Tess2dConstrainedTriangulate::insertConstrainedEdges(const std::vector<int>& loopIndices,
                                                          const std::vector<int>& loopSizes)
{
  std::size_t offset = 0;
  std::vector<Edge*> pieces;
  for (int size : loopSizes) {
    const int* loop = loopIndices.data() + offset;
    offset += static_cast<std::size_t>(size);
    // Closed also when the last entry is a copy of the first point.
    const bool closed = size >= 4 && vertices_[loop[0]] == vertices_[loop[size - 1]];
    const bool bridge = size == 2;
    for (int k = 0; k + 1 < size; ++k) {
      const int i = index(vertices_[loop[k]]), j = index(vertices_[loop[k + 1]]);
      if (i == j) continue;
      if (insertConstrainedEdgePieces(i, j, pieces)) {
        for (Edge* e : pieces) markConstraint(e, closed);
        continue;
      }
      if (!bridge) return false;
      ++failedConstraints_;
      zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
      out.error(1, " Warning: Failed inserting interior Quad(Bridge) edge as a constrained edge in Triangulation \n");
      const Point2 a = at(vertices_[i]), b = at(vertices_[j]);
      out.error(2, "   edge: (%f %f) (%f %f)\n", a.x, a.y, b.x, b.y);
    }
  }
  return true;
}

// Forces from -> to piece by piece: a piece ends at `to` or at the first
// point lying exactly on the segment. pieces: the half-edges of the chain.
// Forcing a later piece never touches an earlier one, which lies behind it
// on the segment.
bool Tess2dConstrainedTriangulate::insertConstrainedEdgePieces(int from, int to, std::vector<Edge*>& pieces)
{
  pieces.clear();
  for (std::size_t guard = 0; from != to; ++guard) {
    if (guard > vertices_.size()) return false;
    Edge* piece = forceSegment(from, to);
    if (!piece) return false;
    pieces.push_back(piece);
    from = index(piece->destination());
  }
  return true;
}

// One piece of a constraint: returns the half-edge from P to the point it
// reaches (Q, or a point on the segment before it), or null.
Tess2dConstrainedTriangulate::Edge* Tess2dConstrainedTriangulate::forceSegment(int from, int to)
{
  Vertex *P = vertices_[from], *Q = vertices_[to];
  if (Edge* e = TopoMesh::findEdge(P, Q)) return e;
  const Point2 p = at(P), q = at(Q);
  const pointToLineRelationship enter = counterClockwise_ ? pointLeftOfLine : pointRightOfLine;
  const pointToLineRelationship leave = counterClockwise_ ? pointRightOfLine : pointLeftOfLine;

  // The wedge at P through which the segment leaves, or an edge along it.
  outgoingEdges(P, edgeWork_);
  for (const Edge* e : edgeWork_)
    if (!e->face() || e->next()->next()->next() != e) return nullptr;
  const std::size_t m = edgeWork_.size();
  Edge* first = nullptr;
  for (std::size_t d = 0; d < m && !first; ++d) {
    Edge* e = edgeWork_[d];
    const Point2 end = at(e->destination());
    if (pointInRelationToDirectedEdge(q, p, end) == pointOnLine && dot(end - p, q - p) > 0)
      return distance2(p, end) < distance2(p, q) ? e : nullptr;
    Edge* before = edgeWork_[(d + m - 1) % m];
    if (pointInRelationToDirectedEdge(q, p, at(before->destination())) == enter &&
        pointInRelationToDirectedEdge(q, p, end) == leave && before->next()->next() == e->twin())
      first = before->next();
  }
  if (!first) return nullptr;

  // Walk along the segment, collecting the crossed edges, until a triangle
  // has Q, or a point on the segment, as its far corner.
  std::vector<Edge*> crossed{first};
  Vertex* target = nullptr;
  while (!target) {
    Edge* last = crossed.back();
    if (crossed.size() > mesh_->numEdges() ||
        (last->tag() & constraintEdge))
      return nullptr;  // runs into another constraint: forcing would undo it
    Edge* s = last->twin();
    if (!s || !s->face() || s->face()->numVertices() != 3) return nullptr;
    Vertex* v = s->prev()->origin();
    const pointToLineRelationship rv = pointInRelationToDirectedEdge(at(v), p, q);
    if (v == Q || rv == pointOnLine) {
      target = v;
      break;
    }
    // s = x -> y; leave through y -> v when v is on x's side, else v -> x.
    crossed.push_back(pointInRelationToDirectedEdge(at(s->origin()), p, q) == rv ? s->next() : s->prev());
  }

  if (crossed.size() == 1) {
    if (!mesh_->swapEdge(crossed.front())) return nullptr;
  } else {
    Face* f = crossed.front()->face();
    for (Edge* e : crossed)
      if (!mesh_->deleteEdge(e)) return nullptr;
    Edge* h = mesh_->subdivideFace(f, P, target);
    if (!h || !triangulateMeshFace(h->face(), h) || !triangulateMeshFace(h->twin()->face(), h->twin())) return nullptr;
  }
  return TopoMesh::findEdge(P, target);
}

// Re-triangulates the polygon face on base edge a -> b: the corner c whose
// circle with a, b holds no other corner closes a triangle; the parts cut off
// beside it are done the same way (an explicit stack, no recursion).
bool Tess2dConstrainedTriangulate::triangulateMeshFace(Face* face, Edge* edge)
{
  std::vector<std::pair<Face*, Edge*>> work{{face, edge}};
  while (!work.empty()) {
    auto [f, e] = work.back();
    work.pop_back();
    if (f->numVertices() == 3) continue;
    Vertex *A = e->origin(), *B = e->destination();
    const Point2 a = at(A), b = at(B);
    Vertex* C = e->next()->destination();
    for (Edge* x = e->next()->next()->next(); x != e; x = x->next()) {
      const double det = inCircle(a, b, at(C), at(x->origin()));
      if ((counterClockwise_ ? det : -det) >= 0) C = x->origin();
    }
    if (e->next()->destination() != C) {
      Edge* h = mesh_->subdivideFace(f, B, C);
      if (!h) return false;
      f = h->face();
      work.emplace_back(h->twin()->face(), h->twin());
    }
    if (e->prev()->origin() != C) {
      Edge* h = mesh_->subdivideFace(f, C, A);
      if (!h) return false;
      f = h->face();
      work.emplace_back(h->twin()->face(), h->twin());
    }
    if (f->numVertices() != 3) return false;
  }
  return true;
}

// Marks every triangle inside the closed loops (the conversion keeps only
// those; deleting the others from the mesh would cost more than the rest of
// the step). A triangle beside a closed-loop segment is inside when it lies
// on the segment's kept side, one at an envelope corner outside; the others
// take the state of their neighbours across non-loop edges.
bool Tess2dConstrainedTriangulate::invalidateOutsideFaces()
{
  if (!anyClosedLoop_) return true;
  const int n = numPoints_;
  // The faces at an envelope corner, marked first so that the scan reads
  // corner indices only there.
  for (int c = n; c < n + 3; ++c)
    for (zeGeom::TopoMeshEdgeVertexIterator it(vertices_[c]); !it.done(); it.next())
      it.current()->face()->setTag(envelopeFace);
  std::vector<Face*> seeds, unknown;
  seeds.reserve(mesh_->numFaces());
  for (Face* f = mesh_->firstFace(); f; f = f->next()) {
    const bool atEnvelope = f->tag() == envelopeFace;
    f->setTag(unknownFace);
    const Edge* e = f->edge();
    do {
      if (boundsRegion(e) || (atEnvelope && index(e->origin()) >= n)) {
        f->setTag(boundsRegion(e) && (e->tag() & loopAlong) ? insideFace : outsideFace);
        break;
      }
      e = e->next();
    } while (e != f->edge());
    (f->tag() == unknownFace ? unknown : seeds).push_back(f);
  }
  if (!fillRegions(unknown)) spreadFromSeeds(seeds, unknown);
  return true;
}

// Each region of unknown triangles (joined across non-loop edges) takes the
// state of the triangles beside it, when they agree (they always do for
// loops that run as the orientation asks); false when some do not.
bool Tess2dConstrainedTriangulate::fillRegions(const std::vector<Face*>& unknown)
{
  constexpr int regionFace = 4;  // found, state not yet known
  std::vector<Face*> region, stack;
  for (Face* start : unknown) {
    if (start->tag() != unknownFace) continue;
    int state = unknownFace;
    region.clear();
    start->setTag(regionFace);
    stack.push_back(start);
    while (!stack.empty()) {
      Face* f = stack.back();
      stack.pop_back();
      region.push_back(f);
      const Edge* e = f->edge();
      do {
        if (!boundsRegion(e) && e->twin()) {
          Face* g = e->twin()->face();
          const int t = g->tag();
          if (t == unknownFace) {
            g->setTag(regionFace);
            stack.push_back(g);
          } else if (t != regionFace) {
            if (state != unknownFace && state != t) return false;
            state = t;
          }
        }
        e = e->next();
      } while (e != f->edge());
    }
    for (Face* f : region) f->setTag(state);
  }
  return true;
}

// Breadth first from the triangles whose state is known, in face order: the
// first to reach a triangle gives it its state (so loops that contradict one
// another still give one answer).
void Tess2dConstrainedTriangulate::spreadFromSeeds(std::vector<Face*>& queue, const std::vector<Face*>& unknown)
{
  for (Face* f : unknown) f->setTag(unknownFace);
  std::size_t left = unknown.size();
  for (std::size_t head = 0; head < queue.size() && left > 0; ++head) {
    const Face* f = queue[head];
    const Edge* e = f->edge();
    do {
      if (!boundsRegion(e) && e->twin() && e->twin()->face()->tag() == unknownFace) {
        e->twin()->face()->setTag(f->tag());
        queue.push_back(e->twin()->face());
        --left;
      }
      e = e->next();
    } while (e != f->edge());
  }
}

bool Tess2dConstrainedTriangulate::convertMesh(std::vector<int>& triangles)
{
  if (!mesh_) return false;
  for (Face* f = mesh_->firstFace(); f; f = f->next()) {
    if (anyClosedLoop_ && f->tag() != insideFace) continue;
    const Edge* e = f->edge();
    if (e->next()->next()->next() != e) continue;
    const int t[3] = {index(e->origin()), index(e->next()->origin()), index(e->prev()->origin())};
    if (t[0] >= numPoints_ || t[1] >= numPoints_ || t[2] >= numPoints_) continue;
    triangles.insert(triangles.end(), t, t + 3);
  }
  return !triangles.empty();
}

bool Tess2dConstrainedTriangulate::triangulate(const std::vector<Point2>& points, int leadingCount,
                                               const std::vector<int>& loopIndices,
                                               const std::vector<int>& loopSizes, bool counterClockwise,
                                               std::vector<int>& triangles)
{
  numPoints_ = static_cast<int>(points.size());
  counterClockwise_ = counterClockwise;
  triangles.clear();
  failedConstraints_ = 0;
  if (numPoints_ < 3) return false;
  if (numPoints_ == 3) {
    init();
    for (int i = 0; i < 3; ++i) {
      vertices_.push_back(mesh_->allocVertex(zeLinear::Point(points[i])));
      vertices_.back()->setTag(i);
    }
    mesh_->allocTriangle(vertices_[0], vertices_[1], vertices_[2]);
    triangles = {0, 1, 2};
    return true;
  }
  if (!validInput(points, leadingCount, loopIndices, loopSizes)) return false;
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  zeOS::StopWatch watch;
  watch.start();
  initPoints(points);
  reportStep(watch, "CDT initialization: %s\n");
  if (!insertPoints(points, leadingCount)) return false;
  out.print(3, "CDT inserted points [%d]: %s\n", numPoints_, zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  watch.clear();
  watch.start();
  if (!insertConstrainedEdges(loopIndices, loopSizes)) return false;
  if (failedConstraints_ > 0) out.print(1, "CDT insert constrained edges failed on [%d] edges.\n", failedConstraints_);
  out.print(3, "CDT insert constrained edges[%d] : %s\n", static_cast<int>(loopIndices.size()),
            zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  watch.clear();
  watch.start();
  invalidateOutsideFaces();
  reportStep(watch, "CDT invalidate outside faces : %s\n");
  const bool converted = convertMesh(triangles);
  reportStep(watch, "CDT convert topomesh to triangle indices: %s\n");
  return converted;
}

bool triangulate(const std::vector<zeLinear::Point>& points3d, const std::vector<int>& loopIndices,
                 const std::vector<int>& loopSizes, std::vector<int>& triangles)
{
  triangles.clear();
  if (points3d.size() < 3 || loopSizes.empty() || loopSizes[0] < 1 ||
      static_cast<std::size_t>(loopSizes[0]) > loopIndices.size())
    return false;
  const int k = loopSizes[0];
  for (int i = 0; i < k; ++i)
    if (loopIndices[i] < 0 || static_cast<std::size_t>(loopIndices[i]) >= points3d.size()) return false;
  double nx = 0, ny = 0, nz = 0;
  for (int i = 0; i < k; ++i) {
    const zeLinear::Point &a = points3d[loopIndices[i]], &b = points3d[loopIndices[(i + 1) % k]];
    nx += (a.z + b.z) * (b.y - a.y);
    ny += (b.z - a.z) * (a.x + b.x);
    nz += (b.x - a.x) * (a.y + b.y);
  }
  const zeLinear::Normal normal(nx, ny, nz);
  if (!normal.isValid()) return false;
  const zeLinear::Vector h = normal.orthogonalVector();
  const zeLinear::ParamPlane plane(zeLinear::Point::origin, normal, h, cross(normal.vector(), h));
  std::vector<Point2> uv;
  uv.reserve(points3d.size());
  for (const zeLinear::Point& p : points3d) uv.push_back(zeLinear::projectParam(plane, p));
  double area = 0;
  for (int i = 0; i < k; ++i) {
    const Point2 &a = uv[loopIndices[i]], &b = uv[loopIndices[(i + 1) % k]];
    area += a.x * b.y - a.y * b.x;
  }
  Tess2dConstrainedTriangulate cdt;
  return cdt.triangulate(uv, 0, loopIndices, loopSizes, area > 0, triangles);
}

bool splitPolygonToTriangles(const std::vector<int>& polygon, std::vector<int>& triangles)
{
  if (polygon.size() < 3) return false;
  triangles.clear();
  for (std::size_t i = 2; i < polygon.size(); ++i)
    triangles.insert(triangles.end(), {polygon[0], polygon[i - 1], polygon[i]});
  return true;
}

}  // namespace zeTess
