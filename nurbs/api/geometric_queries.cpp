#include "nurbs/api/geometric_queries.h"

#include "nurbs/api/tolerances.h"
#include "nurbs/brep/areas_volumes.h"
#include "nurbs/brep/boundary_curves.h"
#include "nurbs/brep/face_iso_curves.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/brep/surface_trees.h"
#include "nurbs/builtin_tess/mass_properties.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/project/pushforward.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <cmath>
#include <vector>

namespace {

using nu_ring::members;

bool isSurface(const nu_ob* X) { return X && X->id == NU_SURFACE_ID; }
bool isFace(const nu_ob* X) { return X && X->id == NU_FACE_ID; }
nu_surface* asSurface(nu_ob* X) { return reinterpret_cast<nu_surface*>(X); }
nu_face* asFace(nu_ob* X) { return reinterpret_cast<nu_face*>(X); }

// The surface of a surface or of a face; null otherwise.
nu_surface* surfaceOf(nu_ob* X)
{
  if (isSurface(X)) return asSurface(X);
  if (isFace(X)) return asFace(X)->srf;
  return nullptr;
}

double dist2(const double* a, const double* b, int n)
{
  double s = 0;
  for (int k = 0; k < n; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
  return s;
}

// The first face of the ring containing (u, v), or null.
nu_face* faceHolding(nu_face* first, double u, double v)
{
  for (nu_face* f : members(first))
    if (nu_q_f_uv_act(f, u, v, nullptr) == 1) return f;
  return nullptr;
}

// Moves the curve's splines into the list as owned entries and deletes the
// emptied curve; the number moved.
int moveSplines(nu_curve*& crv, nu_list* list)
{
  if (!crv) return 0;
  int moved = 0;
  for (nu_spline* bs : members(crv->bs0)) {
    bs->next = bs->prev = bs;
    nu_add_link(list, O(bs), 1);
    ++moved;
  }
  crv->bs0 = crv->bs = nullptr;
  crv->nbs = 0;
  nu_db_crv(&crv);
  return moved;
}

// The nearest point of a spline or curve to P: its parameter and squared
// distance; false when none was found.
bool nearestOnEdge(nu_ob* edge, const double* P, double* t, double* d2)
{
  int status = 0;
  int found = 0;
  if (edge->id == NU_CURVE_ID) found = nu_cls_pt_crv(reinterpret_cast<nu_curve*>(edge), P, t, &status);
  if (edge->id == NU_SPLINE_ID) found = nu_cls_pt_bs(reinterpret_cast<nu_spline*>(edge), P, t, &status);
  double E[4] = {};
  if (found != 1 || nu_eval1_0(*t, edge, E) < 0) return false;
  *d2 = dist2(E, P, 3);
  return true;
}

// Evaluation codes of the normal and tangent queries: the surface's code
// with a point out, without one; a face's are three lower.
int evalCode(bool face, bool withPoint) { return (withPoint ? -3 : -2) - (face ? 3 : 0); }

}  // namespace

int NUI_getClosestEdge(nu_ob* X, const double* uv, int* face, int* bnd, int* edge, double* t)
{
  if (!uv || !face || !bnd || !edge || !t || (!isSurface(X) && !isFace(X))) return -1;
  *face = *bnd = *edge = 0;
  double best = 1000;
  auto consider = [&](nu_ob* crv, int f, int b, int e) {
    double s = 0, Q[4] = {};
    if (!crv || jxw_clspt_crv(crv, uv, 0, &s) != 0 || nu_eval1_0(s, crv, Q) < 0) return;
    const double d = dist2(Q, uv, 2);
    if (d >= best * best) return;
    best = std::sqrt(d);
    *face = f;
    *bnd = b;
    *edge = e;
    *t = s;
  };
  if (isSurface(X)) {
    for (int side = 0; side < 4; ++side) {
      nu_curve* c = nu_crv_srf_uv_e(asSurface(X), side);
      consider(O(c), 0, 0, side);
      nu_db_crv(&c);
    }
    return 0;
  }
  int f = 0;
  for (nu_face* fc : members(asFace(X))) {
    int b = 0;
    for (nu_boundary* bd : members(fc->ob)) {
      int e = 0;
      for (nu_tedge* te : members(bd->te0)) consider(te->pedge, f, b, e++);
      ++b;
    }
    ++f;
  }
  return 0;
}

int NUI_getClosestPoint(nu_ob* X, const double* P, int guess, double* params)
{
  if (!X || !P || !params) return -1;
  if (X->id == NU_SPLINE_ID || X->id == NU_CURVE_ID) return jxw_clspt_crv(X, P, guess, params) == 0 ? 0 : -1;
  nu_surface* srf = surfaceOf(X);
  if (!srf) return -1;
  const int fromStart = guess && nu_q_srf_uv_act(srf, params[0], params[1]) ? 1 : 0;
  double distance = 0;
  if (wq_clsp_srf(srf, P, fromStart, params, 0, &distance) <= 0) return -1;
  if (isSurface(X) || faceHolding(asFace(X), params[0], params[1])) return 0;
  // Outside every face: the nearest point of the faces' edges.
  nu_tedge* nearest = nullptr;
  double bestT = 0, bestD = 0;
  for (nu_face* f : members(asFace(X)))
    for (nu_boundary* b : members(f->ob))
      for (nu_tedge* te : members(b->te0)) {
        nu_ob* edge = nu_edge_of_te(te);
        double t = 0, d = 0;
        if (!edge || !nearestOnEdge(edge, P, &t, &d) || (nearest && d >= bestD)) continue;
        nearest = te;
        bestT = t;
        bestD = d;
      }
  if (!nearest) return -1;
  return nu_eval_te(bestT, 0, nearest, 0, nullptr, params, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int NUI_getCurveFromPCurve(nu_ob* X, nu_spline* U, nu_spline** out)
{
  if (out) *out = nullptr;
  nu_surface* srf = surfaceOf(X);
  if (!srf || !U || !out) return -1;
  double ftol = 0;
  NUI_getFittingTolerance(&ftol);
  nu_curve* pieces = nu_crv_bs(nu_bs_copy(U, nullptr, nullptr));
  nu_crv_split_bs_G1(pieces);
  nu_curve* image = nullptr;
  int status = -1;
  for (nu_spline* piece : members(pieces->bs0)) {
    nu_spline* fitted = nullptr;
    status = jxw_pushforward(O(piece), srf, *piece->node0->t, nullptr, nullptr, *piece->noden->t, nullptr, nullptr,
                             ftol, 10, &fitted);
    if (status < 0 || !fitted) continue;
    if (!image)
      image = nu_crv_bs(fitted);
    else
      nu_crv_app_bs(image, fitted);
  }
  nu_db_crv(&pieces);
  if (image) *out = nu_bs_crv(image);
  nu_db_crv(&image);
  return status;
}

int NUI_getBoundaries(nu_ob* X, nu_list* list)
{
  if (!list) return -1;
  if (!X) return -2;
  if (!isSurface(X) && !isFace(X)) return -3;
  nu_face* temporary = isSurface(X) ? nu_face_srf(asSurface(X)) : nullptr;
  nu_face* face = temporary ? temporary : asFace(X);
  int found = 0;
  if (face)
    for (nu_boundary* b : members(face->ob)) {
      nu_curve* crv = nu_crv_bnd(b);
      found += moveSplines(crv, list);
    }
  if (temporary) {
    temporary->srf = nullptr;
    nu_db_face(&temporary);
  }
  return found > 0 ? 0 : -4;
}

int NUI_getDisplayLines(nu_ob* X, int n, nu_list** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!X) return -2;
  nu_surface* srf = surfaceOf(X);
  if (!srf) return -3;
  if (n <= 0 || !srf->node0 || !srf->noden) return -4;
  const double ua = *srf->node0->u, ub = *srf->noden->u, va = *srf->node0->v, vb = *srf->noden->v;
  const double du = (ub - ua) / n, dv = (vb - va) / n;
  nu_list* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  for (int dir = 0; dir < 2; ++dir)
    for (int k = 0; k < n; ++k) {
      const double value = dir == 0 ? ua + k * du : va + k * dv;
      if (isSurface(X)) {
        nu_spline* bs = dir == 0 ? nu_bs_srf_u(value, srf, nullptr) : nu_bs_srf_v(value, srf, nullptr);
        if (bs) nu_add_link(list, O(bs), 1);
        continue;
      }
      for (nu_face* f : members(asFace(X))) {
        int status = 0;
        nu_curve* crv = dir == 0 ? nu_crv_uface(value, f->srf, f->ob, &status) : nu_crv_vface(value, f->srf, f->ob, &status);
        moveSplines(crv, list);
      }
    }
  if (list->length == 0) {
    nu_ob* empty = O(list);
    nu_delete(&empty);
    return -4;
  }
  *out = list;
  return 0;
}

int NUI_getNormalAtPoint(nu_ob* X, double u, double v, double* P, double* N)
{
  if (!X || !N) return -1;
  nu_surface* srf = surfaceOf(X);
  if (!srf) return 0;
  const bool face = isFace(X);
  if (face && !faceHolding(asFace(X), u, v)) return -4;
  const int r = P ? nu_eval2_0normal(u, v, O(srf), 0, P, N) : nu_eval2_normal(u, v, O(srf), 0, N);
  if (r < 0) return evalCode(face, P != nullptr);
  if (r > 0) return -evalCode(face, P != nullptr);
  return 0;
}

int NUI_getTangentAtPoint(nu_ob* X, double u, double v, double* P, double* Pu, double* Pv)
{
  if (!X || !Pu || !Pv) return -1;
  nu_surface* srf = surfaceOf(X);
  if (!srf) return 0;
  const bool face = isFace(X);
  if (face && !faceHolding(asFace(X), u, v)) return -4;
  double point[4] = {};
  if (nu_eval2_1(u, v, O(srf), P ? P : point, Pu, Pv) < 0) return evalCode(face, P != nullptr);
  return 0;
}

int NUI_getPointAtParameterValue(nu_ob* X, double a, double b, double* P)
{
  if (!X || !P) return -1;
  if (X->id == NU_SPLINE_ID) return nu_eval1_0(a, X, P) < 0 ? -2 : 0;
  if (isSurface(X)) return nu_eval2_0(a, b, X, P) < 0 ? -2 : 0;
  if (!isFace(X)) return -5;
  nu_face* f = faceHolding(asFace(X), a, b);
  if (!f) return -3;
  return nu_eval2_0(a, b, O(f->srf), P) < 0 ? -4 : 0;
}

int NUI_getSurfaceArea(nu_ob* X, double tol, double* area)
{
  if (!X || !area) return -1;
  *area = 0;
  if (isSurface(X)) return nu_area_srf(asSurface(X), tol, area) < 0 ? -2 : 0;
  if (!isFace(X)) return 0;
  for (nu_face* f : members(asFace(X))) {
    double a = 0, err = 0;
    if (nu_mp_area_fac(f, tol, 0.0, &a, &err) >= 0 && a > 0) *area += a;
  }
  return 0;
}

int NUI_isParameterValueActive(nu_ob* X, double u, double v, nu_face** F)
{
  if (isSurface(X)) return nu_q_srf_uv_act(asSurface(X), u, v) ? 1 : 0;
  if (!isFace(X)) return 0;
  nu_face* f = faceHolding(asFace(X), u, v);
  if (F) *F = f;
  return f ? 1 : 0;
}

int NUI_isPointOnSurface(nu_ob* X, const double* P, double tol)
{
  nu_surface* srf = surfaceOf(X);
  if (!srf || !P) return -1;
  double u = 0, v = 0;
  int status = 0;
  if (nu_pt_on_srf(srf, P, &u, &v, tol, &status) != 1) return -2;
  if (isFace(X) && !faceHolding(asFace(X), u, v)) return -2;
  return 0;
}
