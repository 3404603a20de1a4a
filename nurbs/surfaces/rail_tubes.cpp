/*
 * Evaluates a tube around a rail on a base surface as C(u) + ρ(u)(cos θ B(u) + sin θ N(u)), where
 * N is the unit base normal and B the unit rail tangent crossed with N. The constructor makes a
 * skeleton surface, attaches a record with evaluate, box and destroy slots, and then samples its
 * control net through that record. Evaluation goes from rail parameters to base partials to the
 * moving frame, and differentiates the whole chain in u. It moves the cursors of the base, the
 * rail and the law, so even a read changes shared state.
 */
#include "nurbs/surfaces/rail_tubes.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/hooks.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/sub_structures.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/derivative_rules.h"
#include "nurbs/curves/procedural_splines.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/surface_lookup.h"
#include "nurbs/surfaces/procedural_iso_splines.h"
#include "nurbs/surfaces/procedural_records.h"
#include "nurbs/surfaces/procedural_skeletons.h"
#include "nurbs/surfaces/procedural_surfaces.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kProceduralKind = 38;
// Order 3 in u needs base partials up to order 4, which just fill the 5 x 5 table and the 15 slots
// in basePartials. Raising this limit means enlarging both.
constexpr int kMaxOrder = 3;

int evaluateSlot(double u, double v, int uorder, int vorder, nu_surface* srf, double** out)
{
  return nu__prc_rect_from_triangle(nu_eval_srf_rtu, u, v, uorder, vorder, srf, out);
}

void destroySlot(nu_prc_srf** rec) { nu_db_prc_sf_rtu(*rec); }

// A record counts as a tube only when its evaluate slot is the one above, since the data pointer
// of another kind of record would be cast wrongly.
nu_srf_rtu_data* tubeData(nu_surface* srf)
{
  nu_prc_srf* rec = nu_get_srf_prc(srf);
  return rec && rec->fns && rec->fns->eval == evaluateSlot ? static_cast<nu_srf_rtu_data*>(rec->data) : nullptr;
}

// Vectors of a derivative chain of up to order 5 (3 doubles each).
struct Chain {
  double v[6][3] = {};
  nu_cpoint rec[6];
  nu_cpoint* head(int n = 5) { return nu_set_cpn(rec, &v[0][0], n, 3); }
};

