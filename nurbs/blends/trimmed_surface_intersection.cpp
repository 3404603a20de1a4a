// Trimmed-surface intersection by curve triples: the surface curves, the
// combination of the two faces' crossing lists, the keep modes, the
// conversion into tedge lists and the edges lying on the other surface.

#include "nurbs/blends/trimmed_surface_intersection.h"

#include "nurbs/brep/crossing_records.h"
#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/tedge_lists.h"
#include "nurbs/cci/curve_surface_intersection.h"
#include "nurbs/cci/curve_surface_points.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/ring_records.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/project/curve_pullback.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/ssi/surface_intersection.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// A curve triple: the 3-D curve and its pcurves on faces A and B, owned.
struct Triple {
  nu_curve* crv = nullptr;
  nu_curve* pcrvA = nullptr;
  nu_curve* pcrvB = nullptr;
};

void freeTriples(std::vector<Triple>& triples)
{
  for (Triple& t : triples) {
    nu_db_crv(&t.crv);
    nu_db_crv(&t.pcrvA);
    nu_db_crv(&t.pcrvB);
  }
  triples.clear();
}

namespace codes {

// The piece code of both faces from each face's code (1 inside, 0 along
// the boundary, -1 outside).
int combined(int codeA, int codeB)
{
  if (codeA == -1 || codeB == -1) return -1;
  return codeB + 2 * codeA;
}

// The kept (1), boundary (0, mode 4 only) or dropped (-1) code of a
// combined code.
int keep(int mode, int code)
{
  switch (mode) {
    case 0: return code == 3 ? 1 : -1;
    case 1: return code == 3 || code == 2 ? 1 : -1;
    case 2: return code == 3 || code == 1 ? 1 : -1;
    case 4: return code == 2 || code == 3 ? 1 : code == 0 || code == 1 ? 0 : -1;
    default: return code == -1 ? -1 : 1;
  }
}

// Every piece's combined code (in to) recoded by the mode; the ends get
// from -2 and to 2 and every from follows its predecessor's to.
void recode(nu_2cvxbnd* list, int mode)
{
  const std::vector<nu_2cvxbnd*> all = nu_ring::members(list);
  if (all.empty()) return;
  for (std::size_t k = 0; k + 1 < all.size(); ++k) all[k]->to = keep(mode, all[k]->to);
  all.front()->from = -2;
  all.back()->to = 2;
  for (std::size_t k = 1; k < all.size(); ++k) all[k]->from = all[k - 1]->to;
}

}  // namespace codes

