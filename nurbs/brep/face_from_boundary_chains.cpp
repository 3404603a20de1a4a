// Boundaries of the face-from-boundary fit: the pieces of each boundary
// chained end to end, their evaluation along the chain and the analysis of
// the corners between them.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/brep/face_from_boundary_internal.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/lsq_alloc.h"
#include "nurbs/curves/multi_spline_curves.h"

#include <cmath>

using nu_lsq::al;

namespace {

void clear_piece(nu_ffb_piece* pc)
{
  *pc = nu_ffb_piece{};
  pc->cls = -99;
  pc->rev = -99;
  pc->bkind = -99;
  pc->t0 = pc->t1 = -99.0;
  for (double& b : pc->B) b = -99.0;
  nu_ffb_smp& s = pc->smp;
  s.w0 = s.dtol = s.atol = s.frac = -99.0;
}

// An owned copy of a one-parameter object as a curve: a curve is copied, a
// spline copied into a new curve; null for anything else.
nu_curve* curve_copy_of(nu_ob* ob)
{
  if (!ob) return nullptr;
  if (ob->id == NU_CURVE_ID) return nu_crv_copy(reinterpret_cast<nu_curve*>(ob), nullptr);
  if (ob->id == NU_SPLINE_ID) {
    nu_ob* bs = nu_copy(ob);
    if (!bs) return nullptr;
    nu_curve* crv = nu_crv_bs(reinterpret_cast<nu_spline*>(bs));
    if (!crv) nu_delete(&bs);
    return crv;
  }
  return nullptr;
}

// Step 1: the pieces' objects and curve copies. 0, or 1 for an object of
// another class or a tedge without a 3-D curve.
int copy_objects(nu_ffb_bnd* b)
{
  for (int i = 0; i < b->nobj; ++i) {
    nu_ffb_piece* pc = &b->pcs[i];
    nu_ob* ob = b->objs[i];
    int cls = ob ? ob->id : 0;
    if (cls != NU_CURVE_ID && cls != NU_TEDGE_ID) return 1;
    if (cls == NU_TEDGE_ID) {
      // A tedge is evaluated over its face: it needs its pcurve and surface.
      const nu_tedge* te = reinterpret_cast<const nu_tedge*>(ob);
      if (!nu_pedge_of_te(te) || !nu_srf_of_face(nu_face_of_te(te))) return 1;
    }
    pc->obj = ob;
    pc->cls = cls;
    pc->crv = cls == NU_CURVE_ID ? curve_copy_of(ob) : curve_copy_of(nu_edge_of_te(reinterpret_cast<nu_tedge*>(ob)));
    if (!pc->crv) return 1;
  }
  return 0;
}

bool same_point(const double* a, const double* b) { return nu_v_dist2(a, b, 3) <= NU_tol_dist2; }

// Step 2: orientation along the chain. 0, or 2 when the pieces do not
// chain end to end.
int orient_pieces(nu_ffb_bnd* b)
{
  double s[3], e[3], end[3];
  auto ends = [&](int i, double* ps, double* pe) {
    nu_set_pt_soe_crv(b->pcs[i].crv, 0, ps);
    nu_set_pt_soe_crv(b->pcs[i].crv, 1, pe);
  };
  if (b->nobj == 1) {
    b->pcs[0].rev = 0;
    return 0;
  }
  double s1[3], e1[3];
  ends(0, s, e);
  ends(1, s1, e1);
  if (same_point(e, s1) || same_point(e, e1)) {
    b->pcs[0].rev = 0;
    nu_V_copy(e, end, 3);
  } else if (same_point(s, s1) || same_point(s, e1)) {
    b->pcs[0].rev = 1;
    nu_V_copy(s, end, 3);
  } else {
    return 2;
  }
  for (int i = 1; i < b->nobj; ++i) {
    ends(i, s, e);
    if (same_point(s, end)) {
      b->pcs[i].rev = 0;
      nu_V_copy(e, end, 3);
    } else if (same_point(e, end)) {
      b->pcs[i].rev = 1;
      nu_V_copy(s, end, 3);
    } else {
      return 2;
    }
  }
  return 0;
}

// Steps 3 and 4: reversed copies, domains and end data.
void end_data(nu_ffb_bnd* b)
{
  for (int i = 0; i < b->nobj; ++i) {
    nu_ffb_piece* pc = &b->pcs[i];
    if (pc->rev == 1) nu_crv_rev_dir(pc->crv);
    double dom[2];
    nu_dom_def_crv(pc->crv, dom);
    pc->t0 = dom[0];
    pc->t1 = dom[1];
    bool te = pc->cls == NU_TEDGE_ID;
    nu_ffb_pc_eval(pc, pc->t0, pc->P0, pc->T0, te ? pc->N0 : nullptr);
    nu_ffb_pc_eval(pc, pc->t1, pc->P1, pc->T1, te ? pc->N1 : nullptr);
  }
}

// |a x b| for 3-vectors.
double cross_len(const double* a, const double* b)
{
  double X[3];
  nu_V_AxB(a, b, X);
  return nu_v_len(X, 3);
}

}  // namespace

