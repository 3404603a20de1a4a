#include "nurbs/brep/tedge_twin_overlap.h"

#include "nurbs/cci/same_curves.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/point_direction_edits.h"
#include "nurbs/project/boundary_preparation.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/point_on_curves.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/project/tedge_continuity.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

nu_curve* curveOf(nu_ob* ob) { return ob && ob->id == NU_CURVE_ID ? reinterpret_cast<nu_curve*>(ob) : nullptr; }

nu_surface* surfaceOf(const nu_tedge* te)
{
  nu_face* face = nu_face_of_te(te);
  return face ? face->srf : nullptr;
}

int flipnormOf(const nu_tedge* te)
{
  nu_face* face = nu_face_of_te(te);
  return face ? face->flipnorm : 0;
}

// The squared allowance 2 max(tol, own)^2, at least NU_tol_dist2 and
// NU_tol_mach10.
double allowance(double tol, double own)
{
  const double r = std::max(tol, own);
  return std::max({2 * r * r, NU_tol_dist2, NU_tol_mach10});
}

bool surfacePoint(nu_surface* srf, const double* uv, double* S)
{
  double P[4] = {};
  if (nu_eval2_0(uv[0], uv[1], O(srf), P) < 0) return false;
  nu_V_copy(P, S, 3);
  return true;
}

// --- splitting -----------------------------------------------------------

// A periodic curve clamped at both ends and marked closed, so that a point
// can be forced into it and it can be divided.
bool unwrapPeriodic(nu_curve* crv)
{
  if (nu_get_form_crv(crv) != 2) return true;
  if (nu_bs_mek(crv->bs0, -1) != 0 || nu_bs_mek(crv->bs0->prev, 1) != 0) return false;
  nu_set_form_crv_value(crv, 1);
  return true;
}

bool strictlyInside(nu_curve* crv, double t)
{
  double d[2];
  return nu_dom_def_crv(crv, d) == 0 && t > d[0] + NU_tol_knot && t < d[1] - NU_tol_knot;
}

// The part of crv before t, crv keeping the rest; null (crv unchanged)
// when nothing falls on one side.
nu_curve* divideAt(nu_curve* crv, double t)
{
  nu_curve* first = nu_crv_div(crv, t);
  if (first == crv) return nullptr;
  return first;
}

bool prepareForRays(nu_tedge* te, nu_surface* srf)
{
  if (!srf) return true;
  int status = 0;
  nu_tes_pre_bnd(te, te, srf, &status);
  return status == 0;
}

// --- pairing -------------------------------------------------------------

struct DivData {
  double t = 0;  // edge parameter of the cut
  double s = 0;  // pedge parameter
  double P[3] = {}, T[3] = {}, uv[2] = {}, duv[2] = {};
};

// One piece of a tedge between its edge's ends and its cuts, in edge
// order: the edge parameters and points at both ends, and the number of
// the matched piece of the other tedge (0 unmatched) with the deviation.
struct Piece {
  double t[2] = {};
  double P[2][3] = {};
  int twin = 0;
  double dev = 0;
};

struct Side {
  nu_tedge* te = nullptr;
  nu_curve* edge = nullptr;
  double dom[2] = {};
  double P[2][3] = {};  // edge start and end
  double T[2][3] = {};  // unit tangents there
  bool closed = false;
  std::vector<DivData> cuts;
  std::vector<Piece> pieces;
};

bool readEnds(Side& side)
{
  if (nu_dom_def_crv(side.edge, side.dom) != 0) return false;
  for (int k = 0; k < 2; ++k) {
    double P[4] = {}, T[4] = {};
    if (nu_eval1_0tk(side.dom[k], O(side.edge), k == 0 ? 1 : -1, P, T, nullptr) < 0) return false;
    nu_V_copy(P, side.P[k], 3);
    nu_V_copy(T, side.T[k], 3);
  }
  side.closed = nu_get_form_crv(side.edge) >= 1;
  return true;
}

// Runs forward along its edge in its face.
bool forward(const nu_tedge* te) { return te->revedge == flipnormOf(te); }

