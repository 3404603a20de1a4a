/*
 * Builds surfaces from chains of sampled points by running a fitting engine through fixed steps:
 * load the sets, find parameters, log the hard conditions, then loop over fit, check and refine.
 * The refit entry point samples an existing surface into such a chain, makes an empty starting
 * surface from its boundary knots and hands both to the chain fitter. Ownership of the chain moves
 * along that path, so each exit must know whether the engine already holds it.
 */
#include "nurbs/brep/point_set_surfaces.h"

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/brep/face_from_boundary_fit.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/point_set.h"
#include "nurbs/surfaces/surface_fit_knots.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBispanLimit = 3000;

// Widened before multiplying, since the product of two large int span counts could overflow.
long long bispans(const nu_ffb* ffb) { return static_cast<long long>(ffb->nu) * ffb->nv; }

void freeChain(nu_pnt_set* sets)
{
  while (sets) {
    nu_pnt_set* s = sets;
    // The link is read first because the record is gone after the free.
    sets = s->next;
    nu_free_pnt_set(&s);
  }
}

// Cleans up; the first failure wins, a failing clean-up is -20.
int finish(nu_ffb** ffb, int status)
{
  // Clean-up runs on success and failure alike; a status of 911 stays 911 even if clean-up also
  // fails.
  const int c = nu_ffb_cleanup(ffb);
  return status != 0 ? status : c != 0 ? -20 : 0;
}

// ---- the simple-knot refit -------------------------------------------------

// The tensor product of knot splines after the v-min and u-min boundaries.
nu_surface* startingSurface(nu_surface* srf, int mode)
{
  // Boundary 0 supplies the u knots and boundary 3 the v knots.
  nu_spline* bu = nu_srf_boundary_bs(srf, 0);
  nu_spline* bv = nu_srf_boundary_bs(srf, 3);
  nu_spline* ku = bu ? nu_knot_bs_from_boundary(bu, bu->m, mode == 1) : nullptr;
  nu_spline* kv = bv ? nu_knot_bs_from_boundary(bv, bv->m, mode == 1) : nullptr;
  nu_surface* S = nu_srf_zero_from_knot_bs(ku, kv);
  nu_db_bs(&bu);
  nu_db_bs(&bv);
  nu_db_bs(&ku);
  nu_db_bs(&kv);
  return S;
}

}  // namespace

int nu_psets_hard_count(int n, const nu_pnt_set* sets, int* count)
{
  // Starts at 1, so a single set of 4 points with both tolerances below NU_tol_mach gives 1 + 4 +
  // 4 = 9.
  int hard = 1;
  for (const nu_pnt_set* s = sets; s && n > 0; s = s->next, --n) {
    if (s->dtol < NU_tol_mach) hard += s->n;
    if (s->atol < NU_tol_mach) hard += s->n;
  }
  if (count) *count = hard;
  return hard;
}

