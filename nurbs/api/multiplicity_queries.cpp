#include "nurbs/api/multiplicity_queries.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/surfaces/surface_fit_knots.h"

#include <cmath>
#include <vector>

namespace {

// One row (u) or column (v) of a surface, or the node list of a spline,
// seen as a chain of knots and control points from node0.
struct Chain {
  const nu_spline* bs = nullptr;
  const nu_surface* srf = nullptr;
  int dir = 0;
  int dim = 0;
  const void* last = nullptr;  // the node of the domain end in node0's row or column

  const void* start() const { return bs ? static_cast<const void*>(bs->node0) : srf->node0; }
  const void* end() const { return last; }
  const void* next(const void* n) const
  {
    if (bs) return static_cast<const nu_cnode*>(n)->next;
    const auto* s = static_cast<const nu_snode*>(n);
    return dir == 0 ? s->unext : s->vnext;
  }
  const void* prev(const void* n) const
  {
    if (bs) return static_cast<const nu_cnode*>(n)->prev;
    const auto* s = static_cast<const nu_snode*>(n);
    return dir == 0 ? s->uprev : s->vprev;
  }
  const double* knot(const void* n) const
  {
    if (bs) return static_cast<const nu_cnode*>(n)->t;
    const auto* s = static_cast<const nu_snode*>(n);
    return dir == 0 ? s->u : s->v;
  }
  const double* point(const void* n) const
  {
    return bs ? static_cast<const nu_cnode*>(n)->Pw : static_cast<const nu_snode*>(n)->Pw;
  }
  int multiplicity(const void* n) const
  {
    return bs ? nu_mlt_kn_bs(static_cast<const nu_cnode*>(n)) : nu_mlt_kn_srf(static_cast<const nu_snode*>(n), dir);
  }
};

// The chain of a spline, surface or face in the direction; false for
// another class or a missing node list.
bool chainOf(nu_ob* ob, int dir, Chain& chain)
{
  if (!ob) return false;
  if (ob->id == NU_FACE_ID) ob = O(reinterpret_cast<nu_face*>(ob)->srf);
  if (!ob) return false;
  if (ob->id == NU_SPLINE_ID) {
    chain.bs = reinterpret_cast<const nu_spline*>(ob);
    chain.dim = chain.bs->dim;
    chain.last = chain.bs->noden;
  } else if (ob->id == NU_SURFACE_ID) {
    chain.srf = reinterpret_cast<const nu_surface*>(ob);
    chain.dim = chain.srf->dim;
    chain.dir = dir;
    // noden lies in another row (column): walk node0's over the spans.
    const void* n = chain.srf->node0;
    for (int k = dir == 0 ? chain.srf->nu : chain.srf->nv; n && k > 0; --k) n = chain.next(n);
    chain.last = n;
  } else {
    return false;
  }
  return chain.start() && chain.end() && chain.knot(chain.start()) && chain.knot(chain.end());
}

double knotTolerance()
{
  double k = 0;
  NUI_getKnotTolerance(&k);
  return k;
}

double objectTolerance()
{
  double tol = 0;
  NUI_getObjectTolerance(&tol);
  return tol;
}

bool outsideDomain(const Chain& c, double t, double k)
{
  return t < *c.knot(c.start()) - k || t > *c.knot(c.end()) + k;
}

bool samePoint(const Chain& c, const double* p, const double* q, double tol)
{
  return p && q && nu_v_dist(p, q, c.dim) <= tol;
}

// The spans from node0 to noden, in order, with their lengths.
std::vector<double> spanLengths(const Chain& c)
{
  std::vector<double> lengths;
  for (const void* n = c.start(); n && n != c.end(); n = c.next(n)) {
    const void* after = c.next(n);
    if (!after || !c.knot(after)) break;
    lengths.push_back(*c.knot(after) - *c.knot(n));
  }
  return lengths;
}

// The weights of a rational spline or surface, each control point's
// coordinate after the spatial ones.
bool someWeightOff(const double* Pw, int dim) { return Pw && std::fabs(Pw[dim] - 1.0) > 1e-4; }

}  // namespace

