/*
 * Builds and releases a linked grid with one record for each non-empty bi-span of a surface.
 * Building goes column by column in rising u and links each new record to the one below it and to
 * its neighbour in the column before. Patches and rings start out null; release walks the same
 * links and gives back what callers have stored there.
 */
#include "nurbs/project/bispan_edge_records.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/surface.h"

#include <vector>

namespace {

// Sets the links in both directions, so a record is fully tied to its earlier neighbours once it
// exists.
nu_bsxbi* newRecord(nu_snode* node, nu_bsxbi* uprev, nu_bsxbi* vprev)
{
  auto* r = static_cast<nu_bsxbi*>(nu_al_mem(sizeof(nu_bsxbi)));
  *r = nu_bsxbi{nullptr, nullptr, uprev, vprev, node, {nullptr, nullptr}, {0, 0, 0, 0},
                {nullptr, nullptr, nullptr, nullptr}};
  if (uprev) uprev->unext = r;
  if (vprev) vprev->vnext = r;
  return r;
}

// The nodes that open a span of non-zero length along u (along v), from
// node up to the domain's end at last.
std::vector<nu_snode*> spanOpeners(nu_snode* node, const double last, bool alongU)
{
  std::vector<nu_snode*> openers;
  for (nu_snode* n = node; n; n = alongU ? n->unext : n->vnext) {
    nu_snode* next = alongU ? n->unext : n->vnext;
    const double here = alongU ? *n->u : *n->v;
    if (!next || here >= last) break;
    // Of several equal knots only the last opens a span: 0, 0, 0, 1, 1, 2, 2, 2 gives the third 0
    // and the second 1.
    if ((alongU ? *next->u : *next->v) > here) openers.push_back(n);
  }
  return openers;
}

void releaseRings(nu_bsxbi* r)
{
  for (int i = 0; i < 4; ++i) {
    // Borrowed rings are only forgotten; freeing them here too would release them twice.
    if (r->own[i]) nu_db_ccxdl(&r->ring[i]);
    r->ring[i] = nullptr;
    r->own[i] = 0;
  }
}

void releasePatches(nu_bsxbi* r)
{
  for (nu_surface*& patch : r->patch)
    if (patch) {
      nu_ret_bi_Bez(&patch);
      patch = nullptr;
    }
}

}  // namespace

nu_bsxbi* nu_bld_bsxbi(nu_surface* srf)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  const double ulast = *srf->noden->u, vlast = *srf->noden->v;
  nu_bsxbi* first = nullptr;
  nu_bsxbi* previousColumn = nullptr;
  for (nu_snode* column : spanOpeners(srf->node0, ulast, true)) {
    nu_bsxbi* left = previousColumn;
    nu_bsxbi* below = nullptr;
    nu_bsxbi* top = nullptr;
    for (nu_snode* cell : spanOpeners(column, vlast, false)) {
      below = newRecord(cell, left, below);
      if (!top) top = below;
      // Moves up the previous column in step with this one, so both must have the same v spans.
      if (left) left = left->vnext;
    }
    if (!top) break;
    if (!first) first = top;
    previousColumn = top;
  }
  return first;
}

void nu_db_bsxbi(int mode, nu_bsxbi** first)
{
  if (!first || !*first) return;
  for (nu_bsxbi* column = *first; column;) {
    nu_bsxbi* nextColumn = column->unext;
    for (nu_bsxbi* r = column; r;) {
      // Read before the record is freed, as is nextColumn.
      nu_bsxbi* next = r->vnext;
      if (mode != 1) releasePatches(r);
      if (mode != 2) releaseRings(r);
      if (mode == 0) {
        void* block = r;
        nu_dal_mem(&block, sizeof(nu_bsxbi));
      }
      r = next;
    }
    column = nextColumn;
  }
  if (mode == 0) *first = nullptr;
}
