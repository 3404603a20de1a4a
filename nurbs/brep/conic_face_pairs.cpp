// Circles and conics of elementary face pairs in a plane.

#include "nurbs/brep/conic_face_pairs.h"

#include "nurbs/brep/face_pair_points.h"
#include "nurbs/brep/point_classification.h"
#include "nurbs/brep/straight_face_pairs.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/conic_builders.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/point_direction_edits.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/planar_pcurves.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/project/spline_pullback.h"
#include "nurbs/ssi/analytic_pair_types.h"
#include "nurbs/ssi/circle_knot_points.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool isPlane(const nu_surface* srf)
{
  const int t = nu_get_srf_type(srf);
  return t == NU_PLANE || t == NU_PLNQUAD;
}

// ---- the walk over start points ------------------------------------------

// N along n, signed so that the curve leaves the reference point
// counter-clockwise about it.
void orientNormal(const nu_ffxd* ref, const double* K, const double* n, double* N)
{
  double d[3], c[3];
  nu_V_AmB(ref->P, K, d, 3);
  nu_V_AxB(d, ref->dir, c);
  nu_V_copy(n, N, 3);
  if (dot3(N, c) < 0) nu_V_neg(N, N, 3);
}

using PieceFn = std::function<void(const nu_ffxd* S, const nu_ffxd* E, double theta, const double* N)>;

// Walks the start points; false when one lies on the centre (the walk
// stops there). A status ends the walk.
bool walkStarts(nu_fAfBxd* pair, const double* K, const double* N, double atol, const int* status,
                const PieceFn& piece)
{
  nu_ffxd* first = pair->points;
  nu_ffxd* S = first;
  do {
    if (S->kind < 0) {
      double d[3], X[3], Y[3];
      nu_V_AmB(S->P, K, d, 3);
      if (std::sqrt(dot3(d, d)) < NU_tol_dist) return false;
      nu_V_unit_eps(d, X, 3, 0);
      nu_V_AxB(N, X, Y);
      const double dtol = nu_ffxd_dtol(S);
      double a = 0, theta = 0;
      if (nu_q_ffxd_on_cpl(S, K, X, Y, N, dtol, atol, &a)) {
        nu_ffxd* E = nu_xff_f_end_cpl(S, K, X, Y, N, dtol, atol, pair, &theta);
        if (E) piece(S, E, theta, N);
        if (*status) return true;
      }
    }
    S = S->next;
  } while (S && S != first);
  return true;
}

// ---- spline control points -----------------------------------------------

void realPoint(const nu_spline* bs, const double* Pw, double* P)
{
  const double w = bs->rat < 0 ? Pw[3] : 1;
  for (int k = 0; k < 3; ++k) P[k] = Pw[k] / w;
}

void setRealPoint(const nu_spline* bs, double* Pw, const double* P)
{
  const double w = bs->rat < 0 ? Pw[3] : 1;
  for (int k = 0; k < 3; ++k) Pw[k] = P[k] * w;
}

// The n + m control points, from node0 on.
std::vector<double*> controlPoints(const nu_spline* bs)
{
  std::vector<double*> cps;
  nu_cnode* c = bs->node0;
  for (int i = 0; c && i < bs->n + bs->m; ++i, c = c->next) cps.push_back(c->Pw);
  return cps;
}

void dropBox(nu_spline* bs)
{
  if (bs->box) bs->box->min[0] = 1, bs->box->max[0] = -1;
}

// ---- parameter curves ----------------------------------------------------

nu_curve* lineCurve(double t0, double t1, const double* a, const double* b)
{
  nu_spline* bs = nu_bs_line_t2pt(t0, t1, a, b, 2);
  return bs ? nu_crv_bs(bs) : nullptr;
}

void domainOf(nu_curve* crv, double* dom) { nu_domain(O(crv), dom); }

// The plane's evaluation record with its own storage.
struct PlaneRecord {
  double uv[2] = {}, P[3] = {}, A[3] = {}, B[3] = {}, N[3] = {};
  nu_srfdat record{};
  explicit PlaneRecord(nu_surface* srf)
  {
    nu_set_srfdat(srf, uv, P, A, B, N, nullptr, nullptr, &record);
    if (srf->stype == NU_PLANE) nu_srfd_init_pl(&record);
  }
};

// The pcurve on the plane: exact on a PLANE (tolerance 0), fitted on a
// PLNQUAD (tolerance tol).
nu_curve* planePcurve(nu_surface* srf, PlaneRecord& rec, nu_curve* edge, double tol, double* peTol, int* status)
{
  if (srf->stype == NU_PLANE) {
    *peTol = 0;
    int st = 0;
    nu_spline* bs = nu_pebs_ebs_pl(edge->bs0, &rec.record, &st);
    if (!bs) {
      *status = st ? st : -1;
      return nullptr;
    }
    return nu_crv_bs(bs);
  }
  *peTol = tol;
  return nu_xff_ez_pe_fit(tol, srf, nullptr, edge, status);
}

void dropCurves(nu_curve** a, nu_curve** b, nu_curve** c)
{
  nu_db_crv(a);
  nu_db_crv(b);
  nu_db_crv(c);
}

// ---- a surface cut by a plane ------------------------------------------------

