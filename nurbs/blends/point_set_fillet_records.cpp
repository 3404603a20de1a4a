// Rolling-ball fillet records: header, point-set surfaces and sections in
// rings, and the point-set helpers of the surface fitting.

#include "nurbs/blends/point_set_fillet_records.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_link.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/slot_helpers.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/point_set.h"


namespace {

// Allocation and linking ---------------------------------------------------

template <class T>
void freeRecord(T** record)
{
  void* block = *record;
  nu_dal_mem(&block, sizeof(T));
  *record = nullptr;
}

void copy(double* to, const double* from, int n)
{
  for (int k = 0; k < n; ++k) to[k] = from ? from[k] : 0.0;
}

// Section placement ----------------------------------------------------------

void insertSection(wq_pfi_srf* srf, wq_pfi_xse* prev, wq_pfi_xse* x)
{
  if (!srf->xse0) {
    x->next = x->prev = x;
    srf->xse0 = x;
    srf->tmin = srf->tmax = x->t;
  } else if (prev && x->t >= srf->tmin && x->t <= srf->tmax) {
    nu_ring::linkBetween(x, prev->next, prev);
  } else {
    nu_ring::appendToRing(srf->xse0, x);
    if (x->t < srf->tmin) {
      srf->xse0 = x;
      srf->tmin = x->t;
    } else if (x->t > srf->tmax) {
      srf->tmax = x->t;
    }
  }
  ++srf->nxse;
}

}  // namespace

wq_pfi_h* wq_pfi_bld_h(nu_surface* srfA, nu_surface* srfB, double xtol, double dtol, double atol, double dA,
                       double dB)
{
  auto* h = nu_slot::newPlainRecord<wq_pfi_h>();
  if (!h) return nullptr;
  h->xtol = xtol, h->dtol = dtol, h->atol = atol;
  h->srfA = srfA, h->srfB = srfB;
  h->dA = dA, h->dB = dB;
  return h;
}

wq_pfi_srf* wq_pfi_bld_srf(wq_pfi_h* h, int nxse, int closed, wq_pfi_xse* xse0, int group)
{
  if (!h) return nullptr;
  auto* s = nu_slot::newPlainRecord<wq_pfi_srf>();
  if (!s) return nullptr;
  if (nxse > 0 && xse0) {
    s->nxse = nxse;
    s->xse0 = xse0;
    s->tmin = xse0->t;
    s->tmax = xse0->prev->t;
  }
  s->closed = closed;
  s->group = group;
  nu_ring::appendToRing(h->srf0, s);
  ++h->nsrf;
  return s;
}

wq_pfi_xse* wq_pfi_bld_xse(wq_pfi_srf* srf, wq_pfi_xse* prev, double t, const double* uvA, const double* uvB,
                           const double* PA, const double* PB, const double* M, const double* T,
                           const double* duvA, const double* duvB, const double* TA, const double* TB,
                           int flag)
{
  if (!srf) return nullptr;
  auto* x = nu_slot::newPlainRecord<wq_pfi_xse>();
  if (!x) return nullptr;
  x->t = t;
  copy(x->uvA, uvA, 2), copy(x->uvB, uvB, 2);
  copy(x->PA, PA, 3), copy(x->PB, PB, 3);
  copy(x->M, M, 3), copy(x->T, T, 3);
  copy(x->duvA, duvA, 2), copy(x->duvB, duvB, 2);
  copy(x->TA, TA, 3), copy(x->TB, TB, 3);
  x->flag = flag;
  insertSection(srf, prev, x);
  return x;
}

void wq_pfi_db_xse(wq_pfi_srf* srf, wq_pfi_xse** xse)
{
  if (!srf || !xse || !*xse) return;
  nu_ring::leaveRing(*xse, &srf->xse0);
  freeRecord(xse);
  --srf->nxse;
}

void wq_pfi_db_srf(wq_pfi_h* h, wq_pfi_srf** srf)
{
  if (!h || !srf || !*srf) return;
  wq_pfi_srf* s = *srf;
  while (s->xse0) {
    wq_pfi_xse* x = s->xse0;
    wq_pfi_db_xse(s, &x);
  }
  nu_ring::leaveRing(s, &h->srf0);
  freeRecord(srf);
  --h->nsrf;
}

void wq_pfi_db_h(wq_pfi_h** h)
{
  if (!h || !*h) return;
  wq_pfi_h* r = *h;
  nu_db_srf(&r->offA);
  nu_db_srf(&r->offB);
  while (r->srf0) {
    wq_pfi_srf* s = r->srf0;
    wq_pfi_db_srf(r, &s);
  }
  freeRecord(h);
}

nu_pnt_set* wq_buildPointSet(int n, double** points, double** normals, double** params, double dtol,
                             double atol, double frac)
{
  // The kernel's builder sets every weight to the set's weight and every
  // deviation (the per-point limit) to -99.
  return nu_bld_pnt_set(n, points, normals, params, 1.0, dtol, atol, frac);
}

int wq_addPointSet(nu_pnt_set* set, nu_pnt_set** first)
{
  if (!set || !first || !*first) return 1;
  return nu_add_pnt_set(set, first);
}
