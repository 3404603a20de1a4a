#include "nurbs/api/surface_compatibility.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_array_compat.h"
#include "nurbs/surfaces/surface_degree_elevation.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>

namespace {

// The structure of one direction of a surface, so that U and V share one
// body: along_u names the direction being raised or matched.
struct Direction {
  bool along_u;
  int degree(const nu_surface* s) const { return along_u ? s->mu : s->mv; }
  int spans(const nu_surface* s) const { return along_u ? s->nu : s->nv; }
  int rational(const nu_surface* s) const { return along_u ? s->ratu : s->ratv; }
  int form(const nu_surface* s) const { return along_u ? s->formu : s->formv; }
  bool clamped(const nu_surface* s) const { return (along_u ? nu_q_srf_mek_u(s) : nu_q_srf_mek_v(s)) != 0; }
  int clamp(nu_surface* s) const { return along_u ? nu_srf_mek(s, 0, -2) : nu_srf_mek(s, -2, 0); }
  nu_surface* raised(const nu_surface* s) const { return along_u ? nu_srf_deg_up_u(s) : nu_srf_deg_up_v(s); }
  double start(const nu_surface* s) const { return along_u ? *s->node0->u : *s->node0->v; }
  double end(const nu_surface* s) const { return along_u ? *s->noden->u : *s->noden->v; }
  void reparametrise(nu_surface* s, double a, double b) const
  {
    if (along_u) {
      nu_srf_chv_lnu(s, a, b);
    } else {
      nu_srf_chv_lnv(s, a, b);
    }
  }
  void refine(const nu_surface* src, nu_surface* dst, double tol) const
  {
    if (along_u) {
      nu_refine_srf_u(src, dst, tol);
    } else {
      nu_refine_srf_v(src, dst, tol);
    }
  }
};

double knotTolerance()
{
  double k = 0;
  NUI_getKnotTolerance(&k);
  return k;
}

// Compares the knots of the other direction: `across` is the direction
// whose knots run along the walked line (v for the U test).
int compatible(const nu_surface* A, const nu_surface* B, bool across_v)
{
  if (!A || !B || !A->node0 || !B->node0) return 0;
  const Direction d{!across_v};
  if (d.degree(A) != d.degree(B) || d.spans(A) != d.spans(B) || d.rational(A) != d.rational(B)) return 0;
  // The line ending at A's last corner, and the line through B's node0, each
  // walked from its far end.
  const nu_snode* a = nu_snd_ur(A);
  const nu_snode* b = B->node0;
  while (b && nu_snode_next(b, !across_v)) b = nu_snode_next(b, !across_v);
  if (!a || !b) return 0;
  const double tol = knotTolerance();
  for (; a && b; a = nu_snode_prev(a, !across_v), b = nu_snode_prev(b, !across_v)) {
    const double* ka = nu_snode_knot(a, !across_v);
    const double* kb = nu_snode_knot(b, !across_v);
    if (!ka || !kb || std::fabs(*ka - *kb) > tol) return 0;
  }
  return 1;
}

int raise(nu_surface** holder, int n, const Direction& d)
{
  if (!holder || !*holder) return -1;
  if (!d.clamped(*holder) && d.clamp(*holder) != 0) return -1;
  for (int k = 0; k < n; ++k) {
    nu_surface* up = d.raised(*holder);
    if (!up) return -1;
    nu_db_srf(holder);
    *holder = up;
  }
  return 0;
}

// A polynomial surface gets unit weights; one rational in the other
// direction only takes the same weight form in this one.
void makeRationalIn(nu_surface* s, const Direction& d)
{
  if (!nu_srf_rational(s)) {
    nu_srf_to_rat(s);
  } else if (d.along_u) {
    s->ratu = s->ratv;
  } else {
    s->ratv = s->ratu;
  }
}

int makeCompatible(nu_surface** A, nu_surface** B, const Direction& d)
{
  if (!A || !B || !*A || !*B || !(*A)->node0 || !(*B)->node0) return -1;
  if (d.form(*A) != d.form(*B)) return -1;
  const int ma = d.degree(*A), mb = d.degree(*B);
  if (ma != mb && raise(ma < mb ? A : B, ma < mb ? mb - ma : ma - mb, d) != 0) return -2;
  if ((d.rational(*A) != 0) != (d.rational(*B) != 0)) makeRationalIn(d.rational(*A) ? *B : *A, d);
  d.reparametrise(*B, d.start(*A), d.end(*A));
  const double tol = knotTolerance();
  d.refine(*B, *A, tol);
  d.refine(*A, *B, tol);
  return 0;
}

}  // namespace

int NUI_isCompatibleInU(const nu_surface* A, const nu_surface* B) { return compatible(A, B, true); }
int NUI_isCompatibleInV(const nu_surface* A, const nu_surface* B) { return compatible(A, B, false); }
int NUI_raiseDegreeInU(nu_surface** holder, int n) { return raise(holder, n, Direction{true}); }
int NUI_raiseDegreeInV(nu_surface** holder, int n) { return raise(holder, n, Direction{false}); }
int NUI_makeCompatibleInU(nu_surface** A, nu_surface** B) { return makeCompatible(A, B, Direction{true}); }
int NUI_makeCompatibleInV(nu_surface** A, nu_surface** B) { return makeCompatible(A, B, Direction{false}); }
