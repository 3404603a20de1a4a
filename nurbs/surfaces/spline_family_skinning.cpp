#include "nurbs/surfaces/spline_family_skinning.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/point_chain.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/compatible_lsq_fitting.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/curves/power_form.h"
#include "nurbs/curves/setup_helpers.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/curves/spline_planes.h"
#include "nurbs/surfaces/surface_setups.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

using Point = std::vector<double>;

// The data points of one column: dim coordinates, the v parameter and the
// fitting allowance per point, linked as a point chain for the solvers.
struct Column {
  int dim = 0;
  std::vector<Point> pts;
  std::vector<nu_cpoint> chain;
  bool degenerate = false;
  nu_spline* own = nullptr;     // the column's own interpolant
  nu_spline* common = nullptr;  // the column on the shared knots

  int last() const { return static_cast<int>(pts.size()) - 1; }
  const double* at(int k) const { return pts[static_cast<std::size_t>(k)].data(); }
  nu_cpoint* link()
  {
    chain.assign(pts.size(), nu_cpoint{});
    for (std::size_t k = 0; k < pts.size(); ++k) {
      chain[k].P = pts[k].data();
      chain[k].prev = k ? &chain[k - 1] : nullptr;
      chain[k].next = k + 1 < pts.size() ? &chain[k + 1] : nullptr;
    }
    return chain.data();
  }
};

// Control point k of bs in real coordinates.
Point realPoint(const nu_spline* bs, int k)
{
  const double* Pw = nu_bs_node_at(bs, k)->Pw;
  Point P(Pw, Pw + bs->dim);
  if (bs->rat == -1 && Pw[bs->dim] != 0.0)
    for (double& x : P) x /= Pw[bs->dim];
  return P;
}

double weightOf(const nu_spline* bs, int k) { return bs->rat ? nu_bs_node_at(bs, k)->Pw[bs->dim] : 1.0; }

void setPoint(nu_spline* bs, int k, const double* P) { nu_V_copy(P, nu_bs_node_at(bs, k)->Pw, bs->dim); }

bool isPeriodicFamily(nu_spline* first)
{
  return nu_get_form_bs(first) == 2 && !nu_q_bs_msek(first, 0) && !nu_q_bs_msek(first, 1);
}

// Columns of the family; a first or last column whose polygon is not
// longer than NU_tol_dist is a pole.
std::vector<Column> gatherColumns(int count, nu_spline* first, int columns)
{
  std::vector<Column> cols(static_cast<std::size_t>(columns));
  for (int l = 0; l < columns; ++l) {
    Column& c = cols[static_cast<std::size_t>(l)];
    c.dim = first->dim;
    nu_spline* bs = first;
    for (int i = 0; i < count; ++i, bs = bs->next) {
      Point P = realPoint(bs, l);
      P.resize(static_cast<std::size_t>(c.dim + 2), 0.0);
      c.pts.push_back(P);
    }
    double length = 0;
    for (int k = 0; k < c.last(); ++k) length += nu_v_dist(c.at(k), c.at(k + 1), c.dim);
    c.degenerate = (l == 0 || l == columns - 1) && length <= NU_tol_dist;
  }
  return cols;
}

// Unit tangent at the start of the column (end 0) or pointing back into it
// from the end (end 1), from its data points.
Point endTangent(const Column& c, int end, int code)
{
  const int d = c.dim, k = c.last();
  auto Q = [&](int i) { return end == 0 ? c.at(i) : c.at(k - i); };
  Point t(static_cast<std::size_t>(d), 0.0);
  const double chordLimit = end == 0 ? NU_tol_dist : NU_tol_knot;
  auto chord = [&]() {
    Point D(static_cast<std::size_t>(d));
    nu_V_AmB(Q(1), Q(0), D.data(), d);
    if (nu_v_len(D.data(), d) > chordLimit) {
      nu_V_norm(D.data(), d);
      t = D;
    }
  };
  if (k == 1) {
    chord();
    return t;
  }
  if (code != 0 && k > 2) {
    if (nu_v_dist(Q(0), Q(1), d) + nu_v_dist(Q(1), Q(2), d) + nu_v_dist(Q(2), Q(3), d) < NU_tol_knot) return t;
    int status = 0;
    nu_set_cub_dP_4pt(0, Q(0), Q(1), Q(2), Q(3), t.data(), d, &status);
    return t;
  }
  int status = 0;
  nu_set_cir_tan_3pt(0, Q(0), Q(1), Q(2), t.data(), d, &status);
  if (status || !nu_V_norm(t.data(), d)) {
    t.assign(static_cast<std::size_t>(d), 0.0);
    chord();
  }
  return t;
}

