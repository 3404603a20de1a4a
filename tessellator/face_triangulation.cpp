/*
 * Turns a face's loops, imprinted lines and sample tree into mesh triangles by a constrained
 * Delaunay triangulation in (u, v). After initFace, computeCDT gathers points and constraints in
 * init, triangulates them, swaps ears off twinned edges and lets finalize filter the triangles and
 * fill the mesh. One vertex numbering runs through all steps: boundary points from 0, tree samples
 * after them. pointEdges_ covers the boundary points alone, so an index at or beyond its size
 * means a tree sample.
 */
#include "tessellator/face_triangulation.h"

#include "tessellator/boundary_imprint.h"
#include "tessellator/boundary_loop.h"
#include "tessellator/constrained_triangulation.h"
#include "tessellator/edge_tessellation.h"
#include "tessellator/face_boundary_checks.h"
#include "tessellator/face_tree_classification.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/surface.h"
#include "nurbs/wrappers/compact_surface.h"
#include "nurbs/wrappers/compact_surface_ops.h"
#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"
#include "platform/basekit/stop_watch.h"
#include "platform/geomkit/compact_mesh.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zeTess {
namespace {

// Restarts the watch after reading it, so each call gives the time since the one before and not a
// running total.
std::string lap(zeOS::StopWatch& watch)
{
  watch.stop();
  std::string text = zeOS::AppOutputStream::elapsed(watch.seconds());
  watch.clear();
  watch.start();
  return text;
}

// The kernel surface of the face has a singular edge; a face tessellation
// without a kernel face is treated as one.
bool surfaceHasPole(const ShellFaceTesselation& face)
{
  const nu_face* f = face.getFace();
  // Answering true only switches the filter in finalize on; isPoleVertex still decides point by
  // point.
  if (!f) return true;
  return f->srf && (f->srf->poleu > 0 || f->srf->polev > 0);
}

// ---- ears off twinned edges
using PointEdges = std::pair<const ShellEdgeTesselation*, const ShellEdgeTesselation*>;

bool liesOn(const PointEdges& point, const ShellEdgeTesselation* edge)
{
  return edge && (point.first == edge || point.second == edge);
}

// The twinned edge all three corners of the triangle lie on, or null.
const ShellEdgeTesselation* commonTwinnedEdge(const std::vector<PointEdges>& edges, const int* corners)
{
  // A corner outside the list is a tree sample, which lies on no edge, so the triangle cannot be
  // an ear.
  for (int c = 0; c < 3; ++c)
    if (corners[c] < 0 || corners[c] >= static_cast<int>(edges.size())) return nullptr;
  const PointEdges& first = edges[std::size_t(corners[0])];
  // An edge common to all three corners must be one of the first corner's, so trying those two is
  // enough.
  for (const ShellEdgeTesselation* e : {first.first, first.second})
    if (e && e->getTwin() && liesOn(edges[std::size_t(corners[1])], e) && liesOn(edges[std::size_t(corners[2])], e))
      return e;
  return nullptr;
}

// Twice the signed area, positive when a, b, c run counter-clockwise: (0,0), (1,0), (0,1) gives 1.
double orientation(const zeLinear::Point2& a, const zeLinear::Point2& b, const zeLinear::Point2& c)
{
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The smaller index goes into the high half, so a side has one key in both directions: (7, 3) and
// (3, 7) both give 3 high and 7 low.
std::uint64_t sideKey(int a, int b)
{
  const auto lo = static_cast<std::uint32_t>(std::min(a, b)), hi = static_cast<std::uint32_t>(std::max(a, b));
  return (std::uint64_t(lo) << 32) | hi;
}

}  // namespace

void TessFaceToCompactMeshTriangulator::initFace(ShellFaceTesselation* face, SurfaceQuad* root,
                                                 tessImprintQuads* imprint)
{
  face_ = face;
  root_ = root;
  imprint_ = imprint;
}

bool TessFaceToCompactMeshTriangulator::computeCDT(zeGeom::CompactMesh& mesh)
{
  // This is the workspace's own list, so what finalize erases from it is also gone for
  // ws_.toCompactMesh, which is not passed the triangles.
  std::vector<int>& triangles = ws_.triangles;
  if (!computeCDT(triangles)) return false;
  zeOS::StopWatch watch;
  watch.start();
  const bool fin = finalize(triangles, mesh);
  watch.stop();
  zeOS::AppOutput::getInstance().print(3, "    CDT convert to compactMesh : %s\n",
                                       zeOS::AppOutputStream::elapsed(watch.seconds()).c_str());
  return fin;
}

bool TessFaceToCompactMeshTriangulator::computeCDT(std::vector<int>& triangles)
{
  triangles.clear();
  if (!init()) return false;
  if (root_)
    for (zeLinear::Point2& p : scaledPoints_) transformPoint(p);
  Tess2dConstrainedTriangulate triangulator;
  // The points are in mesh vertex order, so the indices that come back are mesh vertices as they
  // stand.
  if (!triangulator.triangulate(scaledPoints_, boundaryPointCount_, polylineIndices_, polylineLengths_, true,
                                triangles))
    return false;
  const int swapped = swapEarsOffTwinnedEdges(triangles);
  if (swapped > 0) zeOS::AppOutput::getInstance().print(3, "    CDT ears swapped off twinned edges : %d\n", swapped);
  return true;
}

int TessFaceToCompactMeshTriangulator::swapEarsOffTwinnedEdges(std::vector<int>& triangles) const
{
  // The constrained sides: loop segments and imprinted lines.
  std::unordered_set<std::uint64_t> constrained;
  // Here at is the start of polyline k: lengths 5 and 2 start at 0 and 5. Pairs stay within one
  // polyline, so no side is made up between the end of one and the start of the next.
  for (std::size_t k = 0, at = 0; k < polylineLengths_.size(); at += std::size_t(polylineLengths_[k]), ++k)
    for (int i = 0; i + 1 < polylineLengths_[k]; ++i)
      constrained.insert(sideKey(polylineIndices_[at + std::size_t(i)], polylineIndices_[at + std::size_t(i) + 1]));
  // Each flip turns an ear into two triangles with a corner off its edge,
  // so the ears only get fewer; a pass that flips one may free another.
  const int triangleCount = static_cast<int>(triangles.size() / 3);
  // Maps each side to the triangles that use it, and is kept up to date through the swaps so that
  // neighbours are found without a search.
  std::unordered_map<std::uint64_t, std::vector<int>> trianglesAt;
  auto index = [&](int t, bool add) {
    for (int c = 0; c < 3; ++c) {
      std::vector<int>& at =
          trianglesAt[sideKey(triangles[std::size_t(3 * t + c)], triangles[std::size_t(3 * t + (c + 1) % 3)])];
      if (add)
        at.push_back(t);
      else
        at.erase(std::remove(at.begin(), at.end(), t), at.end());
    }
  };
  for (int t = 0; t < triangleCount; ++t) index(t, true);
  int swapped = 0;
  for (bool again = true; again;) {
    again = false;
    for (int t = 0; t < triangleCount; ++t) {
      // Swaps overwrite corners in place and the list keeps its size, so pointers into it stay
      // valid.
      int* ear = &triangles[std::size_t(3 * t)];
      const ShellEdgeTesselation* edge = commonTwinnedEdge(pointEdges_, ear);
      for (int c = 0; edge && c < 3; ++c) {
        const int a = ear[c], b = ear[(c + 1) % 3], apex = ear[(c + 2) % 3];
        // Swapping across a loop segment or an imprinted line would remove a side the mesh has to
        // keep.
        if (constrained.count(sideKey(a, b))) continue;
        const std::vector<int>& at = trianglesAt[sideKey(a, b)];
        // A side with a single triangle lies on the rim and has no neighbour to swap with.
        if (at.size() != 2) continue;
        const int n = at[0] == t ? at[1] : at[0];
        int* other = &triangles[std::size_t(3 * n)];
        int far = -1;
        for (int k = 0; k < 3; ++k)
          if (other[k] != a && other[k] != b) far = other[k];
        // If far lay on the same edge, both new triangles would be ears of it again. A far index
        // beyond pointEdges_ is a tree sample and passes.
        if (far < 0 || (far < static_cast<int>(pointEdges_.size()) && liesOn(pointEdges_[std::size_t(far)], edge)))
          continue;
        const zeLinear::Point2 &pa = scaledPoints_[std::size_t(a)], &pb = scaledPoints_[std::size_t(b)],
                              &pc = scaledPoints_[std::size_t(apex)], &pd = scaledPoints_[std::size_t(far)];
        // Both new triangles must be counter-clockwise, so the two old ones must form a convex
        // quad. With a (0,0), b (2,0) and apex (1,1), far (1,-1) gives 2 and 2 and is swapped; far
        // (4,-1) gives -1 for the second and is refused.
        if (orientation(pc, pa, pd) <= 0 || orientation(pd, pb, pc) <= 0) continue;
        // Both triangles leave the map while their old corners are still stored, since index finds
        // the sides through them.
        index(t, false);
        index(n, false);
        // The shared side a-b becomes apex-far, and both triangles now have far as a corner: a 1,
        // b 2, apex 3, far 9 give (3, 1, 9) and (9, 2, 3).
        const int first[3] = {apex, a, far}, second[3] = {far, b, apex};
        std::copy(first, first + 3, ear);
        std::copy(second, second + 3, other);
        index(t, true);
        index(n, true);
        ++swapped;
        again = true;
        // The ear at t is gone, so its remaining sides are not tried; the next pass looks at the
        // new triangles.
        edge = nullptr;
      }
    }
  }
  return swapped;
}

bool TessFaceToCompactMeshTriangulator::init()
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  ws_.init();
  initWS();
  uScale_ = vScale_ = 1.0;
  boundaryPointCount_ = sampleCount_ = 0;
  if (!face_) return false;
  getParamSpaceScaling();