// Clears both rings; the analytic data of A (of the given type) and of the
// plane B when the pair has points and the types fit, else null.
void* planeCutData(nu_fAfBxd* pair, int type, nu_tedl** tedlA, nu_tedl** tedlB, int* status, nu_pro_pln** pln)
{
  if (!pair || !tedlA || !tedlB || !status) return nullptr;
  nu_db_tedl(tedlA);
  nu_db_tedl(tedlB);
  if (!pair->points || !pair->faceA || !pair->faceB) return nullptr;
  if (nu_get_srf_type(pair->faceA->srf) != type || !isPlane(pair->faceB->srf)) return nullptr;
  void* pro = nu_get_srf_pro(pair->faceA->srf, status);
  if (*status || !pro) return nullptr;
  *pln = static_cast<nu_pro_pln*>(nu_get_srf_pro(pair->faceB->srf, status));
  return *status || !*pln ? nullptr : pro;
}

// The straight pcurve of a circle that is a parameter line follows the
// circle's exact parameters at each of its interior knots: a knot there
// and the running coordinate of its control point set to the located one
// (kept only when it lies between the ends' values, so never across a
// seam).
// The exact parameters of P on a sphere or a torus: false off it (or on
// another type).
bool paramsOn(nu_surface* srf, const double* P, double* uv, int* st)
{
  double Q[3] = {P[0], P[1], P[2]};
  const int t = nu_get_srf_type(srf);
  if (t == NU_SPHERE) return nu_pnt_on_sph(srf, Q, &uv[0], &uv[1], NU_tol_dist, st) > 0 && !*st;
  if (t == NU_TORUS) return nu_pnt_on_tor(srf, Q, &uv[0], &uv[1], NU_tol_dist, st) > 0 && !*st;
  return false;
}

void followKnots(nu_spline* line, nu_curve* circle, nu_surface* sphere, const double* duv, const double* uvS,
                 const double* uvE)
{
  const int run = std::fabs(duv[0]) < std::fabs(duv[1]) ? 1 : 0;
  const int spans = nu_span_count(O(circle));
  if (spans < 2) return;
  std::vector<double> breaks(static_cast<size_t>(spans) + 2);
  const int nb = nu_span_vector(O(circle), breaks.data());
  const double lo = std::min(uvS[run], uvE[run]) - NU_tol_knot, hi = std::max(uvS[run], uvE[run]) + NU_tol_knot;
  for (int i = 1; i + 1 < nb; ++i) {
    double P[4] = {}, uv[2] = {};
    int st = 0;
    nu_eval1_0(breaks[i], O(circle), P);
    if (!paramsOn(sphere, P, uv, &st)) continue;
    if (uv[run] < lo || uv[run] > hi) continue;
    nu_bs_add_kn(breaks[i], 1, line);
    nu_cnode* c = line->node0;
    for (int k = 0; c && k < line->n + line->m; ++k, c = c->next)
      if (std::fabs(*c->t - breaks[i]) < NU_tol_knot) {
        c->Pw[run] = uv[run];
        break;
      }
  }
  dropBox(line);
}

// ---- cylinder cut by a plane ---------------------------------------------

// A circle of the surface (the iso-spline of one side of its domain),
// running in its circle parameter.
struct CircleTemplate {
  nu_spline* bs = nullptr;
  int index = 0;  // the circle parameter's coordinate in (u, v)
  CircleTemplate(nu_surface* srf, int side)
  {
    index = side == 0 || side == 2 ? 0 : 1;
    bs = nu_srf_boundary_bs(srf, side);
  }
  ~CircleTemplate() { nu_db_bs(&bs); }
};

// The arc of the template from S's circle parameter to E's (reversed when
// E's is the smaller), on [0, m], m the larger parameter difference.
nu_spline* templateArc(const CircleTemplate& tmpl, const nu_ffxd* S, const nu_ffxd* E)
{
  const double cs = S->uv_a[tmpl.index], ce = E->uv_a[tmpl.index];
  nu_spline* bs = nu_bs_trim(std::min(cs, ce), std::max(cs, ce), tmpl.bs);
  if (!bs) return nullptr;
  if (ce < cs) nu_bs_dir_rev(bs);
  const double m = std::max(std::fabs(E->uv_a[0] - S->uv_a[0]), std::fabs(E->uv_a[1] - S->uv_a[1]));
  nu_bs_chv_ln(bs, 0, m);
  return bs;
}

// P moved along g onto the plane (O, n); false when g runs along it.
bool alongOntoPlane(const double* P, const double* g, const double* org, const double* n, double* out)
{
  const double gn = dot3(g, n);
  if (std::fabs(gn) < NU_tol_mach10) return false;
  double d[3];
  nu_V_AmB(org, P, d, 3);
  nu_V_ApbB(P, dot3(d, n) / gn, g, out, 3);
  return true;
}

// The template arc moved along axis onto the plane (O, n), its ends
// exactly at S and E: a parallel projection keeps the rational form, so it
// is the exact ellipse or circle arc.
nu_spline* projectedArc(const CircleTemplate& tmpl, const nu_ffxd* S, const nu_ffxd* E, const double* axis,
                        const double* org, const double* n)
{
  nu_spline* bs = templateArc(tmpl, S, E);
  if (!bs) return nullptr;
  const std::vector<double*> cps = controlPoints(bs);
  for (size_t i = 0; i < cps.size(); ++i) {
    double P[3];
    if (i == 0) {
      setRealPoint(bs, cps[i], S->P);
    } else if (i + 1 == cps.size()) {
      setRealPoint(bs, cps[i], E->P);
    } else {
      realPoint(bs, cps[i], P);
      alongOntoPlane(P, axis, org, n, P);
      setRealPoint(bs, cps[i], P);
    }
  }
  dropBox(bs);
  nu_bs_dV_inflec(bs, axis);
  dropBox(bs);
  return bs;
}

