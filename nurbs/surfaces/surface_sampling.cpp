#include "nurbs/surfaces/surface_sampling.h"

#include "nurbs/brep/arc_length.h"
#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/iso_curves.h"
#include "nurbs/surfaces/node_access.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kGridLimit = 5000;

// The length of the control polygon in real coordinates.
double polygonLength(const nu_spline* bs)
{
  double length = 0.0;
  const int d = bs->dim;
  const bool hom = bs->rat == -1;
  std::vector<double> a(static_cast<std::size_t>(d)), b(static_cast<std::size_t>(d));
  const auto real = [&](const double* P, std::vector<double>& out) {
    const double w = hom && P[d] != 0.0 ? P[d] : 1.0;
    for (int k = 0; k < d; ++k) out[static_cast<std::size_t>(k)] = P[k] / w;
  };
  for (const nu_cnode* c = bs->node0; c && c->next && c->next->Pw; c = c->next) {
    real(c->Pw, a);
    real(c->next->Pw, b);
    double d2 = 0.0;
    for (int k = 0; k < d; ++k) d2 += (b[static_cast<std::size_t>(k)] - a[static_cast<std::size_t>(k)]) *
                                      (b[static_cast<std::size_t>(k)] - a[static_cast<std::size_t>(k)]);
    length += std::sqrt(d2);
  }
  return length;
}

struct Span {
  double a, b;
  int count;
};

// The spans of non-zero length of the spline's domain, each with its
// sample count from its arc length and the density.
std::vector<Span> spanCounts(nu_spline* bs, double density)
{
  std::vector<Span> spans;
  for (nu_cnode* c = bs->node0; c != bs->noden && c->next; c = c->next) {
    if (!(*c->next->t > *c->t)) continue;
    bs->node = c;
    int failed = 0;
    double L = nu_len_sp(bs, 0.1, &failed);
    if (failed || !std::isfinite(L)) L = 1.0;
    const double raw = std::floor(L * density);
    const int lo = bs->m > 1 ? bs->m + 1 : 4, hi = bs->m > 1 ? 10 * bs->m : 30;
    const int s = raw < lo ? lo : raw > hi ? hi : static_cast<int>(raw);
    spans.push_back({*c->t, *c->next->t, s});
  }
  bs->node = bs->node0;
  return spans;
}

// Counts per span of a direction: the larger of its two boundary curves'.
std::vector<Span> directionSpans(nu_spline* first, nu_spline* second, double density)
{
  std::vector<Span> s = spanCounts(first, density);
  const std::vector<Span> t = spanCounts(second, density);
  for (std::size_t i = 0; i < s.size() && i < t.size(); ++i) s[i].count = std::max(s[i].count, t[i].count);
  return s;
}

int total(const std::vector<Span>& spans, bool interior)
{
  int sum = 0;
  for (const Span& s : spans) sum += s.count;
  return interior ? sum - 1 : sum + 1;
}

// The parameters sampled along a direction: k = 0 .. count per span, the
// start of every span but the first skipped (and the first too, and the
// domain end, when only the interior is sampled).
std::vector<double> sampleValues(const std::vector<Span>& spans, bool interior)
{
  std::vector<double> t;
  for (std::size_t i = 0; i < spans.size(); ++i) {
    const Span& s = spans[i];
    const double step = (s.b - s.a) / s.count;
    for (int k = 0; k <= s.count; ++k) {
      if (k == 0 && (i > 0 || interior)) continue;
      if (k == s.count && interior && i + 1 == spans.size()) continue;
      t.push_back(k == s.count ? s.b : s.a + k * step);
    }
  }
  return t;
}

// Thins the per-span counts towards a wanted total.
void reduceCounts(std::vector<Span>& su, std::vector<Span>& sv, int wanted, int planned)
{
  const bool fewest = static_cast<double>(wanted) < static_cast<double>(su.size()) * static_cast<double>(sv.size());
  const double f = std::sqrt(static_cast<double>(wanted) / planned);
  for (std::vector<Span>* d : {&su, &sv}) {
    if (d->size() == 1) continue;
    for (Span& s : *d) s.count = fewest ? 1 : std::max(1, static_cast<int>(s.count * f));
  }
}

struct IsoCurves {
  nu_spline* B = nullptr;
  nu_spline* T = nullptr;
  nu_spline* R = nullptr;
  nu_spline* L = nullptr;
  ~IsoCurves()
  {
    nu_db_bs(&B);
    nu_db_bs(&T);
    nu_db_bs(&R);
    nu_db_bs(&L);
  }
};

