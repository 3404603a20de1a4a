// Least-squares fit to a set of surfaces: sides, boundary splines by
// spans, interior grids and point sets for the point-set surface fitter.

#include "nurbs/brep/surface_set_fit.h"

#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/cci/side_sampling.h"
#include "nurbs/cci/surface_set_fit_internal.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/surfaces/boundary_spline_fits.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_extension.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSmoothing = 0.001;
constexpr int kRounds = 20;
constexpr int kOffsets = 6;


// --- input checks -------------------------------------------------------------

// Every side has pieces, its arrays, and no two neighbourless pieces in a row.
bool sideDescriptionUsable(const int* pieces, nu_surface** const* neighbours, int* const* codes)
{
  if (!pieces) return !neighbours && !codes;
  if (!neighbours || !codes) return false;
  for (int k = 0; k < 4; ++k) {
    if (pieces[k] < 1 || !neighbours[k] || !codes[k]) return false;
    // Neighbours {null, S, null} pass, while {S, null, null} are refused for the last two.
    for (int j = 0; j + 1 < pieces[k]; ++j)
      if (!neighbours[k][j] && !neighbours[k][j + 1]) return false;
  }
  return true;
}

// The value is replaced, not clamped: one just under NU_tol_dist ends about 1000 times larger than
// one equal to it, which stays as it is. Zero and negative values are raised too, which the
// division by the root of d0 in the fit relies on.
void raiseDistance(double* d)
{
  if (*d < NU_tol_dist) *d = 1000 * NU_tol_dist;
}

void raiseAngle(double* a)
{
  if (*a < NU_tol_dist) *a = 0.017;
}

// --- per-call storage -----------------------------------------------------------

struct Interior {
  std::vector<int> counts;
  std::vector<double**> lists;
  explicit Interior(int n) : counts(static_cast<std::size_t>(n), 0), lists(static_cast<std::size_t>(n), nullptr) {}
  ~Interior()
  {
    for (std::size_t i = 0; i < lists.size(); ++i) nu_dal_pdps(&lists[i], counts[i], 3);
  }
};

// Holds what the fit builds, so that every early return frees it. In the fit it is destroyed after
// Interior, which is declared later; this works because freeing the sets releases the arrays and
// parameters but leaves the point lists alone.
struct Owned {
  nu_spline* coarse[4] = {};
  nu_curve* sides[4] = {};
  nu_surface* P = nullptr;
  nu_surface* E = nullptr;
  nu_set_psets sets{};
  ~Owned()
  {
    for (nu_spline*& bs : coarse) nu_db_bs(&bs);
    for (nu_curve*& c : sides) {
      nu_ob* ob = O(c);
      if (ob) nu_delete(&ob);
      c = nullptr;
    }
    nu_db_srf(&P);
    nu_db_srf(&E);
    nu_set_psets_free(&sets);
  }
};

// The degree of side k's starting spline.
int sideDegree(const nu_surface* hint, const nu_surface* S1, int k)
{
  // Sides 0 and 2 run in u and take mu, sides 1 and 3 take mv. The hint wins over the single
  // surface; with neither the 0 makes nu_set_fit_start_spline choose degree 3.
  const nu_surface* from = hint ? hint : S1;
  return from ? (k == 0 || k == 2 ? from->mu : from->mv) : 0;
}

void zeroControlPoints(nu_surface* srf)
{
  for (nu_snode* row = srf->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext)
      if (n->Pw) std::fill_n(n->Pw, nu_srf_width(srf), 0.0);
}

// The knot after (before) the end of a direction.
double knotBeside(const nu_surface* s, bool u, bool atMax)
{
  const nu_snode* n = atMax ? s->noden : s->node0;
  const double end = *nu_snode_knot(n, u);
  // Walks past all knots equal to the end, so a multiple end knot does not give a span of length
  // zero. When no other knot exists the end itself comes back, and the extension computed from it
  // is zero.
  for (const nu_snode* c = n; c; c = atMax ? nu_snode_prev(c, u) : nu_snode_next(c, u))
    if (*nu_snode_knot(c, u) != end) return *nu_snode_knot(c, u);
  return end;
}

