/*
 * Wraps splines, surfaces and free-standing tensor-product splines in one common record of
 * degrees, knots and control point pointers, and builds on these records the variable table of a
 * least-squares system. Each raw variable has one entry in the map array, and the functions that
 * fix, free, tie or mark variables as symbolic do nothing but edit that array, apart from ties to
 * fixed variables, which also copy values. They have to run after nu_mvls_init, which resets every
 * entry to free, and before nu_mvls_number, which replaces the states by unknown numbers. Records
 * made from objects point at the objects' own control points, so writing a variable changes the
 * object.
 */
#include "nurbs/curves/lsq_system.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/curves/basis_functions.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/lsq_alloc.h"

#include <cmath>
#include <cstring>

using nu_lsq::al;
using nu_lsq::dal;

namespace {

// A map entry holds one of four states: -2 free, -1 fixed at its current value, -3 - s for
// symbolic variable s, and 0 or more for a tie to the raw variable of that index. After
// nu_mvls_number, entries of 0 or more are unknown numbers instead.
constexpr int kFree = -2;
constexpr int kFixed = -1;

bool isSymbolic(int state) { return state <= -3; }
bool isTied(int state) { return state >= 0; }

// Allocates the per-parameter arrays of a record of npar parameters.
bool allocateShape(nu_mvs* mvs, int npar)
{
  mvs->npar = npar;
  if (npar == 0) return true;
  mvs->deg = al<int>(npar);
  mvs->nspan = al<int>(npar);
  mvs->ncp = al<int>(npar);
  mvs->per = al<int>(npar);
  mvs->kn = al<double*>(npar);
  if (!mvs->deg || !mvs->nspan || !mvs->ncp || !mvs->per || !mvs->kn) return false;
  for (int p = 0; p < npar; ++p) mvs->kn[p] = nullptr;
  return true;
}

// Knot indices run from 1 - deg to nspan + deg - 1. Degree 3 with 4 spans gives indices -2 to 6,
// so 9 knots.
int knotCount(const nu_mvs* mvs, int p) { return mvs->nspan[p] + 2 * mvs->deg[p] - 1; }

// Knot storage for parameter p, addressed so that index 0 is the domain start.
bool allocateKnots(nu_mvs* mvs, int p)
{
  double* base = al<double>(knotCount(mvs, p));
  if (!base) return false;
  // The stored pointer is not the start of the allocation; nu_mvs_clean has to subtract the same
  // deg - 1 before it frees the block.
  mvs->kn[p] = base + mvs->deg[p] - 1;
  return true;
}

bool allocatePointers(nu_mvs* mvs)
{
  mvs->Pw = al<double*>(nu_mvs_num_Pw(mvs));
  return mvs->Pw != nullptr;
}

// The state-array index range of control point mx of object k (its first raw
// variable and how many raw variables it has).
int firstRawOfPoint(const nu_mvls* ls, int k, const int* mx, int* width)
{
  const nu_mvs* mvs = ls->mvs[k];
  // The last parameter runs fastest, the same order as the Pw array. On a 5 by 4 net, point (2, 1)
  // has L = 2 * 4 + 1 = 9; in model 0 with dimension 3 its variables start at offset 27 within the
  // object, in model 1 at offset 9.
  int L = 0;
  for (int p = 0; p < mvs->npar; ++p) L = L * mvs->ncp[p] + mx[p];
  *width = ls->model == 0 ? mvs->dim : 1;
  return ls->first_raw[k] + L * *width;
}

// Overwrites whatever state was there, ties and symbolic marks included. Other variables tied to
// this point keep their tie and follow the new state when they are numbered.
void setPointState(nu_mvls* ls, int k, const int* mx, int state)
{
  int width = 0;
  int r = firstRawOfPoint(ls, k, mx, &width);
  for (int c = 0; c < width; ++c) ls->map[r + c] = state;
}

void copyValue(const nu_mvls* ls, int from, int to)
{
  std::memcpy(nu_mvls_raw_value(ls, to), nu_mvls_raw_value(ls, from), sizeof(double) * ls->vdim);
}

// Ties control point a to control point b of the same object, every coordinate.
void tiePoints(nu_mvls* ls, int k, const int* a, const int* b)
{
  const nu_mvs* mvs = ls->mvs[k];
  int n = mvs->npar;
  int ai[8], bi[8], st;
  for (int p = 0; p < n; ++p) ai[p] = a[p], bi[p] = b[p];
  int width = ls->model == 0 ? mvs->dim : 1;
  for (int c = 0; c < width; ++c) {
    // The coordinate follows the n parameter indices, as nu_mvls_rx_of_mxi expects; in model 1
    // that extra entry is not read. The status is dropped, so a conflicting pair keeps its old
    // states.
    ai[n] = bi[n] = c;
    nu_mvls_eq_mxi(ls, k, ai, k, bi, &st);
  }
}

int srfSpanAndBasis(const nu_mvs* mvs, int p, double t, int order, double* values)
{
  // The sign of order picks the side at a knot and its absolute value the derivative. The result
  // is the first of the deg + 1 control point indices that belong to the basis values.
  int s = nu_mvs_find_span(mvs->kn[p], mvs->nspan[p], mvs->per[p], t, order);
  nu_basis_eval_nth(mvs->kn[p] + s, mvs->deg[p], t, values, order < 0 ? -order : order);
  return s;
}

}  // namespace

