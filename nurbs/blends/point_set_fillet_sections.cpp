// Rolling-ball fillet sections: the ball's path from the intersection of
// the offset surfaces, cut into usable stretches, sampled and densified.

#include "nurbs/blends/point_set_fillet_sections.h"

#include "nurbs/blends/point_set_fillet_records.h"
#include "nurbs/blends/vec3_ops.h"
#include "nurbs/cci/intersection_results.h"
#include "nurbs/cci/working_records.h"
#include "nurbs/core/intersection_headers.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/hermite_bezier.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/project/extremal_iterations.h"
#include "nurbs/project/seam_closest_points.h"
#include "nurbs/ssi/surface_intersection.h"
#include "nurbs/ssi/surface_overlap.h"
#include "nurbs/surfaces/intersection_directions.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/procedural_offsets.h"
#include "nurbs/surfaces/surface_derivative_maps.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace wq_v3;

constexpr double kPi = 3.14159265358979323846;
constexpr double kBallFit = 0.99;

void lerp2(const double* a, const double* b, double f, double* out)
{
  for (int k = 0; k < 2; ++k) out[k] = a[k] + f * (b[k] - a[k]);
}

// Section solving -------------------------------------------------------

// Offset point partials at (u, v) on the offset's bispan holding it.
bool offsetPartials(nu_surface* off, const double* uv, V& Pu, V& Pv)
{
  double P[3], du[3], dv[3];
  double* out[3] = {P, du, dv};
  if (nu_eval_srf_off(uv[0], uv[1], 1, 1, off, out) != 1) return false;
  Pu = of(du), Pv = of(dv);
  return true;
}

// The unit-speed parameter direction of the 3-D tangent T on the offset
// and the rail tangent it gives on the base (partials Su, Sv).
bool sideMotion(nu_surface* off, const double* uv, const V& T, const V& Su, const V& Sv, double* duv, double* rail)
{
  V Pu, Pv;
  if (!offsetPartials(off, uv, Pu, Pv)) return false;
  int status = 0;
  nu_set_ssx_pdir(T.data(), Pu.data(), Pv.data(), duv, &status);
  if (status) return false;
  const double speed = len(duv[0] * Pu + duv[1] * Pv);
  if (speed < NU_tol_mach10) return false;
  duv[0] /= speed, duv[1] /= speed;
  put(duv[0] * Su + duv[1] * Sv, rail);
  return true;
}

// Pulls the estimate (centre M, tangent T, parameters on both surfaces)
// onto the intersection of the offsets and fills x's values.
bool solveSection(const wq_pfi_h* h, const double* M, const double* T, const double* uvA, const double* uvB,
                  double tol, wq_pfi_xse* x)
{
  V n = of(T);
  if (!unit(n, NU_tol_mach10)) return false;
  nu_V_copy(uvA, x->uvA, 2);
  nu_V_copy(uvB, x->uvB, 2);
  if (nu_x_sspl_itr(h->offA, h->offB, x->uvA, x->uvB, M, n.data(), tol, x->M) < 1) return false;
  double SuA[3], SvA[3], NA[3], SuB[3], SvB[3], NB[3];
  if (nu_eval2_1normal(x->uvA[0], x->uvA[1], O(h->srfA), 1, x->PA, SuA, SvA, NA) < 0) return false;
  if (nu_eval2_1normal(x->uvB[0], x->uvB[1], O(h->srfB), 1, x->PB, SuB, SvB, NB) < 0) return false;
  V tan = cross(of(NB), of(NA));
  if (!unit(tan, NU_tol_mach10)) return false;
  put(tan, x->T);
  return sideMotion(h->offA, x->uvA, tan, of(SuA), of(SvA), x->duvA, x->TA) &&
         sideMotion(h->offB, x->uvB, tan, of(SuB), of(SvB), x->duvB, x->TB);
}

// Point and unit tangent of a cubic at fraction f of its domain.
bool cubicAt(nu_spline* bez, double f, double* P, V& T)
{
  double dom[2] = {0.0, 1.0};
  nu_domain(O(bez), dom);
  double D1[3];
  if (nu_eval1_1(dom[0] + f * (dom[1] - dom[0]), O(bez), P, D1) < 0) return false;
  T = of(D1);
  return unit(T, NU_tol_mach10);
}

