// Builders, destroyers and helpers of the point records.

#include "nurbs/core/point_records.h"
#include "nurbs/core/slot_helpers.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cstring>

namespace {

double* coordinates(int dim, double value)
{
  if (dim <= 0) return nullptr;
  double* p = nu_al_dbl(dim);
  for (int i = 0; i < dim; ++i) p[i] = value;
  return p;
}

void freePoint(nu_cpoint* p, int dim)
{
  // dim must be the value the coordinates were allocated with, as it is handed back with them.
  if (p->P) nu_dal_dbl(&p->P, dim);
  nu_slot::freePlainRecord(p);
}

// The points of one row (along unext from first), freed.
void freeRow(nu_spt* first, int dim)
{
  while (first) {
    nu_spt* next = first->unext;
    if (first->P) nu_dal_dbl(&first->P, dim);
    nu_slot::freePlainRecord(first);
    first = next;
  }
}

}  // namespace

nu_cpoint* nu_bld_cpt(nu_cpoint* next, nu_cpoint* prev, int dim)
{
  auto* p = nu_slot::newPlainRecord<nu_cpoint>();
  p->P = coordinates(dim, 999.0);
  p->next = next;
  p->prev = prev;
  // Both neighbours are made to point at the new record, but a null next is stored as it is:
  // whatever followed prev is then no longer reached from prev.
  if (next) next->prev = p;
  if (prev) prev->next = p;
  return p;
}

nu_cpoint* nu_bld_cpts(nu_cpoint* next, nu_cpoint* prev, int count, int dim)
{
  if (count <= 0) {
    if (next) next->prev = prev;
    if (prev) prev->next = next;
    return nullptr;
  }
  nu_cpoint* first = nullptr;
  nu_cpoint* last = prev;
  for (int i = 0; i < count; ++i) {
    // Each point is hung behind the last one with an open end, and the tail is joined to next
    // after the loop. For count 3 the links run prev, A, B, C, next.
    last = nu_bld_cpt(nullptr, last, dim);
    if (!first) first = last;
  }
  last->next = next;
  if (next) next->prev = last;
  return first;
}

void nu_db_cpt(nu_cpoint** point, int dim)
{
  if (!point || !*point) return;
  nu_cpoint* p = *point;
  // A neighbour is redirected only if it really points back at p, so a one-sided link to p's
  // neighbour does not disturb the chain that neighbour belongs to.
  if (p->next && p->next->prev == p) p->next->prev = p->prev;
  if (p->prev && p->prev->next == p) p->prev->next = p->next;
  freePoint(p, dim);
  *point = nullptr;
}

void nu_db_cpts(nu_cpoint** point, int dim)
{
  if (!point || !*point) return;
  nu_cpoint* start = *point;
  // Forward to the end (or once round a ring), then backward from start.
  nu_cpoint* before = start->prev;
  nu_cpoint* p = start;
  bool ring = false;
  while (p) {
    // The link is read before the record is freed. The test against start then compares addresses
    // and does not touch the freed record.
    nu_cpoint* next = p->next;
    freePoint(p, dim);
    if (next == start) {
      ring = true;
      break;
    }
    p = next;
  }
  if (!ring) {
    // An open chain may have been entered in the middle, so the points before start are still to
    // be freed. A ring has already met them on the way round.
    while (before) {
      nu_cpoint* prev = before->prev;
      freePoint(before, dim);
      before = prev;
    }
  }
  *point = nullptr;
}

nu_cp_list* nu_bld_cpl(nu_cp_list* next, nu_cp_list* prev, int count, int dim)
{
  auto* list = reinterpret_cast<nu_cp_list*>(nu_create(NU_CP_LIST_ID));
  list->next = next;
  list->prev = prev;
  if (next) next->prev = list;
  if (prev) prev->next = list;
  list->dim = dim;
  list->n = count > 0 ? count : 0;
  list->cp1 = nu_bld_cpts(nullptr, nullptr, count, dim);
  list->cpn = list->cp1;
  while (list->cpn && list->cpn->next) list->cpn = list->cpn->next;
  return list;
}

