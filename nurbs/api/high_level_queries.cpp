#include "nurbs/api/high_level_queries.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/brep/boundary_curves.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/startup.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/arc_length_positions.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_predicates.h"
#include "nurbs/project/closest_curve_points.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Room for the coordinates of any kernel object (rational splines and
// surfaces evaluate to at most four real ones).
constexpr int kMaxDim = 8;
using Coords = std::array<double, kMaxDim>;

// The object's dimension when the buffers hold it, else 0.
int evalDim(nu_ob* ob)
{
  const int dim = nu_dim(ob);
  return dim >= 1 && dim <= kMaxDim ? dim : 0;
}

void toPoint3(const Coords& c, int dim, double* out)
{
  for (int k = 0; k < 3; ++k) out[k] = k < dim ? c[k] : 0.0;
}

// --- curves ----------------------------------------------------------------

// Position and derivatives up to order n at t from the larger side; the
// dimension, or 0 when evaluation fails.
int curveDerivatives(nu_ob* ob, double t, int n, std::array<Coords, 3>& d)
{
  const int dim = evalDim(ob);
  if (!dim) return 0;
  double* out[3] = {d[0].data(), d[1].data(), d[2].data()};
  return nu_eval1_n(t, ob, 1, n, out) >= 0 ? dim : 0;
}

int curveDerivative(nu_ob* ob, double t, int order, double* out)
{
  std::array<Coords, 3> d{};
  const int dim = curveDerivatives(ob, t, order, d);
  if (!dim) return -3;
  toPoint3(d[static_cast<std::size_t>(order)], dim, out);
  return 0;
}

// --- surfaces --------------------------------------------------------------

// S, Su, Sv at (u, v) from the larger sides; the dimension, or 0.
int surfaceDerivatives(nu_ob* ob, double u, double v, std::array<Coords, 3>& d)
{
  const int dim = evalDim(ob);
  if (!dim) return 0;
  double* out[3] = {d[0].data(), d[1].data(), d[2].data()};
  return nu_eval2_n(u, v, ob, 1, 1, out) >= 0 ? dim : 0;
}

// --- end points ------------------------------------------------------------

int endOfCurve(nu_curve* crv, int end, double* P)
{
  Coords c{};
  if (crv->dim < 1 || crv->dim > kMaxDim || nu_set_pt_soe_crv(crv, end, c.data()) != 0) return -3;
  toPoint3(c, crv->dim, P);
  return 0;
}

int endOfSpline(nu_spline* bs, int end, double* P)
{
  Coords c{};
  if (bs->dim < 1 || bs->dim > kMaxDim || nu_set_pt_soe_bs(bs, end, c.data()) != 0) return -3;
  toPoint3(c, bs->dim, P);
  return 0;
}

int endOfEdge(nu_ob* edge, int end, double* P)
{
  if (!edge) return -3;
  if (edge->id == NU_SPLINE_ID) return endOfSpline(reinterpret_cast<nu_spline*>(edge), end, P);
  if (edge->id == NU_CURVE_ID) return endOfCurve(reinterpret_cast<nu_curve*>(edge), end, P);
  return -3;
}

int endPoint(nu_ob* ob, int end, double* P)
{
  if (!P) return -1;
  if (!ob) return -2;
  switch (ob->id) {
    case NU_SPLINE_ID:
    case NU_CURVE_ID:
      return endOfEdge(ob, end, P);
    case NU_TEDGE_ID: {
      const nu_tedge* te = reinterpret_cast<nu_tedge*>(ob);
      return endOfEdge(nu_edge_of_te(te), te->revedge ? 1 - end : end, P);
    }
    case NU_BOUNDARY_ID: {
      nu_curve* crv = nu_crv_bnd(reinterpret_cast<nu_boundary*>(ob));
      if (!crv) return -3;
      const int status = endOfCurve(crv, end, P);
      nu_db_crv(&crv);
      return status;
    }
    default:
      return -2;
  }
}

// --- lengths ---------------------------------------------------------------

int lengthToParameter(nu_curve* crv, double t, double* length)
{
  int err = 0;
  const double s = nu_crvd_fs_crv(crv, t, NU_tol_dist, &err);
  if (err != 0 || !(s >= 0.0)) return -6;
  *length = s;
  return 0;
}

int lengthToPoint(nu_curve* crv, const double* P, double* length)
{
  double t = 0;
  const int end = nu_q_pt_on_crv_soe(P, crv, NU_tol_dist, &t);
  if (end == -1) return 0;
  if (end == 1) {
    int unconverged = 0;
    const double s = nu_len_crv(crv, NU_tol_dist, &unconverged);
    if (unconverged != 0 || !(s >= 0.0)) return -5;
    *length = s;
    return 0;
  }
  int status = 0;
  if (nu_cls_pt_crv(crv, P, &t, &status) != 1) return -4;
  return lengthToParameter(crv, t, length);
}

// --- directions ------------------------------------------------------------

bool curveDomain(nu_ob* ob, double* domain)
{
  return nu_domain_dim(ob) == 1 && nu_domain(ob, domain) == 0;
}

// The unit tangents of A and B at a and b, dotted; false with the failing
// side's code.
bool tangentDot(nu_ob* A, double a, nu_ob* B, double b, double* dot, int* code)
{
  Coords ta{}, tb{};
  const int da = evalDim(A), db = evalDim(B);
  if (!da || nu_eval1_t(a, A, ta.data()) < 0) {
    *code = -4;
    return false;
  }
  if (!db || nu_eval1_t(b, B, tb.data()) < 0) {
    *code = -5;
    return false;
  }
  *dot = 0;
  for (int k = 0; k < std::min(da, db); ++k) *dot += ta[static_cast<std::size_t>(k)] * tb[static_cast<std::size_t>(k)];
  return true;
}

}  // namespace