// Second control point (from the end: second-to-last) of an open column.
void setEndHandle(nu_spline* bs, const Column& c, int end, int code, nu_spline* dbs, int l, const Point& t)
{
  const int d = c.dim, k = c.last(), last = bs->n + bs->m - 1;
  const double* Q0 = c.at(end == 0 ? 0 : k);
  const double* Q1 = c.at(end == 0 ? 1 : k - 1);
  const int slot = end == 0 ? 1 : last - 1;
  Point P(static_cast<std::size_t>(d));
  if (dbs)
    P = realPoint(dbs, l);
  else if (code == 3)
    nu_V_copy(Q0, P.data(), d);
  else
    nu_V_ApbB(Q0, nu_v_dist(Q0, Q1, d) / 3, t.data(), P.data(), d);
  setPoint(bs, slot, P.data());
}

void fillConstant(nu_spline* bs, const double* P)
{
  for (int k = 0; k < bs->n + bs->m; ++k) setPoint(bs, k, P);
}

// Solves an open or periodic column spline whose end handles are set:
// 0 or the solver's status.
int solveColumn(nu_spline* bs, Column& c, bool periodic, int c0, int c1)
{
  int status = 0;
  nu_cpoint* chain = c.link();
  bs->node = bs->node0;
  if (periodic) {
    nu_bsp_end_kn(bs);
    nu_bsp_cub_coef(bs, chain, &status);
  } else {
    nu_set_cub_int_coef_soe(bs, c.last() - 1, chain->next, c0, c1, &status);
  }
  bs->node = bs->node0;
  return status;
}

nu_spline* newCubic(int dim, int spans, bool periodic)
{
  nu_spline* bs = nu_bld_bs_kn(dim, nullptr, nullptr, 0, 3, spans, 0, periodic ? 2 : 0, 0);
  bs->node = bs->node0;
  return bs;
}

// The column's own interpolant (chord-length or uniform knots): 0 or the
// solver's status.
int buildOwnColumn(Column& c, int l, bool periodic, int c0, int c1, nu_spline* dbs0, nu_spline* dbs1,
                   int uniform)
{
  const int k = c.last();
  c.own = newCubic(c.dim, k, periodic);
  nu_set_bs_kn(c.own, c.link(), 0);
  if (uniform) {
    nu__bs_release_knots(c.own);
    nu_set_bs_unif_kn(0, k, c.own);
  }
  if (c.degenerate) {
    fillConstant(c.own, c.at(0));
    return 0;
  }
  if (periodic) return solveColumn(c.own, c, true, c0, c1);
  setPoint(c.own, 0, c.at(0));
  setPoint(c.own, k + 2, c.at(k));
  setEndHandle(c.own, c, 0, c0, dbs0, l, endTangent(c, 0, c0));
  setEndHandle(c.own, c, 1, c1, dbs1, l, endTangent(c, 1, c1));
  return solveColumn(c.own, c, false, c0, c1);
}

// The columns of control points across the family (one per control point
// of a spline, the wrapped ones left out for a periodic family), each with
// its own interpolant; *err becomes 1 when one could not be built.
std::vector<Column> ownColumns(int count, nu_spline* first, bool periodic, int c0, int c1, nu_spline* dbs0,
                               nu_spline* dbs1, int uniform, int* err)
{
  const int columns = isPeriodicFamily(first) ? first->n : first->n + first->m;
  std::vector<Column> cols = gatherColumns(count, first, columns);
  for (int l = 0; l < columns; ++l)
    if (buildOwnColumn(cols[static_cast<std::size_t>(l)], l, periodic, c0, c1, dbs0, dbs1, uniform)) *err = 1;
  return cols;
}

