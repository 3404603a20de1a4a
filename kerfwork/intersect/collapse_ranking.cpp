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

// A vertex's collapses, one per outgoing halfedge in circulation order, with
// their ranking priorities; `chosen` lists those of priority in
// [0, FLT_MAX), least priority first, to be tested in that order. Reused
// from vertex to vertex.
struct scratch_t {
  kerfwork::vertex_ring_t ring;
  std::vector<collapse_info_t> collapses;
  std::vector<float> priority;
  std::vector<std::size_t> chosen;
};
thread_local scratch_t scratch;

// Every halfedge out of v with its ranking priority.
template <class Priority>
void rank_collapses(mesh_t& mesh, mesh_t::VertexHandle v, scratch_t& s, const Priority& priority)
{
  s.collapses.clear();
  s.priority.clear();
  for (mesh_t::HalfedgeHandle h : mesh.voh_range(v)) {
    s.collapses.emplace_back(mesh, h);
    s.priority.push_back(priority(s.collapses.back()));
  }
}

// The collapses of priority in [0, FLT_MAX) into `chosen`, in order.
void keep_ranked(scratch_t& s)
{
  s.chosen.clear();
  for (std::size_t i = 0; i < s.collapses.size(); ++i)
    if (s.priority[i] >= 0.0f && s.priority[i] < FLT_MAX)
      s.chosen.push_back(i);
}

// `chosen` by least priority first; equal priorities keep circulation order.
// (A vertex has a handful of collapses: insertion sort, no allocation.)
void sort_by_priority(scratch_t& s)
{
  for (std::size_t i = 1; i < s.chosen.size(); ++i) {
    const std::size_t c = s.chosen[i];
    std::size_t j = i;
    for (; j > 0 && s.priority[s.chosen[j - 1]] > s.priority[c]; --j)
      s.chosen[j] = s.chosen[j - 1];
    s.chosen[j] = c;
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
  scratch_t& s = scratch;
  kerfwork::read_one_ring(mesh_, v, s.ring);
  {
    const asking ranking(modules_asked::ranking);
    rank_collapses(mesh_, v, s, [&](const CollapseInfo& ci) { return this->collapse_priority(ci); });
  }
  keep_ranked(s);
  sort_by_priority(s);

  HalfedgeHandle target;
  float priority = -1;
  {
    const asking binary(modules_asked::binary);
    for (std::size_t i : s.chosen)
      if (kerfwork::collapse_legal(mesh_, s.collapses[i], s.ring) && this->collapse_priority(s.collapses[i]) >= 0.0f) {
        target = s.collapses[i].v0v1;
        priority = s.priority[i];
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