int nu_mvs_num_Pw(const nu_mvs* mvs)
{
  // A record without parameters yields 1, a single point.
  int n = 1;
  for (int p = 0; p < mvs->npar; ++p) n *= mvs->ncp[p];
  return n;
}

double* nu_mvs_Pw(const nu_mvs* mvs, const int* mx)
{
  int L = 0;
  for (int p = 0; p < mvs->npar; ++p) L = L * mvs->ncp[p] + mx[p];
  return mvs->Pw[L];
}

// Works like an odometer whose last index turns fastest: counts 2 and 3 step through 00, 01, 02,
// 10, 11, 12. At the end the moving indices are back at 0 and the result is 0. Parameters with a
// zero mask keep their value. Callers that need the starting tuple as well must use it before the
// first call.
int nu_mx_face_it(int n, const int* counts, int* mx, const int* mask)
{
  for (int p = n - 1; p >= 0; --p) {
    if (mask && !mask[p]) continue;
    if (++mx[p] < counts[p]) return 1;
    mx[p] = 0;
  }
  return 0;
}

// Status stays 1 until the last step, so an early return reports a failed allocation. The record
// borrows the spline's control points, and it must not outlive them or be used after the nodes are
// rebuilt.
void nu_mvs_of_bs(nu_mvs* mvs, nu_spline* bs, int* status)
{
  *status = 1;
  if (!allocateShape(mvs, 1)) return;
  mvs->dim = bs->dim;
  mvs->rat = bs->rat;
  mvs->ob = O(bs);
  mvs->deg[0] = bs->m;
  mvs->nspan[0] = bs->n;
  mvs->ncp[0] = bs->n + bs->m;
  mvs->per[0] = nu_get_form_bs(bs) == 2 ? 1 : 0;
  if (!allocateKnots(mvs, 0) || !allocatePointers(mvs)) return;
  nu_kn_bs_to_ary(bs, mvs->kn[0]);
  nu_cnode* c = bs->node0;
  for (int i = 0; i < mvs->ncp[0]; ++i, c = c->next) mvs->Pw[i] = c->Pw;
  *status = 0;
}

void nu_mvs_of_srf(nu_mvs* mvs, nu_surface* srf, int* status)
{
  *status = 1;
  if (!allocateShape(mvs, 2)) return;
  mvs->dim = srf->dim;
  mvs->rat = nu_srf_rational(srf) ? 1 : 0;
  mvs->ob = O(srf);
  int deg[2] = {srf->mu, srf->mv}, nspan[2] = {srf->nu, srf->nv}, form[2] = {srf->formu, srf->formv};
  for (int p = 0; p < 2; ++p) {
    mvs->deg[p] = deg[p];
    mvs->nspan[p] = nspan[p];
    mvs->ncp[p] = deg[p] + nspan[p];
    mvs->per[p] = form[p] == 2 ? 1 : 0;
    if (!allocateKnots(mvs, p)) return;
  }
  // Column 0 (u index 1 - mu) and row 0 (v index 1 - mv) of the node grid.
  nu_snode* corner = srf->node0;
  // Knots extend mu - 1 and mv - 1 nodes before node0, while the control points start at node0
  // itself; hence the walk back for the knots and the separate walk from node0 for the points.
  for (int i = 1; i < srf->mu; ++i) corner = corner->uprev;
  for (int j = 1; j < srf->mv; ++j) corner = corner->vprev;
  nu_snode* c = corner;
  for (int i = 1 - srf->mu; i <= srf->nu + srf->mu - 1; ++i, c = c->unext) mvs->kn[0][i] = *c->u;
  c = corner;
  for (int j = 1 - srf->mv; j <= srf->nv + srf->mv - 1; ++j, c = c->vnext) mvs->kn[1][j] = *c->v;
  if (!allocatePointers(mvs)) return;
  nu_snode* row = srf->node0;
  for (int i = 0; i < mvs->ncp[0]; ++i, row = row->unext) {
    nu_snode* n = row;
    for (int j = 0; j < mvs->ncp[1]; ++j, n = n->vnext) mvs->Pw[i * mvs->ncp[1] + j] = n->Pw;
  }
  *status = 0;
}

