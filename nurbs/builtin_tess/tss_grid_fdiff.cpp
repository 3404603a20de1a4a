// Grid evaluation by forward differences over the surface's Bezier
// patches.

#include "nurbs/builtin_tess/tss_grid_eval.h"

#include "nurbs/core/pools.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/surface_conversions.h"

#include <vector>

namespace {

// Evaluates the grid by turning each pair of non-empty spans into a Bezier patch, its weighted
// control values into tables of forward differences, and those tables into points by repeated
// addition. The matrices that map control values to differences depend only on degree and step
// count, so one pair serves every patch. Each patch starts from fresh tables, so rounding error
// does not carry over from one span to the next. The surface's node pointer is moved to each
// patch's corner before the conversion and put back at the end.
constexpr int kMaxDegree = 32;

using Matrix = std::vector<std::vector<double>>;

Matrix zeros(int rows, int cols)
{
  return Matrix(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(cols), 0.0));
}

// j! S(i, j) for i, j up to 32 (S the Stirling numbers of the second
// kind): the coefficients of t^i in the forward differences of order j.
const Matrix& stirlingFactorials()
{
  static const Matrix table = [] {
    Matrix T = zeros(kMaxDegree + 1, kMaxDegree + 1);
    T[0][0] = 1.0;
    // Row i is built from row i - 1, and entries with j > i stay 0. For example T[3][2] = 2 *
    // (T[2][2] + T[2][1]) = 2 * (2 + 1) = 6, the second difference of the cubes 0, 1, 8.
    for (std::size_t i = 1; i <= kMaxDegree; ++i)
      for (std::size_t j = 1; j <= i; ++j) T[i][j] = static_cast<double>(j) * (T[i - 1][j] + T[i - 1][j - 1]);
    return T;
  }();
  return table;
}

double binomial(int n, int k)
{
  double b = 1.0;
  // After step i, b is the whole number C(n - k + i, i), so the division leaves no remainder: C(5,
  // 2) runs 1, 4, 10.
  for (int i = 1; i <= k; ++i) b = b * (n - k + i) / i;
  return b;
}