// Data point parameters from the own interpolant's knots; allowances tol
// times the step from the previous parameter.
void setParameters(Column& c, double tol)
{
  const int d = c.dim;
  const nu_cnode* node = c.own->node0;
  double previous = 0;
  for (int k = 0; k <= c.last(); ++k, node = node->next) {
    double* P = c.pts[static_cast<std::size_t>(k)].data();
    P[d] = *node->t;
    P[d + 1] = k == 0 || tol <= 0 ? 0.0 : tol * (P[d] - previous);
    previous = P[d];
  }
}

// Common column: ends from the own interpolant, then the interior solved.
int solveCommon(Column& c, bool periodic, int c0, int c1)
{
  nu_spline* S = c.common;
  if (c.degenerate) {
    fillConstant(S, c.at(0));
    return 0;
  }
  if (periodic) return solveColumn(S, c, true, c0, c1);
  const int d = c.dim, last = S->n + S->m - 1, ownLast = c.own->n + c.own->m - 1;
  const double* I0 = nu_bs_node_at(c.own, 0)->Pw;
  const double* I1 = nu_bs_node_at(c.own, 1)->Pw;
  const double* In = nu_bs_node_at(c.own, ownLast)->Pw;
  const double* In1 = nu_bs_node_at(c.own, ownLast - 1)->Pw;
  setPoint(S, 0, I0);
  setPoint(S, last, In);
  auto handle = [&](const double* E, const double* H, const double* Q1, int code, int slot) {
    Point P(static_cast<std::size_t>(d)), u(P);
    nu_V_AmB(H, E, u.data(), d);
    if (code == 3) {
      nu_V_copy(E, P.data(), d);
    } else {
      if (nu_v_len(u.data(), d) <= NU_tol_dist)
        u.assign(static_cast<std::size_t>(d), 0.0);
      else
        nu_V_norm(u.data(), d);
      nu_V_ApbB(E, nu_v_dist(E, Q1, d) / 3, u.data(), P.data(), d);
    }
    setPoint(S, slot, P.data());
  };
  handle(I0, I1, c.at(1), c0, 1);
  handle(In, In1, c.at(c.last() - 1), c1, last - 1);
  return solveColumn(S, c, false, c0, c1);
}

// The plane through I(tau) normal to I's tangent cuts the power-form span
// P (started at t) within the allowance of I(tau).
bool sampleFits(nu_spline* P, nu_spline* I, double tau, double t, double allowance)
{
  const int d = I->dim;
  Point X(static_cast<std::size_t>(d)), D(X), Y(X), DY(X);
  if (nu_eval_bs_1(tau, I, X.data(), D.data()) < 0 || !nu_V_norm(D.data(), d)) return false;
  P->node = P->node0;
  nu_cpoint chain[2];
  if (nu_x_sp_pln(P, &t, allowance / 10, X.data(), D.data(),
                  nu_set_cp1(&chain[0], &chain[1], Y.data(), DY.data())) <= 0)
    return false;
  return nu_v_dist2(X.data(), Y.data(), d) < allowance * allowance;
}

// The knot starting span j of a spline.
double spanKnot(const nu_spline* bs, int j) { return *nu_bs_node_at(bs, j)->t; }

// The first span of the common spline that leaves the column's allowance,
// or -1.
int firstFailingSpan(Column& c, nu_spline*& work)
{
  const int d = c.dim;
  for (int j = 0; j < c.last(); ++j) {
    const double t0 = c.at(j)[d], t1 = c.at(j + 1)[d], allowance = c.at(j + 1)[d + 1];
    const double a = spanKnot(c.common, j), b = spanKnot(c.common, j + 1);
    nu_find_cnode((a + b) / 2, c.common);
    nu_spline* pow = nu_bs_sp_to_pow(c.common, work, nullptr);
    if (!pow) continue;
    work = pow;
    for (int i = 1; i <= 3; ++i)
      if (!sampleFits(work, c.own, t0 + i * (t1 - t0) / 4, a + i * (b - a) / 4, allowance)) return j;
  }
  return -1;
}

