#include "nurbs/brep/tedge_face_intersection.h"

#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/tedge_boundary_crossings.h"
#include "nurbs/brep/tedge_face_data.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/cci/curve_surface_points.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/brep_navigation.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/project/surface_point_measures.h"
#include "nurbs/project/tedge_evaluation.h"
#include "nurbs/ssi/point_overlap.h"
#include "nurbs/ssi/singular_points.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kUnset = NU_TEFX_PARAM_UNSET;
constexpr int kOpen = 100;

using Ring = std::vector<nu_tefxdp*>;

bool planar(const nu_surface* s) { return s && (s->stype == NU_PLANE || s->stype == NU_PLNQUAD); }

double diagonal2(nu_face* f)
{
  nu_mmbox* b = nu_box(O(f));
  if (!nu_q_box_valid(b)) return 0;
  return nu_v_dist2(b->max, b->min, 3);
}

std::vector<nu_tefxd*> records(nu_tefxdp* p) { return nu_ring::members(p->fxl); }

void freeRing(Ring& r)
{
  for (nu_tefxdp* p : r) nu_db_tefxdp(&p);
  r.clear();
}

// Takes a delivered ring apart into its points, each alone.
Ring split(nu_tefxdp* ring)
{
  Ring out = nu_ring::members(ring);
  for (nu_tefxdp* p : out) p->next = p->prev = p;
  return out;
}

nu_tefxdp* join(Ring& r)
{
  nu_tefxdp* first = nullptr;
  for (nu_tefxdp* p : r) nu_ring::appendToRing(first, p);
  r.clear();
  return first;
}

// Moves q's records after p's and frees q.
void absorb(nu_tefxdp* p, nu_tefxdp*& q)
{
  nu_tefxd* first = q->fxl;
  q->fxl = nullptr;
  for (nu_tefxd* r : nu_ring::members(first)) nu_ring::appendToRing(p->fxl, r);
  nu_db_tefxdp(&q);
}

void dropRecord(nu_tefxdp* p, nu_tefxd* r)
{
  nu_tefxd* first = p->fxl;
  nu_ring::leaveRing(r, &first);
  p->fxl = first;
  nu_dal_mem(reinterpret_cast<void**>(&r), sizeof(nu_tefxd));
}

struct Context {
  nu_tedge* te;        // the tedge under test
  nu_tedge* holder;    // the tedge holding the 3-D edge
  nu_ob* edge;
  nu_face* face;
  nu_face* own;        // te's face, null outside a boundary
  nu_face* twin;       // the twin's face
  double dom[2];       // the edge's domain
  double eps;
};

// -- hits: the points of the curve/surface intersection, one record each.
int sideOfHit(int value, int parallel, int flip)
{
  if (value == 1 || value == -1) return (parallel ? 2 : 1) * (flip ? -value : value);
  return value == 0 ? 3 : 0;
}

Ring pointsFromHits(const Context& c, nu_xcs_header* h)
{
  Ring out;
  for (nu_csxd_eps* x : nu_ring::members(h->data)) {
    double uv4[4] = {kUnset, kUnset, kUnset, kUnset};
    nu_tefxd* r = nu_bld_tefxd(nullptr, c.face, x->uv, NU_TEFX_CODE_UNSET, NU_TEFX_CODE_UNSET,
                               sideOfHit(x->from, x->parallel, c.face->flipnorm),
                               sideOfHit(x->to, x->parallel, c.face->flipnorm), nu_bte_undetermined(), kUnset);
    out.push_back(nu_bld_tefxdp(nullptr, -999, x->C, uv4, x->t, kUnset, kUnset, nullptr, r));
  }
  return out;
}

// -- coincidence: with no crossing at all, whether the tedge merely stays
// near the surface on one side (2), lies on it (1), or neither (0).
bool noCrossing(const Ring& r)
{
  for (nu_tefxdp* p : r)
    for (int s : {p->fxl->side_b, p->fxl->side_a})
      if (s != 0 && s != 3 && s != 4) return false;
  return true;
}

