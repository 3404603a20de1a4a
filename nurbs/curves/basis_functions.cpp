// Cox–de Boor recursion on one span, degree by degree, with the derivative
// step of the same shape; the rational forms by the Leibniz rule on
// w·N = R·W.
#include "nurbs/curves/basis_functions.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/startup.h"

#include <algorithm>

namespace {

// values[0 .. p - 1] hold degree p - 1; afterwards values[0 .. p] hold
// degree p. Runs downwards so each old value is read before it is replaced.
void raiseDegree(const double* kn, int p, double x, double* values)
{
  // At j = p the slot holds no old value yet and at j = 0 there is no left neighbour, hence the
  // two tests. For knots 0 and 1 and x = 0.25 the step to degree 1 turns {1} into {0.75, 0.25}.
  for (int j = p; j >= 0; --j) {
    double r = 0.0;
    if (j > 0) r += (x - kn[j - p]) / (kn[j] - kn[j - p]) * values[j - 1];
    if (j < p) r += (kn[j + 1] - x) / (kn[j + 1] - kn[j - p + 1]) * values[j];
    values[j] = r;
  }
}

// values hold derivatives of degree p - 1; afterwards those of degree p,
// one derivative order higher.
void derivativeStep(const double* kn, int p, double* values)
{
  // Runs downwards for the same reason as raiseDegree; from degree 0 on the knots 0 and 1 the
  // result is {-1, 1}.
  for (int j = p; j >= 0; --j) {
    double r = 0.0;
    if (j > 0) r += values[j - 1] / (kn[j] - kn[j - p]);
    if (j < p) r -= values[j] / (kn[j + 1] - kn[j - p + 1]);
    values[j] = p * r;
  }
}

void basisOfDegree(const double* kn, int degree, double x, double* values)
{
  values[0] = 1.0;
  for (int p = 1; p <= degree; ++p) raiseDegree(kn, p, x, values);
}

// Per-direction scratch of the tensor basis: (order + 1) rows of
// (degree + 1) doubles.
struct DirectionScratch {
  int degree = -1;
  int order = -1;
  double* block = nullptr;
  double** rows = nullptr;

  void release()
  {
    if (block) nu_dal_dbl(&block, (degree + 1) * (order + 1));
    if (rows) nu_dal_mem(reinterpret_cast<void**>(&rows), sizeof(double*) * (order + 1));
    degree = order = -1;
  }
  void reserve(int m, int k)
  {
    if (m <= degree && k <= order) return;
    // Each dimension grows to the larger of old and new, so alternating requests do not shrink the
    // storage. release must run before the new sizes are stored, because it computes the old block
    // sizes from the fields.
    int newDegree = std::max(m, degree), newOrder = std::max(k, order);
    release();
    degree = newDegree;
    order = newOrder;
    block = nu_al_dbl((degree + 1) * (order + 1));
    rows = static_cast<double**>(nu_al_mem(sizeof(double*) * (order + 1)));
    for (int j = 0; j <= order; ++j) rows[j] = block + j * (degree + 1);
  }
};

struct TensorScratch {
  DirectionScratch u, v;
  bool registered = false;
  bool busy = false;
};

TensorScratch tensor;

// The cached full table of the rational tensor basis.
struct RationalScratch {
  int mu = -1, mv = -1, du = -1, dv = -1;
  double* block = nullptr;
  double** rows = nullptr;
  double*** entries = nullptr;
  double**** table = nullptr;
  bool registered = false;
  bool busy = false;

