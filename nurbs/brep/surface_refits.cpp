/*
 * Fits new spline surfaces to existing surfaces, chains of surfaces, offset surfaces or rows of
 * points. One route works from the boundaries inward: it fits four boundary splines, spans them
 * with a Coons surface and then fits the interior points with all four edge rows held. The other
 * collects samples, corners and seam edges as point sets with their own tolerances and fits them
 * together from a starting surface with no edge held. Both pass their tolerance through
 * refitTolerance first and take the sampling density from the result. Edges and Lists own the
 * temporary splines and arrays, so early returns release them.
 */
#include "nurbs/brep/surface_refits.h"

#include "nurbs/brep/face_from_boundary_drivers.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/compatible_lsq_fitting.h"
#include "nurbs/curves/degree_change.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/knot_compatibility.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/surfaces/boundary_surfaces.h"
#include "nurbs/surfaces/node_access.h"
#include "nurbs/surfaces/surface_copy.h"
#include "nurbs/surfaces/surface_fit_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_sampling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double kSmoothing = 0.001;
constexpr int kRounds = 20, kSpans = 100;
int kHeld[4] = {1, 1, 1, 1};  // every edge keeps its boundary row

// The result stays well above zero even for a zero or negative tol, which the densities computed
// as a constant over sqrt(tol) depend on.
double refitTolerance(double tol) { return tol < NU_tol_dist ? 1000.0 * NU_tol_dist : tol; }
bool singular(const nu_surface* s) { return s->poleu != 0 || s->polev != 0; }


// Four boundary splines, destroyed with the record.
struct Edges {
  nu_spline* B[4] = {nullptr, nullptr, nullptr, nullptr};
  Edges() = default;
  explicit Edges(nu_surface* s)
  {
    for (int k = 0; k < 4; ++k) B[k] = nu_srf_boundary_bs(s, k);
  }
  // A boundary that could not be extracted leaves a null entry, so this has to be asked before the
  // four splines are used together.
  bool complete() const { return B[0] && B[1] && B[2] && B[3]; }
  ~Edges()
  {
    for (nu_spline*& b : B) nu_db_bs(&b);
  }
  Edges(const Edges&) = delete;
  Edges& operator=(const Edges&) = delete;
};

// Point, parameter and normal lists of one set, freed with the record.
struct Lists {
  // Must equal the number of rows allocated, because the destructor passes it on when it frees the
  // three arrays.
  int count = 0;
  double** pts = nullptr;
  double** nrm = nullptr;
  double** uv = nullptr;
  Lists() = default;
  Lists(const Lists&) = delete;
  Lists& operator=(const Lists&) = delete;
  // The source gives up its pointers, so each array keeps a single owner when a vector of Lists
  // grows or a list is handed to a PointSets.
  Lists(Lists&& o) noexcept : count(o.count), pts(o.pts), nrm(o.nrm), uv(o.uv) { o.pts = o.nrm = o.uv = nullptr; }
  ~Lists()
  {
    nu_dal_pdps(&pts, count, 3);
    nu_dal_pdps(&nrm, count, 3);
    nu_dal_pdps(&uv, count, 2);
  }
};

// The parallel arrays of the point-set fitter.
struct PointSets {
  // Owns the arrays that pts, nrm and uv below only point into. Growth of this vector moves the
  // Lists records but not their rows, so the borrowed pointers stay valid until the record is
  // destroyed.
  std::vector<Lists> sets;
  std::vector<int> n;
  std::vector<double**> pts, nrm, uv;
  std::vector<double> dtol, atol, frac;
  void add(Lists&& l, double d, double a, bool normals)
  {
    n.push_back(l.count);
    pts.push_back(l.pts);
    nrm.push_back(normals ? l.nrm : nullptr);
    uv.push_back(l.uv);
    dtol.push_back(d);
    atol.push_back(a);
    frac.push_back(1.0);
    // Has to come last: the move clears the pointers in l that the lines above copy.
    sets.push_back(std::move(l));
  }
  // 0 with *out, else 1.
  int fit(nu_surface* psrf, nu_surface* start, int* held, int mode, nu_surface** out)
  {
    const int ctrl[5] = {kRounds, kSpans, kSpans, mode, mode};
    double d[2];
    int pass = 0;
    const int st = nu_srf_from_psets_and_uv(static_cast<int>(n.size()), n.data(), pts.data(), nrm.data(), uv.data(),
                                            dtol.data(), atol.data(), frac.data(), kSmoothing, psrf, start, held,
                                            ctrl, d, &pass, out);
    // A zero status without a surface counts as failure, so callers need to test only this result.
    // The distances in d and the pass flag are not consulted.
    return st == 0 && *out ? 0 : 1;
  }
};