int coincidence(const Context& c, Ring& r)
{
  if (!noCrossing(r)) return 0;
  int within = 0, sign = 0;
  bool agree = true;
  for (std::size_t i = 0; i < r.size(); ++i) {
    nu_tefxdp* p = r[i];
    double Q[3] = {};
    int err = 0;
    nu_md_pt_te_it(p->P, c.holder, 10, c.dom, &p->t, Q, &err);
    double S[3] = {}, N[3] = {}, u = p->fxl->uv[0], v = p->fxl->uv[1];
    int st = 0;
    const double dist = nu_dm_pt_srf_uv(c.face->srf, Q, S, &u, &v, NU_tol_dist, &st);
    double d = dist;
    if (nu_eval_srf_0_n(u, v, c.face->srf, S, N) >= 0) {
      double D[3];
      nu_V_AmB(Q, S, D, 3);
      if (nu_v_dot(D, N, 3) < 0) d = -d;
    }
    if (c.face->flipnorm) d = -d;
    p->fxl->uv[0] = u;
    p->fxl->uv[1] = v;
    p->fxl->bdist = d;
    const int s = d > 0 ? 1 : d < 0 ? -1 : 0;
    nu_tefxdp* prev = r[(i + r.size() - 1) % r.size()];
    nu_tefxdp* next = r[(i + 1) % r.size()];
    if (std::fabs(d) <= NU_tol_dist) {
      ++within;
      if (d != 0) {
        if (p->fxl->side_b) prev->fxl->side_a = 3;
        if (p->fxl->side_a) next->fxl->side_b = 3;
      }
    } else {
      if (p->fxl->side_b) prev->fxl->side_a = 2 * s;
      if (p->fxl->side_a) next->fxl->side_b = 2 * s;
      if (sign && s && s != sign) agree = false;
      if (s) sign = s;
    }
  }
  if (within == static_cast<int>(r.size())) return 1;
  return within == 0 && agree ? 2 : 0;
}

// -- refine: the point moved onto both objects, its parameters on the
// tedge's own pedge and its twin's, and the faces' tangency there.
bool meets(const double* Q, const double* S) { return nu_v_dist(Q, S, 3) <= NU_tol_dist; }

void refinePoint(const Context& c, nu_tefxdp* p)
{
  nu_tefxd* r = p->fxl;
  double t = p->t, u = r->uv[0], v = r->uv[1];
  double sdom[4] = {};
  nu_domain(O(c.face->srf), sdom);
  const double ur[2] = {sdom[0], sdom[2]}, vr[2] = {sdom[1], sdom[3]};
  if (nu_def_tedge(c.holder) != 1) {
    double Q[3] = {}, S[3] = {}, Su[3], Sv[3], T[3] = {};
    nu_eval1_0tk(t, c.edge, 1, Q, T, nullptr);
    nu_eval_srf_1(u, v, c.face->srf, S, Su, Sv);
    double n[3];
    nu_V_AxB(Su, Sv, n);
    const bool nearlyTangent =
        std::fabs(nu_v_dot(n, T, 3)) < nu_v_len1(T, 3) * nu_v_len1(n, 3) * NU_tol_dist;
    const bool atEnd = std::fabs(t - c.dom[0]) < 10 * NU_tol_knot || std::fabs(t - c.dom[1]) < 10 * NU_tol_knot;
    if (nearlyTangent || !(atEnd && meets(Q, S))) {
      double tm = t, um = u, vm = v, Qm[3], Sm[3];
      int err = 0;
      const bool md = nu_md_te_srf_it(c.holder, c.face->srf, 10, c.dom, ur, vr, &tm, &um, &vm, Qm, Sm, &err) != 0 &&
                      err == 0 && meets(Qm, Sm);
      double te = t, ue = u, ve = v, Qe[3], Se[3];
      err = 0;
      const bool ex = nearlyTangent &&
                      nu_ext_te_srf_it(c.holder, c.face->srf, 10, c.dom, ur, vr, &te, &ue, &ve, Qe, Se, &err) != 0 &&
                      err == 0 && meets(Qe, Se);
      if (ex && (!md || nu_v_dist2(Se, p->P, 3) < nu_v_dist2(Sm, p->P, 3))) {
        t = te, u = ue, v = ve;
      } else if (md) {
        t = tm, u = um, v = vm;
      }
    }
  }
  p->t = t;
  r->uv[0] = u;
  r->uv[1] = v;
  double nF[3] = {};
  nu_eval_srf_0_n(u, v, c.face->srf, p->P, nF);
  if (!c.own) {
    p->uv[0] = p->uv[1] = p->uv_tw[0] = p->uv_tw[1] = p->pt = p->pt_tw = kUnset;
    r->tan = r->tan_tw = NU_TEFX_CODE_UNSET;
  } else {
    // The point's parameters are those of the tedge holding the edge (the
    // tedge it is entered under) and of that tedge's twin.
    nu_face* own = c.holder == c.te ? c.own : c.twin;
    nu_face* twin = c.holder == c.te ? c.twin : c.own;
    double pt = c.holder->revedge ? -t : t, pt_tw = kUnset;
    nu_eval_te(t, 0, c.holder, 0, nullptr, p->uv, twin ? p->uv_tw : nullptr, &pt, twin ? &pt_tw : nullptr,
               nullptr, nullptr);
    p->pt = pt;
    p->pt_tw = twin ? pt_tw : 0;
    double X[3] = {}, n[3] = {};
    r->tan = nu_eval_srf_0_n(p->uv[0], p->uv[1], own->srf, X, n) >= 0 ? nu_ff_tan(c.face, r->uv, nF, own, p->uv, n)
                                                                       : 0;
    if (twin && nu_eval_srf_0_n(p->uv_tw[0], p->uv_tw[1], twin->srf, X, n) >= 0)
      r->tan_tw = nu_ff_tan(c.face, r->uv, nF, twin, p->uv_tw, n);
    else
      r->tan_tw = twin ? 0 : NU_TEFX_CODE_UNSET;
  }
  p->piece = nullptr;
  r->bte = nullptr;
}