nu_cpl_list* nu_bld_cpl_l(int count, nu_cp_list* first, nu_cp_list* last)
{
  auto* list = reinterpret_cast<nu_cpl_list*>(nu_create(NU_CPL_LIST_ID));
  // Count and ends are stored as given. They must agree with the links of the lists, which are
  // neither checked nor set here.
  list->n = count;
  list->cpl1 = first;
  list->cpln = last;
  return list;
}

nu_spt* nu_bld_spt(nu_spt* unext, nu_spt* uprev, nu_spt* vnext, nu_spt* vprev, double* P)
{
  auto* p = nu_slot::newPlainRecord<nu_spt>();
  p->unext = unext;
  p->uprev = uprev;
  p->vnext = vnext;
  p->vprev = vprev;
  // The coordinate pointer is stored, not copied, so the record shares the caller's block;
  // nu_db_spt and nu_db_spt_blk free it along with the record.
  p->P = P;
  return p;
}

nu_spt* nu_bld_spt_n(int nu, int nv, int dim)
{
  if (nu < 1 || nv < 1) return nullptr;
  nu_spt* first = nullptr;
  nu_spt* below = nullptr;  // first point of the row below
  for (int j = 0; j < nv; ++j) {
    nu_spt* left = nullptr;
    // under moves along the row below in step with i, so each new point meets the one directly
    // beneath it. For nu = 3 and nv = 2 the second point of row 1 gets the second point of row 0
    // as vprev. In the bottom row under stays null.
    nu_spt* under = below;
    nu_spt* rowStart = nullptr;
    for (int i = 0; i < nu; ++i) {
      nu_spt* p = nu_bld_spt(nullptr, left, nullptr, under, coordinates(dim, 0.0));
      if (left) left->unext = p;
      if (under) {
        under->vnext = p;
        under = under->unext;
      }
      if (!rowStart) rowStart = p;
      left = p;
    }
    if (!first) first = rowStart;
    below = rowStart;
  }
  return first;
}

void nu_db_spt(nu_spt** point, int dim)
{
  if (!point || !*point) return;
  nu_spt* p = *point;
  // The four neighbours are joined across the gap, left to right and below to above, before the
  // point goes.
  if (p->unext) p->unext->uprev = p->uprev;
  if (p->uprev) p->uprev->unext = p->unext;
  if (p->vnext) p->vnext->vprev = p->vprev;
  if (p->vprev) p->vprev->vnext = p->vnext;
  if (p->P) nu_dal_dbl(&p->P, dim);
  nu_slot::freePlainRecord(p);
  *point = nullptr;
}

void nu_db_spt_blk(nu_spt** first, int dim)
{
  if (!first || !*first) return;
  nu_spt* row = *first;
  while (row) {
    // The row above is reached through the first column, so that link must be read before freeRow
    // releases the row.
    nu_spt* above = row->vnext;
    freeRow(row, dim);
    row = above;
  }
  *first = nullptr;
}

nu_sp_array* nu_bld_sp_ary(int nu, int nv, int dim)
{
  auto* grid = reinterpret_cast<nu_sp_array*>(nu_create(NU_SP_ARRAY_ID));
  grid->dim = dim;
  grid->sp1 = nu_bld_spt_n(nu, nv, dim);
  // The counts and the last point are stored only when points were built, so a refused size does
  // not leave counts that promise points.
  if (grid->sp1) {
    grid->nu = nu;
    grid->nv = nv;
    // Going right along the bottom row and then up the last column ends at the top right point.
    nu_spt* p = grid->sp1;
    while (p->unext) p = p->unext;
    while (p->vnext) p = p->vnext;
    grid->spn = p;
  }
  return grid;
}

namespace {

// nu_delete on the object of *record, the record pointer then cleared as
// nu_delete clears the object's.
template <class Record>
void deleteRecord(Record** record)
{
  nu_ob* ob = O(*record);
  nu_delete(&ob);
  *record = as<Record>(ob);
}

}  // namespace

void nu_db_cpl(nu_cp_list** list) { deleteRecord(list); }
void nu_db_cpl_l(nu_cpl_list** list) { deleteRecord(list); }
void nu_db_sp_ary(nu_sp_array** grid) { deleteRecord(grid); }