// The corners (u-min, v-min), (u-max, v-min), (u-min, v-max), (u-max,
// v-max) with unit normals, moved by D's value along them when given.
bool corners(nu_surface* S, nu_surface* D, Lists* l)
{
  if (nu_generate_pnts_on_corners(S, &l->pts, &l->nrm, &l->uv) != 0) return false;
  // Set only after the sampler succeeds, so a failed call leaves the list's count at 0.
  l->count = 4;
  if (D)
    for (int k = 0; k < 4; ++k) {
      double s[4] = {0, 0, 0, 0};
      nu_eval2_0(l->uv[k][0], l->uv[k][1], O(D), s);
      for (int x = 0; x < 3; ++x) l->pts[k][x] += s[0] * l->nrm[k][x];
    }
  return true;
}

// The seam edges of a surface closed in u (edges 1 and 3) or else in v
// (edges 0 and 2) as two sets; false when one cannot be sampled.
bool seamSets(nu_surface* S, nu_surface* D, double density, double tol, bool normals, PointSets* sets)
{
  // With formu 0 the edges 0 and 2 are taken without a look at formv, so callers establish that
  // the surface is closed before they call. A surface closed both ways contributes edges 1 and 3
  // only.
  const bool closedU = S->formu >= 1;
  for (int k : closedU ? std::vector<int>{1, 3} : std::vector<int>{0, 2}) {
    Lists l;
    if (nu_srf_sample_offset_edge(S, k, D, density, &l.count, &l.pts, &l.nrm, &l.uv) != 0 || l.count <= 0)
      return false;
    sets->add(std::move(l), tol, 0.01, normals);
  }
  return true;
}

// The knot spline of a boundary for the simple-knot refit: degree 1
// becomes 2.
nu_spline* refitKnots(nu_surface* S, int edge, int mode)
{
  nu_spline* b = nu_srf_boundary_bs(S, edge);
  nu_spline* k = b ? nu_knot_bs_from_boundary(b, std::max(b->m, 2), mode == 1) : nullptr;
  nu_db_bs(&b);
  return k;
}

// ---- boundaries first ---------------------------------------------------

// The starting patch of the boundaries-first fits: a pooled bi-Bezier
// patch of the degrees on [0, 1] x [0, 1].
nu_surface* defaultStart(int mu, int mv)
{
  // The patch belongs to the pool and goes back through nu_ret_bi_Bez, unlike a caller's start
  // surface, which is destroyed with nu_db_srf.
  nu_surface* s = nu_get_bi_Bez(mu, mv, 0, 0, 3);
  if (!s) return nullptr;
  const nu_srf_box d = nu_srf_domain(s);
  if (d.u0 != 0.0 || d.u1 != 1.0) nu_srf_chv_lnu(s, 0.0, 1.0);
  if (d.v0 != 0.0 || d.v1 != 1.0) nu_srf_chv_lnv(s, 0.0, 1.0);
  // Puts every control point at the origin, so the start does not depend on what the pooled record
  // held.
  for (nu_snode* row = s->node0; row; row = row->vnext)
    for (nu_snode* n = row; n; n = n->unext)
      if (n->Pw) std::fill(n->Pw, n->Pw + 3, 0.0);
  return s;
}

// Degree 1 becomes 3, while 2 and above stay as they are.
int degreeOrCubic(int m) { return m < 2 ? 3 : m; }

// The Coons surface of boundaries fitted to the targets, or null with
// *status 3 (boundary fit) or 4 (no surface).
nu_surface* coonsStart(nu_surface* start, nu_spline* const T[4], double tol, const int* keep, int* status)
{
  // The fit writes into these extracted splines, and the Coons surface is built from them; the
  // record destroys them on every return.
  Edges S(start);
  if (!S.complete() || nu_srf_lsq_fit_bnd_pairs(S.B, T, tol, keep) != 0) {
    *status = 3;
    return nullptr;
  }
  // Edges 0 and 2 run in u at v min and v max, edges 3 and 1 run in v at u min and u max. Listing
  // 3 before 1 puts both pairs in the order low side, high side.
  nu_spline* bu[2] = {S.B[0], S.B[2]};
  nu_spline* bv[2] = {S.B[3], S.B[1]};
  nu_surface* Q = nu_srf_2bsu_2bsv(bu, bv);
  if (!Q) *status = 4;
  return Q;
}

