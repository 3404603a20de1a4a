#include "nurbs/surfaces/triangular_patches.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/scratch_block.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/tribezier_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// ---- net layout ----------------------------------------------------------

int pointCount(int n) { return (n + 1) * (n + 2) / 2; }
int width(const nu_tribezier* t) { return static_cast<int>(t->dim + t->rat); }
// Storage index of the multi-index (i, j, k) of a net of degree i + j + k.
int netIndex(int j, int k, int degree)
{
  const int r = degree - k;
  return r * (r + 1) / 2 + j;
}

// ---- small vector helpers ------------------------------------------------

void axpy(double a, const double* x, double* y, int n)
{
  for (int c = 0; c < n; ++c) y[c] += a * x[c];
}

void scaled(double a, const double* x, double* out, int n)
{
  for (int c = 0; c < n; ++c) out[c] = a * x[c];
}

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Binomial coefficients C(n, k) for n up to 510 (the degree of a product of
// two patches), built once.
constexpr int kMaxBinomial = 510;
double binomial(int n, int k)
{
  static const std::vector<std::vector<double>> rows = [] {
    std::vector<std::vector<double>> r(kMaxBinomial + 1);
    for (int m = 0; m <= kMaxBinomial; ++m) {
      r[m].assign(static_cast<std::size_t>(m) + 1, 1.0);
      for (int c = 1; c < m; ++c) r[m][c] = r[m - 1][c - 1] + r[m - 1][c];
    }
    return r;
  }();
  return k < 0 || k > n || n > kMaxBinomial ? 0.0 : rows[n][k];
}

// Multinomial n! / (i! j! k!).
double trinomial(int i, int j, int k) { return binomial(i + j + k, i) * binomial(j + k, j); }

// ---- de Casteljau reduction ----------------------------------------------

// One de Casteljau step on a net of the given degree held in storage order:
// the net of degree - 1 at the barycentric point (u, v, w) replaces the
// front of the array.
void reduceOnce(double* net, int degree, int s, double u, double v, double w)
{
  for (int r = 0; r < degree; ++r)
    for (int c = 0; c <= r; ++c) {
      double* p = net + (r * (r + 1) / 2 + c) * s;
      const double* a = net + ((r + 1) * (r + 2) / 2 + c) * s;  // (i + 1, j, k)
      const double* b = a + s;                                  // (i, j + 1, k)
      for (int q = 0; q < s; ++q) p[q] = u * a[q] + v * b[q] + w * p[q];
    }
}

void differences1(const double* net, int s, double f, double* Pu, double* Pv)
{
  // Degree-1 net: 0 (0,0,1), 1 (1,0,0), 2 (0,1,0).
  for (int q = 0; q < s; ++q) {
    Pu[q] = f * (net[s + q] - net[q]);
    Pv[q] = f * (net[2 * s + q] - net[q]);
  }
}

void differences2(const double* net, int s, double f, double* Puu, double* Puv, double* Pvv)
{
  // Degree-2 net: 0 (0,0,2), 1 (1,0,1), 2 (0,1,1), 3 (2,0,0), 4 (1,1,0), 5 (0,2,0).
  for (int q = 0; q < s; ++q) {
    const double* p = net + q;
    Puu[q] = f * (p[3 * s] - 2 * p[s] + p[0]);
    Puv[q] = f * (p[4 * s] - p[s] - p[2 * s] + p[0]);
    Pvv[q] = f * (p[5 * s] - 2 * p[2 * s] + p[0]);
  }
}

// The point and derivatives up to order m of the patch's stored
// coordinates (homogeneous for a rational patch) into h (six vectors of s
// doubles each: P, Pu, Pv, Puu, Puv, Pvv); derivatives above the degree
// are zero.
void evaluateNet(const nu_tribezier* tri, double u, double v, int m, double* h)
{
  const int n = static_cast<int>(tri->degree), s = width(tri);
  const double w = 1.0 - u - v;
  nu_scratch_block<256> work(static_cast<std::size_t>(pointCount(n) * s));
  double* net = work.data();
  std::memcpy(net, tri->P, sizeof(double) * pointCount(n) * s);
  std::fill(h, h + 6 * s, 0.0);
  const int q = std::min(m, n);
  for (int degree = n; degree > q; --degree) reduceOnce(net, degree, s, u, v, w);
  if (q == 2) {
    differences2(net, s, static_cast<double>(n) * (n - 1), h + 3 * s, h + 4 * s, h + 5 * s);
    reduceOnce(net, 2, s, u, v, w);
  }
  if (q >= 1) {
    differences1(net, s, n, h + s, h + 2 * s);
    reduceOnce(net, 1, s, u, v, w);
  }
  std::memcpy(h, net, sizeof(double) * s);
}

// ---- iso curves ------------------------------------------------------------

// The roles of the three barycentric indices for an edge: the vertex
// opposite it, the index growing along the curve, and the remaining one.
struct EdgeRoles {
  int opposite, along, rest;
};
bool edgeRoles(int edge, EdgeRoles* roles)
{
  switch (edge) {
    case 0: *roles = {2, 1, 0}; return true;  // w = x, parameter v
    case 1: *roles = {0, 1, 2}; return true;  // u = x, parameter v
    case 2: *roles = {1, 0, 2}; return true;  // v = x, parameter u
    default: return false;
  }
}

int indexOfRoles(const EdgeRoles& e, int a, int b, int c, int n)
{
  int ijk[3];
  ijk[e.opposite] = a, ijk[e.along] = b, ijk[e.rest] = c;
  return netIndex(ijk[1], ijk[2], n);
}

// Shrinks the net towards the vertex opposite the edge so that its points
// on the edge become the control points of the curve at distance x: pass p
// moves one blossom argument of every point with a <= n - p from its own
// vertex to the point at x on the way to the opposite vertex, the arguments
// of the along index first.
void shrinkTowards(double* net, int n, int s, const EdgeRoles& e, double x)
{
  const double y = 1.0 - x;
  for (int p = 1; p <= n; ++p)
    for (int a = 0; a <= n - p; ++a)
      for (int b = 0; b <= n - a; ++b) {
        const int c = n - a - b;
        double* P = net + indexOfRoles(e, a, b, c, n) * s;
        const double* Q = net + (b >= p ? indexOfRoles(e, a + 1, b - 1, c, n) : indexOfRoles(e, a + 1, b, c - 1, n)) * s;
        for (int q = 0; q < s; ++q) P[q] = y * P[q] + x * Q[q];
      }
}

// ---- patch arithmetic --------------------------------------------------------

nu_tribezier* buildLike(int n, int dim, int rat)
{
  return n >= 1 && n <= 255 ? nu_bld_tri(n, dim, rat) : nullptr;
}

// ---- corner constructions ----------------------------------------------------

// The tangents with their defaults: the edge vector to the corner aimed at.
void fillTangent(double* out, const double* given, const double* from, const double* to)
{
  for (int c = 0; c < 3; ++c) out[c] = given ? given[c] : to[c] - from[c];
}

// The ten points of the boundary cubic (x, y, z, weight): corners and edge
// points of weight 1, the centre as given.
void boundaryNet(const double* A, const double* tAB, const double* tAE, const double* B,
                 const double* tBE, const double* tBA, const double* E, const double* tEA,
                 const double* tEB, double net[10][4])
{
  const double* corner[3] = {A, B, E};
  const int cornerAt[3] = {0, 6, 9};
  for (int k = 0; k < 3; ++k) {
    std::copy(corner[k], corner[k] + 3, net[cornerAt[k]]);
    net[cornerAt[k]][3] = 1;
  }
  struct EdgePoint {
    int at;
    const double* X;
    const double* t;
    const double* to;
  };
  const EdgePoint edge[6] = {{1, A, tAB, B}, {2, A, tAE, E}, {3, B, tBA, A},
                             {7, B, tBE, E}, {5, E, tEA, A}, {8, E, tEB, B}};
  for (const EdgePoint& p : edge) {
    double t[3];
    fillTangent(t, p.t, p.X, p.to);
    for (int c = 0; c < 3; ++c) net[p.at][c] = p.X[c] + t[c] / 3;
    net[p.at][3] = 1;
  }
}

// The interior corrections of one edge from P (edge tangent eP, cross
// tangent cP) to Q (eQ, cQ): XP near P, XQ near Q.
void tri_g1_edge(const double* P, const double* eP, const double* cP, const double* Q,
                 const double* eQ, const double* cQ, double* XP, double* XQ)
{
  const double ePP = dot3(eP, eP), eQQ = dot3(eQ, eQ);
  const double alpha = ePP > NU_tol_mach ? dot3(cP, eP) / ePP : 0.0;
  const double beta = eQQ > NU_tol_mach ? dot3(cQ, eQ) / eQQ : 0.0;
  double uP[3], uQ[3];
  for (int c = 0; c < 3; ++c) uP[c] = cP[c] - alpha * eP[c], uQ[c] = cQ[c] - beta * eQ[c];
  const double lP = std::sqrt(dot3(uP, uP)), lQ = std::sqrt(dot3(uQ, uQ));
  for (int c = 0; c < 3; ++c) {
    uP[c] = lP > NU_tol_mach ? uP[c] / lP : 0.0;
    uQ[c] = lQ > NU_tol_mach ? uQ[c] / lQ : 0.0;
  }
  const double F = 1 - alpha - beta;
  const double s1 = (lQ + 2 * lP) / 3, H = F / 3 + alpha - 1, J = 2 * F / 3 + beta - 1;
  const double s2 = (2 * lQ + lP) / 3, F2 = 2 * F / 3 + alpha - 1, G2 = F / 3 + beta - 1;
  for (int c = 0; c < 3; ++c) {
    XP[c] = (s1 / 3) * uQ[c] + (2 * s1 / 3) * uP[c] - (4 * H / 3) * P[c] - (4 * J / 3) * Q[c] -
            (4.0 / 9) * cP[c] - (1.0 / 9) * cQ[c] - (4 * (J + H) / 9) * eP[c] - ((4 * J + H) / 9) * eQ[c];
    XQ[c] = (2 * s2 / 3) * uQ[c] + (s2 / 3) * uP[c] - (4 * F2 / 3) * P[c] - (4 * G2 / 3) * Q[c] -
            (1.0 / 9) * cP[c] - (4.0 / 9) * cQ[c] - ((4 * F2 + G2) / 9) * eP[c] - (4 * (F2 + G2) / 9) * eQ[c];
  }
}

// A cubic patch of the given width from ten rows of values.
nu_tribezier* cubicOf(const double (*values)[4], int s)
{
  nu_tribezier* t = nu_bld_tri(3, s == 1 ? 1 : 3, s == 4 ? 1 : 0);
  for (int k = 0; k < 10; ++k) std::copy(values[k], values[k] + s, t->P + k * s);
  return t;
}

// ---- rational derivative conversions -----------------------------------------

bool pointAtInfinity(int d, const double* Pw)
{
  double sum = 0;
  for (int c = 0; c < d; ++c) sum += Pw[c] * Pw[c];
  return sum > d * NU_tol_mach;
}

}  // namespace

