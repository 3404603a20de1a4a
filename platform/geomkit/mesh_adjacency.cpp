#include "platform/geomkit/mesh_adjacency.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <tuple>
#include <utility>

namespace zeGeom {

namespace {

// One directed triangle edge, keyed by its undirected vertex pair.
struct HalfEdge {
  int low, high;  // the two vertices, low < high
  int from;       // the vertex the edge leaves
  int slot;       // 3 * triangle + edge

  auto key() const { return std::tie(low, high); }
};

// The smallest and largest low vertex of the non-degenerate triangles'
// edges, or false when there are none.
bool lowVertexRange(const CompactMesh& mesh, int& lowest, int& highest)
{
  lowest = std::numeric_limits<int>::max();
  highest = std::numeric_limits<int>::min();
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const MeshTri& tri = mesh.getTriangle(t);
    if (tri.isDegenerate()) continue;
    for (int e = 0; e < 3; ++e) {
      const int low = std::min(tri[e], tri[(e + 1) % 3]);
      lowest = std::min(lowest, low);
      highest = std::max(highest, low);
    }
  }
  return lowest <= highest;
}

// Pairs the half-edges of every edge that exactly two triangles run in
// opposite directions (`edges` sorted by vertex pair); every other edge
// stays a border (-1).
void pairOppositeHalfEdges(const ze::vector<HalfEdge>& edges, ze::vector<int>& across)
{
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t end = i + 1;
    while (end < edges.size() && edges[end].key() == edges[i].key()) ++end;
    if (end - i == 2 && edges[i].from != edges[i + 1].from) {
      across[static_cast<std::size_t>(edges[i].slot)] = edges[i + 1].slot / 3;
      across[static_cast<std::size_t>(edges[i + 1].slot)] = edges[i].slot / 3;
    }
    i = end;
  }
}

// Any vertex indices: every half-edge sorted by its vertex pair, then paired.
void pairBySorting(const CompactMesh& mesh, ze::vector<int>& across)
{
  ze::vector<HalfEdge> edges;
  edges.reserve(3 * static_cast<std::size_t>(mesh.numTriangles()));
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const MeshTri& tri = mesh.getTriangle(t);
    if (tri.isDegenerate()) continue;
    for (int e = 0; e < 3; ++e) {
      const int a = tri[e], b = tri[(e + 1) % 3];
      edges.push_back({std::min(a, b), std::max(a, b), a, 3 * t + e});
    }
  }
  std::sort(edges.begin(), edges.end(),
            [](const HalfEdge& x, const HalfEdge& y) { return std::tie(x.low, x.high) < std::tie(y.low, y.high); });
  pairOppositeHalfEdges(edges, across);
}

// A half-edge in the bucket of its low vertex: the other vertex, and its
// slot (3 * triangle + edge, below 2^31) doubled, plus 1 when it leaves the
// low vertex.
struct BucketEdge {
  int high;
  unsigned slotAndWay;

  int slot() const { return static_cast<int>(slotAndWay >> 1); }
  unsigned way() const { return slotAndWay & 1u; }
};

// Low vertices within [lowest, highest]: the half-edges counted into one
// bucket a low vertex, then each bucket's edges grouped by the other vertex
// and paired. Linear, and far less memory than a sort of all half-edges.
void pairByBuckets(const CompactMesh& mesh, int lowest, int highest, ze::vector<int>& across)
{
  const auto bucket = [lowest](int low) { return static_cast<std::size_t>(low - lowest); };
  ze::vector<int> start(static_cast<std::size_t>(highest - lowest) + 2, 0);
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const MeshTri& tri = mesh.getTriangle(t);
    if (tri.isDegenerate()) continue;
    for (int e = 0; e < 3; ++e) ++start[bucket(std::min(tri[e], tri[(e + 1) % 3])) + 1];
  }
  for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
  // Every entry is written below: none is cleared first.
  const std::unique_ptr<BucketEdge[]> edges(new BucketEdge[static_cast<std::size_t>(start.back())]);
  ze::vector<int> next(start.begin(), start.end() - 1);
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const MeshTri& tri = mesh.getTriangle(t);
    if (tri.isDegenerate()) continue;
    for (int e = 0; e < 3; ++e) {
      const int a = tri[e], b = tri[(e + 1) % 3];
      const unsigned slotAndWay = 2u * static_cast<unsigned>(3 * t + e) + (a < b ? 1u : 0u);
      edges[static_cast<std::size_t>(next[bucket(std::min(a, b))]++)] = {std::max(a, b), slotAndWay};
    }
  }
  const auto byHigh = [](const BucketEdge& x, const BucketEdge& y) { return x.high < y.high; };
  for (std::size_t v = 0; v + 1 < start.size(); ++v) {
    BucketEdge* const first = edges.get() + start[v];
    BucketEdge* const last = edges.get() + start[v + 1];
    std::sort(first, last, byHigh);
    for (BucketEdge* i = first; i != last;) {
      BucketEdge* end = i + 1;
      while (end != last && end->high == i->high) ++end;
      if (end - i == 2 && i->way() != (i + 1)->way()) {
        across[static_cast<std::size_t>(i->slot())] = (i + 1)->slot() / 3;
        across[static_cast<std::size_t>((i + 1)->slot())] = i->slot() / 3;
      }
      i = end;
    }
  }
}

}  // namespace

MeshAdjTris meshAdjTris(const CompactMesh& mesh)
{
  MeshAdjTris adj;
  adj.across_.assign(3 * static_cast<std::size_t>(mesh.numTriangles()), -1);
  int lowest = 0, highest = 0;
  if (!lowVertexRange(mesh, lowest, highest)) return adj;
  // Buckets for indices within the vertex array (a little past it is
  // harmless); a general sort for any others.
  if (lowest >= 0 && highest <= mesh.numVertices())
    pairByBuckets(mesh, lowest, highest, adj.across_);
  else
    pairBySorting(mesh, adj.across_);
  return adj;
}

MeshAdjVertices meshAdjVertices(const CompactMesh& mesh)
{
  ze::vector<std::pair<int, int>> links;
  const int n = mesh.numVertices();
  // Indices outside the vertex array link nothing.
  auto link = [&links, n](int a, int b) {
    if (a == b || a < 0 || b < 0 || a >= n || b >= n) return;
    links.emplace_back(a, b);
    links.emplace_back(b, a);
  };
  for (int t = 0; t < mesh.numTriangles(); ++t) {
    const MeshTri& tri = mesh.getTriangle(t);
    for (int e = 0; e < 3; ++e) link(tri[e], tri[(e + 1) % 3]);
  }
  const MeshLine* lines = mesh.getLines();
  for (int l = 0; l < mesh.numLines(); ++l) link(lines[l][0], lines[l][1]);
  std::sort(links.begin(), links.end());
  links.erase(std::unique(links.begin(), links.end()), links.end());

  MeshAdjVertices adj;
  adj.offsets_.assign(static_cast<std::size_t>(mesh.numVertices()) + 1, 0);
  adj.neighbours_.reserve(links.size());
  for (const auto& [from, to] : links) {
    ++adj.offsets_[static_cast<std::size_t>(from) + 1];
    adj.neighbours_.push_back(to);
  }
  for (std::size_t v = 1; v < adj.offsets_.size(); ++v) adj.offsets_[v] += adj.offsets_[v - 1];
  return adj;
}

}  // namespace zeGeom
