// Offset surfaces: the entry with its cut-back of collapsed edges, the
// dispatcher, the exact offsets of the analytic types and the evaluators of
// the interpolated general offset.

#include "nurbs/surfaces/offset_surfaces.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/derivative_rules.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/row_column_fitting.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_extension.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_predicates.h"
#include "nurbs/surfaces/surface_setups.h"
#include "nurbs/surfaces/surfaces_from_procedures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// --- control points -----------------------------------------------------

// Calls fn(P, Pbig-free index) on the real 3-D coordinates of every control
// point (i along u, j along v); homogeneous points are divided out and
// multiplied back.
template <typename Fn>
void eachPoint(nu_surface* s, Fn fn)
{
  const bool hom = nu_srf_homogeneous(s);
  int j = 0;
  for (nu_snode* row = s->node0; row && row->Pw; row = row->vnext, ++j) {
    int i = 0;
    for (nu_snode* n = row; n && n->Pw; n = n->unext, ++i) {
      const double w = hom ? n->Pw[s->dim] : 1.0;
      double P[3];
      for (int x = 0; x < 3; ++x) P[x] = w != 0.0 ? n->Pw[x] / w : n->Pw[x];
      fn(P, i, j);
      for (int x = 0; x < 3; ++x) n->Pw[x] = P[x] * w;
    }
  }
}

// A copy whose box is stale and whose descriptions are not carried.
nu_surface* freshCopy(nu_surface* s)
{
  nu_surface* c = nu_srf_copy(s, nullptr);
  if (c) nu_db_mmbox(&c->box, c->dim);
  return c;
}

template <typename Pro>
Pro* description(nu_surface* s, int type)
{
  if (!s || s->dim != 3 || nu_get_srf_type(s) != type) return nullptr;
  int status = 0;
  return static_cast<Pro*>(nu_get_srf_pro(s, &status));
}

// --- the general offset ---------------------------------------------------

struct OffsetData {
  double d;
  nu_surface* srf;
};

int offsetPoint(double u, double v, void* data, double* out)
{
  const auto* o = static_cast<const OffsetData*>(data);
  double S[3], Su[3], Sv[3], N[3];
  if (nu_eval_srf_1(u, v, o->srf, S, Su, Sv) < 0) return 1;
  nu_V_AxB(Su, Sv, N);
  const double l = nu_v_len(N, 3);
  nu_V_ApbB(S, l < NU_tol_mach ? o->d : o->d / l, N, out, 3);
  return 0;
}

// The u (along_u) or v derivative of the offset: Sx + d (|N|² Nx - (N.Nx) N) / |N|³.
int offsetDerivative(double u, double v, void* data, double* out, bool along_u)
{
  const auto* o = static_cast<const OffsetData*>(data);
  double S[3], Su[3], Sv[3], Suu[3], Suv[3], Svv[3];
  if (nu_eval_srf_2(u, v, o->srf, S, Su, Sv, Suu, Suv, Svv) < 0) return 1;
  double N[3], a[3], b[3], Nx[3];
  nu_V_AxB(Su, Sv, N);
  if (along_u) {
    nu_V_AxB(Suu, Sv, a);
    nu_V_AxB(Su, Suv, b);
  } else {
    nu_V_AxB(Suv, Sv, a);
    nu_V_AxB(Su, Svv, b);
  }
  nu_V_ApB(a, b, Nx, 3);
  const double l2 = nu_v_dot(N, N, 3), l3 = l2 * std::sqrt(l2), nn = nu_v_dot(N, Nx, 3);
  double W[3];
  for (int x = 0; x < 3; ++x) W[x] = l2 * Nx[x] - nn * N[x];
  nu_V_ApbB(along_u ? Su : Sv, l3 < NU_tol_mach ? o->d : o->d / l3, W, out, 3);
  return 0;
}

int offsetDu(double u, double v, void* data, double* out) { return offsetDerivative(u, v, data, out, true); }
int offsetDv(double u, double v, void* data, double* out) { return offsetDerivative(u, v, data, out, false); }

