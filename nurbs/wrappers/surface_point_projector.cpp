/*
 * Finds the surface parameters nearest to a point by searching the spans and then refining on the
 * whole surface. The projector gives the spans boxes on the first projection, visits them in order
 * of box distance and keeps the best point they report. A span converts itself to Bezier form on
 * its first visit and keeps that, its start grid and its power-basis curves for later points.
 * Pooled evaluators and kernel objects stay with their holder until the projector's destructor
 * hands them back. Projecting changes these caches, so one projector must not serve two threads at
 * once.
 */
#include "nurbs/wrappers/surface_point_projector.h"

#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/surface_conversions.h"
#include "nurbs/project/closest_curve_points.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/surfaces/iso_curves.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/wrappers/compact_surface_ops.h"
#include "nurbs/wrappers/shared_objects.h"
#include "nurbs/wrappers/surface_evaluator.h"
#include "nurbs/wrappers/surface_projection_iterations.h"

#include <algorithm>
#include <cmath>

namespace zeNU {

namespace {

using zeLinear::Point;

Point pointOf(const double* X) { return {X[0], X[1], X[2]}; }

zeLinear::Range3d rangeOf(const double* lo, const double* hi)
{
  return {{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}};
}

// Normalised parameter on [a, b] (0 for an empty interval).
double normalised(double t, double a, double b) { return b > a ? std::clamp((t - a) / (b - a), 0.0, 1.0) : 0.0; }

}  // namespace

// ---------------------------------------------------------------------------
// One span

void nuCompactSurfacePointProjectorSpan::setBox(const nuCompactSurface& whole)
{
  if (boxSet_) return;
  double lo[3], hi[3];
  extractSpanBBox(whole, i_, j_, lo, hi);
  box_ = rangeOf(lo, hi);
  boxSet_ = true;
}

bool nuCompactSurfacePointProjectorSpan::setBez(const nuCompactSurface& whole, nuCompactSurface& scratch)
{
  // A repeated call also returns false, so callers must use isNull to tell a failed span from one
  // that was set up earlier.
  if (setUp_) return false;
  // Set before the work starts, so a span that fails is not converted again for the next point.
  setUp_ = true;
  extractSpan(whole, i_, j_, scratch);
  double a, b, c, d;
  scratch.getUDomain(a, b);
  scratch.getVDomain(c, d);
  if (a == b || c == d) {
    null_ = true;
    return false;
  }
  NUSharedHandle<nu_surface> kernel(scratch.toNU());
  if (!kernel) {
    null_ = true;
    return false;
  }
  kernel->node = kernel->node0;
  int status = 0;
  NUSharedHandle<nu_surface> bezier(nu_srf_sp_to_Bez(kernel.get(), nullptr, &status));
  if (!bezier) {
    null_ = true;
    return false;
  }
  bez_.fromNU(bezier.get());
  if (bez_.isEmpty()) {
    null_ = true;
    return false;
  }
  bez_.getUDomain(u0_, u1_);
  bez_.getVDomain(v0_, v1_);
  // Taken after the last failure exit, so a null span never holds an evaluator. It stays with the
  // span until release.
  eval_ = getSurfaceEvalCtx(&bez_);
  double lo[4], hi[4];
  bez_.getBoundingBox(lo, hi);
  box_ = rangeOf(lo, hi);
  const double diagonal = zeLinear::distance(box_.getMin(), box_.getMax());
  // The tolerance follows the size of the span: a box diagonal of 10 gives 0.5. The flags make
  // project start from the power basis.
  isSrfEdgeAlmostPole(bez_, 0.05 * diagonal, true, almostPoleU_, almostPoleV_);
  if (whole.getUForm() > 0) almostPoleU_ = 0;
  if (whole.getVForm() > 0) almostPoleV_ = 0;
  return true;
}

nu_surface* nuCompactSurfacePointProjectorSpan::powerBasis()
{
  // Built on first use and kept. A failed allocation leaves power_ null, so a later call tries
  // again and the callers need their own fallback.
  if (power_) return power_;
  NUSharedHandle<nu_surface> kernel(bez_.toNU());
  if (!kernel) return nullptr;
  power_ = nu_get_bi_Bez(kernel->mu, kernel->mv, kernel->ratu, kernel->ratv, kernel->dim);
  if (!power_) return nullptr;
  nu_srf_copy(kernel.get(), power_);
  nu_srf_Bez_to_pow(power_);
  power_->stype = NU_POWER01;
  return power_;
}

void nuCompactSurfacePointProjectorSpan::powerBasisStart(const Point& P, double& u, double& v)
{
  nu_surface* power = powerBasis();
  if (!power) return gridStart(P, u, v);
  const int mu = bez_.getUDegree(), mv = bez_.getVDegree();
  // Iso-curves at evenly spaced fixed parameters, both ends included.
  auto fixedAt = [](int a, int degree) { return a == 0 ? 0.0 : a == degree - 1 ? 1.0 : double(a) / (degree - 1); };
  // The curves do not depend on P, so they are built once. A bicubic span gets six: three with u
  // fixed at 0, 0.5 and 1, then three with v fixed. Null results stay in the list because the
  // index k later tells which parameter was fixed.
  if (isoCurves_.empty()) {
    for (int a = 0; a < mu; ++a) isoCurves_.push_back(nu_bs_pow_u(fixedAt(a, mu), power, nullptr));
    for (int a = 0; a < mv; ++a) isoCurves_.push_back(nu_bs_pow_v(fixedAt(a, mv), power, nullptr));
  }
  const double X[3] = {P.x, P.y, P.z};
  double best = -1.0, s = 0.0, t = 0.0;
  for (int k = 0; k < static_cast<int>(isoCurves_.size()); ++k) {
    nu_spline* iso = isoCurves_[static_cast<std::size_t>(k)];
    if (!iso) continue;
    double at = 0.0, Y[4] = {0, 0, 0, 0};
    nu_cls_pt_pow(iso, X, &at);
    nu_cpoint chain[1] = {{nullptr, nullptr, Y}};
    nu_eval_pow(at, 0, iso, chain);
    const double d2 = nu_v_dist2(X, Y, 3);
    if (best < 0.0 || d2 < best) {
      best = d2;
      // For k < mu the curve has u fixed and runs in v, so at is the v parameter. In a bicubic
      // span k = 4 means v fixed at 0.5 and at measured in u.
      const bool alongU = k < mu;
      const double fixed = alongU ? fixedAt(k, mu) : fixedAt(k - mu, mv);
      s = alongU ? fixed : at;
      t = alongU ? at : fixed;
    }
  }
  if (best < 0.0) return gridStart(P, u, v);
  // The power basis runs over [0, 1], so the result is mapped back to the span: s = 0.5 on [2, 4]
  // gives u = 3.
  u = u0_ + (u1_ - u0_) * s;
  v = v0_ + (v1_ - v0_) * t;
}

void nuCompactSurfacePointProjectorSpan::gridStart(const Point& P, double& u, double& v)
{
  // Degree + 2 samples per direction include both ends, so a bicubic span gets 5 by 5 points. The
  // last sample returns u1_ or v1_ itself, free of rounding.
  const int nu = bez_.getUDegree() + 2, nv = bez_.getVDegree() + 2;
  auto uAt = [&](int a) { return a == nu - 1 ? u1_ : u0_ + a * (u1_ - u0_) / (nu - 1); };
  auto vAt = [&](int b) { return b == nv - 1 ? v1_ : v0_ + b * (v1_ - v0_) / (nv - 1); };
  if (grid_.empty()) {
    for (int a = 0; a < nu; ++a)
      for (int b = 0; b < nv; ++b) {
        double S[4];
        bez_.eval(*eval_, uAt(a), vAt(b), S);
        grid_.push_back(pointOf(S));
      }
  }
  std::size_t nearest = 0;
  for (std::size_t k = 1; k < grid_.size(); ++k)
    if (zeLinear::distance2(grid_[k], P) < zeLinear::distance2(grid_[nearest], P)) nearest = k;
  // Undoes the storage order a * nv + b: with nv = 5, index 13 is a = 2, b = 3. On equal distances
  // the lower index wins.
  u = uAt(static_cast<int>(nearest) / nv);
  v = vAt(static_cast<int>(nearest) % nv);
}

void nuCompactSurfacePointProjectorSpan::minimiseOnPowerBasis(const Point& P, double& u, double& v)
{
  nu_surface* power = powerBasis();
  if (!power) return;
  const double X[3] = {P.x, P.y, P.z};
  // The clamp in normalised brings a start that Newton left outside the span back to its edge
  // before the minimiser runs.
  double st[2] = {normalised(u, u0_, u1_), normalised(v, v0_, v1_)}, d2 = 0.0;
  nu_dm_pows_pt_it(power, X, NU_tol_dist, 16, st, &d2);
  u = u0_ + (u1_ - u0_) * st[0];
  v = v0_ + (v1_ - v0_) * st[1];
}

double nuCompactSurfacePointProjectorSpan::project(const Point& P, bool powerStart, double& u, double& v)
{
  const bool fromPower = powerStart || almostPoleU_ || almostPoleV_;
  if (fromPower)
    powerBasisStart(P, u, v);
  else
    gridStart(P, u, v);
  const int code = newtonIterationSrfProjection(bez_, eval_, P, u, v);
  // Newton that stalled, gave up beyond the span or ran out of steps is
  // finished by the minimiser, which never moves away from P.
  if (code != 0) minimiseOnPowerBasis(P, u, v);
  // Newton may leave the span when it gives up: the distance must belong
  // to a point of the span, not to its polynomial continued beyond it.
  u = std::clamp(u, u0_, u1_);
  v = std::clamp(v, v0_, v1_);
  double S[4];
  bez_.eval(*eval_, u, v, S);
  const double X[3] = {P.x, P.y, P.z};
  return nu_v_dist(S, X, 3);
}

// The span class has no destructor of its own, so its pooled objects go back only through this
// call.
void nuCompactSurfacePointProjectorSpan::release()
{
  returnSurfaceEvalCtx(eval_);
  eval_ = nullptr;
  for (nu_spline*& iso : isoCurves_) nu_Bez_ret(&iso);
  isoCurves_.clear();
  nu_ret_bi_Bez(&power_);
}

// ---------------------------------------------------------------------------
// The projector

nuCompactSurfacePointProjector::nuCompactSurfacePointProjector(const nuCompactSurface& surface)
    : surface_(&surface), eval_(getSurfaceEvalCtx(&surface))
{
  surface.getUDomain(uMin_, uMax_);
  surface.getVDomain(vMin_, vMax_);
  if (surface.isEmpty()) return;
  const int nu = surface.getUSpans(), nv = surface.getVSpans();
  // The snapping margins scale with the first and last span lengths, not with the whole domain, so
  // short end spans get narrow margins.
  uLow_ = uMin_ + NU_tol_mach10 * (surface.knotU(1) - surface.knotU(0));
  uHigh_ = uMax_ - NU_tol_mach10 * (surface.knotU(nu) - surface.knotU(nu - 1));
  vLow_ = vMin_ + NU_tol_mach10 * (surface.knotV(1) - surface.knotV(0));
  vHigh_ = vMax_ - NU_tol_mach10 * (surface.knotV(nv) - surface.knotV(nv - 1));
}

nuCompactSurfacePointProjector::~nuCompactSurfacePointProjector()
{
  returnSurfaceEvalCtx(eval_);
  for (auto& span : spans_) span.release();
}

void nuCompactSurfacePointProjector::setUpSpans()
{
  if (!spans_.empty() || surface_->isEmpty()) return;
  const int nu = surface_->getUSpans(), nv = surface_->getVSpans();
  const auto count = static_cast<std::size_t>(nu) * static_cast<std::size_t>(nv);
  // Sized once, before any span owns pooled objects, since span copies share their pointers. The
  // candidate arrays get one slot per span, so searchSpans can fill them by index without growing
  // them.
  spans_.resize(count);
  candidateDistances_.resize(count);
  candidateSpans_.resize(count);
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      auto& span = spans_[static_cast<std::size_t>(i * nv + j)];
      span.setSpanIndex(i, j);
      span.setBox(*surface_);
    }
}