double norm(const double* a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

void cross(const double* a, const double* b, double* out)
{
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The base parameters (s, t) along the rail at u with derivatives up to n.
void railParameters(nu_srf_rtu_data* data, double u, int n, Chain& st)
{
  if (data->rail) {
    nu_find_cnode(u, data->rail);
    nu_eval_span_rtu(u, n, data->rail, st.head(n));
    return;
  }
  // Each edge runs in the direction of its rising parameter. On a base over [0,4] x [0,2], edge 1
  // at u = 1.5 gives (4, 1.5) with derivative (0, 1); higher derivatives stay at the zeros Chain
  // starts with.
  const nu_surface* base = data->base;
  const double ua = *base->node0->u, ub = *base->noden->u, va = *base->node0->v, vb = *base->noden->v;
  const double s[4] = {u, ub, u, ua}, t[4] = {va, u, vb, u};
  st.v[0][0] = s[data->edge], st.v[0][1] = t[data->edge];
  if (n >= 1) st.v[1][0] = data->edge % 2 ? 0.0 : 1.0, st.v[1][1] = data->edge % 2 ? 1.0 : 0.0;
}

// The radius and its derivatives up to n at u.
void radius(nu_srf_rtu_data* data, double u, int n, double* rho)
{
  // A constant radius has zero derivatives, so only rho[0] is set after this. The array must hold
  // n + 1 values.
  std::fill(rho, rho + n + 1, 0.0);
  if (!data->law) {
    rho[0] = data->rho;
    return;
  }
  Chain r;
  nu_find_cnode(u, data->law);
  nu_eval_span_rtu(u, n, data->law, r.head(n));
  for (int k = 0; k <= n; ++k) rho[k] = r.v[k][0];
}

// The n-th derivatives of (cos θ, sin θ).
void trig(double theta, int n, double* c, double* s)
{
  const double cs[4][2] = {{std::cos(theta), std::sin(theta)},
                           {-std::sin(theta), std::cos(theta)},
                           {-std::cos(theta), -std::sin(theta)},
                           {std::sin(theta), -std::cos(theta)}};
  *c = cs[n % 4][0];
  *s = cs[n % 4][1];
}

// Base partials up to total order n at (s, t) into a 5 x 5 derivative table.
bool basePartials(nu_surface* base, double s, double t, int n, double (&S)[25][3], double** table)
{
  // Puts the base's cursor on the span containing (s, t) before the evaluation.
  if (nu_snode* c = nu_snd_srf_uv(base, s, t)) base->node = c;
  double* slots[15];
  int count = 0;
  for (int k = 0; k <= n; ++k)
    for (int i = 0; i <= n - k; ++i) slots[count++] = S[5 * i + k];
  for (int k = 0; k < 25; ++k) table[k] = S[k];
  return nu_eval_bisp(s, t, n, n, base, slots) == 1;
}

// Shortcut for a position without derivatives. With Su along x, Sv along y, a rail along x and
// radius 2, θ = 0 lies 2 towards -y and θ = π/2 lies 2 along +z.
bool pointOnly(nu_srf_rtu_data* data, double u, double theta, double (&S)[25][3], const Chain& st, double* out)
{
  const double* Su = S[5];
  const double* Sv = S[1];
  double T[3], N[3], B[3];
  if (data->rail) {
    for (int c = 0; c < 3; ++c) T[c] = st.v[1][0] * Su[c] + st.v[1][1] * Sv[c];
  } else {
    std::copy(data->edge % 2 ? Sv : Su, (data->edge % 2 ? Sv : Su) + 3, T);
  }
  cross(Su, Sv, N);
  const double lt = norm(T), ln = norm(N);
  // Written as negated comparisons so that NaN lengths are refused too. The caller then tries the
  // general path, whose test is relative to the derivatives and not to a distance.
  if (!(lt > NU_tol_dist) || !(ln > NU_tol_dist)) return false;
  for (int c = 0; c < 3; ++c) T[c] /= lt, N[c] /= ln;
  cross(T, N, B);
  double rho[1];
  radius(data, u, 0, rho);
  for (int c = 0; c < 3; ++c) out[c] = S[0][c] + rho[0] * (std::cos(theta) * B[c] + std::sin(theta) * N[c]);
  return true;
}

// A bound of |ρ| over the law: its largest control value (weights
// divided out), which the spline never exceeds.
double largestRadius(const nu_spline* law)
{
  double largest = 0;
  const nu_cnode* c = law->node0;
  for (int k = 0; k < law->n + law->m && c; ++k, c = c->next) {
    // Rational storage keeps value times weight, so a stored 6 with weight 2 counts as 3.
    const double value = law->rat == -1 && c->Pw[1] != 0 ? c->Pw[0] / c->Pw[1] : c->Pw[0];
    largest = std::max(largest, std::fabs(value));
  }
  return largest;
}

}  // namespace

nu_surface* nu_srf_prc_rtu(nu_surface* base, nu_spline* rail, int edge, nu_spline* law, double rho,
                           double theta0, double theta1)
{
  if (!base || base->dim != 3 || !base->node0 || !(theta1 > theta0)) return nullptr;
  if (!rail && (edge < 0 || edge > 3)) return nullptr;
  // Without a rail this temporary spline only supplies the skeleton's u knots. The data keeps a
  // null rail, and evaluation then goes by the edge number.
  nu_spline* own = rail ? nullptr : nu__prc_linear_spline(nu__prc_distinct_knots(base, edge % 2 == 0));
  // A sweep up to slightly more than π gets one θ span, a longer one is halved: 0 to 2π breaks at
  // π.
  const int spans = theta1 - theta0 < M_PI + 0.001 ? 1 : 2;
  std::vector<double> angles = {theta0};
  if (spans == 2) angles.push_back((theta0 + theta1) / 2);
  angles.push_back(theta1);
  nu_spline* bsv = nu__prc_linear_spline(angles);
  nu_surface* skeleton = nu__prc_skeleton_of(rail ? rail : own, bsv);
  if (own) nu_db_bs(&own);
  nu_db_bs(&bsv);
  if (!skeleton) return nullptr;
  auto* data = static_cast<nu_srf_rtu_data*>(nu_al_mem(sizeof(nu_srf_rtu_data)));
  *data = {rho, base, rail, edge, law};
  nu_prc_srf* rec = nu_prc_srf_bld(skeleton, 0, 1, nullptr, data, evaluateSlot, nu_srf_box_rtu, destroySlot);
  nu_sub_str_add(&skeleton->sub, rec, kProceduralKind, static_cast<int>(sizeof(nu_prc_srf)), 1);
  // Has to follow the attachment of the record, because the control points are sampled through its
  // evaluate slot.
  nu_srf_prc_bicof(skeleton);
  return skeleton;
}

// Returns 1 on success and 0 when an order is out of range or the frame is degenerate.
int nu_eval_srf_rtu(double u, double theta, int nu, int ntheta, nu_surface* srf, double** out)
{
  if (!srf || !out || nu < 0 || ntheta < 0 || nu > kMaxOrder || ntheta > kMaxOrder) return 0;
  nu_srf_rtu_data* data = tubeData(srf);
  if (!data) return nu__prc_skeleton_eval(u, theta, nu, ntheta, srf, out);
  nu__prc_clamp(srf, &u, &theta);
  // The unit tangent already uses one derivative of the rail curve, so everything beneath it is
  // needed one order higher than requested.
  const int nr = nu + 1;
  Chain st;
  railParameters(data, u, nr, st);
  double S[25][3] = {};
  double* table[25];
  if (!basePartials(data->base, st.v[0][0], st.v[0][1], nr, S, table)) return 0;
  if (nu == 0 && ntheta == 0) {
    double P[3];
    if (pointOnly(data, u, theta, S, st, P)) {
      if (out[0]) std::copy(P, P + 3, out[0]);
      return 1;
    }
  }

  // The rail's space curve, its unit tangent, the base normal along it.
  Chain R, T, Su, Sv, X, N, M, Q;
  nu_D2_crv_srf(st.head(nr), table, R.head(nr), nr, 3);
  // Starting at the second record passes C' as the vector to normalise, so T and its derivatives
  // follow directly.
  if (nu_D_unit(R.rec[0].next, T.head(nu), nu, 3) != 0) return 0;
  double* su[25];
  double* sv[25];
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) {
      // The shifted tables present Su and Sv as surfaces of their own. Entries past the edge point
      // to S[24], which stays zero because partials are filled only up to total order 4.
      su[5 * i + j] = i < 4 ? S[5 * (i + 1) + j] : S[24];
      sv[5 * i + j] = j < 4 ? S[5 * i + j + 1] : S[24];
    }
  nu_D2_crv_srf(st.head(nr), su, Su.head(nu), nu, 3);
  nu_D2_crv_srf(st.head(nr), sv, Sv.head(nu), nu, 3);
  nu_der1_prod_x(Su.head(nu), Sv.head(nu), X.head(nu), nu);
  if (nu_D_unit(X.head(nu), N.head(nu), nu, 3) != 0) return 0;
  double rho[kMaxOrder + 1];
  radius(data, u, nu, rho);
  // Leibniz rule for M = ρN; for j = 2 it sums ρN'' + 2ρ'N' + ρ''N.
  for (int j = 0; j <= nu; ++j)
    for (int p = 0; p <= j; ++p)
      for (int c = 0; c < 3; ++c) M.v[j][c] += NU_binom[j][p] * rho[p] * N.v[j - p][c];
  // T x M equals ρB, so the radius is already contained in both vectors and θ enters only through
  // the cosine and sine below.
  nu_der1_prod_x(T.head(nu), M.head(nu), Q.head(nu), nu);

  // Output is packed by rising θ order, with u orders cut off at top - k. Orders (1, 1) fill three
  // slots, S, Su and Sθ; orders (2, 1) fill five. Null slots are skipped but still counted.
  const int top = std::max(nu, ntheta);
  int slot = 0;
  for (int k = 0; k <= ntheta; ++k) {
    double ck, sk;
    trig(theta, k, &ck, &sk);
    for (int j = 0; j <= std::min(nu, top - k); ++j, ++slot)
      if (double* o = out[slot])
        for (int c = 0; c < 3; ++c) o[c] = (k == 0 ? R.v[j][c] : 0.0) + ck * Q.v[j][c] + sk * M.v[j][c];
  }
  return 1;
}