void edgeUV(const nu_srf_box& b, int e, double s, double* uv)
{
  // s is used directly as u or v, so it must be a parameter of a boundary spline that keeps the
  // surface's own parameter along that edge.
  uv[0] = e == 0 || e == 2 ? s : e == 1 ? b.u1 : b.u0;
  uv[1] = e == 1 || e == 3 ? s : e == 0 ? b.v0 : b.v1;
}

}  // namespace

// --- shared operations ----------------------------------------------------------

nu_spline* nu_set_fit_start_spline(int m)
{
  nu_spline* bs = nu_bld_bs_kn(3, nullptr, nullptr, 0, m < 2 ? 3 : m, 1, 0, 0, 1);
  if (!bs) return nullptr;
  // The points are only placeholders: nu_bnd_pairs_fit replaces these splines' shape in place.
  // They are zeroed so that no uninitialised coordinates enter the fit.
  for (nu_cnode* c = bs->node0; c; c = c->next)
    if (c->Pw) std::fill_n(c->Pw, 3, 0.0);
  bs->form = 0;
  return bs;
}

void nu_srf_set_bnd_row(nu_surface* srf, int k, const nu_spline* bs)
{
  if (!srf || !bs || k < 0 || k > 3) return;
  // A direction has spans plus degree control points, so with nu = 4 and mu = 3 the u-max column
  // has index 6. Boundaries 0 and 3 both start at node0 and differ only in the direction walked.
  nu_snode* n = k == 1 ? nu_snd_ij(srf, srf->nu + srf->mu - 1, 0) : k == 2 ? nu_snd_ij(srf, 0, srf->nv + srf->mv - 1)
                                                                           : srf->node0;
  const bool alongU = k == 0 || k == 2;
  const nu_cnode* c = bs->node0;
  for (int i = 0; i < bs->n + bs->m && c && n; ++i, c = c->next, n = alongU ? n->unext : n->vnext)
    std::copy(c->Pw, c->Pw + 3, n->Pw);
}

int nu_srfs_sample_interior(nu_surface** srfs, int n, double d, int interior, int* counts, double*** lists)
{
  // All slots are cleared before any sampling, so that after a failure at surface i those beyond i
  // are already empty and the clean-up below need only run up to i.
  for (int i = 0; i < n; ++i) {
    counts[i] = 0;
    lists[i] = nullptr;
  }
  for (int i = 0; i < n; ++i) {
    // A grid that succeeds but yields no point counts as a failure too, and its list is freed with
    // the others.
    if (nu_srf_sample_grid(srfs[i], nullptr, d, interior, &counts[i], &lists[i], nullptr) != 0 || counts[i] < 1) {
      for (int j = 0; j <= i; ++j) {
        nu_dal_pdps(&lists[j], counts[j], 3);
        counts[j] = 0;
      }
      return 1;
    }
  }
  return 0;
}