nu_tribezier* nu_bld_tri(int n, int d, int rat)
{
  if (n < 1 || n > 255 || d < 1 || d > 15) return nullptr;
  auto* t = reinterpret_cast<nu_tribezier*>(nu_create(NU_TRIBEZIER_ID));
  if (!t) return nullptr;
  t->degree = static_cast<unsigned>(n);
  t->dim = static_cast<unsigned>(d);
  t->rat = rat ? 1u : 0u;
  t->type = 0;
  t->P = static_cast<double*>(nu_al_mem(sizeof(double) * static_cast<std::size_t>(nu_tribezier_values(t))));
  return t;
}

nu_surface* nu_srf_of_tri(const nu_tribezier* tri)
{
  if (!tri || !tri->P) return nullptr;
  const int n = static_cast<int>(tri->degree), s = width(tri);
  const int rat = tri->rat ? -1 : 0;
  nu_surface* srf = nu_get_bi_Bez(n, n, rat, rat, static_cast<int>(tri->dim));
  if (!srf) return nullptr;
  srf->stype = 0;
  srf->formu = srf->formv = 0;
  srf->poleu = srf->polev = 0;
  srf->node = srf->node0;
  // Power coefficients c[a][b] of u^a v^b: each term u^i v^j (1 - u - v)^k
  // expands with alternating signs.
  std::vector<double> power(static_cast<std::size_t>((n + 1) * (n + 1) * s), 0.0);
  auto coeff = [&](int a, int b) { return power.data() + (a * (n + 1) + b) * s; };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n - k; ++j) {
      const int i = n - j - k;
      const double* P = tri->P + netIndex(j, k, n) * s;
      const double f = trinomial(i, j, k);
      for (int a = 0; a <= k; ++a)
        for (int b = 0; b <= k - a; ++b) {
          const double g = trinomial(a, b, k - a - b) * ((a + b) % 2 ? -1.0 : 1.0);
          axpy(f * g, P, coeff(i + a, j + b), s);
        }
    }
  // Power to Bernstein in each direction: u^a = sum over p >= a of
  // C(p, a) / C(n, a) B_p(u).
  nu_snode* column = srf->node0;
  for (int p = 0; p <= n; ++p, column = column->unext) {
    nu_snode* node = column;
    for (int q = 0; q <= n; ++q, node = node->vnext) {
      std::fill(node->Pw, node->Pw + s, 0.0);
      for (int a = 0; a <= p; ++a)
        for (int b = 0; b <= q; ++b)
          axpy(binomial(p, a) * binomial(q, b) / (binomial(n, a) * binomial(n, b)), coeff(a, b), node->Pw, s);
    }
  }
  return srf;
}

