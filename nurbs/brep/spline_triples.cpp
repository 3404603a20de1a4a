// Spline triples of a face/face intersection: merging continued pieces and
// turning them into tedge lists.

#include "nurbs/brep/spline_triples.h"

#include "nurbs/brep/tedge_lists.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"

#include <cmath>
#include <vector>

namespace {

void freeTriple(nu_ffxdl** record)
{
  void* block = *record;
  nu_dal_mem(&block, sizeof(nu_ffxdl));
  *record = nullptr;
}

bool sameKind(const nu_spline* a, const nu_spline* b) { return a && b && a->m == b->m && a->rat == b->rat; }

bool endMeetsStart(nu_spline* a, nu_spline* b)
{
  double E[3] = {}, S[3] = {};
  if (nu_set_pt_soe_bs(a, 1, E) != 0 || nu_set_pt_soe_bs(b, 0, S) != 0) return false;
  return std::hypot(E[0] - S[0], E[1] - S[1]) <= 1e-10;
}

// x continues y: y's end is x's start.
bool continues(nu_ffxdl* x, nu_ffxdl* y)
{
  return y->vid_end == x->vid_start && y->kind_end == 0 && x->kind_start == 0 && sameKind(x->edge, y->edge) &&
         sameKind(x->pcrv_a, y->pcrv_a) && sameKind(x->pcrv_b, y->pcrv_b) && endMeetsStart(y->pcrv_a, x->pcrv_a) &&
         endMeetsStart(y->pcrv_b, x->pcrv_b);
}

// Joins x onto the end of y and frees x.
void mergeOnto(nu_ffxdl* y, nu_ffxdl* x)
{
  nu_bs_merge(y->edge, &x->edge);
  nu_bs_merge(y->pcrv_a, &x->pcrv_a);
  nu_bs_merge(y->pcrv_b, &x->pcrv_b);
  y->vid_end = x->vid_end;
  // The merged piece ends where x ended, with x's contact there.
  y->kind_end = x->kind_end;
  freeTriple(&x);
}

// r combined with the already reordered list L.
nu_ffxdl* combine(nu_ffxdl* r, nu_ffxdl* L)
{
  for (;;) {
    if (!L) {
      r->next = nullptr;
      return r;
    }
    nu_ffxdl* f = L;
    nu_ffxdl* rest = f->next;
    if (continues(f, r)) {
      mergeOnto(r, f);
      L = rest;
      continue;
    }
    if (continues(r, f)) {
      mergeOnto(f, r);
      r = f;
      L = rest;
      continue;
    }
    f->next = combine(r, rest);
    return f;
  }
}

nu_curve* curveOf(nu_spline* bs, int dim)
{
  if (!bs) return nullptr;
  nu_curve* crv = nu_bld_crv(dim);
  nu_crv_app_bs(crv, bs);
  return crv;
}

// The record of one face's tedge: the face B record carries the negated
// side codes.
nu_tedl* recordOf(nu_tedge* te, const nu_ffxdl* x, int sign)
{
  return nu_bld_tedl_data(nullptr, nullptr, x->vid_start, x->vid_end, te, x->kind_start, x->kind_end, sign * x->side,
                          sign * x->side2);
}

void pushHead(nu_tedl** ring, nu_tedl* r)
{
  nu_ring::appendToRing(*ring, r);
  *ring = r;
}

}  // namespace

nu_ffxdl* nu_ffxdl_add_bs(nu_spline* edge, nu_spline* pcrv_a, nu_spline* pcrv_b, int vid_start, int vid_end,
                          int kind_start, int kind_end, int side, int side2, int gcon, double e_tol, double pe_tol_a,
                          double pe_tol_b, nu_ffxdl** head)
{
  if (!head) return nullptr;
  auto* r = static_cast<nu_ffxdl*>(nu_al_mem(sizeof(nu_ffxdl)));
  *r = nu_ffxdl{*head, edge, pcrv_a, pcrv_b, vid_start, vid_end, kind_start, kind_end, side, side2, gcon, e_tol,
                pe_tol_a, pe_tol_b};
  *head = r;
  return r;
}

nu_ffxdl* nu_ffxdl_reorder(nu_ffxdl* list)
{
  if (!list) return nullptr;
  // Reorder the successors first, from the end of the list; iteratively, so
  // that long lists do not nest deeply.
  std::vector<nu_ffxdl*> records;
  for (nu_ffxdl* r = list; r; r = r->next) records.push_back(r);
  nu_ffxdl* L = nullptr;
  for (auto it = records.rbegin(); it != records.rend(); ++it) L = combine(*it, L);
  return L;
}

void nu_ffxdl_to_tedl(nu_ffxdl* list, nu_tedl** ringA, nu_tedl** ringB)
{
  if (!ringA || !ringB) return;
  for (nu_ffxdl* x = list; x;) {
    nu_ffxdl* next = x->next;
    nu_tedge* a = nu_bld_te(nullptr, nullptr, nullptr, O(curveOf(x->edge, 3)), x->e_tol, 0, x->gcon, 0,
                            O(curveOf(x->pcrv_a, 2)), x->pe_tol_a, nullptr);
    nu_tedge* b = nu_bld_te(nullptr, nullptr, nullptr, nullptr, x->e_tol, 0, x->gcon, 0, O(curveOf(x->pcrv_b, 2)),
                            x->pe_tol_b, a);
    pushHead(ringA, recordOf(a, x, 1));
    pushHead(ringB, recordOf(b, x, -1));
    freeTriple(&x);
    x = next;
  }
}