// -- vertices: points near an end of the edge move onto it.
void setParameter(const Context& c, nu_tefxdp* p, double t)
{
  p->t = t;
  p->pt = c.holder->revedge ? -t : t;
  if (c.te->twin) p->pt_tw = -p->pt;
}

// The edge point at t when it lies within NU_tol_dist of P.
bool edgePointNear(nu_ob* edge, double t, const double* P, double* E)
{
  return edge && nu_eval1_0(t, edge, E) >= 0 && nu_v_dist(E, P, 3) < NU_tol_dist;
}

void snapToEnds(const Context& c, Ring& r)
{
  const double tk = 1000 * NU_tol_knot;
  for (nu_tefxdp* p : r) {
    bool moved = false;
    for (double end : {c.dom[0], c.dom[1]}) {
      double E[3] = {};
      if (!moved && std::fabs(p->t - end) < tk && edgePointNear(c.edge, end, p->P, E)) {
        nu_V_copy(E, p->P, 3);
        setParameter(c, p, end);
        moved = true;
      }
    }
    // Else onto a vertex of the face's boundary tedge through the point.
    nu_tefxd* x = p->fxl;
    double bd[2] = {};
    if (moved || !x->bte || !nu__te_edge_domain(x->bte, bd)) continue;
    const double b = std::fabs(x->bt - bd[0]) < tk ? bd[0] : std::fabs(x->bt - bd[1]) < tk ? bd[1] : kUnset;
    double E[3] = {};
    if (b != kUnset && edgePointNear(nu_edge_of_te(x->bte), b, p->P, E)) {
      nu_V_copy(E, p->P, 3);
      x->bt = b;
    }
  }
}