// Initial forward differences (step 1/s) from Bezier control values of
// degree p: the difference matrix times the Bernstein-to-power matrix.
Matrix differenceMatrix(int p, int s)
{
  Matrix power = zeros(p + 1, p + 1);  // a_i = sum_j power[i][j] b_j
  for (int i = 0; i <= p; ++i)
    for (int j = 0; j <= i; ++j)
      power[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
          binomial(p, i) * binomial(i, j) * ((i - j) % 2 ? -1.0 : 1.0);
  const Matrix& T = stirlingFactorials();
  Matrix diff = zeros(p + 1, p + 1);  // d_j = sum_i diff[j][i] a_i
  for (int j = 0; j <= p; ++j) {
    // h is s^-i, the factor t^i picks up when t advances by 1/s. With p = 1 and s = 4, M has the
    // rows (1, 0) and (-1/4, 1/4): the start value and a quarter of the rise.
    double h = 1.0;
    for (int i = 0; i <= p; ++i, h /= s)
      diff[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = h * T[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
  }
  Matrix M = zeros(p + 1, p + 1);
  for (int j = 0; j <= p; ++j)
    for (int k = 0; k <= p; ++k) {
      double sum = 0.0;
      for (int i = 0; i <= p; ++i) sum += diff[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] * power[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
      M[static_cast<std::size_t>(j)][static_cast<std::size_t>(k)] = sum;
    }
  return M;
}

// Mu N Mv^T.
Matrix differenceTable(const Matrix& Mu, const Matrix& N, const Matrix& Mv)
{
  const std::size_t p = Mu.size(), q = Mv.size();
  // Going through A keeps the work near pq(p + q) products instead of p²q². In F, row i is the
  // difference order in u and column j the order in v.
  Matrix A = zeros(static_cast<int>(p), static_cast<int>(q));
  for (std::size_t i = 0; i < p; ++i)
    for (std::size_t l = 0; l < q; ++l)
      for (std::size_t k = 0; k < p; ++k) A[i][l] += Mu[i][k] * N[k][l];
  Matrix F = zeros(static_cast<int>(p), static_cast<int>(q));
  for (std::size_t i = 0; i < p; ++i)
    for (std::size_t j = 0; j < q; ++j)
      for (std::size_t l = 0; l < q; ++l) F[i][j] += A[i][l] * Mv[j][l];
  return F;
}

// The steps from node0 to the start nodes of the direction's non-empty
// spans.
std::vector<int> spanStarts(const nu_surface* srf, bool alongU)
{
  std::vector<int> starts;
  const double end = *nu_snode_knot(srf->noden, alongU);
  int k = 0;
  // k also counts nodes with repeated knots, because the caller steps by nodes. Knots 0, 0, 1, 2
  // give 1 and 2: a run of equal knots contributes its last node.
  for (nu_snode* n = srf->node0; n && *nu_snode_knot(n, alongU) < end; n = nu_snode_next(n, alongU), ++k) {
    nu_snode* next = nu_snode_next(n, alongU);
    if (next && *nu_snode_knot(next, alongU) > *nu_snode_knot(n, alongU)) starts.push_back(k);
  }
  return starts;
}

// Writes the (su + 1) x (sv + 1) points of one patch from its difference
// tables (coordinates, then the weight when rational), by additions.
void marchPatch(std::vector<Matrix> F, bool rational, int su, int sv, int row0, int col0, double*** rows)
{
  const std::size_t p = F[0].size(), q = F[0][0].size(), coords = F.size();
  for (int b = 0; b <= sv; ++b) {
    std::vector<std::vector<double>> along(coords, std::vector<double>(p));
    for (std::size_t c = 0; c < coords; ++c)
      for (std::size_t i = 0; i < p; ++i) along[c][i] = F[c][i][0];
    for (int a = 0; a <= su; ++a) {
      double* out = rows[row0 + a][col0 + b];
      const double w = rational ? along[3][0] : 1.0;
      for (std::size_t x = 0; x < 3; ++x) out[x] = along[x][0] / w;
      // Ascending i matters: each entry must add its neighbour's value from before this step. For
      // t² at half steps, the differences 0, 1/4, 1/2 yield 0, 1/4, 1.
      for (std::size_t c = 0; c < coords; ++c)
        for (std::size_t i = 0; i + 1 < p; ++i) along[c][i] += along[c][i + 1];
    }
    for (std::size_t c = 0; c < coords; ++c)
      for (std::size_t i = 0; i < p; ++i)
        for (std::size_t j = 0; j + 1 < q; ++j) F[c][i][j] += F[c][i][j + 1];
  }
}

}  // namespace

int nu_tss_grid_eval_fdiff(int nu, const double* u, int nv, const double* v, nu_surface* srf,
                           double*** rows)
{
  if (!srf || !srf->node0 || !srf->noden) return -1;
  // Nine values over two spans give s = 4 and ku = 3. Patch 1 then starts at row 4, writing again
  // the row on which patch 0 ended.
  const int ku = nu_tss_uniform_span_steps(nu, u, srf, 0);
  const int kv = nu_tss_uniform_span_steps(nv, v, srf, 1);
  if (ku < 1 || kv < 1 || srf->mu > kMaxDegree || srf->mv > kMaxDegree)
    return nu_tss_grid_eval_bs_srf(nu, u, nv, v, srf, rows);
  const int su = ku + 1, sv = kv + 1, p = srf->mu, q = srf->mv, dim = srf->dim;
  const Matrix Mu = differenceMatrix(p, su), Mv = differenceMatrix(q, sv);
  const bool rational = nu_srf_rational(srf);
  const std::size_t coords = rational ? 4 : 3;
  nu_surface* patch = nu_get_bi_Bez(p, q, srf->ratu, srf->ratv, dim);
  const std::vector<int> uStarts = spanStarts(srf, true), vStarts = spanStarts(srf, false);
  nu_snode* hint = srf->node;
  int result = 0;
  for (std::size_t a = 0; a < uStarts.size() && result == 0; ++a)
    for (std::size_t b = 0; b < vStarts.size() && result == 0; ++b) {
      nu_snode* corner = nu_snode_step(srf->node0, uStarts[a], vStarts[b]);
      srf->node = corner;
      int status = 0;
      // The break leaves only the inner loop; the nonzero result ends the outer one, so the node
      // pointer is still restored and the patch returned.
      if (!corner || !nu_srf_sp_to_Bez(srf, patch, &status)) {
        result = -1;
        break;
      }
      std::vector<Matrix> N(coords, zeros(p + 1, q + 1));
      nu_snode* col = patch->node0;
      for (int i = 0; i <= p && col; ++i, col = col->unext) {
        nu_snode* n = col;
        for (int j = 0; j <= q && n; ++j, n = n->vnext) {
          // Only weighted coordinates are polynomial, so they are what gets differenced, with the
          // division by weight left to each point. A plain coordinate 6 with weight 0.5 enters as
          // 3.
          const double w = rational ? n->Pw[dim] : 1.0;
          const bool homogeneous = nu_srf_homogeneous(patch);
          for (int x = 0; x < 3; ++x)
            N[static_cast<std::size_t>(x)][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] =
                x < dim ? (homogeneous ? n->Pw[x] : w * n->Pw[x]) : 0.0;
          if (rational) N[3][static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = w;
        }
      }
      std::vector<Matrix> F;
      for (const Matrix& c : N) F.push_back(differenceTable(Mu, c, Mv));
      marchPatch(std::move(F), rational, su, sv, static_cast<int>(a) * su, static_cast<int>(b) * sv, rows);
    }
  srf->node = hint;
  nu_ret_bi_Bez(&patch);
  return result;
}
