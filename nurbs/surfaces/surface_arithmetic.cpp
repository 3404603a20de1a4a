// Linear combinations, sums and differences of surfaces over their control
// nets, walked in step from node0.

#include "nurbs/surfaces/surface_arithmetic.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_setups.h"

namespace {

// Calls f(result point, A point, B point) for the control points of three
// surfaces of one structure.
template <class F>
void walkNets(nu_surface* r, const nu_surface* A, const nu_surface* B, F f)
{
  nu_snode *x = r->node0, *y = A->node0, *z = B->node0;
  for (int j = 0; j < A->nv + A->mv && x && y && z; ++j, x = x->vnext, y = y->vnext, z = z->vnext) {
    nu_snode *p = x, *q = y, *s = z;
    for (int i = 0; i < A->nu + A->mu && p && q && s; ++i, p = p->unext, q = q->unext, s = s->unext)
      if (p->Pw && q->Pw && s->Pw) f(p->Pw, q->Pw, s->Pw);
  }
}

// The result's geometry is new: no description, type or cached box of an
// input applies to it.
void forgetInputGeometry(nu_surface* r)
{
  nu_sub_str_clr(&r->sub);
  r->stype = 0;
  nu_boxdel(O(r));
}

}  // namespace

nu_surface* nu_srf_linear_comb(double a, nu_surface* A, double b, nu_surface* B)
{
  if (!A || !B) return nullptr;
  nu_surface* r = nu_srf_copy(A, nullptr);
  if (!r) return nullptr;
  const int dim = A->dim;
  walkNets(r, A, B, [&](double* out, const double* p, const double* q) {
    for (int x = 0; x < dim; ++x) out[x] = a * p[x] + b * q[x];
  });
  forgetInputGeometry(r);
  nu_set_poleuv(r);
  nu_set_formuv(r);
  return r;
}

nu_surface* nu_srf_merge(nu_surface* A, nu_surface* B, int add)
{
  if (!A || !B) return nullptr;
  const bool ratA = nu_srf_rational(A), ratB = nu_srf_rational(B);
  nu_surface* r = nu_srf_copy(!ratA && ratB ? B : A, nullptr);
  if (!r) return nullptr;
  const int dim = A->dim;
  const double sign = add ? 1.0 : -1.0;
  walkNets(r, A, B, [&](double* out, const double* p, const double* q) {
    for (int x = 0; x < dim; ++x) out[x] = p[x] + sign * q[x];
    if (ratA && ratB) out[dim] = p[dim] * q[dim];
  });
  r->ratu = A->ratu || B->ratu ? 1 : 0;
  r->ratv = A->ratv || B->ratv ? 1 : 0;
  forgetInputGeometry(r);
  nu_set_formuv(r);
  nu_set_poleuv(r);
  return r;
}