// The cubic between two centres along their path tangents (pooled).
nu_spline* pathCubic(const double* M0, const double* T0, const double* M1, const double* T1)
{
  V t0 = of(T0), t1 = of(T1);
  if (!unit(t0, NU_tol_mach10) || !unit(t1, NU_tol_mach10)) return nullptr;
  return nu_Bez_end_dir(M0, t0.data(), M1, t1.data(), 3);
}

// Solves the section at t between s0 and s1 from the cubic estimate.
bool solveBetween(const wq_pfi_h* h, const wq_pfi_xse* s0, const wq_pfi_xse* s1, double t, wq_pfi_xse* x)
{
  nu_spline* bez = pathCubic(s0->M, s0->T, s1->M, s1->T);
  if (!bez) return false;
  const double f = (t - s0->t) / (s1->t - s0->t);
  double M[3];
  V T;
  const bool ok = cubicAt(bez, f, M, T);
  nu_Bez_ret(&bez);
  if (!ok) return false;
  double uvA[2], uvB[2];
  lerp2(s0->uvA, s1->uvA, f, uvA);
  lerp2(s0->uvB, s1->uvB, f, uvB);
  if (!solveSection(h, M, T.data(), uvA, uvB, 0.01 * NU_tol_dist, x)) return false;
  x->t = t;
  return true;
}

wq_pfi_xse* insertAfter(wq_pfi_srf* srf, wq_pfi_xse* prev, const wq_pfi_xse& x)
{
  return wq_pfi_bld_xse(srf, prev, x.t, x.uvA, x.uvB, x.PA, x.PB, x.M, x.T, x.duvA, x.duvB, x.TA, x.TB, 0);
}

// First sections at intersection points ---------------------------------

// The 3-D speed of the point's parameter direction on the offset (the
// offset's current bispan set to the one holding uv), the direction scaled
// to unit speed, and the base's point and partials on the bispan under the
// middle of that offset bispan.
bool pointSide(nu_surface* base, nu_surface* off, const nu_xss_pdat& pd, double* duv, double* P, V& Su, V& Sv)
{
  nu_find_snode(pd.pV[0], pd.pV[1], off);
  V Pu, Pv;
  if (!offsetPartials(off, pd.pV, Pu, Pv)) return false;
  const double speed = len(pd.dpV[0] * Pu + pd.dpV[1] * Pv);
  if (speed < NU_tol_mach10) return false;
  duv[0] = pd.dpV[0] / speed, duv[1] = pd.dpV[1] / speed;
  const nu_snode* n = off->node ? off->node : off->node0;
  double mid[2] = {pd.pV[0], pd.pV[1]};
  if (n && n->unext && n->vnext) {
    mid[0] = 0.5 * (*n->u + *n->unext->u);
    mid[1] = 0.5 * (*n->v + *n->vnext->v);
  }
  nu_find_snode(mid[0], mid[1], base);
  double su[3], sv[3];
  if (nu_eval_bisp_1(pd.pV[0], pd.pV[1], base, P, su, sv) != 1) return false;
  Su = of(su), Sv = of(sv);
  return true;
}

bool firstSection(const wq_pfi_h* h, wq_pfi_srf* srf, const nu_xssd* p, double t)
{
  wq_pfi_xse x{};
  x.t = t;
  nu_V_copy(p->V, x.M, 3);
  nu_V_copy(p->dV, x.T, 3);
  nu_V_copy(p->pdA.pV, x.uvA, 2);
  nu_V_copy(p->pdB.pV, x.uvB, 2);
  V Su, Sv;
  if (!pointSide(h->srfA, h->offA, p->pdA, x.duvA, x.PA, Su, Sv)) return false;
  put(x.duvA[0] * Su + x.duvA[1] * Sv, x.TA);
  if (!pointSide(h->srfB, h->offB, p->pdB, x.duvB, x.PB, Su, Sv)) return false;
  put(x.duvB[0] * Su + x.duvB[1] * Sv, x.TB);
  return insertAfter(srf, srf->xse0 ? srf->xse0->prev : nullptr, x) != nullptr;
}

