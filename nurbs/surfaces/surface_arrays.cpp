/*
 * Turns flat arrays of knots and control points into surface grids, and writes a surface back out
 * as full knot vectors and homogeneous points. nu_srf_from_array, nu_srf_IGES and nu_srf_data
 * share buildGrid, which expands and checks the knots, allocates the grid and writes the knots
 * into it; each then fills the points in its own layout and runs its set-up calls. nu_srf_array
 * repeats those steps itself, because it reports a status code and can make up missing knots.
 * Points are reached through fillPoints in every direction of transfer, so its visiting order
 * fixes the order of sequential output.
 */
#include "nurbs/surfaces/surface_arrays.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_setups.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace {

bool isPowerForm(int stype) { return stype == NU_POWER || stype == NU_POWER01 || stype == NU_POWER_STD; }

// The knot tolerance of a direction: NU_tol_knot, relative to a domain
// wider than 1.
double knotTolerance(const double* k, int m, int n)
{
  // With m = 3 and n = 2 the reduced knots 0 0 0 1 2 2 2 have their domain from k[2] = 0 to k[4] =
  // 2, so the tolerance is 2 · NU_tol_knot.
  const double r = k[m + n - 1] - k[m - 1];
  return r <= 1.0 ? NU_tol_knot : NU_tol_knot * r;
}

// Checks a reduced knot vector of degree m and n spans: a domain wider
// than NU_tol_knot, values never falling more than h below the current
// run's first value, and no run longer than m.
bool validKnots(const std::vector<double>& k, int m, int n)
{
  if (k[static_cast<std::size_t>(m + n - 1)] - k[static_cast<std::size_t>(m - 1)] <= NU_tol_knot) return false;
  const double h = knotTolerance(k.data(), m, n);
  // Comparing with the run's first value rather than the previous knot keeps a chain of tiny steps
  // from stretching one run without limit.
  double first = k[0];
  int run = 1;
  for (std::size_t q = 1; q < k.size(); ++q) {
    if (k[q] < first - h) return false;
    if (k[q] <= first + h) {
      // For m = 3, a start of 0 0 0 0 is refused at its fourth value, where run reaches 4.
      if (++run > m) return false;
    } else {
      first = k[q];
      run = 1;
    }
  }
  return true;
}

// The reduced knot vector of a direction from its array: clamped short form
// (n + 1 values, the ends repeated) or reduced form (n + 2m - 1 values).
std::vector<double> readReduced(const double* a, int m, int n, bool clamped)
{
  std::vector<double> k;
  k.reserve(static_cast<std::size_t>(n + 2 * m - 1));
  if (!clamped) return std::vector<double>(a, a + (n + 2 * m - 1));
  // Reads exactly n + 1 values. With m = 3, n = 2 and a = 0 1 2 this gives 0 0 0, then 1 2, then 2
  // 2: seven values, which is n + 2m - 1.
  k.insert(k.end(), static_cast<std::size_t>(m), a[0]);
  for (int q = 1; q <= n; ++q) k.push_back(a[q]);
  k.insert(k.end(), static_cast<std::size_t>(m - 1), a[n]);
  return k;
}

// Replaces each value that `same` says equals the previous stored value by
// that value, so that writing the vector shares one double per run.
void snapRuns(std::vector<double>& k, const std::function<bool(double, double)>& same)
{
  // k[q - 1] has already been snapped, so a run collapses onto its first value. Under a tolerance
  // h, the values 0, 0.6h, 1.2h become 0, 0, 1.2h: the last is compared with 0, not with 0.6h.
  for (std::size_t q = 1; q < k.size(); ++q)
    if (same(k[q], k[q - 1])) k[q] = k[q - 1];
}

// Control point (i, j) of the surface, with i along u from node0.
template <typename Fill>
void fillPoints(nu_surface* s, Fill fill)
{
  // Rows of increasing j are visited one after another, with i running fastest inside each.
  // nu_renderer_srf appends to its output in this order, so changing it would reorder the points
  // written there.
  nu_snode* row = s->node0;
  for (int j = 0; row; row = row->vnext, ++j) {
    nu_snode* n = row;
    for (int i = 0; n; n = n->unext, ++i) fill(i, j, n->Pw);
  }
}

