// Blend surface between two surfaces: cross-section rows sampled at the
// knots of the curve on A, interpolated along the curves column by column.

#include "nurbs/surfaces/two_surface_blend.h"

#include "nurbs/core/form_flags.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/cubic_interpolation.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/knot_vectors.h"
#include "nurbs/surfaces/surface_eval.h"
#include "nurbs/surfaces/surface_knots.h"
#include "nurbs/surfaces/surface_parameters.h"
#include "nurbs/surfaces/surface_setups.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using V3 = std::array<double, 3>;
using Row = std::vector<V3>;

// --- sampling -----------------------------------------------------------------

// The distinct knots of the domain, ascending.
std::vector<double> distinctKnots(nu_spline* bs)
{
  std::vector<double> t(static_cast<std::size_t>(bs->n) + 1);
  const int written = nu_span_vector(O(bs), t.data());
  t.resize(static_cast<std::size_t>(std::max(written, 0)));
  return t;
}

struct Side {
  Row P, N, uv;  // uv in the first two coordinates
};

bool sampleSide(nu_surface* S, nu_spline* pcurve, const std::vector<double>& T, Side* out)
{
  for (double t : T) {
    double uv[4] = {0, 0, 0, 0}, P[4], N[3];
    if (nu_eval_bs_0(t, pcurve, uv) < 0 || nu_eval_srf_0_n(uv[0], uv[1], S, P, N) < 0) return false;
    out->P.push_back({P[0], P[1], P[2]});
    out->N.push_back({N[0], N[1], N[2]});
    out->uv.push_back({uv[0], uv[1], 0.0});
  }
  return true;
}

V3 projectOnPlane(const V3& X, const V3& P, const V3& N)
{
  const double d = (X[0] - P[0]) * N[0] + (X[1] - P[1]) * N[1] + (X[2] - P[2]) * N[2];
  return {X[0] - d * N[0], X[1] - d * N[1], X[2] - d * N[2]};
}

V3 mid(const V3& a, const V3& b) { return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}; }

// The rows M1, M2, M3 between A's and B's samples.
void crossSections(const Side& a, const Side& b, Row* m1, Row* m2, Row* m3)
{
  for (std::size_t i = 0; i < a.P.size(); ++i) {
    const V3 centre = mid(a.P[i], b.P[i]);
    const V3 TA = projectOnPlane(centre, a.P[i], a.N[i]), TB = projectOnPlane(centre, b.P[i], b.N[i]);
    m1->push_back(mid(a.P[i], TA));
    m2->push_back(mid(TA, TB));
    m3->push_back(mid(TB, b.P[i]));
  }
}

// --- end conditions -----------------------------------------------------------

// The second control point from the parabola through the first three
// samples (the chord's third for two samples); from the end when atEnd.
V3 besselInner(const Row& Q, const std::vector<double>& T, bool atEnd)
{
  const std::size_t n = Q.size() - 1;
  auto q = [&](std::size_t i) { return Q[atEnd ? n - i : i]; };
  auto t = [&](std::size_t i) { return T[atEnd ? n - i : i]; };
  V3 r;
  if (n == 1) {
    for (int x = 0; x < 3; ++x) r[x] = (2 * q(0)[x] + q(1)[x]) / 3;
    return r;
  }
  const double c = (t(2) - t(1)) / (t(2) - t(0)), e = 1 - c;
  for (int x = 0; x < 3; ++x) {
    const double F = (q(1)[x] - c * c * q(0)[x] - e * e * q(2)[x]) / (2 * c * e);
    r[x] = q(0)[x] + (2 * e / 3) * (F - q(0)[x]);
  }
  return r;
}

// The inner point of an edge row that keeps the blend's edge on the
// surface's tangent direction of the parameter-space end condition.
bool surfaceInner(nu_surface* S, const Side& s, const std::vector<double>& T, bool atEnd, V3* out)
{
  const std::size_t n = s.P.size() - 1, i0 = atEnd ? n : 0, i1 = atEnd ? n - 1 : 1;
  const V3 w = besselInner(s.uv, T, atEnd);
  double P[4], Su[4], Sv[4], X[4];
  if (nu_eval2_1(s.uv[i0][0], s.uv[i0][1], O(S), P, Su, Sv) < 0 || nu_eval2_0(w[0], w[1], O(S), X) < 0) return false;
  const double du = w[0] - s.uv[i0][0], dv = w[1] - s.uv[i0][1];
  V3 e, l, m;
  for (int x = 0; x < 3; ++x) {
    e[x] = du * Su[x] + dv * Sv[x];
    l[x] = s.P[i1][x] - s.P[i0][x];
    m[x] = X[x] - s.P[i0][x];
  }
  double el = nu_v_dot(e.data(), l.data(), 3);
  if (el >= 0 && el < 1e-6) el = 1e-6;
  if (el < 0 && el > -1e-6) el = -1e-6;
  const double f = nu_v_dot(m.data(), l.data(), 3) / el;
  for (int x = 0; x < 3; ++x) (*out)[x] = s.P[i0][x] + f * e[x];
  return true;
}

// --- column splines -----------------------------------------------------------

// The row as a list of points with their parameters after the coordinates.
nu_cp_list* rowList(const Row& Q, const std::vector<double>& T)
{
  nu_cp_list* list = nu_bld_cpl(nullptr, nullptr, static_cast<int>(Q.size()), 4);
  if (!list) return nullptr;
  nu_cpoint* p = list->cp1;
  for (std::size_t i = 0; i < Q.size() && p; ++i, p = p->next) {
    std::copy(Q[i].begin(), Q[i].end(), p->P);
    p->P[3] = T[i];
  }
  return list;
}