int nu_set_psets_build(const int* pieces, int* const* counts, double*** const* pts, double*** const* nmls,
                       int* const* ocounts, double*** const* offs, double* const* corner_pts,
                       double* const* corner_nmls, int ninterior, const int* icounts, double** const* ilists,
                       const nu_lsq_set_tol* tol, nu_set_psets* out)
{
  *out = nu_set_psets{};
  // Counts the sets before allocating, so a piece without samples returns with nothing to free.
  // Four sides of one piece each, two offset rows and one interior list give 4 + 2 + 1 + 1 = 8
  // sets.
  int npieces = 0, noffsets = 0;
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < pieces[k]; ++j) {
      if (counts[k][j] < 1) return 1;
      ++npieces;
      if (ocounts[k][j] > 0 && offs[k][j]) ++noffsets;
    }
  const int nset = npieces + noffsets + ninterior + 1;
  out->n = nu_set_fit_zeroed<int>(nset);
  out->pts = nu_set_fit_zeroed<double**>(nset);
  out->nrm = nu_set_fit_zeroed<double**>(nset);
  out->uv = nu_set_fit_zeroed<double**>(nset);
  out->dtol = nu_set_fit_zeroed<double>(nset);
  out->atol = nu_set_fit_zeroed<double>(nset);
  out->jpts = nu_set_fit_zeroed<double*>(npieces);
  out->jnml = nu_set_fit_zeroed<double*>(npieces);
  out->juv = nu_al_pdps(npieces, 2);
  // The sizes are stored before the allocations are checked, because nu_set_psets_free reads them
  // from the record when one has failed.
  out->nset = nset;
  out->njunction = npieces;
  if (!out->n || !out->pts || !out->nrm || !out->uv || !out->dtol || !out->atol || !out->jpts || !out->jnml ||
      !out->juv) {
    nu_set_psets_free(out);
    return 1;
  }
  // Corner at which each side starts in its own direction: side 2 runs from u-min along v-max and
  // so starts at corner 3, while sides 0 and 3 share corner 0. Corner 2 starts no side.
  static const int kStartCorner[4] = {0, 1, 3, 0};
  int s = 0, junction = 0;
  // Fills slot s of the parallel arrays and moves on. Only pointers are stored, so the sample
  // lists must outlive the sets.
  auto add = [&](int count, double** p, double** nrm, double d, double a) {
    out->n[s] = count;
    out->pts[s] = p;
    out->nrm[s] = nrm;
    out->dtol[s] = d;
    out->atol[s] = a;
    ++s;
  };
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < pieces[k]; ++j) {
      add(counts[k][j], pts[k][j], nmls[k][j], tol->d1, tol->a1);
      // This condition must stay the same as the one in the counting loop above; otherwise more
      // sets could be added than the arrays have room for.
      if (ocounts[k][j] > 0 && offs[k][j]) add(ocounts[k][j], offs[k][j], nullptr, tol->d2, 1.0);
      if (j == 0) {
        out->jpts[junction] = corner_pts[kStartCorner[k]];
        out->jnml[junction] = corner_nmls[kStartCorner[k]];
      } else {
        out->jpts[junction] = pts[k][j][0];
        double** before = nmls[k][j - 1];
        out->jnml[junction] = nmls[k][j] ? nmls[k][j][0] : before ? before[counts[k][j - 1] - 1] : nullptr;
      }
      ++junction;
    }
  for (int i = 0; i < ninterior; ++i) add(icounts[i], ilists[i], nullptr, tol->d0, 1.0);
  // The junction set has to come last: the fit finds it at nset - 1 to fill in its parameters.
  add(npieces, out->jpts, out->jnml, 0.0, 0.0);
  out->uv[s - 1] = out->juv;
  if (s != nset) {
    nu_set_psets_free(out);
    return 1;
  }
  return 0;
}

// Each release is given its array's size, so the sizes are read first and cleared last. It also
// runs on a record still all zero, when the fit stops before the sets are built.
void nu_set_psets_free(nu_set_psets* sets)
{
  const int nset = sets->nset, npieces = sets->njunction;
  nu_set_fit_release(&sets->n, nset);
  nu_set_fit_release(&sets->pts, nset);
  nu_set_fit_release(&sets->nrm, nset);
  nu_set_fit_release(&sets->uv, nset);
  nu_set_fit_release(&sets->dtol, nset);
  nu_set_fit_release(&sets->atol, nset);
  nu_set_fit_release(&sets->jpts, npieces);
  nu_set_fit_release(&sets->jnml, npieces);
  nu_dal_pdps(&sets->juv, npieces, 2);
  sets->nset = sets->njunction = 0;
}

