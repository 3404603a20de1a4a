#include "platform/geomkit/mesh_adjacency.h"

#include <algorithm>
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

ze::vector<HalfEdge> collectHalfEdges(const CompactMesh& mesh)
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
  const auto before = [](const HalfEdge& x, const HalfEdge& y) {
    return std::tie(x.low, x.high, x.slot) < std::tie(y.low, y.high, y.slot);
  };
  // Bucket by the low vertex (a counting sort), then order each small bucket;
  // indices outside [0, vertices] fall back to one general sort.
  const auto [lowest, highest] = std::minmax_element(
      edges.begin(), edges.end(), [](const HalfEdge& x, const HalfEdge& y) { return x.low < y.low; });
  if (edges.empty() || lowest->low < 0 || highest->low > mesh.numVertices()) {
    std::sort(edges.begin(), edges.end(), before);
    return edges;
  }
  ze::vector<int> start(static_cast<std::size_t>(highest->low) + 2, 0);
  for (const HalfEdge& e : edges) ++start[static_cast<std::size_t>(e.low) + 1];
  for (std::size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
  ze::vector<HalfEdge> sorted(edges.size());
  ze::vector<int> next(start.begin(), start.end() - 1);
  for (const HalfEdge& e : edges) sorted[static_cast<std::size_t>(next[static_cast<std::size_t>(e.low)]++)] = e;
  for (std::size_t v = 0; v + 1 < start.size(); ++v)
    std::sort(sorted.begin() + start[v], sorted.begin() + start[v + 1], before);
  return sorted;
}

// Pairs the half-edges of every edge that exactly two triangles run in
// opposite directions; every other edge stays a border (-1).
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

}  // namespace

MeshAdjTris meshAdjTris(const CompactMesh& mesh)
{
  MeshAdjTris adj;
  adj.across_.assign(3 * static_cast<std::size_t>(mesh.numTriangles()), -1);
  pairOppositeHalfEdges(collectHalfEdges(mesh), adj.across_);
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
