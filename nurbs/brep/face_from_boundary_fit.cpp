/*
 * Fits the record's surface to its samples by least squares, checks the result, refines the knots
 * where samples failed and finally wraps the surface in faces. The check is the link between
 * rounds: it raises the weights of samples that are too far off, which the normal fit then uses,
 * and fills the per-bispan failure counts and bins from which the refinement picks spans to split.
 * Those arrays are indexed j * nu + i and match the current knots, so the refinement ends by
 * rebuilding the span data. Both fits build their conditions in a system that withSystem creates
 * and destroys.
 */
#include "nurbs/brep/face_from_boundary_fit.h"

#include "nurbs/brep/face_from_boundary.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/lsq_conditions.h"
#include "nurbs/project/lsq_surface_conditions.h"
#include "nurbs/surfaces/lsq_surface_smoothing.h"
#include "nurbs/surfaces/surface_knots.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

// Optional hook that cuts one face by one curve. It reports through its last argument how many
// faces it added, and must link them into the face's ring, because nu_ffb_face finds them there
// for the next curve. A return of -2 abandons the whole result.
nu_ffb_split_fn nu_ffb_face_splitter = nullptr;

namespace {

// The condition loops stop early on this status alone; another status from adding a single
// condition does not end the fit.
constexpr int kAbort = 911;

// A weight at or below machine tolerance switches a sample off: it adds no condition to a fit, and
// the check counts it as passed.
bool counts(double w) { return w > NU_tol_mach; }

double norm3(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// c must not overlap a or b, since its first entries are written while the inputs are still being
// read.
void cross3(const double* a, const double* b, double* c)
{
  c[0] = a[1] * b[2] - a[2] * b[1];
  c[1] = a[2] * b[0] - a[0] * b[2];
  c[2] = a[0] * b[1] - a[1] * b[0];
}

// Index of the bispan holding uv in the per-bispan arrays; -1 without spans.
int bispan(nu_ffb* ffb, const double* uv)
{
  // Direction 1 is u and 2 is v. With nu = 4, span i = 2 and j = 3 give index 14.
  const int i = nu_ffb_span(ffb, 1, uv[0]), j = nu_ffb_span(ffb, 2, uv[1]);
  if (i < 0 || j < 0) return -1;
  return j * ffb->nu + i;
}

// Samples counted in the bispan of uv, at least 1.
int samplesAround(nu_ffb* ffb, const double* uv)
{
  const int b = ffb->nsmp ? bispan(ffb, uv) : -1;
  return b >= 0 ? std::max(ffb->nsmp[b], 1) : 1;
}

// The twelfth of [a, b] holding x: 0 up to a + h, else k with
// a + k h < x <= a + (k + 1) h, clamped to 11.
int twelfth(double x, double a, double b)
{
  const double h = (b - a) / 12.0;
  // The negated test sends an empty or NaN width to bin 0 before it is used as a divisor. On [0,
  // 12] the width is 1, so x = 3 falls in bin 2 and x = 3.5 in bin 3.
  if (!(h > 0.0) || x <= a + h) return 0;
  const int k = static_cast<int>(std::ceil((x - a) / h)) - 1;
  return std::clamp(k, 0, 11);
}

// ---- Fit -----------------------------------------------------------------

// Soft conditions of one sample array: points, and the normals of
// boundary pieces and of point sets that test normals.
int addSamples(nu_ffb* ffb, nu_mvls* ls, int kind, nu_pnt_set* s)
{
  if (!s->uv || !s->pts) return 0;
  const bool set = kind == 3;
  int st = 0;
  for (int j = 0; j < s->n; ++j) {
    if (!counts(s->w[j]) || !s->pts[j]) continue;
    const int m = samplesAround(ffb, s->uv[j]);
    // A set without a distance tolerance gives no point conditions, but its normals are still
    // added by the second loop.
    if (set && !(s->dtol > NU_tol_mach)) break;
    // Samples crowded into one bispan are weighted down so that they do not outweigh sparse ones:
    // with w = 1, four samples get 0.5 each and a hundred get 0.1.
    const double e = s->w[j] / std::sqrt(static_cast<double>(m));
    nu_mvls_at_pt_s(ls, s->pts[j], 0, s->uv[j], e, &st);
    if (st == kAbort) return st;
    if (!set && s->nrm && s->nrm[j]) {
      nu_mvls_srf_N_s(ls, 0, s->uv[j], s->nrm[j], 10.0 * e, &st);
      if (st == kAbort) return st;
    }
  }
  if (!set || !s->nrm || !(s->atol > NU_tol_mach)) return 0;
  for (int j = 0; j < s->n; ++j) {
    if (!counts(s->w[j]) || !s->nrm[j]) continue;
    const int m = samplesAround(ffb, s->uv[j]);
    // Set normals scale with the set's own weight and the full count: w0 = 1 and four samples give
    // 2.5.
    nu_mvls_srf_N_s(ls, 0, s->uv[j], s->nrm[j], 10.0 * s->w0 / m, &st);
    if (st == kAbort) return st;
  }
  return 0;
}

int addHardData(nu_ffb* ffb, nu_mvls* ls)
{
  int st = 0;
  for (int i = 0; ffb->hpt && i < ffb->nhpt; ++i) {
    // Each hard record is five doubles, the parameters u and v followed by the point, or by the
    // normal in hnrm.
    const double* h = ffb->hpt + 5 * i;
    nu_mvls_at_pt_h(ls, h + 2, 0, h, &st);
    if (st == kAbort) return st;
  }
  for (int i = 0; ffb->hnrm && i < ffb->nhnrm; ++i) {
    const double* h = ffb->hnrm + 5 * i;
    nu_mvls_srf_N_h(ls, 0, h, h + 2, &st);
    if (st == kAbort) return st;
  }
  return 0;
}

// Fixed rows along the edges with positive row counts.
int fixRows(nu_ffb* ffb, nu_mvls* ls, bool onlyPositive)
{
  if (!ffb->rows) return 0;
  const int* r = ffb->rows;
  if (onlyPositive && r[0] <= 0 && r[1] <= 0 && r[2] <= 0 && r[3] <= 0) return 0;
  int st = 0;
  // Negative counts are passed as 0 here; fitSystem treats them separately as edge conditions.
  // Rows {2, 0, -1, 0} therefore fix two rows on the first edge and none on the others.
  nu_mvls_con_srf_bnd_1(ls, 0, std::max(r[0], 0), std::max(r[1], 0), std::max(r[2], 0), std::max(r[3], 0), &st);
  return st;
}

// Runs after the fixed rows and before any sample condition in both fits. A failure of the first
// two steps ends the fit, while smoothing ends it only on an abort.
int fixAndSmooth(nu_ffb* ffb, nu_mvls* ls)
{
  int st = 0;
  nu_mvls_eq_srf_form_pole(ls, 0, &st);
  if (st) return st;
  nu_mvls_fix(ls, &st);
  if (st) return st;
  if (ffb->smooth > 0.0) {
    nu_haze_srf_smooth(ls, 0, ffb->smooth, &st);
    if (st == kAbort) return st;
  }
  return 0;
}

int solve(nu_mvls* ls)
{
  int st = 0;
  nu_mvls_solve(ls, &st);
  // Announced only after a successful solve, when the surface has really been changed.
  if (st == 0) nu_mvls_objects_changed(ls);
  return st;
}

int fitSystem(nu_ffb* ffb, nu_mvls* ls)
{
  int st = fixRows(ffb, ls, true);
  if (st) return st;
  if ((st = fixAndSmooth(ffb, ls)) != 0) return st;
  nu_ffb_iter it;
  nu_ffb_iter_init(&it, ffb, 1, 1, 1);
  nu_pnt_set* s = nullptr;
  for (int kind; (kind = nu_ffb_iter_next(&it, &s, nullptr, nullptr)) != 0;)
    if ((st = addSamples(ffb, ls, kind, s)) != 0) return st;
  if ((st = addHardData(ffb, ls)) != 0) return st;
  // A negative row count ties one corner only: x = -1 turns off the soft edge samples, knots = 0
  // the knot conditions, and corner = 1 keeps the edge's first corner on psrf's normal line. With
  // all four counts negative each corner is tied once.
  for (int k = 0; ffb->rows && k < 4; ++k)
    if (ffb->rows[k] < 0 && (st = nu_ffb_edge_con(ls, ffb->psrf, 0, k, -1.0, 0, 1)) == kAbort) return st;
  return solve(ls);
}

// ---- Retro fit -------------------------------------------------------------

// The four domain corners of a surface.
void corners(const nu_surface* s, double c[4][2])
{
  const double u0 = *s->node0->u, v0 = *s->node0->v, u1 = *s->noden->u, v1 = *s->noden->v;
  // Row order, u running fastest. pinCorners indexes its nodes and control point indices in the
  // same order, so the three lists must change together.
  const double k[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  std::copy(&k[0][0], &k[0][0] + 8, &c[0][0]);
}

// Sets srf's four corner control points to psrf's corner points and fixes
// them.
int pinCorners(nu_ffb* ffb, nu_mvls* ls)
{
  nu_surface* s = ffb->srf;
  double c[4][2];
  corners(s, c);
  // Control point counts per direction: s->nu = 3 with s->mu = 2 gives 5, so the last index is 4.
  const int cu = s->nu + s->mu, cv = s->nv + s->mv;
  const int mx[4][2] = {{0, 0}, {cu - 1, 0}, {0, cv - 1}, {cu - 1, cv - 1}};
  nu_snode* row0 = s->node0;
  nu_snode* rown = row0;
  while (rown->vnext) rown = rown->vnext;
  nu_snode* nodes[4] = {row0, row0, rown, rown};
  for (int q = 1; q < 4; q += 2)
    while (nodes[q]->unext) nodes[q] = nodes[q]->unext;
  const bool rat = nu_srf_rational(s), hom = nu_srf_homogeneous(s);
  for (int q = 0; q < 4; ++q) {
    double P[4] = {0, 0, 0, 0};
    if (nu_eval2_0(c[q][0], c[q][1], O(ffb->psrf), P) < 0) return 2;
    double* Pw = nodes[q]->Pw;
    const double w = rat ? Pw[s->dim] : 1.0;
    // The existing weight is kept. Homogeneous storage wants coordinates multiplied by it, so a
    // coordinate 2 with weight 0.5 is stored as 1.
    for (int x = 0; x < s->dim && x < 3; ++x) Pw[x] = hom ? P[x] * w : P[x];
    int st = 0;
    nu_mvls_con_mx(ls, 0, mx[q], &st);
    if (st) return st;
  }
  return 0;
}

int retroSystem(nu_ffb* ffb, nu_mvls* ls)
{
  const int* r = ffb->rows;
  int st = fixRows(ffb, ls, false);
  if (st) return st;
  // Corners are pinned before fixAndSmooth, like the fixed rows, so that nu_mvls_fix sees them.
  if ((r[0] != 0 || r[1] != 0) && (st = pinCorners(ffb, ls)) != 0) return st;
  if ((st = fixAndSmooth(ffb, ls)) != 0) return st;

  double c[4][2];
  corners(ffb->srf, c);
  const int du[2] = {1, 0}, dv[2] = {0, 1};
  for (auto& t : c) {
    double P[3], Su[3], Sv[3];
    if (nu_eval2_1(t[0], t[1], O(ffb->psrf), P, Su, Sv) < 0) return 2;
    // A zero count in rows[0] makes the surface take psrf's u derivative at the four corners
    // exactly; rows[1] does the same for v.
    if (r[0] == 0) nu_mvls_hc_dp(ls, 1.0, Su, 0, t, du, &st);
    if (st == kAbort) return st;
    if (r[1] == 0) nu_mvls_hc_dp(ls, 1.0, Sv, 0, t, dv, &st);
    if (st == kAbort) return st;
  }
  // This fit walks the point sets only, so boundary samples have no part in it.
  for (nu_pnt_set* s = ffb->sets; s; s = s->next) {
    if (!s->uv || !s->pts) continue;
    for (int j = 0; s->dtol > NU_tol_mach && j < s->n; ++j) {
      if (!counts(s->w[j]) || !s->pts[j]) continue;
      nu_mvls_at_pt_s(ls, s->pts[j], 0, s->uv[j], s->w0, &st);
      if (st == kAbort) return st;
    }
    for (int j = 0; s->nrm && s->atol > NU_tol_mach && j < s->n; ++j) {
      if (!counts(s->w[j]) || !s->nrm[j]) continue;
      // psrf's derivatives moved along its normal until perpendicular to n.
      double P[3], Su[3], Sv[3], M[3];
      if (nu_eval2_1(s->uv[j][0], s->uv[j][1], O(ffb->psrf), P, Su, Sv) < 0) continue;
      cross3(Su, Sv, M);
      const double* n = s->nrm[j];
      const double q = M[0] * n[0] + M[1] * n[1] + M[2] * n[2];
      // The given normal lies in psrf's tangent plane here, so no shift along M can make the
      // derivatives perpendicular to it, and the division below would blow up.
      if (std::fabs(q) <= NU_tol_mach) continue;
      // Subtracting a * M cancels the part of Su along n. For Su = (1,0,0), Sv = (0,1,0) and n =
      // (0.6,0,0.8), M is (0,0,1), q = 0.8 and a = 0.75, so Tu = (1,0,-0.75) and its product with
      // n is 0.6 - 0.6 = 0.
      const double a = (Su[0] * n[0] + Su[1] * n[1] + Su[2] * n[2]) / q;
      const double b = (Sv[0] * n[0] + Sv[1] * n[1] + Sv[2] * n[2]) / q;
      double Tu[3], Tv[3];
      for (int x = 0; x < 3; ++x) {
        Tu[x] = Su[x] - a * M[x];
        Tv[x] = Sv[x] - b * M[x];
      }
      nu_mvls_sc_dp(ls, 1.0, Tu, 0, s->uv[j], du, 10.0 * s->w0, &st);
      if (st == kAbort) return st;
      nu_mvls_sc_dp(ls, 1.0, Tv, 0, s->uv[j], dv, 10.0 * s->w0, &st);
      if (st == kAbort) return st;
    }
  }
  return solve(ls);
}

// Creates the system for the surface, runs body on it and destroys it whatever body returns, so
// the builders can return early without releasing anything. A null system with status 0 is
// reported as 1.
template <typename Body>
int withSystem(nu_ffb* ffb, Body body)
{
  int st = 0;
  nu_mvls* ls = nu_mvls_ob(O(ffb->srf), 0, &st);
  if (!ls) return st ? st : 1;
  st = body(ls);
  int dropped = 0;
  nu_mvls_db(&ls, &dropped);
  return st;
}

// ---- Check ---------------------------------------------------------------

struct CheckState {
  // Largest values over the arrays of one check, D a distance and A the length of a cross product.
  // They start at 0, so a check that tests no sample reports 0, not -1.
  double D = 0.0, A = 0.0;
};

// Foot, unit normal and parameters of the sample's point on srf, from its
// stored parameters. When the projection fails, the surface point at the
// parameters it ends with (the stored ones at worst) stands in, so that
// the sample is judged by a distance no smaller than the true one.
bool project(nu_ffb* ffb, const double* P, const double* stored, double* uv, double* F, double* N)
{
  uv[0] = stored[0];
  uv[1] = stored[1];
  nu_surface* bound = ffb->psrf ? ffb->psrf : ffb->srf;
  if (nu_ffb_proj_pt(ffb->srf, bound, P, uv, F, N, 1) == 0) return true;
  const nu_surface* s = ffb->srf;
  uv[0] = std::clamp(uv[0], *s->node0->u, *s->noden->u);
  uv[1] = std::clamp(uv[1], *s->node0->v, *s->noden->v);
  if (nu_eval2_0normal(uv[0], uv[1], O(ffb->srf), 1, F, N) < 0) {
    nu_eval2_0(uv[0], uv[1], O(ffb->srf), F);
    N[0] = N[1] = N[2] = 0.0;
  }
  // Failures are booked in the bispan of the stored parameters, not where the failed projection
  // happened to end.
  uv[0] = stored[0];
  uv[1] = stored[1];
  return false;
}

// Tests one array; true when enough of its samples pass.
bool checkArray(nu_ffb* ffb, int kind, nu_pnt_set* s, CheckState& c)
{
  const bool set = kind == 3;
  const int n = s->n;
  const double f = set ? s->frac : 1.0;
  // (1 - f) n allowed failures; the allowance keeps 0.9 of 10 at one.
  const int allowed = std::max(static_cast<int>(std::floor((1.0 - f) * n + 1e-9)), 0);
  int passed = 0;
  for (int j = 0; j < n; ++j) {
    const bool angle = s->nrm && s->nrm[j] && (!set || s->atol > NU_tol_mach);
    const bool dist = !set || s->dtol > NU_tol_mach;
    // Samples that cannot be tested count as passed, so they do not use up the allowed failures.
    if (!counts(s->w[j]) || !s->uv || !s->pts || !s->pts[j] || (!angle && !dist)) {
      ++passed;
      continue;
    }
    double uv[2], F[3], N[3];
    project(ffb, s->pts[j], s->uv[j], uv, F, N);
    bool failN = false, failD = false;
    if (angle) {
      double X[3];
      cross3(N, s->nrm[j], X);
      // For unit vectors this is the sine of the angle between them, so atol is compared with a
      // sine; a normal and its opposite measure the same.
      const double a = norm3(X);
      failN = a > s->atol;
      c.A = std::max(c.A, a);
    }
    if (dist) {
      const double* P = s->pts[j];
      const double E[3] = {F[0] - P[0], F[1] - P[1], F[2] - P[2]};
      const double d = norm3(E);
      if (s->dev) s->dev[j] = E[0] * N[0] + E[1] * N[1] + E[2] * N[2];
      failD = d > s->dtol;
      // The factor builds up over rounds: a sample that fails twice goes from weight 1 to 25, and
      // the next normal fit pulls harder towards it.
      if (failD) s->w[j] *= 5.0;
      c.D = std::max(c.D, d);
    }
    if (!failN && !failD) {
      ++passed;
      continue;
    }
    if (failN && s->wn) s->wn[j] *= 5.0;
    const int b = bispan(ffb, uv);
    if (b >= 0) {
      ++ffb->nbad[b];
      if (failN) ++ffb->nbadn[b];
    }
    nu_ffb_mark_bins(ffb, uv);
  }
  // With 25 samples and a fraction of 0.9, 2.5 is cut to 2 allowed failures, so 23 must pass.
  return passed >= n - allowed;
}

// ---- Face ----------------------------------------------------------------

std::vector<nu_face*> ringOf(nu_face* first)
{
  std::vector<nu_face*> r;
  for (nu_face* g = first; g; g = g->next) {
    r.push_back(g);
    if (g->next == first) break;
  }
  return r;
}

}  // namespace

int nu_ffb_fit_srf(nu_ffb* ffb)
{
  if (!ffb || !ffb->srf) return 1;
  return withSystem(ffb, [&](nu_mvls* ls) { return fitSystem(ffb, ls); });
}

int nu_ffb_fit_srf_retro(nu_ffb* ffb)
{
  // retroSystem reads rows and psrf without testing them, so they are required here.
  if (!ffb || !ffb->srf || !ffb->rows || !ffb->psrf) return 1;
  return withSystem(ffb, [&](nu_mvls* ls) { return retroSystem(ffb, ls); });
}

int nu_ffb_check_fit(nu_ffb* ffb, int* pass, double* d)
{
  if (d) d[0] = d[1] = -1.0;
  if (pass) *pass = 0;
  if (!ffb || !ffb->srf || !ffb->nbad || !ffb->nbadn) return -1;
  const int cells = ffb->nu * ffb->nv;
  std::fill(ffb->nbad, ffb->nbad + cells, 0);
  std::fill(ffb->nbadn, ffb->nbadn + cells, 0);
  int ok = 1;
  CheckState c;
  nu_ffb_iter it;
  nu_ffb_iter_init(&it, ffb, 1, 1, 1);
  nu_pnt_set* s = nullptr;
  // Checking goes on after an array fails, because checkArray also raises weights and records the
  // failures the refinement needs.
  for (int kind; (kind = nu_ffb_iter_next(&it, &s, nullptr, nullptr)) != 0;)
    if (!checkArray(ffb, kind, s, c)) ok = 0;
  nu_ffb_count_bins(ffb);
  if (pass) *pass = ok;
  if (d) {
    d[0] = c.D;
    d[1] = c.A;
  }
  return 0;
}

void nu_ffb_mark_bins(nu_ffb* ffb, const double* uv)
{
  if (!ffb || !ffb->bins || !ffb->ku || !ffb->kv || !uv) return;
  const int i = nu_ffb_span(ffb, 1, uv[0]), j = nu_ffb_span(ffb, 2, uv[1]);
  if (i < 0 || j < 0) return;
  std::uint32_t& word = ffb->bins[j * ffb->nu + i];
  // Bits 0 to 11 hold the u twelfths and bits 12 to 23 the v twelfths. In the unit span, u = 0.3
  // sets bit 3 and v = 0.9 sets bit 22. Repeated hits in one twelfth leave the word unchanged.
  word |= 1u << twelfth(uv[0], ffb->ku[i], ffb->ku[i + 1]);
  word |= 1u << (12 + twelfth(uv[1], ffb->kv[j], ffb->kv[j + 1]));
}

void nu_ffb_count_bins(nu_ffb* ffb)
{
  if (!ffb || !ffb->bins) return;
  for (int q = 0; q < ffb->nu * ffb->nv; ++q) {
    std::uint32_t& word = ffb->bins[q];
    const auto cu = static_cast<std::uint32_t>(std::popcount(word & 0xFFFu));
    const auto cv = static_cast<std::uint32_t>(std::popcount((word >> 12) & 0xFFFu));
    // Each count is at most 12 and fits in four bits. Masking to the low 24 bits first drops
    // earlier counts, so the function can be run again after more marking.
    word = (word & 0xFFFFFFu) | (cu << 24) | (cv << 28);
  }
}

int nu_ffb_srf_refine(nu_ffb* ffb)
{
  if (!ffb || !ffb->srf) return -1;
  nu_surface* s = ffb->srf;
  const int nu = ffb->nu, nv = ffb->nv, mu = s->mu, mv = s->mv;
  std::vector<char> fu(static_cast<std::size_t>(std::max(nu, 0)), 0), fv(static_cast<std::size_t>(std::max(nv, 0)), 0);
  for (int j = 0; ffb->nbad && ffb->bins && j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const int q = j * nu + i;
      if (ffb->nbad[q] <= 0) continue;
      const int cu = nu_ffb_bin_ucount(ffb->bins[q]), cv = nu_ffb_bin_vcount(ffb->bins[q]);
      // Failures in more than four of the twelve parts are spread along that direction, which
      // calls for a split there. If neither direction is spread, the one with more parts hit is
      // split, and a tie splits both: counts 3 and 1 split u only, 2 and 2 split both.
      bool su = cu > 4, sv = cv > 4;
      if (!su && !sv) {
        su = cu >= cv;
        sv = cv >= cu;
      }
      // Many failures, or a single failed normal, split both ways; for degree 3 by 3 the tenth
      // failure does it.
      if (ffb->nbad[q] > mu * mv || (ffb->nbadn && ffb->nbadn[q] > 0)) su = sv = true;
      if (su) fu[static_cast<std::size_t>(i)] = 1;
      if (sv) fv[static_cast<std::size_t>(j)] = 1;
    }
  // Refine-all applies only while doubling stays under the limit: 10 spans qualify with a limit of
  // 21 but not 20. A negative switch then clears the marks, so that direction is never split.
  if (ffb->allu > 0 && 2 * nu < ffb->maxnu) std::fill(fu.begin(), fu.end(), 1);
  if (ffb->allu < 0) std::fill(fu.begin(), fu.end(), 0);
  if (ffb->allv > 0 && 2 * nv < ffb->maxnv) std::fill(fv.begin(), fv.end(), 1);
  if (ffb->allv < 0) std::fill(fv.begin(), fv.end(), 0);

  if (!(mu == 1 && mv == 1) && ffb->ku && ffb->kv) {
    // Midpoints from the knot lists as they were before any insertion.
    const std::vector<double> ku(ffb->ku, ffb->ku + nu + 1), kv(ffb->kv, ffb->kv + nv + 1);
    int spans = nu;
    // Spans are split in ascending order and only successful insertions are counted, so the lower
    // marked spans win when the limit is reached. Degree 1 directions are left alone.
    for (int i = 0; mu > 1 && i < nu; ++i)
      if (fu[static_cast<std::size_t>(i)] && spans < ffb->maxnu &&
          nu_srf_add_kn(0.5 * (ku[static_cast<std::size_t>(i)] + ku[static_cast<std::size_t>(i) + 1]), 1, s, 0, NU_tol_knot) > 0)
        ++spans;
    spans = nv;
    for (int j = 0; mv > 1 && j < nv; ++j)
      if (fv[static_cast<std::size_t>(j)] && spans < ffb->maxnv &&
          nu_srf_add_kn(0.5 * (kv[static_cast<std::size_t>(j)] + kv[static_cast<std::size_t>(j) + 1]), 1, s, 1, NU_tol_knot) > 0)
        ++spans;
  }
  s->stype = 0;
  // The knot lists and per-bispan arrays still describe the old spans and must be rebuilt before
  // the next round reads them.
  nu_ffb_spans_free(ffb);
  return nu_ffb_spans_init(ffb) == 0 ? 0 : 1;
}

// Holds points of an edge of surface k on lines through R's points along R's normals, leaving them
// free to slide along the normal. A positive x adds soft conditions of that weight along the edge,
// knots adds hard ones at inner knots, and corner selects the first end (1), the second (2) or
// both (3). Returns 1 if object k is not a surface, 3 for a bad edge, and 2 without R or when its
// evaluation fails.
int nu_ffb_edge_con(nu_mvls* ls, nu_surface* R, int k, int edge, double x, int knots, int corner)
{
  nu_ob* ob = ls ? nu_mvls_aob(ls, k) : nullptr;
  if (!ob || ob->id != NU_SURFACE_ID) return 1;
  if (edge < 0 || edge > 3) return 3;
  if (!R) return 2;
  auto* s = reinterpret_cast<nu_surface*>(ob);
  const double u0 = *s->node0->u, v0 = *s->node0->v, u1 = *s->noden->u, v1 = *s->noden->v;
  // The line through R's point along R's normal at t, hard or soft.
  const auto onLine = [&](const double* t, bool hard, double w) {
    double P[3], N[3];
    if (nu_eval2_0normal(t[0], t[1], O(R), 1, P, N) < 0) return 2;
    int st = 0;
    if (hard) {
      nu_mvls_on_line_h(ls, k, t, P, N, &st);
    } else {
      nu_mvls_on_line_s(ls, k, t, P, N, w, &st);
    }
    return st == kAbort ? kAbort : 0;
  };
  int st = 0;
  if (x > 0.0) {
    nu_haze_srf_sampler hz{};
    if (nu_haze_srf_init(s, -1, -1, &hz, 10 + edge) >= 0)
      while (nu_haze_srf(&hz) != 0) {
        const double t[2] = {hz.u, hz.v};
        if ((st = onLine(t, false, x)) != 0) return st;
      }
  }
  const bool alongU = edge == 0 || edge == 2;
  if (knots) {
    const double fixed = edge == 0 ? v0 : edge == 1 ? u1 : edge == 2 ? v1 : u0;
    const double lo = alongU ? u0 : v0, hi = alongU ? u1 : v1;
    double last = lo;
    for (nu_snode* n = s->node0; n; n = alongU ? n->unext : n->vnext) {
      const double t0 = alongU ? *n->u : *n->v;
      // Skips repeated knots and both end values, which the corner argument handles: knots 0 0 0
      // 0.5 0.5 1 1 1 give one condition, at 0.5.
      if (!(t0 > last) || !(t0 < hi)) continue;
      last = t0;
      const double t[2] = {alongU ? t0 : fixed, alongU ? fixed : t0};
      if ((st = onLine(t, true, 0.0)) != 0) return st;
    }
  }
  // Listed going round the domain, so edge e lies between corners e and e + 1; the modulo brings
  // edge 3 back to corner 0.
  const double cornerUV[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  if ((corner == 1 || corner == 3) && (st = onLine(cornerUV[edge], true, 0.0)) != 0) return st;
  if ((corner == 2 || corner == 3) && (st = onLine(cornerUV[(edge + 1) % 4], true, 0.0)) != 0) return st;
  return 0;
}

int nu_ffb_face(nu_ffb* ffb, int* count, nu_face** faces)
{
  if (count) *count = 0;
  if (faces) *faces = nullptr;
  if (!ffb || !ffb->srf || !count || !faces) return 1;
  nu_surface* s = ffb->srf;
  // Ownership leaves the record at once. From here the surface belongs to the face, or is deleted
  // below if no face can be made.
  ffb->srf = nullptr;
  nu_face* first = nu_face_srf(s);
  if (!first) {
    nu_ob* ob = O(s);
    nu_delete(&ob);
    return 1;
  }
  int n = 1;
  // Trimming by the boundaries needs the face split by curves; until the
  // B-rep offers it the hook stays null and the face keeps its whole domain.
  for (int b = 0; nu_ffb_face_splitter && b < ffb->nbnd; ++b) {
    const nu_ffb_bnd& bnd = ffb->bnd[b];
    // A boundary with trim 0 has shaped the fit but does not cut the face.
    if (!bnd.trim) continue;
    const double tol = std::min(bnd.dtol, 1000.0 * NU_tol_dist);
    for (int p = 0; p < bnd.nobj; ++p)
      for (nu_face* f : ringOf(first)) {
        int added = 0;
        if (nu_ffb_face_splitter(f, bnd.pcs[p].crv, tol, 1, &added) == -2) {
          nu_db_face_l(first);
          return 1;
        }
        n += added;
      }
  }
  *count = n;
  *faces = first;
  return 0;
}