int nu_srf_bnd_pts_uv(double** uv, nu_surface* srf, int count, double* const* pts, double tol)
{
  if (!srf || !uv || !pts) return 1;
  nu_spline* B[4] = {};
  for (int e = 0; e < 4; ++e) B[e] = nu_srf_boundary_bs(srf, e);
  const nu_srf_box box = nu_srf_domain(srf);
  int result = 0;
  for (int i = 0; i < count && result == 0; ++i) {
    // A point counts as failed until an edge accepts it, and the first failed point ends the loop
    // with the later slots of uv unwritten. A corner point lies on two edges and gets the
    // lower-numbered one: (u-max, v-min) is found on edge 0.
    result = 1;
    for (int e = 0; e < 4; ++e) {
      double s = 0.0;
      if (B[e] && nu_bs_pt_on_check(B[e], pts[i], tol, &s, nullptr, nullptr)) {
        edgeUV(box, e, s, uv[i]);
        result = 0;
        break;
      }
    }
  }
  for (nu_spline*& bs : B) nu_db_bs(&bs);
  return result;
}

void nu_srf_extend_fract(nu_surface* srf, double f)
{
  if (!srf) return;
  // The end knot is read anew before each extension, since the previous one may have changed the
  // grid. With u knots 0, 0.5, 1 and f = 0.5, u-min moves to 0 - 0.5 * 0.5 = -0.25 and u-max to
  // 1.25.
  double a = *srf->node0->u;
  nu_srf_xtd_u_left(srf, a - f * (knotBeside(srf, true, false) - a));
  a = *srf->noden->u;
  nu_srf_xtd_u_right(srf, a + f * (a - knotBeside(srf, true, true)));
  a = *srf->node0->v;
  nu_srf_xtd_v_down(srf, a - f * (knotBeside(srf, false, false) - a));
  a = *srf->noden->v;
  nu_srf_xtd_v_up(srf, a + f * (a - knotBeside(srf, false, true)));
}

// --- the fit ----------------------------------------------------------------------