// A new data point in every column after point j, at the middle parameter,
// evaluated on that column's own interpolant.
void insertMiddlePoint(std::vector<Column>& cols, int j)
{
  for (Column& c : cols) {
    const int d = c.dim;
    const double t = (c.at(j)[d] + c.at(j + 1)[d]) / 2;
    Point P(static_cast<std::size_t>(d + 2));
    if (c.degenerate)
      nu_V_copy(c.at(0), P.data(), d);
    else
      nu_eval_bs_0(t, c.own, P.data());
    P[d] = t;
    P[d + 1] = c.at(j + 1)[d + 1];
    c.pts.insert(c.pts.begin() + j + 1, P);
  }
}

void releaseColumns(std::vector<Column>& cols)
{
  for (Column& c : cols) {
    if (c.own) nu_db_bs(&c.own);
    if (c.common) nu_db_bs(&c.common);
  }
}

// The surface from the family's u structure and the column splines.
nu_surface* assemble(nu_spline* first, const std::vector<Column>& cols, int columns, bool periodic)
{
  nu_spline* v = cols[0].common;
  nu_surface* srf = nu_bld_srf_uv_bs(first->dim, first, v);
  if (!srf) return nullptr;
  const int d = first->dim, total = first->n + first->m, rows = v->n + v->m;
  nu_snode* col = srf->node0;
  for (int l = 0; l < total; ++l, col = col->unext) {
    const Column& c = cols[static_cast<std::size_t>(periodic && l >= columns ? l - columns : l)];
    const double w = weightOf(first, l);
    nu_snode* node = col;
    for (int j = 0; j < rows; ++j, node = node->vnext) {
      const double* P = nu_bs_node_at(c.common, j)->Pw;
      for (int i = 0; i < d; ++i) node->Pw[i] = srf->ratu == -1 ? w * P[i] : P[i];
      if (nu_srf_rational(srf)) node->Pw[d] = w;
    }
  }
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
  return srf;
}

}  // namespace

nu_surface* nu_srf_cub_cmp_bs_knots(int count, nu_spline* first, double tol, nu_spline* dbs0,
                                    nu_spline* dbs1, int c0, int c1, int uniform, int* err)
{
  if (!err) return nullptr;
  *err = 0;
  if (count < 2 || !first) return nullptr;
  const bool periodicFamily = isPeriodicFamily(first);
  const bool periodic = c0 == 2 && count > 3;
  // First pass: every column's own interpolant and data parameters.
  std::vector<Column> cols = ownColumns(count, first, periodic, c0, c1, dbs0, dbs1, uniform, err);
  const int columns = static_cast<int>(cols.size());
  for (Column& c : cols) setParameters(c, tol);
  // Second pass: shared knots, refined until each column fits.
  nu_spline* work = nullptr;
  int lastRefined = -1;
  for (int l = 0; l < columns; ++l) {
    Column& c = cols[static_cast<std::size_t>(l)];
    c.common = newCubic(c.dim, c.last(), periodic);
    if (l == 0) {
      nu_spline* chain = cols[0].own;
      for (int i = 1; i < columns; ++i) cols[static_cast<std::size_t>(i - 1)].own->next = cols[static_cast<std::size_t>(i)].own;
      nu_set_bs_ave_kn(columns, chain, c.common);
      for (int i = 0; i < columns; ++i) cols[static_cast<std::size_t>(i)].own->next = cols[static_cast<std::size_t>(i)].own;
    } else {
      nu_set_bs_dup_kn(cols[0].common, c.common);
    }
    if (solveCommon(c, periodic, c0, c1)) *err = 2;
    if (tol <= 0 || c.degenerate) continue;
    for (int j; (j = firstFailingSpan(c, work)) >= 0;) {
      const double a = spanKnot(c.common, j), b = spanKnot(c.common, j + 1), middle = (a + b) / 2;
      // A span that cannot be halved any more ends the refinement (a
      // column without tangent would otherwise never pass).
      if (b - a <= 2 * NU_tol_knot) break;
      insertMiddlePoint(cols, j);
      for (int i = 0; i <= l; ++i) {
        nu_spline* S = cols[static_cast<std::size_t>(i)].common;
        if (periodic)
          nu_bsp_add_kn_eps(middle, 1, S, NU_tol_knot);
        else
          nu_bs_add_kn_eps(middle, 1, S, NU_tol_knot);
        S->node = S->node0;
      }
      if (solveCommon(c, periodic, c0, c1)) *err = 2;
      lastRefined = l;
    }
  }
  if (work) nu_Bez_ret(&work);
  // Third pass: columns built before the last refinement see the new points.
  for (int l = 0; l < lastRefined; ++l)
    if (solveCommon(cols[static_cast<std::size_t>(l)], periodic, c0, c1)) *err = 2;
  nu_surface* srf = assemble(first, cols, columns, periodicFamily);
  releaseColumns(cols);
  return srf;
}