nu_spline* nu_bs_tri(const nu_tribezier* tri, double x, int edge, nu_spline** reuse)
{
  EdgeRoles roles{};
  if (!tri || !tri->P || !edgeRoles(edge, &roles) || !(x >= -NU_tol_knot && x <= 1 - NU_tol_knot))
    return nullptr;
  const int n = static_cast<int>(tri->degree), s = width(tri), dim = static_cast<int>(tri->dim);
  const int rat = tri->rat ? -1 : 0;
  nu_spline* bs = reuse ? *reuse : nullptr;
  if (bs && (bs->m != n || bs->n != 1 || bs->dim != dim || (bs->rat != 0) != (rat != 0))) return nullptr;
  nu_scratch_block<256> work(static_cast<std::size_t>(pointCount(n) * s));
  double* net = work.data();
  std::memcpy(net, tri->P, sizeof(double) * pointCount(n) * s);
  if (x > NU_tol_knot) shrinkTowards(net, n, s, roles, x);
  if (!bs) bs = nu_Bez_get(n, rat, NU_BEZIER, dim);
  bs->rat = rat;
  bs->ctype = NU_BEZIER;
  bs->form = 0;
  nu_cnode* node = bs->node0;
  for (int l = 0; l <= n; ++l, node = node->next)
    std::memcpy(node->Pw, net + indexOfRoles(roles, 0, l, n - l, n) * s, sizeof(double) * s);
  *bs->node0->t = 0.0;
  *bs->noden->t = 1.0 - std::max(x, 0.0);
  bs->node = bs->node0;
  if (bs->box) bs->box->min[0] = 1, bs->box->max[0] = -1;
  if (reuse) *reuse = bs;
  return bs;
}

