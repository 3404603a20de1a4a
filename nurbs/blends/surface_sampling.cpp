// Corner data and density-driven sample grids of a surface.

#include "nurbs/blends/surface_sampling.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/domain_shrinking.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kGridPlaces = 5000.0;

// count pointers into one new block of count x width doubles.
double** newPointBlock(int count, int width)
{
  if (count <= 0) return nullptr;
  auto** ptrs = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(count)));
  double* block = nu_al_dbl(count * width);
  for (int k = 0; k < count; ++k) ptrs[k] = block + k * width;
  return ptrs;
}

nu_ob* ob(void* p) { return static_cast<nu_ob*>(p); }

// The spans of a spline as [start, end) pairs of distinct knots, each
// with the node it starts at.
struct Span {
  nu_cnode* node;
  double t0, t1;
};

std::vector<Span> spansOf(const nu_spline* bs)
{
  std::vector<Span> out;
  for (nu_cnode* n = bs->node0; n && n != bs->noden; n = n->next)
    if (n->next && *n->next->t > *n->t) out.push_back({n, *n->t, *n->next->t});
  return out;
}

// The samples of every span of a boundary spline at a density.
std::vector<int> spanCounts(nu_spline* bs, double density)
{
  std::vector<int> out;
  for (const Span& s : spansOf(bs)) {
    bs->node = s.node;
    out.push_back(wq_span_sample_count(bs, density));
  }
  return out;
}

// The larger count of two boundaries span by span (their spans agree:
// both are iso splines of one direction).
std::vector<int> largerCounts(const std::vector<int>& a, const std::vector<int>& b)
{
  std::vector<int> out(a);
  for (size_t k = 0; k < out.size() && k < b.size(); ++k) out[k] = std::max(out[k], b[k]);
  return out;
}

// Parameters of the samples along one direction: span by span at equal
// steps; the very first start and the last end only when the boundary is
// wanted.
std::vector<double> sampleParameters(const std::vector<Span>& spans, const std::vector<int>& counts, bool interior)
{
  std::vector<double> out;
  for (size_t s = 0; s < spans.size(); ++s) {
    const int k = counts[s];
    const double len = spans[s].t1 - spans[s].t0;
    const int first = (s == 0 && !interior) ? 0 : 1;
    const int last = (s + 1 == spans.size() && interior) ? k - 1 : k;
    for (int i = first; i <= last; ++i) out.push_back(i == k ? spans[s].t1 : spans[s].t0 + i * len / k);
  }
  return out;
}

double boundaryLength(nu_spline* bs)
{
  const double l = bs ? jxw_length_polygon(bs) : 0.0;
  return l < NU_tol_dist ? 1.0 : l;
}

void dropSpline(nu_spline*& bs)
{
  nu_ob* o = ob(bs);
  nu_delete(&o);
  bs = nullptr;
}

}  // namespace

void wq_free_point_block(double*** ptrs, int count, int width)
{
  if (!ptrs || !*ptrs) return;
  double* block = (*ptrs)[0];
  nu_dal_dbl(&block, count * width);
  void* p = *ptrs;
  nu_dal_mem(&p, sizeof(double*) * static_cast<std::size_t>(count));
  *ptrs = nullptr;
}

int wq_srf_corner_data(nu_surface* srf, double*** points, double*** normals, double*** params)
{
  if (!srf || !points || !normals || !params) return -1;
  const nu_srf_box d = nu_srf_domain(srf);
  *points = newPointBlock(4, 3);
  *normals = newPointBlock(4, 3);
  *params = newPointBlock(4, 2);
  const double uv[4][2] = {{d.u0, d.v0}, {d.u1, d.v0}, {d.u0, d.v1}, {d.u1, d.v1}};
  for (int k = 0; k < 4; ++k) {
    nu_eval2_0normal(uv[k][0], uv[k][1], ob(srf), 1, (*points)[k], (*normals)[k]);
    (*params)[k][0] = uv[k][0];
    (*params)[k][1] = uv[k][1];
  }
  return 0;
}

int wq_span_sample_count(nu_spline* bs, double density)
{
  const int m = bs ? bs->m : 1;
  const int lo = m <= 1 ? 4 : m + 1;
  const int hi = m <= 1 ? 30 : 10 * m;
  int status = 0;
  double length = bs ? nu_len_sp(bs, 0.1, &status) : 1.0;
  if (status) length = 1.0;
  const double c = std::trunc(length * density);
  if (c < lo) return lo;
  return c > hi ? hi : static_cast<int>(c);
}

int wq_srf_sample_grid(nu_surface* srf, double density, int interior_only, int* count, double*** points,
                       double*** params)
{
  if (count) *count = 0;
  if (points) *points = nullptr;
  if (params) *params = nullptr;
  if (!srf || !count || !points || !(density > 0)) return -1;
  const nu_srf_box d = nu_srf_domain(srf);
  nu_spline* atV0 = nu_bs_srf_v(d.v0, srf, nullptr);
  nu_spline* atU1 = nu_bs_srf_u(d.u1, srf, nullptr);
  nu_spline* atV1 = nu_bs_srf_v(d.v1, srf, nullptr);
  nu_spline* atU0 = nu_bs_srf_u(d.u0, srf, nullptr);
  if (!atV0 || !atU1 || !atV1 || !atU0) {
    dropSpline(atV0);
    dropSpline(atU1);
    dropSpline(atV1);
    dropSpline(atU0);
    return -1;
  }

  // Densities: thinned alike in both directions when the grid grows large.
  const double a = std::max(boundaryLength(atV0), boundaryLength(atV1));
  const double b = std::max(boundaryLength(atU0), boundaryLength(atU1));
  const double t = std::max(1.0, std::trunc(a * density));
  const double s = std::max(1.0, std::trunc(b * density));
  double xu = density, xv = density;
  if (t * s > kGridPlaces) {
    const double w = std::sqrt(kGridPlaces / (t * s));
    xu = t * w / a;
    xv = s * w / b;
  }

  const std::vector<int> uCounts = largerCounts(spanCounts(atV0, xu), spanCounts(atV1, xu));
  const std::vector<int> vCounts = largerCounts(spanCounts(atU0, xv), spanCounts(atU1, xv));
  const bool interior = interior_only != 0;
  const std::vector<double> us = sampleParameters(spansOf(atV0), uCounts, interior);
  const std::vector<double> vs = sampleParameters(spansOf(atU0), vCounts, interior);
  dropSpline(atU1);
  dropSpline(atV1);
  dropSpline(atU0);

  const int places = static_cast<int>(us.size() * vs.size());
  *count = places;
  *points = newPointBlock(places, 3);
  if (params) *params = newPointBlock(places, 2);
  int unfilled = places;
  int k = 0;
  nu_spline* row = atV0;
  for (size_t j = 0; j < vs.size(); ++j) {
    const bool got = nu_bs_srf_v(vs[j], srf, row) != nullptr;
    for (size_t i = 0; i < us.size(); ++i, ++k) {
      const double u = (j % 2 == 0) ? us[i] : us[us.size() - 1 - i];
      if (!got || nu_eval1_0(u, ob(row), (*points)[k]) != 0) continue;
      if (params) {
        (*params)[k][0] = u;
        (*params)[k][1] = vs[j];
      }
      --unfilled;
    }
  }
  dropSpline(row);
  return unfilled;
}
