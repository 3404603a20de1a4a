// Scalar helpers of the kernel.

#include "nurbs/core/scalars.h"

#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"

#include <cmath>
#include <cstdlib>

// Exponents of magnitude up to 7 come from a table of products; larger ones go through repeated
// squaring. The work is done on the magnitude of k, and the sign is applied once at the end, so a
// negative k with x = 0 ends in a division by zero (an infinity in IEEE doubles).
double nu_pow(double x, int k)
{
  if (k == 0) return 1.0;
  long m = std::labs(static_cast<long>(k));
  double r;
  if (m <= 7) {
    double x2 = x * x, x3 = x2 * x, x4 = x2 * x2, x6 = x3 * x3;
    const double small[8] = {1.0, x, x2, x3, x4, x * x4, x6, x * x6};
    r = small[m];
  } else {
    // x^(2^i) while 2^(i+1) <= m, then the largest powers that still fit.
    double squares[64];
    long exponents[64];
    int count = 0;
    squares[0] = x;
    exponents[0] = 1;
    while (2 * exponents[count] <= m) {
      squares[count + 1] = squares[count] * squares[count];
      exponents[count + 1] = 2 * exponents[count];
      ++count;
    }
    r = squares[count];
    long rest = m - exponents[count];
    // For m = 13 the squares held are x, x^2, x^4, x^8. r starts as x^8 with rest 5, takes x^4
    // (rest 1), passes over x^2 and takes x.
    for (int i = count - 1; i >= 0 && rest > 0; --i) {
      if (exponents[i] <= rest) {
        r *= squares[i];
        rest -= exponents[i];
      }
    }
  }
  return k < 0 ? 1.0 / r : r;
}

namespace {

// Odd n from 7 to 51, k from 3 to n/2; 0 means not computed yet.
double binomCache[23][26];

}  // namespace

double nu_binom(int n, int k)
{
  if (k < 0 || n < k) return 0.0;
  if (k > n / 2) k = n - k;
  if (k == 0) return 1.0;
  if (k == 1) return n;
  if (k == 2) return 0.5 * n * (n - 1.0);
  // Here 3 <= k <= n/2, so n is at least 6 and an odd n at least 7, which keeps the index (n - 7)
  // / 2 from going negative. An even n takes one Pascal step down to the odd rows; n = 51, k = 25
  // lands in the last entry, [22][25].
  if (n % 2 == 0 || n > 52) return nu_binom(n - 1, k - 1) + nu_binom(n - 1, k);
  double& entry = binomCache[(n - 7) / 2][k];
  // 0 can mark an empty entry because the smallest coefficient stored here is 35 (7 over 3).
  if (entry == 0.0) entry = nu_binom(n - 1, k - 1) + nu_binom(n - 1, k);
  return entry;
}

// The results are dropped; the calls are made to fill the cache. Rows go upwards, so a miss in row
// 9 finds the row 7 entries it adds up already present.
void nu_binom_cache_fill()
{
  for (int j = 0; j <= 51; ++j)
    for (int i = 0; i <= 51; ++i) nu_binom(j, i);
}

double nu_fn_rlimit(double x, double lo, double hi)
{
  if (x < lo) return lo;
  if (x > hi) return hi;
  return x;
}

int nu_fn_rtrim(double* x, double lo, double hi)
{
  if (*x <= lo) {
    *x = lo;
    return -1;
  }
  if (*x >= hi) {
    *x = hi;
    return 1;
  }
  return 0;
}

double nu_fn_rmod(double x, double lo, double hi)
{
  if (lo <= x && x < hi) return x;
  // fmod keeps the sign of x - lo, hence the two cases: in [0, 3), 7 gives 1, while -1 gives a
  // remainder of -1 and so 2. hi must differ from lo, as fmod by 0 is NaN.
  double f = std::fmod(x - lo, hi - lo);
  return f < 0.0 ? hi + f : lo + f;
}

double nu_v_mod(double a, double b)
{
  double r = std::fmod(a, b);
  if (r == 0.0 && ((a > b && b > 0.0) || (a < b && b < 0.0))) return b;
  return r;
}