// The end k of `from` projected onto `onto`: a cut of onto when the foot
// lies within tol, strictly inside onto (not within NU_tol_dist of its
// ends), is a true foot and the tangents there are within 60 degrees; the
// cut's division data are computed. 1 a cut, 0 none, -1 the division data
// failed, -2 the search set *status.
int projectEnd(const Side& from, int k, Side& onto, int relation, double tol, int* status)
{
  if (k == 1 && from.closed) return 0;  // its start gives the same cut
  const double* X = from.P[k];
  double t = 0;
  int st = 0;
  const int found = nu_cls_pt_crv(onto.edge, X, &t, &st);
  if (st != 0) {
    if (status) *status = st;
    return -2;
  }
  if (!found) return 0;
  double F[4] = {}, TF[4] = {};
  if (nu_eval1_0tk(t, O(onto.edge), 1, F, TF, nullptr) < 0) return 0;
  const double dist = nu_v_dist(X, F, 3);
  if (dist > tol) return 0;
  if (nu_v_dist(F, onto.P[0], 3) < NU_tol_dist || nu_v_dist(F, onto.P[1], 3) < NU_tol_dist) return 0;
  double off[3];
  nu_V_AmB(X, F, off, 3);
  const bool foot = dist < NU_tol_dist || std::fabs(nu_v_dot(off, TF, 3)) < dist * NU_tol_ortho;
  if (!foot || std::fabs(nu_v_dot(from.T[k], TF, 3)) <= 0.5) return 0;
  if (onto.cuts.size() >= 2) return 0;
  DivData d;
  d.t = t;
  if (!nu_te_set_div_data(onto.te, t, relation, tol, X, from.T[k], &d.s, d.P, d.T, d.uv, d.duv, nullptr)) return -1;
  onto.cuts.push_back(d);
  return 1;
}

void makePieces(Side& side)
{
  std::vector<DivData> byT = side.cuts;
  std::sort(byT.begin(), byT.end(), [](const DivData& a, const DivData& b) { return a.t < b.t; });
  std::vector<double> ts{side.dom[0]};
  std::vector<const double*> ps{side.P[0]};
  for (const DivData& d : byT) {
    ts.push_back(d.t);
    ps.push_back(d.P);
  }
  ts.push_back(side.dom[1]);
  ps.push_back(side.P[1]);
  for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
    Piece p;
    p.t[0] = ts[i];
    p.t[1] = ts[i + 1];
    nu_V_copy(ps[i], p.P[0], 3);
    nu_V_copy(ps[i + 1], p.P[1], 3);
    side.pieces.push_back(p);
  }
}

// A copy of the edge's first spline cut to [a, b] (no cut within
// NU_tol_knot of its ends); null when nothing remains.
nu_spline* pieceSpline(nu_curve* edge, double a, double b)
{
  nu_spline* bs = edge->bs0;
  double d[2];
  if (!bs || nu_domain(O(bs), d) != 0) return nullptr;
  if (a < d[0] + NU_tol_knot) a = d[0];
  if (b > d[1] - NU_tol_knot) b = d[1];
  nu_ob* cut = nu_trim1(O(bs), a, b);
  return cut ? reinterpret_cast<nu_spline*>(cut) : nullptr;
}

bool curvesAgree(Side& p, const Piece& a, Side& q, const Piece& b, int expected, double tol, double* dev)
{
  nu_spline* sa = pieceSpline(p.edge, a.t[0], a.t[1]);
  nu_spline* sb = pieceSpline(q.edge, b.t[0], b.t[1]);
  bool agree = false;
  if (sa && sb) {
    int err = 0;
    double maxd = 0;
    const int dir = nu_bs_bs_max_d(sa, sb, tol, &maxd, &err);
    agree = err == 0 && dir == expected;
    *dev = maxd;
  }
  nu_db_bs(&sa);
  nu_db_bs(&sb);
  return agree;
}

