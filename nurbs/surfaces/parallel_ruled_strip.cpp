// The parallel strip: sample K at 100 parameters, carry the start
// direction along K by projecting out the tangent at each step, then build
// the far edge (a translate when the direction never turned, else a fit)
// and rule between the two edges.

#include "nurbs/surfaces/parallel_ruled_strip.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/lsq_curve_fitting.h"
#include "nurbs/curves/planarity.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_arithmetic.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/ruled_surfaces.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSamples = 100;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross(const double* a, const double* b, double* out)
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

void domainOf(const nu_spline* K, double* t0, double* t1)
{
  *t0 = *K->node0->t;
  *t1 = *K->noden->t;
}

// The unit direction at t0 that the strip starts along.
void startDirection(nu_spline* K, double t0, int towardsPoint, const double* point, double* d0)
{
  double P[3], D1[3], D2[3];
  nu_eval1_2(t0, O(K), P, D1, D2);
  double T[3];
  nu_V_unit_eps(D1, T, 3, NU_tol_mach10);
  double N[3];
  if (towardsPoint) {
    double r[3] = {point[0] - P[0], point[1] - P[1], point[2] - P[2]};
    const double c = dot(r, T);
    for (int k = 0; k < 3; ++k) d0[k] = r[k] - c * T[k];
  } else if (nu_q_bs_planar(K, N) == 1) {
    for (int k = 0; k < 3; ++k) d0[k] = N[k];
  } else {
    cross(D2, D1, d0);
    if (std::sqrt(dot(d0, d0)) < NU_tol_dist) {
      double e[3] = {0.0, 0.0, 0.0};
      if (std::fabs(D1[2]) < std::fabs(D1[0]))
        e[2] = 1.0;
      else if (std::fabs(D1[1]) < std::fabs(D1[0]))
        e[1] = 1.0;
      else
        e[0] = 1.0;
      double a[3];
      cross(D1, e, a);
      cross(a, D1, d0);
    }
  }
  nu_V_unit_eps(d0, d0, 3, NU_tol_mach10);
}

// Samples of the far edge at t[i]; the largest change of direction.
double sampleFarEdge(nu_spline* K, double t0, double t1, double width, const double* d0, double (*points)[3], double* t)
{
  double d[3] = {d0[0], d0[1], d0[2]}, largest = 0.0;
  for (int i = 0; i < kSamples; ++i) {
    t[i] = i == kSamples - 1 ? t1 : t0 + (static_cast<double>(i) / (kSamples - 1)) * (t1 - t0);
    double P[3], D1[3], T[3];
    nu_eval1_1(t[i], O(K), P, D1);
    if (i > 0) {
      nu_V_unit_eps(D1, T, 3, NU_tol_mach10);
      const double c = dot(d, T), s = std::sqrt(std::fabs(1.0 - c * c));
      double next[3];
      for (int k = 0; k < 3; ++k) next[k] = s > 0.0 ? (d[k] - c * T[k]) / s : d[k];
      double change = 0.0;
      for (int k = 0; k < 3; ++k) change += (next[k] - d[k]) * (next[k] - d[k]);
      largest = std::max(largest, std::sqrt(change));
      for (int k = 0; k < 3; ++k) d[k] = next[k];
    }
    for (int k = 0; k < 3; ++k) points[i][k] = P[k] + width * d[k];
  }
  return largest;
}

// Spans of non-zero length in K's domain.
int distinctSpans(const nu_spline* K)
{
  int count = 0;
  for (const nu_cnode* c = K->node0; c && c != K->noden; c = c->next)
    if (c->next && *c->next->t > *c->t) ++count;
  return count;
}

nu_spline* fittedFarEdge(nu_spline* K, double t0, double t1, double (*points)[3], const double* t)
{
  const int spans = std::clamp(distinctSpans(K), 4, 50);
  nu_spline* fit = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, spans, 0, 0, 1);
  if (!fit) return nullptr;
  nu_bs_chv_ln(fit, t0, t1);
  double* rows[kSamples];
  for (int i = 0; i < kSamples; ++i) rows[i] = points[i];
  if (nu_bs_lsq_fit_1(fit, kSamples, rows, t, nullptr, nullptr, nullptr, nullptr, 0.02, 0.0) != 0) {
    nu_db_bs(&fit);
    return nullptr;
  }
  return fit;
}

}  // namespace

nu_surface* nu_srf_parallel_ruled_srf(nu_spline* K, double width, int towardsPoint, const double* point)
{
  if (!K || K->dim != 3 || !K->node0 || !K->noden || (towardsPoint && !point)) return nullptr;
  double t0, t1;
  domainOf(K, &t0, &t1);
  double d0[3];
  startDirection(K, t0, towardsPoint, point, d0);
  double points[kSamples][3], t[kSamples];
  const double largest = sampleFarEdge(K, t0, t1, width, d0, points, t);
  nu_spline* far = nullptr;
  if (largest < NU_tol_dist) {
    const double shift[3] = {width * d0[0], width * d0[1], width * d0[2]};
    far = nu_bs_plus_C(K, shift);
  } else {
    far = fittedFarEdge(K, t0, t1, points, t);
  }
  if (!far) return nullptr;
  nu_spline* near = nu_bs_copy(K, nullptr, nullptr);
  nu_surface* srf = nullptr;
  if (near) {
    nu_bs_chv_ln01(near);
    nu_bs_chv_ln01(far);
    if (nu_bs_compat_eps(near, NU_tol_knot, far, NU_tol_knot) == 0) {
      nu_bs_chv_ln01(near);
      nu_bs_chv_ln01(far);
      srf = nu_srf_rule(near, far, 0.0, 1.0, 1);
    }
    nu_db_bs(&near);
  }
  nu_db_bs(&far);
  return srf;
}