// The open cubic through the row at T with the given second and
// second-to-last control points.
nu_spline* openColumn(const Row& Q, const std::vector<double>& T, const V3& first, const V3& last)
{
  const int n = static_cast<int>(Q.size()) - 1;
  nu_cp_list* list = rowList(Q, T);
  nu_spline* bs = list ? nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, n, 0, 0, 0) : nullptr;
  if (bs) {
    nu_set_bs_kn(bs, list->cp1, 3);
    nu_cnode* c0 = bs->node0;
    nu_cnode* cl = c0;
    for (int i = 0; i < n + 2; ++i) cl = cl->next;
    nu_V_copy(Q.front().data(), c0->Pw, 3);
    nu_V_copy(first.data(), c0->next->Pw, 3);
    nu_V_copy(last.data(), cl->prev->Pw, 3);
    nu_V_copy(Q.back().data(), cl->Pw, 3);
    bs->node = bs->node0;
    int status = 0;
    if (n >= 2) nu_set_cub_int_coef_soe(bs, n - 1, list->cp1->next, 0, 0, &status);
    bs->node = bs->node0;
    bs->form = -2;
  }
  nu_db_cpl(&list);
  return bs;
}

nu_spline* periodicColumn(const Row& Q, const std::vector<double>& T)
{
  nu_cp_list* list = rowList(Q, T);
  int status = 0;
  nu_spline* bs = list ? nu_bsp_cub_intp_cpl(list, 3, &status) : nullptr;
  nu_db_cpl(&list);
  return bs;
}

struct Columns {
  nu_spline* c[5] = {};
  ~Columns()
  {
    for (nu_spline*& bs : c) nu_db_bs(&bs);
  }
  bool complete() const { return c[0] && c[1] && c[2] && c[3] && c[4]; }
};

// Closed with matching end tangents. The end tangent is taken from the
// left: from the right a periodic spline's end wraps round to its start.
bool smoothlyClosed(nu_spline* bs)
{
  if (nu_get_form_bs(bs) <= 0) return false;
  double P[4], T0[4], T1[4];
  if (nu_eval1_0tk(*bs->node0->t, O(bs), 1, P, T0, nullptr) < 0 ||
      nu_eval1_0tk(*bs->noden->t, O(bs), -1, P, T1, nullptr) < 0)
    return false;
  return nu_v_dot(T0, T1, bs->dim) > NU_tol_parall;
}

nu_surface* surfaceOfColumns(const Columns& cols)
{
  nu_spline* across = nu_bld_bs_kn(3, nullptr, nullptr, 0, 3, 2, 0, 0, 1);
  nu_surface* srf = across ? nu_bld_srf_uv_bs(3, across, cols.c[0]) : nullptr;
  nu_db_bs(&across);
  if (!srf) return nullptr;
  nu_snode* col = srf->node0;
  for (int i = 0; i < 5 && col; ++i, col = col->unext) {
    nu_snode* n = col;
    for (const nu_cnode* c = cols.c[i]->node0; c && n; c = c->next, n = n->vnext) nu_V_copy(c->Pw, n->Pw, 3);
  }
  srf->stype = 0;
  return srf;
}

}  // namespace

nu_surface* nu_srf_blend(nu_surface* A, nu_surface* B, nu_spline* cA, nu_spline* cB, nu_spline* pA, nu_spline* pB)
{
  if (!A || !B || !cA || !cB || !pA || !pB || !cA->node0 || !cA->noden) return nullptr;
  const std::vector<double> T = distinctKnots(cA);
  if (T.size() < 2) return nullptr;
  Side a, b;
  if (!sampleSide(A, pA, T, &a) || !sampleSide(B, pB, T, &b)) return nullptr;
  Row m1, m2, m3;
  crossSections(a, b, &m1, &m2, &m3);
  const Row* rows[5] = {&a.P, &m1, &m2, &m3, &b.P};

  // A periodic cubic needs four samples.
  const bool closed = T.size() >= 4 && smoothlyClosed(cA) && smoothlyClosed(cB);
  Columns cols;
  if (closed) {
    for (int i = 0; i < 5; ++i) cols.c[i] = periodicColumn(*rows[i], T);
  } else {
    V3 ends[5][2];
    for (int i = 1; i < 4; ++i) {
      ends[i][0] = besselInner(*rows[i], T, false);
      ends[i][1] = besselInner(*rows[i], T, true);
    }
    if (!surfaceInner(A, a, T, false, &ends[0][0]) || !surfaceInner(A, a, T, true, &ends[0][1]) ||
        !surfaceInner(B, b, T, false, &ends[4][0]) || !surfaceInner(B, b, T, true, &ends[4][1]))
      return nullptr;
    for (int i = 0; i < 5; ++i) cols.c[i] = openColumn(*rows[i], T, ends[i][0], ends[i][1]);
  }
  if (!cols.complete()) return nullptr;
  nu_surface* srf = surfaceOfColumns(cols);
  if (!srf) return nullptr;
  // An open blend of closed curves still has two distinct v ends.
  srf->formu = 0;
  srf->formv = closed ? 2 : 0;
  nu_set_poleuv(srf);
  if (!closed) nu_srf_knmev(T.front(), T.back(), srf);
  nu_srf_chv_lnu(srf, 0.0, nu_d_chd_srf(srf, 0, 4));
  return srf;
}