nu_mvs* nu_mvs_of_npar_spline(int npar, const int* deg, const int* nspan, int dim, int* status)
{
  *status = 1;
  nu_mvs* mvs = al<nu_mvs>(1);
  if (!mvs) return nullptr;
  // Zeroed members let nu_mvs_db take apart a record whose construction stopped after some of its
  // knots.
  std::memset(mvs, 0, sizeof *mvs);
  bool ok = allocateShape(mvs, npar);
  mvs->dim = dim;
  for (int p = 0; ok && p < npar; ++p) {
    mvs->deg[p] = deg[p];
    mvs->nspan[p] = nspan[p];
    mvs->ncp[p] = deg[p] + nspan[p];
    mvs->per[p] = 0;
    ok = allocateKnots(mvs, p);
    if (!ok) break;
    // Clamped uniform knots: degree 3 with 2 spans gives 0, 0, 0, 1, 2, 2, 2 for indices -2 to 4.
    for (int i = 1 - deg[p]; i <= nspan[p] + deg[p] - 1; ++i)
      mvs->kn[p][i] = i < 0 ? 0.0 : (i > nspan[p] ? nspan[p] : i);
  }
  int count = ok ? nu_mvs_num_Pw(mvs) : 0;
  if (ok) ok = allocatePointers(mvs) && (mvs->own = al<double>(count * dim)) != nullptr;
  if (!ok) {
    int st;
    nu_mvs_db(&mvs, &st);
    return nullptr;
  }
  // All points lie in the single block own, which marks them as the record's property when it is
  // cleaned.
  for (int i = 0; i < count; ++i) mvs->Pw[i] = mvs->own + i * dim;
  *status = 0;
  return mvs;
}

nu_mvs* nu_mvs_copy(const nu_mvs* src, nu_mvs** dst)
{
  if (!*dst) {
    int st;
    *dst = nu_mvs_of_npar_spline(src->npar, src->deg, src->nspan, src->dim, &st);
    if (!*dst) return nullptr;
  }
  nu_mvs* t = *dst;
  if (t->npar != src->npar || t->dim != src->dim) return nullptr;
  // Shapes are compared before anything is written, so a target that does not match is returned as
  // null with its contents unchanged.
  for (int p = 0; p < src->npar; ++p)
    if (t->deg[p] != src->deg[p] || t->nspan[p] != src->nspan[p]) return nullptr;
  for (int p = 0; p < src->npar; ++p)
    std::memcpy(t->kn[p] + 1 - t->deg[p], src->kn[p] + 1 - src->deg[p], sizeof(double) * knotCount(src, p));
  int count = nu_mvs_num_Pw(src);
  for (int i = 0; i < count; ++i) std::memcpy(t->Pw[i], src->Pw[i], sizeof(double) * src->dim);
  return t;
}

// Makes the spline the identity map by setting coordinate d of each point to the mean of deg
// consecutive knots of parameter d. For the knots 0, 0, 0, 1, 2, 2, 2 with degree 3 these means
// are 0, 1/3, 1, 5/3 and 2. Coordinates beyond the number of parameters are left alone.
void nu_set_mvs_ident(nu_mvs* mvs)
{
  int n = mvs->npar;
  int mx[8] = {0};
  int mask[8];
  for (int d = 0; d < n && d < mvs->dim; ++d) {
    for (int p = 0; p < n; ++p) mask[p] = p != d;
    int m = mvs->deg[d];
    for (int j = 0; j < mvs->ncp[d]; ++j) {
      double g = 0;
      for (int i = j - m + 1; i <= j; ++i) g += mvs->kn[d][i];
      g = m > 0 ? g / m : mvs->kn[d][j];
      for (int p = 0; p < n; ++p) mx[p] = 0;
      mx[d] = j;
      do nu_mvs_Pw(mvs, mx)[d] = g;
      while (nu_mx_face_it(n, mvs->ncp, mx, mask));
    }
  }
}

