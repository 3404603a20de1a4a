#include "nurbs/brep/tedge_division.h"

#include "nurbs/brep/edge_curve_ops.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/planar_parameters.h"
#include "nurbs/project/tedge_continuity.h"
#include "nurbs/project/tedge_parameter_maps.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>
#include <initializer_list>

namespace {

void release(nu_ob*& ob)
{
  if (ob) nu_delete(&ob);
  ob = nullptr;
}

// The curve split at t into first (before t) and second (kept in curve);
// false when t does not fall strictly inside, with curve untouched.
bool splitAt(nu_ob* curve, double t, nu_ob*& first)
{
  first = curve ? nu_divide1(curve, t) : nullptr;
  if (first && first != curve) return true;
  first = nullptr;
  return false;
}

// The two pedge parts of a side: the part staying with the tedge (the
// second in its own direction, the first when it runs reversed) and the
// part going to the new tedge.
struct Parts {
  nu_ob* stays = nullptr;
  nu_ob* moves = nullptr;
};

bool splitPedge(const nu_tedge* te, double s, Parts& parts)
{
  nu_ob* second = nu_copy(te->pedge);
  nu_ob* first = nullptr;
  if (!second || !splitAt(second, s, first)) {
    release(second);
    return false;
  }
  parts.stays = te->revedge ? first : second;
  parts.moves = te->revedge ? second : first;
  return true;
}

void releaseParts(Parts& p)
{
  release(p.stays);
  release(p.moves);
}

// The pedge parts matched to the edge's parts: F = [t0, t1] goes with the
// new tedge, E = [t2, t3] stays (negated and swapped on a reversed side).
void matchRanges(const nu_tedge* te, Parts& p, const double* f, const double* e)
{
  if (te->revedge) {
    jxw_edge_chv_ln(p.moves, -f[1], -f[0]);
    jxw_edge_chv_ln(p.stays, -e[1], -e[0]);
  } else {
    jxw_edge_chv_ln(p.moves, f[0], f[1]);
    jxw_edge_chv_ln(p.stays, e[0], e[1]);
  }
}

// The new tedge beside te: before it, or after it when te runs reversed.
nu_tedge* buildBeside(nu_tedge* te, nu_ob* edge, nu_ob* pedge, int gcon, nu_tedge* twin)
{
  nu_tedge* next = te->revedge ? te->next : te;
  nu_tedge* prev = te->revedge ? te : te->prev;
  return nu_bld_te(next, prev, te->owner, edge, te->e_tol, te->revedge, gcon, te->mono, pedge, te->pe_tol, twin);
}

// Snaps the junction of the pedge parts (first ends, second starts there)
// onto the surface point X of the edge at the division. 0, or the status
// of the plane computation.
int snapJunction(nu_tedge* te, const double* X, nu_ob* first, nu_ob* second)
{
  nu_face* face = nu_face_of_te(te);
  nu_surface* srf = face ? face->srf : nullptr;
  if (!srf) return 0;
  double uv[2] = {};
  int status = 0;
  if (nu_q_pln(srf)) {
    double P[3] = {}, A[3] = {}, B[3] = {}, N[3] = {};
    nu_srfdat data;
    nu_set_srfdat(srf, uv, P, A, B, N, nullptr, nullptr, &data);
    nu_srfd_init_pl(&data);
    nu_V_copy(X, P, 3);
    nu_pVofV_pl(&data, &status);
    if (status != 0) return status;
  } else {
    double start[3] = {}, d[2];
    if (nu_domain(second, d) != 0 || nu_eval1_0(d[0], second, start) < 0) return 0;
    uv[0] = start[0];
    uv[1] = start[1];
    if (!nu_cls_pt_srf_uv(srf, X, &uv[0], &uv[1], nullptr, 0.01 * NU_tol_dist)) return 0;
  }
  jxw_edge_set_end(first, 1, uv);
  jxw_edge_set_end(second, 0, uv);
  return 0;
}

}  // namespace