// The cross derivative of the offset from the base's partials to order 3.
int offsetCorner(double u, double v, void* data, double* out)
{
  const auto* o = static_cast<const OffsetData*>(data);
  double store[10][3], result[25][3];
  double* S[25] = {};
  double* R[25] = {};
  const int slot[10] = {0, 5, 1, 10, 6, 2, 15, 11, 7, 3};  // (i, j) at 5 i + j, by total order
  for (int k = 0; k < 10; ++k) S[slot[k]] = store[k];
  for (int k = 0; k < 25; ++k) R[k] = result[k];
  if (nu_eval2_3(u, v, O(o->srf), store[0], store[1], store[2], store[3], store[4], store[5], store[6], store[7],
                 store[8], store[9]) < 0)
    return 1;
  int status = 0;
  if (nu_D2_off(S, o->d, 0, R, 2, 2, &status) != 0 || status != 0) return status ? status : 1;
  nu_V_copy(R[6], out, 3);
  return 0;
}

std::vector<double> values(nu_cpoint* chain)
{
  std::vector<double> v;
  for (nu_cpoint* p = chain; p; p = p->next) v.push_back(p->P[0]);
  return v;
}

nu_surface* generalOffset(nu_surface* s, double d, double tol, int n, int* status, long long* spans)
{
  if (n < 1) {
    int err = 0;
    nu_surface* r = nu_srf_off_lsq(s, nullptr, nullptr, d, 0, 0, tol, nullptr, nullptr, nullptr, &err, spans);
    if (err) *status = err == 2 ? 4 : 3;
    return r;
  }
  nu_cpoint* uk = nu_cpts_u_kn(s);
  nu_cpoint* vk = nu_cpts_v_kn(s);
  const std::vector<double> us = values(uk), vs = values(vk);
  nu_db_cpts(&uk, 1);
  nu_db_cpts(&vk, 1);
  OffsetData data{d, s};
  int passes = 0, failed = 0;
  nu_surface* r = nu_srf_proc(offsetPoint, offsetDu, offsetDv, offsetCorner, us.data(), static_cast<int>(us.size()),
                              vs.data(), static_cast<int>(vs.size()), &data, tol, n, &passes, &failed);
  if (r) nu_srf_fit_pole(r, std::max(NU_tol_dist, 0.1 * tol));
  if (failed) *status = 2;
  return r;
}

// *spans (the fit's allowance on entry) becomes the spans the least-squares
// fit made, 0 when none ran.
nu_surface* dispatch(nu_surface* s, double d, double tol, int n, int* status, long long* spans)
{
  *status = 0;
  nu_surface* r = nullptr;
  int local = 0;
  switch (nu_get_srf_type(s)) {
    case NU_PLANE:
    case NU_PLNQUAD: r = nu_pln_off(s, d, &local); break;
    case NU_CYLINDER: r = nu_cyl_off(s, d, &local); break;
    case NU_CONE: r = nu_cne_off(s, d, &local); break;
    case NU_SPHERE: r = nu_sph_off(s, d, &local); break;
    case NU_TORUS: r = nu_tor_off(s, d, &local); break;
    default: break;
  }
  if (r || n >= 1) *spans = 0;
  return r ? r : generalOffset(s, d, tol, n, status, spans);
}

// The distinct knot values of a direction from node0 to noden.
nu_cpoint* knotChain(const nu_surface* s, bool u)
{
  if (!s || !s->node0 || !s->noden) return nullptr;
  std::vector<double> v;
  const double* last = nu_snode_knot(s->noden, u);
  for (const nu_snode* n = s->node0; n; n = nu_snode_next(n, u)) {
    const double* k = nu_snode_knot(n, u);
    if (v.empty() || *k != v.back()) v.push_back(*k);
    if (k == last) break;
  }
  nu_cpoint* chain = nu_bld_cpts(nullptr, nullptr, static_cast<int>(v.size()), 1);
  std::size_t i = 0;
  for (nu_cpoint* p = chain; p && i < v.size(); p = p->next) p->P[0] = v[i++];
  return chain;
}

}  // namespace

nu_cpoint* nu_cpts_u_kn(const nu_surface* srf) { return knotChain(srf, true); }
nu_cpoint* nu_cpts_v_kn(const nu_surface* srf) { return knotChain(srf, false); }

nu_surface* nu_pln_off(nu_surface* srf, double d, int* status)
{
  if (status) *status = 0;
  const auto* pro = description<nu_pro_pln>(srf, nu_get_srf_type(srf) == NU_PLNQUAD ? NU_PLNQUAD : NU_PLANE);
  nu_surface* r = pro ? freshCopy(srf) : nullptr;
  if (r) eachPoint(r, [&](double* P, int, int) { nu_V_ApbB(P, d, pro->N, P, 3); });
  return r;
}

