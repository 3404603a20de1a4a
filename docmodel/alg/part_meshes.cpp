/*
 * Turns a flat part into cap meshes in the plane z = 0 and ribbon meshes that form the walls along
 * its outlines. Construction splits the part into sub-parts and simplifies their polygons into
 * loops once; the compute methods then only read that shared, constant state. Caps and ribbons
 * start from the same loops, so their outlines match point for point. Loop j of a sub-part must
 * stay paired with its polygon j, because the polygon, not the loop, decides what is a hole.
 */
#include "docmodel/alg/part_meshes.h"

#include "kerfwork/geom/part.h"
#include "kerfwork/geom/polygon.h"
#include "kerfwork/slicer/slice.h"
#include "platform/basekit/linear/tolerance.h"
#include "platform/geomkit/mesh_adjacency.h"
#include "platform/geomkit/mesh_strips.h"
#include "tessellator/constrained_triangulation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace voDMA {

// subParts and loops run in parallel: loops[s][j] comes from polygon j of subParts[s]. Both stay
// empty for a missing or degenerate part, and the compute methods then append nothing.
struct TessellatePart::Impl {
  std::shared_ptr<kerfwork::slice_t> slice;
  int index = 0;
  std::vector<std::shared_ptr<kerfwork::part_t>> subParts;
  std::vector<std::vector<Loop>> loops;
};

namespace {

// Limit on 1 - cos of the turn between two edges; 0.0001 is a turn of about 0.8 degrees.
constexpr double collinearLimit = 0.0001;

// ---- construction ----

bool isDegenerate(const kerfwork::part_t& part)
{
  return part.polygons.empty() || kerfwork::poly_area(part.polygons.front()) < zeLinear::epsilonTol;
}

std::vector<std::shared_ptr<kerfwork::part_t>> splitIntoSubParts(const std::shared_ptr<kerfwork::part_t>& part)
{
  // With one outer boundary the part itself is shared, not copied.
  if (!hasSeveralOuterBoundaries(*part)) return {part};
  return kerfwork::polygons_to_parts(part->polygons, part->gap_spacing, 0.0, part->min_point_spacing);
}

// A further polygon is a hole when it winds clockwise (or has no area), or
// when it has the engine's hole colour, green: the slicer cuts its biscuit
// slots and dowel holes as green squares wound counter-clockwise.
bool isHolePolygon(const kerfwork::part_t& part, std::size_t j)
{
  // The first polygon is never a hole, whatever its winding. The colour list may be shorter than
  // the polygon list, hence the size check.
  return j > 0 && (kerfwork::signed_poly_area(part.polygons[j]) <= 0 ||
                   (j < part.colors.size() && part.colors[j] == kerfwork::vec_t<3>(0, 1, 0)));
}

Loop loopOf(const kerfwork::poly_t& poly)
{
  Loop loop;
  loop.reserve(poly.size());
  for (const auto& p : poly) loop.emplace_back(p.x(), p.y());
  return loop;
}

std::shared_ptr<const TessellatePart::Impl> makeImpl(std::shared_ptr<kerfwork::slice_t> slice, int index,
                                                     const std::shared_ptr<kerfwork::part_t>& part,
                                                     double tolerance)
{
  auto impl = std::make_shared<TessellatePart::Impl>();
  impl->slice = std::move(slice);
  impl->index = index;
  if (!part || isDegenerate(*part)) return impl;
  impl->subParts = splitIntoSubParts(part);
  for (const auto& sub : impl->subParts) {
    std::vector<Loop>& loops = impl->loops.emplace_back();
    for (std::size_t j = 0; j < sub->polygons.size(); ++j) {
      loops.push_back(loopOf(sub->polygons[j]));
      // A hole's loop runs clockwise, so its ribbon faces into the hole.
      if (isHolePolygon(*sub, j) && kerfwork::signed_poly_area(sub->polygons[j]) > 0)
        std::reverse(loops.back().begin(), loops.back().end());
      // Simplifying removes points but never a whole loop, so the pairing of loops with polygons
      // holds.
      simplifyLoop(loops.back(), tolerance);
    }
  }
  return impl;
}

// ---- loop simplification ----

// Removes the marked points unless fewer than four would remain; answers
// whether it removed any.
bool removeMarked(Loop& loop, const std::vector<bool>& marked)
{
  std::size_t kept = 0;
  for (bool m : marked) kept += m ? 0 : 1;
  // It is all or nothing: a square with one marked point would keep 3, so it stays unchanged. The
  // false answer also ends the repeat loops in simplifyLoop.
  if (kept == loop.size() || kept < 4) return false;
  Loop out;
  out.reserve(kept);
  for (std::size_t i = 0; i < loop.size(); ++i)
    if (!marked[i]) out.push_back(loop[i]);
  loop.swap(out);
  return true;
}

// Marks the start point of each short edge, the closing edge included, so a run of close points
// collapses onto its last one. With tolerance 0.5 and points at 0, 0.4, 0.8 and 5 along a line, 0
// and 0.4 are marked and 0.8 stays.
bool dropShortEdges(Loop& loop, double tolerance)
{
  if (loop.size() <= 3) return false;
  std::vector<bool> marked(loop.size());
  for (std::size_t i = 0; i < loop.size(); ++i)
    marked[i] = zeLinear::distance(loop[i], loop[(i + 1) % loop.size()]) < tolerance;
  return removeMarked(loop, marked);
}

zeLinear::Vector2 unit(zeLinear::Vector2 v)
{
  v.normalize();
  return v;
}

// Sums the small turns since the last kept point, so a gentle curve is thinned rather than
// flattened. With g = 0.00004 at each point, two points are marked, then the sum reaches 0.00012,
// the third is kept and the sum restarts. A real corner also restarts it. The loop's first and
// last points are never marked.
bool dropCollinearPoints(Loop& loop)
{
  if (loop.size() <= 3) return false;
  std::vector<bool> marked(loop.size());
  double sum = 0;
  for (std::size_t i = 1; i + 1 < loop.size(); ++i) {
    const zeLinear::Vector2 e1 = unit(loop[i] - loop[i - 1]), e2 = unit(loop[i + 1] - loop[i]);
    const double g = 1 - (e1.x * e2.x + e1.y * e2.y);
    sum = g < collinearLimit ? sum + g : 0;
    if (sum >= collinearLimit) sum = 0;
    else if (g < collinearLimit) marked[i] = true;
  }
  return removeMarked(loop, marked);
}

// ---- caps ----

struct CapInput {
  // The points of all loops end to end, with polylines over them: each entry of lengths takes that
  // many entries from indices.
  std::vector<zeLinear::Point2> points;
  std::vector<int> indices, lengths;

