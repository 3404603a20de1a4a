#include "nurbs/blends/point_set_blend.h"

#include "nurbs/blends/point_set_faces.h"
#include "nurbs/blends/point_set_storage.h"
#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/compatible_lsq_fitting.h"
#include "nurbs/curves/cubic_segments.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_extension.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <cmath>
#include <cstddef>
#include <utility>

namespace {

using pset_storage::Block;

nu_ob* ob(void* p) { return static_cast<nu_ob*>(p); }

int rowCount(int n, const double* L)
{
  if (!L || (L[0] < NU_tol_dist && L[1] < NU_tol_dist)) return 0;
  return n < 500 ? 4 : n < 1000 ? 3 : n < 2000 ? 2 : 1;
}

// The edge parameters of the samples of te's edge.
int sampleParameters(nu_curve* edge, double factor, Block<double>& out, int* n)
{
  *n = 0;
  int slots = 0;
  nu_spline* bs = edge->bs0;
  for (int s = 0; bs && s < edge->nbs; ++s, bs = bs->next) slots += bs->n;
  Block<int> counts(slots);
  if (!counts.ok()) return 3;
  const int spans = pset_crv_span_samples(edge, factor, counts.p);
  int total = 0;
  for (int i = 0; i < spans; ++i) total += counts[i];
  Block<double> t(total);
  if (!t.ok()) return 3;
  int span = 0, k = 0;
  bs = edge->bs0;
  for (int s = 0; bs && s < edge->nbs; ++s, bs = bs->next)
    for (const nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
      const double t0 = *c->t, t1 = *c->next->t;
      if (t1 == t0 || span >= spans) continue;
      const int m = counts[span];
      const bool last = ++span == spans;
      for (int j = 1; j <= (last ? m - 1 : m); ++j) t[k++] = t0 + j * (t1 - t0) / m;
    }
  std::swap(out.p, t.p);
  std::swap(out.count, t.count);
  *n = k;
  return 0;
}

double* allocDoubles(std::size_t n) { return static_cast<double*>(nu_al_mem(sizeof(double) * (n ? n : 1))); }
double** allocRefs(std::size_t n) { return static_cast<double**>(nu_al_mem(sizeof(double*) * (n ? n : 1))); }

double** refsOf(double* block, int n)
{
  double** r = allocRefs(static_cast<std::size_t>(n));
  for (int i = 0; r && i < n; ++i) r[i] = block + 3 * i;
  return r;
}

// One run-out row: m steps of L / m from S along the face at angle a from
// the square of the edge tangent W. 0; 1 no direction; 2 a failed step.
int runOut(nu_surface* srf, double* uv, const double* S0, const double* Su0, const double* Sv0, const double* N,
           const double* W, double a, double L, int m, double* rows)
{
  double NxW[3], Y[3], S[3], Su[3], Sv[3];
  nu_V_AxB(N, W, NxW);
  nu_V_aApbB(std::cos(a), NxW, std::sin(a), W, Y, 3);
  if (!nu_V_norm(Y, 3)) return 1;
  nu_V_copy(S0, S, 3);
  nu_V_copy(Su0, Su, 3);
  nu_V_copy(Sv0, Sv, 3);
  const double step = L / m;
  for (int r = 0; r < m; ++r) {
    double target[3], duv[2];
    nu_V_ApbB(S, step, Y, target, 3);
    if (!nu_tanpl_duv(target, S, Su, Sv, duv)) return 2;
    nu_set_duv(uv, duv, nullptr, srf);
    if (nu_eval2_1(uv[0], uv[1], ob(srf), S, Su, Sv) < 0) return 2;
    nu_V_copy(S, rows + 3 * r, 3);
    nu_V_aApbB(duv[0], Su, duv[1], Sv, Y, 3);
    if (!nu_V_norm(Y, 3)) return 1;
  }
  return 0;
}

// Reverses the order of m points in place.
void reverseRow(double* rows, int m)
{
  for (int i = 0, j = m - 1; i < j; ++i, --j) nu_V_swap(rows + 3 * i, rows + 3 * j, 3);
}

// The corner point of a fitted edge and the cross direction there:
// cos(a) (N x T) + sin(a) T with T the edge's unit tangent and N the
// face's unit normal at the end of the tedge's pedge that meets the
// corner. 0, or 1 when the direction has no length or cannot be
// evaluated.
int cornerDir(const nu_tedge* te, nu_spline* edge, int at_end, double a, double* C, double* D)
{
  const double t = at_end ? *edge->noden->t : *edge->node0->t;
  double T[3];
  if (nu_eval1_0(t, ob(edge), C) < 0 || nu_eval1_t(t, ob(edge), T) < 0) return 1;
  nu_face* face = te->owner->owner;
  double pd[2], best = 1e300, N[3] = {0, 0, 0};
  if (nu_domain(te->pedge, pd)) return 1;
  for (double s : {pd[0], pd[1]}) {
    double q[2], P[3], M[3];
    if (nu_eval1_0(s, te->pedge, q) < 0 || nu_eval2_0normal(q[0], q[1], ob(face->srf), 1, P, M) < 0) continue;
    const double d = nu_v_dist(P, C, 3);
    if (d < best) {
      best = d;
      nu_V_copy(M, N, 3);
    }
  }
  if (best == 1e300) return 1;
  if (face->flipnorm) nu_V_neg(N, N, 3);
  double NxT[3];
  nu_V_AxB(N, T, NxT);
  nu_V_aApbB(std::cos(a), NxT, std::sin(a), T, D, 3);
  return nu_V_norm(D, 3) ? 0 : 1;
}

bool faceOf(const nu_tedge* te)
{
  return te && te->owner && te->owner->owner && te->owner->owner->srf && te->pedge;
}

// The pooled and built objects of one blend.
struct BlendParts {
  nu_spline* edges[2] = {nullptr, nullptr};
  nu_spline* cross[2] = {nullptr, nullptr};
  nu_surface* boundary = nullptr;
  nu_surface* work = nullptr;
  double** cloud = nullptr;
  int ncloud = 0, capCloud = 0;
  pset_te_samples samples[2];
  ~BlendParts()
  {
    for (auto*& e : edges) nu_db_bs(&e);
    for (auto*& c : cross)
      if (c) nu_Bez_ret(&c);
    nu_db_srf(&boundary);
    nu_db_srf(&work);
    if (cloud) nu_dal_mem(reinterpret_cast<void**>(&cloud), sizeof(double*) * static_cast<std::size_t>(capCloud));
    for (auto& s : samples) pset_te_samples_db(&s);
  }
};

int continuity(const nu_tedge* te) { return te->gcon < 0 ? 1 : te->gcon; }

}  // namespace

