// Surface representation conversions: bi-span extraction by blossoming the
// local control net, Bezier/power-basis coefficient changes and weight
// forms.

#include "nurbs/curves/surface_conversions.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

void markStale(nu_surface* srf)
{
  // The inverted interval, minimum 1 above maximum -1, is one no real box can have; the record
  // itself stays allocated.
  if (srf->box) {
    srf->box->min[0] = 1.0;
    srf->box->max[0] = -1.0;
  }
}

// Every control point from node0 on.
template <class Fn>
void eachControlPoint(nu_surface* srf, Fn fn)
{
  // Nodes without a control point are skipped, so fn may dereference Pw unchecked.
  for (nu_snode* row = srf->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext)
      if (n->Pw) fn(n);
}

// The Bezier points of the span [L[p-1], L[p]] of a local piece of degree
// p with knots L[0 .. 2p-1] and points d[0 .. p] (stride `stride` doubles,
// width w), in place: point j becomes the blossom f(a^(p-j), b^j).
void spanToBezier(const double* L, int p, double* d, int stride, int w)
{
  const double a = L[p - 1], b = L[p];
  // All p + 1 results are collected in out because each of them starts again from the original
  // points in d; writing into d early would spoil the later ones.
  std::vector<double> work(static_cast<std::size_t>((p + 1) * w)), out(work.size());
  for (int j = 0; j <= p; ++j) {
    for (int i = 0; i <= p; ++i) std::memcpy(&work[static_cast<std::size_t>(i * w)], d + i * stride, sizeof(double) * static_cast<std::size_t>(w));
    for (int r = 1; r <= p; ++r) {
      // The first p - j rounds insert a and the remaining j insert b. For p = 2 and knots 0, 1, 2,
      // 3, point 0 inserts 1 twice and becomes (d0 + d1) / 2.
      const double t = r <= p - j ? a : b;
      // Running i downwards keeps point i - 1 at the previous round's value while point i is
      // overwritten.
      for (int i = p; i >= r; --i) {
        const double lo = L[i - 1], hi = L[i + p - r];
        const double den = hi - lo;
        // A vanishing knot interval would divide by zero; alpha 1 leaves the point as it is.
        const double alpha = std::fabs(den) < NU_tol_knot2 ? 1.0 : (t - lo) / den;
        double* di = &work[static_cast<std::size_t>(i * w)];
        const double* dm = &work[static_cast<std::size_t>((i - 1) * w)];
        for (int x = 0; x < w; ++x) di[x] = (1.0 - alpha) * dm[x] + alpha * di[x];
      }
    }
    std::memcpy(&out[static_cast<std::size_t>(j * w)], &work[static_cast<std::size_t>(p * w)], sizeof(double) * static_cast<std::size_t>(w));
  }
  for (int j = 0; j <= p; ++j) std::memcpy(d + j * stride, &out[static_cast<std::size_t>(j * w)], sizeof(double) * static_cast<std::size_t>(w));
}


// The patch's pole flag in one direction: which of srf's flagged edges the
// span [c, c.next] lies on.
int patchPole(const nu_surface* srf, const nu_snode* c, bool u)
{
  const int pole = u ? srf->poleu : srf->polev;
  const int spans = u ? srf->nu : srf->nv;
  // Knots are compared by address, not value: nodes of one run share the same double, so equal
  // pointers mean the same knot.
  const double* k = nu_snode_knot(c, u);
  const bool atMin = k == nu_snode_knot(srf->node0, u);
  const nu_snode* beforeEnd = nu_snode_prev(srf->noden, u);
  const bool atMax = beforeEnd && k == nu_snode_knot(beforeEnd, u);
  switch (pole) {
  case 1: return atMin ? 1 : 0;
  case 2: return atMax ? 2 : 0;
  // With both edges flagged, a single span keeps both. Among four spans the first gets 1, the last
  // 2 and the middle ones 0.
  case 3:
    if (spans == 1) return 3;
    return atMin ? 1 : atMax ? 2 : 0;
  default: return 0;
  }
}

}  // namespace

