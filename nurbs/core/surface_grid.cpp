// Walking and freeing the node grid of a surface record: every node once,
// also for a half-built or damaged grid, and each shared knot double once.

#include "nurbs/core/surface_grid.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/sub_structures.h"

#include <cstdint>
#include <vector>

namespace {

// A set of pointers by open addressing (no allocation per member): the
// grid walks below ask it once per node and knot.
class PointerSet {
public:
  explicit PointerSet(std::size_t expected)
  {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, nullptr);
  }
  // True when p was not a member yet (it is now).
  bool insert(const void* p)
  {
    if (2 * (count_ + 1) > slots_.size()) grow();
    return place(slots_, p);
  }

private:
  bool place(std::vector<const void*>& slots, const void* p)
  {
    const std::size_t mask = slots.size() - 1;
    std::size_t i = (reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    for (; slots[i]; i = (i + 1) & mask)
      if (slots[i] == p) return false;
    slots[i] = p;
    ++count_;
    return true;
  }
  void grow()
  {
    std::vector<const void*> old(slots_.size() * 2, nullptr);
    old.swap(slots_);
    count_ = 0;
    for (const void* p : old)
      if (p) place(slots_, p);
  }

  std::vector<const void*> slots_;
  std::size_t count_ = 0;
};

std::size_t expectedNodes(const nu_surface* srf)
{
  const long columns = static_cast<long>(srf->nu) + 2L * srf->mu - 1, rows = static_cast<long>(srf->nv) + 2L * srf->mv - 1;
  return columns > 0 && rows > 0 && columns * rows < (1L << 26) ? static_cast<std::size_t>(columns * rows) : 16u;
}

}  // namespace

void nu__srf_free_nodes(std::vector<double*> knots, const std::vector<nu_snode*>& nodes, int width)
{
  PointerSet freed(64);
  for (double* k : knots)
    if (k && freed.insert(k)) nu_dal_dbl(&k, 1);
  for (nu_snode* n : nodes) {
    if (n->Pw) nu_dal_dbl(&n->Pw, width);
    void* block = n;
    nu_dal_mem(&block, sizeof(nu_snode));
  }
}

void nu__surface_release_grid(nu_surface* srf)
{
  nu_db_mmbox(&srf->box, srf->dim);
  nu_sub_str_clr(&srf->sub);
  const int width = nu_srf_width(srf);
  const std::vector<nu_snode*> nodes = nu__surface_nodes(srf);
  // Knot doubles are shared along rows and columns: few distinct ones.
  PointerSet freed(64);
  for (nu_snode* n : nodes)
    for (double* k : {n->u, n->v})
      if (k && freed.insert(k)) nu_dal_dbl(&k, 1);
  nu__srf_free_nodes({}, nodes, width);
  srf->node0 = srf->noden = srf->node = nullptr;
}

namespace {

// The nodes row by row when every link agrees with the grid: each row head
// without uprev and linked below to the previous head, each node's uprev
// its left neighbour and its vprev the node at its place in the row below,
// rows of equal length. No node can then be reached twice. False (nodes
// partly filled) at the first link that disagrees, cycles included.
bool regularRows(nu_snode* first, std::vector<nu_snode*>& nodes)
{
  if (first->uprev || first->vprev) return false;
  const nu_snode* previousHead = nullptr;
  for (nu_snode* row = first; row; previousHead = row, row = row->vnext) {
    if (row->vprev != previousHead) return false;
    const nu_snode* below = previousHead;
    const nu_snode* left = nullptr;
    for (nu_snode* n = row; n; left = n, n = n->unext) {
      if (n->uprev != left || n->vprev != below || (previousHead && !below)) return false;
      nodes.push_back(n);
      if (below) below = below->unext;
    }
    if (below) return false;
  }
  return true;
}

}  // namespace

std::vector<nu_snode*> nu__surface_nodes(const nu_surface* srf)
{
  std::vector<nu_snode*> nodes;
  if (!srf || !srf->node0) return nodes;
  // The first node: back along u and v as far as the links go.
  nu_snode* first = srf->node0;
  {
    PointerSet passed(64);
    for (bool moved = true; moved;) {
      moved = false;
      if (first->uprev && passed.insert(first->uprev)) {
        first = first->uprev;
        moved = true;
      } else if (first->vprev && passed.insert(first->vprev)) {
        first = first->vprev;
        moved = true;
      }
    }
  }
  nodes.reserve(expectedNodes(srf));
  if (regularRows(first, nodes)) return nodes;
  nodes.clear();
  PointerSet seen(expectedNodes(srf));
  for (nu_snode* row = first; row && seen.insert(row); row = row->vnext) {
    nodes.push_back(row);
    for (nu_snode* n = row->unext; n && seen.insert(n); n = n->unext) nodes.push_back(n);
  }
  return nodes;
}
