// Rolling-ball fillets: sections of the ball's path to cubics, one
// least-squares spline through their control points unfolded into a
// surface, its checks against the bases, the refit, the rails and their
// parameter curves.

#include "nurbs/blends/rolling_ball_fillet.h"

#include "nurbs/blends/fillet_lists.h"
#include "nurbs/blends/point_set_fillet_records.h"
#include "nurbs/blends/point_set_fillet_sections.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/brep/surface_trees.h"
#include "nurbs/core/box_record.h"
#include "nurbs/core/object.h"
#include "nurbs/core/ring_walk.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/project/curve_pullback.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using namespace wq_v3;

struct Settings {
  double r;
  int mode;
  const double* bias;
  double tol, atol, ptol;
};

// Cross-section cubics ---------------------------------------------------

using Cubic = std::array<V, 4>;

// The cubic of the arc about M from A to B, or its biased form.
Cubic sectionCubic(const wq_pfi_xse* x, const Settings& s)
{
  const V A = of(x->PA), B = of(x->PB), M = of(x->M);
  const double chord = len(B - A);
  if (chord < NU_tol_machsqrt) return {A, A, A, A};
  // The arc lies in the plane of A, M and B, across the path: its normal
  // is the path tangent. A section made at an intersection point carries
  // that point's direction, which may lean along the path; the plane's
  // normal, turned the way of T, stands in for it where the plane is
  // defined.
  V T = of(x->T);
  unit(T, NU_tol_mach10);
  V across = cross(A - M, B - M);
  if (unit(across, 1e-3 * s.r * s.r)) T = dot(across, T) < 0 ? -1.0 * across : across;
  const V tA = (1.0 / s.r) * cross(A - M, T), tB = (1.0 / s.r) * cross(B - M, T);
  const double c = dot(tA, B - A) / chord;
  // An arc tangent turned away from the chord by a half turn has no cubic:
  // the chord's thirds serve.
  if (c + 1.0 < NU_tol_mach10) return {A, A + (1.0 / 3.0) * (B - A), B - (1.0 / 3.0) * (B - A), B};
  const double h = (2.0 / 3.0) * chord / (c + 1.0);
  Cubic P = {A, A + h * tA, B - h * tB, B};
  if (s.mode == 1 && s.bias) {
    const double f = std::max(*s.bias, 0.375 * s.r * c);
    const double q = 3.0 * c * s.r / f + 1.0;
    if (f > 0.0 && std::fabs(c) > NU_tol_mach10 && q >= 0.0) {
      const double m = std::sqrt(q);
      const double w = (2.0 * f * (1.0 - m) / s.r + 3.0 * c) * (c + 1.0) / (2.0 * c * c);
      P[1] = P[0] + w * (P[1] - P[0]);
      P[2] = P[3] + w * (P[2] - P[3]);
    }
  }
  return P;
}

V bezierAt(const Cubic& P, double t)
{
  const double s = 1.0 - t;
  return (s * s * s) * P[0] + (3 * s * s * t) * P[1] + (3 * s * t * t) * P[2] + (t * t * t) * P[3];
}

// The true cross-section at fraction f from A to B: on the arc about M
// (mode 0) or on the section's cubic.
V trueSection(const wq_pfi_xse* x, const Cubic& P, const Settings& s, double f, int k)
{
  const V A = of(x->PA), B = of(x->PB), M = of(x->M);
  if (len(B - A) <= NU_tol_dist) return A;
  if (s.mode != 0) return bezierAt(P, f);
  const V a = A - M, b = B - M;
  V axis = cross(a, b);
  if (!unit(axis, NU_tol_mach10)) {
    axis = -1.0 * of(x->T);
    if (!unit(axis, NU_tol_mach10)) return A + (k / 5.0) * (B - A);
  }
  double ca = dot(a, b) / std::max(len(a) * len(b), NU_tol_mach);
  const double angle = std::acos(std::clamp(ca, -1.0, 1.0)) * f;
  return M + std::cos(angle) * a + std::sin(angle) * cross(axis, a);
}

// The fitted surface ----------------------------------------------------

double chordTurn(const double* p0, const double* p1, const double* p2)
{
  const V c0 = of(p1) - of(p0), c1 = of(p2) - of(p1);
  const double l = len(c0) * len(c1);
  if (l < NU_tol_mach) return 0.0;
  const double c = dot(c0, c1) / l;
  return c >= 1.0 ? 0.0 : c <= -1.0 ? M_PI : std::acos(c);
}