  zeOS::StopWatch watch;
  watch.start();
  // Boundary points are loaded before the samples, as their numbers start at 0 and the samples
  // count on from this total.
  boundaryPointCount_ = getBoundaries();
  int constraints = 0;
  for (int c : polylineLengths_) constraints += c;
  out.print(3, "    CDT prepare boundary constraints [%d]: %s\n", constraints, lap(watch).c_str());
  if (boundaryPointCount_ == 0) return false;

  // Runs before getSamples, which picks samples by their class; samples added by the imprint may
  // not have one yet.
  classifyQuadTree(*face_, root_);
  out.print(3, "    CDT prepare classify samples : %s\n", lap(watch).c_str());

  sampleCount_ = getSamples();
  // The triangulation gets a copy, so scaling it leaves the mesh's own UVs unscaled.
  scaledPoints_.assign(ws_.uvs.begin(), ws_.uvs.end());
  int lines = 0;
  if (imprint_)
    for (const ImprintedLine& line : imprint_->getLines()) {
      // Lines are added once points and samples have their vertex numbers. They must also follow
      // the loops: isPoleVertex reads polylineLengths_ in step with loopNumbers_, which holds only
      // while the loops come first.
      polylineLengths_.push_back(2);
      polylineIndices_.push_back(line.getFrom().getVertexIndex());
      polylineIndices_.push_back(line.getTo().getVertexIndex());
      ++lines;
    }
  out.print(3, "    CDT add samples[%d] and constrained lines:[%d] : %s\n", sampleCount_, lines, lap(watch).c_str());
  return true;
}