// Q moved along the cone's generator through it onto the plane (central
// projection from the apex, scaled to stay finite for a nearly cylindrical
// cone).
bool throughApexOntoPlane(const nu_pro_cne* c, const double* Q, const double* org, const double* n, double* out)
{
  double q[3], g[3];
  nu_V_AmB(Q, c->C1, q, 3);
  const double dr = c->r2 - c->r1;
  if (std::fabs(dr) >= std::fabs(c->h * c->r1)) nu_V_ApbB(q, c->h * c->r1 / dr, c->axis, g, 3);
  else nu_V_ApbB(c->axis, dr / (c->h * c->r1), q, g, 3);
  return alongOntoPlane(Q, g, org, n, out);
}

// The template arc of the cone's large circle projected from the apex onto
// the plane span by span: each span a rational quadratic through its
// projected ends (S and E exactly at the piece's ends), control triangle
// and shoulder point, on the old span's range. Null when a projection or a
// conic fails.
nu_spline* projectedConic(const CircleTemplate& tmpl, const nu_ffxd* S, const nu_ffxd* E, const nu_pro_cne* c,
                          const double* org, const double* n)
{
  nu_spline* arc = templateArc(tmpl, S, E);
  if (!arc) return nullptr;
  nu_bs_Bez_spans(arc);
  const std::vector<double*> cps = controlPoints(arc);
  const int spans = nu_span_count(O(arc));
  std::vector<double> breaks(static_cast<size_t>(std::max(spans, 0)) + 2);
  const int nb = spans > 0 ? nu_span_vector(O(arc), breaks.data()) : 0;
  nu_spline* out = nullptr;
  bool ok = arc->m == 2 && nb == spans + 1 && cps.size() == static_cast<size_t>(2 * spans + 1);
  for (int i = 0; ok && i < spans; ++i) {
    const double a = breaks[i], b = breaks[i + 1];
    double P0[3], T[3], P2[3], Sh[4] = {};
    realPoint(arc, cps[2 * i], P0);
    realPoint(arc, cps[2 * i + 1], T);
    realPoint(arc, cps[2 * i + 2], P2);
    nu_eval1_0(0.5 * (a + b), O(arc), Sh);
    ok = throughApexOntoPlane(c, T, org, n, T) && throughApexOntoPlane(c, Sh, org, n, Sh);
    ok = ok && (i == 0 ? (nu_V_copy(S->P, P0, 3), true) : throughApexOntoPlane(c, P0, org, n, P0));
    ok = ok && (i == spans - 1 ? (nu_V_copy(E->P, P2, 3), true) : throughApexOntoPlane(c, P2, org, n, P2));
    nu_spline* conic = ok ? nu_bs_sho_conic(P0, T, P2, Sh, 3) : nullptr;
    ok = conic != nullptr;
    if (!ok) break;
    nu_bs_chv_ln(conic, a, b);
    nu_bs_dV_inflec(conic, c->axis);
    if (!out) out = conic;
    else nu_bs_merge(out, &conic);
  }
  nu_db_bs(&arc);
  if (!ok) nu_db_bs(&out);
  return out;
}

// A surface A cut by the plane B in a conic.
struct PlaneCut {
  nu_fAfBxd* pair;
  bool straightA;  // the curve is a parameter line of A
  double tol;
  nu_tedl** tedlA;
  nu_tedl** tedlB;
  int* status;
};

void planeCutPiece(const PlaneCut& c, PlaneRecord& rec, nu_spline* bs, const nu_ffxd* S, const nu_ffxd* E)
{
  if (!bs) return;
  nu_curve* edge = nu_crv_bs(bs);
  double dom[2];
  domainOf(edge, dom);
  int st = 0;
  nu_curve* pA = c.straightA ? lineCurve(dom[0], dom[1], S->uv_a, E->uv_a)
                             : nu_xff_ez_pe_fit(c.tol, c.pair->faceA->srf, nullptr, edge, &st);
  double peTolB = 0;
  nu_curve* pB = st ? nullptr : planePcurve(c.pair->faceB->srf, rec, edge, c.tol, &peTolB, &st);
  if (st) *c.status = st;
  if (!pA || !pB) {
    dropCurves(&edge, &pA, &pB);
    return;
  }
  nu_tedl_app_piece(edge, pA, 0, c.tol, pB, 0, peTolB, 0, S->vid_a, E->vid_a, S->ptype, E->ptype, 1, -1, -1, 1,
                    c.tedlA, c.tedlB);
}