// Interior samples of every surface, concatenated into one list.
bool interiorSamples(int n, nu_surface* const* S, double density, std::vector<Lists>* each, Lists* all)
{
  // The total is known only after every surface has been sampled, so the lists are kept in each
  // and copied afterwards. With 4 and 6 samples the joint list has 10 rows and the second surface
  // starts at row 4.
  int total = 0;
  for (int i = 0; i < n; ++i) {
    Lists l;
    if (nu_srf_sample_grid(S[i], nullptr, density, 1, &l.count, &l.pts, nullptr) != 0 || l.count <= 0) return false;
    total += l.count;
    each->push_back(std::move(l));
  }
  all->pts = nu_al_pdps(total, 3);
  if (!all->pts) return false;
  all->count = total;
  int q = 0;
  for (const Lists& l : *each)
    for (int k = 0; k < l.count; ++k, ++q) nu_V_copy(l.pts[k], all->pts[q], 3);
  return true;
}

// Validates the in/out start: 1 when a given one is unsuitable.
bool suitableStart(const nu_surface* R)
{
  // No start at all is acceptable, since the default patch then serves. A given one needs degree 2
  // or more both ways, no weights, no poles and three coordinates.
  return !R || (R->mu >= 2 && R->mv >= 2 && !nu_srf_rational(R) && !singular(R) && R->dim == 3);
}

// The boundaries-first fit of a chain (n surfaces, boundaries T) or one
// surface. The start is the caller's *R or the default patch.
int boundariesFirst(int n, nu_surface* const* S, nu_spline* const T[4], double tol, nu_surface** R, const int* keep,
                    int mu, int mv, bool asSets)
{
  // Remembered because *R is cleared during the work: success destroys this surface and puts the
  // result in its place, failure puts it back unchanged in *R. The caller therefore owns whatever
  // *R holds on return.
  nu_surface* given = *R;
  *R = nullptr;
  nu_surface* start = given ? given : defaultStart(mu, mv);
  if (!start) {
    *R = given;
    return 1;
  }
  // The single exit once a start exists. It releases the start in the way that fits its origin,
  // and because start and given are the same surface when the caller supplied one, just one of the
  // two is released.
  const auto done = [&](int status, nu_surface* result) {
    if (status == 0) {
      if (given) nu_db_srf(&given);
      else nu_ret_bi_Bez(&start);
      *R = result;
    } else {
      nu_db_srf(&result);
      if (given) *R = given;
      else nu_ret_bi_Bez(&start);
    }
    return status;
  };
  int status = 0;
  nu_surface* Q = coonsStart(start, T, tol, keep, &status);
  if (!Q) return done(status, nullptr);
  // The error of a chord falls with the square of the step, hence the square root: tol 0.01 gives
  // density 5 and tol 0.0001 gives 50.
  const double density = 0.5 / std::sqrt(tol);
  nu_surface* result = nullptr;
  if (asSets) {
    PointSets sets;
    for (int i = 0; i < n && status == 0; ++i) {
      Lists l;
      // No parameters are requested: they would belong to S[i] and not to Q, which spans the whole
      // chain. A failed sample sets status 5, which ends the loop and skips the fit.
      if (nu_srf_sample_grid(S[i], nullptr, density, 1, &l.count, &l.pts, nullptr) != 0 || l.count <= 0) status = 5;
      else sets.add(std::move(l), tol, 0.001745, false);
    }
    if (status == 0 && sets.fit(Q, Q, kHeld, 0, &result) != 0) status = 6;
  } else {
    std::vector<Lists> each;
    Lists all;
    if (!interiorSamples(n, S, density, &each, &all)) status = 5;
    else if (nu_srf_from_pts_and_psrf(all.count, all.pts, tol, 1.0, kSmoothing, Q, kHeld, &result) != 0 || !result)
      status = 6;
  }
  // Q is finished with whether or not the fit succeeded; only result goes on to done.
  nu_db_srf(&Q);
  return done(status, result);
}