int nu_period_shift(double a, double b, double* t)
{
  if (a <= *t && *t <= b) return 0;
  // Noted before the shift, which loses the side t came from. On [0, 2], t = 4 wraps to 0 and is
  // turned into 2, while t = -2 also wraps to 0 and stays there.
  bool beyond = *t >= b;
  double shifted = nu_fn_rmod(*t, a, b);
  if (beyond && shifted - a <= (b - a) * NU_tol_mach) shifted = b;
  *t = shifted;
  return 0;
}

int nu_01_to_ab(double a, double b, double* t)
{
  if (!t || *t == 1e15) return 1;
  *t = (1.0 - *t) * a + *t * b;
  return 0;
}

int nu_v_max(const double* values, int count)
{
  if (count <= 0) return -1;
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (values[i] > values[best]) best = i;
  return best;
}

int nu_v_min(const double* values, int count)
{
  if (count <= 0) return -1;
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (values[i] < values[best]) best = i;
  return best;
}

namespace {

// Loads the value after at and passes over every following value that lies
// within tol above the loaded one; returns the loaded position.
int advance(const double* values, int at, int count, double tol, int* resume)
{
  // Followers are compared with the loaded value, not with their neighbour, so a chain of close
  // values is not swallowed whole. With tol 1 and 2, 2.8, 3.5 after at, 2 is loaded, 2.8 passed
  // over and 3.5 is where the next load starts.
  int loaded = at + 1;
  int next = loaded + 1;
  while (next < count && loaded < count && values[next] - values[loaded] <= tol) ++next;
  *resume = next;
  return loaded;
}

}  // namespace

int nu_merge_sorted_arrays(double tol, const double* a, int na, const double* b, int nb,
                           double* out)
{
  // With one array empty the other is copied as it is, close values included; a negative count is
  // treated as 0.
  if (na <= 0) {
    nu_V_copy(b, out, nb < 0 ? 0 : nb);
    return nb < 0 ? 0 : nb;
  }
  if (nb <= 0) {
    nu_V_copy(a, out, na);
    return na;
  }
  // i, j: the current values; ni, nj: where the next load continues from
  // (values skipped after a load are never seen).
  int i = 0, j = 0, ni = 1, nj = 1, written = 0;
  auto nextA = [&] { i = ni < na ? advance(a, ni - 1, na, tol, &ni) : na; };
  auto nextB = [&] { j = nj < nb ? advance(b, nj - 1, nb, tol, &nj) : nb; };
  while (i < na && j < nb) {
    // With tol 0.1, {0, 1} and {0.05, 2} give 0.025 for the first pair, then 1, and the 2 left
    // over is copied: three values.
    if (a[i] < b[j] - tol) {
      out[written++] = a[i];
      nextA();
    } else if (b[j] < a[i] - tol) {
      out[written++] = b[j];
      nextB();
    } else {
      out[written++] = 0.5 * (a[i] + b[j]);
      nextA();
      nextB();
    }
  }
  // The rest of the other array is copied unchanged.
  if (i < na) {
    out[written++] = a[i];
    // Continues from ni rather than i + 1, so values already passed over by the last load stay
    // out.
    for (int k = ni; k < na; ++k) out[written++] = a[k];
  }
  if (j < nb) {
    out[written++] = b[j];
    for (int k = nj; k < nb; ++k) out[written++] = b[k];
  }
  return written;
}

int nu_V_find_span(int* span, double x, const double* breaks, int n)
{
  // n <= 1 must be tested first: the later branches read breaks[n - 1] as an inner break. An x
  // below breaks[0] also ends here, with span 0 and result -1.
  if (n <= 1 || x < breaks[1]) {
    *span = 0;
    if (x < breaks[0]) return -1;
    if (n <= 1 && x > breaks[n]) return 1;
    return 0;
  }
  if (x >= breaks[n - 1]) {
    *span = n - 1;
    return x > breaks[n] ? 1 : 0;
  }
  int lo = 1, hi = n - 1;  // breaks[lo] <= x < breaks[hi]
  // The loop ends with hi = lo + 1, so a repeated break never yields a span of zero length here.
  // For breaks 0, 1, 2, 3, 4 and x = 2.5, mid = 2 moves lo to 2, which is the span.
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (x < breaks[mid])
      hi = mid;
    else
      lo = mid;
  }
  *span = lo;
  return 0;
}
