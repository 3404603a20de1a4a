#pragma once
// kerfwork::EdgePriority: cached priorities of the diagonals between polygon
// vertices, consulted when a hole's polygon is split into triangles
// (insert_polygon). A negative priority forbids a diagonal; among allowed
// ones the highest is chosen first.
//
// Subclasses say what a diagonal is worth (compute_priority). priority(a, b)
// asks the cache for (a, b), then (b, a), and only then computes and stores
// (a, b); used(a, b) marks a chosen diagonal as forbidden in both directions.
// Each lookup costs O(1) expected plus at most one compute_priority.

#include "kerfwork/mesh/mesh.h"

#include <cstdint>
#include <unordered_map>
#include <utility>

namespace kerfwork {

class EdgePriority {
public:
  virtual ~EdgePriority() = default;

  virtual double compute_priority(mesh_t::VertexHandle a, mesh_t::VertexHandle b) = 0;
  virtual void used(mesh_t::VertexHandle a, mesh_t::VertexHandle b);
  virtual double priority(mesh_t::VertexHandle a, mesh_t::VertexHandle b);

private:
  using key_t = std::pair<int, int>;
  struct key_hash {
    std::size_t operator()(const key_t& k) const
    {
      return std::uint32_t(524287u * std::uint32_t(k.first) + 131071u * std::uint32_t(k.second));
    }
  };
  std::unordered_map<key_t, double, key_hash> cache_{8};
};

// Diagonals of a hole's polygon by length, shortest first: 1 / |p(a) - p(b)|;
// -1 (forbidden) for a = b and for vertices the mesh already joins by an edge
// (as find_edge sees it). Holds the mesh by reference for one triangulation.
class ShortEdgePriority : public EdgePriority {
public:
  explicit ShortEdgePriority(const mesh_t& mesh) : mesh_(mesh) {}
  double compute_priority(mesh_t::VertexHandle a, mesh_t::VertexHandle b) override;

private:
  const mesh_t& mesh_;
};

}  // namespace kerfwork