// Stretches of the path --------------------------------------------------

struct Stretch {
  std::vector<const nu_xssd*> pts;
  int number;
  bool usable;
};

// Distinct knots of a surface's domain along u (dir 0) or v (dir 1).
std::vector<double> distinctKnots(const nu_surface* s, int dir)
{
  std::vector<double> out;
  const double end = dir == 0 ? *s->noden->u : *s->noden->v;
  for (const nu_snode* n = s->node0; n; n = dir == 0 ? n->unext : n->vnext) {
    const double k = dir == 0 ? *n->u : *n->v;
    if (k > end) break;
    if (out.empty() || k > out.back()) out.push_back(k);
  }
  return out;
}

// The interior knot within NU_tol_knot of x, if any.
bool snapInterior(const std::vector<double>& knots, double x, double* k)
{
  for (size_t i = 1; i + 1 < knots.size(); ++i)
    if (std::fabs(knots[i] - x) <= NU_tol_knot) {
      *k = knots[i];
      return true;
    }
  return false;
}

enum class Line { Smooth, Crease, Jump };

// The parameter line through (u, v) on the knot of direction dir: the iso
// curve across that knot, compared from both sides of it.
Line knotLine(nu_surface* base, int dir, const double* uv, double threshold)
{
  const double knot = uv[dir];
  nu_spline* iso = dir == 0 ? nu_bs_srf_v(uv[1], base, nullptr) : nu_bs_srf_u(uv[0], base, nullptr);
  if (!iso) return Line::Crease;
  double TL[3], KL[3], TR[3], KR[3];
  const int left = nu_eval1_0tk(knot, O(iso), -1, nullptr, TL, KL);
  const int right = left > 0 ? nu_eval1_0tk(knot, O(iso), 1, nullptr, TR, KR) : 0;
  nu_db_bs(&iso);
  if (left == 0) return Line::Smooth;
  if (left < 0 || right < 0) return Line::Crease;
  if (dot(of(TL), of(TR)) < threshold) {
    double P[3], Su[3], Sv[3];
    if (nu_eval2_1(uv[0], uv[1], O(base), P, Su, Sv) < 0) return Line::Crease;
    V nL = dir == 0 ? cross(of(TL), of(Sv)) : cross(of(Su), of(TL));
    V nR = dir == 0 ? cross(of(TR), of(Sv)) : cross(of(Su), of(TR));
    if (!unit(nL, NU_tol_mach10) || !unit(nR, NU_tol_mach10)) return Line::Crease;
    if (dot(nL, nR) < threshold) return Line::Crease;
  }
  return len(of(KL) - of(KR)) > NU_tol_dist ? Line::Jump : Line::Smooth;
}

Line pointLines(nu_surface* base, const double* pV, double threshold)
{
  Line worst = Line::Smooth;
  for (int dir = 0; dir < 2; ++dir) {
    double uv[2] = {pV[0], pV[1]};
    if (!snapInterior(distinctKnots(base, dir), uv[dir], &uv[dir])) continue;
    const Line l = knotLine(base, dir, uv, threshold);
    if (l == Line::Crease) return l;
    if (l == Line::Jump) worst = l;
  }
  return worst;
}

void cutAtCreases(const wq_pfi_h* h, std::vector<Stretch>& st)
{
  const double deg = kPi / 180.0;
  const double threshold = std::cos(std::clamp(h->atol, 0.1 * deg, deg));
  for (size_t i = 0; i < st.size(); ++i) {
    std::vector<const nu_xssd*>& pts = st[i].pts;
    for (size_t k = 1; k + 1 < pts.size(); ++k) {
      const nu_xssd* p = pts[k];
      if (p->s_e_i >= 0) continue;
      Line l = pointLines(h->srfA, p->pdA.pV, threshold);
      if (l != Line::Crease) {
        const Line b = pointLines(h->srfB, p->pdB.pV, threshold);
        if (b != Line::Smooth) l = b;
      }
      if (l == Line::Smooth) continue;
      Stretch rest{std::vector<const nu_xssd*>(pts.begin() + static_cast<long>(k), pts.end()), st[i].number, true};
      pts.resize(k);
      if (l == Line::Crease) {
        ++rest.number;
        for (size_t j = i + 1; j < st.size(); ++j) ++st[j].number;
      }
      st.insert(st.begin() + static_cast<long>(i) + 1, std::move(rest));
      break;
    }
  }
}