// Copies the (mu + 1) by (mv + 1) points that start at the current node, converts them to Bezier
// form in homogeneous coordinates, and stores them in bez or in a new patch. srf itself is not
// modified.
nu_surface* nu_srf_sp_to_Bez(nu_surface* srf, nu_surface* bez, int* status)
{
  if (!srf) return nullptr;
  int ignored = 0;
  if (!status) status = &ignored;
  if (srf->dim < 1) {
    *status = 1;
    return nullptr;
  }
  *status = 0;
  nu_snode* c = srf->node ? srf->node : srf->node0;
  if (!c || !c->unext || !c->vnext || !c->u || !c->v || !c->unext->u || !c->vnext->v) {
    *status = 1;
    return nullptr;
  }
  // A zero-length span gives null with status still 0, which tells it apart from the failures that
  // set 1.
  if (c->unext->u == c->u || c->vnext->v == c->v) return nullptr;

  const int mu = srf->mu, mv = srf->mv, d = srf->dim, w = nu_srf_width(srf);
  const bool real = nu_srf_rational(srf) && !nu_srf_homogeneous(srf);
  std::vector<double> Lu(2 * static_cast<std::size_t>(mu)), Lv(2 * static_cast<std::size_t>(mv));
  std::vector<double> net(static_cast<std::size_t>((mu + 1) * (mv + 1) * w));
  if (!nu_snode_local_knots(c, mu, true, Lu.data()) || !nu_snode_local_knots(c, mv, false, Lv.data())) {
    *status = 1;
    return nullptr;
  }
  const nu_snode* row = c;
  for (int j = 0; j <= mv; ++j, row = row ? row->vnext : nullptr) {
    const nu_snode* n = row;
    for (int i = 0; i <= mu; ++i, n = n ? n->unext : nullptr) {
      if (!n || !n->Pw) {
        *status = 1;
        return nullptr;
      }
      double* p = &net[static_cast<std::size_t>((j * (mu + 1) + i) * w)];
      std::memcpy(p, n->Pw, sizeof(double) * static_cast<std::size_t>(w));
      // Blending is linear only in homogeneous coordinates, so real points are multiplied by their
      // weight first: coordinate 3 with weight 2 enters as 6.
      if (real)
        for (int x = 0; x < d; ++x) p[x] *= p[d];
    }
  }
  // Rows lie contiguously, so u steps by w doubles and v by a whole row. With mu = 2 and w = 4,
  // the point i = 1, j = 1 starts at double 16.
  for (int j = 0; j <= mv; ++j) spanToBezier(Lu.data(), mu, &net[static_cast<std::size_t>(j * (mu + 1) * w)], w, w);
  for (int i = 0; i <= mu; ++i) spanToBezier(Lv.data(), mv, &net[static_cast<std::size_t>(i * w)], (mu + 1) * w, w);

  // A supplied patch of another shape would be written past its points.
  if (bez && (bez->mu != mu || bez->mv != mv || nu_srf_width(bez) != w || !bez->node0 ||
              !bez->node0->unext || !bez->node0->vnext)) {
    *status = 1;
    return nullptr;
  }
  if (!bez) {
    // A form flag describes the full surface, so it carries over only in a direction where the
    // patch is the full extent.
    bez = nu_bld_srf_Bez(d, srf->stype, mu, mv, srf->ratu, srf->ratv, srf->nu < 2 ? srf->formu : 0,
                         srf->nv < 2 ? srf->formv : 0);
    if (!bez) {
      *status = 1;
      return nullptr;
    }
  }
  // The net about to be stored is homogeneous, and nu_srf_to_real returns at once unless a flag is
  // -1. A reused patch may still carry 1 from an earlier call.
  if (srf->ratu == 1) bez->ratu = -1;
  if (srf->ratv == 1) bez->ratv = -1;
  bez->poleu = patchPole(srf, c, true);
  bez->polev = patchPole(srf, c, false);
  *bez->node0->u = *c->u;
  *bez->node0->unext->u = *c->unext->u;
  *bez->node0->v = *c->v;
  *bez->node0->vnext->v = *c->vnext->v;
  nu_snode* out = bez->node0;
  for (int j = 0; j <= mv && out; ++j, out = out->vnext) {
    nu_snode* n = out;
    for (int i = 0; i <= mu && n; ++i, n = n->unext)
      std::memcpy(n->Pw, &net[static_cast<std::size_t>((j * (mu + 1) + i) * w)], sizeof(double) * static_cast<std::size_t>(w));
  }
  bez->node = bez->node0;
  if (real) nu_srf_to_real(bez);
  // A supplied patch may hold a box computed for its former points.
  markStale(bez);
  return bez;
}

nu_surface* nu_srf_sp_to_pow(nu_surface* srf, nu_surface* bez, int* status)
{
  nu_surface* patch = nu_srf_sp_to_Bez(srf, bez, status);
  if (patch) nu_srf_Bez_to_pow(patch);
  return patch;
}

namespace {

// The (mu + 1) × (mv + 1) control points from node0, row by row.
std::vector<double*> coefficientNet(nu_surface* srf)
{
  std::vector<double*> net;
  nu_snode* row = srf->node0;
  for (int j = 0; j <= srf->mv && row; ++j, row = row->vnext) {
    nu_snode* n = row;
    for (int i = 0; i <= srf->mu && n; ++i, n = n->unext) net.push_back(n->Pw);
  }
  // An incomplete net becomes an empty one, so callers that index it by (mu + 1) * j + i cannot
  // run past its end.
  if (net.size() != static_cast<std::size_t>((srf->mu + 1) * (srf->mv + 1))) net.clear();
  for (double* p : net)
    if (!p) return {};
  return net;
}

}  // namespace

