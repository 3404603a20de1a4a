/*
 * Finds where a circle crosses the knot lines of a surface and rebuilds the circle as a spline
 * with knots at those places. Each knot line is replaced by a plane, the circle is cut with that
 * plane in closed form, and the candidates are tested against the surface itself. Survivors are
 * appended to a list of four-coordinate points, whose last coordinate stays 0 until the curve
 * builder writes angles into it. The builder sorts the list by angle and joins one arc per gap, so
 * the search has to fill the list before the builder runs.
 */
#include "nurbs/ssi/circle_knot_points.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/project/point_on_analytic.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The distinct knot values of one direction, from the domain's start to
// its end.
std::vector<double> domainKnots(const nu_surface* s, bool alongU)
{
  std::vector<double> out;
  const double* end = alongU ? s->noden->u : s->noden->v;
  const double* seen = nullptr;
  // Repeats are recognised by the address of the knot, not by its value. The walk ends once the
  // domain's last knot has been taken.
  for (const nu_snode* n = s->node0; n && seen != end; n = alongU ? n->unext : n->vnext) {
    const double* k = alongU ? n->u : n->v;
    if (k != seen) out.push_back(*k);
    seen = k;
  }
  return out;
}

// The start and end of the first span of a direction.
void firstSpan(const nu_surface* s, bool alongU, double* a, double* b)
{
  const std::vector<double> k = domainKnots(s, alongU);
  *a = k.front();
  *b = k.size() > 1 ? k[1] : k.front();
}

// The partial along the line and the one across it at (along, across).
bool partials(nu_surface* s, bool alongU, double along, double across, double* P, double* T, double* C)
{
  double Su[3], Sv[3];
  const double u = alongU ? along : across, v = alongU ? across : along;
  if (nu_eval_srf_1(u, v, s, P, Su, Sv) < 0) return false;
  nu_V_copy(alongU ? Su : Sv, T, 3);
  nu_V_copy(alongU ? Sv : Su, C, 3);
  return true;
}

bool nearListPoint(const nu_cp_list* list, const double* P)
{
  const nu_cpoint* c = list->cp1;
  for (int k = 0; k < list->n && c; ++k, c = c->next)
    if (nu_v_dist2(c->P, P, 3) <= NU_tol_dist2) return true;
  return false;
}

// X0 and Y0 need equal lengths within the circle's plane but no unit length, since atan2 depends
// only on the ratio. For P in that plane, a part of X0 along the circle's normal drops out.
double angleOf(const double* P, const double* Cc, const double* X0, const double* Y0)
{
  double d[3];
  nu_V_AmB(P, Cc, d, 3);
  double a = std::atan2(nu_v_dot(d, Y0, 3), nu_v_dot(d, X0, 3));
  if (a < 0) a += kTwoPi;
  // A tiny negative angle plus 2 pi can round to 2 pi itself; it becomes 0 so that the result
  // stays below a full turn.
  return a >= kTwoPi ? 0.0 : a;
}

// Writes the angles and sorts the list's points by them (the coordinate
// blocks are exchanged, the links stay).
void sortByAngle(nu_cp_list* list, const double* Cc, const double* X0, const double* Y0)
{
  std::vector<nu_cpoint*> points;
  nu_cpoint* c = list->cp1;
  for (int k = 0; k < list->n && c; ++k, c = c->next) {
    c->P[3] = angleOf(c->P, Cc, X0, Y0);
    points.push_back(c);
  }
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      if (points[j]->P[3] < points[i]->P[3]) std::swap_ranges(points[i]->P, points[i]->P + 4, points[j]->P);
}

// Appends the arc [a, b] to *whole (the first arc becomes it); false when
// the arc or the merge fails, *whole then deleted.
bool appendArc(nu_spline** whole, const double* Cc, const double* n, double rho, const double* start, double a,
               double b)
{
  nu_spline* arc = nu_bs_carc_ang(Cc, n, rho, start, a, b, 3);
  bool ok = arc != nullptr;
  if (ok && !*whole) {
    *whole = arc;
    return true;
  }
  if (ok) ok = nu_bs_tmerge(*whole, &arc) >= 0;
  if (!ok) {
    nu_db_bs(&arc);
    nu_db_bs(whole);
  }
  return ok;
}

}  // namespace

int nu_x_circ_ipl(const double* Cc, const double* n, double rho, const double* Pp, const double* N, double partol,
                  double tol, double out[2][3])
{
  double d[3];
  // For unit vectors the length of d is the sine of the angle between the two planes, so partol is
  // compared with a sine.
  nu_V_ApbB(N, -nu_v_dot(N, n, 3), n, d, 3);
  if (nu_v_len(d, 3) < partol || !nu_V_norm(d, 3)) return 0;
  double w[3];
  nu_V_AmB(Pp, Cc, w, 3);
  // One unit along d gains only d·N of distance to the plane, hence the division. With the planes
  // 30 degrees apart d·N is 0.5, so a plane at distance 1 from the centre is reached at delta = 2.
  const double delta = nu_v_dot(w, N, 3) / nu_v_dot(d, N, 3);
  // A chord of length tol has a rise of about tol²/(8 rho), so two crossings closer together than
  // about tol merge into one contact.
  const double g = std::max(NU_tol_dist, tol * tol / (8 * rho));
  if (std::fabs(delta) > rho + g) return 0;
  if (std::fabs(delta) > rho - g) {
    nu_V_ApbB(Cc, delta > 0 ? rho : -rho, d, out[0], 3);
    return 1;
  }
  double M[3], e[3];
  nu_V_ApbB(Cc, delta, d, M, 3);
  nu_V_AxB(n, d, e);
  // The touching case has returned already, so |delta| does not exceed rho and the root exists.
  // With rho 5 and delta 3, h is 4.
  const double h = std::sqrt(rho * rho - delta * delta);
  nu_V_ApbB(M, h, e, out[0], 3);
  nu_V_ApbB(M, -h, e, out[1], 3);
  return 2;
}