// Borrows the caller's knot arrays; they are read only while buildGrid runs.
struct FlatInput {
  int dim, stype, mu, mv, nu, nv, ratu, ratv, formu, formv;
  bool uclamp, vclamp;
  const double* uknots;
  const double* vknots;
};

bool validCounts(const FlatInput& in)
{
  // Has to pass before readReduced, whose sizes and indices assume a degree and a span count of at
  // least 1.
  return in.dim >= 1 && in.mu >= 1 && in.mv >= 1 && in.nu >= 1 && in.nv >= 1 && in.uknots && in.vknots;
}

// Validates the knots and builds the grid with them; null on refusal.
nu_surface* buildGrid(const FlatInput& in, const std::function<bool(double, double)>& same)
{
  if (!validCounts(in)) return nullptr;
  std::vector<double> uk = readReduced(in.uknots, in.mu, in.nu, in.uclamp);
  std::vector<double> vk = readReduced(in.vknots, in.mv, in.nv, in.vclamp);
  // Checked before nu_bld_srf, so a refusal here has no grid to release.
  if (!validKnots(uk, in.mu, in.nu) || !validKnots(vk, in.mv, in.nv)) return nullptr;
  nu_surface* s = nu_bld_srf(in.dim, in.stype, in.mu, in.mv, in.nu, in.nv, in.ratu, in.ratv, in.formu, in.formv);
  if (!s) return nullptr;
  snapRuns(uk, same);
  snapRuns(vk, same);
  // Direction 0 is u and direction 1 is v.
  nu__srf_write_knots(s, 0, uk.data(), static_cast<int>(uk.size()));
  nu__srf_write_knots(s, 1, vk.data(), static_cast<int>(vk.size()));
  s->node = s->node0;
  return s;
}

bool exactlyEqual(double a, double b) { return a == b; }
// An absolute tolerance, not widened with the domain as knotTolerance is.
bool withinKnotTolerance(double a, double b) { return a - b <= NU_tol_knot && b - a <= NU_tol_knot; }

// Copies u-fastest points and, when rational, their separate weights.
void copyUFastest(nu_surface* s, const double* points, const double* weights)
{
  // One row holds cu = nu + mu points. With nu = 2, mu = 3 and d = 3, point (1, 2) has q = 2 · 5 +
  // 1 = 11 and starts at points[33].
  const int d = s->dim, cu = s->nu + s->mu;
  const bool rat = nu_srf_rational(s);
  fillPoints(s, [&](int i, int j, double* P) {
    const std::size_t q = static_cast<std::size_t>(j) * static_cast<std::size_t>(cu) + static_cast<std::size_t>(i);
    for (int x = 0; x < d; ++x) P[x] = points[q * static_cast<std::size_t>(d) + static_cast<std::size_t>(x)];
    if (rat) P[d] = weights[q];
  });
}

// The uniform reduced knots 0 .. n of a direction, clamped at both ends.
std::vector<double> uniformKnots(int m, int n)
{
  std::vector<double> k;
  // For m = 3 and n = 2, q runs from -2 to 4 and is clamped to 0 .. 2, giving 0 0 0 1 2 2 2.
  for (int q = 1 - m; q <= n + m - 1; ++q) k.push_back(q < 0 ? 0.0 : q > n ? n : q);
  return k;
}

}  // namespace

nu_surface* nu_srf_from_array(int dim, int stype, int mu, int mv, int nu, int nv, int ratu,
                              int ratv, const double* points, const double* weights, int formu,
                              int formv, const double* uknots, const double* vknots)
{
  const FlatInput in{dim, stype, mu, mv, nu, nv, ratu, ratv, formu, formv, false, false, uknots, vknots};
  // Tested ahead of buildGrid, so that no grid has to be freed when an array is absent.
  if (!points || ((ratu || ratv) && !weights)) return nullptr;
  nu_surface* s = buildGrid(in, exactlyEqual);
  if (!s) return nullptr;
  copyUFastest(s, points, weights);
  if (!isPowerForm(stype)) nu_set_poleuv(s);
  s->node = s->node0;
  return s;
}