nu_spline* nu_bs_tri_new(const nu_tribezier* tri, double x, int edge) { return nu_bs_tri(tri, x, edge, nullptr); }

int nu_eval_tri(double u, double v, const nu_tribezier* tri, int m, const nu_tri_derivs* out)
{
  if (!tri || !tri->P || !out || m < 0 || m > 2) return -1;
  const int s = width(tri), d = static_cast<int>(tri->dim);
  nu_scratch_block<30> h(static_cast<std::size_t>(6 * s));
  // A rational patch always gets its first and second homogeneous
  // derivatives: the limit rule at a vanishing weight needs them.
  evaluateNet(tri, u, v, tri->rat ? 2 : m, h.data());
  double* H[6];
  for (int k = 0; k < 6; ++k) H[k] = h.data() + k * s;
  if (!tri->rat) {
    double* outs[6] = {out->P, out->Pu, out->Pv, out->Puu, out->Puv, out->Pvv};
    const int wanted = m == 0 ? 1 : m == 1 ? 3 : 6;
    for (int k = 0; k < wanted; ++k)
      if (outs[k]) std::memcpy(outs[k], H[k], sizeof(double) * d);
    return 0;
  }
  double* P = out->P, *Pu = m >= 1 ? out->Pu : nullptr, *Pv = m >= 1 ? out->Pv : nullptr;
  double* Puu = m >= 2 ? out->Puu : nullptr, *Puv = m >= 2 ? out->Puv : nullptr, *Pvv = m >= 2 ? out->Pvv : nullptr;
  const int status = nu_conv_2par_rat_der(d, H[0], H[1], H[2], H[3], H[4], H[5], P, Pu, Pv, Puu, Puv, Pvv);
  return status < m ? -1 : status;
}