int nu_srf_uv_pln(nu_surface* srf, int direction, double value, double* P, double* N)
{
  const bool alongU = direction == 1;
  const int m = alongU ? srf->mu : srf->mv;
  double T[3], C[3];
  if (m == 1) {
    double a, b;
    firstSpan(srf, alongU, &a, &b);
    if (!partials(srf, alongU, 0.5 * (a + b), value, P, T, C)) return 0;
    if (nu_v_len(T, 3) < NU_tol_dist) return 0;
    nu_V_norm(T, 3);
    // Taking away the part of C along the tangent makes N perpendicular to the line, so the plane
    // through P contains the line.
    nu_V_ApbB(C, -nu_v_dot(C, T, 3), T, N, 3);
  } else {
    double a, b, Q[3], T1[3];
    // With a single knot b equals a, both tangents coincide and their cross product vanishes,
    // which ends in the return of 0 below.
    firstSpan(srf, alongU, &a, &b);
    if (!partials(srf, alongU, a, value, P, T, C) || !partials(srf, alongU, b, value, Q, T1, C)) return 0;
    nu_V_AxB(T, T1, N);
  }
  if (nu_v_len(N, 3) < NU_tol_dist) return 0;
  nu_V_norm(N, 3);
  return 1;
}

void nu_x_cirsrf_knpl(nu_surface* srf, const double* Cc, const double* n, double rho, double partol,
                      nu_cp_list* list, int* err)
{
  *err = 0;
  for (const bool alongU : {true, false}) {
    const int pole = alongU ? srf->poleu : srf->polev;
    const std::vector<double> knots = domainKnots(srf, alongU);
    const double range = knots.back() - knots.front();
    for (std::size_t i = 0; i < knots.size(); ++i) {
      if (i == 0 && (pole == 1 || pole == 3)) continue;
      if (i + 1 == knots.size() && (pole == 2 || pole == 3)) continue;
      // A u knot is a line running in v (direction 0), a v knot one in u.
      double P[3], N[3], X[2][3];
      if (!nu_srf_uv_pln(srf, alongU ? 0 : 1, knots[i], P, N)) continue;
      const int count = nu_x_circ_ipl(Cc, n, rho, P, N, partol, NU_tol_dist, X);
      for (int k = 0; k < count; ++k) {
        if (nearListPoint(list, X[k])) continue;
        double u = 0, v = 0, dist = 0;
        const int on = nu_pnt_on_srf_eps(srf, X[k], &u, &v, NU_tol_dist, &dist, err);
        if (*err) return;
        // The plane through one ruling of a full cylinder, taken across its surface, also holds
        // the opposite ruling, about half the range away. Since 0.5 exceeds 0.1, a crossing there
        // is dropped.
        if (on && std::fabs((alongU ? u : v) - knots[i]) < 0.1 * range) {
          const double point[4] = {X[k][0], X[k][1], X[k][2], 0.0};
          nu_cpl_app_pt(list, point);
        }
      }
    }
  }
}

nu_curve* nu_cir_kn_at_pts(const double* Cc, const double* n, double rho, const double* start, double sweep,
                           nu_cp_list* list)
{
  double X0[3], Y0[3];
  nu_V_AmB(start, Cc, X0, 3);
  nu_V_AxB(n, X0, Y0);
  std::vector<double> inner;
  if (list) {
    // Sorting has to come before the loop, because the arcs are chained in list order and each one
    // starts where the last ended.
    sortByAngle(list, Cc, X0, Y0);
    const nu_cpoint* c = list->cp1;
    for (int k = 0; k < list->n && c; ++k, c = c->next) {
      const double a = c->P[3];
      // Multiplying by rho turns angles into lengths along the circle. A point beyond the sweep
      // gives a negative remainder and drops out too.
      if (rho * a > NU_tol_dist && rho * (sweep - a) > NU_tol_dist) inner.push_back(a);
    }
  }
  // The sweep closes the sequence, so at least one arc is built. A sweep of 3.0 with list angles
  // 0, 1.2 and 4.0 gives the arcs [0, 1.2] and [1.2, 3.0].
  inner.push_back(sweep);
  nu_spline* whole = nullptr;
  double from = 0.0;
  for (const double to : inner) {
    // appendArc has already deleted the part built so far, so nothing is left to release here.
    if (!appendArc(&whole, Cc, n, rho, start, from, to)) return nullptr;
    from = to;
  }
  whole->ctype = NU_CIRCLE;
  return nu_crv_bs(whole);
}