nu_surface* nu_cyl_off(nu_surface* srf, double d, int* status)
{
  if (status) *status = 0;
  const auto* pro = description<nu_pro_cyl>(srf, NU_CYLINDER);
  if (!pro) return nullptr;
  const double R = pro->r, Rn = R + pro->sense * d;
  if (Rn < 1e-8) return nullptr;
  nu_surface* r = freshCopy(srf);
  if (r)
    eachPoint(r, [&](double* P, int, int) {
      double F[3], A[3];
      nu_V_AmB(P, pro->base, A, 3);
      nu_V_ApbB(pro->base, nu_v_dot(A, pro->axis, 3), pro->axis, F, 3);
      nu_V_AmB(P, F, A, 3);
      nu_V_ApbB(F, Rn / R, A, P, 3);
    });
  return r;
}

nu_surface* nu_sph_off(nu_surface* srf, double d, int* status)
{
  if (status) *status = 0;
  const auto* pro = description<nu_pro_sph>(srf, NU_SPHERE);
  if (!pro) return nullptr;
  const double R = pro->R, Rn = R + pro->sense * d;
  if (Rn < 1e-8) return nullptr;
  nu_surface* r = freshCopy(srf);
  if (r)
    eachPoint(r, [&](double* P, int, int) {
      double A[3];
      nu_V_AmB(P, pro->ctr, A, 3);
      nu_V_ApbB(pro->ctr, Rn / R, A, P, 3);
    });
  return r;
}

nu_surface* nu_tor_off(nu_surface* srf, double d, int* status)
{
  if (status) *status = 0;
  const auto* pro = description<nu_pro_tor>(srf, NU_TORUS);
  if (!pro) return nullptr;
  const double r0 = pro->r, rn = r0 + pro->sense * d;
  if (rn < NU_tol_dist) return nullptr;
  nu_surface* r = freshCopy(srf);
  if (!r) return nullptr;
  // The tube centre of a line lies in the centre plane, in the meridian
  // plane of the line's first control point, as far out as that point's
  // radial distance scaled by R / rho (rho the radial distance of the first
  // control point of the net): lines through the corner points of the
  // circles run farther out by the same factor as their points.
  const bool columns = pro->kind == 1;
  auto radial = [&](const double* P, double* out) {
    double A[3];
    nu_V_AmB(P, pro->ctr, A, 3);
    nu_V_ApbB(A, -nu_v_dot(A, pro->axis, 3), pro->axis, out, 3);
  };
  double rho = 0.0;
  std::vector<std::vector<double>> centres;
  eachPoint(r, [&](double* P, int i, int j) {
    const int line = columns ? i : j;
    if ((columns ? j : i) != 0) return;
    double rad[3];
    radial(P, rad);
    if (line == 0) rho = nu_v_len(rad, 3);
    std::vector<double> c(3);
    for (int x = 0; x < 3; ++x) c[static_cast<std::size_t>(x)] = pro->ctr[x] + (rho > 0.0 ? pro->R / rho : 0.0) * rad[x];
    if (static_cast<int>(centres.size()) <= line) centres.resize(static_cast<std::size_t>(line + 1));
    centres[static_cast<std::size_t>(line)] = c;
  });
  eachPoint(r, [&](double* P, int i, int j) {
    const std::vector<double>& c = centres[static_cast<std::size_t>(columns ? i : j)];
    for (int x = 0; x < 3; ++x) P[x] = c[static_cast<std::size_t>(x)] + rn / r0 * (P[x] - c[static_cast<std::size_t>(x)]);
  });
  return r;
}

