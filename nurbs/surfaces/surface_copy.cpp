// Surface copies: new records (pooled for a clamped bi-Bezier patch),
// copies into records of the same structure, content exchange and runs of
// control points.

#include "nurbs/surfaces/surface_copy.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <utility>

namespace {

bool clampedSinglePatch(const nu_surface* s)
{
  return s->nu == 1 && s->nv == 1 && nu_q_srf_mek_u(s) && nu_q_srf_mek_v(s);
}

// Gives the target's point arrays and box the source's point width and
// dimension, so that the copy never writes past an array the target was
// built with.
void fitTargetStorage(const nu_surface* src, nu_surface* dst)
{
  // Both widths are taken while dst still has its old dimension and rational flags; the old width
  // is also what the release of its arrays needs.
  const int oldWidth = nu_srf_width(dst), newWidth = nu_srf_width(src);
  if (dst->box && dst->dim != src->dim) nu_db_mmbox(&dst->box, dst->dim);
  if (oldWidth == newWidth) return;
  for (nu_snode* row = dst->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext) {
      if (!n->Pw) continue;
      nu_dal_dbl(&n->Pw, oldWidth);
      // The new array gets its values later, from copyControlPoints.
      n->Pw = nu_al_dbl(newWidth);
    }
}

// Writes the source's knot values through the target's bottom row (u) and
// left column (v); the shared doubles carry them to every other node.
void writeKnotValues(const nu_surface* src, nu_surface* dst)
{
  nu_snode* a = nu_srf_first_node(src);
  nu_snode* b = nu_srf_first_node(dst);
  for (nu_snode *x = a, *y = b; x && y; x = x->unext, y = y->unext)
    if (x->u && y->u) *y->u = *x->u;
  for (nu_snode *x = a, *y = b; x && y; x = x->vnext, y = y->vnext)
    if (x->v && y->v) *y->v = *x->v;
}

nu_surface* pooledPatch(const nu_surface* src)
{
  // A single span clamped at both ends has two distinct knot values per direction, held by node0
  // and noden, so four assignments set all the knots.
  nu_surface* dst = nu_get_bi_Bez(src->mu, src->mv, src->ratu, src->ratv, src->dim);
  if (!dst) return nullptr;
  dst->formu = src->formu;
  dst->formv = src->formv;
  dst->stype = src->stype;
  *dst->node0->u = *src->node0->u;
  *dst->node0->v = *src->node0->v;
  *dst->noden->u = *src->noden->u;
  *dst->noden->v = *src->noden->v;
  return dst;
}

nu_surface* newGrid(const nu_surface* src)
{
  nu_surface* dst = nu_bld_srf(src->dim, src->stype, src->mu, src->mv, src->nu, src->nv, src->ratu,
                               src->ratv, src->formu, src->formv);
  if (!dst) return nullptr;
  nu_set_srf_dup_knu(src, dst);
  nu_set_srf_dup_knv(src, dst);
  return dst;
}

void copyControlPoints(const nu_surface* src, nu_surface* dst)
{
  // The width covers the weight of a rational point, so weights travel along with the coordinates.
  const int width = nu_srf_width(src);
  nu_snode *a = src->node0, *b = dst->node0;
  for (int j = 0; j < src->nv + src->mv && a && b; ++j, a = a->vnext, b = b->vnext) {
    nu_snode *x = a, *y = b;
    for (int i = 0; i < src->nu + src->mu && x && y; ++i, x = x->unext, y = y->unext)
      if (x->Pw && y->Pw) nu_V_copy(x->Pw, y->Pw, width);
  }
}

void copyBox(nu_surface* src, nu_surface* dst)
{
  // Comes before the validity test, so that an invalid source box cannot leave the target's former
  // bounds in force.
  nu_boxdel(O(dst));
  if (!nu_q_box_valid(src->box)) return;
  if (!dst->box) dst->box = nu_bld_mmbox(dst->dim);
  nu_box_copy(src->box, dst->box, dst->dim);
}

}  // namespace

nu_surface* nu_srf_copy(nu_surface* src, nu_surface* target)
{
  if (!src || !src->node0 || !src->noden) return nullptr;
  if (target == src) return target;
  nu_surface* dst = target;
  if (dst) {
    if (!dst->node0) return nullptr;
    // Must come before the assignments below: it compares the target's old width and dimension
    // with the source's, and they would look equal once overwritten.
    fitTargetStorage(src, dst);
    dst->dim = src->dim;
    dst->stype = src->stype;
    dst->ratu = src->ratu;
    dst->ratv = src->ratv;
    dst->formu = src->formu;
    dst->formv = src->formv;
    // Only values change here; which nodes share a knot stays as the target was built, hence the
    // need for matching sharing.
    writeKnotValues(src, dst);
  } else {
    dst = clampedSinglePatch(src) ? pooledPatch(src) : newGrid(src);
    if (!dst) return nullptr;
  }
  dst->polev = src->polev;
  dst->poleu = src->poleu;
  copyControlPoints(src, dst);
  copyBox(src, dst);
  if (nu_q_srf_prc(src)) nu_srf_copy_prc(src, dst, 0);
  return dst;
}

void nu_srf_transfer(nu_surface* a, nu_surface* b)
{
  if (!a || !b || a == b) return;
  nu_box(O(a));
  nu_box(O(b));
  const int id = a->id;
  // Only the records are swapped, not the nodes, so a node pointer held from a now belongs to b's
  // grid. The identifiers are then put back: with 5 in a and 9 in b, the swap leaves 9 and 5, b
  // takes 9 from a, and a gets the saved 5.
  std::swap(*a, *b);
  b->id = a->id;
  a->id = id;
}

int nu_srf_node_copy_Pws(const nu_snode* from, nu_snode* to, int along_u, int count, int length)
{
  if (!from || !to) return 0;
  // length must fit the point arrays on both sides. A pair lacking a point array is passed over
  // and the walk goes on; reaching the end of either run early still returns 1.
  for (int k = 0; k < count && from && to; ++k) {
    if (from->Pw && to->Pw) nu_V_copy(from->Pw, to->Pw, length);
    from = along_u ? from->unext : from->vnext;
    to = along_u ? to->unext : to->vnext;
  }
  return 1;
}