// The walk of a conic cut: N from the plane's normal and the ring's first
// point, direction tolerance atol; arc builds each piece's 3-D spline.
void walkPlaneCut(const PlaneCut& c, const nu_pro_pln* pln, const double* K, double atol,
                  const std::function<nu_spline*(const nu_ffxd*, const nu_ffxd*, const double*)>& arc)
{
  PlaneRecord rec(c.pair->faceB->srf);
  double n[3], N[3];
  nu_V_unit_eps(pln->N, n, 3, 0);
  orientNormal(c.pair->points, K, n, N);
  walkStarts(c.pair, K, N, atol, c.status, [&](const nu_ffxd* S, const nu_ffxd* E, double, const double*) {
    planeCutPiece(c, rec, arc(S, E, n), S, E);
  });
}

// ---- sphere pieces -------------------------------------------------------

struct KnotPoints {
  nu_cp_list* list = nullptr;
  KnotPoints() { list = nu_bld_cpl(nullptr, nullptr, 0, 4); }
  ~KnotPoints() { nu_db_cpl(&list); }
};

int records(nu_tedl* ring)
{
  int n = 0;
  nu_tedl* r = ring;
  if (r) do ++n, r = r->next;
    while (r && r != ring);
  return n;
}

bool pointInFace(nu_face* f, nu_surface* srf, const double* Q)
{
  double uv[2] = {};
  int st = 0, on = 0;
  const int t = nu_get_srf_type(srf);
  if (t == NU_SPHERE || t == NU_TORUS) {
    if (!paramsOn(srf, Q, uv, &st)) return false;
  } else if (t == NU_PLANE) {
    if (nu_pnt_on_pln(srf, Q, &uv[0], &uv[1], NU_tol_dist, &st) <= 0 || st) return false;
  } else if (t == NU_PLNQUAD) {
    if (nu_pnt_on_plq(srf, Q, &uv[0], &uv[1], NU_tol_dist) <= 0) return false;
  } else {
    return false;
  }
  (void)on;
  int code = 0, warning = 0;
  double P[3], tt = 0, tp = 0, dist = 0;
  nu_tedge* te = nullptr;
  nu_act_pt_face(f, uv, NU_tol_dist, &code, P, &te, &tt, &tp, &dist, &warning);
  return code > 1;
}

// ---- circles on a sphere ------------------------------------------------------

// A circle of sphere A (centre K, unit normal n of its plane, radius r)
// and the way to its parameter curve on B.
struct SphereCircle {
  nu_fAfBxd* pair;
  double K[3], n[3];
  double r;
  double tol;
  int isoA, isoB;
  nu_tedl** tedlA;
  nu_tedl** tedlB;
  int* status;
  KnotPoints knots;
  std::function<nu_curve*(nu_curve*, const nu_ffxd*, const nu_ffxd*, double*, int*)> pcurveB;
};

// The arc of the circle from S (or the whole circle from P without S and
// E) sweeping theta, appended with the given vertex ids, kinds and codes.
void sphereArc(SphereCircle& c, const double* N, const double* P, double theta, const nu_ffxd* S, const nu_ffxd* E,
               int vs, int ve, int ks, int ke, int sideB, int side2B, int sideA = 1, int side2A = -1)
{
  nu_curve* edge = nu_cir_kn_at_pts(c.K, N, c.r, P, theta, c.knots.list);
  if (!edge) return;
  int st = 0;
  nu_curve* pA = nu_xff_pe_cirsph(S, E, 0, c.tol, c.pair->faceA->srf, nullptr, edge, c.isoA, &st);
  double peTolB = 0;
  nu_curve* pB = st ? nullptr : c.pcurveB(edge, S, E, &peTolB, &st);
  if (st) *c.status = st;
  if (!pA || !pB) {
    dropCurves(&edge, &pA, &pB);
    return;
  }
  nu_tedl_app_piece(edge, pA, 0, c.isoA && S ? 0 : c.tol, pB, 0, peTolB, 0, vs, ve, ks, ke, sideA, side2A, sideB,
                    side2B, c.tedlA, c.tedlB);
}

// The arcs between the pair's start and end points.
void arcPieces(SphereCircle& c)
{
  double N[3];
  orientNormal(c.pair->points, c.K, c.n, N);
  walkStarts(c.pair, c.K, N, NU_tol_ortho, c.status,
             [&](const nu_ffxd* S, const nu_ffxd* E, double theta, const double*) {
               sphereArc(c, N, S->P, theta, S, E, S->vid_a, E->vid_a, S->ptype, E->ptype, -1, 1);
             });
}

// No boundary crosses the circle: it is a closed piece of its own (a new
// vertex id at both ends) when it lies inside both faces.
void wholeCircle(SphereCircle& c, const double* N, int* counter)
{
  double u[3], e1[3], e2[3], Q[3];
  nu_V_basis_3d(N, u, e1, e2);  // u is N itself
  nu_V_ApbB(c.K, c.r, e1, Q, 3);
  if (!pointInFace(c.pair->faceA, c.pair->faceA->srf, Q) || !pointInFace(c.pair->faceB, c.pair->faceB->srf, Q)) return;
  const int before = static_cast<int>(records(*c.tedlA));
  const int vid = *counter + 1;
  sphereArc(c, N, Q, kTwoPi, nullptr, nullptr, vid, vid, 0, 0, 1, -1);
  if (static_cast<int>(records(*c.tedlA)) > before) *counter = vid;
}

}  // namespace