int NUI_knotMultiplicity(nu_ob* ob, double t, int dir)
{
  Chain c;
  if (!chainOf(ob, dir, c)) return 0;
  const double k = knotTolerance();
  if (outsideDomain(c, t, k)) return 0;
  for (const void* n = c.start(); n && c.knot(n); n = c.next(n)) {
    if (*c.knot(n) < t - k) continue;
    return *c.knot(n) < t + k ? c.multiplicity(n) : 0;
  }
  return 0;
}

int NUI_cvMultiplicity(nu_ob* ob, double t, int dir)
{
  Chain c;
  if (!chainOf(ob, dir, c)) return 0;
  const double k = knotTolerance();
  if (outsideDomain(c, t, k)) return -1;
  const void* n = c.start();
  while (n && c.knot(n) && *c.knot(n) < t - k) n = c.next(n);
  if (!n || !c.point(n)) return 0;
  const double tol = objectTolerance();
  const void* before = c.prev(n);
  if (before && samePoint(c, c.point(before), c.point(n), tol)) return 0;
  int count = 1;
  for (const void* m = c.next(n); m && samePoint(c, c.point(c.prev(m)), c.point(m), tol); m = c.next(m)) ++count;
  return count;
}

int NUI_numNonZeroSpans(nu_ob* ob, int dir)
{
  Chain c;
  if (!chainOf(ob, dir, c)) return 0;
  const double k = knotTolerance();
  int count = 0;
  for (double length : spanLengths(c))
    if (length > k) ++count;
  return count;
}

int NUI_areKnotsUniform(nu_ob* ob, int dir)
{
  if (NUI_numNonZeroSpans(ob, dir) < 2) return 0;
  Chain c;
  chainOf(ob, dir, c);
  const double k = knotTolerance();
  const std::vector<double> lengths = spanLengths(c);
  for (double length : lengths)
    if (std::fabs(length - lengths.front()) > k) return 0;
  return 1;
}

int NUI_isReallyRational(nu_ob* ob)
{
  if (ob && ob->id == NU_FACE_ID) ob = O(reinterpret_cast<nu_face*>(ob)->srf);
  if (!ob) return 0;
  if (ob->id == NU_SPLINE_ID) {
    const auto* bs = reinterpret_cast<const nu_spline*>(ob);
    if (!bs->rat) return 0;
    for (const nu_cnode* n = bs->node0; n && n->Pw; n = n->next)
      if (someWeightOff(n->Pw, bs->dim)) return 1;
    return 0;
  }
  if (ob->id != NU_SURFACE_ID) return 0;
  const auto* srf = reinterpret_cast<const nu_surface*>(ob);
  if (!nu_srf_rational(srf)) return 0;
  for (const nu_snode* row = srf->node0; row; row = row->vnext)
    for (const nu_snode* n = row; n && n->Pw; n = n->unext)
      if (someWeightOff(n->Pw, srf->dim)) return 1;
  return 0;
}

int NUI_areRationalTheSame(nu_spline* a, nu_spline* b)
{
  if (!a || !b || a->n != b->n || a->m != b->m || a->dim != b->dim) return 0;
  if (!a->rat && !b->rat) return 1;
  const nu_cnode* p = a->node0;
  const nu_cnode* q = b->node0;
  for (; p && q && p->Pw && q->Pw; p = p->next, q = q->next) {
    const double wa = a->rat ? p->Pw[a->dim] : 1.0;
    const double wb = b->rat ? q->Pw[b->dim] : 1.0;
    if (std::fabs(wa - wb) > 1e-4) return 0;
  }
  return 1;
}

int NUI_isCurveReallyClosed(nu_spline* bs)
{
  if (!bs || !bs->node0 || !bs->noden) return 0;
  if (nu_get_form_bs(bs) > 0) return 1;
  double tol = 0;
  NUI_getDistanceTolerance(&tol);
  std::vector<double> start(bs->dim + 1), end(bs->dim + 1);
  if (nu_eval1_0(*bs->node0->t, O(bs), start.data()) < 0) return 0;
  if (nu_eval1_0(*bs->noden->t, O(bs), end.data()) < 0) return 0;
  for (int k = 0; k < bs->dim && k < 3; ++k)
    if (std::fabs(end[k] - start[k]) > tol) return 0;
  return 1;
}
