/*
 * Finds the nearest triangle along a ray, either by testing each one or through a hierarchy of
 * boxes. Both routes end in testTriangle, which lowers the best t as hits are found and so
 * shortens the rest of the search. The index reorders its build entries in place while splitting,
 * then copies out the triangles beside their original numbers. A leaf is therefore one contiguous
 * range, and its hits carry the same numbers as the linear search.
 */
#include "platform/geomkit/mesh_ray.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zeGeom {

namespace {

// Solves origin + t * direction = a + u * e1 + v * e2 by Cramer's rule. The sign of det is not
// tested, so both sides of the triangle count. The outputs are written as they are computed, so
// they mean nothing after a false return. With a = (0, 0, 0), e1 = (1, 0, 0), e2 = (0, 1, 0),
// origin (0.25, 0.25, 1) and direction (0, 0, -1), det is 1, u and v are 0.25 and t is 1.
inline bool rayTriangle(const zeLinear::Point& origin, const zeLinear::Vector& direction,
                        const zeLinear::PointFlt& a, const zeLinear::PointFlt& b, const zeLinear::PointFlt& c,
                        double& t, double& u, double& v)
{
  const zeLinear::Point p0 = a.toPoint();
  const zeLinear::Vector e1 = b.toPoint() - p0, e2 = c.toPoint() - p0;
  const zeLinear::Vector p = cross(direction, e2);
  const double det = dot(e1, p);
  // Only an exact zero counts as parallel or degenerate; a nearly parallel ray goes on to the
  // range tests.
  if (det == 0 || !std::isfinite(det)) return false;
  const double inv = 1.0 / det;
  const zeLinear::Vector s = origin - p0;
  u = dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const zeLinear::Vector q = cross(s, e1);
  v = dot(direction, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = dot(e2, q) * inv;
  // Comparisons with NaN are false, so the range tests above let it through; a NaN origin makes t
  // NaN and is rejected here.
  return std::isfinite(t);
}

constexpr int leafSize = 4;

BoundingBox triangleBox(const zeLinear::PointFlt* vertices, const MeshTri& tri)
{
  const zeLinear::PointFlt &a = vertices[tri[0]], &b = vertices[tri[1]], &c = vertices[tri[2]];
  return {{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::min({a.z, b.z, c.z})},
          {std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y}), std::max({a.z, b.z, c.z})}};
}

// The smallest box holding both (both valid).
BoundingBox unite(const BoundingBox& a, const BoundingBox& b)
{
  return {{std::min(a.minPt().x, b.minPt().x), std::min(a.minPt().y, b.minPt().y), std::min(a.minPt().z, b.minPt().z)},
          {std::max(a.maxPt().x, b.maxPt().x), std::max(a.maxPt().y, b.maxPt().y), std::max(a.maxPt().z, b.maxPt().z)}};
}

// Tests one triangle and keeps it when it is nearer than the best so far
// (the lower number on a tie).
void testTriangle(const zeLinear::PointFlt* vertices, const MeshTri& tri, int number,
                  const zeLinear::Point& origin, const zeLinear::Vector& direction, double tMin, MeshRayHit& best)
{
  double t, u, v;
  if (!rayTriangle(origin, direction, vertices[tri[0]], vertices[tri[1]], vertices[tri[2]], t, u, v)) return;
  // best.t starts as the caller's tMax, so this comparison enforces the end of the range before
  // the first hit and nearness after it.
  if (t < tMin || t > best.t) return;
  // Without the isValid test, a first hit exactly at tMax would lose to the initial triangle
  // number -1.
  if (t == best.t && best.isValid() && number > best.triangle) return;
  best.triangle = number;
  best.t = t;
  best.u = u;
  best.v = v;
}

// Entry distance of the ray into the box, or infinity when it misses it
// within [tMin, tMax].
double boxEntry(const zeLinear::Point& origin, const zeLinear::Vector& direction, const BoundingBox& box,
                double tMin, double tMax)
{
  const double o[3] = {origin.x, origin.y, origin.z};
  const double d[3] = {direction.x, direction.y, direction.z};
  const float lo[3] = {box.minPt().x, box.minPt().y, box.minPt().z};
  const float hi[3] = {box.maxPt().x, box.maxPt().y, box.maxPt().z};
  for (int axis = 0; axis < 3; ++axis) {
    // A ray parallel to this pair of faces never crosses them, so the origin alone decides, and no
    // division by zero takes place.
    if (d[axis] == 0) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::numeric_limits<double>::infinity();
      continue;
    }
    double t0 = (lo[axis] - o[axis]) / d[axis];
    double t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    // The interval shrinks to the overlap of all three slabs: from [0, 10], slabs [2, 5], [3, 4]
    // and [1, 6] leave [3, 4], so the entry is 3. An origin inside the box gets the caller's tMin
    // back if that is 0.
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return std::numeric_limits<double>::infinity();
  }
  return tMin;
}

}  // namespace

