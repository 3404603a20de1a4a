/*
 * Finds boxes, pole flags, control points and a local frame box for surfaces whose geometry comes
 * from an evaluate slot. A sampler record drives most of it: it names a function of (u, v), the
 * number of its values and optional limits, and a box of those values grows sample by sample until
 * a limit is crossed or the grids are done. Points, distances from a corner, local coordinates and
 * normal angles pass through the same loop. A record's own box or cake slot takes precedence over
 * sampling.
 */
#include "nurbs/surfaces/procedural_surfaces.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/caps.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <cmath>

namespace {

// Capacity of the stack arrays that hold one sample. nu_srf_sub_boxf refuses more values; direct
// callers of nu_srf_box_upd and nu_srf_box_pwr_2 must keep s->n within it themselves.
constexpr int kMaxValues = 8;

// Point (and first partials when asked) through the evaluate slot of a
// procedural surface, else through the ordinary evaluator.
bool surfacePoint(nu_surface* srf, double u, double v, double* P, double* Su = nullptr,
                  double* Sv = nullptr)
{
  if (nu_q_srf_prc(srf)) {
    const int order = Su || Sv ? 1 : 0;
    // With orders 1 and 1 the slot's layout puts Sv at entry 1 and Su at entry 2; the null last
    // entry leaves out the mixed partial. The slot reports success as 0, the ordinary evaluators
    // below as a non-negative status.
    double* out[4] = {P, Sv, Su, nullptr};
    return nu_eval_srf_prc(u, v, order, order, srf, out) == 0;
  }
  if (Su || Sv) {
    double su[4], sv[4];
    const bool ok = nu_eval_srf_1(u, v, srf, P, Su ? Su : su, Sv ? Sv : sv) >= 0;
    return ok;
  }
  return nu_eval_srf_0(u, v, srf, P) >= 0;
}

void cross(const double* a, const double* b, double* out)
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

bool crossesLimit(const nu_srf_sampler* s, const nu_mmbox* box)
{
  // The limits are tested against the box gathered so far, and a value equal to its limit does not
  // cross it.
  if (!s->check) return false;
  for (int j = 0; j < s->n; ++j) {
    if (s->loFlags && s->loFlags[j] && box->min[j] < s->lo[j]) return true;
    if (s->hiFlags && s->hiFlags[j] && box->max[j] > s->hi[j]) return true;
  }
  return false;
}

// Parameters of sample i of count along line type of rect.
void linePoint(int type, const double* rect, int i, int count, double& u, double& v)
{
  const double s = static_cast<double>(i) / count;
  const double umin = rect[0], vmin = rect[1], umax = rect[2], vmax = rect[3];
  const double us = umin + s * (umax - umin), vs = vmin + s * (vmax - vmin);
  // Types 0 to 3 are the edges at v minimum, u maximum, v maximum and u minimum, the numbering
  // nu_set_pole_prc relies on; the others are the middle lines. On the rect 0, 0, 2, 4 sample 3 of
  // 6 on type 1 is (2, 2).
  switch (type) {
  case 0: u = us, v = vmin; break;
  case 1: u = umax, v = vs; break;
  case 2: u = us, v = vmax; break;
  case 3: u = umin, v = vs; break;
  case 4: u = us, v = 0.5 * (vmin + vmax); break;
  default: u = 0.5 * (umin + umax), v = vs; break;
  }
}

void widen(nu_mmbox* box, int n, double by)
{
  for (int j = 0; j < n; ++j) {
    box->min[j] -= by;
    box->max[j] += by;
  }
}

// The largest amount by which a 9 × 9 grid of samples can miss an extreme
// of a coordinate between grid points: an eighth of the largest second
// difference along u or v (the miss of a quadratic between samples),
// doubled for safety.
double samplingMiss(nu_surface* srf, const double* rect, const nu_srf_sampler* s)
{
  constexpr int N = 8;
  double values[N + 1][N + 1][kMaxValues] = {};
  for (int j = 0; j <= N; ++j)
    for (int i = 0; i <= N; ++i) {
      const double u = rect[0] + (rect[2] - rect[0]) * i / N;
      const double v = rect[1] + (rect[3] - rect[1]) * j / N;
      if (s->fn)
        s->fn(srf, u, v, s->data, values[j][i]);
      else
        surfacePoint(srf, u, v, values[j][i]);
    }
  double worst = 0;
  for (int j = 0; j <= N; ++j)
    for (int i = 0; i <= N; ++i)
      for (int k = 0; k < s->n; ++k) {
        if (i > 0 && i < N)
          worst = std::max(worst, std::fabs(values[j][i - 1][k] - 2 * values[j][i][k] +
                                            values[j][i + 1][k]));
        if (j > 0 && j < N)
          worst = std::max(worst, std::fabs(values[j - 1][i][k] - 2 * values[j][i][k] +
                                            values[j + 1][i][k]));
      }
  // The function (x - 0.5) squared at x = 0, 1, 2 gives 0.25, 0.25, 2.25 with the second
  // difference 2. Its minimum 0 at 0.5 is missed by 2 / 8 = 0.25, and the doubled result is 0.5.
  return 2 * worst / 8;
}

double largestExtent(nu_surface* srf)
{
  // A box already attached is used as it stands, so it must match the present geometry.
  nu_mmbox* box = srf->box ? srf->box : nu_box(O(srf));
  if (!box) return 0;
  double size = 0;
  for (int j = 0; j < srf->dim; ++j) size = std::max(size, box->max[j] - box->min[j]);
  return size;
}

void domain(const nu_surface* srf, double* rect)
{
  rect[0] = *srf->node0->u;
  rect[1] = *srf->node0->v;
  rect[2] = *srf->noden->u;
  rect[3] = *srf->noden->v;
}

// A span's box joined into the result (copied for the first).
void joinSpan(nu_surface* srf, double u0, double v0, double u1, double v1, nu_mmbox* box,
              bool& first)
{
  const int n = srf->dim;
  double mins[kMaxValues], maxs[kMaxValues];
  nu_mmbox piece{mins, maxs};
  // Without a function the sampler takes plain points, and with check 0 no limit can end the
  // sampling early, so piece gets filled.
  nu_srf_sampler s{n, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr};
  nu_srf_sub_boxf(srf, u0, v0, u1, v1, &s, NU_tol_dist, &piece);
  for (int j = 0; j < n; ++j) {
    if (first || mins[j] < box->min[j]) box->min[j] = mins[j];
    if (first || maxs[j] > box->max[j]) box->max[j] = maxs[j];
  }
  first = false;
}

}  // namespace