nu_surface* nu_srf_Bez_to_pow(nu_surface* srf)
{
  if (!srf) return nullptr;
  std::vector<double*> net = coefficientNet(srf);
  srf->stype = srf->stype == NU_BEZIER01 ? NU_POWER01 : NU_POWER;
  if (net.empty()) return srf;
  const int mu = srf->mu, mv = srf->mv, d = srf->dim, w = nu_srf_width(srf);
  auto P = [&](int i, int j) { return net[static_cast<std::size_t>(j * (mu + 1) + i)]; };
  if (nu_srf_rational(srf) && !nu_srf_homogeneous(srf))
    for (double* p : net)
      for (int x = 0; x < d; ++x) p[x] *= p[d];
  // Forward differences in place; i descends so that point i - 1 still holds the previous level.
  // Values 1, 3, 4 become 1, 2, -1, and the binomial factors below turn them into 1, 4, -1, that
  // is 1 + 4x - x², which is 4 at x = 1.
  for (int k = 1; k <= mu; ++k)
    for (int i = mu; i >= k; --i)
      for (int j = 0; j <= mv; ++j) nu_V_AmB(P(i, j), P(i - 1, j), P(i, j), w);
  for (int k = 1; k <= mv; ++k)
    for (int j = mv; j >= k; --j)
      for (int i = 0; i <= mu; ++i) nu_V_AmB(P(i, j), P(i, j - 1), P(i, j), w);
  for (int i = 0; i <= mu; ++i)
    for (int j = 0; j <= mv; ++j) nu_V_aA(NU_binom[mu][i] * NU_binom[mv][j], P(i, j), P(i, j), w);
  return srf;
}

// Works on the full width, so a weight is converted like any other coordinate, first along v and
// then along u.
void nu_srf_pow_to_Bez(nu_surface* srf)
{
  if (!srf) return;
  std::vector<double*> net = coefficientNet(srf);
  srf->stype = NU_BEZIER;
  if (net.empty()) return;
  const int mu = srf->mu, mv = srf->mv, w = nu_srf_width(srf);
  auto P = [&](int i, int j) { return net[static_cast<std::size_t>(j * (mu + 1) + i)]; };
  // b_k = sum over j <= k of binom(k, j) / binom(m, j) a_j, from the top
  // down so that the a_j below k are still unscaled.
  for (int k = mv; k >= 0; --k)
    for (int i = 0; i <= mu; ++i) {
      double* row = P(i, k);
      nu_V_aA(1.0 / NU_binom[mv][k], row, row, w);
      for (int j = 0; j < k; ++j) nu_V_peq(NU_binom[k][j] / NU_binom[mv][j], P(i, j), row, w);
    }
  // For coefficients 1, 4, -1 the top point is -1 + 4 + 1 = 4, the middle one 4 / 2 + 1 = 3 and
  // the lowest stays 1.
  for (int k = mu; k >= 0; --k)
    for (int j = 0; j <= mv; ++j) {
      double* col = P(k, j);
      nu_V_aA(1.0 / NU_binom[mu][k], col, col, w);
      for (int i = 0; i < k; ++i) nu_V_peq(NU_binom[k][i] / NU_binom[mu][i], P(i, j), col, w);
    }
}

void nu_srf_to_real(nu_surface* srf)
{
  if (!srf || (srf->ratu != -1 && srf->ratv != -1)) return;
  // Negation turns -1 into 1 and leaves a direction flagged 0 at 0.
  srf->ratu = -srf->ratu;
  srf->ratv = -srf->ratv;
  const int d = srf->dim;
  eachControlPoint(srf, [&](nu_snode* n) {
    double w = n->Pw[d];
    // A zero weight cannot be divided out, so such a point keeps its homogeneous coordinates. The
    // weight itself is never scaled, since only d doubles are touched.
    if (w != 1.0 && w != 0.0) nu_V_aA(1.0 / w, n->Pw, n->Pw, d);
  });
  markStale(srf);
}

// Returns 0 in every case, null included, and marks the box stale even when no point had to be
// scaled.
int nu_srf_to_hom(nu_surface* srf)
{
  if (!srf) return 0;
  if (srf->ratu == 1 || srf->ratv == 1) {
    srf->ratu = -srf->ratu;
    srf->ratv = -srf->ratv;
    const int d = srf->dim;
    eachControlPoint(srf, [&](nu_snode* n) {
      double w = n->Pw[d];
      if (w != 1.0) nu_V_aA(w, n->Pw, n->Pw, d);
    });
  }
  markStale(srf);
  return 0;
}

// Each point moves to a block one double longer with weight 1. Real and homogeneous coordinates
// then agree, so the points keep their positions.
nu_surface* nu_srf_to_rat(nu_surface* srf)
{
  if (!srf || nu_srf_rational(srf)) return srf;
  const int d = srf->dim;
  eachControlPoint(srf, [&](nu_snode* n) {
    double* p = nu_al_dbl(d + 1);
    std::memcpy(p, n->Pw, sizeof(double) * static_cast<std::size_t>(d));
    p[d] = 1.0;
    // The old block is released with its own length d, after its coordinates were copied and
    // before Pw is redirected, because the call takes the address of Pw.
    nu_dal_dbl(&n->Pw, d);
    n->Pw = p;
  });
  srf->ratu = srf->ratv = 1;
  return srf;
}
