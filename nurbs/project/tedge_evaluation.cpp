// Trimming-edge evaluation: one trusted description of the tedge's curve,
// the others reconciled with it in the 3-D edge's normal plane.

#include "nurbs/project/tedge_evaluation.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/derivative_rules.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/project/plane_iterations.h"
#include "nurbs/project/tedge_parameter_maps.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A derivative chain of up to four 3-D records in local storage.
struct Chain {
  nu_cpoint records[4];
  double v[4][3] = {};
  nu_cpoint* head = nu_set_cpn(records, &v[0][0], 3, 3);
};

// A surface derivative table of total order up to 3, as evaluator nodes and
// as the 5 x 5 pointer table the derivative rules read.
struct SurfaceTable {
  nu_spts3 spts;
  nu_snode* node = nu_init_spts3(&spts);
  double* ptr[25] = {};
  SurfaceTable()
  {
    for (int total = 0, q = 0; total <= 3; ++total)
      for (int i = total; i >= 0; --i) ptr[5 * i + (total - i)] = spts.P[q++];
  }
  bool eval(nu_surface* srf, const double* uv, int order)
  {
    order = std::max(order, 1);
    return nu_eval_srf(uv[0], uv[1], order, order, srf, node) >= 0;
  }
  const double* point() const { return spts.P[0]; }
};

enum Side { Own = 0, Twin = 1 };

struct Evaluation {
  double t;
  int nd;
  nu_tedge* te;
  int* flag;
  int* err;
  double* uvOut[2];
  double* tOut[2];
  Evaluation(double t_, int nd_, nu_tedge* te_, int* flag_, int* err_, double* uv, double* uvTwin, double* tPe,
             double* tPeTwin)
      : t(t_), nd(nd_), te(te_), flag(flag_), err(err_), uvOut{uv, uvTwin}, tOut{tPe, tPeTwin}
  {
  }
  bool uvDone[2] = {false, false};
  bool tDone[2] = {false, false};
  // Step E: the edge's derivatives at t (records 0 .. frameOrder) and its
  // unit tangent.
  Chain edge;
  int frameOrder = -1;
  double tangent[3] = {};
  // The edge-to-pedge mapping per side, computed once.
  bool mapped[2] = {false, false};
  double mapping[2] = {};
  Chain result;

  nu_tedge* sideTedge(Side s) const { return s == Own ? te : te->twin; }
  nu_surface* surface(Side s) const
  {
    nu_tedge* x = sideTedge(s);
    return x ? nu_srf_of_face(nu_face_of_te(x)) : nullptr;
  }
  nu_ob* pedge(Side s) const
  {
    nu_tedge* x = sideTedge(s);
    return x ? x->pedge : nullptr;
  }
  bool hasSide(Side s) const { return pedge(s) && surface(s); }

  void storeParameter(Side s, double value)
  {
    if (tOut[s] && !tDone[s]) *tOut[s] = value;
    tDone[s] = true;
  }
  void storeUV(Side s, const double* uv)
  {
    if (uvOut[s] && !uvDone[s]) uvOut[s][0] = uv[0], uvOut[s][1] = uv[1];
    uvDone[s] = true;
  }
  bool wanted(Side s) const { return (tOut[s] && !tDone[s]) || (uvOut[s] && !uvDone[s]); }
};

// Step E: the edge at t with order derivatives (reusing an evaluation of at
// least that order) and its unit tangent. 0; -1 without an edge or when
// the evaluation fails; -2 (and *err) for a vanishing tangent.
int edgeFrame(Evaluation& e, int order)
{
  order = std::max(order, 1);
  if (e.frameOrder >= order) return 0;
  nu_ob* edge = nu_edge_of_te(e.te);
  if (!edge) return -1;
  double* out[4] = {e.edge.v[0], e.edge.v[1], e.edge.v[2], e.edge.v[3]};
  if (nu_eval1_n(e.t, edge, 1, order, out) < 0) return -1;
  int zero = 0;
  nu_V_unit(e.edge.v[1], e.tangent, 3, &zero);
  if (zero != 0) {
    *e.err = zero;
    return -2;
  }
  e.frameOrder = order;
  return 0;
}