bool intersectRayTriangle(const zeLinear::Point& origin, const zeLinear::Vector& direction,
                          const zeLinear::PointFlt& a, const zeLinear::PointFlt& b, const zeLinear::PointFlt& c,
                          double& t, double& u, double& v)
{
  return rayTriangle(origin, direction, a, b, c, t, u, v);
}

bool rayHitsBox(const zeLinear::Point& origin, const zeLinear::Vector& direction, const BoundingBox& box,
                double tMin, double tMax)
{
  return box.isValid() && boxEntry(origin, direction, box, tMin, tMax) != std::numeric_limits<double>::infinity();
}

// The caller gets its own list in either case; strips are expanded in a scratch mesh because the
// input is const.
ze::vector<MeshTri> meshTriangles(const CompactMesh& mesh)
{
  if (mesh.numTriangles() > 0) return {mesh.getTriangles(), mesh.getTriangles() + mesh.numTriangles()};
  CompactMesh copy;
  copy.getTriStrips() = mesh.getTriStrips();
  copy.fillTrianglesFromStrips();
  return {copy.getTriangles(), copy.getTriangles() + copy.numTriangles()};
}

MeshRayHit meshRayIntersect(const CompactMesh& mesh, const zeLinear::Point& origin, const zeLinear::Vector& direction,
                            double tMin, double tMax)
{
  MeshRayHit best;
  best.t = tMax;
  // The array is walked in place; only strips need a temporary list.
  if (mesh.numTriangles() > 0) {
    for (int i = 0; i < mesh.numTriangles(); ++i)
      testTriangle(mesh.getVertices(), mesh.getTriangle(i), i, origin, direction, tMin, best);
  } else {
    const ze::vector<MeshTri> triangles = meshTriangles(mesh);
    for (std::size_t i = 0; i < triangles.size(); ++i)
      testTriangle(mesh.getVertices(), triangles[i], static_cast<int>(i), origin, direction, tMin, best);
  }
  // After a miss best.t still holds tMax, so it is reset to the infinity of a default MeshRayHit.
  if (!best.isValid()) best.t = std::numeric_limits<double>::infinity();
  return best;
}

namespace {

// A triangle while the hierarchy is built: its box and centre are computed
// once, and whole entries are partitioned in place.
struct BuildEntry {
  MeshTri tri;
  int number;
  BoundingBox box;
  // The middle of the box, not the mean of the corners; it only decides the split.
  float centre[3];
};

// The ray as the box test wants it: origin and inverse direction.
struct SlabRay {
  double o[3], inv[3];

  SlabRay(const zeLinear::Point& origin, const zeLinear::Vector& direction)
      : o{origin.x, origin.y, origin.z}, inv{1 / direction.x, 1 / direction.y, 1 / direction.z}
  {
  }

  // Entry distance into the box within [tMin, tMax], or infinity.
  double entry(const BoundingBox& box, double tMin, double tMax) const
  {
    const float lo[3] = {box.minPt().x, box.minPt().y, box.minPt().z};
    const float hi[3] = {box.maxPt().x, box.maxPt().y, box.maxPt().z};
    for (int axis = 0; axis < 3; ++axis) {
      // With direction 0 the inverse is infinite: origin 0.5 against slab [0, 1] gives -inf and
      // +inf, which narrows nothing, while origin 2 gives -inf twice and misses.
      double t0 = (lo[axis] - o[axis]) * inv[axis];
      double t1 = (hi[axis] - o[axis]) * inv[axis];
      if (t0 > t1) std::swap(t0, t1);
      // A zero direction gives +-inf, or NaN on a slab face: NaN never narrows.
      if (t0 > tMin) tMin = t0;
      if (t1 < tMax) tMax = t1;
      if (tMin > tMax) return std::numeric_limits<double>::infinity();
    }
    return tMin;
  }
};

}  // namespace

MeshRayIndex::MeshRayIndex(const CompactMesh& mesh) : mesh_(&mesh)
{
  const ze::vector<MeshTri> triangles = meshTriangles(mesh);
  // nodes_ stays empty here, which is what intersect and bounds test for.
  if (triangles.empty()) return;
  const zeLinear::PointFlt* vertices = mesh.getVertices();
  ze::vector<BuildEntry> entries(triangles.size());
  for (std::size_t i = 0; i < triangles.size(); ++i) {
    BuildEntry& e = entries[i];
    e.tri = triangles[i];
    e.number = static_cast<int>(i);
    e.box = triangleBox(vertices, e.tri);
    e.centre[0] = (e.box.minPt().x + e.box.maxPt().x) / 2;
    e.centre[1] = (e.box.minPt().y + e.box.maxPt().y) / 2;
    e.centre[2] = (e.box.minPt().z + e.box.maxPt().z) / 2;
  }
  // Only an estimate: ten triangles split into 5 and 5, then each into 2 and 3, which makes seven
  // nodes against a reserve of 6.
  nodes_.reserve(2 * entries.size() / leafSize + 1);
  // The root must exist first, because build fills a node that is already in the array.
  nodes_.emplace_back();
  build(entries.data(), 0, 0, static_cast<int>(entries.size()));
  triangles_.reserve(entries.size());
  numbers_.reserve(entries.size());
  // Copied only after build, since its partitioning settles the order that the leaf ranges refer
  // to.
  for (const BuildEntry& e : entries) {
    triangles_.push_back(e.tri);
    numbers_.push_back(e.number);
  }
}