// Boxes the two boundary curves of constant θ, then widens the result to take in the arcs between
// them.
int nu_srf_box_rtu(nu_surface* srf, int flag, nu_mmbox* box)
{
  nu_srf_rtu_data* data = tubeData(srf);
  if (!data || !box || !srf->node0) return 1;
  nu_snode* c = srf->node ? srf->node : srf->node0;
  const bool span = flag == 1 && c->unext && c->vnext;
  const double ta = span ? *c->v : *srf->node0->v, tb = span ? *c->vnext->v : *srf->noden->v;
  const double umid = span ? (*c->u + *c->unext->u) / 2 : 0.0;
  const bool closed = srf->formv != 0;
  nu_mmbox* part = nu_bld_mmbox(3);
  bool first = true;
  for (double theta : {ta, tb}) {
    // On a surface closed in θ the second curve repeats the first, so it is tried only if the
    // first gave no box.
    if (!first && !span && closed) break;
    nu_spline* iso = nu_srf_prc_bs(srf, nullptr, 1, theta);
    if (!iso) continue;
    int r = 1;
    if (span) {
      // The middle of the u span puts the curve's cursor inside that span and not on a knot shared
      // with a neighbour.
      nu_find_cnode(umid, iso);
      r = nu_bs_box_prc(iso, 1, part);
    } else {
      r = nu_bs_box_prc(iso, 0, part);
    }
    nu_db_bs(&iso);
    if (r != 0) continue;
    if (first) nu_box_copy(part, box, 3);
    else nu_box_box_join(box, part, box, 3);
    first = false;
  }
  nu_db_mmbox(&part, 3);
  if (first) return nu_srf_box_gen(srf, flag, box);
  const double rho = data->law ? largestRadius(data->law) : data->rho;
  // An arc rises at most ρ(1 - cos(sweep / 2)) above its chord, and the chord lies within the
  // joined box. Radius 2 over a sweep of π widens each side by 2.
  const double grow = std::max(0.0, (1 - std::cos((tb - ta) / 2)) * rho);

  for (int k = 0; k < 3; ++k) box->min[k] -= grow, box->max[k] += grow;
  return 0;
}