void TessFaceToCompactMeshTriangulator::initWS()
{
  // The object serves face after face, and entries left from the last one would shift the new
  // numbering.
  scaledPoints_.clear();
  loopNumbers_.clear();
  polylineLengths_.clear();
  polylineIndices_.clear();
  pointEdges_.clear();
}

void TessFaceToCompactMeshTriangulator::getParamSpaceScaling()
{
  const zeNU::nuCompactSurface& surface = face_->getSurface();
  if (surface.isEmpty()) return;
  double u0, u1, v0, v1;
  surface.getUDomain(u0, u1);
  surface.getVDomain(v0, v1);
  box_.set(zeLinear::Point2(u0, v0), zeLinear::Point2(u1, v1));
  zeNU::findGoodSurfaceUVParamScale(surface, uScale_, vScale_);
}

void TessFaceToCompactMeshTriangulator::transformPoint(zeLinear::Point2& p) const
{
  // Moves the domain's lower corner to the origin, then scales: with corner (2, 0) and scales 10
  // and 1, (2.5, 3) becomes (5, 3).
  p = zeLinear::Point2((p.x - box_.getMin().x) * uScale_, (p.y - box_.getMin().y) * vScale_);
}

int TessFaceToCompactMeshTriangulator::getBoundaries()
{
  int j = 0;
  for (int k = 0; k < face_->getLoopCount(); ++k) {
    const ze::vector<BoundaryUVPointRef>& pts = face_->getLoop(k)->getPoints();
    const int c = static_cast<int>(pts.size());
    if (c == 0) {
      if (k == 0) break;  // no outer loop: nothing inside it to keep
      continue;
    }
    polylineLengths_.push_back(c);
    loopNumbers_.push_back(k);
    // The last point repeats the first, so only c - 1 points become vertices.
    for (int i = 0; i + 1 < c; ++i) {
      BoundaryUVPoint* p = pts[std::size_t(i)].get();
      // The point before the first is at c - 2, because c - 1 is the closing repeat: in a loop of
      // 5 it is point 3.
      const ShellEdgeTesselation* before = pts[std::size_t(i > 0 ? i - 1 : c - 2)]->getOwner();
      // The second edge is set only where the owner changes. Such a joint lies on both edges, and
      // without it an ear reaching an edge's end would go unnoticed.
      pointEdges_.emplace_back(p->getOwner(), before != p->getOwner() ? before : nullptr);
      p->setIndex(j);
      load(p, ws_.positions, ws_.uvs, ws_.normals);
      ++j;
    }
  }
  if (loopNumbers_.empty()) return 0;
  int base = 0;
  // Closes each loop on its own first vertex: lengths 5 and 4 give 0 1 2 3 0 and 4 5 6 4.
  for (int c : polylineLengths_) {
    for (int i = 0; i + 1 < c; ++i) polylineIndices_.push_back(base + i);
    polylineIndices_.push_back(base);
    base += c - 1;
  }
  return j;
}