void nu_cpll_app_cpl(nu_cpl_list* cpll, nu_cp_list* cpl)
{
  if (!cpll || !cpl) return;
  if (cpll->n <= 0) {
    cpll->n = 1;
    cpll->cpl1 = cpl;
  } else {
    // The old last list is linked while cpln still names it; cpln moves on after both branches.
    cpll->cpln->next = cpl;
    cpl->prev = cpll->cpln;
    cpl->next = nullptr;
    ++cpll->n;
  }
  cpll->cpln = cpl;
  nu_boxdel(O(cpll));
}

void nu_cpl_app_pt(nu_cp_list* list, const double* point)
{
  if (!list || !point) return;
  // The new point links itself behind cpn. In an empty list cpn is null, so the point stands alone
  // and becomes cp1 as well.
  nu_cpoint* p = nu_bld_cpt(nullptr, list->cpn, list->dim);
  if (p->P) nu_V_copy(point, p->P, list->dim);
  if (!list->cp1) list->cp1 = p;
  list->cpn = p;
  ++list->n;
}

nu_cp_list* nu_cpl_cpt(nu_cpoint* chain, int dim)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, 0, dim);
  list->next = list->prev = list;
  // The chain is taken over, not copied. nu_cpl_set_n then fills in the count and the last point
  // from its links, so chain must be the first point.
  list->cp1 = chain;
  nu_cpl_set_n(list);
  return list;
}

void nu_cpl_app_cpt(nu_cp_list* list, nu_cpoint* chain)
{
  if (!list || !chain) return;
  int count = 0;
  nu_cpoint* last = chain;
  bool circular = false;
  for (nu_cpoint* p = chain; p; p = p->next) {
    ++count;
    last = p;
    // A ring is recognised when next comes back to chain; without this test the count would not
    // end.
    if (p->next == chain) {
      circular = true;
      break;
    }
  }
  if (list->cpn) {
    list->cpn->next = chain;
    chain->prev = list->cpn;
  } else {
    list->cp1 = chain;
    chain->prev = nullptr;
  }
  list->cpn = last;
  list->n += count;
  // The ring is closed again round the whole list, not round the appended part. Appending the ring
  // C, D to A, B gives A, B, C, D and back to A, with n raised by 2.
  last->next = circular ? list->cp1 : nullptr;
  if (circular) list->cp1->prev = last;
  nu_boxdel(O(list));
}

nu_cp_list* nu_cpl_copy(const nu_cp_list* source, nu_cp_list* target, int dim)
{
  if (!source) return target;
  if (!target) target = nu_bld_cpl(nullptr, nullptr, source->n, dim);
  // With a source of dimension 2 and dim 3, the point (4, 5) arrives as (4, 5, 0). A target passed
  // in must have room for dim coordinates at each point.
  const int shared = source->dim < dim ? source->dim : dim;
  const nu_cpoint* s = source->cp1;
  nu_cpoint* t = target->cp1;
  // The count ends the walk on a circular source, and the pointer tests end it when either chain
  // is shorter.
  for (int k = 0; k < source->n && s && t; ++k, s = s->next, t = t->next)
    for (int i = 0; i < dim; ++i) t->P[i] = i < shared ? s->P[i] : 0.0;
  nu_boxdel(O(target));
  return target;
}

void nu_cpl_l_app_cpl(nu_cpl_list* cpll, nu_cp_list* chain)
{
  for (nu_cp_list* l = chain; l && cpll;) {
    // The successor is saved first, because appending l may clear its next link.
    nu_cp_list* next = l->next;
    nu_cpll_app_cpl(cpll, l);
    l = next;
  }
}

int nu_cpl_l_rem_cpl(nu_cpl_list* cpll, nu_cp_list** cpl)
{
  if (!cpll || !cpl || !*cpl) return 1;
  nu_cp_list* member = cpll->cpl1;
  // The search takes at most n steps, so it also ends when the lists are linked in a ring.
  for (int k = 0; k < cpll->n && member && member != *cpl; ++k) member = member->next;
  if (member != *cpl) return 2;
  // The ends are moved while the member's links can still be read. Once it is deleted they are
  // gone.
  if (cpll->cpl1 == member) cpll->cpl1 = member->next;
  if (cpll->cpln == member) cpll->cpln = member->prev;
  --cpll->n;
  nu_db_cpl(cpl);  // unlinks it from its neighbours
  nu_boxdel(O(cpll));
  return 0;
}