// The ball's fit at an estimate: contact parameters from the solved
// section, else from the closest points of the centre on the bases.
bool ballFitsAt(const wq_pfi_h* h, const double* M, const V& T, const double* uvA0, const double* uvB0)
{
  wq_pfi_xse x{};
  double uvA[2] = {uvA0[0], uvA0[1]}, uvB[2] = {uvB0[0], uvB0[1]};
  if (solveSection(h, M, T.data(), uvA, uvB, 0.1 * NU_tol_dist, &x)) {
    nu_V_copy(x.uvA, uvA, 2);
    nu_V_copy(x.uvB, uvB, 2);
  } else if (jxw_clspt_srf(h->srfA, M, 20, uvA) < 0 || jxw_clspt_srf(h->srfB, M, 20, uvB) < 0) {
    return false;
  }
  const struct {
    nu_surface* s;
    const double* uv;
    double d;
  } sides[2] = {{h->srfA, uvA, h->dA}, {h->srfB, uvB, h->dB}};
  for (const auto& side : sides) {
    double k[2] = {0, 0}, p3[2][3], p2[2][2], a3[2][3], a2[2][2];
    int status = 0;
    nu_curva_srf(side.s, side.uv, k, p3, p2, a3, a2, &status);
    if (status) return false;
    if (k[0] * side.d > kBallFit || k[1] * side.d > kBallFit) return false;
  }
  return true;
}

bool ballFits(const wq_pfi_h* h, const nu_xssd* p, const nu_xssd* q)
{
  nu_spline* bez = pathCubic(p->V, p->dV, q->V, q->dV);
  if (!bez) return false;
  bool ok = true;
  for (int j = 1; ok && j <= 5; ++j) {
    const double f = j / 6.0;
    double M[3], uvA[2], uvB[2];
    V T;
    ok = cubicAt(bez, f, M, T);
    lerp2(p->pdA.pV, q->pdA.pV, f, uvA);
    lerp2(p->pdB.pV, q->pdB.pV, f, uvB);
    ok = ok && ballFitsAt(h, M, T, uvA, uvB);
  }
  nu_Bez_ret(&bez);
  return ok;
}

void cutWhereBallMisfits(const wq_pfi_h* h, std::vector<Stretch>& st)
{
  for (size_t i = 0; i < st.size(); ++i) {
    if (!st[i].usable) continue;
    std::vector<const nu_xssd*>& pts = st[i].pts;
    for (size_t k = 0; k + 1 < pts.size(); ++k) {
      const nu_xssd* p = pts[k];
      const nu_xssd* q = pts[k + 1];
      if (p->s_e_i >= 0 || q->s_e_i <= 0 || p->V_id == q->V_id || ballFits(h, p, q)) continue;
      const long at = static_cast<long>(k);
      Stretch bad{{p, q}, st[i].number, false};
      Stretch after{std::vector<const nu_xssd*>(pts.begin() + at + 2, pts.end()), st[i].number, true};
      size_t next = i + 1;
      if (k == 0) {
        st[i] = std::move(bad);
      } else {
        pts.resize(k);
        st.insert(st.begin() + static_cast<long>(next++), std::move(bad));
      }
      if (!after.pts.empty()) st.insert(st.begin() + static_cast<long>(next), std::move(after));
      break;
    }
  }
  for (size_t i = 0; i < st.size(); ++i)
    if (!st[i].usable)
      for (size_t j = i + 1; j < st.size(); ++j) ++st[j].number;
}