int turningSpans(const std::vector<wq_pfi_xse*>& xs)
{
  double sum = 0.0;
  for (size_t i = 1; i + 1 < xs.size(); ++i)
    sum += chordTurn(xs[i - 1]->PA, xs[i]->PA, xs[i + 1]->PA) + chordTurn(xs[i - 1]->PB, xs[i]->PB, xs[i + 1]->PB);
  return 1 + static_cast<int>(sum / 0.7854);
}

// Coordinates off .. off + 2 of every control point of the 12-dimensional
// spline, as a 3-D spline on its knots.
nu_spline* railOf(const nu_spline* fit, int off)
{
  nu_spline* rail = nu_bld_bskn(fit, 3, nullptr, nullptr, fit->ctype, 0, fit->form, 0.0);
  if (!rail) return nullptr;
  const nu_cnode* c = fit->node0;
  nu_cnode* d = rail->node0;
  for (int i = 0; i < fit->n + fit->m && c && d; ++i, c = c->next, d = d->next)
    for (int k = 0; k < 3; ++k) d->Pw[k] = c->Pw[off + k];
  return rail;
}

// Cubic across (v), the fitted spline along (u): row i takes coordinates
// 3i .. 3i + 2.
nu_surface* unfold(nu_spline* fit)
{
  nu_spline* bez = nu_bld_bs_Bez(3, 0, 3, 0, 0);
  nu_surface* F = bez ? nu_bld_srf_uv_bs(3, fit, bez) : nullptr;
  nu_db_bs(&bez);
  if (!F) return nullptr;
  if (F->nu + F->mu != fit->n + fit->m || F->nv + F->mv != 4) {
    nu_db_srf(&F);
    return nullptr;
  }
  const nu_cnode* c = fit->node0;
  for (int j = 0; j < fit->n + fit->m; ++j, c = c->next)
    for (int i = 0; i < 4; ++i) {
      nu_snode* n = nu_snd_ij(F, j, i);
      if (!n || !n->Pw || !c) {
        nu_db_srf(&F);
        return nullptr;
      }
      for (int k = 0; k < 3; ++k) n->Pw[k] = c->Pw[3 * i + k];
    }
  // All four edges are tested before any flag is set: set flags decide
  // the test.
  const int poleu = (nu_q_srf_sing(F, 3) ? 1 : 0) + (nu_q_srf_sing(F, 1) ? 2 : 0);
  const int polev = (nu_q_srf_sing(F, 0) ? 1 : 0) + (nu_q_srf_sing(F, 2) ? 2 : 0);
  F->poleu = poleu;
  F->polev = polev;
  nu_db_mmbox(&F->box, F->dim);
  return F;
}

// Checks and the refit ---------------------------------------------------

// Points, normals or parameters of one point set, with their pointer rows.
struct Rows {
  std::vector<std::array<double, 3>> v;
  std::vector<double*> p;
  void add(const double* x, int n)
  {
    v.push_back({x[0], x[1], n > 2 ? x[2] : 0.0});
  }
  double** rows()
  {
    p.clear();
    for (auto& x : v) p.push_back(x.data());
    return p.data();
  }
};

struct CheckSet {
  Rows pts, nrm, uv;
  double worst = 0.0;  // edge: the largest sine of the normal deviation; samples: the largest distance
  bool pass = true;
};

bool usesFirst(int pole) { return pole != 1 && pole != 3; }
bool usesLast(int pole) { return pole != 2 && pole != 3; }

// F's normals along v = side against the base normals at the closest
// points from the sections' contact parameters.
CheckSet edgeCheck(nu_surface* F, nu_surface* base, const std::vector<wq_pfi_xse*>& xs, int side,
                   const Settings& s)
{
  CheckSet c;
  const size_t lo = 1 + (usesFirst(F->polev) ? 0 : 1);
  const size_t hi = xs.size() - 1 - (usesLast(F->polev) ? 0 : 1);
  double worst2 = 0.0;
  for (size_t i = lo; i < hi && i < xs.size(); ++i) {
    const double uvF[2] = {xs[i]->t, static_cast<double>(side)};
    double P[3], Su[3], Sv[3], nF[3], nS[3], Q[3];
    if (nu_eval_srf_1_n(uvF[0], uvF[1], F, P, Su, Sv, nF) < 0) {
      c.pass = false;
      continue;
    }
    double uv[2] = {side ? xs[i]->uvB[0] : xs[i]->uvA[0], side ? xs[i]->uvB[1] : xs[i]->uvA[1]};
    double d = 0.0;
    if (wq_clsp_srf(base, P, 1, uv, 0, &d) < 0 || nu_eval_srf_0_n(uv[0], uv[1], base, Q, nS) < 0) {
      c.pass = false;
      continue;
    }
    const double dn = dot(of(nF), of(nS));
    const double dev = 1.0 - dn * dn;
    if (dev > s.atol * s.atol) c.pass = false;
    worst2 = std::max(worst2, dev);
    c.pts.add(P, 3), c.nrm.add(nS, 3), c.uv.add(uvF, 2);
  }
  c.worst = std::sqrt(std::max(worst2, 0.0));
  return c;
}