  int entryCount() const { return (du + 1) * (dv + 1); }
  void release()
  {
    if (mu < 0) return;
    nu_dal_dbl(&block, entryCount() * (mu + 1) * (mv + 1));
    nu_dal_mem(reinterpret_cast<void**>(&rows), sizeof(double*) * entryCount() * (mu + 1));
    nu_dal_mem(reinterpret_cast<void**>(&entries), sizeof(double**) * entryCount());
    nu_dal_mem(reinterpret_cast<void**>(&table), sizeof(double***) * (du + 1));
    mu = mv = du = dv = -1;
  }
  void reserve(int wantMu, int wantMv, int wantDu, int wantDv)
  {
    // The four capacities grow together: (3, 3, 1, 1) asked for (2, 5, 0, 0) becomes (3, 5, 1, 1),
    // which is 4 entries of 4 rows of 6, or 96 doubles.
    if (wantMu <= mu && wantMv <= mv && wantDu <= du && wantDv <= dv) return;
    int a = std::max(wantMu, mu), b = std::max(wantMv, mv);
    int c = std::max(wantDu, du), d = std::max(wantDv, dv);
    release();
    mu = a;
    mv = b;
    du = c;
    dv = d;
    block = nu_al_dbl(entryCount() * (mu + 1) * (mv + 1));
    rows = static_cast<double**>(nu_al_mem(sizeof(double*) * entryCount() * (mu + 1)));
    entries = static_cast<double***>(nu_al_mem(sizeof(double**) * entryCount()));
    table = static_cast<double****>(nu_al_mem(sizeof(double***) * (du + 1)));
    for (int e = 0; e < entryCount(); ++e) {
      entries[e] = rows + e * (mu + 1);
      for (int i = 0; i <= mu; ++i) entries[e][i] = block + (e * (mu + 1) + i) * (mv + 1);
    }
    // Entry (p, q) is entries[p * (dv + 1) + q], with dv the capacity and not the requested order.
    // Smaller requests follow the pointers and need no stride of their own.
    for (int p = 0; p <= du; ++p) table[p] = entries + p * (dv + 1);
  }
};

RationalScratch rational;

// Handed to nu_ws_log as a callback. Clearing the flag makes the next evaluation log it again.
int releaseTensorScratch()
{
  tensor.u.release();
  tensor.v.release();
  tensor.registered = false;
  return 0;
}

int releaseRationalScratch()
{
  rational.release();
  rational.registered = false;
  return 0;
}

// Every present entry (p, q) of the table <- the products of the u
// derivatives of order p and the v derivatives of order q.
void fillProducts(nu_basis_table T, int mu, int mv, int du, int dv, double** Nu, double** Nv)
{
  for (int p = 0; p <= du; ++p)
    for (int q = 0; q <= dv; ++q) {
      double** entry = T[p][q];
      if (!entry) continue;
      for (int i = 0; i <= mu; ++i)
        for (int j = 0; j <= mv; ++j) entry[i][j] = Nu[p][i] * Nv[q][j];
    }
}

}  // namespace

void nu_basis_eval_nth(const double* kn, int m, double x, double* values, int k)
{
  if (k > m) {
    std::fill(values, values + m + 1, 0.0);
    return;
  }
  // The k-th derivative starts from the functions of degree m - k and takes k steps: for m = 3 and
  // k = 1, degree 2 followed by one step at p = 3.
  basisOfDegree(kn, m - k, x, values);
  for (int p = m - k + 1; p <= m; ++p) derivativeStep(kn, p, values);
}

void nu_basis_eval_1(const double* kn, int m, double x, double** D, int k)
{
  const int l = std::min(m, k);
  basisOfDegree(kn, m - l, x, D[l]);
  // Each row starts as a copy of D[j + 1] raised by one degree, so the recursion is shared by all
  // rows. This must finish before the derivative steps, which overwrite the function values.
  for (int j = l - 1; j >= 0; --j) {
    std::copy(D[j + 1], D[j + 1] + (m - j), D[j]);
    raiseDegree(kn, m - j, x, D[j]);
  }
  // Entry j holds degree m - j; j derivative steps take it to degree m.
  for (int j = 1; j <= l; ++j)
    for (int p = m - j + 1; p <= m; ++p) derivativeStep(kn, p, D[j]);
  for (int j = l + 1; j <= k; ++j) std::fill(D[j], D[j] + m + 1, 0.0);
}

void nu_basis_to_rat_1(int m, double** N, int n, const double* w, double** R)
{
  // The bound matches the 66 entries of s; outside it R is left unwritten.
  if (n < 0 || n > 65) return;
  // W is summed before the first write because R may share storage with N.
  double W = 0.0;
  for (int i = 0; i <= m; ++i) W += w[i] * N[0][i];
  double s[66];
  for (int k = 0; k <= n; ++k) {
    s[k] = 0.0;
    for (int i = 0; i <= m; ++i) {
      R[k][i] = w[i] * N[k][i] / W;
      s[k] += R[k][i];
    }
  }
  // The Leibniz rule solved for the i-th derivative, where s[i - j] is a derivative of the
  // weighted sum divided by W. Ascending i makes the rows j < i final before they are used; for i
  // = 1 the step is R1 = w N' / W - s[1] R0.
  for (int i = 1; i <= n; ++i)
    for (int j = 0; j < i; ++j)
      for (int c = 0; c <= m; ++c) R[i][c] -= NU_binom[i][j] * s[i - j] * R[j][c];
}