int nu_ffb_bnd_pieces(nu_ffb_bnd* b)
{
  if (!b || b->nobj < 1 || !b->objs) return 1;
  b->pcs = al<nu_ffb_piece>(b->nobj);
  if (!b->pcs) return 1;
  for (int i = 0; i < b->nobj; ++i) clear_piece(&b->pcs[i]);
  int status = copy_objects(b);
  if (status == 0) status = orient_pieces(b);
  if (status != 0) return status;
  end_data(b);
  b->cstop = nu_ffb_corners(b);
  return 0;
}

int nu_ffb_pc_eval(const nu_ffb_piece* pc, double t, double* P, double* T, double* N)
{
  double s = pc->rev == 1 ? -t : t;
  // One-sided evaluation from inside the oriented piece at its ends.
  int side = t >= pc->t1 ? -1 : 1;
  if (pc->rev == 1) side = -side;
  double Tl[3] = {0, 0, 0};
  int status = 0;
  if (pc->cls == NU_CURVE_ID) {
    double Pl[3];
    status = nu_eval1_0tk(s, pc->obj, side, Pl, Tl, nullptr);
    if (P) nu_V_copy(Pl, P, 3);
    if (N) nu_V_zero(N, 3);
  } else {
    const nu_tedge* te = reinterpret_cast<const nu_tedge*>(pc->obj);
    nu_ob* pedge = nu_pedge_of_te(te);
    nu_surface* srf = nu_srf_of_face(nu_face_of_te(te));
    if (!pedge || !srf) return -1;
    double f = te->revedge ? -s : s;
    int pside = te->revedge ? -side : side;
    double uv[2], d[2];
    double* derivs[2] = {uv, d};
    status = nu_eval1_n(f, pedge, pside, 1, derivs);
    double Sp[3], Su[3], Sv[3], Nl[3];
    if (nu_eval2_1normal(uv[0], uv[1], O(srf), 1, Sp, Su, Sv, Nl) < 0) status = -1;
    if (P) nu_V_copy(Sp, P, 3);
    if (N) nu_V_copy(Nl, N, 3);
    nu_V_aApbB(d[0], Su, d[1], Sv, Tl, 3);
    nu_V_norm(Tl, 3);
    if (te->revedge) nu_V_neg(Tl, Tl, 3);
  }
  if (pc->rev == 1) nu_V_neg(Tl, Tl, 3);
  if (T) nu_V_copy(Tl, T, 3);
  return status < 0 ? -1 : 0;
}

int nu_ffb_corners(nu_ffb_bnd* b)
{
  int np = b->nobj;
  nu_ffb_piece* pc = b->pcs;
  int nc = nu_v_dist(pc[0].P0, pc[np - 1].P1, 3) <= NU_tol_dist ? np : np - 1;
  for (int c = 0; c < nc; ++c) {
    nu_ffb_piece& a = pc[c];
    nu_ffb_piece& n = pc[(c + 1) % np];
    double X[3];
    nu_V_AxB(a.T1, n.T0, X);
    double len = nu_v_len(X, 3);
    if (len > 0.01) {
      a.bkind = 0;
      nu_V_aA(1.0 / len, X, a.B, 3);
    } else {
      a.bkind = 1;
      nu_V_zero(a.B, 3);
    }
    bool ta = a.cls == NU_TEDGE_ID, tn = n.cls == NU_TEDGE_ID;
    bool mismatch = false;
    if (ta && tn)
      mismatch = cross_len(a.N1, n.N0) > 0.01;
    else if (ta && a.bkind == 0)
      mismatch = cross_len(a.N1, a.B) > 0.01;
    else if (tn && a.bkind == 0)
      mismatch = cross_len(n.N0, a.B) > 0.01;
    if (mismatch) return c;
  }
  return -1;
}

int nu_ffb_bndry_init(nu_ffb* ffb, int nbnd, const int* nobj, nu_ob*** objs, const int* trim, const double* w,
                      const double* dens, const double* dtol, const double* atol)
{
  if (!ffb) return 1;
  if (nbnd <= 0) {
    ffb->nbnd = 0;
    return 0;
  }
  if (!nobj || !objs) return 1;
  ffb->bnd = al<nu_ffb_bnd>(nbnd);
  if (!ffb->bnd) return 1;
  for (int i = 0; i < nbnd; ++i) {
    ffb->bnd[i] = nu_ffb_bnd{};
    ffb->bnd[i].cstop = -1;
  }
  ffb->nbnd = nbnd;
  for (int i = 0; i < nbnd; ++i) {
    nu_ffb_bnd& b = ffb->bnd[i];
    b.objs = objs[i];
    b.nobj = nobj[i];
    b.trim = trim ? trim[i] : 1;
    b.w = w ? w[i] : 1.0;
    b.dtol = dtol && dtol[i] >= NU_tol_mach ? dtol[i] : 1000.0 * NU_tol_dist;
    b.atol = atol && atol[i] >= NU_tol_mach ? atol[i] : 0.001745;
    b.dens = dens && dens[i] >= NU_tol_dist ? dens[i] : 0.5 / std::sqrt(b.dtol);
    int status = nu_ffb_bnd_pieces(&b);
    // Later boundaries keep no pieces; the record releases what is there.
    if (status != 0) return status;
  }
  return 0;
}