// The chain's default degrees: the first's (3 below 2), raised by the
// others'.
void chainDegrees(int n, nu_surface* const* S, int* mu, int* mv)
{
  *mu = degreeOrCubic(S[0]->mu);
  *mv = degreeOrCubic(S[0]->mv);
  // Only the first surface's degree goes through the cubic rule: degrees 1, 2, 4 give 4, degrees
  // 1, 2 give 3, and degrees 2, 1 give 2.
  for (int i = 1; i < n; ++i) {
    *mu = std::max(*mu, S[i]->mu);
    *mv = std::max(*mv, S[i]->mv);
  }
}

int chainFit(int n, nu_surface* const* S, double tol, nu_surface** R, const int* keep, bool asSets)
{
  if (!S || n < 1 || !R) return 1;
  for (int i = 0; i < n; ++i)
    if (!S[i] || singular(S[i]) || S[i]->dim != 3) return 1;
  if (!suitableStart(*R)) return 1;
  for (int i = 0; i + 1 < n; ++i)
    if (!nu_srf_pair_adjacent_u(S[i], S[i + 1], tol)) return 2;
  // Comes after the adjacency test, which uses the caller's own value: with tol 0 the corners must
  // coincide exactly although the fit runs at the raised tolerance.
  tol = refitTolerance(tol);
  nu_spline* T[4] = {nullptr, nullptr, nullptr, nullptr};
  // On failure the callee has already destroyed any splines it built, so returning here leaves
  // nothing behind.
  if (nu_srf_chain_boundaries(n, S, T) != 0) return 3;
  int mu = 3, mv = 3;
  chainDegrees(n, S, &mu, &mv);
  const int st = boundariesFirst(n, S, T, tol, R, keep, mu, mv, asSets);
  for (nu_spline*& b : T) nu_db_bs(&b);
  return st;
}

// ---- edge samples -------------------------------------------------------

int edgeSamples(nu_surface* S, int k, nu_surface* D, double d, int* count, double*** pts, double*** nrm,
                double*** uv)
{
  if (count) *count = 0;
  if (pts) *pts = nullptr;
  if (nrm) *nrm = nullptr;
  if (uv) *uv = nullptr;
  // An edge number outside 0 to 3, or a call that asks for no list, still returns 0 with a count
  // of 0. That is why seamSets checks the count as well as the status.
  if (k < 0 || k > 3 || (!pts && !nrm && !uv) || !count) return 0;
  nu_spline* b = nu_srf_boundary_bs(S, k);
  if (!b) return -1;
  std::vector<int> counts(static_cast<std::size_t>(b->n + 1), 0);
  const int spans = nu_bs_span_sample_counts(counts.data(), b, d);
  std::vector<double> t{*b->node0->t};
  int s = 0;
  for (nu_cnode* c = b->node0; c != b->noden && c->next && s < spans; c = c->next) {
    const double a = *c->t, e = *c->next->t;
    // Repeated knots give empty intervals. They are skipped without advancing s, which keeps
    // counts in step with the non-empty spans.
    if (!(e > a)) continue;
    const int n = counts[static_cast<std::size_t>(s++)];
    // Each span adds its points after the start, since that start is already in t from the span
    // before. The last one is e itself, free of rounding: span [0, 1] with n = 4 adds 0.25, 0.5,
    // 0.75 and 1, and spans with counts 4 and 2 give 7 parameters in all.
    for (int j = 1; j <= n; ++j) t.push_back(j == n ? e : a + (e - a) * j / n);
  }
  nu_db_bs(&b);
  const int total = static_cast<int>(t.size());
  Lists l;
  l.count = total;
  l.pts = nu_al_pdps(total, 3);
  l.nrm = nu_al_pdps(total, 3);
  l.uv = nu_al_pdps(total, 2);
  if (!l.pts || !l.nrm || !l.uv) return -1;
  const nu_srf_box dom = nu_srf_domain(S);
  for (int q = 0; q < total; ++q) {
    // Edges 0 and 2 vary u with v fixed at its lower or upper limit; edges 1 and 3 vary v with u
    // fixed at its upper or lower limit.
    const bool alongU = k == 0 || k == 2;
    const double u = alongU ? t[static_cast<std::size_t>(q)] : k == 1 ? dom.u1 : dom.u0;
    const double v = alongU ? (k == 0 ? dom.v0 : dom.v1) : t[static_cast<std::size_t>(q)];
    l.uv[q][0] = u;
    l.uv[q][1] = v;
    if (nu_eval2_0normal(u, v, O(S), 1, l.pts[q], l.nrm[q]) < 0) nu_eval2_0(u, v, O(S), l.pts[q]);
    if (D) {
      double sv[4] = {0, 0, 0, 0};
      nu_eval2_0(u, v, O(D), sv);
      for (int x = 0; x < 3; ++x) l.pts[q][x] += sv[0] * l.nrm[q][x];
    }
  }
  *count = total;
  // Swapping hands the requested lists to the caller, who must free them, and leaves nulls in l. A
  // list that was not requested stays in l and is freed with it.
  if (pts) std::swap(*pts, l.pts);
  if (nrm) std::swap(*nrm, l.nrm);
  if (uv) std::swap(*uv, l.uv);
  return 0;
}

}  // namespace