bool closedStretch(const Stretch& s)
{
  const nu_xssd* a = s.pts.front();
  const nu_xssd* b = s.pts.back();
  if (s.pts.size() < 2 || a->V_id != b->V_id) return false;
  if (len(of(a->V) - of(b->V)) >= 0.1 * NU_tol_dist) return false;
  V da = of(a->dV), db = of(b->dV);
  if (!unit(da, NU_tol_mach10) || !unit(db, NU_tol_mach10)) return false;
  return dot(da, db) > std::cos(kPi / 1000.0);
}

void sampleStretch(wq_pfi_h* h, const Stretch& s)
{
  wq_pfi_srf* srf = wq_pfi_bld_srf(h, 0, closedStretch(s) ? 1 : 0, nullptr, s.number);
  if (!srf) return;
  double length = 0.0;
  for (size_t k = 0; k < s.pts.size(); ++k) {
    const nu_xssd* p = s.pts[k];
    if (k > 0) {
      if (p->V_id == s.pts[k - 1]->V_id) continue;
      length += len(of(p->V) - of(s.pts[k - 1]->V));
    }
    firstSection(h, srf, p, length);
  }
}

std::vector<Stretch> stretchesOf(const nu_xss_header& segs)
{
  std::vector<Stretch> out;
  const nu_xss_ptseg* s = segs.pseg0;
  if (!s) return out;
  int number = 1;
  do {
    Stretch st{{}, number++, true};
    if (const nu_xssd* x = s->xssd0) do {
        st.pts.push_back(x);
        x = x->next;
      } while (x != s->xssd0);
    if (!st.pts.empty()) out.push_back(std::move(st));
    s = s->next;
  } while (s != segs.pseg0);
  return out;
}

// Densification ----------------------------------------------------------

std::vector<std::pair<wq_pfi_xse*, wq_pfi_xse*>> intervals(wq_pfi_srf* srf)
{
  std::vector<std::pair<wq_pfi_xse*, wq_pfi_xse*>> out;
  if (!srf->xse0) return out;
  for (wq_pfi_xse* x = srf->xse0; x->next != srf->xse0; x = x->next) out.emplace_back(x, x->next);
  return out;
}

// k - 1 sections at equal steps in (s0, s1); the number made.
int fillEqual(wq_pfi_h* h, wq_pfi_srf* srf, wq_pfi_xse* s0, wq_pfi_xse* s1, int k)
{
  int added = 0;
  const double t0 = s0->t, t1 = s1->t;
  for (int j = 1; j < k; ++j) {
    wq_pfi_xse* at = s0;
    if (wq_pfi_eval_xse(h, srf, t0 + j * (t1 - t0) / k, &at) == 1) ++added;
  }
  return added;
}

// The distance of X from the chord A-B; false when X projects outside it or
// the chord is too short.
bool chordDistance(const double* A, const double* B, const double* X, double* d)
{
  const V ab = of(B) - of(A), ax = of(X) - of(A);
  const double l2 = dot(ab, ab);
  if (std::sqrt(l2) < NU_tol_mach10) return false;
  if (len(ax) < NU_tol_mach10) {
    *d = 0.0;
    return true;
  }
  const double s = dot(ax, ab) / l2;
  if (s < 0.0 || s > 1.0) return false;
  *d = len(ax - s * ab);
  return true;
}

// Halves (s0, s1) while the middle section strays from the chords: 0, -1
// beyond the depth limit, -2 a failed solve or chord measure.
int halve(wq_pfi_h* h, wq_pfi_srf* srf, wq_pfi_xse* s0, wq_pfi_xse* s1, int depth, int limit, int* added)
{
  if (depth > limit) return -1;
  if (s1->t - s0->t < 2.0 * NU_tol_knot) return 0;
  wq_pfi_xse x{};
  if (!solveBetween(h, s0, s1, 0.5 * (s0->t + s1->t), &x)) return -2;
  const double tol = 0.01 * h->dtol;
  double dA = 0, dB = 0, dM = 0;
  if (!chordDistance(s0->PA, s1->PA, x.PA, &dA) || !chordDistance(s0->PB, s1->PB, x.PB, &dB) ||
      !chordDistance(s0->M, s1->M, x.M, &dM))
    return -2;
  if (dA <= tol && dB <= tol && dM <= tol) return 0;
  wq_pfi_xse* mid = insertAfter(srf, s0, x);
  if (!mid) return -2;
  ++*added;
  halve(h, srf, s0, mid, depth + 1, limit, added);
  halve(h, srf, mid, s1, depth + 1, limit, added);
  return 0;
}

}  // namespace