int nu_display_tri(const nu_tribezier* tri)
{
  if (!tri || !tri->P) return -1;
  int result = 0;
  nu_spline* bs = nullptr;
  auto draw = [&](double x, int edge) {
    if (!nu_bs_tri(tri, x, edge, &bs) || nu_display(O(bs)) != 0) result = -1;
  };
  for (int edge : {2, 1, 0}) draw(0.0, edge);
  const int D = nu_display_density_get();
  for (int k = 1; k <= D; ++k)
    for (int edge : {2, 1, 0}) draw(static_cast<double>(k) / (D + 1), edge);
  nu_Bez_ret(&bs);
  return result;
}

nu_tribezier* nu_G0_tri(const double* A, const double* tAB, const double* tAE, const double* B,
                        const double* tBE, const double* tBA, const double* E, const double* tEA,
                        const double* tEB)
{
  if (!A || !B || !E) return nullptr;
  double net[10][4];
  boundaryNet(A, tAB, tAE, B, tBE, tBA, E, tEA, tEB, net);
  for (int c = 0; c < 3; ++c)
    net[4][c] = (net[1][c] + net[2][c] + net[3][c] + net[5][c] + net[7][c] + net[8][c] - A[c] - B[c] - E[c]) / 3;
  net[4][3] = 1;
  return cubicOf(net, 4);
}

nu_tribezier* nu_G1_tri(const double* A, const double* tAB, const double* tAE, const double* B,
                        const double* tBE, const double* tBA, const double* E, const double* tEA,
                        const double* tEB)
{
  if (!A || !B || !E) return nullptr;
  double gb[10][4];
  boundaryNet(A, tAB, tAE, B, tBE, tBA, E, tEA, tEB, gb);
  std::fill(gb[4], gb[4] + 4, 0.0);
  double t[6][3];  // tAB, tAE, tBE, tBA, tEA, tEB with their defaults
  fillTangent(t[0], tAB, A, B), fillTangent(t[1], tAE, A, E), fillTangent(t[2], tBE, B, E);
  fillTangent(t[3], tBA, B, A), fillTangent(t[4], tEA, E, A), fillTangent(t[5], tEB, E, B);
  double xBEb[3], xBEe[3], xEAe[3], xEAa[3], xABa[3], xABb[3];
  tri_g1_edge(B, t[2], t[3], E, t[5], t[4], xBEb, xBEe);
  tri_g1_edge(E, t[4], t[5], A, t[1], t[0], xEAe, xEAa);
  tri_g1_edge(A, t[0], t[1], B, t[3], t[2], xABa, xABb);
  double gc[10][4] = {};
  auto pair = [&](int at, const double* near, const double* far) {
    for (int c = 0; c < 3; ++c) gc[at][c] = (2.0 / 3) * near[c] - (1.0 / 3) * far[c];
  };
  pair(1, xABa, xABb), pair(3, xABb, xABa), pair(2, xEAa, xEAe);
  pair(5, xEAe, xEAa), pair(7, xBEb, xBEe), pair(8, xBEe, xBEb);
  for (int c = 0; c < 3; ++c) gc[4][c] = (xBEb[c] + xBEe[c] + xEAe[c] + xEAa[c] + xABa[c] + xABb[c]) / 12;
  // S = λi λj + λj λk + λk λi as a cubic, and 4.5 λi λj λk (whose only
  // Bernstein coefficient is 1/6 at the centre).
  double sc[10][4] = {}, ijk[10][4] = {}, one[10][4] = {};
  for (int k = 0; k < 10; ++k) sc[k][0] = 1.0 / 3, one[k][0] = 1.0;
  sc[0][0] = sc[6][0] = sc[9][0] = 0.0;
  sc[4][0] = 0.5;
  ijk[4][0] = 4.5 / 6;
  nu_tribezier *Gb = cubicOf(gb, 4), *Gc = cubicOf(gc, 4), *S = cubicOf(sc, 1), *L = cubicOf(ijk, 1), *One = cubicOf(one, 1);
  nu_tribezier* result = nu_tri_mul(Gb, S);
  nu_tribezier* corr = nu_tri_mul(Gc, L);
  nu_tribezier* w = nu_tri_mul(S, One);
  nu_tri_add(result, corr, 1.0);
  nu_tri_set_w(result, w);
  for (nu_tribezier* p : {Gb, Gc, S, L, One, corr, w}) {
    nu_ob* ob = O(p);
    nu_delete(&ob);
  }
  return result;
}

