// Cakes of bi-Bezier patches and the distance tests on caps and cakes.

#include "nurbs/curves/caps.h"

#include "nurbs/core/small_geometry.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/procedural_surfaces.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// The patch's frame from its mid-point partials, or a constructed one.
void chooseFrame(const double* Su, const double* Sv, double tol, nu_cake* cake)
{
  double u[3], v[3], n[3];
  const double lu = nu_v_len(Su, 3), lv = nu_v_len(Sv, 3);
  if (lu >= tol && lv >= tol) {
    nu_V_aA(1 / lu, Su, u, 3);
    nu_V_aA(1 / lv, Sv, v, 3);
    nu_V_AxB(u, v, n);
    const double ln = nu_v_len(n, 3);
    if (ln >= tol) {
      nu_V_copy(u, cake->e1, 3);
      nu_V_copy(v, cake->e2, 3);
      nu_V_aA(1 / ln, n, cake->e3, 3);
      return;
    }
  }
  if (lu > tol) {
    nu_V_basis_3d(Su, cake->e1, cake->e2, cake->e3);
  } else if (lv > tol) {
    nu_V_basis_3d(Sv, cake->e2, cake->e3, cake->e1);
  } else {
    nu_V_set3(cake->e1, 1, 0, 0);
    nu_V_set3(cake->e2, 0, 1, 0);
    nu_V_set3(cake->e3, 0, 0, 1);
  }
}

// Control point (i, j) of the net in real coordinates.
void netPoint(const nu_surface* srf, const nu_snode* node, double* X)
{
  const double w = nu_srf_rational(srf) ? node->Pw[3] : 1.0;
  const bool homogeneous = nu_srf_homogeneous(srf);
  for (int k = 0; k < 3; ++k) X[k] = homogeneous ? node->Pw[k] / w : node->Pw[k];
}

double binomial(int n, int k)
{
  double b = 1;
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// Generators of a rational patch's partials along one direction (along u
// when alongU): the Bezier coefficients, of degree 2m - 2 along and 2n
// across, of W² S_u = sum over i > k, any j, l of (i - k) Bi Bk Bj Bl
// w_ij w_kl (P_ij - P_kl) / (u (1 - u)) (m and n the degrees along and
// across, P real points, w weights). Each coefficient is a non-negative
// combination of advancing differences that moves with the patch's own
// tangents as the patch shrinks, so small patches get a narrow cone.
std::vector<std::array<double, 3>> rationalGenerators(const std::vector<std::array<double, 3>>& P,
                                                       const std::vector<double>& w, int mu, int mv, bool alongU)
{
  const int m = alongU ? mu : mv, n = alongU ? mv : mu;
  auto index = [&](int along, int across) {
    const int i = alongU ? along : across, j = alongU ? across : along;
    return static_cast<std::size_t>(j * (mu + 1) + i);
  };
  std::vector<std::array<double, 3>> out;
  for (int r = 0; r <= 2 * m - 2; ++r)
    for (int s = 0; s <= 2 * n; ++s) {
      std::array<double, 3> g = {0, 0, 0};
      for (int i = std::max(r + 1 - m, 0); i <= std::min(r + 1, m); ++i) {
        const int k = r + 1 - i;
        if (k >= i) continue;
        for (int j = std::max(s - n, 0); j <= std::min(s, n); ++j) {
          const int l = s - j;
          const std::size_t a = index(i, j), b = index(k, l);
          const double f = (i - k) * binomial(m, i) * binomial(m, k) / binomial(2 * m - 2, r) * binomial(n, j) *
                           binomial(n, l) / binomial(2 * n, s) * w[a] * w[b];
          for (int x = 0; x < 3; ++x) g[static_cast<std::size_t>(x)] += f * (P[a][x] - P[b][x]);
        }
      }
      out.push_back(g);
    }
  return out;
}

// Every normal Su x Sv of the patch is a non-negative combination of the
// cross products of a u generator and a v generator: the control net's
// u-edges and v-edges for a polynomial patch, the coefficients of
// rationalGenerators for a rational one. When all those products lie on
// e3's side, the normals stay within the widest of them (a circular cone
// about e3 is convex); otherwise there is no bound.
double normalCone(const nu_surface* patch, const double* e3, double tol)
{
  const int mu = patch->mu, mv = patch->mv;
  const bool rational = nu_srf_rational(patch);
  std::vector<std::array<double, 3>> P;
  std::vector<double> w;
  const nu_snode* row = patch->node0;
  for (int j = 0; j <= mv; ++j, row = row->vnext) {
    const nu_snode* node = row;
    for (int i = 0; i <= mu; ++i, node = node->unext) {
      std::array<double, 3> X;
      netPoint(patch, node, X.data());
      P.push_back(X);
      w.push_back(rational ? node->Pw[3] : 1.0);
    }
  }
  auto at = [&](int i, int j) { return P[static_cast<std::size_t>(j * (mu + 1) + i)].data(); };
  std::vector<std::array<double, 3>> U, V;
  if (rational) {
    for (const auto& g : rationalGenerators(P, w, mu, mv, true))
      if (nu_v_len2(g.data(), 3) >= tol * tol) U.push_back(g);
    for (const auto& g : rationalGenerators(P, w, mu, mv, false))
      if (nu_v_len2(g.data(), 3) >= tol * tol) V.push_back(g);
  } else {
    for (int j = 0; j <= mv; ++j)
      for (int i = 0; i <= mu; ++i) {
        std::array<double, 3> d;
        if (i < mu) {
          nu_V_AmB(at(i + 1, j), at(i, j), d.data(), 3);
          if (nu_v_len2(d.data(), 3) >= tol * tol) U.push_back(d);
        }
        if (j < mv) {
          nu_V_AmB(at(i, j + 1), at(i, j), d.data(), 3);
          if (nu_v_len2(d.data(), 3) >= tol * tol) V.push_back(d);
        }
      }
  }
  double widest = 0;
  for (const auto& a : U)
    for (const auto& b : V) {
      double n[3];
      nu_V_AxB(a.data(), b.data(), n);
      const double n2 = nu_v_len2(n, 3);
      if (n2 < tol * tol * tol * tol) continue;
      const double h = nu_v_dot(n, e3, 3);
      if (h <= 0) return 1;
      widest = std::max(widest, 1 - h * h / n2);
    }
  return std::min(widest, 1.0);
}

}  // namespace