int nu_q_ffxd_on_cpl(const nu_ffxd* point, const double* K, const double* X, const double* Y, const double* N,
                     double dtol, double atol, double* angle)
{
  if (!point) return 0;
  double d[3];
  nu_V_AmB(point->P, K, d, 3);
  if (std::fabs(dot3(d, N)) > dtol || std::fabs(dot3(point->dir, N)) > atol) return 0;
  const double x = dot3(d, X), y = dot3(d, Y);
  if (dtol * dtol > x * x + y * y) return 0;
  double a = std::atan2(y, x);
  if (a < 0) a += kTwoPi;
  *angle = a;
  return 1;
}

nu_ffxd* nu_xff_f_end_cpl(const nu_ffxd* start, const double* K, const double* X, const double* Y, const double* N,
                          double dtol, double atol, nu_fAfBxd* pair, double* angle)
{
  *angle = 0;
  if (!start || !pair || !pair->points) return nullptr;
  nu_ffxd* best = nullptr;
  double bestAngle = 0;
  nu_ffxd* first = pair->points;
  nu_ffxd* q = first;
  do {
    double a = 0;
    if (q != start && q->kind > 0 && nu_q_ffxd_on_cpl(q, K, X, Y, N, dtol, atol, &a)) {
      if (q->vid_a == start->vid_a) a = kTwoPi;
      if (a > 0 && (!best || a < bestAngle)) best = q, bestAngle = a;
    }
    q = q->next;
  } while (q && q != first);
  if (best) *angle = bestAngle;
  return best;
}

nu_curve* nu_xff_ez_pe_fit(double tol, nu_surface* surface, nu_srfdat* srfdat, nu_curve* curve, int* status)
{
  if (!surface || !curve || !curve->bs0) {
    *status = -1;
    return nullptr;
  }
  nu_surface* holder[1] = {surface};
  void* record = srfdat ? static_cast<void*>(srfdat) : static_cast<void*>(holder);
  int st = 0;
  nu_spline* bs = nu_pebs_ebs_fit(curve->bs0, record, tol, &st);
  if (!bs || st != 1) {
    nu_db_bs(&bs);
    *status = -1;
    return nullptr;
  }
  return nu_crv_bs(bs);
}

nu_curve* nu_xff_pe_cirsph(const nu_ffxd* start, const nu_ffxd* end, int side, double tol, nu_surface* surface,
                           nu_srfdat* srfdat, nu_curve* circle, int iso, int* status)
{
  if (iso && start && end && circle) {
    double dom[2];
    domainOf(circle, dom);
    const double* uvS = side ? start->uv_b : start->uv_a;
    const double* uvE = side ? end->uv_b : end->uv_a;
    nu_spline* line = nu_bs_line_t2pt(dom[0], dom[1], uvS, uvE, 2);
    if (line) followKnots(line, circle, surface, side ? start->duv_b : start->duv_a, uvS, uvE);
    return line ? nu_crv_bs(line) : nullptr;
  }
  return nu_xff_ez_pe_fit(tol, surface, srfdat, circle, status);
}

void nu_te_cyl_pln(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  nu_pro_pln* pln = nullptr;
  auto* cyl = static_cast<nu_pro_cyl*>(planeCutData(pair, NU_CYLINDER, tedlA, tedlB, status, &pln));
  if (!cyl) return;
  double s1[3], e1[3], d1[3], s2[3], e2[3], d2[3], K[3];
  const int code = nu_xss_plcy_typ(pln, cyl, NU_tol_dist, s1, e1, d1, s2, e2, d2, K);
  if (code == NU_PLCY_TANGENT_AGREE || code == NU_PLCY_TANGENT_OPPOSE || code == NU_PLCY_TWO_LINES) {
    nu_te_pln_rulings(pair, code != NU_PLCY_TWO_LINES, code == NU_PLCY_TANGENT_AGREE, cyl->sense, s1, e1, d1, s2,
                      d2, tedlA, tedlB);
    return;
  }
  if (code != NU_PLCY_ELLIPSE && code != NU_PLCY_CIRCLE) return;
  CircleTemplate tmpl(pair->faceA->srf, cyl->kind == 2 ? 0 : 3);
  if (!tmpl.bs) return;
  const PlaneCut cut{pair, code == NU_PLCY_CIRCLE, tol, tedlA, tedlB, status};
  walkPlaneCut(cut, pln, K, NU_tol_ortho, [&](const nu_ffxd* S, const nu_ffxd* E, const double* n) {
    return projectedArc(tmpl, S, E, cyl->axis, pln->P, n);
  });
}

void nu_te_cne_pln(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  nu_pro_pln* pln = nullptr;
  auto* cne = static_cast<nu_pro_cne*>(planeCutData(pair, NU_CONE, tedlA, tedlB, status, &pln));
  if (!cne) return;
  double s1[3], e1[3], d1[3], s2[3], e2[3], d2[3], special[3];
  const int code = nu_xss_plcn_typ(pln, cne, NU_tol_dist, s1, e1, d1, s2, e2, d2, special);
  if (code == NU_PLCN_TANGENT_AGREE || code == NU_PLCN_TANGENT_OPPOSE || code == NU_PLCN_TWO_LINES) {
    nu_te_pln_rulings(pair, code != NU_PLCN_TWO_LINES, code == NU_PLCN_TANGENT_AGREE, cne->sense, s1, e1, d1, s2,
                      d2, tedlA, tedlB);
    return;
  }
  if (code < NU_PLCN_ELLIPSE || code > NU_PLCN_HYPERBOLA) return;
  // The large end circle: kinds 0 / 2 run in u with the small circle at v
  // min / max, kinds 3 / 1 in v with it at u min / max.
  static const int largeSide[4] = {2, 3, 0, 1};
  CircleTemplate tmpl(pair->faceA->srf, largeSide[cne->kind & 3]);
  if (!tmpl.bs) return;
  const PlaneCut cut{pair, code == NU_PLCN_CIRCLE, tol, tedlA, tedlB, status};
  walkPlaneCut(cut, pln, special, NU_tol_machsqrt, [&](const nu_ffxd* S, const nu_ffxd* E, const double* n) {
    return projectedConic(tmpl, S, E, cne, pln->P, n);
  });
}

