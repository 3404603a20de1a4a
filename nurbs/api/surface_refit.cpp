#include "nurbs/api/surface_refit.h"

#include "nurbs/api/surface_rebuild.h"
#include "nurbs/brep/point_set_surfaces.h"
#include "nurbs/brep/surface_refits.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/point_set.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kMaxSpans = 100;
constexpr int kInteriorSampleLimit = 10000;
constexpr double kEdgeFitSmoothing = 0.0001;
constexpr double kEdgeLengthTolerance = 0.1;

double density(double tol) { return 0.5 / std::sqrt(tol); }

// Points and parameters in pointer arrays of one block each (nu_al_pdps).
struct Samples {
  int count = 0;
  double** pts = nullptr;
  double** uv = nullptr;
  double** nrm = nullptr;
  ~Samples()
  {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&uv, count, 2);
    nu_dal_pdps(&nrm, count, 3);
  }
};

bool sampleSurface(nu_surface* S, double tol, Samples& s)
{
  return nu_generatePointsOnSurface(S, density(tol), 0, &s.count, &s.pts, &s.uv) == 0 && s.count > 0;
}

// Fits the chain (consumed) on the start surface (kept). The fitting
// status; *out null unless 0.
int fitSets(int sets, nu_pnt_set* chain, nu_surface* start, int* held, const nu_psets_limits& limits,
            nu_surface** out)
{
  double dist = -1.0;
  int accepted = 0;
  const int status = nu_srf_from_psets_uv(sets, chain, 1.0, nullptr, start, held, &limits, &dist, &accepted, out);
  if (status != 0) nu_db_srf(out);
  return status;
}

void reparametrise(nu_surface* s, const nu_surface* to)
{
  nu_srf_chv_lnu(s, *to->node0->u, *to->noden->u);
  nu_srf_chv_lnv(s, *to->node0->v, *to->noden->v);
}

// ---- sides of the uniform refit ---------------------------------------

// Sides in the order they are fixed, with the index of their flag in the
// fit's side order (0 v-min, 1 u-max, 2 v-max, 3 u-min).
enum Side { VMin = 0, UMax = 1, VMax = 2, UMin = 3 };
constexpr std::array<Side, 4> kSideOrder = {VMin, VMax, UMin, UMax};

bool alongU(Side s) { return s == VMin || s == VMax; }
bool maxSide(Side s) { return s == VMax || s == UMax; }

// The control points of the side's row (sides v-min, v-max) or column.
std::vector<double*> sideLine(nu_surface* S, Side side)
{
  nu_snode* n = S->node0;
  const bool u = alongU(side);
  if (maxSide(side))
    while (nu_snode_next(n, !u)) n = nu_snode_next(n, !u);
  std::vector<double*> P;
  for (; n && n->Pw; n = nu_snode_next(n, u)) P.push_back(n->Pw);
  return P;
}

bool hasPole(const nu_surface* S, Side side)
{
  const int code = alongU(side) ? S->polev : S->poleu;
  return (code & (maxSide(side) ? 2 : 1)) != 0;
}

int acrossForm(const nu_surface* S, Side side) { return alongU(side) ? S->formv : S->formu; }

// The iso-spline of the side: at v = v-min or v-max (along u), or at u =
// u-min or u-max (along v).
nu_spline* sideSpline(nu_surface* S, Side side)
{
  switch (side) {
    case VMin: return nu_bs_srf_v(*S->node0->v, S, nullptr);
    case VMax: return nu_bs_srf_v(*S->noden->v, S, nullptr);
    case UMin: return nu_bs_srf_u(*S->node0->u, S, nullptr);
    default: return nu_bs_srf_u(*S->noden->u, S, nullptr);
  }
}

// The sample count of one span of degree m and the given length.
int spanSampleCount(int m, double length, double tol)
{
  const int low = m < 3 ? 6 : 2 * m, high = 10 * low;
  const int n = static_cast<int>(length * density(tol));
  return std::clamp(n, low, high);
}

// Samples of the side curve: its start, then per non-zero span equally
// spaced parameters up to the span's end.
void sampleSide(nu_spline* curve, double tol, std::vector<double>& par, std::vector<std::array<double, 3>>& pts)
{
  par.push_back(*curve->node0->t);
  for (nu_cnode* n = curve->node0; n && n != curve->noden; n = n->next) {
    const double a = *n->t, b = *n->next->t;
    if (!(b - a > NU_tol_knot)) continue;
    curve->node = n;
    int failed = 0;
    double length = nu_len_sp(curve, kEdgeLengthTolerance, &failed);
    if (failed) length = 1.0;
    const int count = spanSampleCount(curve->m, length, tol);
    for (int k = 1; k <= count; ++k) par.push_back(k == count ? b : a + (b - a) * k / count);
  }
  pts.resize(par.size());
  for (std::size_t i = 0; i < par.size(); ++i) {
    double* out[] = {pts[i].data()};
    nu_eval_bs_n(par[i], 0, curve, out);
  }
}