namespace combining {

// A record at the 3-D point of q on face F's pcurve, inserted before at
// (or appended to the ring when at is null); pass 0.
nu_2cvxbnd* recordAt(const nu_2cvxbnd* q, nu_face* F, nu_curve* pcurve, nu_2cvxbnd* at, nu_2cvxbnd** head)
{
  double uv[2] = {0, 0}, buf[4] = {};
  jxw_clspt_srf(F->srf, q->crv_P, 0, uv);
  double t = q->crv_t;
  if (jxw_clspt_crv(O(pcurve), uv, 12, &t) != 0) t = q->crv_t;
  nu_eval1_0(t, O(pcurve), buf);
  nu_2cvxbnd* r = nu_bld_2cvxbnd(nullptr, F, nullptr, q->crv_t, q->crv_P, t, buf, 0, nullptr, 0, nullptr, 0,
                                 nullptr, 0, 0, q->from, q->to, 0);
  if (at) {
    r->prev = at->prev;
    r->next = at;
    at->prev->next = r;
    at->prev = r;
  } else {
    nu_ring::appendToRing(*head, r);
  }
  return r;
}

// The parameter distance along the 3-D curve that matches tol/2 in space.
double matchDistance(nu_curve* K, double t, double tol)
{
  double P[4] = {}, D[4] = {};
  const double half = 0.5 * tol;
  if (nu_eval1_1(t, O(K), P, D) < 0) return half;
  const double speed = nu_v_len(D, 3);
  return speed < NU_tol_machsqrt * half ? half : half / speed;
}

// Combines the crossing lists of one triple: LA's records carry the
// combined codes in to (pass marks the matched ones) and LB is made to
// mirror LA record by record.
void combine(nu_2cvxbnd* LA, nu_2cvxbnd** LB, nu_curve* K, nu_face* A, nu_curve* pA, nu_face* B, nu_curve* pB,
             double tol)
{
  if (!LA || !LB || !*LB) return;
  std::vector<nu_2cvxbnd*> a = nu_ring::members(LA);
  const std::vector<nu_2cvxbnd*> b = nu_ring::members(*LB);
  std::map<nu_2cvxbnd*, nu_2cvxbnd*> partner;  // LA record -> its LB record
  for (nu_2cvxbnd* r : a) r->pass = 0;
  const int firstB = b.front()->to, lastBfrom = b.back()->from;
  a.front()->to = codes::combined(a.front()->to, firstB);
  a.front()->pass = 1;
  std::size_t matched = 0;
  for (std::size_t j = 1; j + 1 < b.size(); ++j) {
    nu_2cvxbnd* q = b[j];
    const double d = matchDistance(K, q->crv_t, tol);
    std::size_t i = matched + 1;
    while (i + 1 < a.size() && a[i]->crv_t < q->crv_t - d) ++i;
    if (i >= a.size()) i = a.size() - 1;
    nu_2cvxbnd* r = a[i];
    nu_2cvxbnd* m = r;
    int code;
    if (std::fabs(q->crv_t - r->crv_t) > d || i + 1 == a.size()) {
      m = recordAt(q, A, pA, r, &LA);
      a.insert(a.begin() + long(i), m);
      code = codes::combined(r->from, q->to);
    } else {
      code = codes::combined(r->to, q->to);
    }
    for (std::size_t k = matched + 1; k < i; ++k) a[k]->to = codes::combined(a[k]->to, q->from);
    m->to = code;
    m->pass = 1;
    partner[m] = q;
    matched = i;
  }
  for (std::size_t k = matched + 1; k + 1 < a.size(); ++k) a[k]->to = codes::combined(a[k]->to, lastBfrom);
  a.back()->to = 5;
  a.back()->pass = 1;
  for (std::size_t k = 1; k < a.size(); ++k) a[k]->from = a[k - 1]->to;

  // LB mirrors LA.
  std::vector<nu_2cvxbnd*> order{b.front()};
  b.front()->to = a.front()->to;
  for (std::size_t k = 1; k + 1 < a.size(); ++k) {
    auto it = partner.find(a[k]);
    nu_2cvxbnd* q = it != partner.end() ? it->second : recordAt(a[k], B, pB, nullptr, LB);
    q->to = a[k]->to;
    q->from = a[k]->from;
    order.push_back(q);
  }
  b.back()->from = a.back()->from;
  b.back()->to = a.back()->to;
  order.push_back(b.back());
  // LB records no LA record took (two within one matching distance) go.
  for (nu_2cvxbnd* q : nu_ring::members(*LB))
    if (std::find(order.begin(), order.end(), q) == order.end()) {
      q->next = q->prev = q;
      nu_db_2cvxbnd(&q);
    }
  for (std::size_t k = 0; k < order.size(); ++k) {
    order[k]->next = order[(k + 1) % order.size()];
    order[k]->prev = order[(k + order.size() - 1) % order.size()];
  }
  *LB = order.front();
}

}  // namespace combining

namespace conversion {

// Combines, recodes and converts the lists of one triple (consumed with
// its curves); false when a piece could not be made a tedge.
bool convert(nu_2cvxbnd* LA, nu_2cvxbnd* LB, Triple& t, nu_face* A, nu_face* B, int modeA, int modeB, double tol,
             nu_tedl** ringA, nu_tedl** ringB)
{
  combining::combine(LA, &LB, t.crv, A, t.pcrvA, B, t.pcrvB, tol);
  codes::recode(LA, modeA);
  codes::recode(LB, modeB);
  int stA = 0, stB = 0;
  nu_curve* copy = nu_crv_copy(t.crv, nullptr);
  nu_tedl_join(ringA, nu_2cvxbnd_to_tedls(&LA, A, &t.pcrvA, &t.crv, 0.5 * tol, 0, &stA));
  nu_tedl_join(ringB, nu_2cvxbnd_to_tedls(&LB, B, &t.pcrvB, &copy, 0.5 * tol, 0, &stB));
  return stA == 0 && stB == 0;
}

}  // namespace conversion