// The u and v densities: x, or lowered so that the grid of polygon-length
// counts stays near kGridLimit.
void densities(const IsoCurves& c, double x, double* du, double* dv)
{
  double Lu = std::max(polygonLength(c.B), polygonLength(c.T));
  double Lv = std::max(polygonLength(c.R), polygonLength(c.L));
  if (Lu < NU_tol_dist) Lu = 1.0;
  if (Lv < NU_tol_dist) Lv = 1.0;
  const double cu = std::max(1.0, std::floor(Lu * x)), cv = std::max(1.0, std::floor(Lv * x));
  *du = *dv = x;
  if (cu * cv <= kGridLimit) return;
  const double f = std::sqrt(kGridLimit / (cu * cv));
  *du = cu * f / Lu;
  *dv = cv * f / Lv;
}

}  // namespace

int nu_generate_pnts_on_corners(nu_surface* srf, double*** pts, double*** nrm, double*** uv)
{
  if (!pts || !nrm || !uv) return -1;
  *pts = *nrm = *uv = nullptr;
  if (!srf || !srf->node0 || !srf->noden || srf->dim != 3) return -1;
  *pts = nu_al_pdps(4, 3);
  *nrm = nu_al_pdps(4, 3);
  *uv = nu_al_pdps(4, 2);
  if (!*pts || !*nrm || !*uv) {
    nu_dal_pdps(pts, 4, 3);
    nu_dal_pdps(nrm, 4, 3);
    nu_dal_pdps(uv, 4, 2);
    return -1;
  }
  const double us = *srf->node0->u, vs = *srf->node0->v, ue = *srf->noden->u, ve = *srf->noden->v;
  const double corners[4][2] = {{us, vs}, {ue, vs}, {us, ve}, {ue, ve}};
  const int quadrant[4] = {1, 2, 4, 3};  // towards the inside of the domain
  for (int k = 0; k < 4; ++k) {
    (*uv)[k][0] = corners[k][0];
    (*uv)[k][1] = corners[k][1];
    if (nu_eval2_0normal(corners[k][0], corners[k][1], O(srf), quadrant[k], (*pts)[k], (*nrm)[k]) < 0) {
      for (int x = 0; x < 3; ++x) (*nrm)[k][x] = 0.0;
      nu_eval2_0(corners[k][0], corners[k][1], O(srf), (*pts)[k]);
    }
  }
  return 0;
}

int nu_generatePointsOnSurface(nu_surface* srf, double x, int interior, int* count, double*** pts,
                               double*** uv)
{
  if (!count || !pts) return -1;
  const int wanted = *count;
  *count = 0;
  *pts = nullptr;
  if (uv) *uv = nullptr;
  if (!srf || !srf->node0 || !srf->noden || !(x > 0.0) || !std::isfinite(x)) return -1;

  const double us = *srf->node0->u, vs = *srf->node0->v, ue = *srf->noden->u, ve = *srf->noden->v;
  IsoCurves c;
  c.B = nu_bs_srf_v(vs, srf, nullptr);
  c.T = nu_bs_srf_v(ve, srf, nullptr);
  c.R = nu_bs_srf_u(ue, srf, nullptr);
  c.L = nu_bs_srf_u(us, srf, nullptr);
  if (!c.B || !c.T || !c.R || !c.L) return -1;

  double du = x, dv = x;
  densities(c, x, &du, &dv);
  std::vector<Span> su = directionSpans(c.B, c.T, du), sv = directionSpans(c.R, c.L, dv);
  const bool in = interior != 0;
  int planned = total(su, in) * total(sv, in);
  if (wanted > 0 && wanted < planned) {
    reduceCounts(su, sv, wanted, planned);
    planned = total(su, in) * total(sv, in);
  }
  const std::vector<double> uvals = sampleValues(su, in), vvals = sampleValues(sv, in);
  const int nuc = static_cast<int>(uvals.size()), produced = nuc * static_cast<int>(vvals.size());
  if (produced <= 0) return planned - produced;

  *pts = nu_al_pdps(produced, 3);
  if (uv) *uv = nu_al_pdps(produced, 2);
  if (!*pts || (uv && !*uv)) {
    nu_dal_pdps(pts, produced, 3);
    if (uv) nu_dal_pdps(uv, produced, 2);
    return -1;
  }
  std::vector<double> P(static_cast<std::size_t>(std::max(srf->dim, 3)), 0.0);
  nu_spline* iso = nullptr;
  int q = 0;
  for (std::size_t row = 0; row < vvals.size(); ++row) {
    const double v = vvals[row];
    if (nu_spline* next = nu_bs_srf_v(v, srf, iso)) iso = next;
    for (int k = 0; k < nuc; ++k) {
      const int i = row % 2 == 0 ? k : nuc - 1 - k;  // serpentine rows
      const double u = uvals[static_cast<std::size_t>(i)];
      std::fill(P.begin(), P.end(), 0.0);
      if (iso) nu_eval_bs_0(u, iso, P.data());
      double* out = (*pts)[q];
      for (int d = 0; d < 3; ++d) out[d] = P[static_cast<std::size_t>(d)];
      if (uv) {
        (*uv)[q][0] = u;
        (*uv)[q][1] = v;
      }
      ++q;
    }
  }
  nu_db_bs(&iso);
  *count = produced;
  return planned - produced;
}
