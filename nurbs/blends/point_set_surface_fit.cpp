// Point sets with parameters to a surface: the engine's set-up and its
// passes of fit, check and refinement on a copy of the caller's chain.

#include "nurbs/blends/point_set_surface_fit.h"

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/brep/face_from_boundary_fit.h"
#include "nurbs/brep/point_set_surfaces.h"
#include "nurbs/surfaces/point_set.h"

#include <algorithm>

namespace {

constexpr long long kBispanLimit = 1200;

void freeChain(nu_pnt_set* sets)
{
  // The next pointer is read before the set is freed, since it lives inside that set.
  while (sets) {
    nu_pnt_set* s = sets;
    sets = s->next;
    nu_free_pnt_set(&s);
  }
}

void copyValues(const double* from, double* to, int n)
{
  if (from && to) std::copy(from, from + n, to);
}

// A copy of one set: the caller's point and normal arrays shared, the
// parameters, weights and limits copied.
nu_pnt_set* copySet(const nu_pnt_set* s)
{
  nu_pnt_set* c = nu_bld_pnt_set(s->n, s->pts, s->nrm, s->uv, s->w0, s->dtol, s->atol, s->frac);
  if (!c) return nullptr;
  // The constructor call above takes only the set's common weight w0, so values held per point are
  // carried over here, and arrays that either set lacks are skipped.
  copyValues(s->w, c->w, c->n);
  copyValues(s->wn, c->wn, c->n);
  copyValues(s->dev, c->dev, c->n);
  return c;
}

// The first n sets of the chain copied; *count the sets copied.
bool copyChain(int n, const nu_pnt_set* sets, nu_pnt_set** chain, int* count)
{
  *chain = nullptr;
  *count = 0;
  // A chain shorter than n ends the loop early, so *count, not n, is the number of sets to hand to
  // the engine. An n of zero or less gives an empty chain and still succeeds.
  for (const nu_pnt_set* s = sets; s && *count < n; s = s->next) {
    nu_pnt_set* c = copySet(s);
    if (!c) {
      freeChain(*chain);
      *chain = nullptr;
      return false;
    }
    nu_add_pnt_set(c, chain);
    ++*count;
  }
  return true;
}

int release(nu_ffb** ffb, int status)
{
  const int c = nu_ffb_cleanup(ffb);
  // An earlier engine status takes precedence over a failed cleanup, so -20 appears only when the
  // work itself succeeded.
  return status != 0 ? status : c != 0 ? -20 : 0;
}

bool roomToGrow(const nu_ffb* ffb, const wq_psets_settings& lim)
{
  // The product is formed in long long so that large span counts can't overflow int. 30 by 39
  // spans give 1170 and allow another pass; 30 by 40 give 1200 and stop.
  return static_cast<long long>(ffb->nu) * ffb->nv < kBispanLimit && ffb->nu <= lim.maxu && ffb->nv <= lim.maxv;
}

}  // namespace

int wq_srf_from_psets_uv(int n, const nu_pnt_set* sets, double x, nu_surface* psrf, nu_surface* S,
                         int* side_flags, const wq_psets_settings* settings, double* max_error, int* within,
                         nu_surface** out)
{
  if (max_error) *max_error = -1.0;
  if (within) *within = 0;
  if (out) *out = nullptr;
  if (!max_error || !within || !out) return -1;
  const wq_psets_settings lim = settings ? *settings : wq_psets_settings{20, 1200, 1200, nullptr, 0};

  nu_pnt_set* chain = nullptr;
  int count = 0;
  if (!copyChain(n, sets, &chain, &count)) return 1;
  const int hard = nu_psets_hard_count(count, chain, nullptr);
  nu_ffb* ffb = nu_ffb_create();
  if (!ffb) {
    // The chain is not yet attached to an engine here, so it must be freed directly; the failures
    // after it is attached go through release.
    freeChain(chain);
    return 1;
  }
  nu_ffb_init(ffb, x, hard, lim.maxu, lim.maxv, 0, 0);
  ffb->nset = count;
  ffb->sets = chain;
  int st = nu_ffb_psrf_srf_init(ffb, psrf, S, side_flags);
  if (!st) st = nu_ffb_project_for_uv(ffb);
  if (!st) st = nu_ffb_log_hard_data(ffb);
  if (st) return release(&ffb, st);

  double dev[2] = {0.0, 0.0};
  int passed = 0;
  // The size test runs before the fit, so a refinement that reaches the limit ends the loop with
  // the surface as refined, not fitted again.
  for (int i = 0; i < lim.passes && !passed && roomToGrow(ffb, lim); ++i) {
    if ((st = nu_ffb_refine_point_sample(ffb)) != 0 || (st = nu_ffb_fit_srf(ffb)) != 0 ||
        (st = nu_ffb_check_fit(ffb, &passed, dev)) != 0)
      return release(&ffb, st);
    // The last pass skips refinement because no fit would follow to use the new spans.
    if (!passed && i < lim.passes - 1 && (st = nu_ffb_srf_refine(ffb)) != 0) return release(&ffb, st);
  }
  *max_error = dev[0];
  *within = passed;
  *out = ffb->srf;
  // The surface is detached before cleanup because it now belongs to the caller.
  ffb->srf = nullptr;
  return release(&ffb, 0);
}