int nu_mvs_find_span(const double* kn, int nspan, int per, double t, int side)
{
  // Moving t slightly down makes a value on a knot fall into the span to its left. With domain
  // knots 0, 1, 2 and t = 1, a negative side gives span 0, any other side span 1.
  if (side < 0) t -= std::fabs(t) * 1e-10 + 10 * NU_tol_knot;
  if (per) {
    double period = kn[nspan] - kn[0];
    if (period > 0) {
      while (t < kn[0]) t += period;
      while (t > kn[nspan]) t -= period;
    }
  }
  // Values before the domain take the first span of non-zero length and, in the next branch,
  // values at or past its end take the last one. The basis thus never gets an empty span there
  // while the domain has any length.
  if (nspan <= 1 || t < kn[1]) {
    int s = 0;
    while (s < nspan - 1 && kn[s + 1] <= kn[s]) ++s;  // the first span of non-zero length
    return s;
  }
  if (t >= kn[nspan - 1]) {
    int s = nspan - 1;
    while (s > 0 && kn[s + 1] <= kn[s]) --s;
    return s;
  }
  int lo = 1, hi = nspan - 1;  // kn[lo] <= t < kn[hi]
  while (hi - lo > 1) {
    int mid = (lo + hi) / 2;
    if (t < kn[mid]) hi = mid;
    else lo = mid;
  }
  while (lo + 1 < nspan && kn[lo + 1] <= kn[lo]) ++lo;
  return lo;
}

// Sums products of one basis value per parameter times the control point over all (deg + 1)-sized
// index combinations. Points are used as stored, without a division by a weight. The local arrays
// limit it to 8 parameters and 32 basis values in each.
void nu_mvls_eval_mvs(const nu_mvs* mvs, const double* t, const int* orders, double* out, int* status)
{
  *status = 0;
  int n = mvs->npar;
  double basis[8][32];
  int span[8];
  for (int p = 0; p < n; ++p) span[p] = srfSpanAndBasis(mvs, p, t[p], orders[p], basis[p]);
  for (int c = 0; c < mvs->dim; ++c) out[c] = 0;
  int local[8] = {0}, count[8], mx[8];
  for (int p = 0; p < n; ++p) count[p] = mvs->deg[p] + 1;
  do {
    double w = 1;
    for (int p = 0; p < n; ++p) {
      w *= basis[p][local[p]];
      mx[p] = span[p] + local[p];
    }
    // In a do-while loop, continue goes to the condition, so the index tuple still advances.
    if (w == 0) continue;
    const double* P = nu_mvs_Pw(mvs, mx);
    for (int c = 0; c < mvs->dim; ++c) out[c] += w * P[c];
  } while (nu_mx_face_it(n, count, local, nullptr));
}

// Evaluates one first partial derivative per parameter and adds them weighted by dir. The buffer d
// holds at most 16 coordinates.
void nu_mvs_eval_D1_dir(const nu_mvs* mvs, const double* t, const double* dir, double* out)
{
  double d[16];
  int orders[8], st;
  for (int c = 0; c < mvs->dim; ++c) out[c] = 0;
  for (int i = 0; i < mvs->npar; ++i) {
    for (int p = 0; p < mvs->npar; ++p) orders[p] = p == i;
    nu_mvls_eval_mvs(mvs, t, orders, d, &st);
    for (int c = 0; c < mvs->dim; ++c) out[c] += dir[i] * d[c];
  }
}

// Picks up to count neighbouring control points with the largest basis values at t and returns the
// first, the strongest and the last index in out. Status 1 means that fewer than count were left,
// -1 none, -2 a bad parameter or count; out is not written for negative values.
void nu_mvs_cv_rank(const nu_mvs* mvs, double t, int order, int count, int* out, int p, int* status)
{
  if (p < 0 || p >= mvs->npar || count < 1) {
    *status = -2;
    return;
  }
  double v[32];
  int s = srfSpanAndBasis(mvs, p, t, order, v);
  int first = 0, last = mvs->deg[p];
  while (first <= last && v[first] < 1e-10) ++first;
  while (last >= first && v[last] < 1e-10) --last;
  // The weaker end goes first, the last one on equality. Values 1/48, 23/48, 23/48, 1/48 with
  // count 2 lose the last and then the first, which leaves the middle two; the strongest is then
  // the lower of them.
  while (last - first + 1 > count) {
    if (v[last] <= v[first]) --last;
    else ++first;
  }
  if (first > last) {
    *status = -1;
    return;
  }
  int strongest = first;
  for (int i = first + 1; i <= last; ++i)
    if (v[i] > v[strongest]) strongest = i;
  out[0] = s + first;
  out[1] = s + strongest;
  out[2] = s + last;
  *status = last - first + 1 < count ? 1 : 0;
}

