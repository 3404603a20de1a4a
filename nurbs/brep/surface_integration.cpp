/*
 * Integrates a scalar or vector integrand over a parameter box by cutting the box along the
 * surface's knot breaks and summing the pieces. The whole-domain functions read the domain and
 * call the box functions with it. Those zero the sums and give walk a lambda that integrates one
 * piece and adds its value and error, while walk handles clipping, tolerance shares, abort polling
 * and the combined status.
 */
#include "nurbs/brep/surface_integration.h"

#include "nurbs/core/hooks.h"
#include "nurbs/core/parametric.h"

#include <algorithm>
#include <vector>

namespace {

struct Breaks {
  std::vector<double> u, v;
};

bool spanBreaks(nu_surface* srf, Breaks& b)
{
  int nu = 0, nv = 0;
  if (nu_span2_count(O(srf), &nu, &nv) < 0 || nu < 1 || nv < 1) return false;
  b.u.resize(static_cast<std::size_t>(nu) + 1);
  b.v.resize(static_cast<std::size_t>(nv) + 1);
  return nu_span2_vector(O(srf), b.u.data(), b.v.data()) >= 0;
}

// The index of the span holding the lower bound (the last break at or
// below it, never the last break).
std::size_t firstSpan(const std::vector<double>& breaks, double lower)
{
  // The bound k + 2 keeps k on a real span: with breaks 0, 1, 2 a lower bound of 1 gives k = 1,
  // and so does 2. A bound below the first break gives 0, and walk then clips the piece to that
  // break.
  std::size_t k = 0;
  while (k + 2 < breaks.size() && lower >= breaks[k + 1]) ++k;
  return k;
}

// Walks the spans of the box; integrate(lo, hi, share) integrates one span
// box and returns its status; 1 when any span missed its tolerance.
template <class Integrate>
int walk(nu_surface* srf, const double* box, Integrate integrate)
{
  Breaks b;
  if (!spanBreaks(srf, b)) return -1;
  const double umin = box[0], vmin = box[1], umax = box[2], vmax = box[3];
  // The small addend keeps the share finite for a box of zero area.
  const double area = (vmax - vmin) * (umax - umin) + 1e-14;
  int status = 0, spans = 0;
  for (std::size_t j = firstSpan(b.v, vmin); j + 1 < b.v.size() && vmax > b.v[j]; ++j) {
    // Equal neighbouring breaks enclose no area, so they are passed over before the abort count
    // advances.
    if (b.v[j + 1] == b.v[j]) continue;
    const double vlo = std::max(vmin, b.v[j]), vhi = std::min(vmax, b.v[j + 1]);
    for (std::size_t i = firstSpan(b.u, umin); i + 1 < b.u.size() && umax > b.u[i]; ++i) {
      if (b.u[i + 1] == b.u[i]) continue;
      if (spans++ % 10 == 0 && nu_check_abort()) return 2;
      const double lo[2] = {std::max(umin, b.u[i]), vlo}, hi[2] = {std::min(umax, b.u[i + 1]), vhi};
      // A span that misses its tolerance still adds its best estimate; the
      // walk goes on so that the sum covers the whole box.
      if (integrate(lo, hi, (hi[0] - lo[0]) * (hi[1] - lo[1]) / area) != 0) status = 1;
    }
  }
  return status;
}

}  // namespace

int nu_intgr_srf_box(nu_surface* srf, const double* box, nu_integrand_n_fn f, void* data, double abstol,
                     double reltol, int maxlevel, double* out, double* err)
{
  *out = *err = 0.0;
  return walk(srf, box, [&](const double* lo, const double* hi, double share) {
    double value = 0, e = 0;
    // Only the absolute tolerance is shared out: a piece covering a quarter of the box gets abstol
    // / 4, while reltol already refers to the piece's own value.
    const int r = nu_integ_fn3(f, data, lo, hi, 2, abstol * share, reltol, maxlevel, &value, &e);
    *out += value;
    *err += e;
    return r;
  });
}

int nu_vintgr_srf_box(nu_surface* srf, const double* box, nu_vintegrand_n_fn f, void* data, const double* abstol,
                      const double* reltol, int maxlevel, double* out, double* err, int m)
{
  std::fill(out, out + m, 0.0);
  std::fill(err, err + m, 0.0);
  std::vector<double> scaled(static_cast<std::size_t>(m)), value(scaled.size()), e(scaled.size());
  return walk(srf, box, [&](const double* lo, const double* hi, double share) {
    for (int c = 0; c < m; ++c) scaled[static_cast<std::size_t>(c)] = abstol[c] * share;
    const int r = nu_vsum_Romberg3(f, data, lo, hi, 2, m, scaled.data(), reltol, maxlevel, value.data(), e.data());
    for (int c = 0; c < m; ++c) {
      out[c] += value[static_cast<std::size_t>(c)];
      err[c] += e[static_cast<std::size_t>(c)];
    }
    return r;
  });
}

int nu_intgr_srf(nu_surface* srf, nu_integrand_n_fn f, void* data, double tol, double* out)
{
  double box[4], err = 0;
  *out = 0.0;
  if (nu_domain(O(srf), box) != 0) return -1;
  return nu_intgr_srf_box(srf, box, f, data, tol, 0.0, 20, out, &err);
}

int nu_vintgr_srf(nu_surface* srf, nu_vintegrand_n_fn f, void* data, const double* abstol, const double* reltol,
                  double* out, double* err, int m)
{
  double box[4];
  // Without a domain this returns before out and err are written; a -1 that comes from walk leaves
  // them zeroed.
  if (nu_domain(O(srf), box) != 0) return -1;
  return nu_vintgr_srf_box(srf, box, f, data, abstol, reltol, 20, out, err, m);
}