namespace surface_curves {

nu_curve* asCurve(nu_ob* ob)
{
  if (!ob) return nullptr;
  if (ob->id == NU_SPLINE_ID) return nu_crv_bs(reinterpret_cast<nu_spline*>(ob));
  if (ob->id == NU_CURVE_ID) return reinterpret_cast<nu_curve*>(ob);
  nu_delete(&ob);
  return nullptr;
}

// The curve triples of the two whole surfaces; false when the
// intersection failed.
bool triples(nu_face* A, nu_face* B, double tol, std::vector<Triple>& out)
{
  nu_xss_header hs{};
  hs.id = NU_XSS_HEADER_ID;
  hs.srfA = O(A->srf);
  hs.srfB = O(B->srf);
  hs.eps = tol;
  hs.ftol = tol;
  int err = 0;
  nu_xss_3cvs_ll(&hs, 0, 0, &err);
  if (err == 0)
    for (nu_xss_crvseg* c : nu_ring::members(hs.cseg0)) {
      Triple t{asCurve(c->crv), asCurve(c->pcrvA), asCurve(c->pcrvB)};
      c->crv = c->pcrvA = c->pcrvB = nullptr;
      if (t.crv && t.pcrvA && t.pcrvB)
        out.push_back(t);
      else {
        std::vector<Triple> one{t};
        freeTriples(one);
      }
    }
  nu_db_Hsegs_contents(&hs);
  return err == 0;
}

}  // namespace surface_curves