// The order matters: knots and points are freed while deg, nspan and ncp still exist, because the
// block sizes come from them. Control points are freed only when the record owns them; borrowed
// ones stay with their object.
void nu_mvs_clean(nu_mvs* mvs, int* status)
{
  *status = 0;
  int n = mvs->npar;
  if (mvs->kn)
    for (int p = 0; p < n; ++p)
      if (mvs->kn[p]) {
        double* base = mvs->kn[p] - (mvs->deg[p] - 1);
        dal(&base, knotCount(mvs, p));
      }
  if (mvs->Pw) {
    int count = nu_mvs_num_Pw(mvs);
    if (mvs->own) dal(&mvs->own, count * mvs->dim);
    dal(&mvs->Pw, count);
  }
  dal(&mvs->kn, n);
  dal(&mvs->deg, n);
  dal(&mvs->nspan, n);
  dal(&mvs->ncp, n);
  dal(&mvs->per, n);
  mvs->npar = mvs->dim = mvs->rat = 0;
  mvs->ob = nullptr;
}

void nu_mvs_db(nu_mvs** mvs, int* status)
{
  *status = 0;
  if (!*mvs) return;
  nu_mvs_clean(*mvs, status);
  dal(mvs, 1);
}

namespace {

// The checks of a new system, before anything is allocated.
int checkItems(void** items, const int* labels, int count, int model)
{
  if (count < 1 || (model != 0 && model != 1)) return 3;
  int dim = -1;
  for (int k = 0; k < count; ++k) {
    int d;
    if (labels[k] == 2) {
      d = static_cast<nu_mvs*>(items[k])->dim;
    } else if (labels[k] == 1) {
      nu_ob* ob = static_cast<nu_ob*>(items[k]);
      if (ob->id == NU_SPLINE_ID) d = reinterpret_cast<nu_spline*>(ob)->dim;
      else if (ob->id == NU_SURFACE_ID) d = reinterpret_cast<nu_surface*>(ob)->dim;
      else return 1;
    } else {
      return 1;
    }
    // In the coordinate-free model 1 an unknown is a whole point shared by all objects, so their
    // dimensions must agree. Model 0 has one unknown per coordinate and accepts mixed dimensions.
    if (model == 1 && dim >= 0 && d != dim) return 2;
    dim = d;
  }
  return 0;
}

}  // namespace

// A failed check returns null. A failure after the system was allocated returns the partly built
// system together with a non-zero status, and the caller still has to destroy it.
nu_mvls* nu_mvls_labeled_obs(void** items, const int* labels, int count, int model, int* status)
{
  *status = checkItems(items, labels, count, model);
  if (*status) return nullptr;
  nu_mvls* ls = al<nu_mvls>(1);
  if (!ls) {
    *status = 1;
    return nullptr;
  }
  std::memset(ls, 0, sizeof *ls);
  ls->model = model;
  ls->nob = count;
  ls->mvs = al<nu_mvs*>(count);
  ls->owned = al<int>(count);
  if (!ls->mvs || !ls->owned) {
    *status = 1;
    return ls;
  }
  for (int k = 0; k < count; ++k) ls->mvs[k] = nullptr, ls->owned[k] = 0;
  for (int k = 0; k < count; ++k) {
    if (labels[k] == 2) {
      ls->mvs[k] = static_cast<nu_mvs*>(items[k]);
      continue;
    }
    nu_mvs* mvs = al<nu_mvs>(1);
    if (!mvs) {
      *status = 1;
      return ls;
    }
    std::memset(mvs, 0, sizeof *mvs);
    ls->mvs[k] = mvs;
    // Ownership is noted before the record is filled, so a record that fails halfway still counts
    // as the system's. Records passed in with label 2 keep 0 and stay with the caller.
    ls->owned[k] = 1;
    nu_ob* ob = static_cast<nu_ob*>(items[k]);
    if (ob->id == NU_SPLINE_ID) nu_mvs_of_bs(mvs, reinterpret_cast<nu_spline*>(ob), status);
    else nu_mvs_of_srf(mvs, reinterpret_cast<nu_surface*>(ob), status);
    if (*status) return ls;
  }
  nu_mvls_init(ls, status);
  return ls;
}

nu_mvls* nu_mvls_obs(nu_ob** obs, int count, int model, int* status)
{
  // Checked here too, because count sizes the label array before nu_mvls_labeled_obs can look at
  // it.
  if (count < 1 || (model != 0 && model != 1)) {
    *status = 3;
    return nullptr;
  }
  int labels[64] = {0};
  int* lab = count <= 64 ? labels : al<int>(count);
  if (!lab) {
    *status = 1;
    return nullptr;
  }
  for (int k = 0; k < count; ++k) lab[k] = 1;
  nu_mvls* ls = nu_mvls_labeled_obs(reinterpret_cast<void**>(obs), lab, count, model, status);
  if (lab != labels) dal(&lab, count);
  return ls;
}