// Frees only the tube's data, not the record or the base, rail and law. Clearing the pointer makes
// a second call do nothing.
int nu_db_prc_sf_rtu(nu_prc_srf* rec)
{
  if (rec && rec->data) {
    void* block = rec->data;
    nu_dal_mem(&block, sizeof(nu_srf_rtu_data));
    rec->data = nullptr;
  }
  return 0;
}

// The spline's cursor must already be on the span containing x, which is why callers run
// nu_find_cnode first. A chain shorter than n + 1 records is padded with null slots.
void nu_eval_span_rtu(double x, int n, nu_spline* bs, nu_cpoint* out)
{
  if (!bs || !out || n < 0) return;
  std::vector<double*> slots;
  for (nu_cpoint* p = out; p && static_cast<int>(slots.size()) <= n; p = p->next) slots.push_back(p->P);
  slots.resize(static_cast<std::size_t>(n) + 1, nullptr);
  nu_eval_span_n(x, n, bs, slots.data());
}

// Forms |V|², its root and then the quotient, each with derivatives; (3, 4, 0) gives 25, 5 and
// (0.6, 0.8, 0). Here 0 means success, the reverse of the evaluators above.
int nu_D_unit(nu_cpoint* V, nu_cpoint* out, int n, int dim)
{
  if (!V || !out || n < 0 || n > 5) return 1;
  double f[6], L[6];
  nu_der1_norm_2(V, dim, f, n);
  if (!(f[0] > 0)) return 1;
  nu_der1_sqrt(f, L, n);
  double scale = NU_tol_mach;
  for (int k = 0; k <= n; ++k) scale += std::fabs(L[k]);
  // Refuses a length that is negligible beside its own derivatives, where the quotient would be
  // mostly rounding error.
  if (L[0] <= NU_tol_mach * scale) return 1;
  nu_der1_quot_1m(V, dim, L, out, n);
  return 0;
}