bool nuCompactSurfacePointProjector::searchSpans(const Point& P, double& u, double& v)
{
  std::size_t count = 0;
  for (std::size_t k = 0; k < spans_.size(); ++k) {
    // Once a span has been set up this is the tighter Bezier box, so later points can rule it out
    // sooner.
    const double d = zeLinear::distance(P, spans_[k].getBox());
    if (maxDistance_ < 0.0 || d < maxDistance_) {
      candidateDistances_[count] = d;
      candidateSpans_[count] = static_cast<int>(k);
      ++count;
    }
  }
  bool found = false;
  double best = 0.0;
  for (std::size_t k = 0; k < count; ++k) {
    // Selection step: the nearest remaining box comes next.
    std::size_t nearest = k;
    for (std::size_t x = k + 1; x < count; ++x)
      if (candidateDistances_[x] < candidateDistances_[nearest]) nearest = x;
    std::swap(candidateDistances_[k], candidateDistances_[nearest]);
    std::swap(candidateSpans_[k], candidateSpans_[nearest]);
    // The remaining boxes are at least as far away, so the search ends here rather than skipping
    // one span: with best = 2, a next box at 2.5 stops it.
    if (found && candidateDistances_[k] > best) break;
    auto& span = spans_[static_cast<std::size_t>(candidateSpans_[k])];
    const bool justSetUp = span.setBez(*surface_, scratch_);
    if (span.isNull()) continue;
    // The Bezier copy's control points give a tighter box.
    if (justSetUp && found && zeLinear::distance(P, span.getBox()) > best) continue;
    // Local results keep a worse span from overwriting the best u and v found so far.
    double su = 0.0, sv = 0.0;
    const double d = span.project(P, powerStart_, su, sv);
    if (!found || d < best) {
      found = true;
      best = d;
      u = su;
      v = sv;
    }
  }
  return found;
}