nu_mvls* nu_mvls_ob(nu_ob* ob, int model, int* status)
{
  nu_mvls* ls = nu_mvls_obs(&ob, 1, model, status);
  // With one object the dimensions cannot disagree, so the value 2 is free to report a bad model,
  // which arrives here as 3.
  if (*status > 1) *status = 2;
  return ls;
}

// May be called again to start over: it drops all states and symbolic marks and makes every
// variable free. The old map is released first, while nraw still gives its size.
void nu_mvls_init(nu_mvls* ls, int* status)
{
  *status = 0;
  if (ls->map) dal(&ls->map, ls->nraw);
  if (!ls->nraw_of) ls->nraw_of = al<int>(ls->nob);
  if (!ls->first_raw) ls->first_raw = al<int>(ls->nob);
  ls->nsym = 0;
  ls->dim = ls->mvs[0]->dim;
  ls->vdim = ls->model == 1 ? ls->dim : 1;
  if (!ls->nraw_of || !ls->first_raw) {
    *status = 1;
    return;
  }
  ls->nraw = 0;
  for (int k = 0; k < ls->nob; ++k) {
    // A curve of 5 points in dimension 3 takes 15 raw variables in model 0 and 5 in model 1; the
    // next object's variables follow directly.
    ls->nraw_of[k] = nu_mvs_num_Pw(ls->mvs[k]) * (ls->model == 0 ? ls->mvs[k]->dim : 1);
    ls->first_raw[k] = ls->nraw;
    ls->nraw += ls->nraw_of[k];
  }
  ls->map = al<int>(ls->nraw);
  if (!ls->map) {
    *status = 1;
    return;
  }
  for (int r = 0; r < ls->nraw; ++r) ls->map[r] = kFree;
}

int nu_mvls_model(const nu_mvls* ls) { return ls->model; }
int nu_mvls_dim(const nu_mvls* ls, int k) { return ls->mvs[k]->dim; }

nu_ob* nu_mvls_aob(const nu_mvls* ls, int k)
{
  return k >= 0 && k < ls->nob ? ls->mvs[k]->ob : nullptr;
}

int nu_mvls_aob_index(const nu_mvls* ls, const nu_ob* ob)
{
  // Searches from the end, so an object listed twice gives its highest index.
  for (int k = ls->nob - 1; k >= 0; --k)
    if (ls->mvs[k]->ob == ob) return k;
  return -1;
}

int nu_mvls_Pwx_of_mx(const nu_mvls* ls, int k, const int* mx, int* status)
{
  *status = 0;
  const nu_mvs* mvs = ls->mvs[k];
  int L = 0;
  for (int p = 0; p < mvs->npar; ++p) L = L * mvs->ncp[p] + mx[p];
  return L;
}

int nu_mvls_rx_of_mx(const nu_mvls* ls, int k, const int* mx, int* status)
{
  *status = 0;
  int width;
  return firstRawOfPoint(ls, k, mx, &width);
}

int nu_mvls_rx_of_mxi(const nu_mvls* ls, int k, const int* mxi, int* status)
{
  *status = 0;
  int width;
  int r = firstRawOfPoint(ls, k, mxi, &width);
  return ls->model == 0 ? r + mxi[ls->mvs[k]->npar] : r;
}

int nu_mvls_raw_object(const nu_mvls* ls, int r)
{
  int k = 0;
  while (k + 1 < ls->nob && ls->first_raw[k + 1] <= r) ++k;
  return k;
}

// Returns a pointer into the control point itself, to vdim reals. In model 0 with dimension 3,
// local index 7 is coordinate 1 of point 2.
double* nu_mvls_raw_value(const nu_mvls* ls, int r)
{
  int k = nu_mvls_raw_object(ls, r);
  int local = r - ls->first_raw[k];
  if (ls->model == 1) return ls->mvs[k]->Pw[local];
  int dim = ls->mvs[k]->dim;
  return ls->mvs[k]->Pw[local / dim] + local % dim;
}

void nu_mvls_con_mvs(nu_mvls* ls, int k, int* status)
{
  *status = 0;
  for (int r = 0; r < ls->nraw_of[k]; ++r) ls->map[ls->first_raw[k] + r] = kFixed;
}

void nu_mvls_con_mx(nu_mvls* ls, int k, const int* mx, int* status)
{
  *status = 0;
  setPointState(ls, k, mx, kFixed);
}