// Takes one sample into the box. With init set the box is overwritten; otherwise it must already
// hold values to compare with. The result 1 tells the caller to stop because a limit is crossed.
int nu_srf_box_upd(nu_surface* srf, double u, double v, const nu_srf_sampler* s, nu_mmbox* box,
                   int init)
{
  double value[kMaxValues] = {};
  if (s->fn)
    s->fn(srf, u, v, s->data, value);
  else
    surfacePoint(srf, u, v, value);
  for (int j = 0; j < s->n; ++j) {
    if (init || value[j] < box->min[j]) box->min[j] = value[j];
    if (init || value[j] > box->max[j]) box->max[j] = value[j];
  }
  return crossesLimit(s, box) ? 1 : 0;
}

int nu_srf_box_ini_e(nu_surface* srf, int type, const double* rect, int count, int which,
                     const nu_srf_sampler* s, nu_mmbox* box)
{
  // End samples the caller already has can be left out: which 0 drops the last, 1 the first, 3
  // both, and 2 neither. With count 6, which 2 takes seven samples and which 3 takes five.
  const int first = which == 1 || which == 3 ? 1 : 0;
  const int last = which == 0 || which == 3 ? count - 1 : count;
  for (int i = first; i <= last; ++i) {
    double u, v;
    linePoint(type, rect, i, count, u, v);
    if (nu_srf_box_upd(srf, u, v, s, box, 0)) return 1;
  }
  return 0;
}

int nu_srf_box_pwr_2(nu_surface* srf, const double* rect, int N, const nu_srf_sampler* s,
                     nu_mmbox* box, double* growth)
{
  double oldMin[kMaxValues], oldMax[kMaxValues];
  std::copy(box->min, box->min + s->n, oldMin);
  std::copy(box->max, box->max + s->n, oldMax);
  for (int j = 0; j <= N; ++j)
    for (int i = 0; i <= N; ++i) {
      // Points with two even indices belong to the grid of half the density and are taken as
      // already sampled. For N = 4 these are the corners, edge middles and centre that
      // nu_srf_sub_boxf visits first, which leaves 16 new points; for N = 8 there are 56.
      if (N != 2 && i % 2 == 0 && j % 2 == 0) continue;
      const double u = rect[0] + (rect[2] - rect[0]) * i / N;
      const double v = rect[1] + (rect[3] - rect[1]) * j / N;
      if (nu_srf_box_upd(srf, u, v, s, box, 0)) return 1;
    }
  double moved = 0;
  for (int j = 0; j < s->n; ++j)
    moved = std::max({moved, std::fabs(oldMin[j] - box->min[j]), std::fabs(oldMax[j] - box->max[j])});
  if (growth) *growth = moved;
  return 0;
}

