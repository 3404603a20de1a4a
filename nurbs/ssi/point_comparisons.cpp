/*
 * Compares intersection points by direction and by surface parameters to decide how they connect.
 * The parameter test takes one surface at a time, tries a shared u before a shared v, and confirms
 * the line by projecting its middle onto the other surface; the two answers are then merged by
 * sign. The mate search uses the cosine routine, which rescales the stored directions, so even
 * rejected candidates can change.
 */
#include "nurbs/ssi/point_comparisons.h"

#include "nurbs/core/predicates.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/project/closest_surface_points.h"
#include "nurbs/ssi/point_data.h"
#include "nurbs/surfaces/surface_eval.h"

#include <cmath>

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

int normalise(double* v)
{
  const double l = std::sqrt(dot3(v, v));
  if (l < NU_tol_mach10) return 0;
  for (int i = 0; i < 3; ++i) v[i] /= l;
  return 1;
}

// The orientation of two points sharing the parameter q (0 u, 1 v) on
// surface s, with other the other surface: ±1, or 0 when they do not
// share it, their directions do not run along the line, or the line's
// middle point is not on the other surface.
int nu_xssd_const_pc_one(nu_surface* s, nu_surface* other, const nu_xss_pdat& p0, const nu_xss_pdat& p1, int q,
                         int* status)
{
  const int o = 1 - q;
  // With (0.5, 0.2), (0.5, 0.8) and q = 0 this reads 0 < 0.0006 and passes. Two equal parameter
  // points give 0 < 0 and are turned away, since they define no line.
  if (!(std::fabs(p0.pV[q] - p1.pV[q]) < 0.001 * std::fabs(p0.pV[o] - p1.pV[o]))) return 0;
  const double sign = p0.pV[o] < p1.pV[o] ? 1 : -1;
  int e = 0;
  if (std::fabs(p0.dpV[o] - sign) < 0.001 && std::fabs(p1.dpV[o] - sign) < 0.001)
    e = 1;
  else if (std::fabs(p0.dpV[o] + sign) < 0.001 && std::fabs(p1.dpV[o] + sign) < 0.001)
    e = -1;
  double uv[2];
  uv[q] = p0.pV[q];
  uv[o] = 0.5 * (p0.pV[o] + p1.pV[o]);
  double P[3], foot[2] = {0, 0}, F[3];
  if (nu_eval_srf_0(uv[0], uv[1], s, P) < 0) return 0;
  int st = 0;
  if (!nu_cls_pt_srf(other, P, foot, &st)) {
    if (st && status) *status = st;
    return 0;
  }
  // The projection only yields a nearest point; this distance decides whether the line's middle
  // really lies on the other surface.
  if (nu_eval_srf_0(foot[0], foot[1], other, F) < 0 || !nu_q_dist(P, F, NU_tol_dist, 3)) return 0;
  return e == 1 ? 1 : -1;
}

int surfaceCode(nu_surface* s, nu_surface* other, const nu_xss_pdat& p0, const nu_xss_pdat& p1, int* status)
{
  const int u = nu_xssd_const_pc_one(s, other, p0, p1, 0, status);
  if (u) return u;
  return 2 * nu_xssd_const_pc_one(s, other, p0, p1, 1, status);
}

}  // namespace

int nu_xssd2_cos(nu_xssd* x0, nu_xssd* x1, double* c0, double* c1, double* c01)
{
  if (!normalise(x0->dV)) return 1;
  // A failure from here on leaves x0's direction already rescaled.
  if (!normalise(x1->dV)) return 2;
  double T[3] = {x1->V[0] - x0->V[0], x1->V[1] - x0->V[1], x1->V[2] - x0->V[2]};
  if (!normalise(T)) return 3;
  *c0 = dot3(x0->dV, T);
  *c1 = dot3(x1->dV, T);
  *c01 = dot3(x0->dV, x1->dV);
  return 0;
}

int nu_xssd_const_pc(nu_surface* srfA, nu_surface* srfB, const nu_xssd* x0, const nu_xssd* x1, int* codeA,
                     int* codeB, int* status)
{
  int st = 0;
  const int a = surfaceCode(srfA, srfB, x0->pdA, x1->pdA, &st);
  const int b = st ? 0 : surfaceCode(srfB, srfA, x0->pdB, x1->pdB, &st);
  if (codeA) *codeA = a;
  if (codeB) *codeB = b;
  if (st) {
    if (status) *status = st;
    return 0;
  }
  // Only signs are merged, and 0 is neutral: -2 with 0 gives -1, 0 with 2 gives 1, while 1 with -2
  // conflict and give 0.
  if (a < 0) return b <= 0 ? -1 : 0;
  if (a > 0) return b >= 0 ? 1 : 0;
  return b > 0 ? 1 : b < 0 ? -1 : 0;
}

nu_xssd* nu_find_xssd_mate(nu_xssd* x, nu_xssd* ring)
{
  const int sense = nu_q_xssd_soe(x);
  if (!ring || !sense) return nullptr;
  nu_xssd* best = nullptr;
  double bestD2 = 0;
  for (nu_xssd* r = ring; r; r = r->next == ring ? nullptr : r->next) {
    // The sense of x is non-zero here, so points without a sense are skipped, and so is x itself
    // if it belongs to the ring.
    if (nu_q_xssd_soe(r) != -sense) continue;
    // A negative sense marks a start, so the pair is ordered start to end whichever of the two x
    // is.
    nu_xssd* s = sense < 0 ? x : r;
    nu_xssd* e = sense < 0 ? r : x;
    double c0, c1, c01;
    // The return value must be tested first, because the cosines are unset when a direction
    // vanishes or the points coincide.
    if (nu_xssd2_cos(s, e, &c0, &c1, &c01) || c0 <= 0 || c1 <= 0) continue;
    const double chord[3] = {e->V[0] - s->V[0], e->V[1] - s->V[1], e->V[2] - s->V[2]};
    if (dot3(chord, x->dV) <= 0) continue;
    const double d[3] = {x->V[0] - r->V[0], x->V[1] - r->V[1], x->V[2] - r->V[2]};
    const double d2 = dot3(d, d);
    if (!best || d2 < bestD2) best = r, bestD2 = d2;
  }
  return best;
}