nu_surface* nu_srf_IGES(int dim, int stype, int mu, int mv, int nu, int nv, int uclamp, int vclamp,
                        int ratu, int ratv, const double* points, const double* weights, int formu,
                        int formv, const double* uknots, const double* vknots)
{
  const FlatInput in{dim, stype, mu, mv, nu, nv, ratu, ratv, formu, formv, uclamp != 0, vclamp != 0, uknots, vknots};
  if (!points || ((ratu || ratv) && !weights)) return nullptr;
  nu_surface* s = buildGrid(in, withinKnotTolerance);
  if (!s) return nullptr;
  copyUFastest(s, points, weights);
  nu_set_poleuv(s);
  s->node = s->node0;
  return s;
}

nu_surface* nu_srf_data(int dim, int stype, int mu, int mv, int nu, int nv, int uclamp, int vclamp,
                        int ratu, int ratv, const double* points, const double* uknots,
                        const double* vknots)
{
  const FlatInput in{dim, stype, mu, mv, nu, nv, ratu, ratv, 0, 0, uclamp != 0, vclamp != 0, uknots, vknots};
  nu_surface* s = buildGrid(in, withinKnotTolerance);
  if (!s || !points) return s;
  const std::size_t w = static_cast<std::size_t>(nu_srf_width(s)), cv = static_cast<std::size_t>(nv + mv);
  fillPoints(s, [&](int i, int j, double* P) {
    // Here v runs fastest, so a step in i skips cv = nv + mv points. With cv = 4 and w = 4, point
    // (1, 2) starts at (1 · 4 + 2) · 4 = 24.
    const double* from = points + (static_cast<std::size_t>(i) * cv + static_cast<std::size_t>(j)) * w;
    for (std::size_t x = 0; x < w; ++x) P[x] = from[x];
  });
  if (!isPowerForm(stype)) {
    nu_set_poleuv(s);
    nu_set_formuv(s);
  }
  s->node = s->node0;
  return s;
}

nu_surface* nu_srf_array(int mu, int nu, const double* uknots, int mv, int nv,
                         const double* vknots, int ustride, int vstride, const double* points,
                         int dim, int rational, int* status)
{
  // The first failing test decides the code, in the order mu, mv, nu, nv, u knots, v knots, dim.
  // The counts come first because reading the knots depends on them.
  int code = 0;
  std::vector<double> uk, vk;
  if (mu < 1) code = -1;
  else if (mv < 1) code = -4;
  else if (nu < 1) code = -2;
  else if (nv < 1) code = -5;
  else {
    uk = uknots ? readReduced(uknots, mu, nu, false) : uniformKnots(mu, nu);
    vk = vknots ? readReduced(vknots, mv, nv, false) : uniformKnots(mv, nv);
    if (!validKnots(uk, mu, nu)) code = -3;
    else if (!validKnots(vk, mv, nv)) code = -6;
    else if (dim < 1) code = -7;
  }
  if (status) *status = code;
  if (code) return nullptr;

  // Rational input starts out flagged as homogeneous; the flags change to 1 only after every
  // weight has proved positive.
  const int rat = rational ? -1 : 0;
  nu_surface* s = nu_bld_srf(dim, 0, mu, mv, nu, nv, rat, rat, 0, 0);
  if (!s) {
    // Replaces the 0 stored above, so -7 stands for a failed build as well as for dim < 1.
    if (status) *status = -7;
    return nullptr;
  }
  const double hu = knotTolerance(uk.data(), mu, nu), hv = knotTolerance(vk.data(), mv, nv);
  // The one-sided test also lifts a value lying slightly below its predecessor, so the written
  // knots never decrease.
  snapRuns(uk, [hu](double a, double prev) { return a <= prev + hu; });
  snapRuns(vk, [hv](double a, double prev) { return a <= prev + hv; });
  nu__srf_write_knots(s, 0, uk.data(), static_cast<int>(uk.size()));
  nu__srf_write_knots(s, 1, vk.data(), static_cast<int>(vk.size()));

  const int len = dim + (rational ? 1 : 0);
  if (!points) {
    fillPoints(s, [&](int i, int j, double* P) {
      for (int x = 0; x < len; ++x) P[x] = 0.0;
      if (dim > 1) {
        P[0] = i;
        P[1] = j;
      }
      if (rational) P[dim] = 1.0;
    });
    s->node = s->node0;
    return s;
  }
  const std::ptrdiff_t du = ustride > 0 ? ustride : len;
  // Packed default: with dim = 3, rational, mu = 3 and nu = 2, len is 4, du is 4 and dv is 20, so
  // point (1, 2) is read at offset 44.
  const std::ptrdiff_t dv = vstride > 0 ? vstride : static_cast<std::ptrdiff_t>(len) * (mu + nu);
  bool positive = true;
  fillPoints(s, [&](int i, int j, double* P) {
    const double* from = points + j * dv + i * du;
    for (int x = 0; x < len; ++x) P[x] = from[x];
    // Written as a negation so that a NaN weight also counts as not positive.
    if (rational && !(P[dim] > 0.0)) positive = false;
  });
  if (rational && positive) {
    // Real coordinates for a surface whose weights allow them.
    fillPoints(s, [&](int, int, double* P) {
      // The weight itself stays in place: (8, 4, 2, 2) becomes the point (4, 2, 1) with weight 2.
      // The flags below must change together with this division, since they tell readers how the
      // coordinates are stored.
      for (int x = 0; x < dim; ++x) P[x] /= P[dim];
    });
    s->ratu = s->ratv = 1;
  }
  if (!rational || positive) {
    nu_set_poleuv(s);
    nu_set_formuv(s);
    nu_set_stype(s);
  }
  s->node = s->node0;
  return s;
}