nu_surface* nu_cne_off(nu_surface* srf, double d, int* status)
{
  if (status) *status = 0;
  const auto* pro = description<nu_pro_cne>(srf, NU_CONE);
  if (!pro || !(pro->h > 0.0)) return nullptr;
  const double rmin = std::min(pro->r1, pro->r2), rmax = std::max(pro->r1, pro->r2);
  const double* B = pro->r1 > pro->r2 ? pro->C1 : pro->C2;
  double A[3];
  nu_V_aA(pro->r1 > pro->r2 ? -1.0 : 1.0, pro->axis, A, 3);
  const double dr = rmax - rmin, h = pro->h, l = std::sqrt(dr * dr + h * h);
  double Q[3];
  nu_V_ApbB(B, rmax * dr / h, A, Q, 3);
  const double k = pro->sense * d / (rmax * l / h);
  // The end of the rulings on the larger circle.
  const nu_srf_box b = nu_srf_domain(srf);
  const bool rulingsAlongU = srf->mu == 1;
  double P0[3], P1[3];
  nu_eval2_0(b.u0, b.v0, O(srf), P0);
  if (rulingsAlongU)
    nu_eval2_0(b.u1, b.v0, O(srf), P1);
  else
    nu_eval2_0(b.u0, b.v1, O(srf), P1);
  const bool atMax = std::fabs(nu_v_dist(P1, B, 3) - rmax) <= std::fabs(nu_v_dist(P0, B, 3) - rmax);
  nu_surface* r = freshCopy(srf);
  if (!r) return nullptr;
  // The big-end point of every ruling line, then every point moved by
  // k (Pbig - Q): whole rulings translate along their normal.
  std::vector<std::vector<double>> big;
  const int lines = rulingsAlongU ? srf->nv + srf->mv : srf->nu + srf->mu;
  const int lastAlong = rulingsAlongU ? srf->nu + srf->mu - 1 : srf->nv + srf->mv - 1;
  big.resize(static_cast<std::size_t>(lines));
  eachPoint(r, [&](double* P, int i, int j) {
    const int along = rulingsAlongU ? i : j, line = rulingsAlongU ? j : i;
    if (along == (atMax ? lastAlong : 0)) big[static_cast<std::size_t>(line)].assign(P, P + 3);
  });
  eachPoint(r, [&](double* P, int i, int j) {
    const std::vector<double>& Pb = big[static_cast<std::size_t>(rulingsAlongU ? j : i)];
    for (int x = 0; x < 3; ++x) P[x] += k * (Pb[static_cast<std::size_t>(x)] - Q[x]);
  });
  if (!nu_srf_fit_pole(r, NU_tol_dist)) {
    nu_db_mmbox(&r->box, r->dim);
    nu_set_formuv(r);
  }
  return r;
}

nu_surface* nu_srf_offset(nu_surface* srf, double d, double tol, int n, int* status, long long* spans)
{
  int local = 0;
  int* st = status ? status : &local;
  *st = 0;
  // The fit's allowance, then the spans it made.
  long long fit = spans ? *spans : NU_LSQ_MAX_REFIT_SPANS;
  if (spans) *spans = 0;
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  if (srf->stype == NU_SPHERE) {
    nu_surface* r = dispatch(srf, d, tol, n, st, &fit);
    if (spans) *spans = fit;
    return r;
  }
  // Edges 3 (u-min), 1 (u-max), 0 (v-min), 2 (v-max) cut 10% into their end span.
  const nu_srf_box b = nu_srf_domain(srf);
  bool cut[4] = {};
  double at[4] = {};
  if (n != 0) {
    at[3] = 0.9 * b.u0 + 0.1 * *srf->node0->unext->u;
    at[1] = 0.9 * b.u1 + 0.1 * *srf->noden->uprev->u;
    at[0] = 0.9 * b.v0 + 0.1 * *srf->node0->vnext->v;
    at[2] = 0.9 * b.v1 + 0.1 * *srf->noden->vprev->v;
    for (int e = 0; e < 4; ++e) cut[e] = nu_q_srf_sing_crnr(srf, e) != 0;
  }
  const bool anyCut = cut[0] || cut[1] || cut[2] || cut[3];
  nu_surface* base = srf;
  if (anyCut) {
    base = nu_srf_copy(srf, nullptr);
    if (!base) return nullptr;
    if (cut[3]) nu_srf_xtd_u_left(base, at[3]);
    if (cut[1]) nu_srf_xtd_u_right(base, at[1]);
    if (cut[0]) nu_srf_xtd_v_down(base, at[0]);
    if (cut[2]) nu_srf_xtd_v_up(base, at[2]);
  }
  nu_surface* r = dispatch(base, d, tol, n, st, &fit);
  if (spans) *spans = fit;
  if (anyCut) {
    nu_db_srf(&base);
    if (r) {
      if (cut[2]) nu_srf_xtd_v_up(r, b.v1);
      if (cut[0]) nu_srf_xtd_v_down(r, b.v0);
      if (cut[1]) nu_srf_xtd_u_right(r, b.u1);
      if (cut[3]) nu_srf_xtd_u_left(r, b.u0);
    }
  }
  if (r) nu_set_poleuv(r);
  return r;
}