// Five points of every true cross-section against F.
CheckSet sampleCheck(nu_surface* F, const std::vector<wq_pfi_xse*>& xs, const std::vector<Cubic>& cubics,
                     const Settings& s)
{
  CheckSet c;
  const size_t lo = usesFirst(F->polev) ? 0 : 1;
  const size_t hi = xs.size() - (usesLast(F->polev) ? 0 : 1);
  int good = 0, all = 0;
  for (size_t i = lo; i < hi; ++i) {
    double uv[2] = {xs[i]->t, 0.0};
    for (int k = 1; k <= 5; ++k) {
      const V X = trueSection(xs[i], cubics[i], s, k / 5.0, k - 1);
      double d = 0.0;
      ++all;
      if (wq_clsp_srf(F, X.data(), 1, uv, 0, &d) < 0) continue;
      double Q[3];
      nu_eval_srf_0(uv[0], uv[1], F, Q);
      d = len(X - of(Q));
      if (d <= s.tol) ++good;
      c.worst = std::max(c.worst, d);
      c.pts.add(X.data(), 3), c.uv.add(uv, 2);
    }
  }
  c.pass = good >= 0.9 * all;
  return c;
}

// 0 F kept or replaced by its refit; 2 the refit failed.
int checkAndRefit(nu_surface** F, nu_surface* A, nu_surface* B, const std::vector<wq_pfi_xse*>& xs,
                  const std::vector<Cubic>& cubics, const Settings& s)
{
  CheckSet ea = edgeCheck(*F, A, xs, 0, s);
  CheckSet eb = edgeCheck(*F, B, xs, 1, s);
  CheckSet sm = sampleCheck(*F, xs, cubics, s);
  if (ea.pass && eb.pass && sm.pass) return 0;
  const int n[3] = {static_cast<int>(ea.pts.v.size()), static_cast<int>(eb.pts.v.size()),
                    static_cast<int>(sm.pts.v.size())};
  double** pts[3] = {ea.pts.rows(), eb.pts.rows(), sm.pts.rows()};
  double** nrm[3] = {ea.nrm.rows(), eb.nrm.rows(), nullptr};
  double** uv[3] = {ea.uv.rows(), eb.uv.rows(), sm.uv.rows()};
  const double dtol[3] = {s.tol, s.tol, s.tol}, atol[3] = {s.atol, s.atol, s.atol}, frac[3] = {1, 1, 0.9};
  int rows[4] = {((*F)->poleu == 1 || (*F)->poleu == 3) ? 1 : 0, 1, ((*F)->poleu == 2 || (*F)->poleu == 3) ? 1 : 0,
                 1};
  const int ctrl[5] = {4, static_cast<int>(xs.size()), 1, 0, 0};
  double d[2] = {-1, -1};
  int pass = 0;
  nu_surface* refit = nullptr;
  if (nu_srf_from_psets_and_uv(3, n, pts, nrm, uv, dtol, atol, frac, 0.2, *F, *F, rows, ctrl, d, &pass, &refit) != 0)
    return 2;
  if (!refit) return 2;
  if (d[1] > ea.worst && d[1] > eb.worst && d[0] > sm.worst) {
    nu_db_srf(&refit);
  } else {
    nu_db_srf(F);
    *F = refit;
  }
  return 0;
}

// Rails in parameter space -----------------------------------------------

nu_spline* pcurveOf(nu_surface* base, nu_spline* rail, const wq_pfi_xse* first, const wq_pfi_xse* last, int side,
                    double ptol)
{
  const auto uvOf = [side](const wq_pfi_xse* x) { return side ? x->uvB : x->uvA; };
  const auto dirOf = [side](const wq_pfi_xse* x, double* d) {
    const double* duv = side ? x->duvB : x->duvA;
    const double l = std::hypot(duv[0], duv[1]);
    if (l < NU_tol_machsqrt) return false;
    d[0] = duv[0] / l, d[1] = duv[1] / l;
    return true;
  };
  double d0[2], d1[2];
  const bool has0 = dirOf(first, d0), has1 = dirOf(last, d1);
  const double t0 = *rail->node0->t, t1 = *rail->noden->t;
  nu_spline* out = nullptr;
  if (jxw_pullback(O(base), O(rail), t0, uvOf(first), has0 ? d0 : nullptr, t1, uvOf(last), has1 ? d1 : nullptr,
                   ptol, 20, &out) < 0) {
    nu_db_bs(&out);
    return nullptr;
  }
  return out;
}