int Nu_evaluate_crv_pt(nu_ob* ob, double t, double* P)
{
  if (!P) return -1;
  if (!ob) return -2;
  return curveDerivative(ob, t, 0, P);
}

int Nu_evaluate_crv_tangent(nu_ob* ob, double t, double* D)
{
  if (!D) return -1;
  if (!ob) return -2;
  return curveDerivative(ob, t, 1, D);
}

int Nu_evaluate_crv_curvature(nu_ob* ob, double t, double* K)
{
  if (!K) return -1;
  if (!ob) return -2;
  std::array<Coords, 3> d{};
  const int dim = curveDerivatives(ob, t, 2, d);
  Coords T{}, curvature{};
  if (!dim || nu_tk_2der(d[1].data(), d[2].data(), 0.0, dim, T.data(), curvature.data()) != 0) return -3;
  toPoint3(curvature, dim, K);
  return 0;
}

int Nu_evaluate_crv(nu_ob* ob, double t, double* P, double* D, double* K)
{
  if (!P || !D || !K) return -1;
  if (!ob) return -2;
  if (Nu_evaluate_crv_pt(ob, t, P) != 0) return -3;
  if (Nu_evaluate_crv_tangent(ob, t, D) != 0) return -4;
  if (Nu_evaluate_crv_curvature(ob, t, K) != 0) return -5;
  return 0;
}

int Nu_evaluate_srf_pt(nu_ob* ob, double u, double v, double* P)
{
  if (!P) return -1;
  if (!ob) return -2;
  std::array<Coords, 3> d{};
  const int dim = surfaceDerivatives(ob, u, v, d);
  if (!dim) return -3;
  toPoint3(d[0], dim, P);
  return 0;
}

int Nu_evaluate_srf_tangent(nu_ob* ob, double u, double v, double* Su, double* Sv)
{
  if (!Su || !Sv) return -1;
  if (!ob) return -2;
  std::array<Coords, 3> d{};
  const int dim = surfaceDerivatives(ob, u, v, d);
  if (!dim) return -3;
  toPoint3(d[1], dim, Su);
  toPoint3(d[2], dim, Sv);
  return 0;
}

int Nu_evaluate_srf_normal(nu_ob* ob, double u, double v, double* N)
{
  if (!N) return -1;
  if (!ob) return -2;
  // The kernel's normal works in three dimensions only.
  if (nu_dim(ob) != 3) return -3;
  const int status = nu_eval2_normal(u, v, ob, 1, N);
  if (ob->id == NU_FACE_ID && reinterpret_cast<nu_face*>(ob)->flipnorm)
    for (int k = 0; k < 3; ++k) N[k] = -N[k];
  // A limit normal at a singular point counts as no normal.
  return status == 0 ? 0 : -3;
}

int Nu_evaluate_srf(nu_ob* ob, double u, double v, double* P, double* Su, double* Sv, double* N)
{
  if (!P || !Su || !Sv || !N) return -1;
  if (!ob) return -2;
  if (Nu_evaluate_srf_pt(ob, u, v, P) != 0) return -3;
  if (Nu_evaluate_srf_tangent(ob, u, v, Su, Sv) != 0) return -4;
  if (Nu_evaluate_srf_normal(ob, u, v, N) != 0) return -5;
  return 0;
}

int Nu_get_start_pt(nu_ob* ob, double* P) { return endPoint(ob, 0, P); }

int Nu_get_end_pt(nu_ob* ob, double* P) { return endPoint(ob, 1, P); }

int Nu_get_crv_length_to_pt(nu_ob* ob, const double* P, const double* t, double* length)
{
  if (!length) return -1;
  *length = 0;
  if (!ob || (!P && !t)) return -2;
  nu_ob* converted = nullptr;
  nu_curve* crv = nullptr;
  if (ob->id == NU_CURVE_ID) {
    crv = reinterpret_cast<nu_curve*>(ob);
  } else {
    if (Nu_convert_to_crv(ob, &converted) != 0) return -3;
    crv = reinterpret_cast<nu_curve*>(converted);
  }
  const int status = t ? lengthToParameter(crv, *t, length) : lengthToPoint(crv, P, length);
  nu_delete(&converted);
  return status;
}

int Nu_crvs_have_same_dir(nu_ob* A, nu_ob* B)
{
  if (!A || !B) return -1;
  double a[4], b[4];  // room for a two-parameter domain, which is refused
  if (!curveDomain(A, a)) return -2;
  if (!curveDomain(B, b)) return -3;
  double s = 0, dot = 0;
  int code = 0;
  if (!tangentDot(A, a[0], B, b[0], &dot, &code)) return code;
  s += dot;
  if (!tangentDot(A, a[1], B, b[1], &dot, &code)) return code;
  s += dot;
  if (std::fabs(s) > NU_tol_ortho) return s > 0 ? 1 : 0;
  if (!tangentDot(A, 0.5 * (a[0] + a[1]), B, 0.5 * (b[0] + b[1]), &dot, &code)) return code;
  s += dot;
  if (std::fabs(s) > NU_tol_ortho) return s > 0 ? 1 : 0;
  return -6;
}