void nuCompactSurfacePointProjector::snap(double& u, double& v) const
{
  if (u < uLow_)
    u = uMin_;
  else if (u > uHigh_)
    u = uMax_;
  if (v < vLow_)
    v = vMin_;
  else if (v > vHigh_)
    v = vMax_;
}

bool nuCompactSurfacePointProjector::project(const Point& P, double& u, double& v)
{
  setUpSpans();
  // Working copies leave the caller's u and v untouched when no span yields a point.
  double su = u, sv = v;
  if (!searchSpans(P, su, sv)) return false;
  // Newton gets its own copy, so the span result survives for the comparison below.
  double nu = su, nv = sv;
  const int code = newtonIterationSrfProjection(*surface_, eval_, P, nu, nv);
  if (code == 2) {
    // Newton has already failed from a power-basis start, so the span result is accepted as it is.
    // This also limits the recursion below to one level.
    if (powerStart_) {
      snap(su, sv);
      u = su;
      v = sv;
      return true;
    }
    // Retry with every span starting from its power basis.
    powerStart_ = true;
    const bool again = project(P, su, sv);
    // This branch is reached only with the flag false, so clearing it restores the state for the
    // next point, even when the retry fails.
    powerStart_ = false;
    if (!again) return false;
    // Newton gave up outside the domain: only a point of the surface may
    // compete with the retry's result.
    nu = std::clamp(nu, uMin_, uMax_);
    nv = std::clamp(nv, vMin_, vMax_);
  }
  // The polished point replaces the span result only when it is strictly nearer to P, so polishing
  // cannot worsen the distance. After code 3 it is not considered.
  if (code != 3 &&
      evalSurfaceProjection(*surface_, eval_, P, nu, nv) < evalSurfaceProjection(*surface_, eval_, P, su, sv)) {
    su = nu;
    sv = nv;
  }
  // Snapping comes last, so the distances above are compared at the parameters actually found.
  snap(su, sv);
  u = su;
  v = sv;
  return true;
}

}  // namespace zeNU