int nu_cpl_set_n(nu_cp_list* list)
{
  if (!list) return 0;
  int n = 0;
  nu_cpoint* last = nullptr;
  for (nu_cpoint* p = list->cp1; p; p = p->next) {
    ++n;
    last = p;
    // In a ring the point before cp1 becomes the last; in an open chain it is the one with a null
    // next.
    if (p->next == list->cp1) break;
  }
  list->n = n;
  list->cpn = last;
  return n;
}

int nu_cpl_rem_dup(nu_cp_list* list)
{
  if (!list || list->n < 2 || !list->cp1) return 0;
  int removed = 0;
  nu_cpoint* kept = list->cp1;
  nu_cpoint* p = kept->next;
  while (p && p != list->cp1) {
    nu_cpoint* next = p->next;
    // The comparison is with the last point kept, not with the last one visited. For points at 0,
    // 0.6 and 1.2 tolerances the second is dropped, and the third stays because it is 1.2 from the
    // first.
    if (nu_q_dist2(kept->P, p->P, NU_tol_dist2, list->dim)) {
      // When the last point goes, cpn falls back to the point kept before it, so it does not name
      // a freed record.
      if (list->cpn == p) list->cpn = kept;
      nu_db_cpt(&p, list->dim);
      ++removed;
    } else {
      kept = p;
    }
    p = next;
  }
  list->n -= removed;
  nu_boxdel(O(list));
  return removed;
}

int nu_cpl_max_rng(const nu_cp_list* list, double** a, double** b, double limit2)
{
  if (!list || list->n < 2 || list->n % 2 != 0) return 0;
  // Starting below zero lets a pair of coincident points count as a pair, at distance 0.
  double best = -1.0;
  const nu_cpoint* p = list->cp1;
  // The pairs do not overlap: points 0 and 1, then 2 and 3. The gap from 1 to 2 is not measured.
  for (int k = 0; k + 1 < list->n && p && p->next; k += 2, p = p->next->next) {
    double d2 = nu_v_dist2(p->P, p->next->P, list->dim);
    // The first of equally distant pairs wins. a and b are set here even if the limit later makes
    // the result 0, and they point into the list's own coordinates.
    if (d2 > best) {
      best = d2;
      if (a) *a = p->P;
      if (b) *b = p->next->P;
    }
  }
  // The farthest pair decides.
  return best >= 0.0 && best >= limit2 ? 1 : 0;
}

int nu_slot::markStale(nu_mmbox* box)
{
  if (box) {
    // A minimum above the maximum cannot belong to a real box, so the first coordinate is enough
    // to mark it; the others keep their old values.
    box->min[0] = 1;
    box->max[0] = -1;
  }
  return 0;
}

int nu_slot::getBox(const nu_mmbox* box, int dim, double* min, double* max)
{
  if (!box) return -1;
  if (min) nu_V_copy(box->min, min, dim);
  if (max) nu_V_copy(box->max, max, dim);
  return 0;
}

int nu_slot::setBox(nu_mmbox** box, int dim, const double* min, const double* max)
{
  if (dim <= 0) return -1;
  // The box is made on first use. One that exists is written with dim values, so dim must fit the
  // size it was built with.
  if (!*box) *box = nu_bld_mmbox(dim);
  if (min) nu_V_copy(min, (*box)->min, dim);
  if (max) nu_V_copy(max, (*box)->max, dim);
  return 0;
}

void nu_slot::grow(nu_mmbox* box, const double* P, int dim, bool& first)
{
  if (!P) return;
  // The first point overwrites both corners, which also wipes out a stale mark; later points widen
  // the box. Null points are skipped before this test, so first is still true if no point had
  // coordinates.
  if (first) {
    nu_V_copy(P, box->min, dim);
    nu_V_copy(P, box->max, dim);
    first = false;
  } else {
    nu_box_V_join(box, P, box, dim);
  }
}