namespace edges_on_surface {

struct Hit {
  double t;
  double uv[2];
  int from, to;
};

double edgeSpeed(nu_ob* E, double t)
{
  double P[4] = {}, D[4] = {};
  if (nu_eval1_1(t, E, P, D) < 0) return 0;
  return nu_v_len(D, 3);
}

// The stretch of E over [t0, t1] (hits h0, h1) as a triple; -3 when a
// curve of it cannot be made.
int stretch(nu_ob* E, nu_curve* PA, nu_face* A, nu_face* S, const Hit& h0, const Hit& h1, double tol,
            std::vector<Triple>& out)
{
  nu_curve* K = nu_crv_trim(reinterpret_cast<nu_curve*>(E), h0.t, h1.t);
  nu_spline* bs = nullptr;
  if (!K || jxw_pullback(O(S->srf), O(K), h0.t, h0.uv, nullptr, h1.t, h1.uv, nullptr, tol, 8, &bs) < 0 || !bs) {
    nu_db_crv(&K);
    return -3;
  }
  nu_curve* onS = nu_crv_bs(bs);
  double a[2] = {h0.t, h1.t};
  for (int e = 0; e < 2; ++e) {
    double P[4] = {}, uv[4] = {};
    nu_eval1_0(a[e], E, P);
    nu_eval1_0(a[e], O(PA), uv);
    double st[2] = {uv[0], uv[1]};
    if (jxw_clspt_srf(A->srf, P, 10, st) < 0 || jxw_clspt_crv(O(PA), st, 20, &a[e]) != 0) a[e] = NU_CVX_NONE;
  }
  nu_curve* onA = a[0] != NU_CVX_NONE && a[1] != NU_CVX_NONE && a[1] > a[0] ? nu_crv_trim(PA, a[0], a[1]) : nullptr;
  if (!onA) {
    nu_db_crv(&K);
    nu_db_crv(&onS);
    return -3;
  }
  out.push_back({K, onA, onS});
  return 0;
}

// The stretches of the 3-D edge E (pcurve PA on A's surface) lying on S's
// surface: their count, -2 when the intersection failed, -3 when a
// stretch's curves could not be made.
int stretches(nu_ob* E, nu_curve* PA, nu_face* A, nu_face* S, double tol, std::vector<Triple>& out)
{
  tol = std::max(tol, NU_tol_dist);
  nu_xcs_header* h = nu_bld_csxh_eps(E, O(S->srf), tol, nullptr);
  int st = 0;
  nu_x_crv_srf_eps(h, &st);
  std::vector<Hit> hits;
  if (st == 0) {
    nu_thin_Hcs(h);
    for (nu_csxd_eps* x : nu_ring::members(h->data)) hits.push_back({x->t, {x->uv[0], x->uv[1]}, x->from, x->to});
  }
  nu_db_csxh_eps(&h);
  if (st != 0) return -2;
  const bool anyStart = std::any_of(hits.begin(), hits.end(), [](const Hit& x) { return x.to == 0; });
  if (hits.size() < 2 || !anyStart) return 0;
  int count = 0;
  for (std::size_t i = 0; i < hits.size();) {
    if (hits[i].to != 0) {
      ++i;
      continue;
    }
    const double v = edgeSpeed(E, hits[i].t);
    const double pass = v < NU_tol_mach10 ? NU_tol_machsqrt : 10 * NU_tol_dist / v;
    std::size_t j = i + 1;
    while (j < hits.size() && hits[j].t - hits[i].t <= pass) ++j;
    if (j >= hits.size()) break;
    const double vj = edgeSpeed(E, hits[j].t);
    const double minLength = vj < NU_tol_mach10 ? tol : tol / vj;
    if (hits[j].from == 0 && hits[j].t - hits[i].t >= minLength) {
      if (stretch(E, PA, A, S, hits[i], hits[j], tol, out) < 0) return -3;
      ++count;
    }
    i = j;
  }
  return count;
}

// The whole piece of a triple along A's boundary: two records on A
// without a tedge.
nu_2cvxbnd* boundaryPiece(nu_face* A, const Triple& t)
{
  double pd[2] = {0, 0}, cd[2] = {0, 0}, P[4] = {}, Q[4] = {}, uv[4] = {}, wv[4] = {};
  nu_domain(O(t.pcrvA), pd);
  nu_domain(O(t.crv), cd);
  nu_eval1_0(cd[0], O(t.crv), P);
  nu_evalb1_0(cd[1], O(t.crv), Q);
  nu_eval1_0(pd[0], O(t.pcrvA), uv);
  nu_evalb1_0(pd[1], O(t.pcrvA), wv);
  nu_2cvxbnd* list = nu_bld_2cvxbnd(nullptr, A, nullptr, cd[0], P, pd[0], uv, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                    0, -2, 0, 1);
  nu_bld_2cvxbnd(&list, A, nullptr, cd[1], Q, pd[1], wv, 0, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0, 2, 1);
  return list;
}

// The tedges of A whose edges lie on B's surface, as pieces; false on any
// failure.
bool edgesOn(nu_face* A, nu_face* B, double tol, int modeA, int modeB, nu_tedl** ringA, nu_tedl** ringB)
{
  bool ok = true;
  for (nu_boundary* bnd : nu_ring::members(A->ob))
    for (nu_tedge* te : nu_ring::members(bnd->te0)) {
      nu_ob* E = nu_edge_of_te(te);
      if (!E || E->id != NU_CURVE_ID || !te->pedge || te->pedge->id != NU_CURVE_ID) continue;
      nu_curve* PA = nu_crv_copy(reinterpret_cast<nu_curve*>(te->pedge), nullptr);
      if (te->revedge == 1) nu_crv_rev_dir(PA);
      std::vector<Triple> found;
      if (stretches(E, PA, A, B, tol, found) < 0) ok = false;
      nu_db_crv(&PA);
      for (Triple& t : found) {
        nu_2cvxbnd* LA = boundaryPiece(A, t);
        nu_2cvxbnd* LB = nu_2crv_x_bnd(B, t.pcrvB, t.crv, 0.5 * tol);
        if (!conversion::convert(LA, LB, t, A, B, modeA, modeB, tol, ringA, ringB)) ok = false;
      }
      freeTriples(found);
    }
  return ok;
}

}  // namespace edges_on_surface

}  // namespace

