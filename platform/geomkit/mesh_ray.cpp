#include "platform/geomkit/mesh_ray.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zeGeom {

namespace {

constexpr int leafSize = 4;

BoundingBox triangleBox(const zeLinear::PointFlt* vertices, const MeshTri& tri)
{
  BoundingBox box;
  for (int k = 0; k < 3; ++k) box.extend(vertices[tri[k]]);
  return box;
}

// Tests one triangle and keeps it when it is nearer than the best so far
// (the lower number on a tie).
void testTriangle(const zeLinear::PointFlt* vertices, const MeshTri& tri, int number,
                  const zeLinear::Point& origin, const zeLinear::Vector& direction, double tMin, MeshRayHit& best)
{
  double t, u, v;
  if (!intersectRayTriangle(origin, direction, vertices[tri[0]], vertices[tri[1]], vertices[tri[2]], t, u, v)) return;
  if (t < tMin || t > best.t) return;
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
    if (d[axis] == 0) {
      if (o[axis] < lo[axis] || o[axis] > hi[axis]) return std::numeric_limits<double>::infinity();
      continue;
    }
    double t0 = (lo[axis] - o[axis]) / d[axis];
    double t1 = (hi[axis] - o[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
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
  const zeLinear::Point p0 = a.toPoint();
  const zeLinear::Vector e1 = b.toPoint() - p0, e2 = c.toPoint() - p0;
  const zeLinear::Vector p = cross(direction, e2);
  const double det = dot(e1, p);
  if (det == 0 || !std::isfinite(det)) return false;
  const double inv = 1.0 / det;
  const zeLinear::Vector s = origin - p0;
  u = dot(s, p) * inv;
  if (u < 0 || u > 1) return false;
  const zeLinear::Vector q = cross(s, e1);
  v = dot(direction, q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = dot(e2, q) * inv;
  return std::isfinite(t);
}

bool rayHitsBox(const zeLinear::Point& origin, const zeLinear::Vector& direction, const BoundingBox& box,
                double tMin, double tMax)
{
  return box.isValid() && boxEntry(origin, direction, box, tMin, tMax) != std::numeric_limits<double>::infinity();
}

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
  const ze::vector<MeshTri> triangles = meshTriangles(mesh);
  for (std::size_t i = 0; i < triangles.size(); ++i)
    testTriangle(mesh.getVertices(), triangles[i], static_cast<int>(i), origin, direction, tMin, best);
  if (!best.isValid()) best.t = std::numeric_limits<double>::infinity();
  return best;
}

MeshRayIndex::MeshRayIndex(const CompactMesh& mesh) : mesh_(&mesh), triangles_(meshTriangles(mesh))
{
  numbers_.resize(triangles_.size());
  for (std::size_t i = 0; i < numbers_.size(); ++i) numbers_[i] = static_cast<int>(i);
  if (triangles_.empty()) return;
  nodes_.reserve(2 * triangles_.size() / leafSize + 1);
  nodes_.emplace_back();
  build(0, 0, numTriangles());
}

void MeshRayIndex::build(int node, int begin, int end)
{
  const zeLinear::PointFlt* vertices = mesh_->getVertices();
  BoundingBox box, centres;
  ze::vector<std::pair<float, int>> keys;
  keys.reserve(static_cast<std::size_t>(end - begin));
  for (int i = begin; i < end; ++i) {
    const BoundingBox tb = triangleBox(vertices, triangles_[i]);
    box.extend(tb);
    centres.extend(zeLinear::PointFlt((tb.minPt().x + tb.maxPt().x) / 2, (tb.minPt().y + tb.maxPt().y) / 2,
                                      (tb.minPt().z + tb.maxPt().z) / 2));
  }
  nodes_[node].box = box;
  if (end - begin <= leafSize) {
    nodes_[node].first = begin;
    nodes_[node].count = end - begin;
    return;
  }
  // Split at the median along the longest axis of the triangle centres: order
  // a permutation, then apply it to both arrays.
  const zeLinear::PointFlt lo = centres.minPt(), hi = centres.maxPt();
  const float ext[3] = {hi.x - lo.x, hi.y - lo.y, hi.z - lo.z};
  const int axis = ext[0] >= ext[1] && ext[0] >= ext[2] ? 0 : (ext[1] >= ext[2] ? 1 : 2);
  for (int i = begin; i < end; ++i) {
    float sum = 0;
    for (int k = 0; k < 3; ++k) {
      const zeLinear::PointFlt& p = vertices[triangles_[i][k]];
      sum += axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
    }
    keys.emplace_back(sum, i);
  }
  const int mid = begin + (end - begin) / 2;
  std::nth_element(keys.begin(), keys.begin() + (mid - begin), keys.end());
  ze::vector<MeshTri> tris;
  ze::vector<int> numbers;
  tris.reserve(keys.size());
  numbers.reserve(keys.size());
  for (const auto& key : keys) {
    tris.push_back(triangles_[key.second]);
    numbers.push_back(numbers_[key.second]);
  }
  std::copy(tris.begin(), tris.end(), triangles_.begin() + begin);
  std::copy(numbers.begin(), numbers.end(), numbers_.begin() + begin);

  const int children = static_cast<int>(nodes_.size());
  nodes_[node].first = children;
  nodes_[node].count = 0;
  nodes_.emplace_back();
  nodes_.emplace_back();
  build(children, begin, mid);
  build(children + 1, mid, end);
}

MeshRayHit MeshRayIndex::intersect(const zeLinear::Point& origin, const zeLinear::Vector& direction, double tMin,
                                   double tMax) const
{
  MeshRayHit best;
  best.t = tMax;
  if (nodes_.empty()) return MeshRayHit();
  const zeLinear::PointFlt* vertices = mesh_->getVertices();
  constexpr double miss = std::numeric_limits<double>::infinity();
  // Depth-first, nearer child first; a box entered beyond the best hit is skipped.
  ze::vector<std::pair<double, int>> stack;
  const double rootEntry = boxEntry(origin, direction, nodes_[0].box, tMin, best.t);
  if (rootEntry != miss) stack.emplace_back(rootEntry, 0);
  while (!stack.empty()) {
    const auto [entry, index] = stack.back();
    stack.pop_back();
    if (entry > best.t) continue;
    const Node& node = nodes_[index];
    if (node.count > 0) {
      for (int i = node.first; i < node.first + node.count; ++i)
        testTriangle(vertices, triangles_[i], numbers_[i], origin, direction, tMin, best);
      continue;
    }
    const double e0 = boxEntry(origin, direction, nodes_[node.first].box, tMin, best.t);
    const double e1 = boxEntry(origin, direction, nodes_[node.first + 1].box, tMin, best.t);
    // Push the farther first so the nearer is visited next.
    if (e0 <= e1) {
      if (e1 != miss) stack.emplace_back(e1, node.first + 1);
      if (e0 != miss) stack.emplace_back(e0, node.first);
    } else {
      if (e0 != miss) stack.emplace_back(e0, node.first);
      if (e1 != miss) stack.emplace_back(e1, node.first + 1);
    }
  }
  if (!best.isValid()) return MeshRayHit();
  return best;
}

}  // namespace zeGeom