int nu_srf_sample_offset_grid(double*** pts, double*** uv, nu_surface* S, nu_surface* D, double d, int interior,
                              int* count)
{
  if (!D) return nu_srf_sample_grid(S, nullptr, d, interior, count, pts, uv);
  double** par = nullptr;
  // The parameters are needed here even when the caller passes no uv, because every sample is
  // evaluated again to get its normal.
  const int left = nu_srf_sample_grid(S, nullptr, d, interior, count, pts, &par);
  if (left < 0) return left;
  for (int q = 0; q < *count; ++q) {
    double P[3], N[3], s[4] = {0, 0, 0, 0};
    // A sample whose normal cannot be computed keeps the unshifted point from the grid.
    if (nu_eval2_0normal(par[q][0], par[q][1], O(S), 1, P, N) < 0) continue;
    nu_eval2_0(par[q][0], par[q][1], O(D), s);
    // Moves along the unit normal by D's first component: a value of 0.5 with normal (0, 0, 1)
    // raises z by 0.5.
    for (int x = 0; x < 3; ++x) (*pts)[q][x] = P[x] + s[0] * N[x];
  }
  // The parameter list has exactly one taker: the caller when uv was given, otherwise it is freed
  // here.
  if (uv) *uv = par;
  else nu_dal_pdps(&par, *count, 2);
  return left;
}

int nu_srf_sample_edge(nu_surface* S, int k, double d, int* count, double*** pts, double*** nrm, double*** uv)
{
  return edgeSamples(S, k, nullptr, d, count, pts, nrm, uv);
}

int nu_srf_sample_offset_edge(nu_surface* S, int k, nu_surface* D, double d, int* count, double*** pts,
                              double*** nrm, double*** uv)
{
  return edgeSamples(S, k, D, d, count, pts, nrm, uv);
}

// Handles opposite edges as pairs, 0 with 2 and then 1 with 3, because the Coons surface needs the
// two splines of a pair to be compatible. With keep = {1, 0, 0, 0}, edge 2 is fitted alone and
// then matched to edge 0, while 1 and 3 are fitted together. A pair with both edges kept is left
// untouched. Splines already changed stay changed when a later pair fails.
int nu_srf_lsq_fit_bnd_pairs(nu_spline* B[4], nu_spline* const T[4], double tol, const int* keep)
{
  for (int k = 0; k < 2; ++k) {
    const bool a = keep && keep[k] > 0, b = keep && keep[k + 2] > 0;
    int st = 0;
    if (!a && !b) {
      nu_spline* ins[2] = {T[k], T[k + 2]};
      nu_spline* outs[2] = {B[k], B[k + 2]};
      st = nu_bs_cmp_lsq_fit_bs(2, ins, tol, 3, outs);
    } else if (a != b) {
      const int fit = a ? k + 2 : k, kept = a ? k : k + 2;
      nu_spline* ins[1] = {T[fit]};
      nu_spline* outs[1] = {B[fit]};
      st = nu_bs_cmp_lsq_fit_bs(1, ins, tol, 3, outs);
      if (!st) st = nu_bs_compat(B[kept], B[fit]);
    }
    if (st) return 1;
  }
  return 0;
}

int nu_srf_same_domain(const nu_surface* a, const nu_surface* b)
{
  if (!a || !b) return 0;
  const nu_srf_box p = nu_srf_domain(a), q = nu_srf_domain(b);
  return std::fabs(p.u0 - q.u0) <= NU_tol_knot && std::fabs(p.u1 - q.u1) <= NU_tol_knot &&
         std::fabs(p.v0 - q.v0) <= NU_tol_knot && std::fabs(p.v1 - q.v1) <= NU_tol_knot;
}