void pset_te_samples_db(pset_te_samples* s)
{
  if (!s) return;
  const auto n = static_cast<std::size_t>(s->n), mn = static_cast<std::size_t>(s->m) * n;
  const auto freeD = [](double** p, std::size_t k) {
    if (*p) nu_dal_mem(reinterpret_cast<void**>(p), sizeof(double) * (k ? k : 1));
  };
  const auto freeR = [](double*** p, std::size_t k) {
    if (*p) nu_dal_mem(reinterpret_cast<void**>(p), sizeof(double*) * (k ? k : 1));
  };
  freeD(&s->pts, 3 * n);
  freeD(&s->nmls, 3 * n);
  freeD(&s->rows, 3 * mn);
  freeR(&s->pts_refs, n);
  freeR(&s->nml_refs, n);
  freeR(&s->row_refs, mn);
  s->n = s->m = 0;
}

int pset_te_blend_samples(const nu_tedge* te, const double* angles, double factor, const double* lengths,
                          pset_te_samples* out)
{
  *out = pset_te_samples{};
  if (!faceOf(te)) return 3;
  nu_ob* edgeOb = nu_edge_of_te(te);
  if (!edgeOb || edgeOb->id != NU_CURVE_ID) return 3;
  auto* edge = reinterpret_cast<nu_curve*>(edgeOb);
  nu_face* face = te->owner->owner;
  nu_surface* srf = face->srf;
  const bool asGiven = te->revedge == face->flipnorm;
  const double a0 = angles ? angles[asGiven ? 0 : 1] : 0, a1 = angles ? angles[asGiven ? 1 : 0] : 0;
  const double L0 = lengths ? lengths[asGiven ? 0 : 1] : 0, L1 = lengths ? lengths[asGiven ? 1 : 0] : 0;
  Block<double> ts(0);
  int n = 0;
  if (sampleParameters(edge, factor, ts, &n)) return 3;
  double dom[2];
  if (nu_domain(edgeOb, dom)) return 3;
  const double L[2] = {L0, L1};
  const int m = rowCount(n, L);
  out->n = n;
  out->m = m;
  out->pts = allocDoubles(3 * static_cast<std::size_t>(n));
  out->nmls = allocDoubles(3 * static_cast<std::size_t>(n));
  out->rows = allocDoubles(3 * static_cast<std::size_t>(m) * n);
  if (!out->pts || !out->nmls || !out->rows) {
    pset_te_samples_db(out);
    return 3;
  }
  for (int i = 0; i < n; ++i) {
    const double t = ts[i];
    double q[2], dq[2];
    if (nu_eval1_1(te->revedge ? -t : t, te->pedge, q, dq) < 0) {
      pset_te_samples_db(out);
      return 3;
    }
    if (te->revedge) nu_V_neg(dq, dq, 2);
    double* S = out->pts + 3 * i;
    double* N = out->nmls + 3 * i;
    double Su[3], Sv[3];
    if (nu_eval2_1normal(q[0], q[1], ob(srf), 1, S, Su, Sv, N) < 0) {
      pset_te_samples_db(out);
      return 3;
    }
    if (face->flipnorm) {
      nu_V_neg(N, N, 3);
      nu_V_neg(dq, dq, 2);
    }
    if (m == 0) continue;
    const double s = dom[1] > dom[0] ? (t - dom[0]) / (dom[1] - dom[0]) : 0;
    double W[3];
    nu_V_aApbB(dq[0], Su, dq[1], Sv, W, 3);
    double* row = out->rows + 3 * static_cast<std::size_t>(m) * i;
    const int st = runOut(srf, q, S, Su, Sv, N, W, a0 + s * (a1 - a0), L0 + s * (L1 - L0), m, row);
    if (st) {
      pset_te_samples_db(out);
      return st;
    }
    if (i % 2) reverseRow(row, m);
  }
  out->pts_refs = refsOf(out->pts, n);
  out->nml_refs = refsOf(out->nmls, n);
  out->row_refs = refsOf(out->rows, m * n);
  if (!out->pts_refs || !out->nml_refs || !out->row_refs) {
    pset_te_samples_db(out);
    return 3;
  }
  return 0;
}