void nu_mvls_con_mxi(nu_mvls* ls, int k, const int* mxi, int* status)
{
  ls->map[nu_mvls_rx_of_mxi(ls, k, mxi, status)] = kFixed;
}

void nu_mvls_var_mx(nu_mvls* ls, int k, const int* mx, int* status)
{
  *status = 0;
  setPointState(ls, k, mx, kFree);
}

int nu_mvls_var_bs_t(nu_mvls* ls, int k, int order, double t, int count, int* status)
{
  int rank[3];
  nu_mvs_cv_rank(ls->mvs[k], t, order, count, rank, 0, status);
  if (*status < 0) return 0;
  *status = 0;
  // Status 1 from the ranking, fewer points than asked for, is not an error here; the return value
  // tells how many points became free.
  for (int i = rank[0]; i <= rank[2]; ++i) setPointState(ls, k, &i, kFree);
  return rank[2] - rank[0] + 1;
}

void nu_mvls_con_bs_bnd(nu_mvls* ls, int k, int a, int b, int* status)
{
  *status = 0;
  int ncp = ls->mvs[k]->ncp[0];
  for (int i = 0; i < ncp; ++i)
    if (a + b >= ncp || i < a || i >= ncp - b) setPointState(ls, k, &i, kFixed);
}

void nu_mvls_con_srf_bnd_1(nu_mvls* ls, int k, int a, int b, int c, int d, int* status)
{
  *status = 0;
  int U = ls->mvs[k]->ncp[0], V = ls->mvs[k]->ncp[1];
  // The four depths go round the net: a counts rows at low v, b columns at high u, c rows at high
  // v and d columns at low u. All depths 1 on a 5 by 4 net leave the 3 by 2 interior untouched.
  bool all = a + c >= V || b + d >= U;
  for (int u = 0; u < U; ++u)
    for (int v = 0; v < V; ++v)
      if (all || v < a || u >= U - b || v >= V - c || u < d) {
        int mx[2] = {u, v};
        setPointState(ls, k, mx, kFixed);
      }
}

void nu_mvls_con_srf_bnd(nu_mvls* ls, int k, int* status) { nu_mvls_con_srf_bnd_1(ls, k, 1, 1, 1, 1, status); }

// Fixes depth[d] layers at both ends of each parameter d. Points near corners are set more than
// once, which does no harm since the state is the same.
void nu_mvls_con_bnd(nu_mvls* ls, int k, const int* depth, void*, int* status)
{
  *status = 0;
  const nu_mvs* mvs = ls->mvs[k];
  int n = mvs->npar;
  int mx[8] = {0}, mask[8];
  for (int side = 0; side < 2; ++side)
    for (int d = 0; d < n; ++d) {
      for (int p = 0; p < n; ++p) mask[p] = p != d;
      for (int l = 0; l < depth[d] && l < mvs->ncp[d]; ++l) {
        for (int p = 0; p < n; ++p) mx[p] = 0;
        mx[d] = side == 0 ? l : mvs->ncp[d] - 1 - l;
        do setPointState(ls, k, mx, kFixed);
        while (nu_mx_face_it(n, mvs->ncp, mx, mask));
      }
    }
}

// Makes two raw variables equal by changing their states, and changes nothing when it reports a
// negative status. Two variables that are both linked already give -6, even if they share a
// target.
void nu_mvls_eq_mxi(nu_mvls* ls, int k, const int* mxi, int k2, const int* mxi2, int* status)
{
  *status = 0;
  int st;
  int lo = nu_mvls_rx_of_mxi(ls, k, mxi, &st);
  int hi = nu_mvls_rx_of_mxi(ls, k2, mxi2, &st);
  if (lo == hi) return;
  // Ties have to point to the lower index, because nu_mvls_number goes through the table once in
  // ascending order.
  if (lo > hi) std::swap(lo, hi);
  int& a = ls->map[lo];
  int& b = ls->map[hi];
  bool aLinked = isTied(a) || isSymbolic(a), bLinked = isTied(b) || isSymbolic(b);
  if (a == kFree && b == kFree) b = lo;
  else if (a == kFree && isSymbolic(b)) a = b;
  else if (a == kFree && b == kFixed) copyValue(ls, hi, lo), a = kFixed;
  else if (a == kFixed && b == kFree) copyValue(ls, lo, hi), b = kFixed;
  else if (aLinked && b == kFree) b = a;
  else if (a == kFree) *status = -1;
  else if (a == kFixed && b == kFixed) *status = -2;
  else if (a == kFixed) *status = -3;
  else if (b == kFixed) *status = -5;
  else if (aLinked && bLinked) *status = -6;
}