struct Fillet {
  nu_surface* F = nullptr;
  nu_spline* railA = nullptr;
  nu_spline* railB = nullptr;
  nu_spline* pA = nullptr;
  nu_spline* pB = nullptr;
  void drop()
  {
    nu_db_srf(&F);
    for (nu_spline** s : {&railA, &railB, &pA, &pB}) nu_db_bs(s);
  }
};

bool makeFillet(wq_pfi_h* h, wq_pfi_srf* srf, const Settings& s, Fillet* out)
{
  std::vector<wq_pfi_xse*> xs = nu_ring::members(srf->xse0);
  if (xs.empty()) return false;
  std::vector<Cubic> cubics;
  std::vector<std::array<double, 12>> rows;
  for (const wq_pfi_xse* x : xs) {
    cubics.push_back(sectionCubic(x, s));
    std::array<double, 12> row{};
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 3; ++k) row[3 * i + k] = cubics.back()[i][k];
    rows.push_back(row);
  }
  std::vector<double*> pts;
  for (auto& r : rows) pts.push_back(r.data());
  int err = 0;
  nu_spline* fit = nu_bs_cub_fit_lsq_pts_dir(12, static_cast<int>(pts.size()), pts.data(), nullptr, nullptr,
                                             std::min(s.r * s.atol / 2.0, s.tol), 0.2, turningSpans(xs), nullptr, &err);
  if (!fit || err) {
    nu_db_bs(&fit);
    return false;
  }
  // The sections' parameters become the spline's.
  const double last = xs.back()->t;
  if (last > NU_tol_knot) {
    const double ratio = *fit->noden->t / last;
    if (std::fabs(ratio - 1.0) > NU_tol_knot)
      for (wq_pfi_xse* x : xs) x->t *= ratio;
  }
  out->railA = railOf(fit, 0);
  out->railB = railOf(fit, 9);
  out->F = unfold(fit);
  nu_db_bs(&fit);
  if (!out->railA || !out->railB || !out->F || checkAndRefit(&out->F, h->srfA, h->srfB, xs, cubics, s) != 0)
    return false;
  out->pA = pcurveOf(h->srfA, out->railA, xs.front(), xs.back(), 0, s.ptol);
  out->pB = out->pA ? pcurveOf(h->srfB, out->railB, xs.front(), xs.back(), 1, s.ptol) : nullptr;
  return out->pA && out->pB;
}

void densify(wq_pfi_h* h, wq_pfi_srf* s)
{
  const int nine[1] = {10}, depth[1] = {200};
  wq_pfi_srf_densify(h, s, 2, nine);
  wq_pfi_srf_densify(h, s, 4, depth);
  const int quarter[1] = {s->nxse / 4};
  if (quarter[0]) wq_pfi_srf_densify(h, s, 5, quarter);
}

}  // namespace

wq_fillets_list* wq_rbf_srf_srf_bias(nu_surface* A, nu_surface* B, double r, int bias_mode, double* bias,
                                     double tol, double atol, double ptol, int* status)
{
  int local = 0;
  int& st = status ? *status : local;
  st = 0;
  if (!A || !B || !(r >= NU_tol_machsqrt)) {
    st = -1;
    return nullptr;
  }
  atol = std::max(atol, 0.001);
  tol = std::min(std::max(tol, NU_tol_dist), atol / 2.0);
  wq_pfi_h* h = wq_pfi_bld_h(A, B, tol, tol, atol, r, r);
  if (!h) {
    st = -1;
    return nullptr;
  }
  if (const int res = wq_pfi_initial(h)) {
    st = -res;
    wq_pfi_db_h(&h);
    return nullptr;
  }
  const Settings s{r, bias_mode, bias, tol, atol, ptol};
  const std::vector<wq_pfi_srf*> all = nu_ring::members(h->srf0);
  for (wq_pfi_srf* srf : all) densify(h, srf);
  wq_fillets_list* list = nullptr;
  for (size_t i = 0; i < all.size(); ++i) {
    Fillet f;
    if (makeFillet(h, all[i], s, &f) &&
        wq_fillets_list_add_fillet(&list, f.F, f.railA, f.railB, f.pA, f.pB, all[i]->group)) {
      continue;
    }
    f.drop();
    ++st;
    for (size_t j = i + 1; j < all.size(); ++j) ++all[j]->group;
  }
  wq_fillets_list_merge(list);
  wq_pfi_db_h(&h);
  return list;
}

wq_fillets_list* wq_rbf_srf_srf(nu_surface* A, nu_surface* B, double r, double tol, double atol, double ptol,
                                int* status)
{
  return wq_rbf_srf_srf_bias(A, B, r, 0, nullptr, tol, atol, ptol, status);
}
