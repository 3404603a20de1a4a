// Continuity of twin tedges from the normals of their faces.

#include "nurbs/project/tedge_continuity.h"

#include "nurbs/core/brep_records.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/point_on_surfaces.h"
#include "nurbs/surfaces/surface_eval.h"

#include <algorithm>
#include <cmath>

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

struct Side {
  nu_tedge* te;
  nu_surface* srf;
};

// The surface normal of the side at the start (end false) or end of the
// 3-D edge: the pedge's own end that names that edge point.
bool normalAtEdgeEnd(const Side& s, bool edgeStart, double* N)
{
  double d[2];
  if (nu_domain(s.te->pedge, d) != 0) return false;
  // A pedge with non-zero revedge runs against the edge, so the edge's start is then the pedge's
  // end: d[1], evaluated from the left to stay inside the domain.
  const bool pedgeStart = (s.te->revedge == 0) == edgeStart;
  double uv[3] = {};
  int r = pedgeStart ? nu_eval1_0(d[0], s.te->pedge, uv) : nu_evalb1_0(d[1], s.te->pedge, uv);
  if (r < 0) return false;
  double P[4];
  return nu_eval_srf_0_n(uv[0], uv[1], s.srf, P, N) >= 0;
}

// Tries a direct projection of P only when e_tol is tiny. Otherwise, or if that finds no single
// point, the pedge at mid-edge seeds an iteration towards P.
bool normalAtMiddle(const Side& s, const double* P, double h, int* status, double* N)
{
  double uv[2] = {};
  bool found = false;
  if (s.te->e_tol < NU_tol_mach10) found = nu_pt_on_srf(s.srf, P, &uv[0], &uv[1], NU_tol_dist, status) == 1;
  if (!found) {
    double Q[3] = {};
    // A reversed pedge is read at the negated edge parameter: for an edge over [2, 6], h is 4 and
    // the pedge is evaluated at -4.
    if (nu_eval1_0(s.te->revedge == 1 ? -h : h, s.te->pedge, Q) < 0) return false;
    uv[0] = Q[0];
    uv[1] = Q[1];
    if (!nu_srf_uv_toward(s.srf, P, &uv[0], &uv[1])) return false;
  }
  double S[4];
  return nu_eval_srf_0_n(uv[0], uv[1], s.srf, S, N) >= 0;
}

// Returns 1 when the normals agree at both ends and the middle, 0 at the first place they differ,
// -1 when something needed is absent or fails to evaluate.
int computeGcon(nu_tedge* te, int* status)
{
  nu_tedge* tw = te->twin;
  if (!tw || tw == te) return -1;
  nu_ob* edge = te->edge ? te->edge : tw->edge;
  if (!edge) return -1;
  Side a{te, nu_srf_of_face(nu_face_of_te(te))}, b{tw, nu_srf_of_face(nu_face_of_te(tw))};
  if (!a.srf || !b.srf || !te->pedge || !tw->pedge) return -1;
  // Cosine threshold, meaningful only for unit normals. The absolute value taken below lets
  // opposite normals count as agreeing, so face orientation does not matter.
  const double t = 1.0 - NU_tol_dist;
  double N1[3], N2[3];
  for (bool start : {true, false}) {
    if (!normalAtEdgeEnd(a, start, N1) || !normalAtEdgeEnd(b, start, N2)) return -1;
    if (std::fabs(dot3(N1, N2)) < t) return 0;
  }
  double e[2], P[4] = {};
  if (nu_domain(edge, e) != 0) return -1;
  const double h = 0.5 * (e[0] + e[1]);
  if (nu_eval1_0(h, edge, P) < 0) return -1;
  if (!normalAtMiddle(a, P, h, status, N1) || !normalAtMiddle(b, P, h, status, N2)) return -1;
  return std::fabs(dot3(N1, N2)) < t ? 0 : 1;
}

}  // namespace

// Repeatedly projects P onto the tangent plane at (u, v) and steps to that foot, clamped to the
// domain. The incoming u and v are the starting guess, and they may have moved even when 0 is
// returned.
int nu_srf_uv_toward(nu_surface* srf, const double* P, double* u, double* v)
{
  double d[4];
  if (!srf || nu_domain(O(srf), d) != 0) return 0;
  bool converged = false;
  for (int step = 0; step < 17; ++step) {
    double S[4], Su[4], Sv[4];
    if (nu_eval_srf_1(*u, *v, srf, S, Su, Sv) < 0) return 0;
    const double N[3] = {Su[1] * Sv[2] - Su[2] * Sv[1], Su[2] * Sv[0] - Su[0] * Sv[2],
                         Su[0] * Sv[1] - Su[1] * Sv[0]};
    const double nn = dot3(N, N);
    // Parallel or vanishing derivatives span no tangent plane, and nn is a divisor below.
    if (nn < NU_tol_machsqrt) return 0;
    const double D[3] = {P[0] - S[0], P[1] - S[1], P[2] - S[2]};
    const double k = dot3(D, N) / nn;
    // Foot of P in the tangent plane: with S at the origin, N = (0, 0, 2) and P = (1, 0, 3), k is
    // 6/4 = 1.5 and E is (1, 0, 0).
    const double E[3] = {P[0] - k * N[0], P[1] - k * N[1], P[2] - k * N[2]};
    double duv[2];
    if (!nu_tanpl_duv(E, S, Su, Sv, duv)) return 0;
    *u = std::clamp(*u + duv[0], d[0], d[2]);
    *v = std::clamp(*v + duv[1], d[1], d[3]);
    // Measured from the point before the step, so a foot that stays beyond the domain border never
    // counts as converged.
    const double F[3] = {E[0] - S[0], E[1] - S[1], E[2] - S[2]};
    converged = dot3(F, F) < NU_tol_dist2 * 0.0001;
    if (converged) return 1;
  }
  return converged ? 1 : 0;
}

int nu_gcon_of_te(nu_tedge* te, int* status)
{
  if (status) *status = 0;
  if (!te) return -1;
  // -1 doubles as "not yet known", so a failed computation is tried again at the next call, while
  // 0 and 1 are kept.
  if (te->gcon != -1) return te->gcon;
  int local = 0;
  const int g = computeGcon(te, status ? status : &local);
  te->gcon = g;
  if (te->twin) te->twin->gcon = g;
  return g;
}