// Compares the first coordinate of the control points instead of sampling; B-spline basis
// functions sum to one, so equal coefficients mean a constant value. A null surface counts as
// constant, which lets the offset fit treat a missing distance surface as no offset.
int nu_srf_is_constant(const nu_surface* s)
{
  if (!s) return 1;
  const nu_snode* first = s->node0;
  if (!first || !first->Pw) return 1;
  for (const nu_snode* row = s->node0; row; row = row->vnext)
    for (const nu_snode* n = row; n; n = n->unext)
      if (n->Pw && std::fabs(n->Pw[0] - first->Pw[0]) > NU_tol_dist) return 0;
  return 1;
}

// Compares only the ends of a's u-max side with those of b's u-min side, v min to v min and v max
// to v max. What lies between the corners is not examined, and a neighbour running the other way
// in v is refused.
int nu_srf_pair_adjacent_u(nu_surface* a, nu_surface* b, double tol)
{
  if (!a || !b) return 0;
  const nu_srf_box p = nu_srf_domain(a), q = nu_srf_domain(b);
  double A0[3], A1[3], B0[3], B1[3];
  nu_eval2_0(p.u1, p.v0, O(a), A0);
  nu_eval2_0(p.u1, p.v1, O(a), A1);
  nu_eval2_0(q.u0, q.v0, O(b), B0);
  nu_eval2_0(q.u0, q.v1, O(b), B1);
  return nu_v_dist(A0, B0, 3) <= tol && nu_v_dist(A1, B1, 3) <= tol;
}

// May replace *a or *b, so other pointers to the old spline become invalid. Degrees 2 and 4 end as
// 4 and 4.
int nu_bs_pair_same_degree(nu_spline** a, nu_spline** b)
{
  if (!a || !b || !*a || !*b) return 1;
  while ((*a)->m != (*b)->m) {
    nu_spline** low = (*a)->m < (*b)->m ? a : b;
    nu_spline* up = nu_bs_deg_up(*low);
    if (!up) return 1;
    // The old spline goes only after its replacement exists, so after a failed elevation both
    // pointers still refer to live splines.
    nu_db_bs(low);
    *low = up;
  }
  return 0;
}

int nu_srf_chain_boundaries(int n, nu_surface* const* S, nu_spline* B[4])
{
  // Cleared first so that fail can run over all four entries at whatever stage the work stops.
  for (int k = 0; k < 4; ++k) B[k] = nullptr;
  const auto fail = [&] {
    for (int k = 0; k < 4; ++k) nu_db_bs(&B[k]);
    return 1;
  };
  if (n < 1 || !S) return 1;
  // The edges along u run through the whole chain, so each is joined piece by piece from every
  // surface. The edges across it exist only at the chain's ends: 3 comes from the first surface
  // and 1 from the last.
  for (int k : {0, 2}) {
    B[k] = nu_srf_boundary_bs(S[0], k);
    if (!B[k]) return fail();
    for (int i = 1; i < n; ++i) {
      nu_spline* next = nu_srf_boundary_bs(S[i], k);
      if (!next || nu_bs_pair_same_degree(&B[k], &next) != 0) {
        nu_db_bs(&next);
        return fail();
      }
      nu_bs_align(B[k], next);
      if (nu_bs_merge(B[k], &next) != 0) {
        nu_db_bs(&next);
        return fail();
      }
      // B[k] now carries the joined curve; whatever the merge left in next is released before the
      // next surface.
      nu_db_bs(&next);
    }
  }
  B[3] = nu_srf_boundary_bs(S[0], 3);
  B[1] = nu_srf_boundary_bs(S[n - 1], 1);
  if (!B[1] || !B[3] || nu_bs_pair_same_degree(&B[3], &B[1]) != 0) return fail();
  return 0;
}

// Leaves out the first and last row and both ends of the others, since those points already shape
// the boundary splines. Counts 5, 4, 6, 5 give 2 + 4 = 6 points. The array holds borrowed
// pointers, so the caller frees the array alone and not the points. Null means either that no
// interior point exists or that allocation failed.
double** nu_opsets_interior_pts(int n, const int* counts, double*** rows, int* count)
{
  if (count) *count = 0;
  if (!counts || !rows || !count) return nullptr;
  int total = 0;
  for (int i = 1; i + 1 < n; ++i) total += std::max(0, counts[i] - 2);
  if (total <= 0) return nullptr;
  double** out = static_cast<double**>(nu_al_mem(sizeof(double*) * static_cast<std::size_t>(total)));
  if (!out) return nullptr;
  int q = 0;
  for (int i = 1; i + 1 < n; ++i)
    for (int k = 1; k + 1 < counts[i]; ++k) out[q++] = rows[i][k];
  *count = total;
  return out;
}