// Needs begin < end, as the first entry seeds the box and the centre bounds. Only ranges longer
// than leafSize are halved, so neither half is ever empty.
void MeshRayIndex::build(void* buildEntries, int node, int begin, int end)
{
  BuildEntry* entries = static_cast<BuildEntry*>(buildEntries);
  BoundingBox box = entries[begin].box;
  float lo[3] = {entries[begin].centre[0], entries[begin].centre[1], entries[begin].centre[2]};
  float hi[3] = {lo[0], lo[1], lo[2]};
  for (int i = begin + 1; i < end; ++i) {
    box = unite(box, entries[i].box);
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], entries[i].centre[k]);
      hi[k] = std::max(hi[k], entries[i].centre[k]);
    }
  }
  nodes_[node].box = box;
  if (end - begin <= leafSize) {
    nodes_[node].first = begin;
    nodes_[node].count = end - begin;
    return;
  }
  // Split at the median along the longest axis of the centres.
  const float ext[3] = {hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]};
  const int axis = ext[0] >= ext[1] && ext[0] >= ext[2] ? 0 : (ext[1] >= ext[2] ? 1 : 2);
  const int mid = begin + (end - begin) / 2;
  // Splitting by count rather than position halves the range even when all centres coincide, so
  // the recursion ends. Only the partition around mid matters, so a full sort is not needed.
  std::nth_element(entries + begin, entries + mid, entries + end,
                   [axis](const BuildEntry& a, const BuildEntry& b) { return a.centre[axis] < b.centre[axis]; });
  // Both children are appended before either is built, so they stay adjacent and one index reaches
  // both. Nodes are addressed by index because appending can move the array.
  const int children = static_cast<int>(nodes_.size());
  nodes_[node].first = children;
  nodes_[node].count = 0;
  nodes_.emplace_back();
  nodes_.emplace_back();
  build(entries, children, begin, mid);
  build(entries, children + 1, mid, end);
}

MeshRayHit MeshRayIndex::intersect(const zeLinear::Point& origin, const zeLinear::Vector& direction, double tMin,
                                   double tMax) const
{
  if (nodes_.empty()) return MeshRayHit();
  MeshRayHit best;
  best.t = tMax;
  const zeLinear::PointFlt* vertices = mesh_->getVertices();
  const SlabRay ray(origin, direction);
  constexpr double miss = std::numeric_limits<double>::infinity();
  // Depth-first, nearer child first; a box entered beyond the best hit is
  // skipped. Median splits keep the depth near log2(n / leafSize), far below
  // the stack's size.
  struct Pending {
    double entry;
    int node;
  };
  // Each step pops one entry and pushes at most two, so the stack grows by at most one per level.
  Pending stack[128];
  int top = 0;
  const double rootEntry = ray.entry(nodes_[0].box, tMin, best.t);
  if (rootEntry != miss) stack[top++] = {rootEntry, 0};
  while (top > 0) {
    const Pending pending = stack[--top];
    // best.t may have dropped since this node was pushed. A node entered exactly at best.t is
    // still visited, as it may hold a tie with a lower number.
    if (pending.entry > best.t) continue;
    const Node& node = nodes_[pending.node];
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i)
        testTriangle(vertices, triangles_[i], numbers_[i], origin, direction, tMin, best);
      continue;
    }
    const double e0 = ray.entry(nodes_[node.first].box, tMin, best.t);
    const double e1 = ray.entry(nodes_[node.first + 1].box, tMin, best.t);
    // Push the farther first so the nearer is visited next.
    const Pending a{e0, node.first}, b{e1, node.first + 1};
    // With e0 = 2 and e1 = 5 the second child is pushed first and the first child is popped next;
    // equal entries also visit the first child first.
    const Pending& farther = e1 < e0 ? a : b;
    const Pending& nearer = e1 < e0 ? b : a;
    if (farther.entry != miss) stack[top++] = farther;
    if (nearer.entry != miss) stack[top++] = nearer;
  }
  if (!best.isValid()) return MeshRayHit();
  return best;
}

MeshScreenHit meshRayIntersectScreen(const CompactMesh& mesh, const zeLinear::ProjMatrixFlt&, int, int, int,
                                     const zeLinear::Line& ray)
{
  MeshScreenHit hit;
  // The default range applies, so triangles behind the ray's origin are not hit.
  const MeshRayHit found = meshRayIntersect(mesh, ray.origin, ray.direction.vector());
  if (!found.isValid()) return hit;
  hit.valid = true;
  hit.triangle = found.triangle;
  // The number counts in the order the search used, so the corners must come from the same source;
  // for strips this expands them again.
  hit.corners = mesh.numTriangles() > 0 ? mesh.getTriangle(found.triangle)
                                        : meshTriangles(mesh)[static_cast<std::size_t>(found.triangle)];
  hit.point = ray.eval(found.t);
  return hit;
}

}  // namespace zeGeom