  // Repeats the first index to close the ring: first 4 and n 4 give 4 5 6 7 4 with length 5.
  void closed(int first, int n)
  {
    for (int i = 0; i < n; ++i) indices.push_back(first + i);
    indices.push_back(first);
    lengths.push_back(n + 1);
  }
  // Gives the ring as separate edges: first 4 and n 3 give 4 5, 5 6 and 6 4, each of length 2.
  void segments(int first, int n)
  {
    for (int i = 0; i < n; ++i) {
      indices.push_back(first + i);
      indices.push_back(first + (i + 1) % n);
      lengths.push_back(2);
    }
  }
};

// Points keep the order of the loops, while the polylines come as outer boundary, holes, then the
// remaining polygons edge by edge. The offsets in `first` connect the two orders.
CapInput capInput(const kerfwork::part_t& subPart, const std::vector<Loop>& loops)
{
  CapInput in;
  std::vector<int> first;
  for (const Loop& loop : loops) {
    first.push_back(static_cast<int>(in.points.size()));
    in.points.insert(in.points.end(), loop.begin(), loop.end());
  }
  const auto size = [&](std::size_t j) { return static_cast<int>(loops[j].size()); };
  const auto isHole = [&](std::size_t j) { return isHolePolygon(subPart, j); };
  if (!loops.empty()) in.closed(0, size(0));
  for (std::size_t j = 1; j < loops.size(); ++j)
    if (isHole(j)) in.closed(first[j], size(j));
  for (std::size_t j = 1; j < loops.size(); ++j)
    if (!isHole(j)) in.segments(first[j], size(j));
  return in;
}

// Vertex i is point i, so polyline and triangle indices made for the points apply to the mesh
// unchanged. The UVs are the part's own plane coordinates.
ze::Reference<zeGeom::CompactMesh> flatMesh(const std::vector<zeLinear::Point2>& points)
{
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(static_cast<int>(points.size())));
  zeLinear::PointFlt* v = mesh->getVertices();
  zeLinear::Point2Flt* uv = mesh->allocUVs();
  for (std::size_t i = 0; i < points.size(); ++i) {
    v[i] = zeLinear::PointFlt(zeLinear::Point(points[i].x, points[i].y, 0));
    uv[i] = zeLinear::Point2Flt(static_cast<float>(points[i].x), static_cast<float>(points[i].y));
  }
  return mesh;
}