void nu_mvls_eq_face(nu_mvls* ls, int k, int dir, int side, int* status)
{
  *status = 0;
  const nu_mvs* mvs = ls->mvs[k];
  int n = mvs->npar;
  int first[8] = {0}, mx[8] = {0}, mask[8];
  for (int p = 0; p < n; ++p) mask[p] = p != dir;
  first[dir] = mx[dir] = side <= 0 ? 0 : mvs->ncp[dir] - 1;
  while (nu_mx_face_it(n, mvs->ncp, mx, mask)) tiePoints(ls, k, first, mx);
}

void nu_mvls_eq_wrap_bnd(nu_mvls* ls, int k, int dir, int a, int* status)
{
  const nu_mvs* mvs = ls->mvs[k];
  if (a > mvs->deg[dir]) {
    *status = 1;
    return;
  }
  *status = 0;
  int n = mvs->npar;
  int mx[8], other[8], mask[8];
  for (int p = 0; p < n; ++p) mask[p] = p != dir;
  for (int l = 0; l < a; ++l) {
    for (int p = 0; p < n; ++p) mx[p] = 0;
    mx[dir] = l;
    do {
      for (int p = 0; p < n; ++p) other[p] = mx[p];
      // Layer l is paired with layer l + ncp - a. A periodic cubic with 4 spans has 7 points and a
      // = 3, so 0, 1, 2 pair with 4, 5, 6.
      other[dir] = l + mvs->ncp[dir] - a;
      tiePoints(ls, k, mx, other);
    } while (nu_mx_face_it(n, mvs->ncp, mx, mask));
  }
}

void nu_mvls_eq_per(nu_mvls* ls, int k, int dir, int* status)
{
  nu_mvls_eq_wrap_bnd(ls, k, dir, ls->mvs[k]->deg[dir], status);
}

// Form 1 ties one layer at each end, form 2 as many as the degree; pole bit 1 collapses the low
// face and bit 2 the high face to one point. Seams and poles share points, so some pairs are
// linked already and get refused. Those statuses are dropped, and *status only tells whether the
// object is a surface.
void nu_mvls_eq_srf_form_pole(nu_mvls* ls, int k, int* status)
{
  nu_ob* ob = ls->mvs[k]->ob;
  if (!ob || ob->id != NU_SURFACE_ID) {
    *status = 1;
    return;
  }
  *status = 0;
  auto* srf = reinterpret_cast<nu_surface*>(ob);
  int form[2] = {srf->formu, srf->formv}, pole[2] = {srf->poleu, srf->polev};
  int st;
  for (int d = 0; d < 2; ++d) {
    if (form[d] == 1) nu_mvls_eq_wrap_bnd(ls, k, d, 1, &st);
    else if (form[d] == 2) nu_mvls_eq_per(ls, k, d, &st);
  }
  for (int d = 0; d < 2; ++d) {
    if (pole[d] & 1) nu_mvls_eq_face(ls, k, d, 0, &st);
    if (pole[d] & 2) nu_mvls_eq_face(ls, k, d, 1, &st);
  }
}

void nu_mvls_sym_mx(nu_mvls* ls, int k, const int* mx, int* status)
{
  *status = 0;
  int width;
  int r = firstRawOfPoint(ls, k, mx, &width);
  // Each coordinate gets its own symbolic number in model 0, the whole point a single one in model
  // 1.
  for (int c = 0; c < width; ++c) ls->map[r + c] = -3 - ls->nsym++;
}

void nu_mvls_sym_mxi(nu_mvls* ls, int k, const int* mxi, int* status)
{
  ls->map[nu_mvls_rx_of_mxi(ls, k, mxi, status)] = -3 - ls->nsym++;
}

// Turns states into unknown numbers in place: -2, -1, 0, -2 becomes 0, -1, 0, 1 with two unknowns.
// It must run once per set of states, since a second pass would read the numbers as ties. Fixed
// and symbolic entries stay negative.
int nu_mvls_number(nu_mvls* ls, int* status)
{
  *status = 0;
  int n = 0;
  for (int r = 0; r < ls->nraw; ++r) {
    int s = ls->map[r];
    if (s == kFree) {
      ls->map[r] = n++;
    } else if (isTied(s)) {
      // Such a target has not been numbered yet. The table is left partly converted and nunk is
      // not updated, so nu_mvls_init is needed before another attempt.
      if (s >= r) {
        *status = 1;
        return n;
      }
      // The target was numbered already; a target fixed after the tie
      // makes this one a constant with its own value.
      ls->map[r] = ls->map[s];
    }
  }
  ls->nunk = n;
  return n;
}