// The result 1 means too many values or a crossed limit, and the box is then partial and not
// widened. Widening follows the last limit test, so a finished box may reach beyond a limit.
int nu_srf_sub_boxf(nu_surface* srf, double umin, double vmin, double umax, double vmax,
                    const nu_srf_sampler* s, double tol, nu_mmbox* box)
{
  if (s->n > kMaxValues) return 1;
  const double rect[4] = {umin, vmin, umax, vmax};
  if (nu_srf_box_upd(srf, 0.5 * (umin + umax), 0.5 * (vmin + vmax), s, box, 1)) return 1;
  // Two edges include the corners and the other two omit them, so the border takes 7 + 7 + 5 + 5 =
  // 24 samples without repeats. The six intervals include the edge middles, which the N = 4 grid
  // skips.
  if (nu_srf_box_ini_e(srf, 0, rect, 6, 2, s, box) || nu_srf_box_ini_e(srf, 2, rect, 6, 2, s, box) ||
      nu_srf_box_ini_e(srf, 1, rect, 6, 3, s, box) || nu_srf_box_ini_e(srf, 3, rect, 6, 3, s, box))
    return 1;
  double growth = 0, by = 0;
  // Refinement stops once a grid moves the box by no more than half of tol. With tol 0.01 a growth
  // of 0.002 at N = 4 sets by to 0.002 and skips N = 8, while a growth of 0 sets it to 0.001. If
  // the N = 8 grid still moves the box too far, by becomes twice that growth.
  for (int N = 4; N <= 8 && !(by > 0); N *= 2) {
    if (nu_srf_box_pwr_2(srf, rect, N, s, box, &growth)) return 1;
    if (growth <= 0.5 * tol) by = std::max(growth, 0.1 * tol);
  }
  if (!(by > 0)) by = 2 * growth;
  // A level that adds nothing does not show that the grid caught the
  // extremes: an extreme between samples is missed by up to the grid's
  // curvature, so the box is widened by at least that.
  widen(box, s->n, std::max(by, samplingMiss(srf, rect, s)));
  return 0;
}

// Bi-spans are sampled one at a time, since a single grid over the domain could step over a bend
// at a knot. If no bi-span has a size, the result is 1 and the box is not written.
int nu_srf_box_gen(nu_surface* srf, int flag, nu_mmbox* box)
{
  if (!srf || !box || !srf->node0 || !srf->noden || srf->dim > 4) return 1;
  bool first = true;
  if (flag == 1) {
    nu_snode* p = srf->node ? srf->node : srf->node0;
    if (!p->unext || !p->vnext) return 1;
    joinSpan(srf, *p->u, *p->v, *p->unext->u, *p->vnext->v, box, first);
    return 0;
  }
  const double uEnd = *srf->noden->u, vEnd = *srf->noden->v;
  for (nu_snode* row = srf->node0; row && row->vnext && *row->v < vEnd; row = row->vnext) {
    if (!(*row->vnext->v > *row->v)) continue;
    for (nu_snode* p = row; p && p->unext && *p->u < uEnd; p = p->unext)
      if (*p->unext->u > *p->u) joinSpan(srf, *p->u, *p->v, *p->unext->u, *row->vnext->v, box, first);
  }
  return first ? 1 : 0;
}

// A box slot that falls back on sampling has to call nu_srf_box_gen, as the offset's does; calling
// this function would lead straight back to the slot.
int nu_srf_box_prc(nu_surface* srf, int flag, nu_mmbox* box)
{
  nu_prc_srf* rec = nu_get_srf_prc(srf);
  if (rec && rec->fns->box) return rec->fns->box(srf, flag, box);
  return nu_srf_box_gen(srf, flag, box);
}

// The point to measure from comes in data, with srf->dim values. A failed evaluation counts as
// distance 0, so it does not speak against a pole.
int nu_eval_srf_dist(nu_surface* srf, double u, double v, void* data, double* out)
{
  double P[kMaxValues] = {};
  if (!surfacePoint(srf, u, v, P)) {
    out[0] = 0;
    return 0;
  }
  out[0] = nu_v_dist(P, static_cast<const double*>(data), srf->dim);
  return 1;
}