void setLineStrips(zeGeom::CompactMesh& mesh, const CapInput& in)
{
  auto& strips = mesh.getLineStrips();
  strips.indices.assign(in.indices.begin(), in.indices.end());
  strips.lengths.assign(in.lengths.begin(), in.lengths.end());
}

bool triangulateInto(zeGeom::CompactMesh& mesh, const CapInput& in)
{
  std::vector<int> triangles;
  zeTess::Tess2dConstrainedTriangulate triangulator;
  if (!triangulator.triangulate(in.points, static_cast<int>(in.points.size()), in.indices, in.lengths, true,
                                triangles))
    return false;
  mesh.resizeTriangles(static_cast<int>(triangles.size() / 3));
  for (int t = 0; t < mesh.numTriangles(); ++t)
    mesh.getTriangle(t) = zeGeom::MeshTri(triangles[3 * t], triangles[3 * t + 1], triangles[3 * t + 2]);
  // Adjacency and strips are derived from the triangles, so these must be filled in first.
  const zeGeom::MeshAdjTris adjacency = zeGeom::meshAdjTris(mesh);
  zeGeom::MeshTriStrip(mesh, adjacency).computeStrips(128, false);
  zeGeom::NormalFlt* normals = mesh.allocNormals();
  for (int i = 0; i < mesh.numVertices(); ++i) normals[i] = zeGeom::NormalFlt(0, 0, 1);
  return true;
}

}  // namespace

// A null slice or an index out of range passes a null part, which gives an object without
// sub-parts. The sign is tested before the cast, which would turn -1 into a huge index.
TessellatePart::TessellatePart(const std::shared_ptr<kerfwork::slice_t>& slice, int index, double tolerance)
    : impl_(makeImpl(slice, index,
                     slice && index >= 0 && static_cast<std::size_t>(index) < slice->parts.size()
                         ? slice->parts[static_cast<std::size_t>(index)]
                         : nullptr,
                     tolerance))
{
}

TessellatePart::TessellatePart(const std::shared_ptr<kerfwork::part_t>& part, double tolerance)
    : impl_(makeImpl(nullptr, 0, part, tolerance))
{
}

const std::vector<std::shared_ptr<kerfwork::part_t>>& TessellatePart::subParts() const { return impl_->subParts; }
const std::vector<std::vector<Loop>>& TessellatePart::loops() const { return impl_->loops; }

// Appends to `meshes` without clearing it. A sub-part whose cap fails is skipped, so a mesh's
// position need not equal its sub-part's index.
void TessellatePart::computeCaps(bool triangulated, MeshRefs& meshes) const
{
  for (std::size_t s = 0; s < impl_->subParts.size(); ++s)
    if (auto cap = computeCapMesh(*impl_->subParts[s], impl_->loops[s],
                                  triangulated ? CapMode::Triangles : CapMode::Outline))
      meshes.push_back(cap);
}

void TessellatePart::computeCapsWithBoundaries(MeshRefs& meshes) const
{
  for (std::size_t s = 0; s < impl_->subParts.size(); ++s)
    if (auto cap = computeCapMesh(*impl_->subParts[s], impl_->loops[s], CapMode::TrianglesAndBoundaries))
      meshes.push_back(cap);
}

// Holes get ribbons too, one mesh per loop.
void TessellatePart::computeRibbons(double h, MeshRefs& meshes) const
{
  for (const auto& loops : impl_->loops)
    for (const Loop& loop : loops) meshes.push_back(computeRibbonMesh(loop, h));
}

// Looks for a counter-clockwise polygon after the first that no polygon of larger area contains.
// Inside an outline of area 100, a counter-clockwise slot of area 2 is contained and does not
// count; a polygon of area 30 beside the outline does. The strict area comparison keeps a polygon
// from containing itself.
bool hasSeveralOuterBoundaries(const kerfwork::part_t& part)
{
  const auto& polys = part.polygons;
  std::vector<double> area;
  for (const auto& poly : polys) area.push_back(kerfwork::signed_poly_area(poly));
  for (std::size_t j = 1; j < polys.size(); ++j) {
    if (area[j] <= 0) continue;
    bool contained = false;
    for (std::size_t k = 0; k < polys.size() && !contained; ++k)
      contained = std::fabs(area[k]) > std::fabs(area[j]) && kerfwork::inside_polygon(polys[j], polys[k]);
    if (!contained) return true;
  }
  return false;
}

