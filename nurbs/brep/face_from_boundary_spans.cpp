// Per-bispan bookkeeping of the face-from-boundary fit: the distinct knots
// of the working surface, the span lookup with its cache, and the count of
// samples per bispan.

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_alloc.h"

#include <vector>

using nu_lsq::al;
using nu_lsq::dal;

namespace {

// The domain start followed by every distinct knot value strictly after it
// up to the domain end, along the first row (u) or column (v).
std::vector<double> distinct_knots(const nu_surface* srf, bool u)
{
  std::vector<double> k;
  const nu_snode* n = srf->node0;
  double start = *nu_snode_knot(n, u);
  double end = *nu_snode_knot(srf->noden, u);
  k.push_back(start);
  // Repeated knots collapse because a value must exceed the last one kept: nodes at 0, 0.5, 0.5, 1
  // with the domain ending at 1 give 0, 0.5, 1.
  for (n = nu_snode_next(n, u); n; n = nu_snode_next(n, u)) {
    double x = *nu_snode_knot(n, u);
    if (x > end) break;
    if (x > k.back()) k.push_back(x);
    if (x >= end) break;
  }
  return k;
}

double* copy_knots(const std::vector<double>& k)
{
  double* a = nu_al_dbl(static_cast<int>(k.size()));
  for (std::size_t i = 0; a && i < k.size(); ++i) a[i] = k[i];
  return a;
}

}  // namespace

int nu_ffb_spans_init(nu_ffb* ffb)
{
  if (!ffb) return 1;
  // Earlier arrays are released while nu and nv still hold their sizes; a failure further down
  // therefore leaves the record without span data.
  nu_ffb_spans_free(ffb);
  if (!ffb->srf || !ffb->srf->node0 || !ffb->srf->noden) return 1;
  std::vector<double> ku = distinct_knots(ffb->srf, true);
  std::vector<double> kv = distinct_knots(ffb->srf, false);
  int nu = static_cast<int>(ku.size()) - 1;
  int nv = static_cast<int>(kv.size()) - 1;
  if (nu < 1 || nv < 1) return 1;
  // The counts are stored before the allocations because nu_ffb_spans_free derives the array
  // lengths from them if one fails.
  ffb->nu = nu;
  ffb->nv = nv;
  ffb->ku = copy_knots(ku);
  ffb->kv = copy_knots(kv);
  int nb = nu * nv;
  ffb->nbad = al<int>(nb);
  ffb->nbadn = al<int>(nb);
  ffb->nsmp = al<int>(nb);
  ffb->bins = al<std::uint32_t>(nb);
  if (!ffb->ku || !ffb->kv || !ffb->nbad || !ffb->nbadn || !ffb->nsmp || !ffb->bins) {
    nu_ffb_spans_free(ffb);
    return 1;
  }
  for (int i = 0; i < nb; ++i) {
    ffb->nbad[i] = 0;
    ffb->nbadn[i] = 0;
    ffb->nsmp[i] = 0;
    ffb->bins[i] = 0;
  }
  return 0;
}

void nu_ffb_spans_free(nu_ffb* ffb)
{
  if (!ffb) return;
  int nb = ffb->nu * ffb->nv;
  nu_dal_dbl(&ffb->ku, ffb->nu + 1);
  nu_dal_dbl(&ffb->kv, ffb->nv + 1);
  dal(&ffb->nbad, nb);
  dal(&ffb->nbadn, nb);
  dal(&ffb->nsmp, nb);
  dal(&ffb->bins, nb);
  ffb->nu = ffb->nv = ffb->cu = ffb->cv = 0;
}

// Returns the index of the half-open span holding x, walking from the last answer, which is quick
// when successive samples lie close together. With knots 0, 1, 2, 3, x = 1 gives span 1 and x = 3
// gives the last span, 2; values outside the domain go to the nearest end span. A bad direction or
// missing knots give -1.
int nu_ffb_span(nu_ffb* ffb, int dir, double x)
{
  if (!ffb || (dir != 1 && dir != 2)) return -1;
  const double* k = dir == 1 ? ffb->ku : ffb->kv;
  int n = dir == 1 ? ffb->nu : ffb->nv;
  int& cache = dir == 1 ? ffb->cu : ffb->cv;
  if (!k || n < 1) return -1;
  // A cached index that does not fit the present span count restarts the walk at 0.
  int i = cache < 0 || cache >= n ? 0 : cache;
  while (i + 1 < n && x >= k[i + 1]) ++i;
  while (i > 0 && x < k[i]) --i;
  cache = i;
  return i;
}

int nu_ffb_refine_point_sample(nu_ffb* ffb)
{
  if (!ffb || !ffb->nsmp) return 0;
  // Counts are rebuilt from zero on each call, so repeated calls do not add up.
  for (int i = 0; i < ffb->nu * ffb->nv; ++i) ffb->nsmp[i] = 0;
  nu_ffb_iter it;
  nu_ffb_iter_init(&it, ffb, 1, 1, 1);
  nu_pnt_set* s = nullptr;
  while (nu_ffb_iter_next(&it, &s, nullptr, nullptr)) {
    if (!s->uv) continue;
    for (int j = 0; j < s->n; ++j) {
      int i = nu_ffb_span(ffb, 1, s->uv[j][0]);
      int k = nu_ffb_span(ffb, 2, s->uv[j][1]);
      // Bispans are stored row by row in u: with nu = 4, u span 1 and v span 2 share entry 9.
      // Weights are not consulted, so samples of weight 0 count as well.
      ++ffb->nsmp[k * ffb->nu + i];
    }
  }
  return 0;
}
