#include "nurbs/api/edge_curves_3d.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/brep/pcurve_sides.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/surfaces/iso_curves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using nu_ring::members;

struct Edit {
  nu_tedge* te;
  nu_surface* srf;
};

// A curve holding no spline counts as missing.
bool holdsCurve(const nu_tedge* te)
{
  if (!te || !te->edge) return false;
  if (te->edge->id == NU_CURVE_ID) return reinterpret_cast<const nu_curve*>(te->edge)->nbs > 0;
  return true;
}

// The first spline of a pedge held as a spline or a curve.
nu_spline* firstSpline(nu_ob* ob)
{
  if (!ob) return nullptr;
  if (ob->id == NU_SPLINE_ID) return reinterpret_cast<nu_spline*>(ob);
  if (ob->id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(ob)->bs0;
  return nullptr;
}

// The surface point of the pedge at t.
bool surfacePointAt(const Edit& e, double t, double* P)
{
  double uv[3] = {0, 0, 0};
  return nu_eval1_0(t, e.te->pedge, uv) >= 0 && nu_eval2_0(uv[0], uv[1], O(e.srf), P) >= 0;
}

// The parameter on bs of the surface point of the pedge at t.
bool sideParameter(const Edit& e, nu_spline* bs, double t, double& s)
{
  double P[4] = {0, 0, 0, 0};
  s = 0;
  return surfacePointAt(e, t, P) && jxw_clspt_crv(O(bs), P, 0, &s) == 0;
}

// The kernel's side number (nu_bs_srf_e) of a pedge side code.
unsigned kernelSide(int code)
{
  static const unsigned sides[] = {3, 0, 1, 2};
  return sides[code - 1];
}

// On a closed side curve, an end found at the seam moves to the seam's
// other parameter when the piece lies on that side of it, judged by the
// middle of the pedge (and, when both ends are at the seam, a point a
// quarter in).
void settleSeam(const Edit& e, nu_spline* bs, const double* pdom, double& a, double& b)
{
  if (nu_get_form_bs(bs) <= 0) return;
  const double d0 = *bs->node0->t, d1 = *bs->noden->t;
  const double tol = std::max(1.0, d1 - d0) * 1e3 * NU_tol_knot;
  auto atSeam = [&](double s) { return std::fabs(s - d0) <= tol || std::fabs(s - d1) <= tol; };
  const bool seamA = atSeam(a), seamB = atSeam(b);
  if (!seamA && !seamB) return;
  double m = 0;
  if (!sideParameter(e, bs, 0.5 * (pdom[0] + pdom[1]), m)) return;
  if (seamA && seamB) {
    double q = 0;
    if (!sideParameter(e, bs, pdom[0] + 0.25 * (pdom[1] - pdom[0]), q)) return;
    a = q < m ? d0 : d1;
    b = q < m ? d1 : d0;
  } else if (seamA) {
    a = b > m ? d0 : d1;
  } else {
    b = a < m ? d1 : d0;
  }
}

// The exact piece of the surface's side curve under the pedge,
// parametrised like the pedge (negated and swapped for a reversed tedge);
// null for a collapsed side or a failed search.
nu_spline* sideEdge(const Edit& e, int code)
{
  nu_spline* side = nu_bs_srf_e(e.srf, kernelSide(code));
  if (!side) return nullptr;
  double pdom[2] = {0, 0}, a = 0, b = 0;
  nu_spline* piece = nullptr;
  if (nu_domain(e.te->pedge, pdom) >= 0 && sideParameter(e, side, pdom[0], a) && sideParameter(e, side, pdom[1], b)) {
    settleSeam(e, side, pdom, a, b);
    if (std::fabs(b - a) > NU_tol_knot) piece = nu_bs_trim(std::min(a, b), std::max(a, b), side);
  }
  nu_db_bs(&side);
  if (!piece) return nullptr;
  const bool reversed = e.te->revedge == 1;
  if ((a > b) != reversed) nu_bs_rev_dir(piece);
  if (reversed)
    nu_bs_chv_ln(piece, -pdom[1], -pdom[0]);
  else
    nu_bs_chv_ln(piece, pdom[0], pdom[1]);
  return piece;
}

// The pedge pushed forward onto the surface within tol, reversed for a
// reversed tedge; null on failure.
nu_spline* pushedEdge(const Edit& e, double tol)
{
  double pdom[2] = {0, 0};
  if (nu_domain(e.te->pedge, pdom) < 0) return nullptr;
  nu_spline* bs = nullptr;
  if (jxw_pushforward(e.te->pedge, e.srf, pdom[0], nullptr, nullptr, pdom[1], nullptr, nullptr, tol, 15, &bs) < 0)
    return nullptr;
  if (bs && e.te->revedge == 1) nu_bs_rev_dir(bs);
  return bs;
}

void replaceCurve(nu_ob*& slot, nu_spline* bs)
{
  nu_delete(&slot);
  slot = O(nu_crv_bs(bs));
}

// Reverses the tedge's own 3-D curve when it runs the wrong way: with the
// pedge's surface direction du Su + dv Sv at the middle of its first
// spline, against it for a reversed tedge.
void orient(nu_tedge* te)
{
  nu_face* face = nu_face_of_te(te);
  nu_spline* pbs = firstSpline(te->pedge);
  if (!te->edge || te->edge->id != NU_CURVE_ID || !face || !face->srf || !pbs) return;
  const double t = 0.5 * (*pbs->node0->t + *pbs->noden->t);
  double uv[3] = {0, 0, 0}, duv[3] = {0, 0, 0};
  double P[4] = {0, 0, 0, 0}, Su[4] = {0, 0, 0, 0}, Sv[4] = {0, 0, 0, 0};
  if (nu_eval1_1(t, te->pedge, uv, duv) < 0 || nu_eval2_1(uv[0], uv[1], O(face->srf), P, Su, Sv) < 0) return;
  double s = 0, Q[4] = {0, 0, 0, 0}, T[4] = {0, 0, 0, 0};
  if (jxw_clspt_crv(te->edge, P, 0, &s) != 0 || nu_eval1_1(s, te->edge, Q, T) < 0) return;
  double dot = 0;
  for (int k = 0; k < 3; ++k) dot += (duv[0] * Su[k] + duv[1] * Sv[k]) * T[k];
  if ((dot < 0) != (te->revedge == 1)) nu_crv_rev_dir(reinterpret_cast<nu_curve*>(te->edge));
}

double fittingBound()
{
  double fit = 0;
  NUI_getFittingTolerance(&fit);
  return std::max(fit, NU_tol_dist);
}

// Makes the tedge's 3-D curve into slot (its own or its twin's) and orients
// both sides: 0, or 1 when no curve was made. With set_tolerance the edge
// tolerance becomes 0 along a domain side, else the clamped fitting
// tolerance; otherwise T is used and the edge tolerance kept.
int remake(const Edit& e, double T, bool set_tolerance, nu_ob*& slot)
{
  nu_tedge* r = e.te;
  if (!r->pedge || !e.srf) return 1;
  nu_spline* bs = nullptr;
  if (const int side = nu_q_pcrv_on_srf_bnd(r->pedge, e.srf)) {
    bs = sideEdge(e, side);
    if (set_tolerance) r->e_tol = 0;
  } else {
    const double tol = set_tolerance ? std::clamp(r->e_tol, NU_tol_dist, T) : T;
    bs = pushedEdge(e, tol);
    if (bs && set_tolerance) r->e_tol = tol;
  }
  if (!bs) return 1;
  replaceCurve(slot, bs);
  orient(r);
  if (r->twin) orient(r->twin);
  return 0;
}

// Every tedge of the ring with its face's surface.
template <class Op>
int eachTedge(nu_face* first, Op op)
{
  int count = 0;
  for (nu_face* face : members(first))
    for (nu_boundary* b : members(face->ob))
      for (nu_tedge* te : members(b->te0)) count += op(Edit{te, face->srf});
  return count;
}

}  // namespace

int NUI_deleteAll3dBoundaries(nu_face* first)
{
  if (!first) return 1;
  eachTedge(first, [](const Edit& e) {
    if (e.te->edge)
      nu_delete(&e.te->edge);
    else if (e.te->twin)
      nu_delete(&e.te->twin->edge);
    return 0;
  });
  return 0;
}

int NUI_update3dBoundaries(nu_face* first)
{
  if (!first) return 0;
  const double T = fittingBound();
  return eachTedge(first, [T](const Edit& e) {
    nu_tedge* r = e.te;
    if (r->twin && holdsCurve(r->twin)) return 0;
    return remake(e, T, true, r->edge || !r->twin ? r->edge : r->twin->edge);
  });
}

int NUI_updateNull3dBoundaries(nu_face* first)
{
  if (!first) return 0;
  const double T = fittingBound();
  return eachTedge(first, [T](const Edit& e) {
    nu_tedge* r = e.te;
    if (holdsCurve(r) || (r->twin && holdsCurve(r->twin))) return 0;
    return remake(e, T, false, r->twin ? r->twin->edge : r->edge);
  });
}