// Short edges go first, since their directions are unreliable for the collinearity test. Each pass
// that answers true has shortened the loop, so both repeats end.
void simplifyLoop(Loop& loop, double tolerance)
{
  while (dropShortEdges(loop, tolerance)) {
  }
  while (dropCollinearPoints(loop)) {
  }
}

// Outline mode always returns a mesh, with line strips but no triangles or normals. The other
// modes return null for two points or fewer, or when the triangulation fails.
ze::Reference<zeGeom::CompactMesh> computeCapMesh(const kerfwork::part_t& subPart, const std::vector<Loop>& loops,
                                                  CapMode mode)
{
  const CapInput in = capInput(subPart, loops);
  ze::Reference<zeGeom::CompactMesh> mesh;
  if (mode == CapMode::Outline) {
    mesh = flatMesh(in.points);
    setLineStrips(*mesh, in);
    return mesh;
  }
  if (in.points.size() <= 2) return nullptr;
  mesh = flatMesh(in.points);
  if (!triangulateInto(*mesh, in)) return nullptr;
  if (mode == CapMode::TrianglesAndBoundaries) setLineStrips(*mesh, in);
  return mesh;
}

// Triangles of zero area do not count as downward, and a cap without triangles passes.
bool capHasNoDownwardTriangles(const zeGeom::CompactMesh& cap)
{
  int downward = 0;
  for (int t = 0; t < cap.numTriangles(); ++t) {
    const auto& tri = cap.getTriangle(t);
    const zeLinear::Point a = cap.getVertices()[tri.v[0]].toPoint(), b = cap.getVertices()[tri.v[1]].toPoint(),
                          c = cap.getVertices()[tri.v[2]].toPoint();
    if (cross(b - a, c - a).z < 0) ++downward;
  }
  return downward == 0;
}

// Averages the unit normals of the two edges meeting at point i. An edge crossed with up points to
// its right, which is outward on a counter-clockwise loop: at corner (0,0) of a unit square,
// (0,-1,0) and (-1,0,0) give about (-0.71,-0.71,0).
zeLinear::Vector ribbonVertexNormal(const Loop& loop, int i, const zeLinear::Vector& up)
{
  const int n = static_cast<int>(loop.size());
  const auto along = [](const zeLinear::Point2& from, const zeLinear::Point2& to) {
    return zeLinear::Vector(to.x - from.x, to.y - from.y, 0);
  };
  const zeLinear::Vector u = cross(along(loop[i], loop[(i + 1) % n]), up);
  const zeLinear::Vector v = cross(along(loop[(i + n - 1) % n], loop[i]), up);
  // A zero-length edge has no direction, so a fixed normal avoids dividing by zero.
  if (!(u.length() > 0 && v.length() > 0)) return {1, 0, 0};
  zeLinear::Vector normal = zeGeom::NormalFlt(u / u.length() + v / v.length()).toVector();
  if (normal.length() > 0) normal.normalize();
  return normal;
}

// The wall runs from -h to h, so h is half its height. Each loop point gives a top vertex 2i and a
// bottom vertex 2i + 1 that share one normal.
ze::Reference<zeGeom::CompactMesh> computeRibbonMesh(const Loop& loop, double h)
{
  const int n = static_cast<int>(loop.size());
  zeLinear::Vector up(0, 0, h);
  up.normalize();
  ze::Reference<zeGeom::CompactMesh> mesh(new zeGeom::CompactMesh(2 * n));
  zeLinear::PointFlt* v = mesh->getVertices();
  zeGeom::NormalFlt* normals = mesh->allocNormals();
  for (int i = 0; i < n; ++i) {
    const auto& p = loop[static_cast<std::size_t>(i)];
    v[2 * i] = zeLinear::PointFlt(zeLinear::Point(p.x, p.y, h));
    v[2 * i + 1] = zeLinear::PointFlt(zeLinear::Point(p.x, p.y, -h));
    normals[2 * i] = normals[2 * i + 1] = zeGeom::NormalFlt(ribbonVertexNormal(loop, i, up));
  }
  auto& strips = mesh->getTriStrips();
  for (int k = 0; k < 2 * n; ++k) strips.indices.push_back(k);
  // Repeating the first pair closes the wall: 4 points give 8 vertices, a strip of 10 indices and
  // 8 triangles.
  strips.indices.push_back(0);
  strips.indices.push_back(1);
  strips.lengths.push_back(2 * n + 2);
  mesh->fillTrianglesFromStrips();
  return mesh;
}

}  // namespace voDMA
