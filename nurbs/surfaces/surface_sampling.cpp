/*
 * Turns a surface into point samples: its four domain corners with normals, or a grid of points on
 * curves of constant v. For a grid, the control polygons of the boundary splines fix a density per
 * direction, the arc lengths of their spans times that density fix a count per span, and the
 * counts fix the parameter values that sampleRows evaluates row by row. Both grid functions take
 * this path, but only nu_generatePointsOnSurface can thin the counts on the way. Measuring moves
 * the node cursor of the boundary splines, the caller's included.
 */
#include "nurbs/surfaces/surface_sampling.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/surfaces/iso_curves.h"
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
  // With rat -1 the coordinates are divided by the weight stored after them; a zero weight leaves
  // them undivided.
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
  // For degree 3 the range is 4 to 30: a span of length 2.5 at density 3 gives 7.5, so 7 samples,
  // while length 1 at density 2 gives 2, raised to 4.
  const int lo = bs->m > 1 ? bs->m + 1 : 4, hi = bs->m > 1 ? 10 * bs->m : 30;
  for (nu_cnode* c = bs->node0; c != bs->noden && c->next; c = c->next) {
    // Repeated knots make spans of no length; they get no entry, so an index into the result
    // counts non-empty spans, not nodes.
    if (!(*c->next->t > *c->t)) continue;
    // The span to measure is chosen through the cursor, which goes back to node0 after the loop.
    bs->node = c;
    int failed = 0;
    double L = nu_len_sp(bs, 0.1, &failed);
    if (failed || !std::isfinite(L)) L = 1.0;
    // Stays a double until clamped, since a long span at a high density could exceed the range of
    // int.
    const double raw = std::trunc(L * density);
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
  // Entries are paired by index, which relies on both opposite curves having the same spans; the
  // intervals kept are those of first.
  for (std::size_t i = 0; i < s.size() && i < t.size(); ++i) s[i].count = std::max(s[i].count, t[i].count);
  return s;
}

int total(const std::vector<Span>& spans, bool interior)
{
  // Neighbouring spans share an end value, so counts 4 and 5 give 9 + 1 = 10 values with both
  // domain ends and 9 - 1 = 8 without. This has to agree with sampleValues, because callers
  // subtract the produced from the planned number.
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
      // The last value is the knot itself, as a + count * step could round to just past the domain
      // end.
      t.push_back(k == s.count ? s.b : s.a + k * step);
    }
  }
  return t;
}

// Thins the per-span counts towards a wanted total.
void reduceCounts(std::vector<Span>& su, std::vector<Span>& sv, int wanted, int planned)
{
  const bool fewest = static_cast<double>(wanted) < static_cast<double>(su.size()) * static_cast<double>(sv.size());
  // The square root shares the cut between the two directions: wanted 100 of planned 400 gives f =
  // 0.5, and a count of 9 becomes 4.
  const double f = std::sqrt(static_cast<double>(wanted) / planned);
  for (std::vector<Span>* d : {&su, &sv}) {
    if (d->size() == 1) continue;
    for (Span& s : *d) s.count = fewest ? 1 : std::max(1, static_cast<int>(s.count * f));
  }
}

// The four boundary splines, the caller's or extracted (and then owned).
struct Boundaries {
  nu_spline* B[4] = {nullptr, nullptr, nullptr, nullptr};
  bool owned = false;
  Boundaries(nu_surface* srf, nu_spline* const* given)
  {
    for (int k = 0; k < 4; ++k) B[k] = given ? given[k] : nu_srf_boundary_bs(srf, k);
    // Splines passed in stay the caller's; extracted ones are freed on every return path, also
    // when complete() fails.
    owned = !given;
  }
  bool complete() const { return B[0] && B[1] && B[2] && B[3]; }
  ~Boundaries()
  {
    if (owned)
      for (nu_spline*& b : B) nu_db_bs(&b);
  }
};

bool hasGrid(const nu_surface* srf) { return srf && srf->node0 && srf->noden; }

// The grid of the u and v values, rows of constant v in serpentine order,
// into new point (3 doubles, lower dimensions padded with 0) and parameter
// lists. The number of samples; -1 when memory runs out (lists null).
int sampleRows(nu_surface* srf, const std::vector<double>& uvals, const std::vector<double>& vvals, double*** pts,
               double*** uv)
{
  const int nuc = static_cast<int>(uvals.size()), produced = nuc * static_cast<int>(vvals.size());
  // An empty grid, such as the interior of one span with count 1, allocates nothing and leaves the
  // lists null as the callers set them.
  if (produced <= 0) return 0;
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
      // With three u values even rows take indices 0, 1, 2 and odd rows 2, 1, 0, so consecutive
      // samples stay neighbours where the row changes.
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
  return produced;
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
  // Quadrants count counter-clockwise from +u, +v. The third corner (u-min, v-max) has the domain
  // towards +u, -v, hence 4 before 3.
  const int quadrant[4] = {1, 2, 4, 3};  // towards the inside of the domain
  for (int k = 0; k < 4; ++k) {
    (*uv)[k][0] = corners[k][0];
    (*uv)[k][1] = corners[k][1];
    // When no normal can be had, the point is evaluated again on its own, so a corner at a pole
    // still gets its position with a zero normal.
    if (nu_eval2_0normal(corners[k][0], corners[k][1], O(srf), quadrant[k], (*pts)[k], (*nrm)[k]) < 0) {
      for (int x = 0; x < 3; ++x) (*nrm)[k][x] = 0.0;
      nu_eval2_0(corners[k][0], corners[k][1], O(srf), (*pts)[k]);
    }
  }
  return 0;
}