int nu_ff_intersect(nu_face* faceA, nu_face* faceB, double tol, int type, nu_tedl** ringA, nu_tedl** ringB)
{
  if (!faceA || !faceB || !faceA->srf || !faceB->srf) return 0;
  nu_tedl* localA = nullptr;
  nu_tedl* localB = nullptr;
  nu_tedl** rA = ringA ? ringA : &localA;
  nu_tedl** rB = ringB ? ringB : &localB;
  *rA = *rB = nullptr;
  tol = std::max(tol, NU_tol_dist);
  const int modeA = type == 0 ? 1 : type == 2 ? 0 : 3;
  const int modeB = type == 0 ? 2 : type == 2 ? 0 : 3;
  std::vector<Triple> triples;
  int result = 0;
  if (!surface_curves::triples(faceA, faceB, tol, triples)) {
    freeTriples(triples);
    return 1;
  }
  for (Triple& t : triples) {
    nu_2cvxbnd* LA = nu_2crv_x_bnd(faceA, t.pcrvA, t.crv, 0.5 * tol);
    nu_2cvxbnd* LB = nu_2crv_x_bnd(faceB, t.pcrvB, t.crv, 0.5 * tol);
    if (!conversion::convert(LA, LB, t, faceA, faceB, modeA, modeB, tol, rA, rB)) result = 1;
  }
  freeTriples(triples);
  if (type != 2 && !*rA && !*rB) {
    const int edgeModeA = type == 0 ? 1 : 3;
    if (!edges_on_surface::edgesOn(faceA, faceB, tol, edgeModeA, 2, rA, rB)) result = 1;
    if (!edges_on_surface::edgesOn(faceB, faceA, tol, edgeModeA, 2, rB, rA)) result = 1;
  }
  nu_db_tedl(&localA);
  nu_db_tedl(&localB);
  return result;
}

nu_tedl* nu_3cvs_to_fa_tedls(nu_face* P, nu_face* Q, nu_curve* curve, nu_curve* pcurveP, nu_curve* pcurveQ,
                             double tol, nu_tedl** inside, nu_tedl** along, int* status)
{
  int local = 0;
  int* st = status ? status : &local;
  *st = 0;
  nu_tedl* none = nullptr;
  nu_tedl** first = inside ? inside : &none;
  *first = nullptr;
  if (along) *along = nullptr;
  if (!P || !Q || !curve || !pcurveP || !pcurveQ) return nullptr;
  nu_2cvxbnd* LP = nu_2crv_x_bnd(P, pcurveP, curve, tol);
  nu_2cvxbnd* LQ = nu_2crv_x_bnd(Q, pcurveQ, curve, tol);
  combining::combine(LP, &LQ, curve, P, pcurveP, Q, pcurveQ, tol);
  codes::recode(LP, 4);
  nu_db_2cvxbnd(&LQ);
  nu_2cvxbnd* boundary = nu_2cvxbnd_list_copy(LP);
  for (nu_2cvxbnd* r : nu_ring::members(boundary)) {
    for (int* c : {&r->to, &r->from}) *c = *c == 1 ? -1 : *c == 0 ? 1 : *c;
  }
  for (nu_2cvxbnd* r : nu_ring::members(LP))
    for (int* c : {&r->to, &r->from})
      if (*c == 0) *c = -1;
  nu_curve* pc1 = nu_crv_copy(pcurveP, nullptr);
  nu_curve* c1 = nu_crv_copy(curve, nullptr);
  nu_curve* pc2 = nu_crv_copy(pcurveP, nullptr);
  nu_curve* c2 = nu_crv_copy(curve, nullptr);
  int s1 = 0, s2 = 0;
  *first = nu_2cvxbnd_to_tedls(&LP, P, &pc1, &c1, 0.5 * tol, 0, &s1);
  nu_tedl* second = nu_2cvxbnd_to_tedls(&boundary, P, &pc2, &c2, 0.5 * tol, 0, &s2);
  if (s1 || s2) *st = 1;
  nu_db_tedl(&none);
  if (along) *along = second;
  return second;
}
