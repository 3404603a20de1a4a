#include "nurbs/api/bezier_span_points.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/surfaces/node_access.h"

#include <array>
#include <vector>

namespace {

constexpr int kCubic = 3;

// The node that starts the span at the current node: the last node of the
// current node's knot run; null when no greater knot follows before the
// domain's end.
nu_cnode* spanStart(const nu_spline* bs)
{
  nu_cnode* c = bs->node ? bs->node : bs->node0;
  if (!c || !c->t || !bs->noden || !bs->noden->t) return nullptr;
  while (c->next && c->next->t && *c->next->t == *c->t && c != bs->noden) c = c->next;
  if (c == bs->noden || !c->next || !c->next->t) return nullptr;
  return c;
}

// The 2m local knots of the span starting at c (nodes c - m + 1 .. c + m);
// false when one is missing.
bool localKnots(nu_cnode* c, int m, double* L)
{
  nu_cnode* n = c;
  for (int k = 1; k < m; ++k) {
    if (!(n = n->prev) || !n->t) return false;
  }
  for (int k = 0; k < 2 * m; ++k, n = n->next) {
    if (!n || !n->t) return false;
    L[k] = *n->t;
  }
  return true;
}

// The m + 1 control points from c on in homogeneous form (w x, w) with w
// last, or as stored for a polynomial spline; false when one is missing.
bool homogeneousPoints(const nu_spline* bs, nu_cnode* c, int width, std::vector<double>& P)
{
  const int d = bs->dim;
  nu_cnode* n = c;
  for (int k = 0; k <= bs->m; ++k, n = n->next) {
    if (!n || !n->Pw) return false;
    for (int x = 0; x < d; ++x) P[static_cast<std::size_t>(k * width + x)] = n->Pw[x] * (bs->rat == 1 ? n->Pw[d] : 1.0);
    if (bs->rat) P[static_cast<std::size_t>(k * width + d)] = n->Pw[d];
  }
  return true;
}

// Boehm insertion of the span's end knots until each has full
// multiplicity, done as the blossom of the span's polynomial: Bezier point
// i is the blossom at (a, .., a, b, .., b) with i arguments b. L holds the
// span's 2m local knots, P its m + 1 points of the width; the m + 1 Bezier
// points replace P.
void insertEndKnots(const double* L, int m, int width, std::vector<double>& P)
{
  const double a = L[m - 1], b = L[m];
  std::vector<double> out(P.size()), d(P.size());
  for (int i = 0; i <= m; ++i) {
    d = P;
    for (int r = 1; r <= m; ++r) {
      const double x = r <= m - i ? a : b;
      for (int k = m; k >= r; --k) {
        const double lo = L[k - 1], hi = L[k + m - r];
        const double s = (x - lo) / (hi - lo);
        for (int c = 0; c < width; ++c) {
          const auto at = static_cast<std::size_t>(k * width + c), before = at - static_cast<std::size_t>(width);
          d[at] = (1.0 - s) * d[before] + s * d[at];
        }
      }
    }
    for (int c = 0; c < width; ++c)
      out[static_cast<std::size_t>(i * width + c)] = d[static_cast<std::size_t>(m * width + c)];
  }
  P.swap(out);
}

}  // namespace

int NUI_bSplineSurfaceBispanAsBezier(nu_surface* S, int i, int j, nu_surface** bez)
{
  if (!S || !bez) return -1;
  if (i < 0 || i >= S->nu || j < 0 || j >= S->nv) return -2;
  nu_snode* node = nu_snd_ij(S, i, j);
  if (!node) return -2;
  const bool pooled = *bez == nullptr;
  nu_surface* patch = pooled ? nu_get_bi_Bez(S->mu, S->mv, S->ratu, S->ratv, S->dim) : *bez;
  if (!patch) return -3;
  S->node = node;
  int status = 0;
  if (!nu_srf_sp_to_Bez(S, patch, &status)) {
    if (pooled) nu_ret_bi_Bez(&patch);
    return -3;
  }
  *bez = patch;
  return 0;
}

int NUI_cubicSpanToBezierPoints(nu_spline* S, double* P0, double* P1, double* P2, double* P3)
{
  if (!S || !P0 || !P1 || !P2 || !P3 || S->m != kCubic || S->dim < 1) return 0;
  nu_cnode* c = spanStart(S);
  std::array<double, 2 * kCubic> L{};
  if (!c || !localKnots(c, kCubic, L.data()) || !(L[kCubic] - L[kCubic - 1] > NU_tol_knot)) return 0;
  // A three-dimensional polynomial spline runs on its three coordinates;
  // every other spline carries its weight as one more coordinate.
  const int width = S->dim + (S->rat ? 1 : 0);
  std::vector<double> P(static_cast<std::size_t>((kCubic + 1) * width));
  if (!homogeneousPoints(S, c, width, P)) return 0;
  insertEndKnots(L.data(), kCubic, width, P);
  double* const out[] = {P0, P1, P2, P3};
  for (int k = 0; k <= kCubic; ++k) {
    const double* p = &P[static_cast<std::size_t>(k * width)];
    const double w = S->rat ? p[S->dim] : 1.0;
    for (int x = 0; x < S->dim; ++x) out[k][x] = S->rat ? p[x] / w : p[x];
  }
  return 1;
}