nu_spline* nu_srf_boundary_bs(nu_surface* srf, int edge)
{
  if (!hasGrid(srf) || edge < 0 || edge > 3) return nullptr;
  const double us = *srf->node0->u, vs = *srf->node0->v, ue = *srf->noden->u, ve = *srf->noden->v;
  switch (edge) {
    case 0: return nu_bs_srf_v(vs, srf, nullptr);
    case 1: return nu_bs_srf_u(ue, srf, nullptr);
    case 2: return nu_bs_srf_v(ve, srf, nullptr);
    default: return nu_bs_srf_u(us, srf, nullptr);
  }
}

int nu_bs_span_sample_counts(int* counts, nu_spline* bs, double density)
{
  if (!counts || !bs || !bs->node0) return 0;
  const std::vector<Span> spans = spanCounts(bs, density);
  for (std::size_t i = 0; i < spans.size(); ++i) counts[i] = spans[i].count;
  return static_cast<int>(spans.size());
}

void nu_srf_sample_density(double* du, double* dv, nu_spline* const B[4], double d)
{
  double Lu = std::max(polygonLength(B[0]), polygonLength(B[2]));
  double Lv = std::max(polygonLength(B[1]), polygonLength(B[3]));
  if (Lu < NU_tol_dist) Lu = 1.0;
  if (Lv < NU_tol_dist) Lv = 1.0;
  const double cu = std::max(1.0, std::trunc(Lu * d)), cv = std::max(1.0, std::trunc(Lv * d));
  *du = *dv = d;
  if (cu * cv <= kGridLimit) return;
  // Lengths 200 and 100 at d = 1 give 20000 points, so w = 0.5 and both densities become 0.5, for
  // 100 by 50 points. The per-span minimum in spanCounts can still raise the final grid above
  // this.
  const double w = std::sqrt(kGridLimit / (cu * cv));
  *du = cu * w / Lu;
  *dv = cv * w / Lv;
}

int nu_srf_sample_grid(nu_surface* srf, nu_spline* const B[4], double d, int interior, int* count, double*** pts,
                       double*** uv)
{
  if (count) *count = 0;
  if (pts) *pts = nullptr;
  if (uv) *uv = nullptr;
  if (!count || !pts || !hasGrid(srf) || !(d > 0.0) || !std::isfinite(d)) return -1;
  const Boundaries c(srf, B);
  if (!c.complete()) return -1;
  double du = d, dv = d;
  nu_srf_sample_density(&du, &dv, c.B, d);
  const bool in = interior != 0;
  const std::vector<Span> su = directionSpans(c.B[0], c.B[2], du), sv = directionSpans(c.B[1], c.B[3], dv);
  const int planned = total(su, in) * total(sv, in);
  const int produced = sampleRows(srf, sampleValues(su, in), sampleValues(sv, in), pts, uv);
  // Out of memory counts as every planned slot unfilled; nu_generatePointsOnSurface returns -1 in
  // the same case.
  if (produced < 0) return planned;
  *count = produced;
  return planned - produced;
}

int nu_generatePointsOnSurface(nu_surface* srf, double x, int interior, int* count, double*** pts,
                               double*** uv)
{
  if (!count || !pts) return -1;
  // *count is input as well as output, so the wanted number is read before it is cleared; zero or
  // less means no thinning.
  const int wanted = *count;
  *count = 0;
  *pts = nullptr;
  if (uv) *uv = nullptr;
  if (!hasGrid(srf) || !(x > 0.0) || !std::isfinite(x)) return -1;

  const Boundaries c(srf, nullptr);
  if (!c.complete()) return -1;
  double du = x, dv = x;
  nu_srf_sample_density(&du, &dv, c.B, x);
  std::vector<Span> su = directionSpans(c.B[0], c.B[2], du), sv = directionSpans(c.B[1], c.B[3], dv);
  const bool in = interior != 0;
  int planned = total(su, in) * total(sv, in);
  if (wanted > 0 && wanted < planned) {
    reduceCounts(su, sv, wanted, planned);
    // Recomputed from the thinned counts, or the samples dropped on purpose would be returned as
    // missing.
    planned = total(su, in) * total(sv, in);
  }
  const int produced = sampleRows(srf, sampleValues(su, in), sampleValues(sv, in), pts, uv);
  if (produced < 0) return -1;
  *count = produced;
  return planned - produced;
}