// Of two points at one place the one lying on the edge stays (then the
// one on a boundary tedge of the face, then the nearer to its edge point);
// of two off the edge the one on no boundary tedge (then the nearer).
void dropNearDuplicates(const Context& c, Ring& r)
{
  double sdom[4] = {};
  nu_domain(O(c.face->srf), sdom);
  const double fu = 0.2 * (sdom[2] - sdom[0]), fv = 0.2 * (sdom[3] - sdom[1]);
  auto gap = [&c](nu_tefxdp* p) {
    double E[3] = {};
    return nu_eval1_0(p->t, c.edge, E) >= 0 ? nu_v_dist(E, p->P, 3) : 1e300;
  };
  for (std::size_t i = 0; i + 1 < r.size();) {
    nu_tefxdp *m = r[i], *n = r[i + 1];
    if (nu_v_dist(m->P, n->P, 3) >= NU_tol_dist || std::fabs(m->t - n->t) >= NU_tol_dist ||
        std::fabs(m->fxl->uv[0] - n->fxl->uv[0]) >= fu || std::fabs(m->fxl->uv[1] - n->fxl->uv[1]) >= fv) {
      ++i;
      continue;
    }
    const double gm = gap(m), gn = gap(n);
    const bool onM = gm < NU_tol_dist, onN = gn < NU_tol_dist;
    const bool bm = m->fxl->bte != nullptr, bn = n->fxl->bte != nullptr;
    bool keepM;
    if (onM != onN) keepM = onM;
    else if (bm != bn) keepM = onM ? bm : !bm;
    else keepM = gm <= gn;
    if (keepM) {
      if (n->fxl->side_a) m->fxl->side_a = n->fxl->side_a;
      nu_db_tefxdp(&n);
      r.erase(r.begin() + static_cast<long>(i) + 1);
    } else {
      if (m->fxl->side_b) n->fxl->side_b = m->fxl->side_b;
      nu_db_tefxdp(&m);
      r.erase(r.begin() + static_cast<long>(i));
    }
  }
}

void vertices(const Context& c, Ring& r)
{
  snapToEnds(c, r);
  dropNearDuplicates(c, r);
}

// -- duplicates: consecutive points at one place become one; records of
// one point at one place on the face become one.
void mergeConsecutive(Ring& r)
{
  for (std::size_t i = 0; i + 1 < r.size();) {
    nu_tefxdp *p = r[i], *q = r[i + 1];
    if (nu_v_dist(p->P, q->P, 3) >= NU_tol_dist || std::fabs(p->t - q->t) >= NU_tol_dist) {
      ++i;
      continue;
    }
    p->vid = std::max(p->vid, q->vid);
    nu_tefxd *pr = p->fxl, *qr = q->fxl;
    if (pr->bte && qr->bte && qr->bte != nu_bte_undetermined()) {
      double d[2] = {};
      if (nu__te_edge_domain(qr->bte, d) && (std::fabs(qr->bt - d[0]) < NU_tol_knot || std::fabs(qr->bt - d[1]) < NU_tol_knot)) {
        nu_V_copy(q->P, p->P, 3);
        nu_V_copy(q->aux, p->aux, 3);
        p->t = q->t;
        p->pt = q->pt;
        p->pt_tw = q->pt_tw;
      }
    }
    absorb(p, q);
    r.erase(r.begin() + static_cast<long>(i) + 1);
  }
}

void mergeSide(nu_tefxd* r, nu_tefxd* s, int nu_tefxd::*side)
{
  if (r->*side == 4) return;
  if (s->*side == 4 || s->*side == 3 || r->*side == kOpen) {
    r->*side = s->*side;
    if (r->*side == 4) {
      r->bte = s->bte;
      r->bt = s->bt;
    }
  }
}

void mergeRecords(nu_tefxdp* p)
{
  std::vector<nu_tefxd*> rs = records(p);
  for (std::size_t i = 0; i < rs.size(); ++i) {
    if (!rs[i]) continue;
    for (std::size_t j = i + 1; j < rs.size(); ++j) {
      nu_tefxd *r = rs[i], *s = rs[j];
      if (!s || nu_v_dist(r->uv, s->uv, 2) >= NU_tol_dist) continue;
      if (!r->bte) {
        r->bte = s->bte;
        r->bt = s->bt;
      }
      mergeSide(r, s, &nu_tefxd::side_b);
      mergeSide(r, s, &nu_tefxd::side_a);
      dropRecord(p, s);
      rs[j] = nullptr;
    }
  }
}