int nu_cake_Bez(nu_surface* patch, nu_cake* cake)
{
  if (nu_q_srf_prc(patch)) return nu_cake_prc_Bez(patch, cake);
  const double tol = 0.001 * NU_tol_dist;
  const double um = 0.5 * (*patch->node0->u + *patch->noden->u);
  const double vm = 0.5 * (*patch->node0->v + *patch->noden->v);
  double S[3] = {0, 0, 0}, Su[3] = {0, 0, 0}, Sv[3] = {0, 0, 0};
  nu_snode* saved = patch->node;
  patch->node = patch->node0;
  nu_eval_bisp_1(um, vm, patch, S, Su, Sv);
  patch->node = saved;
  chooseFrame(Su, Sv, tol, cake);

  // Dual vectors: oblique coordinates x, y of a point in the frame.
  double g1[3], g2[3];
  nu_V_AxB(cake->e3, cake->e2, g1);
  nu_V_aA(1 / nu_v_dot(g1, cake->e1, 3), g1, g1, 3);
  nu_V_AxB(cake->e3, cake->e1, g2);
  nu_V_aA(1 / nu_v_dot(g2, cake->e2, 3), g2, g2, 3);

  const int mu = patch->mu, mv = patch->mv;
  std::vector<double> previousY(mu + 1, 0.0);
  double xr[2] = {0, 0}, yr[2] = {0, 0}, zr[2] = {0, 0};
  bool monotone = true;
  const nu_snode* rowStart = patch->node0;
  for (int j = 0; j <= mv; ++j, rowStart = rowStart->vnext) {
    const nu_snode* node = rowStart;
    double previousX = 0;
    for (int i = 0; i <= mu; ++i, node = node->unext) {
      double X[3], d[3];
      netPoint(patch, node, X);
      nu_V_AmB(X, S, d, 3);
      const double x = nu_v_dot(g1, d, 3), y = nu_v_dot(g2, d, 3), z = nu_v_dot(cake->e3, d, 3);
      xr[0] = std::min(xr[0], x), xr[1] = std::max(xr[1], x);
      yr[0] = std::min(yr[0], y), yr[1] = std::max(yr[1], y);
      zr[0] = std::min(zr[0], z), zr[1] = std::max(zr[1], z);
      if (i > 0 && x < previousX) monotone = false;
      if (j > 0 && y < previousY[i]) monotone = false;
      previousX = x;
      previousY[i] = y;
    }
  }
  for (int k = 0; k < 3; ++k)
    cake->O[k] = S[k] + xr[0] * cake->e1[k] + yr[0] * cake->e2[k] + 0.5 * (zr[0] + zr[1]) * cake->e3[k];
  cake->a = xr[1] - xr[0];
  cake->b = yr[1] - yr[0];
  cake->h = 0.5 * (zr[1] - zr[0]);
  cake->cone = !monotone || cake->a < 10 * tol || cake->b < 10 * tol ? 1 : normalCone(patch, cake->e3, tol);
  return 0;
}

int nu_q_pt_on_cake(const nu_cake* cake, const double* point, double eps, double* xy)
{
  double uv[2] = {0, 0};
  const double d2 = nu_d2_prl_pt(cake->O, cake->e1, cake->e2, cake->e3, cake->a, cake->b, point, uv);
  if (xy) xy[0] = uv[0], xy[1] = uv[1];
  const double r = cake->h + eps;
  return d2 <= r * r ? 1 : 0;
}

double nu_d_cap_cake(const nu_cap* cap, const nu_cake* cake)
{
  const double d = nu_d_prl_ln(cake->O, cake->e3, cake->e1, cake->e2, cake->a, cake->b, cap->start, cap->dir,
                               cap->length) -
                   (cake->h + cap->radius);
  return d > 0 ? d : 0;
}

namespace {

// The first side of `from` (in the order O along e1, O + a e1 along e2,
// O + b e2 along e1, O along e2) within r of `to`'s parallelogram.
bool sideWithin(const nu_cake* from, const nu_cake* to, double r)
{
  double start[4][3];
  nu_V_copy(from->O, start[0], 3);
  nu_V_ApbB(from->O, from->a, from->e1, start[1], 3);
  nu_V_ApbB(from->O, from->b, from->e2, start[2], 3);
  nu_V_copy(from->O, start[3], 3);
  const double* dirs[4] = {from->e1, from->e2, from->e1, from->e2};
  const double lens[4] = {from->a, from->b, from->a, from->b};
  for (int k = 0; k < 4; ++k)
    if (nu_d_prl_ln(to->O, to->e3, to->e1, to->e2, to->a, to->b, start[k], dirs[k], lens[k]) < r) return true;
  return false;
}

}  // namespace

int nu_q_cake_cake(const nu_cake* a, const nu_cake* b, double eps)
{
  if (!a || !b) return 1;
  const double r = std::max(a->h + eps + b->h, NU_tol_dist);
  if (nu_v_dist(a->O, b->O, 3) < r) return 1;
  return sideWithin(a, b, r) || sideWithin(b, a, r) ? 1 : 0;
}