// Fits the template's side spline to S's side curve, ends and end
// tangents held (no end tangent across a periodic seam, none on a spline
// too short for them). 0, else the fit's status.
int fitSide(nu_spline* curve, nu_spline* target, double tol)
{
  std::vector<double> par;
  std::vector<std::array<double, 3>> pts;
  sampleSide(curve, tol, par, pts);
  std::array<std::array<double, 3>, 2> D{};
  for (int end = 0; end < 2; ++end) {
    double* out[] = {nullptr, D[static_cast<std::size_t>(end)].data()};
    nu_eval_bs_n(end ? par.back() : par.front(), 1, curve, out);
  }
  std::vector<double*> rows;
  for (auto& p : pts) rows.push_back(p.data());
  double* hpts[] = {pts.front().data(), pts.back().data()};
  // End tangents are held where the spline has room for them besides its
  // end points.
  const bool periodic = curve->form == 2;
  const bool room = target->n + target->m >= (periodic ? 3 : 4);
  double* hdirs[] = {room ? D[0].data() : nullptr, room && !periodic ? D[1].data() : nullptr};
  const double hpar[] = {par.front(), par.back()};
  return nu_bs_lsq_fit_3(target, static_cast<int>(rows.size()), rows.data(), nullptr, nullptr, par.data(), 2, hpts,
                         hdirs, nullptr, hpar, kEdgeFitSmoothing, 0.0);
}

void writeLine(const std::vector<double*>& line, const std::vector<std::array<double, 3>>& points)
{
  for (std::size_t k = 0; k < line.size() && k < points.size(); ++k) std::memcpy(line[k], points[k].data(), sizeof(double) * 3);
}

std::vector<std::array<double, 3>> controlPointsOf(const nu_spline* bs)
{
  std::vector<std::array<double, 3>> P;
  for (const nu_cnode* n = bs->node0; n && n->Pw; n = n->next) P.push_back({n->Pw[0], n->Pw[1], n->Pw[2]});
  return P;
}

// The Euclidean point of S's collapsed side.
std::array<double, 3> polePoint(nu_surface* S, Side side)
{
  const double* p = sideLine(S, side).front();
  const double w = nu_srf_homogeneous(S) ? p[S->dim] : 1.0;
  return {p[0] / w, p[1] / w, p[2] / w};
}

// Fixes the template's four sides; the flags in the fit's side order.
// False when a side curve cannot be made or fitted.
bool fixSides(nu_surface* S, nu_surface* T, double tol, std::array<int, 4>& held)
{
  for (Side side : kSideOrder) {
    const auto at = static_cast<std::size_t>(side);
    const std::vector<double*> line = sideLine(T, side);
    if (hasPole(S, side)) {
      writeLine(line, std::vector<std::array<double, 3>>(line.size(), polePoint(S, side)));
      held[at] = 1;
      continue;
    }
    if (acrossForm(S, side) == 2) {
      held[at] = 0;
      continue;
    }
    if (maxSide(side) && acrossForm(S, side) == 1) {
      // The minimum side as fixed above (fitted, or collapsed to a pole).
      const Side minimum = alongU(side) ? VMin : UMin;
      std::vector<std::array<double, 3>> copy;
      for (const double* p : sideLine(T, minimum)) copy.push_back({p[0], p[1], p[2]});
      writeLine(line, copy);
      held[at] = 1;
      continue;
    }
    nu_spline* curve = sideSpline(S, side);
    nu_spline* target = sideSpline(T, side);
    const bool ok = curve && target && fitSide(curve, target, tol) == 0;
    if (ok) {
      writeLine(line, controlPointsOf(target));
    }
    nu_db_bs(&curve);
    nu_db_bs(&target);
    if (!ok) return false;
    held[at] = 1;
  }
  return true;
}

// The parameters of one direction of the template: its domain start, then
// k equally spaced parameters per non-zero span ending at the span's end.
std::vector<double> gridParameters(const nu_surface* T, bool u, int k)
{
  std::vector<double> t{*nu_snode_knot(T->node0, u)};
  const nu_snode* n = T->node0;
  for (int span = 0; span < (u ? T->nu : T->nv) && n && nu_snode_next(n, u); ++span, n = nu_snode_next(n, u)) {
    const double a = *nu_snode_knot(n, u), b = *nu_snode_knot(nu_snode_next(n, u), u);
    if (!(b - a > NU_tol_knot)) continue;
    for (int i = 1; i <= k; ++i) t.push_back(i == k ? b : a + (b - a) * i / k);
  }
  return t;
}