// -- classify: each record against the face's trimmed region; the point's
// score keeps the best class.
void classify(const Context& c, Ring& r)
{
  for (nu_tefxdp* p : r) {
    bool onBoundary = false;
    for (nu_tefxd* x : records(p)) {
      int k = 0, warn = 0;
      double Q[3] = {}, bt = 0, tp = 0, dist = 0;
      nu_tedge* bte = nullptr;
      nu_act_pt_face(c.face, x->uv, c.eps, &k, Q, &bte, &bt, &tp, &dist, &warn);
      x->bdist = dist;
      if (k == 1 || k == -1) {
        x->bte = bte;
        x->bt = bt;
        onBoundary = true;
      } else {
        x->bte = nullptr;
        x->bt = kUnset;
      }
      p->vid = std::max(p->vid, k - 4);
    }
    if (!onBoundary) continue;
    for (nu_tefxd* x : records(p))
      if (!x->bte && p->fxl->next != p->fxl) dropRecord(p, x);
  }
}

// -- boundary pass: the tedge's crossings with the face's boundary merged
// into the points found inside.
bool matchRecord(const nu_tefxd* a, const nu_tefxd* b, const double* f)
{
  return std::fabs(a->uv[0] - b->uv[0]) < f[0] && std::fabs(a->uv[1] - b->uv[1]) < f[1];
}

// Points at one place a little apart along the tedge (a tenth of its
// domain): the one on the face's boundary, else the higher score, stays.
void dropAlongTedge(const Context& c, Ring& r)
{
  const double g = 0.1 * (c.dom[1] - c.dom[0]);
  for (std::size_t i = 0; i + 1 < r.size();) {
    nu_tefxdp *X = r[i], *Y = r[i + 1];
    if (nu_v_dist(X->P, Y->P, 3) >= NU_tol_dist || std::fabs(X->t - Y->t) > g) {
      ++i;
      continue;
    }
    const bool bx = X->fxl->bte != nullptr, by = Y->fxl->bte != nullptr;
    const bool keepY = (by && (!bx || Y->vid >= X->vid)) || (!bx && !by && Y->vid >= X->vid);
    if (keepY) {
      Y->fxl->side_b = X->fxl->side_b;
      nu_db_tefxdp(&X);
      r.erase(r.begin() + static_cast<long>(i));
    } else {
      X->fxl->side_a = Y->fxl->side_a;
      nu_db_tefxdp(&Y);
      r.erase(r.begin() + static_cast<long>(i) + 1);
    }
  }
}