int nu_eval_srf_cake(nu_surface* srf, double u, double v, void* data, double* out)
{
  const auto* frame = static_cast<const double*>(data);  // O, X, Y, Z, X*, Y*
  double P[3] = {}, d[3];
  surfacePoint(srf, u, v, P);
  nu_V_AmB(P, frame, d, 3);
  // X and Y need not be perpendicular, so coordinates along them are read with the dual vectors X*
  // and Y*. Z is perpendicular to both and serves as its own dual.
  out[0] = nu_v_dot(d, frame + 12, 3);
  out[1] = nu_v_dot(d, frame + 15, 3);
  out[2] = nu_v_dot(d, frame + 9, 3);
  return 0;
}

int nu_eval_srf_ang(nu_surface* srf, double u, double v, void* data, double* out)
{
  const auto* Z = static_cast<const double*>(data);
  double P[3], Su[3] = {}, Sv[3] = {}, n[3];
  if (!surfacePoint(srf, u, v, P, Su, Sv)) {
    out[0] = 0, out[1] = 1;
    return 0;
  }
  cross(Su, Sv, n);
  const double len = nu_v_len(n, 3);
  // A vanishing normal is reported as perpendicular to Z, which crosses both limits set in
  // nu_cake_prc_Bez.
  if (!(len > 0)) {
    out[0] = 0, out[1] = 1;
    return 0;
  }
  const double c = nu_v_dot(n, Z, 3) / len;
  out[0] = c;
  out[1] = std::max(0.0, 1 - c * c);
  return 0;
}

int nu_set_pole_prc(nu_surface* srf)
{
  if (!nu_q_srf_prc(srf) || !srf->node0 || srf->dim > kMaxValues) return 1;
  const double size = largestExtent(srf);
  // The tolerance grows with the surface but has a floor: size 50 gives 50 NU_tol_dist and size 3
  // gives 10 NU_tol_dist.
  const double tol = size > 10 ? size * NU_tol_dist : 10 * NU_tol_dist;
  srf->poleu = srf->polev = 0;
  double rect[4];
  domain(srf, rect);
  const double corners[4][2] = {
      {rect[0], rect[1]}, {rect[2], rect[1]}, {rect[0], rect[3]}, {rect[0], rect[1]}};
  const int loFlags[1] = {0}, hiFlags[1] = {1};
  const double lo[1] = {0}, hi[1] = {tol};
  for (int edge = 0; edge < 4; ++edge) {
    double corner[kMaxValues] = {};
    surfacePoint(srf, corners[edge][0], corners[edge][1], corner);
    nu_srf_sampler s{1, nu_eval_srf_dist, corner, 1, loFlags, hiFlags, lo, hi};
    double dmin = 0, dmax = 0;
    nu_mmbox box{&dmin, &dmax};
    // An edge counts as collapsed when its ten samples after the corner stay within tol of that
    // corner. The corner's own distance is the 0 the box starts from, so its sample is left out.
    if (nu_srf_box_ini_e(srf, edge, rect, 10, 1, &s, &box)) continue;
    // The values combine to 3 when both edges of a direction collapse. This depends on the edge
    // order, v minimum before v maximum and u maximum before u minimum.
    switch (edge) {
    case 0: srf->polev = 1; break;
    case 1: srf->poleu = 2; break;
    case 2: srf->polev = srf->polev == 1 ? 3 : 2; break;
    default: srf->poleu = srf->poleu == 2 ? 3 : 1; break;
    }
  }
  return 0;
}

// Replaces the control points by evaluations at their nodes' knots, then renews the data derived
// from the net. The record must be attached beforehand.
int nu_srf_prc_bicof(nu_surface* srf)
{
  if (!nu_q_srf_prc(srf) || !srf->node0 || srf->dim > kMaxValues) return 1;
  const int dim = srf->dim;
  const bool rational = srf->ratu || srf->ratv;
  for (nu_snode* row = srf->node0; row && row->Pw; row = row->vnext)
    for (nu_snode* p = row; p && p->Pw; p = p->unext) {
      double P[kMaxValues] = {};
      double* out[1] = {P};
      nu_eval_srf_prc(*p->u, *p->v, 0, 0, srf, out);
      std::copy(P, P + dim, p->Pw);
      if (rational) p->Pw[dim] = 1;
    }
  nu_set_formuv(srf);
  // The old box belongs to the former net. Its replacement is made before the poles are set,
  // because their tolerance depends on its size.
  if (srf->box) nu_db_mmbox(&srf->box, srf->dim);
  nu_box(O(srf));
  nu_set_pole_prc(srf);
  srf->stype = 0;
  return 0;
}