nu_tribezier* nu_tri_mul(const nu_tribezier* a, const nu_tribezier* b)
{
  if (!a || !b || !a->P || !b->P) return nullptr;
  const int sa = width(a), sb = width(b);
  if (sb != 1 && sb != sa) return nullptr;
  const int m = static_cast<int>(a->degree), n = static_cast<int>(b->degree), mn = m + n;
  nu_tribezier* out = buildLike(mn, static_cast<int>(a->dim), static_cast<int>(a->rat));
  if (!out) return nullptr;
  std::fill(out->P, out->P + pointCount(mn) * sa, 0.0);
  for (int ka = 0; ka <= m; ++ka)
    for (int ja = 0; ja <= m - ka; ++ja) {
      const double* A = a->P + netIndex(ja, ka, m) * sa;
      const double fa = trinomial(m - ja - ka, ja, ka);
      for (int kb = 0; kb <= n; ++kb)
        for (int jb = 0; jb <= n - kb; ++jb) {
          const double* B = b->P + netIndex(jb, kb, n) * sb;
          const int j = ja + jb, k = ka + kb;
          const double f = fa * trinomial(n - jb - kb, jb, kb) / trinomial(mn - j - k, j, k);
          double* O = out->P + netIndex(j, k, mn) * sa;
          for (int q = 0; q < sa; ++q) O[q] += f * A[q] * B[sb == 1 ? 0 : q];
        }
    }
  return out;
}

int nu_tri_add(nu_tribezier* a, const nu_tribezier* b, double s)
{
  if (!a || !b || !a->P || !b->P || a->degree != b->degree || width(a) != width(b)) return -1;
  axpy(s, b->P, a->P, static_cast<int>(nu_tribezier_values(a)));
  return 0;
}

int nu_tri_set_w(nu_tribezier* tri, const nu_tribezier* w)
{
  if (!tri || !w || !tri->P || !w->P || tri->degree != w->degree || width(w) != 1) return -1;
  const int s = width(tri), count = pointCount(static_cast<int>(tri->degree));
  for (int k = 0; k < count; ++k) tri->P[k * s + s - 1] = w->P[k];
  return 0;
}

int nu_conv_1par_rat_der(int d, const double* Pw, const double* Pw1, const double* Pw2, double* P,
                         double* P1, double* P2)
{
  if (!Pw || d < 1) return -1;
  int level = 0;
  if (Pw[d] * Pw[d] <= NU_tol_mach) {
    if (pointAtInfinity(d, Pw)) return -2;
    if (!Pw1) return -1;
    if (Pw1[d] * Pw1[d] > NU_tol_mach) {
      level = 1;
    } else {
      if (pointAtInfinity(d, Pw1)) return -2;
      if (!Pw2 || Pw2[d] * Pw2[d] <= NU_tol_mach) return -1;
      level = 2;
    }
  }
  const double* base = level == 0 ? Pw : level == 1 ? Pw1 : Pw2;
  if (P) scaled(1.0 / base[d], base, P, d);
  if (level == 0) {
    const double w = Pw[d], w1 = Pw1 ? Pw1[d] : 0.0, w2 = Pw2 ? Pw2[d] : 0.0;
    int status = 2;
    if (P1) {
      if (!Pw1) {
        status = 0;
      } else {
        for (int c = 0; c < d; ++c) P1[c] = Pw1[c] / w - w1 * Pw[c] / (w * w);
      }
    }
    if (P2) {
      if (!Pw1 || !Pw2) {
        status = 0;
      } else {
        for (int c = 0; c < d; ++c)
          P2[c] = Pw2[c] / w - 2 * w1 * Pw1[c] / (w * w) + (2 * w1 * w1 - w2 * w) * Pw[c] / (w * w * w);
      }
    }
    return status;
  }
  if (level == 1) {
    if (!P1) return 1;
    if (!Pw2) return 0;
    const double w1 = Pw1[d], w2 = Pw2[d];
    for (int c = 0; c < d; ++c) P1[c] = (w1 * Pw2[c] - w2 * Pw1[c]) / (2 * w1 * w1);
    return 1;
  }
  return 0;
}