int nu_srf_from_psets_uv(int n, nu_pnt_set* sets, double x, nu_surface* psrf, nu_surface* S, int* held,
                         const nu_psets_limits* limits, double* dist, int* accepted, nu_surface** out)
{
  if (dist) *dist = -1.0;
  if (accepted) *accepted = 0;
  if (out) *out = nullptr;
  if (!dist || !accepted || !out) {
    freeChain(sets);
    return 1;
  }
  const nu_psets_limits lim = limits ? *limits : nu_psets_limits{20, kBispanLimit, kBispanLimit, 0, 0};
  const int hard = nu_psets_hard_count(n, sets, nullptr);

  nu_ffb* ffb = nu_ffb_create();
  if (!ffb) {
    freeChain(sets);
    return 1;
  }
  nu_ffb_init(ffb, x, hard, lim.maxu, lim.maxv, lim.modeu, lim.modev);
  ffb->nset = n;
  // From here the engine holds the chain, so later exits go through finish and must not call
  // freeChain as well.
  ffb->sets = sets;
  int st = nu_ffb_psrf_srf_init(ffb, psrf, S, held);
  if (!st) st = nu_ffb_project_for_uv(ffb);
  if (!st) st = nu_ffb_log_hard_data(ffb);
  if (st) return finish(&ffb, st);
  if (bispans(ffb) >= kBispanLimit) return finish(&ffb, -9);

  double dev[2] = {-1.0, -1.0};
  int passed = 0;
  // Limits are tested only before a round: with maxu 100, halving 60 u spans to 120 ends the loop
  // without another fit.
  for (int i = 0; i < lim.iterations && bispans(ffb) < kBispanLimit && ffb->nu <= lim.maxu &&
                  ffb->nv <= lim.maxv && !passed;
       ++i) {
    if (nu_check_abort()) return finish(&ffb, 911);
    // Only a negative result is an error here, whereas the other steps fail on any non-zero
    // status.
    if ((st = nu_ffb_refine_point_sample(ffb)) < 0) return finish(&ffb, st);
    if ((st = nu_ffb_fit_srf(ffb)) != 0) return finish(&ffb, st);
    if (lim.iterations > 1 && (st = nu_ffb_check_fit(ffb, &passed, dev)) != 0) return finish(&ffb, st);
    // The last permitted round skips refinement, as no fit would follow it.
    if (!passed && i < lim.iterations - 1 && (st = nu_ffb_srf_refine(ffb)) != 0) return finish(&ffb, st);
  }
  *dist = dev[0];
  *accepted = passed;
  *out = ffb->srf;
  // Detached so that clean-up cannot free the surface just handed to the caller.
  ffb->srf = nullptr;
  return finish(&ffb, 0);
}

int nu_srf_lsq_refit_to_srf_skn(nu_surface* srf, double tol, int knot_mode, int corner, nu_surface** out)
{
  if (out) *out = nullptr;
  if (!srf || !out || srf->dim != 3 || srf->poleu || srf->polev) return 1;
  if (tol < NU_tol_dist) tol = 1000.0 * NU_tol_dist;
  // Sampling grows as the tolerance shrinks: 0.01 gives 5, and a quarter of that tolerance gives
  // 10.
  const double density = 0.5 / std::sqrt(tol);

  int count = 0;
  double **pts = nullptr, **uv = nullptr;
  if (nu_generatePointsOnSurface(srf, density, 0, &count, &pts, &uv) != 0 || count <= 0) {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&uv, count, 2);
    return 2;
  }
  double **cp = nullptr, **cn = nullptr, **cuv = nullptr;
  nu_pnt_set* chain = nu_bld_pnt_set(count, pts, nullptr, uv, 1.0, tol, 0.0, 1.0);
  int sets = chain ? 1 : 0;
  // Corners are optional: if generating them or building their set fails, the refit goes on with
  // the sampled points alone.
  if (chain && corner && nu_generate_pnts_on_corners(srf, &cp, &cn, &cuv) == 0) {
    if (nu_pnt_set* c = nu_bld_pnt_set(4, cp, cn, cuv, 1.0, 0.0, 0.0, 1.0)) {
      nu_add_pnt_set(c, &chain);
      ++sets;
    }
  }
  // The sets copied the parameters; the engine frees those copies.
  nu_dal_pdps(&uv, count, 2);
  nu_dal_pdps(&cuv, 4, 2);

  int status = chain ? 0 : 3;
  nu_surface* start = chain ? startingSurface(srf, knot_mode) : nullptr;
  if (chain && !start) status = 3;
  if (!status) {
    const int mode = knot_mode == 1 ? 1 : 0;
    const nu_psets_limits limits{20, 100, 100, mode, mode};
    double dist = -1.0;
    int accepted = 0;
    // The verdict in accepted is not consulted, so status 0 means a surface was produced, not that
    // it met tol.
    if (nu_srf_from_psets_uv(sets, chain, 1.0, nullptr, start, nullptr, &limits, &dist, &accepted, out) != 0 ||
        !*out)
      status = 3;
  } else {
    // Reached only when the fitter was not called; after a call the chain is already consumed.
    freeChain(chain);
  }
  nu_db_srf(&start);
  // The point and normal lists are released only now because the sets refer to them throughout the
  // fit.
  nu_dal_pdps(&pts, count, 3);
  nu_dal_pdps(&cp, 4, 3);
  nu_dal_pdps(&cn, 4, 3);
  return status;
}