int nu_cake_prc_Bez(nu_surface* srf, nu_cake* cake)
{
  nu_prc_srf* rec = nu_get_srf_prc(srf);
  if (!rec || !cake || srf->dim != 3 || !srf->node0) return 1;
  if (rec->fns->cake) return rec->fns->cake(srf, cake);
  double rect[4];
  domain(srf, rect);
  const double tol = 0.001 * NU_tol_dist;
  double frame[18] = {};  // O, X, Y, Z, X*, Y*
  double *O = frame, *X = frame + 3, *Y = frame + 6, *Z = frame + 9, *Xs = frame + 12,
         *Ys = frame + 15;
  double Su[3] = {}, Sv[3] = {};
  if (!surfacePoint(srf, 0.5 * (rect[0] + rect[2]), 0.5 * (rect[1] + rect[3]), O, Su, Sv)) return 2;
  const double lu = nu_v_len(Su, 3), lv = nu_v_len(Sv, 3);
  // The frame needs two distinct tangent directions at the centre. A vanishing partial here, or
  // parallel ones below, end the call with 2 before cake is written.
  if (lu < tol || lv < tol) return 2;
  for (int i = 0; i < 3; ++i) X[i] = Su[i] / lu, Y[i] = Sv[i] / lv;
  cross(X, Y, Z);
  const double lz = nu_v_len(Z, 3);
  if (lz < tol) return 2;
  for (int i = 0; i < 3; ++i) Z[i] /= lz;
  double zx[3], zy[3];
  cross(Z, X, zx);
  cross(Z, Y, zy);
  const double dy = nu_v_dot(zx, Y, 3), dx = nu_v_dot(zy, X, 3);
  // Dividing makes Y* dot Y equal 1 while Y* dot X stays 0, and likewise for X*. With X = (1, 0,
  // 0), Y = (0.6, 0.8, 0) and Z = (0, 0, 1) this gives X* = (1, -0.75, 0) and Y* = (0, 1.25, 0).
  for (int i = 0; i < 3; ++i) Ys[i] = zx[i] / dy, Xs[i] = zy[i] / dx;

  double lmin[3], lmax[3];
  nu_mmbox local{lmin, lmax};
  nu_srf_sampler coords{3, nu_eval_srf_cake, frame, 0, nullptr, nullptr, nullptr, nullptr};
  nu_srf_sub_boxf(srf, rect[0], rect[1], rect[2], rect[3], &coords,
                  std::max(NU_tol_dist, 0.1 * largestExtent(srf)), &local);

  double amin[2], amax[2];
  nu_mmbox angles{amin, amax};
  const int loFlags[2] = {1, 0}, hiFlags[2] = {0, 1};
  // Both limits describe 30 degrees, since 1 - 0.75 = 0.25. The cosine is needed as well because a
  // normal opposite to Z has a squared sine of 0.
  const double lo[2] = {0.8660254037844386, 0}, hi[2] = {0, 0.25};
  nu_srf_sampler normals{2, nu_eval_srf_ang, Z, 1, loFlags, hiFlags, lo, hi};
  const bool turned = nu_srf_sub_boxf(srf, rect[0], rect[1], rect[2], rect[3], &normals, 0.001,
                                      &angles) != 0;

  for (int i = 0; i < 3; ++i) {
    // The origin moves to the low corner in X and Y but to the middle in Z, which is why h is half
    // the thickness. Local z from -0.1 to 0.3 puts it at 0.1 with h = 0.2.
    cake->O[i] = O[i] + lmin[0] * X[i] + lmin[1] * Y[i] + 0.5 * (lmin[2] + lmax[2]) * Z[i];
    cake->e1[i] = X[i];
    cake->e2[i] = Y[i];
    cake->e3[i] = Z[i];
  }
  cake->a = lmax[0] - lmin[0];
  cake->b = lmax[1] - lmin[1];
  cake->h = 0.5 * (lmax[2] - lmin[2]);
  // After a crossed limit the angle box is incomplete, so the widest value 1 is stored. Otherwise
  // the widening may have pushed the squared sine past 1, hence the cap.
  cake->cone = turned ? 1 : std::min(1.0, amax[1]);
  return 0;
}