int nu_srf_lsq_fit_to_surface(nu_surface* T, double tol, nu_surface** R, const int* keep)
{
  if (!T || singular(T) || T->dim != 3 || !R || !suitableStart(*R)) return 1;
  tol = refitTolerance(tol);
  Edges targets(T);
  if (!targets.complete()) return 1;
  // One surface is treated as a chain of length one, with its own four edges as the boundary
  // targets.
  nu_surface* const one[1] = {T};
  return boundariesFirst(1, one, targets.B, tol, R, keep, degreeOrCubic(T->mu), degreeOrCubic(T->mv), false);
}

int nu_srf_lsq_fit_to_srf(nu_surface* T, double tol, nu_surface** R, const int* keep)
{
  return nu_srf_lsq_fit_to_surface(T, tol, R, keep);
}

int nu_srf_lsq_fit_to_srf_pair(nu_surface* const S[2], double tol, nu_surface** R, const int* keep)
{
  // A pair has its samples joined into one list, whereas the list form keeps one point set per
  // surface.
  return chainFit(2, S, tol, R, keep, false);
}

int nu_srf_lsq_fit_to_srf_list(int n, nu_surface* const* S, double tol, nu_surface** R, const int* keep)
{
  return chainFit(n, S, tol, R, keep, true);
}

int nu_srf_lsq_fit_opsets(int n, const int* counts, double*** rows, double* const* NC, double tol,
                          nu_surface* tmpl, nu_surface** out)
{
  if (out) *out = nullptr;
  if (n < 2 || !counts || !rows || !out || (tmpl && singular(tmpl))) return 1;
  for (int i = 0; i < n; ++i)
    if (counts[i] < 2 || !rows[i]) return 1;
  tol = refitTolerance(tol);
  Edges S;
  for (int k = 0; k < 4; ++k)
    S.B[k] = tmpl ? nu_srf_boundary_bs(tmpl, k) : nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 1, 0, 0, 1);
  if (!S.complete()) return 1;

  // Rows 0 and n-1 (edges 0 and 2), then the rows' first and last points
  // (edges 3 and 1), each pair on one knot vector.
  std::vector<double*> firsts, lasts;
  for (int i = 0; i < n; ++i) {
    firsts.push_back(rows[i][0]);
    lasts.push_back(rows[i][counts[i] - 1]);
  }
  const auto fitPair = [&](int a, int b, const int* np, double** p0, double** p1, int c0, int c1, int c2, int c3) {
    double** pts[2] = {p0, p1};
    int kind[2] = {2, 2};
    int* kinds[2] = {kind, kind};
    double* e0[2] = {NC ? NC[c0] : nullptr, NC ? NC[c1] : nullptr};
    double* e1[2] = {NC ? NC[c2] : nullptr, NC ? NC[c3] : nullptr};
    double** ends[2] = {e0, e1};
    nu_spline* outs[2] = {S.B[a], S.B[b]};
    return nu_bs_cmp_lsq_fit_psets(2, np, pts, NC ? kinds : nullptr, NC ? ends : nullptr, tol, outs);
  };
  const int rowCounts[2] = {counts[0], counts[n - 1]}, sideCounts[2] = {n, n};
  // NC goes round the corners: 0 and 1 are the start and end of the first row, 2 and 3 the end and
  // start of the last. The last row therefore takes 3 before 2, and the side curves below use 0, 3
  // and 1, 2, so two boundaries meeting at a corner read the same entry.
  if (fitPair(0, 2, rowCounts, rows[0], rows[n - 1], 0, 1, 3, 2) != 0) return 2;
  if (fitPair(3, 1, sideCounts, firsts.data(), lasts.data(), 0, 3, 1, 2) != 0) return 2;
  nu_spline* bu[2] = {S.B[0], S.B[2]};
  nu_spline* bv[2] = {S.B[3], S.B[1]};
  nu_surface* Q = nu_srf_2bsu_2bsv(bu, bv);
  if (!Q) return 3;
  int count = 0;
  double** inner = nu_opsets_interior_pts(n, counts, rows, &count);
  int status = 0;
  // With only two rows there is no interior point; the fit is then called with count 0 and a null
  // list, and Q carries the shape.
  if (nu_srf_from_pts_and_psrf(count, inner, tol, 1.0, kSmoothing, Q, kHeld, out) != 0 || !*out) status = 4;
  if (inner) nu_dal_mem(reinterpret_cast<void**>(&inner), sizeof(double*) * static_cast<std::size_t>(count));
  nu_db_srf(&Q);
  return status;
}