int nu_conv_2par_rat_der(int d, const double* Pw, const double* Pw_u, const double* Pw_v,
                         const double* Pw_uu, const double* Pw_uv, const double* Pw_vv, double* P,
                         double* Pu, double* Pv, double* Puu, double* Puv, double* Pvv)
{
  if (!Pw || d < 1) return -1;
  const double w = Pw[d];
  if (w * w > NU_tol_mach) {
    int status = 2;
    auto need = [&](bool ok) {
      if (!ok) status = 0;
      return ok;
    };
    const double wu = Pw_u ? Pw_u[d] : 0, wv = Pw_v ? Pw_v[d] : 0;
    if (P) scaled(1.0 / w, Pw, P, d);
    for (int c = 0; c < d && Pu && need(Pw_u != nullptr); ++c) Pu[c] = Pw_u[c] / w - wu * Pw[c] / (w * w);
    for (int c = 0; c < d && Pv && need(Pw_v != nullptr); ++c) Pv[c] = Pw_v[c] / w - wv * Pw[c] / (w * w);
    if (Puu && need(Pw_u && Pw_uu)) {
      const double wuu = Pw_uu[d];
      for (int c = 0; c < d; ++c)
        Puu[c] = Pw_uu[c] / w - 2 * wu * Pw_u[c] / (w * w) + (2 * wu * wu - wuu * w) * Pw[c] / (w * w * w);
    }
    if (Pvv && need(Pw_v && Pw_vv)) {
      const double wvv = Pw_vv[d];
      for (int c = 0; c < d; ++c)
        Pvv[c] = Pw_vv[c] / w - 2 * wv * Pw_v[c] / (w * w) + (2 * wv * wv - wvv * w) * Pw[c] / (w * w * w);
    }
    if (Puv && need(Pw_u && Pw_v && Pw_uv)) {
      const double wuv = Pw_uv[d];
      for (int c = 0; c < d; ++c)
        Puv[c] = Pw_uv[c] / w - (wv * Pw_u[c] + wu * Pw_v[c]) / (w * w) + (2 * wu * wv / w - wuv) * Pw[c] / (w * w);
    }
    return status;
  }
  if (pointAtInfinity(d, Pw)) return -2;
  // The limit along the direction whose weight derivative is larger.
  bool alongU;
  if (Pw_u && (!Pw_v || std::fabs(Pw_v[d]) < std::fabs(Pw_u[d])))
    alongU = true;
  else if (Pw_v)
    alongU = false;
  else
    return -1;
  const double* D1 = alongU ? Pw_u : Pw_v;    // along the chosen direction
  const double* D2 = alongU ? Pw_v : Pw_u;    // across it
  const double* D11 = alongU ? Pw_uu : Pw_vv;
  const double* D12 = Pw_uv;
  const double w1 = D1[d];
  if (w1 * w1 <= NU_tol_mach) return -1;
  double* out1 = alongU ? Pu : Pv;
  double* out2 = alongU ? Pv : Pu;
  int status = 1;
  if (P) scaled(1.0 / w1, D1, P, d);
  if (out1) {
    if (!D11) {
      status = 0;
    } else {
      const double w11 = D11[d];
      for (int c = 0; c < d; ++c) out1[c] = (w1 * D11[c] - w11 * D1[c]) / (2 * w1 * w1);
    }
  }
  if (out2) {
    if (!D2 || !D12 || !D11) {
      status = 0;
    } else {
      const double w11 = D11[d], w12 = D12[d], w2 = D2[d];
      for (int c = 0; c < d; ++c)
        out2[c] = D12[c] / w1 + (0.5 * w11 * D2[c] - w12 * D1[c] - 0.5 * w2 * D11[c]) / (w1 * w1);
    }
  }
  return status;
}