void nu_te_sph_pln(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!counter || !pair || !tedlA || !tedlB || !status || !pair->faceA || !pair->faceB) return;
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;
  if (nu_get_srf_type(sA) != NU_SPHERE || !isPlane(sB)) return;
  auto* sph = static_cast<nu_pro_sph*>(nu_get_srf_pro(sA, status));
  if (*status || !sph) return;
  auto* pln = static_cast<nu_pro_pln*>(nu_get_srf_pro(sB, status));
  if (*status || !pln) return;
  SphereCircle c{pair, {}, {}, 0, tol, 0, 0, tedlA, tedlB, status, {}, {}};
  const int code = nu_xss_plsp_typ(pln, sph, NU_tol_dist, c.K, &c.r);
  if (code == NU_PLSP_NONE || code >= NU_PLSP_TANGENT_POINT) return;
  c.isoA = code == NU_PLSP_LATITUDE || code == NU_PLSP_MERIDIAN;
  nu_V_unit_eps(pln->N, c.n, 3, 0);
  nu_x_cirsrf_knpl(sA, c.K, c.n, c.r, NU_tol_machsqrt, c.knots.list, status);
  if (*status) return;
  PlaneRecord rec(sB);
  c.pcurveB = [&](nu_curve* edge, const nu_ffxd*, const nu_ffxd*, double* peTol, int* st) {
    return planePcurve(sB, rec, edge, tol, peTol, st);
  };
  if (pair->points) {
    arcPieces(c);
    return;
  }
  const bool sameFlip = (pair->faceA->flipnorm != 0) == (pair->faceB->flipnorm != 0);
  double N[3];
  nu_V_copy(c.n, N, 3);
  if (sameFlip != (sph->sense == 1)) nu_V_neg(N, N, 3);
  wholeCircle(c, N, counter);
}

void nu_te_sph_sph(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!counter || !pair || !tedlA || !tedlB || !status || !pair->faceA || !pair->faceB) return;
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;
  if (nu_get_srf_type(sA) != NU_SPHERE || nu_get_srf_type(sB) != NU_SPHERE) return;
  auto* a = static_cast<nu_pro_sph*>(nu_get_srf_pro(sA, status));
  if (*status || !a) return;
  auto* b = static_cast<nu_pro_sph*>(nu_get_srf_pro(sB, status));
  if (*status || !b) return;
  SphereCircle c{pair, {}, {}, 0, tol, 0, 0, tedlA, tedlB, status, {}, {}};
  double dev = 0;
  int codeA = 0, codeB = 0;
  if (nu_xss_spsp_typ(a, b, NU_tol_dist, &dev, c.K, c.n, &c.r, &codeA, &codeB) != NU_SPSP_CIRCLE) return;
  c.isoA = codeA == NU_CIRC_LATITUDE || codeA == NU_CIRC_MERIDIAN;
  c.isoB = codeB == NU_CIRC_LATITUDE || codeB == NU_CIRC_MERIDIAN;
  nu_x_cirsrf_knpl(sA, c.K, c.n, c.r, NU_tol_machsqrt, c.knots.list, status);
  if (!*status) nu_x_cirsrf_knpl(sB, c.K, c.n, c.r, NU_tol_machsqrt, c.knots.list, status);
  if (*status) return;
  c.pcurveB = [&](nu_curve* edge, const nu_ffxd* S, const nu_ffxd* E, double* peTol, int* st) {
    *peTol = c.isoB && S ? 0 : tol;
    return nu_xff_pe_cirsph(S, E, 1, tol, sB, nullptr, edge, c.isoB, st);
  };
  if (pair->points) {
    arcPieces(c);
    return;
  }
  double N[3];
  nu_V_copy(c.n, N, 3);
  if ((pair->faceA->flipnorm != 0) != (pair->faceB->flipnorm != 0)) nu_V_neg(N, N, 3);
  wholeCircle(c, N, counter);
}