int nu_te_divide(nu_tedge* te, double t, int* status)
{
  *status = 0;
  if (!te) return 0;
  nu_ob* edge = nu_edge_of_te(te);
  if (!edge) return 0;
  nu_tedge* tw = te->twin && te->twin != te ? te->twin : nullptr;
  double s = 0, sTwin = 0;
  if (jxw_pedge_t_at_edge_t(te, t, &s, tw ? &sTwin : nullptr) != 0) {
    *status = 1;
    return 0;
  }
  nu_ob* E = nu_copy(edge);
  nu_ob* F = nullptr;
  if (!E) {
    *status = 1;
    return 0;
  }
  if (!splitAt(E, t, F)) {
    release(E);
    return 0;
  }
  Parts own, twin;
  if (!te->pedge || !splitPedge(te, s, own) || (tw && (!tw->pedge || !splitPedge(tw, sTwin, twin)))) {
    releaseParts(own);
    release(E);
    release(F);
    *status = 1;
    return 0;
  }
  double f[2], e[2];
  nu_domain(F, f);
  nu_domain(E, e);
  matchRanges(te, own, f, e);
  if (tw) matchRanges(tw, twin, f, e);

  const bool ownsEdge = te->edge != nullptr;
  nu_tedge* holder = ownsEdge ? te : tw;
  nu_delete(&holder->edge);
  holder->edge = E;
  nu_delete(&te->pedge);
  te->pedge = own.stays;
  te->gcon = -1;
  nu_tedge* made = buildBeside(te, ownsEdge ? F : nullptr, own.moves, -1, nullptr);
  if (tw) {
    nu_delete(&tw->pedge);
    tw->pedge = twin.stays;
    tw->gcon = -1;
    buildBeside(tw, ownsEdge ? nullptr : F, twin.moves, -1, made);
  }
  return 1;
}

int nu_te_div_cof(double t, nu_tedge* te, int* status)
{
  if (status) *status = 0;
  if (!te || !te->edge || !te->pedge) return 0;
  int ignored = 0;
  const int gcon = nu_gcon_of_te(te, &ignored);
  nu_ob* edgeRest = nu_copy(te->edge);
  nu_ob* pedgeRest = nu_copy(te->pedge);
  nu_ob* edgeFirst = nullptr;
  nu_ob* pedgeFirst = nullptr;
  const double s = te->revedge ? -t : t;
  if (!edgeRest || !pedgeRest || !splitAt(edgeRest, t, edgeFirst) || !splitAt(pedgeRest, s, pedgeFirst)) {
    release(edgeRest);
    release(pedgeRest);
    release(edgeFirst);
    return 0;
  }
  if (te->pe_tol > NU_tol_mach) {
    double X[4] = {};
    const int snap = nu_eval1_0(t, te->edge, X) < 0 ? 0 : snapJunction(te, X, pedgeFirst, pedgeRest);
    if (snap != 0) {
      if (status) *status = snap;
      for (nu_ob** ob : {&edgeRest, &pedgeRest, &edgeFirst, &pedgeFirst}) release(*ob);
      return 0;
    }
  }
  nu_delete(&te->edge);
  nu_delete(&te->pedge);
  te->edge = edgeRest;
  te->pedge = te->revedge ? pedgeFirst : pedgeRest;
  buildBeside(te, edgeFirst, te->revedge ? pedgeRest : pedgeFirst, gcon, nullptr);
  return 1;
}

double nu_face_calc_tolerance(nu_face* face, double tol)
{
  if (!face || !face->ob) return tol;
  nu_boundary* bnd = face->ob;
  do {
    nu_tedge* first = bnd->te0;
    nu_tedge* te = first;
    double start0[4] = {}, end[4] = {};
    bool haveEnd = false, haveStart0 = false;
    if (te) do {
        double d[2], S[4] = {};
        if (!te->pedge || nu_domain(te->pedge, d) != 0) return tol;
        const bool startOk = nu_eval1_0(d[0], O(te), S) >= 0;
        if (te == first) {
          nu_V_copy(S, start0, 3);
          haveStart0 = startOk;
        }
        if (haveEnd && startOk) {
          const double gap = nu_v_dist(end, S, 3);
          if (gap > tol) tol = 2 * gap;
        }
        haveEnd = nu_evalb1_0(d[1], O(te), end) >= 0;
        te = te->next;
      } while (te && te != first);
    if (haveEnd && haveStart0) {
      const double gap = nu_v_dist(end, start0, 3);
      if (gap > tol) tol = 2 * gap;
    }
    bnd = bnd->next;
  } while (bnd && bnd != face->ob);
  return tol;
}