int nu_srf_lsq_refit_to_surface_skn(nu_surface* srf, double tol, int knot_mode, int corner, nu_surface** out)
{
  if (out) *out = nullptr;
  if (!srf || !out || singular(srf) || srf->dim != 3) return 1;
  tol = refitTolerance(tol);
  const double density = 0.5 / std::sqrt(tol);
  PointSets sets;
  Lists samples;
  if (nu_srf_sample_grid(srf, nullptr, density, 0, &samples.count, &samples.pts, &samples.uv) != 0 ||
      samples.count <= 0)
    return 2;
  sets.add(std::move(samples), tol, 1.0, false);
  // The corners enter as a set of their own with zero tolerances and their normals, apart from the
  // grid samples, which carry tol and no normals.
  if (corner) {
    Lists c;
    if (!corners(srf, nullptr, &c)) return 2;
    sets.add(std::move(c), 0.0, 0.0, true);
  }
  nu_spline* e0 = nu_srf_boundary_bs(srf, 0);
  nu_spline* e3 = nu_srf_boundary_bs(srf, 3);
  // One closed boundary is enough, since edge 0 shows closure in u and edge 3 closure in v.
  const bool closed = (e0 && nu_get_form_bs(e0) >= 1) || (e3 && nu_get_form_bs(e3) >= 1);
  nu_db_bs(&e0);
  nu_db_bs(&e3);
  if (closed && !seamSets(srf, nullptr, density, tol, true, &sets)) return 2;

  nu_spline* ku = refitKnots(srf, 0, knot_mode);
  nu_spline* kv = refitKnots(srf, 3, knot_mode);
  // The start supplies the knots and degrees for the fit; the two knot splines are released right
  // after it is built.
  nu_surface* start = nu_srf_zero_from_knot_bs(ku, kv);
  nu_db_bs(&ku);
  nu_db_bs(&kv);
  // No edge is held, so the boundary rows are free to move with the rest. A start that could not
  // be built is reported as 3, like a failed fit.
  int status = start ? sets.fit(nullptr, start, nullptr, knot_mode == 1 ? 1 : 0, out) : 1;
  nu_db_srf(&start);
  return status ? 3 : 0;
}

int nu_srf_lsq_offset_to_srf(nu_surface* S, nu_surface* D, double tol, nu_surface* R0, nu_surface** out)
{
  if (out) *out = nullptr;
  if (!S || !R0 || !out || singular(S) || S->dim != 3) return 1;
  // The same (u, v) is evaluated on S and D and then handed to the fit that starts from R0, so all
  // three must share one domain.
  if ((D && !nu_srf_same_domain(D, S)) || !nu_srf_same_domain(R0, S)) return 1;
  tol = refitTolerance(tol);
  const double density = 1.0 / std::sqrt(tol);
  PointSets sets;
  Lists samples;
  if (nu_srf_sample_offset_grid(&samples.pts, &samples.uv, S, D, density, 0, &samples.count) != 0 ||
      samples.count <= 0)
    return 2;
  sets.add(std::move(samples), tol, 1.0, false);
  // A constant distance leaves the normals of S valid for the offset surface, while a varying one
  // tilts them. This flag therefore decides whether corner and seam normals take part in the fit.
  const bool constant = nu_srf_is_constant(D) != 0;
  Lists c;
  if (!corners(S, D, &c)) return 2;
  sets.add(std::move(c), 0.0, constant ? 0.0 : 1.0, constant);
  if ((S->formu >= 1 || S->formv >= 1) && !seamSets(S, D, density, tol, constant, &sets)) return 2;
  // R0 only starts the fit and remains the caller's; the result comes back through out.
  return sets.fit(nullptr, R0, nullptr, 0, out) ? 3 : 0;
}