bool boundaryPass(const Context& c, Ring& r, int* status)
{
  nu_tefxdp* got = nullptr;
  int flag = 0;
  if (nu_x_te_bnd_eps(c.te, c.face, c.eps, &got, &flag, status) != 0) return false;
  Ring b = split(got);
  if (b.empty()) return true;
  vertices(c, b);
  double sdom[4] = {};
  nu_domain(O(c.face->srf), sdom);
  const double f[2] = {0.01 * (sdom[2] - sdom[0]), 0.01 * (sdom[3] - sdom[1])};
  if (r.empty()) {
    r = b;
    mergeConsecutive(r);
  } else if (b.size() == 1 && b[0]->fxl->side_b == 4 && b[0]->fxl->side_a == 4) {
    freeRing(r);
    r = b;
  } else {
    for (nu_tefxdp*& o : b) {
      for (nu_tefxdp* v : r) {
        if (std::fabs(o->t - v->t) > NU_tol_dist) continue;
        nu_tefxd* m = nullptr;
        for (nu_tefxd* x : records(v))
          if (!m && matchRecord(x, o->fxl, f)) m = x;
        if (!m) continue;
        v->vid = 2;
        nu_tefxd* ob = o->fxl;
        if (ob->side_b != 4) ob->side_b = m->side_b;
        if (ob->side_a != 4) ob->side_a = m->side_a;
        // o's record takes the matched record's place in v's ring.
        o->fxl = nullptr;
        ob->next = m->next;
        ob->prev = m->prev;
        if (m->next == m) {
          ob->next = ob->prev = ob;
        } else {
          m->prev->next = ob;
          m->next->prev = ob;
        }
        if (v->fxl == m) v->fxl = ob;
        m->next = m->prev = m;
        nu_dal_mem(reinterpret_cast<void**>(&m), sizeof(nu_tefxd));
        nu_db_tefxdp(&o);
        break;
      }
    }
    for (nu_tefxdp* o : b) {
      if (!o) continue;
      auto at = std::find_if(r.begin(), r.end(), [o](const nu_tefxdp* v) { return v->t >= o->t; });
      r.insert(at, o);
    }
  }
  for (nu_tefxdp* p : r) {
    if (p->vid >= 1) continue;
    for (nu_tefxd* x : records(p))
      if (x->bte && std::fabs(x->bdist) > NU_tol_dist) {
        x->bte = nullptr;
        x->bt = kUnset;
      }
  }
  mergeConsecutive(r);
  for (nu_tefxdp* p : r) {
    mergeRecords(p);
    for (nu_tefxd* x : records(p)) {
      if (x->side_b == kOpen) x->side_b = 3;
      if (x->side_a == kOpen) x->side_a = 3;
    }
  }
  dropAlongTedge(c, r);
  for (nu_tefxdp* p : r)
    if (p->vid == 2) p->vid = 1;
  // A piece said to lie on the surface between two points must lie inside
  // the face there too.
  for (std::size_t i = 0; i + 1 < r.size(); ++i) {
    nu_tefxdp *p = r[i], *q = r[i + 1];
    if (p->fxl->side_a != 3) continue;
    double M[3] = {}, uv[2] = {0.5 * (p->fxl->uv[0] + q->fxl->uv[0]), 0.5 * (p->fxl->uv[1] + q->fxl->uv[1])};
    if (nu_eval1_0(0.5 * (p->t + q->t), c.edge, M) < 0) continue;
    double S[3] = {};
    nu_cls_pt_srf_uv(c.face->srf, M, &uv[0], &uv[1], S, NU_tol_dist);
    int k = 0;
    nu_act_pt_face(c.face, uv, c.eps, &k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (k < -1) {
      for (nu_tefxd* x : records(p)) x->side_a = 0;
      for (nu_tefxd* x : records(q)) x->side_b = 0;
    }
  }
  return true;
}

// -- end codes: nothing beyond the edge's ends; crossings where a face of
// the tedge is tangent to the face become touches.
void endCodes(const Context& c, Ring& r)
{
  if (r.empty()) return;
  for (int end = 0; end < 2; ++end) {
    nu_tefxdp* p = end == 0 ? r.front() : r.back();
    const bool atEnd = std::fabs(p->t - c.dom[end]) < NU_tol_knot;
    for (nu_tefxd* x : records(p)) {
      int& s = end == 0 ? x->side_b : x->side_a;
      if (atEnd || s == kOpen || (x->bte && std::abs(s) >= 3)) s = 0;
    }
  }
  for (nu_tefxdp* p : r)
    for (nu_tefxd* x : records(p))
      if (std::abs(x->tan) == 1 || std::abs(x->tan_tw) == 1) {
        if (std::abs(x->side_b) == 1) x->side_b *= 2;
        if (std::abs(x->side_a) == 1) x->side_a *= 2;
      }
}

void generalPath(const Context& c, nu_tefxdp** result, int* status)
{
  nu_xcs_header* h = nu_bld_csxh_eps(c.edge, O(c.face->srf), c.holder->e_tol + c.eps, nullptr);
  int st = 0;
  nu_x_crv_srf_eps(h, &st);
  if (st != 0 || !h->data) {
    if (st && status) *status = st;
    nu_db_csxh_eps(&h);
    return;
  }
  bool lies = false;
  for (nu_csxd_eps* x : nu_ring::members(h->data)) lies = lies || x->from == 0 || x->to == 0;
  nu_thin_Hcs(h);
  Ring r = pointsFromHits(c, h);
  nu_db_csxh_eps(&h);
  if (coincidence(c, r) == 2) {
    freeRing(r);
    return;
  }
  for (nu_tefxdp* p : r) refinePoint(c, p);
  vertices(c, r);
  mergeConsecutive(r);
  for (nu_tefxdp* p : r) mergeRecords(p);
  classify(c, r);
  if (lies && !boundaryPass(c, r, status)) {
    freeRing(r);
    return;
  }
  for (std::size_t i = 0; i < r.size();) {
    if (r[i]->vid < -5) {
      nu_db_tefxdp(&r[i]);
      r.erase(r.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  endCodes(c, r);
  for (nu_tefxdp* p : r) p->vid = 0;
  *result = join(r);
}

// -- singular: a tedge collapsed to a pole of its surface meets the face
// where intersection branches of the two surfaces leave the pole.
nu_spline* singleSpline(nu_ob* ob)
{
  if (!ob || ob->id != NU_CURVE_ID) return nullptr;
  nu_curve* crv = reinterpret_cast<nu_curve*>(ob);
  return crv->nbs == 1 ? crv->bs0 : nullptr;
}

// Whether a branch leaving the pole at an end of the pole side runs into
// the face: the face lies left of the neighbouring tedge meeting that end,
// so a branch direction duv (in the surface's parameters) right of the
// neighbour's pcurve tangent leaves the face there. At a seam the same
// branch is found at both ends of the side and enters the face at only
// one of them. A neighbour without a pcurve decides nothing.
bool entersFace(nu_tedge* neighbour, bool atItsEnd, const double* duv)
{
  double d[2] = {}, P[2] = {}, a[2] = {};
  if (!neighbour || !neighbour->pedge || nu_domain(neighbour->pedge, d) != 0 ||
      nu_eval1_0tk(atItsEnd ? d[1] : d[0], neighbour->pedge, atItsEnd ? -1 : 1, P, a, nullptr) < 0)
    return true;
  return a[0] * duv[1] - a[1] * duv[0] >= 0;
}

void singularPath(const Context& c, int side, const double* Q, nu_tefxdp** result, int* code, int* status)
{
  if (!c.face->srf) {
    *code = 91;
    return;
  }
  double uvF[2] = {}, S[3] = {};
  int st = 0;
  if (!nu_cls_pt_srf(c.face->srf, Q, uvF, &st)) {
    if (st) *code = 92;
    return;
  }
  if (nu_eval_srf_0(uvF[0], uvF[1], c.face->srf, S) < 0 || nu_v_dist(S, Q, 3) > c.eps) return;
  int k = 0, warn = 0;
  nu_tedge* bte = nullptr;
  double bt = kUnset, tp = 0, bdist = 0;
  if (nu_act_pt_face(c.face, uvF, c.eps, &k, nullptr, &bte, &bt, &tp, &bdist, &warn) == 0 || k == 0 || k == 4) {
    *code = 92;
    return;
  }
  if (k == -3 || k == -4) return;
  nu_surface* own = c.own ? c.own->srf : nullptr;
  nu_spline* pe = singleSpline(c.te->pedge);
  if (!own || !pe || pe->rat != 0 || pe->n != 1 || pe->m != 1) {
    nu_error(7396, 1, 904, 2, status);
    return;
  }
  const int w = side % 2 == 0 ? 1 : 0;  // the side's varying parameter: v for even sides, u for odd
  double sdom[4] = {};
  nu_domain(O(own), sdom);
  const double h0 = sdom[w], h1 = sdom[2 + w];
  double pd[2] = {}, A[2] = {}, B[2] = {};
  nu_domain(c.te->pedge, pd);
  nu_eval1_0(pd[0], c.te->pedge, A);
  nu_eval1_0(pd[1], c.te->pedge, B);
  const bool backwards = side > 2;
  double m0 = backwards ? B[w] : A[w], m1 = backwards ? A[w] : B[w];
  const double cw = (h1 - h0) * NU_tol_knot;
  // The pcurve's parameter must be the side's own parameter.
  if (std::fabs(pd[0] - m0) > cw + NU_tol_knot || std::fabs(pd[1] - m1) > cw + NU_tol_knot) {
    nu_error(7396, 1, 904, 2, status);
    return;
  }
  const double lo = std::max(h0, m0 - cw), hi = std::min(h1, m1 + cw);
  nu_find_snode(uvF[0], uvF[1], c.face->srf);
  int err = 0;
  nu_xss_sing_pt* list = nu_xss_at_singA(own, side - 1, c.face->srf, uvF[0], uvF[1], &err);
  if (err) {
    nu_db_xss_sing_pt_lst(&list);
    *code = 93;
    return;
  }
  std::vector<nu_xss_sing_pt*> used;
  for (nu_xss_sing_pt* b = list; b;) {
    nu_xss_sing_pt* next = b->next;
    const double wv = b->uvA[w];
    // A root on a knot of the side comes from the spans on both sides of it.
    const bool repeated = !used.empty() && std::fabs(used.back()->uvA[w] - wv) <= cw + NU_tol_knot &&
                          nu_v_dot(used.back()->dir, b->dir, 3) > NU_tol_parall;
    const double sp = backwards ? m1 + m0 - wv : wv;
    const bool enters = sp < m0 + cw   ? entersFace(c.te->prev, true, b->duvA)
                        : sp > m1 - cw ? entersFace(c.te->next, false, b->duvA)
                                       : true;
    if (b->kind == 1 && wv >= lo && wv <= hi && !repeated && enters) {
      used.push_back(b);
      // Detach: the point owns its record from here on.
      if (b->prev) b->prev->next = b->next;
      if (b->next) b->next->prev = b->prev;
      if (list == b) list = b->next;
      b->next = b->prev = nullptr;
    }
    b = next;
  }
  nu_db_xss_sing_pt_lst(&list);
  if (backwards) std::reverse(used.begin(), used.end());
  Ring r;
  for (nu_xss_sing_pt* b : used) {
    const double s = backwards ? m1 + m0 - b->uvA[w] : b->uvA[w];
    int sb = b->signA_before, sa = b->signA_after;
    if (backwards) std::swap(sb, sa);
    double uv4[4] = {b->uvA[0], b->uvA[1], kUnset, kUnset};
    nu_tefxd* x = nu_bld_tefxd(nullptr, c.face, uvF, 0, 0, sb, sa, k >= 3 ? nullptr : bte, k >= 3 ? kUnset : bt);
    x->bdist = k >= 3 ? 1 : bdist;
    nu_V_copy(b->auxB, x->sdir, 3);
    nu_tefxdp* p = nu_bld_tefxdp(nullptr, 0, Q, uv4, s, s, kUnset, nullptr, x);
    p->sing = b;
    nu_V_copy(b->dir, p->sdir, 3);
    r.push_back(p);
  }
  *result = join(r);
}

}  // namespace

int nu_ff_tan(nu_face* A, const double* uvA, const double* nA, nu_face* B, const double* uvB, const double* nB)
{
  if (!A || !B || !uvA || !uvB || !nA || !nB) return 0;
  double x[3];
  nu_V_AxB(nA, nB, x);
  const double c = nu_v_len2(x, 3);
  const double diag = std::min(diagonal2(A), diagonal2(B));
  const bool tangent = diag > 0 ? c <= NU_tol_dist2 / diag : c <= NU_tol_dist2;
  double d = nu_v_dot(nA, nB, 3);
  if ((A->flipnorm != 0) != (B->flipnorm != 0)) d = -d;
  if (!tangent) return 0;
  if (planar(A->srf) && planar(B->srf)) return d > NU_tol_parall ? 2 : d < -NU_tol_parall ? -2 : 0;
  const int s = d > 0 ? 1 : -1;
  int err = 0;
  return nu_xss_q_ov_pt(uvA, A->srf, uvB, B->srf, NU_tol_dist, &err) ? 2 * s : s;
}

void nu_x_te_face_eps(nu_tedge* te, nu_face* face, double eps, nu_tefxdp** result, int* code, int* status)
{
  if (result) *result = nullptr;
  if (code) *code = 0;
  int localCode = 0;
  if (!code) code = &localCode;
  if (!te || !face || !result) {
    *code = 1;
    return;
  }
  Context c{};
  c.te = te;
  c.face = face;
  c.eps = std::max(eps, NU_tol_dist);
  c.own = te->owner ? nu_face_of_te(te) : nullptr;
  c.twin = c.own && te->twin ? nu_face_of_te(te->twin) : nullptr;
  c.edge = nu_edge_of_te(te);
  if (!c.edge) {
    double Q[3] = {};
    const int side = nu_q_te_sing(te, 0, Q);
    if (side > 0) singularPath(c, side, Q, result, code, status);
    return;
  }
  c.holder = te->edge ? te : te->twin;
  if (!face->srf || nu_domain(c.edge, c.dom) != 0) return;
  generalPath(c, result, status);
}