bool endsMeet(const Piece& a, const Piece& b, bool sameWay, double tol)
{
  const int b0 = sameWay ? 0 : 1, b1 = 1 - b0;
  return nu_v_dist(a.P[0], b.P[b0], 3) <= tol && nu_v_dist(a.P[1], b.P[b1], 3) <= tol;
}

int matchPieces(Side& p, Side& q, int relation, double tol)
{
  int matched = 0;
  for (Piece& a : p.pieces)
    for (std::size_t j = 0; j < q.pieces.size(); ++j) {
      Piece& b = q.pieces[j];
      if (b.twin || !endsMeet(a, b, relation == 1, tol)) continue;
      double dev = 0;
      if (!curvesAgree(p, a, q, b, relation == 1 ? 1 : -1, tol, &dev)) continue;
      a.twin = static_cast<int>(j) + 1;
      a.dev = dev;
      b.twin = 1;
      ++matched;
      break;
    }
  return matched;
}

// Splits the side at its cuts in pedge order (the second cut falls on the
// tedge made by the first) and returns its pieces' tedges in edge order.
bool splitSide(Side& side, std::vector<nu_tedge*>& tedges, int* status)
{
  std::vector<DivData> bys = side.cuts;
  std::sort(bys.begin(), bys.end(), [](const DivData& a, const DivData& b) { return a.s < b.s; });
  nu_tedge* te = side.te;
  for (const DivData& d : bys) {
    int st = 0;
    nu_te_split_lr(te, d.s, d.t, d.uv, d.duv, d.duv, d.P, d.T, d.T, &st);
    if (st != 0) {
      if (status) *status = st;
      return false;
    }
    te = te->next;
  }
  tedges.clear();
  te = side.te;
  for (std::size_t k = 0; k <= bys.size(); ++k, te = te->next) tedges.push_back(te);
  if (side.te->revedge) std::reverse(tedges.begin(), tedges.end());
  return true;
}

int knotCount(nu_ob* edge)
{
  nu_curve* c = curveOf(edge);
  const nu_spline* bs = c ? c->bs0 : nullptr;
  return bs ? bs->n + 2 * bs->m - 1 : 0;
}

// 0 when below NU_tol_mach10, NU_tol_dist when below that.
double cleanTolerance(double v)
{
  if (v < NU_tol_mach10) return 0;
  return v < NU_tol_dist ? NU_tol_dist : v;
}

// Every stored knot of the curve's splines, once each, with its value.
std::vector<double*> storedKnots(nu_curve* crv)
{
  std::vector<double*> out;
  for (nu_spline* bs : nu_ring::members(crv->bs0)) {
    nu_cnode* n = bs->node0;
    while (n && n->prev) n = n->prev;
    for (; n; n = n->next)
      if (n->t && std::find(out.begin(), out.end(), n->t) == out.end()) out.push_back(n->t);
  }
  return out;
}

// X's pedge mapped onto Y's edge range: on a Bezier-span copy every
// interior knot becomes the parameter of Y's edge at X's old edge point
// there; when a knot is not found (or the map would not increase) the
// pedge's knots are mapped linearly instead.
void reparametrisePedge(nu_tedge* X, nu_tedge* Y, int R, double tol)
{
  nu_curve* pedge = curveOf(X->pedge);
  nu_curve* yEdge = curveOf(Y->edge);
  nu_ob* xEdge = X->edge;
  double range[2], old[2];
  if (!pedge || !yEdge || nu_dom_def_crv(yEdge, range) != 0 || nu_dom_def_crv(pedge, old) != 0) return;
  if (R) {
    const double b = range[0];
    range[0] = -range[1];
    range[1] = -b;
  }
  nu_curve* copy = nu_crv_copy(pedge, nullptr);
  bool ok = copy != nullptr;
  for (nu_spline* bs : ok ? nu_ring::members(copy->bs0) : std::vector<nu_spline*>{})
    if (nu_bs_Bez_spans(bs) != 0) ok = false;
  std::map<double, double> image;
  std::vector<double*> knots = ok ? storedKnots(copy) : std::vector<double*>{};
  for (double* k : knots) {
    const double w = *k;
    if (image.count(w)) continue;
    if (w <= old[0] + NU_tol_knot) {
      image[w] = range[0];
    } else if (w >= old[1] - NU_tol_knot) {
      image[w] = range[1];
    } else {
      double P[4] = {};
      nu_pt_on_hit hit{};
      if (!xEdge || nu_eval1_0(X->revedge ? -w : w, xEdge, P) < 0 ||
          nu_pt_on_crv_eps(P, yEdge, nullptr, tol, &hit) != 1) {
        ok = false;
        break;
      }
      const double t = hit.in_hit && hit.in_dist <= std::max(tol, NU_tol_dist) ? hit.in_t : hit.end_t;
      image[w] = R ? -t : t;
    }
  }
  double last = -HUGE_VAL;
  for (const auto& [w, v] : image) {
    if (!(v > last)) ok = false;
    last = v;
  }
  if (ok) {
    for (double* k : knots) *k = image[*k];
    nu_set_form_crv_invalid(copy);
    nu_boxdel(O(copy));
    nu_ob* gone = X->pedge;
    nu_delete(&gone);
    X->pedge = O(copy);
    return;
  }
  nu_db_crv(&copy);
  nu_crv_chv_ln(pedge, range[0], range[1]);
}