int pset_srf_blend_betw_te_pair(const nu_cp_list* set, int kind, const pset_region* region, nu_tedge* const* pair,
                                const double* angles, double tol, double share, double smooth, nu_surface** out)
{
  if (!out) return 1;
  *out = nullptr;
  if (!pair || !faceOf(pair[0]) || !faceOf(pair[1])) return 1;
  if (tol < NU_tol_dist) tol = 1000 * NU_tol_dist;
  if (!(share >= 0 && share <= 1)) share = 1;
  const double factor = 0.5 / std::sqrt(tol);
  const double zero[4] = {0, 0, 0, 0};
  const double* a = angles ? angles : zero;
  BlendParts parts;
  if (nu_bs_pair_cmp_lsq_fit_te(pair, tol, 3, parts.edges) || !parts.edges[0] || !parts.edges[1]) return 2;

  // Corners: first start, second start, first end, second end.
  double C[4][3], D[4][3];
  const double cornerAngle[4] = {a[0], a[2], a[1], a[3]};
  for (int k = 0; k < 4; ++k)
    if (cornerDir(pair[k % 2], parts.edges[k % 2], k / 2, cornerAngle[k], C[k], D[k])) return 3;
  double runLen[2];
  for (int e = 0; e < 2; ++e) {
    parts.cross[e] = nu_Bez_cub_2pt_2dir(C[2 * e], D[2 * e], C[2 * e + 1], D[2 * e + 1], 3);
    if (!parts.cross[e]) return 4;
    runLen[e] = 0.1 * *parts.cross[e]->noden->t;
  }
  parts.boundary = nu_srf_4bs(parts.edges[0], parts.cross[1], parts.edges[1], parts.cross[0]);
  if (!parts.boundary) return 5;
  const nu_srf_box dom = nu_srf_domain(parts.boundary);
  const double vmin = dom.v0, vmax = dom.v1, h = vmax - vmin;
  parts.work = nu_srf_copy(parts.boundary, nullptr);
  if (!parts.work) return 5;
  if (pset_sub_set(set, kind, region, &parts.ncloud, &parts.capCloud, &parts.cloud)) return 1;

  const int g[2] = {continuity(pair[0]), continuity(pair[1])};
  for (int e = 0; e < 2; ++e) {
    if (g[e] < 1) continue;
    const double reach = g[e] == 1 ? NU_tol_dist : h / 10;
    if (e == 0)
      nu_srf_xtd_v_down(parts.boundary, vmin - reach);
    else
      nu_srf_xtd_v_up(parts.boundary, vmax + reach);
    // The first tedge takes its end values first, the second its start.
    const double ang[2] = {e == 0 ? a[1] : a[2], e == 0 ? a[0] : a[3]};
    const double len[2] = {e == 0 ? runLen[1] : runLen[0], e == 0 ? runLen[0] : runLen[1]};
    const bool runout = g[e] >= 2;
    if (pset_te_blend_samples(pair[e], runout ? ang : nullptr, factor, runout ? len : nullptr, &parts.samples[e]))
      return 7;
  }
  if (g[0] >= 1 || g[1] >= 1) nu_srf_add_knv(vmin + h / 2, 1, parts.work, NU_tol_knot);
  if (g[0] >= 2) nu_srf_add_knv(vmin + h / 4, 1, parts.work, NU_tol_knot);
  if (g[1] >= 2) nu_srf_add_knv(vmax - h / 4, 1, parts.work, NU_tol_knot);

  int npts[5], nset = 0;
  double** pts[5];
  double** nrm[5];
  double sdtol[5], satol[5], sfrac[5];
  const auto addSet = [&](int n, double** p, double** q, double at, double fr) {
    if (n <= 0) return;
    npts[nset] = n;
    pts[nset] = p;
    nrm[nset] = q;
    sdtol[nset] = tol;
    satol[nset] = at;
    sfrac[nset++] = fr;
  };
  addSet(parts.ncloud, parts.cloud, nullptr, 1, share);
  for (auto& s : parts.samples) {
    addSet(s.n, s.pts_refs, s.nml_refs, 0.01, 1);
    addSet(s.n * s.m, s.row_refs, nullptr, 1, 0.5);
  }
  int rows[4] = {1, 0, 1, 0};
  int nfaces = 0;
  nu_face* faces = nullptr;
  const int fit = nu_face_from_bndry_shape(0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nset, npts,
                                           pts, nrm, nullptr, sdtol, satol, sfrac, smooth, parts.boundary, parts.work,
                                           rows, &nfaces, &faces);
  if (fit == 0 && nfaces == 1 && faces) {
    *out = faces->srf;
    faces->srf = nullptr;
  }
  if (faces) nu_db_face_l(faces);
  if (fit) return 8;
  return *out ? 0 : 9;
}
