// One knot copy removed by left-to-right recombination of the m control
// points it influences.

#include "nurbs/curves/knot_removal.h"

#include "nurbs/core/curve_nodes.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"

#include <cmath>
#include <vector>

namespace {

nu_cnode* stepBy(nu_cnode* c, int k)
{
  for (; c && k > 0; --k) c = c->next;
  for (; c && k < 0; ++k) c = c->prev;
  return c;
}

int nodeIndex(const nu_spline* bs, const nu_cnode* target)
{
  const nu_cnode* c = bs->node0;
  while (c->prev) c = c->prev;
  int i = 0;
  for (; c && c != target; c = c->next) ++i;
  return c ? i : -1;
}

// True when the knot's run starts at least m nodes after node0 and at
// least 2m nodes before noden, so no periodic copy depends on it.
bool nu_bs_kn_interior(const nu_spline* bs)
{
  if (bs->n < bs->m || !bs->node) return false;
  nu_cnode* p = bs->node;
  while (p->prev && p->prev->t == p->t) p = p->prev;
  const int c = nodeIndex(bs, p) + 1;
  return 2 * bs->m <= c && c <= bs->n - bs->m;
}

int nu_bs_rem_kn_one(nu_spline* bs, double tol, int mode)
{
  nu_cnode* cur = bs->node;
  if (!cur || !cur->t || !bs->node0 || !bs->noden) return 0;
  if (cur->t == bs->node0->t || cur->t == bs->noden->t) return 0;
  const double u = *cur->t;
  if (!(*bs->node0->t < u && u < *bs->noden->t)) return 0;
  if (mode < 0 || mode > 2) return 0;

  nu_cnode* P = cur;
  while (P->prev && P->prev->t == P->t) P = P->prev;
  nu_cnode* after = P->next && P->next->t == P->t ? P->next : P->prev;

  const int m = bs->m, dim = bs->dim, width = nu_bs_width(bs);
  std::vector<double> t(static_cast<std::size_t>(2 * m + 1));
  for (int k = -m; k <= m; ++k) {
    nu_cnode* c = stepBy(P, k);
    if (!c || !c->t) return 0;
    t[static_cast<std::size_t>(k + m)] = *c->t;
  }
  auto knot = [&](int k) { return t[static_cast<std::size_t>(k + m)]; };  // t(P + k)
  std::vector<std::vector<double>> W(static_cast<std::size_t>(m + 2), std::vector<double>(static_cast<std::size_t>(width)));
  for (int j = 0; j <= m + 1; ++j) {
    nu_cnode* c = stepBy(P, j - 1);
    if (!c || !c->Pw) return 0;
    auto& w = W[static_cast<std::size_t>(j)];
    for (int k = 0; k < width; ++k) w[static_cast<std::size_t>(k)] = c->Pw[k];
    if (bs->rat == 1)
      for (int k = 0; k < dim; ++k) w[static_cast<std::size_t>(k)] *= w[static_cast<std::size_t>(dim)];
  }
  for (int j = 0; j < m; ++j) {
    const double alpha = (knot(1 + j) - knot(-m + j)) / (u - knot(-m + j));
    auto& lo = W[static_cast<std::size_t>(j)];
    auto& hi = W[static_cast<std::size_t>(j + 1)];
    for (int k = 0; k < width; ++k)
      hi[static_cast<std::size_t>(k)] = lo[static_cast<std::size_t>(k)] + alpha * (hi[static_cast<std::size_t>(k)] - lo[static_cast<std::size_t>(k)]);
    if (bs->rat && hi[static_cast<std::size_t>(dim)] < NU_tol_mach) return 0;
  }
  double d = 0.0;
  for (int k = 0; k < width; ++k)
    d += std::fabs(W[static_cast<std::size_t>(m)][static_cast<std::size_t>(k)] - W[static_cast<std::size_t>(m + 1)][static_cast<std::size_t>(k)]);
  if (mode == 0) return d <= tol ? 1 : 0;
  if (mode == 1 && d > tol) return 0;

  nu_cnode* follower = P->next;
  nu_db_cnd(&P, width);
  bs->n -= 1;
  nu_cnode* c = follower;
  for (int j = 1; j <= m - 1 && c; ++j, c = c->next) {
    const auto& w = W[static_cast<std::size_t>(j)];
    for (int k = 0; k < width; ++k) c->Pw[k] = w[static_cast<std::size_t>(k)];
    if (bs->rat == 1 && w[static_cast<std::size_t>(dim)] != 0.0)
      for (int k = 0; k < dim; ++k) c->Pw[k] /= w[static_cast<std::size_t>(dim)];
  }
  while (after != bs->noden && after->next && after->next->t == after->t) after = after->next;
  bs->node = after;
  nu_boxdel(O(bs));
  return 1;
}

}  // namespace

int nu_bs_rem_knot(nu_spline* bs, double tol, int mode)
{
  if (!bs) return 0;
  nu_cnode* saved = bs->node;
  const int form = nu_get_form_bs(bs);
  bs->node = saved;
  if (mode != 0 && form == 2 && !nu_bs_kn_interior(bs)) return 0;
  return nu_bs_rem_kn_one(bs, tol, mode);
}