// The pedge parameter of side s that the edge parameter maps to; without a
// usable mapping the edge parameter itself (negated on a reversed side).
double mappedParameter(Evaluation& e, Side s)
{
  if (e.mapped[s]) return e.mapping[s];
  double value = 0;
  const int r = jxw_pedge_t_at_edge_t(e.te, e.t, s == Own ? &value : nullptr, s == Twin ? &value : nullptr);
  nu_tedge* side = e.sideTedge(s);
  e.mapping[s] = r == 0 ? value : (side && side->revedge == 1 ? -e.t : e.t);
  e.mapped[s] = true;
  return e.mapping[s];
}

int evalPedge(nu_ob* pedge, double s, int nd, Chain& out)
{
  double* slots[3] = {out.v[0], out.v[1], out.v[2]};
  return nu_eval1_n(s, pedge, 1, nd, slots) < 0 ? -1 : 0;
}

// Step R: the mapped pedge parameter of side s moved until its surface
// point lies in the edge's normal plane (step E done); t' and its (u, v).
int reconcile(Evaluation& e, Side s, double* tp, double* uv)
{
  nu_surface* srf = e.surface(s);
  nu_ob* pedge = e.pedge(s);
  if (!srf || !pedge) return -1;
  double x = mappedParameter(e, s);
  bool placed = false;
  if (nu_id_object(pedge) == NU_CURVE_ID) {
    nu_x_pecrv_pln_it(srf, reinterpret_cast<nu_curve*>(pedge), &x, e.edge.v[0], e.tangent, uv, nullptr,
                      NU_tol_dist);
    placed = true;
  } else if (nu_id_object(pedge) == NU_SPLINE_ID) {
    placed = nu_x_pebs_pln_it(srf, reinterpret_cast<nu_spline*>(pedge), &x, e.edge.v[0], e.tangent, uv, nullptr,
                              NU_tol_dist) > 0;
  }
  if (!placed) {
    double c[3] = {};
    if (nu_eval1_0(x, pedge, c) < 0) return -1;
    uv[0] = c[0], uv[1] = c[1];
  }
  *tp = x;
  return 0;
}

// Modes 2 and 3: the surface point of the pedge, derivatives along t' or,
// in the negative form, along the edge parameter.
int pedgeMode(Evaluation& e, Side s, bool negative)
{
  nu_surface* srf = e.surface(s);
  nu_ob* pedge = e.pedge(s);
  if (!srf || !pedge) return -1;
  const bool reconciling = negative && nu_edge_of_te(e.te);
  double tp = e.t, uvR[2];
  if (reconciling) {
    if (const int r = edgeFrame(e, e.nd + 1)) return r;
    if (reconcile(e, s, &tp, uvR) != 0) return -1;
    e.storeParameter(s, tp);
    e.storeUV(s, uvR);
  }
  Chain c;
  SurfaceTable S;
  if (evalPedge(pedge, tp, e.nd, c) != 0 || !S.eval(srf, c.v[0], e.nd)) return -1;
  if (!reconciling) {
    nu_D2_crv_srf(c.head, S.ptr, e.result.head, e.nd, 3);
    return 0;
  }
  Chain along;
  nu_D2_crv_srf(c.head, S.ptr, along.head, e.nd, 3);
  int status = 0;
  nu_D_cv_prj_cv(along.head, e.edge.head, e.result.head, e.nd, 3, 1, &status);
  if (status != 0) *e.flag = status;
  return 0;
}

// Modes 4 and 5: the foot of the edge point on the side's surface and the
// derivatives of the edge's normal projection there.
int projectionMode(Evaluation& e, Side s)
{
  nu_surface* srf = e.surface(s);
  if (!srf || !e.pedge(s)) return -1;
  if (const int r = edgeFrame(e, e.nd + 1)) return r;
  double tp = 0, uv[2];
  if (reconcile(e, s, &tp, uv) != 0) return -1;
  e.storeParameter(s, tp);
  double foot[3];
  nu_cls_pt_srf_uv(srf, e.edge.v[0], &uv[0], &uv[1], foot, -NU_tol_dist);
  e.storeUV(s, uv);
  SurfaceTable S;
  if (!S.eval(srf, uv, e.nd + 1)) return -1;
  if (nu_D_prj_cv_sf_nm(e.edge.head, S.ptr, nullptr, e.result.head, nullptr, e.nd) == 0) {
    // A singular projection: the foot point without derivatives.
    *e.flag = 1;
    nu_V_copy(S.point(), e.result.v[0], 3);
    for (int k = 1; k <= e.nd; ++k) nu_V_zero(e.result.v[k], 3);
  }
  return 0;
}