int wq_pfi_initial(wq_pfi_h* h)
{
  if (!h) return -1;
  h->offA = nu_srf_prc_off(h->srfA, h->dA, 0);
  h->offB = nu_srf_prc_off(h->srfB, h->dB, 0);
  if (!h->offA || !h->offB) return 1;
  const double eps = std::max(h->xtol, NU_tol_dist);
  nu_xss_3d_header pair{};
  pair.srfA = O(h->offA), pair.srfB = O(h->offB), pair.ftol = eps;
  nu_Hspsp H;
  nu_xss_header segs;
  nu_init_Hspsp_Hsegs(&pair, eps, &H, &segs);
  int status = 0;
  if (nu_xss_q_srf2_ov(h->offA, h->offB, eps)) {
    int id = 1;
    const int resolved = nu_xss_psegs(&H, &segs, 0, eps, &id, &status);
    if (!status && resolved) {
      std::vector<Stretch> st = stretchesOf(segs);
      cutAtCreases(h, st);
      cutWhereBallMisfits(h, st);
      for (const Stretch& s : st)
        if (s.usable) sampleStretch(h, s);
    }
  }
  nu_db_Hspsp_contents(&H);
  nu_db_Hsegs_contents(&segs);
  return status ? 2 : 0;
}

int wq_pfi_eval_xse(wq_pfi_h* h, wq_pfi_srf* srf, double t, wq_pfi_xse** xse)
{
  wq_pfi_xse* from = xse ? *xse : nullptr;
  if (xse) *xse = nullptr;
  if (!h || !srf || !srf->xse0 || !xse) return -1;
  if (t < srf->tmin - NU_tol_knot || t > srf->tmax + NU_tol_knot) return -1;
  wq_pfi_xse* s0 = from && from->t <= t + NU_tol_knot ? from : srf->xse0;
  for (;;) {
    if (std::fabs(s0->t - t) <= NU_tol_knot) {
      *xse = s0;
      return 0;
    }
    wq_pfi_xse* s1 = s0->next;
    if (s1 == srf->xse0) return -1;
    if (t < s1->t - NU_tol_knot) break;
    s0 = s1;
  }
  wq_pfi_xse x{};
  if (!solveBetween(h, s0, s0->next, t, &x)) return -1;
  *xse = insertAfter(srf, s0, x);
  return *xse ? 1 : -1;
}

int wq_pfi_srf_densify(wq_pfi_h* h, wq_pfi_srf* srf, int mode, const int* args)
{
  if (!h || !srf || !args || mode < 1 || mode > 5) return 0;
  const double range = srf->tmax - srf->tmin;
  int added = 0;
  if (mode == 1) {
    const int n = args[0];
    for (int k = 1; k < n; ++k) {
      wq_pfi_xse* at = nullptr;
      if (wq_pfi_eval_xse(h, srf, srf->tmin + k * range / n, &at) == 1) ++added;
    }
    return added;
  }
  if ((mode == 3 || mode == 5) && range < NU_tol_knot) return 0;
  if (mode == 5 && args[0] <= 0) return 0;
  for (const auto& [s0, s1] : intervals(srf)) {
    const double span = s1->t - s0->t;
    switch (mode) {
      case 2: added += fillEqual(h, srf, s0, s1, args[0]); break;
      case 3: added += fillEqual(h, srf, s0, s1, static_cast<int>(std::max(span * args[0] / range, double(args[1])))); break;
      case 4: halve(h, srf, s0, s1, 0, args[0], &added); break;
      case 5: added += fillEqual(h, srf, s0, s1, static_cast<int>(span / (range / args[0]) + 1.0)); break;
    }
  }
  return added;
}