int nu_srf_lsq_fit_to_srf_set_spans(int n, nu_surface** srfs, double* const* corners, const int* pieces,
                                    nu_surface** const* neighbours, int* const* codes, nu_lsq_set_tol* tol,
                                    nu_surface* hint, double* errors, nu_surface** out, int max_u, int max_v)
{
  if (n < 1 || !srfs || !out || !tol || !errors) return 1;
  for (int i = 0; i < n; ++i)
    if (!srfs[i]) return 1;
  if (n > 1 && !corners) return 1;
  if (!sideDescriptionUsable(pieces, neighbours, codes)) return 1;
  if (hint && (hint->poleu || hint->polev)) return 1;

  raiseDistance(&tol->d0);
  raiseAngle(&tol->a0);
  raiseDistance(&tol->d1);
  raiseAngle(&tol->a1);
  raiseDistance(&tol->d2);
  raiseAngle(&tol->a2);
  nu_surface* S1 = n == 1 ? srfs[0] : nullptr;
  // Density of the interior samples, growing as the tolerance shrinks: d0 = 0.0001 gives 0.5 /
  // 0.01 = 50, and a quarter of that tolerance gives 100. It must follow the raising of d0.
  const double rho = 0.5 / std::sqrt(tol->d0);

  nu_side_samples sides(pieces);
  Owned own;
  if (!sides.allocate()) return 2;
  // Only a set of several surfaces needs its sides chained; for a single one own.sides stays null
  // and the sampler gets S1 instead.
  if (n > 1 && nu_srfs_chain_boundary(corners, sides.cornerPts, n, srfs, tol->d0, sides.cornerNmls, own.sides) != 0)
    return 2;
  if (nu_set_sides_sample(codes, sides.cornerPts, S1, own.sides, sides.pieces, neighbours, tol->d1, kOffsets,
                          sides.cornerNmls, sides.counts, sides.pts, sides.nmls, sides.ocounts, sides.offs) != 0)
    return 2;

  for (int k = 0; k < 4; ++k)
    if (!(own.coarse[k] = nu_set_fit_start_spline(sideDegree(hint, S1, k)))) return 3;
  // The coarse splines fitted here supply the knots of the starting surface E and the first shape
  // of the fine splines below.
  if (nu_bnd_pairs_fit(sides.cornerNmls, sides.pieces, tol->d1, tol->a1, sides.counts, sides.pts, sides.nmls, max_u,
                       max_v, own.coarse) != 0)
    return 3;
  {
    // The fine splines start as copies of the coarse ones and are fitted to a tenth of the
    // distance and half the angle tolerance, with more spans allowed: a limit of 100 becomes 310.
    // The Coons surface P through them carries the parameters, so it should follow the samples
    // more closely than the fit itself has to.
    nu_spline* fine[4] = {};
    bool copied = true;
    // The copy stands before the && so that it is made for each side even after one has failed.
    for (int k = 0; k < 4; ++k) copied = (fine[k] = nu_bs_copy(own.coarse[k], nullptr, nullptr)) && copied;
    if (copied)
      nu_bnd_pairs_fit(sides.cornerNmls, sides.pieces, 0.1 * tol->d1, 0.5 * tol->a1, sides.counts, sides.pts,
                       sides.nmls, 3 * max_u + 10, 3 * max_v + 10, fine);
    nu_spline* bu[2] = {fine[0], fine[2]};
    // The v pair is given as u-min, then u-max, hence side 3 before side 1.
    nu_spline* bv[2] = {fine[3], fine[1]};
    own.P = copied ? nu_srf_2bsu_2bsv(bu, bv) : nullptr;
    for (nu_spline*& bs : fine) nu_db_bs(&bs);
  }
  if (!own.P) return 4;
  // One spline per direction is enough, because opposite sides were fitted on one knot vector.
  // Zeroing E leaves only its degrees and knots, plus the boundary rows set below.
  own.E = nu_bld_srf_uv_bs(3, own.coarse[0], own.coarse[1]);
  if (!own.E) return 4;
  zeroControlPoints(own.E);
  // A pair whose coarse splines have already reached the span limit is held, and its control
  // points are copied into E as the fixed boundary. With max_u = 100, a side 0 of 100 spans holds
  // sides 0 and 2. One test serves both, since they share their knots.
  int held[4] = {own.coarse[0]->n >= max_u ? 1 : 0, own.coarse[1]->n >= max_v ? 1 : 0, 0, 0};
  held[2] = held[0];
  held[3] = held[1];
  for (int k = 0; k < 4; ++k)
    if (held[k]) nu_srf_set_bnd_row(own.E, k, own.coarse[k]);

  Interior interior(n);
  if (nu_srfs_sample_interior(srfs, n, rho, 1, interior.counts.data(), interior.lists.data()) != 0) return 5;
  if (nu_set_psets_build(sides.pieces, sides.counts, sides.pts, sides.nmls, sides.ocounts, sides.offs, sides.cornerPts,
                         sides.cornerNmls, n, interior.counts.data(), interior.lists.data(), tol, &own.sets) != 0)
    return 6;
  const int last = own.sets.nset - 1;
  // The junction parameters must be found before P is extended: afterwards the junctions would lie
  // inside P and no longer on its edges. The result is tested after the extension, which does no
  // harm because P belongs to own.
  const int found = nu_srf_bnd_pts_uv(own.sets.juv, own.P, own.sets.n[last], own.sets.jpts, tol->d1);
  nu_srf_extend_fract(own.P, 0.5);
  if (found != 0) return 7;

  const int ctrl[5] = {kRounds, max_u, max_v, 0, 0};
  int pass = 0;
  const int st = nu_srf_from_psets_and_uv_retro(own.sets.nset, own.sets.n, own.sets.pts, own.sets.nrm, own.sets.uv,
                                                own.sets.dtol, own.sets.atol, nullptr, kSmoothing, own.P, own.E, held,
                                                ctrl, errors, &pass, out);
  // A zero status without a surface counts as a failure as well.
  return st == 0 && *out ? 0 : 8;
}

int nu_srf_lsq_fit_to_srf_set(int n, nu_surface** srfs, double* const* corners, const int* pieces,
                              nu_surface** const* neighbours, int* const* codes, nu_lsq_set_tol* tol,
                              nu_surface* hint, double* errors, nu_surface** out)
{
  return nu_srf_lsq_fit_to_srf_set_spans(n, srfs, corners, pieces, neighbours, codes, tol, hint, errors, out, 100,
                                         100);
}