int TessFaceToCompactMeshTriangulator::getSamples()
{
  if (!root_) return 0;
  // Classification leaves the samples of settled subtrees marked visited; the marks are cleared so
  // that the collector starts from an unmarked tree.
  root_->resetVisited();
  // After 7 boundary points, numbered 0 to 6, the first sample is vertex 7.
  int count = boundaryPointCount_;
  TessQuadTreeSampleCollector collector(false);
  return collector.collectSamples(root_, ws_, count);
}

int TessFaceToCompactMeshTriangulator::load(BoundaryUVPoint* point, ze::vector<zeLinear::Point>& positions,
                                            ze::vector<zeLinear::Point2>& uvs, ze::vector<zeLinear::Vector>& normals)
{
  positions.push_back(point->getPoint());
  uvs.push_back(point->getUV());
  // A point without a normal gets a zero vector, which keeps the three arrays equally long and on
  // the same numbering.
  normals.push_back(point->getNormal() ? point->getNormal()->normal() : zeLinear::Vector(0, 0, 0));
  return static_cast<int>(positions.size()) - 1;
}

int TessFaceToCompactMeshTriangulator::mapBoundaryPoint(int loop, int index) const
{
  for (int k = 0; k < loop && k < face_->getLoopCount(); ++k) index += face_->getLoop(k)->pointCount() - 1;
  return index;
}

bool TessFaceToCompactMeshTriangulator::isPoleVertex(int vertex) const
{
  if (vertex < 0 || vertex >= boundaryPointCount_) return false;
  for (std::size_t k = 0; k < loopNumbers_.size(); ++k) {
    // Walks down the loops by their distinct points: with lengths 5 and 4, vertex 5 is past the
    // first loop's 4 and becomes point 1 of the second. loopNumbers_ gives the face's loop, as
    // empty ones were skipped.
    const int n = polylineLengths_[k] - 1;
    if (vertex < n) return face_->getLoop(loopNumbers_[k])->getPoint(vertex)->isPole();
    vertex -= n;
  }
  return false;
}

bool TessFaceToCompactMeshTriangulator::finalize(std::vector<int>& triangles, zeGeom::CompactMesh& mesh)
{
  if (surfaceHasPole(*face_)) {
    // Goes from the last triangle to the first, so an erase moves only triangles already checked.
    for (std::size_t t = triangles.size() / 3; t-- > 0;) {
      int poles = 0;
      for (std::size_t c = 0; c < 3; ++c) poles += isPoleVertex(triangles[3 * t + c]) ? 1 : 0;
      // Two corners on one pole are apart in (u, v) but the same point in space, so the triangle
      // would have no area there.
      if (poles >= 2) triangles.erase(triangles.begin() + std::ptrdiff_t(3 * t), triangles.begin() + std::ptrdiff_t(3 * t + 3));
    }
  }
  // Answered before the conversion, so the caller's mesh keeps its content.
  if (triangles.empty()) return false;
  ws_.toCompactMesh(mesh);
  return true;
}

}  // namespace zeTess