// Makes the two pieces (a of p, b of q) twins with the deviation e.
void makeTwins(nu_tedge* a, nu_tedge* b, double e, double tol)
{
  a->twin = b;
  b->twin = a;
  const bool aExact = a->e_tol < NU_tol_mach10, bExact = b->e_tol < NU_tol_mach10;
  nu_tedge* X = aExact != bExact ? (aExact ? b : a) : (knotCount(b->edge) >= knotCount(a->edge) ? b : a);
  nu_tedge* Y = X == a ? b : a;
  X->e_tol += Y->e_tol + e;
  X->pe_tol += Y->e_tol + e;
  for (double* v : {&X->e_tol, &X->pe_tol, &Y->e_tol, &Y->pe_tol}) *v = cleanTolerance(*v);
  const int yBackward = Y->revedge != flipnormOf(Y) ? 1 : 0;
  const int R = yBackward == flipnormOf(X) ? 1 : 0;
  reparametrisePedge(X, Y, R, tol);
  X->revedge = R;
  nu_delete(&X->edge);
  X->gcon = Y->gcon = -1;
  int status = 0;
  nu_gcon_of_te(X, &status);
}

}  // namespace

int nu_te_set_div_data(nu_tedge* te, double t, int keep, double tol, const double* P, const double* T,
                       double* s_out, double* P_out, double* T_out, double* uv_out, double* duv_out, int* status)
{
  if (status) *status = 0;
  nu_surface* srf = te ? surfaceOf(te) : nullptr;
  if (!srf || !te->pedge || !P || !T) return 0;
  const double s = te->revedge ? -t : t;
  double uv[3] = {};
  if (nu_eval1_0(s, te->pedge, uv) < 0 || jxw_clspt_srf(srf, P, 20, uv) < 0) return 0;
  double S[3];
  if (!surfacePoint(srf, uv, S)) return 0;
  const double L = allowance(tol, te->e_tol);
  if (nu_v_dist2(P, S, 3) > L) return 0;
  double s2 = s;
  if (jxw_clspt_crv(te->pedge, uv, 20, &s2) != 0) return 0;
  double w[3] = {}, S2[3];
  if (nu_eval1_0(s2, te->pedge, w) < 0 || !surfacePoint(srf, w, S2)) return 0;
  const double H = allowance(tol, te->pe_tol);
  if (!(nu_v_dist2(S2, S, 3) <= H || nu_v_dist2(S2, P, 3) <= H + L)) return 0;
  *s_out = s2;
  nu_V_copy(P, P_out, 3);
  if (keep == 1)
    nu_V_copy(T, T_out, 3);
  else
    nu_V_neg(T, T_out, 3);
  double Tp[3];
  if (te->revedge)
    nu_V_neg(T_out, Tp, 3);
  else
    nu_V_copy(T_out, Tp, 3);
  uv_out[0] = w[0];
  uv_out[1] = w[1];
  return jxw_pullback_P_and_T(P, Tp, srf, 20, uv_out, duv_out) >= 0 ? 1 : 0;
}

