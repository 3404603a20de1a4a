// Closest points on kernel objects for the class layer. The face search
// projects onto the face's surface first and falls back to the nearest
// trimming edge when the foot lies outside the face.
#include "nurbs/wrappers/object_closest_points.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/wrappers/object_evaluation.h"
#include "nurbs/wrappers/value_scratch.h"

#include <cmath>
#include <limits>

namespace zeNU {

namespace {

using namespace value_scratch;
using zeLinear::Point;
using zeLinear::Point2;

template <class Pt>
int closestOnCurve(nu_ob* ob, const Pt& P, double& t)
{
  Scratch point(nu_dim(ob), 1);
  load(P, point[0]);
  double found = t;
  const int r = jxw_clspt_crv(ob, point[0], 0, &found);
  if (r == 0) t = found;
  return r;
}

// The best trimming edge so far of the face search.
struct NearestTedge {
  nu_tedge* te = nullptr;
  double t = 0;
  double d2 = 0;
};

// Offers every tedge of the face that has a 3-D edge: the edge's closest
// point to P, kept when strictly nearer than the best so far.
void searchBoundaryTedges(nu_face* face, const double* P, NearestTedge& best)
{
  for (nu_boundary* loop : nu_ring::members(face->ob))
    for (nu_tedge* te : nu_ring::members(loop->te0)) {
      nu_ob* edge = nu_edge_of_te(te);
      if (!edge) continue;
      Scratch point(nu_dim(edge), 2);
      for (int k = 0; k < 3; ++k) point[0][k] = P[k];
      double t = 0;
      if (jxw_clspt_crv(edge, point[0], 0, &t) != 0) continue;
      if (nu_eval1_0(t, edge, point[1]) < 0) continue;
      const double d2 = nu_v_dist2(point[1], P, 3);
      if (!best.te || d2 < best.d2) best = {te, t, d2};
    }
}

// The (u, v) on the tedge's own surface at edge parameter t: the
// evaluation's degenerate flag (0 or 1), or -1 when it gives no (u, v).
int uvOnTedge(nu_tedge* te, double t, double* uv)
{
  const double unset = std::numeric_limits<double>::quiet_NaN();
  uv[0] = uv[1] = unset;
  int flag = 0;
  const int r = nu_eval_te(t, 0, te, 0, nullptr, uv, nullptr, nullptr, nullptr, &flag, nullptr);
  // A tedge without a parameter curve leaves the (u, v) unwritten.
  if (r != 0 || std::isnan(uv[0]) || std::isnan(uv[1])) return -1;
  return flag;
}

}  // namespace

int closestPoint(nu_spline* bs, const Point& P, double& t) { return closestOnCurve(O(bs), P, t); }
int closestPoint(nu_spline* bs, const Point2& P, double& t) { return closestOnCurve(O(bs), P, t); }
int closestPoint(nu_curve* crv, const Point2& P, double& t) { return closestOnCurve(O(crv), P, t); }

int closestPoint(nu_surface* srf, const Point& P, Point2& uv)
{
  if (!srf) return -1;
  Scratch point(nu_dim(O(srf)), 1);
  load(P, point[0]);
  double found[2] = {uv.x, uv.y};
  const int r = jxw_clspt_srf(srf, point[0], 0, found);
  if (r >= 0) uv = {found[0], found[1]};
  return r;
}

int closestPoint(nu_face* face, const Point& P, Point2& uv, nu_tedge** te, double* t)
{
  if (te) *te = nullptr;
  if (t) *t = 0;
  if (!face) return -1;
  Point2 foot;
  const int r = closestPoint(face->srf, P, foot);
  if (r != 0) return r;
  if (nu_q_f_uv_act(face, foot.x, foot.y, nullptr) != 0) {
    uv = foot;
    return 0;
  }
  const double point[3] = {P.x, P.y, P.z};
  NearestTedge best;
  searchBoundaryTedges(face, point, best);
  if (!best.te) return -1;
  if (te) *te = best.te;
  if (t) *t = best.t;
  double onEdge[2];
  const int flag = uvOnTedge(best.te, best.t, onEdge);
  if (flag == 0) uv = {onEdge[0], onEdge[1]};
  return flag;
}

bool closestPointNearUV(nu_surface* srf, Point& P, Point2& uv, double tol)
{
  if (!srf || !srf->node0 || !srf->noden || !srf->node0->u || !srf->node0->v || !srf->noden->u || !srf->noden->v)
    return false;
  const double k = NU_tol_knot;
  const double umin = *srf->node0->u, umax = *srf->noden->u;
  const double vmin = *srf->node0->v, vmax = *srf->noden->v;
  const double hu = (umax - umin) / 4 + k, hv = (vmax - vmin) / 4 + k;
  double lo[2] = {uv.x - hu, uv.y - hv}, hi[2] = {uv.x + hu, uv.y + hv};
  if (lo[0] < umin) lo[0] = umin - k;
  if (hi[0] > umax) hi[0] = umax + k;
  if (lo[1] < vmin) lo[1] = vmin - k;
  if (hi[1] > vmax) hi[1] = vmax + k;

  Scratch work(nu_dim(O(srf)), 2);
  load(P, work[0]);
  double u = uv.x, v = uv.y;
  const int converged = nu_cls_pt_srf_pbox(srf, work[0], &u, &v, lo, hi, work[1], tol);
  uv = {u, v};
  if (!converged) return false;

  bool snapped = true;
  if (u - umin < k)
    u = umin;
  else if (umax - u < k)
    u = umax;
  else
    snapped = false;
  if (v - vmin < k)
    v = vmin, snapped = true;
  else if (vmax - v < k)
    v = vmax, snapped = true;
  uv = {u, v};
  if (snapped)
    evaluate(srf, u, v, P);
  else
    store(work[1], P);
  return true;
}

bool closestPointNearUV(nu_face* face, Point& P, Point2& uv, double tol)
{
  return face && closestPointNearUV(face->srf, P, uv, tol);
}

bool closestFace(nu_face* face, const Point2& uv, nu_face*& out)
{
  out = nullptr;
  if (!face) return true;
  Point P;
  if (evaluate(face->srf, uv, P) < 0) return true;
  double best = std::numeric_limits<double>::max();
  for (nu_face* f : nu_ring::members(face)) {
    Point2 at;
    Point Q;
    if (closestPoint(f, P, at) != 0 || evaluate(face->srf, at, Q) < 0) continue;
    const double d2 = zeLinear::distance2(P, Q);
    if (d2 < best) {
      best = d2;
      out = f;
    }
  }
  return true;
}

}  // namespace zeNU