int nu_te_sph_cyl(nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!pair || !tedlA || !tedlB || !status || !pair->faceA || !pair->faceB) return 0;
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;
  if (nu_get_srf_type(sA) != NU_SPHERE || nu_get_srf_type(sB) != NU_CYLINDER) return 0;
  auto* sph = static_cast<nu_pro_sph*>(nu_get_srf_pro(sA, status));
  if (*status || !sph) return 0;
  auto* cyl = static_cast<nu_pro_cyl*>(nu_get_srf_pro(sB, status));
  if (*status || !cyl) return 0;
  double centre[2][3], tpt[3];
  const int code = nu_xss_cysp_typ(cyl, sph, NU_tol_dist, centre[0], centre[1], tpt);
  if (code == NU_CYSP_CURVE) return 0;
  if (code < NU_CYSP_TANGENT_AGREE || code > NU_CYSP_TWO_CIRCLES) return 1;
  if (!pair->points) return 0;
  const bool used[2] = {code != NU_CYSP_SECOND_CIRCLE, code == NU_CYSP_SECOND_CIRCLE || code == NU_CYSP_TWO_CIRCLES};
  double axis[3];
  nu_V_unit_eps(cyl->axis, axis, 3, 0);
  // Codes on A: tangent along the equator, +-2 by which way A's normal
  // points; B always -1, 1.
  int sideA = 1, side2A = -1;
  if (code == NU_CYSP_TANGENT_AGREE || code == NU_CYSP_TANGENT_OPPOSE) {
    const bool away = (sph->sense > 0) != (pair->faceA->flipnorm != 0);
    sideA = side2A = away ? -2 : 2;
  }
  SphereCircle c0{pair, {}, {}, cyl->r, tol, 0, 0, tedlA, tedlB, status, {}, {}};
  SphereCircle c1{pair, {}, {}, cyl->r, tol, 0, 0, tedlA, tedlB, status, {}, {}};
  SphereCircle* cs[2] = {&c0, &c1};
  for (int k = 0; k < 2; ++k) {
    if (!used[k]) continue;
    SphereCircle& c = *cs[k];
    nu_V_copy(centre[k], c.K, 3);
    nu_V_copy(axis, c.n, 3);
    c.isoA = nu_circ_sph_typ(sph, c.K, c.n, NU_tol_dist, NU_tol_ortho) >= NU_CIRC_LATITUDE;
    nu_x_cirsrf_knpl(sA, c.K, c.n, c.r, NU_tol_machsqrt, c.knots.list, status);
    if (!*status) nu_x_cirsrf_knpl(sB, c.K, c.n, c.r, NU_tol_machsqrt, c.knots.list, status);
    if (*status) return 0;
    c.pcurveB = [](nu_curve* edge, const nu_ffxd* S, const nu_ffxd* E, double* peTol, int*) {
      double dom[2];
      domainOf(edge, dom);
      *peTol = 0;
      return lineCurve(dom[0], dom[1], S->uv_b, E->uv_b);
    };
  }
  nu_ffxd* first = pair->points;
  nu_ffxd* S = first;
  do {
    if (S->kind < 0) {
      // The circle whose plane holds the start point (the nearer, the
      // second on a tie).
      double dist[2] = {1e300, 1e300};
      for (int k = 0; k < 2; ++k) {
        double d[3];
        nu_V_AmB(S->P, cs[k]->K, d, 3);
        if (used[k]) dist[k] = std::fabs(dot3(d, axis));
      }
      const int k = dist[1] <= dist[0] ? 1 : 0;
      if (dist[k] > NU_tol_dist) return 1;
      SphereCircle& c = *cs[k];
      double d[3], N[3], X[3], Y[3], theta = 0, a = 0;
      orientNormal(S, c.K, c.n, N);
      nu_V_AmB(S->P, c.K, d, 3);
      nu_V_unit_eps(d, X, 3, 0);
      nu_V_AxB(N, X, Y);
      const double dtol = nu_ffxd_dtol(S);
      if (nu_q_ffxd_on_cpl(S, c.K, X, Y, N, dtol, NU_tol_ortho, &a)) {
        nu_ffxd* E = nu_xff_f_end_cpl(S, c.K, X, Y, N, dtol, NU_tol_ortho, pair, &theta);
        if (E) sphereArc(c, N, S->P, theta, S, E, S->vid_a, E->vid_a, S->ptype, E->ptype, -1, 1, sideA, side2A);
        if (*status) return 0;
      }
    }
    S = S->next;
  } while (S && S != first);
  return 1;
}