int nu_basis_eval2(const double* ukn, const double* vkn, int mu, int mv, double u, double v,
                   nu_basis_table T, int du, int dv)
{
  // The re-entry test comes first, so that a nested call with mu = 0 cannot free rows that are in
  // use.
  if (tensor.busy) return -1;
  if (mu == 0) {
    releaseTensorScratch();
    return -2;
  }
  tensor.busy = true;
  if (!tensor.registered) {
    nu_ws_log(releaseTensorScratch);
    tensor.registered = true;
  }
  tensor.u.reserve(mu, du);
  tensor.v.reserve(mv, dv);
  nu_basis_eval_1(ukn, mu, u, tensor.u.rows, du);
  nu_basis_eval_1(vkn, mv, v, tensor.v.rows, dv);
  fillProducts(T, mu, mv, du, dv, tensor.u.rows, tensor.v.rows);
  tensor.busy = false;
  return 0;
}

int nu_basis_to_rat2(nu_basis_table N, double** w, nu_basis_table R, int mu, int mv, int du,
                     int dv)
{
  double W = 0.0;
  for (int i = 0; i <= mu; ++i)
    for (int j = 0; j <= mv; ++j) W += w[i][j] * N[0][0][i][j];
  if (W == 0.0) return 1;
  // s[p][q] = the sum of R_pq's entries = W^(p,q) / W.
  double local[256];
  // Up to 256 sums fit on the stack, for example orders up to (15, 15); more go through the memory
  // hooks.
  const int count = (du + 1) * (dv + 1);
  double* s = count <= 256 ? local : nu_al_dbl(count);
  for (int p = 0; p <= du; ++p)
    for (int q = 0; q <= dv; ++q) {
      s[p * (dv + 1) + q] = 0.0;
      if (!N[p][q] || !R[p][q]) continue;
      double sum = 0.0;
      for (int i = 0; i <= mu; ++i)
        for (int j = 0; j <= mv; ++j) {
          R[p][q][i][j] = w[i][j] * N[p][q][i][j] / W;
          sum += R[p][q][i][j];
        }
      s[p * (dv + 1) + q] = sum;
    }
  // Ascending i and j make the lower entries (k, l) final before (i, j) uses them. The terms of an
  // absent lower entry are left out.
  for (int i = 0; i <= du; ++i)
    for (int j = 0; j <= dv; ++j) {
      if (!R[i][j]) continue;
      for (int k = 0; k <= i; ++k)
        for (int l = 0; l <= j; ++l) {
          if ((k == i && l == j) || !R[k][l]) continue;
          const double f = NU_binom[i][k] * NU_binom[j][l] * s[(i - k) * (dv + 1) + (j - l)];
          for (int a = 0; a <= mu; ++a)
            for (int b = 0; b <= mv; ++b) R[i][j][a][b] -= f * R[k][l][a][b];
        }
    }
  if (s != local) nu_dal_dbl(&s, count);
  return 0;
}

int nu_rbasis_eval2_mnth(const double* ukn, const double* vkn, double** w, int mu, int mv,
                         double u, double v, double** out, int du, int dv)
{
  if (rational.busy) return -1;
  if (mu == 0) {
    releaseRationalScratch();
    return 1;
  }
  rational.busy = true;
  if (!rational.registered) {
    nu_ws_log(releaseRationalScratch);
    rational.registered = true;
  }
  rational.reserve(mu, mv, du, dv);
  // The rational step overwrites the polynomial entries in the cached table. The lower orders are
  // computed because the Leibniz sums need them, although one entry is copied out. A zero weighted
  // sum becomes 2 here because 1 already reports the release for mu = 0.
  int status = nu_basis_eval2(ukn, vkn, mu, mv, u, v, rational.table, du, dv);
  if (status == 0)
    status = nu_basis_to_rat2(rational.table, w, rational.table, mu, mv, du, dv) == 0 ? 0 : 2;
  if (status == 0)
    for (int i = 0; i <= mu; ++i) std::copy(rational.table[du][dv][i], rational.table[du][dv][i] + mv + 1, out[i]);
  rational.busy = false;
  return status;
}