// Mode 6: both (u, v) on the common point of the surfaces in the edge's
// normal plane; the point itself from the mode the tedge would get if its
// faces met tangentially.
int intersectionMode(Evaluation& e, nu_cpoint* P)
{
  if (!e.hasSide(Own) || !e.hasSide(Twin)) return -1;
  if (const int r = edgeFrame(e, e.nd + 1)) return r;
  double t0 = 0, t1 = 0, uv0[2], uv1[2];
  if (reconcile(e, Own, &t0, uv0) != 0 || reconcile(e, Twin, &t1, uv1) != 0) return -1;
  e.storeParameter(Own, t0);
  e.storeParameter(Twin, t1);
  nu_x_sspl_itr(e.surface(Own), e.surface(Twin), uv0, uv1, e.edge.v[0], e.tangent, NU_tol_dist);
  e.storeUV(Own, uv0);
  e.storeUV(Twin, uv1);
  const int gcon = e.te->gcon;
  e.te->gcon = 1;
  int mode = -nu_def_tedge(e.te);
  e.te->gcon = gcon;
  if (mode == -6 || mode == 0) mode = -4;
  return nu_eval_te(e.t, e.nd, e.te, mode, P, nullptr, nullptr, nullptr, nullptr, e.flag, e.err);
}

// The outputs not produced by the mode: pedge parameters by step R, (u, v)
// by the mapping refined towards the result point.
int remainingOutputs(Evaluation& e)
{
  for (Side s : {Own, Twin}) {
    if (!e.tOut[s] || e.tDone[s] || !e.hasSide(s)) continue;
    if (!nu_edge_of_te(e.te)) {
      e.storeParameter(s, mappedParameter(e, s));
      continue;
    }
    if (const int r = edgeFrame(e, 1)) return r;
    double tp = 0, uv[2];
    if (reconcile(e, s, &tp, uv) != 0) return -1;
    e.storeParameter(s, tp);
  }
  for (Side s : {Own, Twin}) {
    if (!e.uvOut[s] || e.uvDone[s] || !e.hasSide(s)) continue;
    double c[3] = {}, foot[3];
    if (nu_eval1_0(mappedParameter(e, s), e.pedge(s), c) < 0) return -1;
    nu_cls_pt_srf_uv(e.surface(s), e.result.v[0], &c[0], &c[1], foot, -NU_tol_dist);
    e.storeUV(s, c);
  }
  return 0;
}

void copyResult(const Chain& result, nu_cpoint* P, int nd)
{
  for (int k = 0; k <= nd && P; ++k, P = P->next)
    if (P->P) nu_V_copy(result.v[k], P->P, 3);
}

}  // namespace

int nu_eval_te(double t, int nd, nu_tedge* te, int mode, nu_cpoint* P, double* uv, double* uv_twin,
               double* t_pe, double* t_pe_twin, int* flag, int* err)
{
  int localFlag = 0, localErr = 0;
  if (!flag) flag = &localFlag;
  if (!err) err = &localErr;
  *flag = 0;
  if (mode < -6 || mode > 6) {
    *flag = 3;
    return 3;
  }
  if (!te) return -1;
  if (!P) nd = 0;
  nd = std::clamp(nd, 0, 2);
  if (mode == 0) mode = -nu_def_tedge(te);
  Evaluation e(t, nd, te, flag, err, uv, uv_twin, t_pe, t_pe_twin);
  int r = -1;
  switch (std::abs(mode)) {
  case 1: {
    nu_ob* edge = nu_edge_of_te(te);
    double* out[3] = {e.result.v[0], e.result.v[1], e.result.v[2]};
    r = edge && nu_eval1_n(t, edge, 1, nd, out) >= 0 ? 0 : -1;
    break;
  }
  case 2:
  case 3:
    r = pedgeMode(e, std::abs(mode) == 2 ? Own : Twin, mode < 0);
    break;
  case 4:
  case 5:
    r = projectionMode(e, std::abs(mode) == 4 ? Own : Twin);
    break;
  case 6:
    return intersectionMode(e, P);
  }
  if (r != 0) return r;
  if (e.wanted(Own) || e.wanted(Twin)) r = remainingOutputs(e);
  if (r != 0) return r;
  copyResult(e.result, P, nd);
  return 0;
}