int nu_renderer_srf(nu_surface* srf, const double* P0, int* nuk, double* uknots, int* nvk,
                    double* vknots, double* points, const double* V, double b)
{
  if (!srf || !srf->node0 || !P0 || !nuk || !uknots || !nvk || !vknots || !points || (b != 0.0 && !V)) return -1;
  nu_surface* s = srf;
  nu_surface* copy = nullptr;
  // The caller's surface keeps its knots and forms: clamping is done on a copy, one closed
  // direction at a time, using the knot values at node0 and noden as the new ends.
  if (srf->formu >= 1 || srf->formv >= 1) {
    copy = nu_srf_copy(srf, nullptr);
    if (!copy) return -1;
    if (copy->formu >= 1) {
      nu_srf_knmeu(*copy->node0->u, *copy->noden->u, copy);
      copy->formu = 0;
    }
    if (copy->formv >= 1) {
      nu_srf_knmev(*copy->node0->v, *copy->noden->v, copy);
      copy->formv = 0;
    }
    s = copy;
  }
  nu_snode* first = nu_srf_first_node(s);
  *nuk = s->nu + 2 * s->mu + 1;
  *nvk = s->nv + 2 * s->mv + 1;
  int q = 0;
  // The end values are written once more around the reduced knots: for degree 3 and 2 spans, 0 0 0
  // 1 2 2 2 becomes 0 0 0 0 1 2 2 2 2, which is 2 + 2 · 3 + 1 = 9 values.
  uknots[q++] = *first->u;
  for (nu_snode* n = first; n; n = n->unext) uknots[q++] = *n->u;
  uknots[q] = uknots[q - 1];
  q = 0;
  vknots[q++] = *first->v;
  for (nu_snode* n = first; n; n = n->vnext) vknots[q++] = *n->v;
  vknots[q] = vknots[q - 1];

  const int d = s->dim;
  const bool rat = nu_srf_rational(s), hom = nu_srf_homogeneous(s);
  double* out = points;
  fillPoints(s, [&](int, int, double* P) {
    const double w = rat ? P[d] : 1.0;
    for (int x = 0; x < d; ++x) {
      // Subtracting P0 - b·V adds b·V to the result: x = 4, P0 = 1, b = 2 and V = 3 give 4 - (1 -
      // 6) = 9. V is read only when b is not 0, which is why it may be null otherwise.
      const double offset = P0[x] - (b != 0.0 ? b * V[x] : 0.0);
      // Homogeneous storage already holds w·x: the offset is weighted too.
      *out++ = hom ? P[x] - w * offset : (P[x] - offset) * w;
    }
    if (rat) *out++ = w;
  });
  // Releases the clamped copy; a return added between its creation and this line would leak it.
  if (copy) nu_db_srf(&copy);
  return 0;
}