void nu_te_split_lr(nu_tedge* te, double s, double t, const double* uv, const double* duv1, const double* duv2,
                    const double* P, const double* T1, const double* T2, int* status)
{
  *status = 1;
  nu_curve* pedge = te ? curveOf(te->pedge) : nullptr;
  nu_curve* edge = te ? curveOf(te->edge) : nullptr;
  if (!pedge || !edge || !unwrapPeriodic(pedge) || !unwrapPeriodic(edge)) return;
  if (nu_crv_mod_ptdir(pedge, &s, uv, duv1, duv2) != 0 || nu_crv_mod_ptdir(edge, &t, P, T1, T2) != 0) return;
  const double ta = te->revedge ? -s : s;
  double dom[2];
  if (nu_dom_def_crv(edge, dom) != 0 || !strictlyInside(edge, t) || !strictlyInside(pedge, s)) return;
  nu_curve* pedgeFirst = divideAt(pedge, s);
  if (!pedgeFirst) return;
  nu_curve* edgeFirst = divideAt(edge, t);
  if (!edgeFirst) {
    // Put the pedge back together rather than leave the tedge half cut.
    nu_crv_combine(pedgeFirst, pedge);
    te->pedge = O(pedgeFirst);
    nu_db_crv(&pedge);
    return;
  }
  nu_curve* keptEdge = te->revedge ? edge : edgeFirst;
  nu_curve* movedEdge = te->revedge ? edgeFirst : edge;
  if (std::fabs(t - ta) > NU_tol_knot) {
    if (te->revedge) {
      nu_crv_chv_ln(keptEdge, ta, dom[1]);
      nu_crv_chv_ln(movedEdge, dom[0], ta);
    } else {
      nu_crv_chv_ln(keptEdge, dom[0], ta);
      nu_crv_chv_ln(movedEdge, ta, dom[1]);
    }
  }
  te->edge = O(keptEdge);
  te->pedge = O(pedgeFirst);
  nu_tedge* made = nu_bld_te(te->next, te, te->owner, O(movedEdge), te->e_tol, te->revedge, te->gcon, te->mono,
                             O(pedge), te->pe_tol, nullptr);
  nu_surface* srf = surfaceOf(te);
  if (!prepareForRays(te, srf) || !prepareForRays(made, srf)) return;
  for (nu_tedge* x : {te, made}) {
    nu_set_form_crv_value(curveOf(x->edge), 0);
    nu_set_form_crv_value(curveOf(x->pedge), 0);
  }
  *status = 0;
}

int nu_te_twin_overlap(nu_tedge* p, nu_tedge* q, double tol, int* status)
{
  if (status) *status = 0;
  if (!p || !q || p == q) return 0;
  Side sp, sq;
  sp.te = p;
  sq.te = q;
  sp.edge = curveOf(p->edge);
  sq.edge = curveOf(q->edge);
  if (!sp.edge || !sq.edge || !p->pedge || !q->pedge || !readEnds(sp) || !readEnds(sq)) return 0;
  const int relation = forward(p) != forward(q) ? 1 : -1;
  for (int k = 0; k < 2; ++k) {
    if (projectEnd(sq, k, sp, relation, tol, status) < 0) return 0;
    if (projectEnd(sp, k, sq, relation, tol, status) < 0) return 0;
  }
  makePieces(sp);
  makePieces(sq);
  const int matched = matchPieces(sp, sq, relation, tol);
  if (matched == 0) return 0;
  std::vector<nu_tedge*> pt, qt;
  if (!splitSide(sp, pt, status) || !splitSide(sq, qt, status)) return 0;
  for (std::size_t i = 0; i < sp.pieces.size(); ++i)
    if (sp.pieces[i].twin)
      makeTwins(pt[i], qt[static_cast<std::size_t>(sp.pieces[i].twin - 1)], sp.pieces[i].dev, tol);
  return matched;
}
