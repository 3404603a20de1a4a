// The decimater's choice of each vertex's collapse on the engine mesh.

#include "kerfwork/intersect/collapse_ranking.h"

#include <cfloat>

namespace {

using mesh_t = kerfwork::mesh_t;
using collapse_info_t = kerfwork::collapse_info_t;

// Which modules BaseDecimaterT::collapse_priority asks: all of them
// (OpenMesh's rule), the ranking module alone, or the binary ones alone
// (0 when they all allow, -1 when one forbids). heap_vertex below sets it for
// the length of each step.
enum class modules_asked { all, ranking, binary };
thread_local modules_asked asked = modules_asked::all;

struct asking {
  explicit asking(modules_asked which) { asked = which; }
  ~asking() { asked = modules_asked::all; }
  asking(const asking&) = delete;
  asking& operator=(const asking&) = delete;
};

struct candidate_t {
  float priority;
  mesh_t::HalfedgeHandle halfedge;
};

// Reused from vertex to vertex.
struct scratch_t {
  kerfwork::vertex_ring_t ring;
  std::vector<candidate_t> candidates;
};
thread_local scratch_t scratch;

// Legal halfedges out of v with their ranking priority in [0, FLT_MAX), in
// circulation order.
template <class Legal, class Priority>
void rank_legal_halfedges(mesh_t& mesh, mesh_t::VertexHandle v, std::vector<candidate_t>& candidates,
                          const Legal& legal, const Priority& priority)
{
  candidates.clear();
  for (mesh_t::HalfedgeHandle h : mesh.voh_range(v)) {
    const collapse_info_t ci(mesh, h);
    if (!legal(ci))
      continue;
    const float p = priority(ci);
    if (p >= 0.0f && p < FLT_MAX)
      candidates.push_back({p, h});
  }
}

// Least priority first; equal priorities keep circulation order. (A vertex
// has a handful of candidates: insertion sort, no allocation.)
void sort_by_priority(std::vector<candidate_t>& candidates)
{
  for (std::size_t i = 1; i < candidates.size(); ++i) {
    const candidate_t c = candidates[i];
    std::size_t j = i;
    for (; j > 0 && candidates[j - 1].priority > c.priority; --j)
      candidates[j] = candidates[j - 1];
    candidates[j] = c;
  }
}

}  // namespace

template <>
float OpenMesh::Decimater::BaseDecimaterT<mesh_t>::collapse_priority(const CollapseInfo& ci)
{
  if (asked != modules_asked::ranking)
    for (Module* m : bmodules_)
      if (m->collapse_priority(ci) < 0.0)
        return Module::ILLEGAL_COLLAPSE;
  if (asked == modules_asked::binary)
    return Module::LEGAL_COLLAPSE;
  return cmodule_->collapse_priority(ci);
}

template <>
void OpenMesh::Decimater::DecimaterT<mesh_t>::heap_vertex(VertexHandle v)
{
  kerfwork::read_one_ring(mesh_, v, scratch.ring);
  std::vector<candidate_t>& candidates = scratch.candidates;
  {
    const asking ranking(modules_asked::ranking);
    rank_legal_halfedges(
      mesh_, v, candidates, [&](const CollapseInfo& ci) { return kerfwork::collapse_legal(mesh_, ci, scratch.ring); },
      [&](const CollapseInfo& ci) { return this->collapse_priority(ci); });
  }
  sort_by_priority(candidates);

  HalfedgeHandle target;
  float priority = -1;
  {
    const asking binary(modules_asked::binary);
    for (const candidate_t& c : candidates)
      if (this->collapse_priority(CollapseInfo(mesh_, c.halfedge)) >= 0.0f) {
        target = c.halfedge;
        priority = c.priority;
        break;
      }
  }

  // Filed in the heap, or taken out, as OpenMesh does.
  if (target.is_valid()) {
    mesh_.property(collapse_target_, v) = target;
    mesh_.property(priority_, v) = priority;
    if (heap_->is_stored(v))
      heap_->update(v);
    else
      heap_->insert(v);
  } else {
    if (heap_->is_stored(v))
      heap_->remove(v);
    mesh_.property(collapse_target_, v) = target;
    mesh_.property(priority_, v) = -1;
  }
}