int nu_te_tor_pln(int* counter, nu_fAfBxd* pair, double tol, nu_tedl** tedlA, nu_tedl** tedlB, int* status)
{
  if (!counter || !pair || !tedlA || !tedlB || !status || !pair->faceA || !pair->faceB) return 0;
  nu_surface* sA = pair->faceA->srf;
  nu_surface* sB = pair->faceB->srf;
  if (nu_get_srf_type(sA) != NU_TORUS || !isPlane(sB)) return 0;
  auto* tor = static_cast<nu_pro_tor*>(nu_get_srf_pro(sA, status));
  if (*status || !tor) return 0;
  auto* pln = static_cast<nu_pro_pln*>(nu_get_srf_pro(sB, status));
  if (*status || !pln) return 0;
  if (tor->R <= tor->r + NU_tol_dist) return 0;  // a spindle torus
  double N[3], a[3], cross[3];
  if (!nu_V_unit_eps(pln->N, N, 3, 0) || !nu_V_unit_eps(tor->axis, a, 3, 0)) return 0;
  // The plane counts as across or through the axis when that moves no
  // point of the torus by more than NU_tol_dist.
  const double reach = tor->R + tor->r;
  nu_V_AxB(N, a, cross);
  const double h = nu_v_difdot(pln->P, tor->ctr, a, 3);
  SphereCircle c0{pair, {}, {}, 0, tol, 1, 0, tedlA, tedlB, status, {}, {}};
  SphereCircle c1{pair, {}, {}, 0, tol, 1, 0, tedlA, tedlB, status, {}, {}};
  SphereCircle* cs[2] = {&c0, &c1};
  if (std::sqrt(dot3(cross, cross)) * reach <= NU_tol_dist) {
    // Across the axis: the parallels at height h; a plane past the tube
    // meets nothing, a plane touching it is left to the general way.
    if (std::fabs(h) >= tor->r + NU_tol_dist) return 1;
    if (std::fabs(h) > tor->r - NU_tol_dist) return 0;
    const double w = std::sqrt(tor->r * tor->r - h * h);
    for (int k = 0; k < 2; ++k) {
      nu_V_ApbB(tor->ctr, h, a, cs[k]->K, 3);
      cs[k]->r = k == 0 ? tor->R + w : tor->R - w;
      nu_V_copy(a, cs[k]->n, 3);
    }
  } else if (std::fabs(dot3(N, a)) * reach <= NU_tol_dist &&
             std::fabs(nu_v_difdot(tor->ctr, pln->P, N, 3)) <= NU_tol_dist) {
    // Through the axis: the two meridians.
    double d[3];
    nu_V_AxB(a, N, d);
    if (!nu_V_unit_eps(d, d, 3, 0)) return 0;
    for (int k = 0; k < 2; ++k) {
      nu_V_ApbB(tor->ctr, k == 0 ? tor->R : -tor->R, d, cs[k]->K, 3);
      cs[k]->r = tor->r;
      nu_V_copy(N, cs[k]->n, 3);
    }
  } else {
    return 0;  // spiric sections
  }
  PlaneRecord rec(sB);
  for (SphereCircle* c : cs) {
    nu_x_cirsrf_knpl(sA, c->K, c->n, c->r, NU_tol_machsqrt, c->knots.list, status);
    if (*status) return 0;
    c->pcurveB = [&, tol](nu_curve* edge, const nu_ffxd*, const nu_ffxd*, double* peTol, int* st) {
      return planePcurve(sB, rec, edge, tol, peTol, st);
    };
  }
  if (!pair->points) {
    // Each whole circle runs along NB x NA, NA and NB the faces' normals.
    const bool sameFlip = (pair->faceA->flipnorm != 0) == (pair->faceB->flipnorm != 0);
    for (SphereCircle* c : cs) {
      double X[3], Y[3], Z[3], Q[3], spine[3], d[3], Nt[3], along[3], T[3], M[3];
      nu_V_basis_3d(c->n, X, Y, Z);
      nu_V_ApbB(c->K, c->r, Y, Q, 3);
      nu_V_AmB(Q, tor->ctr, d, 3);
      nu_V_ApbB(d, -dot3(d, a), a, d, 3);
      if (!nu_V_unit_eps(d, d, 3, 0)) return 0;
      nu_V_ApbB(tor->ctr, tor->R, d, spine, 3);
      nu_V_AmB(Q, spine, Nt, 3);
      if (tor->sense != 1) nu_V_neg(Nt, Nt, 3);
      nu_V_AxB(N, Nt, along);
      nu_V_AxB(c->n, Y, T);
      nu_V_copy(c->n, M, 3);
      if ((dot3(T, along) < 0) == sameFlip) nu_V_neg(M, M, 3);
      wholeCircle(*c, M, counter);
      if (*status) return 0;
    }
    return 1;
  }
  // The arcs between the pair's points, each start paired with the next
  // end on its own circle (both circles lie in one plane).
  nu_ffxd* first = pair->points;
  nu_ffxd* S = first;
  do {
    if (S->kind < 0) {
      const double dtol = nu_ffxd_dtol(S);
      auto offCircle = [&](const nu_ffxd* q, const SphereCircle& c) {
        double d[3];
        nu_V_AmB(q->P, c.K, d, 3);
        return std::fabs(std::sqrt(dot3(d, d)) - c.r);
      };
      const int k = offCircle(S, c1) < offCircle(S, c0) ? 1 : 0;
      SphereCircle& c = *cs[k];
      if (offCircle(S, c) <= dtol) {
        double d[3], M[3], X[3], Y[3], a0 = 0;
        orientNormal(S, c.K, c.n, M);
        nu_V_AmB(S->P, c.K, d, 3);
        nu_V_unit_eps(d, X, 3, 0);
        nu_V_AxB(M, X, Y);
        if (nu_q_ffxd_on_cpl(S, c.K, X, Y, M, dtol, NU_tol_ortho, &a0)) {
          nu_ffxd* E = nullptr;
          double theta = 0;
          nu_ffxd* q = first;
          do {
            double angle = 0;
            if (q != S && q->kind > 0 && offCircle(q, c) <= nu_ffxd_dtol(q) &&
                nu_q_ffxd_on_cpl(q, c.K, X, Y, M, dtol, NU_tol_ortho, &angle)) {
              if (q->vid_a == S->vid_a) angle = kTwoPi;
              if (angle > 0 && (!E || angle < theta)) E = q, theta = angle;
            }
            q = q->next;
          } while (q && q != first);
          if (E) sphereArc(c, M, S->P, theta, S, E, S->vid_a, E->vid_a, S->ptype, E->ptype, -1, 1);
          if (*status) return 0;
        }
      }
    }
    S = S->next;
  } while (S && S != first);
  return 1;
}
