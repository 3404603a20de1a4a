/*
 * Answers from the cache in either direction before computing, so a pair's stored value lasts
 * until used overwrites it.
 */
#include "kerfwork/mesh/edge_priority.h"

namespace kerfwork {

void EdgePriority::used(mesh_t::VertexHandle a, mesh_t::VertexHandle b)
{
  // Both orders are written because priority returns the first one it finds, which might hold an
  // older positive value.
  cache_[{a.idx(), b.idx()}] = -1.0;
  cache_[{b.idx(), a.idx()}] = -1.0;
}

double EdgePriority::priority(mesh_t::VertexHandle a, mesh_t::VertexHandle b)
{
  if (auto it = cache_.find({a.idx(), b.idx()}); it != cache_.end())
    return it->second;
  if (auto it = cache_.find({b.idx(), a.idx()}); it != cache_.end())
    return it->second;
  const double p = compute_priority(a, b);
  cache_[{a.idx(), b.idx()}] = p;
  return p;
}

double ShortEdgePriority::compute_priority(mesh_t::VertexHandle a, mesh_t::VertexHandle b)
{
  if (a == b || find_edge(mesh_, a, b).is_valid())
    return -1.0;
  return 1.0 / (mesh_.point(a) - mesh_.point(b)).norm();
}

}  // namespace kerfwork