nu_surface* nu_srf_cub_cmp_bs_lsq(int count, nu_spline* first, double tol, nu_spline* dbs0, nu_spline* dbs1,
                                  int c0, int c1, int uniform, int* err)
{
  if (!err) return nullptr;
  *err = 0;
  if (count < 2 || !first) return nullptr;
  const bool periodicFamily = isPeriodicFamily(first);
  const bool periodic = c0 == 2 && count > 3;
  std::vector<Column> cols = ownColumns(count, first, periodic, c0, c1, dbs0, dbs1, uniform, err);
  const int columns = static_cast<int>(cols.size());
  nu_surface* srf = nullptr;
  if (*err == 0) {
    std::vector<nu_spline*> ins, outs(static_cast<std::size_t>(columns), nullptr);
    for (Column& c : cols) ins.push_back(c.own);
    if (columns < 2 || nu_bs_cmp_lsq_fit_sim_bs(columns, ins.data(), tol, outs.data())) {
      *err = 2;
    } else {
      for (int l = 0; l < columns; ++l) cols[static_cast<std::size_t>(l)].common = outs[static_cast<std::size_t>(l)];
    }
    if (*err == 0) srf = assemble(first, cols, columns, periodicFamily);
  }
  releaseColumns(cols);
  return srf;
}

nu_surface* nu_srf_cub_cmp_bs(int count, nu_spline* first, double tol, nu_spline* dbs0, nu_spline* dbs1,
                              int c0, int c1, int* err)
{
  return nu_srf_cub_cmp_bs_knots(count, first, tol, dbs0, dbs1, c0, c1, 0, err);
}

nu_surface* nu_srf_lin_cmp_bs(int count, nu_spline* first)
{
  if (count < 2 || !first) return nullptr;
  nu_spline* v = nu_bld_bs_kn(first->dim, nullptr, nullptr, 0, 1, count - 1, first->rat, 0, 0);
  nu_set_cnd_ave_kn(first, v);
  nu_surface* srf = nu_bld_srf_uv_bs(first->dim, first, v);
  nu_db_bs(&v);
  if (!srf) return nullptr;
  const int width = nu_bs_width(first), total = first->n + first->m;
  nu_snode* row = srf->node0;
  nu_spline* bs = first;
  for (int i = 0; i < count; ++i, bs = bs->next, row = row->vnext) {
    nu_snode* node = row;
    for (int l = 0; l < total; ++l, node = node->unext) nu_V_copy(nu_bs_node_at(bs, l)->Pw, node->Pw, width);
  }
  srf->stype = NU_SRF_RULED;
  nu_set_poleuv(srf);
  nu_set_formuv(srf);
  return srf;
}
