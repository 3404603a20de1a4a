// Least-squares refit to several surfaces: S's sides sampled along the
// neighbours' edges, boundary pairs by the compatible curve fitter, the
// Coons surface as parameter and starting surface, and the point-set fit.

#include "nurbs/brep/neighbour_refit.h"

#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/brep/surface_set_fit.h"
#include "nurbs/cci/surface_set_fit_internal.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/surfaces/boundary_spline_fits.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <cmath>

namespace {

constexpr double kSmoothing = 0.001;
constexpr int kOffsets = 6;
constexpr int kRounds = 20;
constexpr int kSpans = 100;

// Every side has pieces with arrays and codes >= 0, and no two
// neighbourless pieces in a row.
bool sidesUsable(const int* pieces, nu_surface** const* neighbours, int* const* codes)
{
  for (int k = 0; k < 4; ++k) {
    if (pieces[k] < 1 || !neighbours[k] || !codes[k]) return false;
    for (int j = 0; j < pieces[k]; ++j) {
      if (codes[k][j] < 0) return false;
      // Only adjacent pieces of the same side are compared; for 3 pieces the pairs are (0, 1) and
      // (1, 2), and j + 1 < pieces[k] keeps the last read in range.
      if (j + 1 < pieces[k] && !neighbours[k][j] && !neighbours[k][j + 1]) return false;
    }
  }
  return true;
}

// Holds the splines, surfaces, interior points and point sets as the refit makes them, so each
// early return frees what exists by then. All members start null or zero, because the destructor
// also runs over those not yet filled.
struct Owned {
  nu_spline* B[4] = {};
  nu_surface* P = nullptr;
  nu_surface* E = nullptr;
  int icount = 0;
  double** interior = nullptr;
  nu_set_psets sets{};
  ~Owned()
  {
    for (nu_spline*& bs : B) nu_db_bs(&bs);
    nu_db_srf(&P);
    nu_db_srf(&E);
    nu_dal_pdps(&interior, icount, 3);
    nu_set_psets_free(&sets);
  }
};

}  // namespace

int nu_srf_lsq_refit_to_srfs(nu_surface* S, const int* pieces, nu_surface** const* neighbours, int* const* codes,
                             double dt, double at, nu_surface* hint, double* errors, nu_surface** out)
{
  if (!S || !pieces || !neighbours || !codes || !out || !errors) return 1;
  if (!sidesUsable(pieces, neighbours, codes)) return 1;
  if (hint && (hint->poleu || hint->polev)) return 1;
  // Replaced before rho is formed, so a zero or negative dt never reaches the square root.
  if (dt < NU_tol_dist) dt = 1000 * NU_tol_dist;
  if (at < NU_tol_dist) at = 0.017;
  // rho grows as the tolerance shrinks: dt = 0.01 gives 5, dt = 0.0001 gives 50.
  const double rho = 0.5 / std::sqrt(dt);

  nu_side_samples sides(pieces);
  Owned own;
  if (!sides.allocate()) return 2;
  for (int k = 0; k < 4; ++k) {
    // Sides 0 and 2 run along u and so take the u degree.
    own.B[k] = hint ? nu_srf_boundary_bs(hint, k) : nu_set_fit_start_spline(k == 0 || k == 2 ? S->mu : S->mv);
    if (!own.B[k]) return 3;
  }
  if (nu_refit_sides_sample(codes, sides.cornerPts, S, sides.pieces, neighbours, dt, kOffsets, sides.cornerNmls,
                            sides.counts, sides.pts, sides.nmls, sides.ocounts, sides.offs) != 0)
    return 2;
  if (nu_refit_bnd_pairs_fit(sides.pieces, dt, sides.cornerNmls, sides.counts, sides.pts, sides.nmls, own.B) != 0)
    return 3;
  // Sides are numbered round the rectangle, but each pair is passed with the lower parameter
  // first: v-min with v-max, then u-min (3) with u-max (1).
  nu_spline* bu[2] = {own.B[0], own.B[2]};
  nu_spline* bv[2] = {own.B[3], own.B[1]};
  own.P = nu_srf_2bsu_2bsv(bu, bv);
  if (!own.P) return 4;
  // The copy must precede the extension: E keeps its edges where the boundary splines put them, so
  // the junction points can be located on them further down, while P is extended by the fraction
  // 0.5.
  own.E = nu_srf_copy(own.P, nullptr);
  if (!own.E) return 4;
  nu_srf_extend_fract(own.P, 0.5);

  if (nu_srf_sample_grid(S, nullptr, rho, 1, &own.icount, &own.interior, nullptr) != 0 || own.icount < 1) return 5;
  const nu_lsq_set_tol tol{dt, dt, dt, at, at, at};
  if (nu_set_psets_build(sides.pieces, sides.counts, sides.pts, sides.nmls, sides.ocounts, sides.offs,
                         sides.cornerPts, sides.cornerNmls, 1, &own.icount, &own.interior, &tol, &own.sets) != 0)
    return 6;
  // The last set holds the junction points; the loop gives the angle tolerance only to the sets
  // before it.
  const int last = own.sets.nset - 1;
  for (int s = 0; s < last; ++s) own.sets.atol[s] = at;
  if (nu_srf_bnd_pts_uv(own.sets.juv, own.E, own.sets.n[last], own.sets.jpts, dt) != 0) return 7;

  int held[4] = {0, 0, 0, 0};
  const int ctrl[5] = {kRounds, kSpans, kSpans, 0, 0};
  int pass = 0;
  const int st = nu_srf_from_psets_and_uv(own.sets.nset, own.sets.n, own.sets.pts, own.sets.nrm, own.sets.uv,
                                          own.sets.dtol, own.sets.atol, nullptr, kSmoothing, own.P, own.E, held, ctrl,
                                          errors, &pass, out);
  // Success needs a surface too: a zero status with a null *out still gives 8.
  return st == 0 && *out ? 0 : 8;
}