// S evaluated on the grid of the template's spans, at most about 10000
// samples: the per-span counts start at the degrees and drop together.
bool sampleGrid(nu_surface* S, const nu_surface* T, Samples& s)
{
  int ku = T->mu, kv = T->mv;
  while (static_cast<long long>(ku) * T->nu * kv * T->nv > kInteriorSampleLimit && ku > 1 && kv > 1) {
    ku = std::max(1, ku - 1);
    kv = std::max(1, kv - 1);
  }
  const std::vector<double> us = gridParameters(T, true, ku), vs = gridParameters(T, false, kv);
  s.count = static_cast<int>(us.size() * vs.size());
  s.pts = nu_al_pdps(s.count, 3);
  s.uv = nu_al_pdps(s.count, 2);
  if (!s.pts || !s.uv) return false;
  int i = 0;
  for (double v : vs) {
    nu_spline* iso = nu_bs_srf_v(v, S, nullptr);
    if (!iso) return false;
    for (double u : us) {
      double* out[] = {s.pts[i]};
      nu_eval_bs_n(u, 0, iso, out);
      s.uv[i][0] = u;
      s.uv[i][1] = v;
      ++i;
    }
    nu_db_bs(&iso);
  }
  return true;
}

}  // namespace

int NUI_refitSurfaceReduce(nu_surface* S, int dir, double tol, nu_surface** out)
{
  if (!out) return -1;
  *out = nullptr;
  if (!S) return -1;
  auto* copy = reinterpret_cast<nu_surface*>(nu_copy(O(S)));
  if (!copy) return -1;
  int status = 0;
  nu_srf_rem_kn_red(copy, tol, dir + 1, &status);
  if (status != 0) {
    nu_db_srf(&copy);
    return -1;
  }
  *out = copy;
  return 0;
}

int NUI_refitSurfaceNoMults(nu_surface* S, double tol, int a, int b, nu_surface** out)
{
  return nu_srf_lsq_refit_to_surface_skn(S, tol, b, a, out);
}

int NUI_refitSurfaceToTolerance(nu_surface* S, double tol, nu_surface** out)
{
  if (!out) return -1;
  *out = nullptr;
  nu_surface* R = nullptr;
  if (!S || nu_srf_lsq_fit_to_surface(S, tol, &R, nullptr) != 0 || !R) {
    nu_db_srf(&R);
    return -1;
  }
  *out = R;
  return 0;
}

int NUI_refitSurfaceMatch(nu_surface* S, nu_surface* T, double tol, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  nu_surface* start = nullptr;
  if (!S || !T || NUI_buildSurfaceToMatch(T, &start) != 0) return 1;
  Samples samples;
  if (!sampleSurface(S, tol, samples)) {
    nu_db_srf(&start);
    return 1;
  }
  nu_pnt_set* set = nu_bld_pnt_set(samples.count, samples.pts, nullptr, samples.uv, 1.0, tol, tol, 1.0);
  reparametrise(start, S);
  const int status = fitSets(1, set, start, nullptr, nu_psets_limits{1, kMaxSpans, kMaxSpans, 0, 0}, out);
  nu_db_srf(&start);
  if (status == 0 && *out) reparametrise(*out, T);
  return status;
}

int NUI_refitSurfaceNonRational(nu_surface* S, double tol, int knot_mode, int corner, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  nu_surface* start = nullptr;
  if (!S || NUI_buildNonRationalSurface(S, knot_mode, &start) != 0) return 1;
  Samples samples, corners;
  if (!sampleSurface(S, tol, samples)) {
    nu_db_srf(&start);
    return 1;
  }
  nu_pnt_set* chain = nu_bld_pnt_set(samples.count, samples.pts, nullptr, samples.uv, 1.0, tol, tol, 1.0);
  int sets = 1;
  if (corner && nu_generate_pnts_on_corners(S, &corners.pts, &corners.nrm, &corners.uv) == 0) {
    corners.count = 4;
    nu_add_pnt_set(nu_bld_pnt_set(4, corners.pts, corners.nrm, corners.uv, 1.0, 0.0, 0.0, 1.0), &chain);
    ++sets;
  }
  const int refine = knot_mode != 0 ? 1 : 0;
  const int status = fitSets(sets, chain, start, nullptr, nu_psets_limits{20, kMaxSpans, kMaxSpans, refine, refine}, out);
  nu_db_srf(&start);
  return status;
}

int NUI_refitSurfaceUniform(nu_surface* S, int nu, int nv, int mu, int mv, double tol, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  nu_surface* T = nullptr;
  if (!S || !S->node0 || !S->noden || S->dim != 3 || NUI_buildUniformSurface(nu, nv, mu, mv, S->formu, S->formv, &T) != 0)
    return 1;
  reparametrise(T, S);
  std::array<int, 4> held{};
  Samples samples;
  if (!fixSides(S, T, tol, held) || !sampleGrid(S, T, samples)) {
    nu_db_srf(&T);
    return 1;
  }
  nu_pnt_set* set = nu_bld_pnt_set(samples.count, samples.pts, nullptr, samples.uv, 1.0, tol, tol, 1.0);
  const nu_psets_limits limits{1, kMaxSpans, kMaxSpans, nu == S->nu ? -1 : 0, nv == S->nv ? -1 : 0};
  const int status = fitSets(1, set, T, held.data(), limits, out);
  nu_db_srf(&T);
  if (status != 0) return status;
  (*out)->formu = S->formu;
  (*out)->formv = S->formv;
  return 0;
}
