/*
 * Sweeps a profile spline about an axis as the tensor product of the profile with a 2-D unit
 * circle or arc. The builders differ in how they make the circle K; sweep then combines control
 * points through sweepPoint and nu_rev_aff_map, scales v and transposes on request. The circle
 * point (0, 1) leaves a profile point where it is, and (1, 0) puts it a quarter turn away. The
 * builders own K and free it after the sweep.
 */
#include "nurbs/surfaces/revolve_fits.h"

#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/cubic_tolerance_fitting.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/line_distances.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/surfaces/surface_combination.h"
#include "nurbs/surfaces/surface_parameters.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The axis and how the two splines store their points, for the map.
struct Sweep {
  nu_rev_axis axis;
  int profileDim, profileRat;
  int circleRat;
};

// The first `take` real coordinates of a stored control point of dim
// coordinates (homogeneous ones divided by the weight), the rest zero.
void realPoint(const double* Pw, int dim, int rat, int take, double* out)
{
  // rat == -1 marks a weight stored behind the dim coordinates; a zero weight is left undivided to
  // avoid a division by zero.
  const double w = rat == -1 && Pw[dim] != 0.0 ? Pw[dim] : 1.0;
  for (int k = 0; k < take; ++k) out[k] = k < dim ? Pw[k] / w : 0.0;
}

void sweepPoint(void* data, const double* Pu, const double* Pv, double* out)
{
  const Sweep* s = static_cast<const Sweep*>(data);
  double P[3], xy[2];
  realPoint(Pu, s->profileDim, s->profileRat, 3, P);
  realPoint(Pv, 2, s->circleRat, 2, xy);
  nu_rev_aff_map(&s->axis, P, xy, out);
}

// The profile's radius for the v scale: the mean distance of
// its ends from the axis, its middle point's, or its length over 2 pi.
double profileRadius(nu_spline* G, const double* A, const double* D)
{
  // The fallbacks serve profiles that meet the axis: a half circle of radius 2 with both ends on
  // the axis has an end mean of 0, so its middle point gives 2. A segment lying on the axis falls
  // through to the domain length.
  const double t0 = *G->node0->t, t1 = *G->noden->t;
  double P0[4] = {0, 0, 0, 0}, P1[4] = {0, 0, 0, 0};
  nu_eval_bs_0(t0, G, P0);
  nu_eval_bs_0(t1, G, P1);
  double r = 0.5 * (nu_dist_pt_to_ray(P0, A, D, 3) + nu_dist_pt_to_ray(P1, A, D, 3));
  if (r >= NU_tol_knot) return r;
  double M[4] = {0, 0, 0, 0};
  nu_eval_bs_0(0.5 * (t0 + t1), G, M);
  r = nu_dist_pt_to_ray(M, A, D, 3);
  if (r >= NU_tol_knot) return r;
  return (t1 - t0) / (2.0 * kPi);
}

// Sweeps G by K and finishes the surface: type 6 when exact, v scaled by
// the radius, transposed with the flag. K stays the caller's.
nu_surface* sweep(nu_spline* G, nu_spline* K, const double* A, const double* D, bool exact, int flag)
{
  Sweep s{{{A[0], A[1], A[2]}, {D[0], D[1], D[2]}}, G->dim, G->rat, K->rat};
  nu_surface* S = nu_srf_aff(G, K, sweepPoint, &s);
  if (!S) return nullptr;
  if (exact) S->stype = NU_SRF_REV;
  const double r = profileRadius(G, A, D);
  // Scaling comes before the transposition because the circle still runs in v here; with r = 5 a v
  // domain from 0 to 1 becomes 0 to 5.
  if (r != 1.0) {
    double v[2];
    nu_dom_def_srf(S, nullptr, v);
    nu_srf_chv_lnv(S, v[0] * r, v[1] * r);
  }
  if (flag) nu_srf_trns(S);
  return S;
}

// With the flag: reversed, then moved back to start where it did.
void reverseKeepingStart(nu_spline* K)
{
  const double t0 = *K->node0->t;
  nu_bs_rev_dir(K);
  nu_bs_re_par(t0, K);
}

}  // namespace

int nu_bs_cub_fit_replace(nu_spline** bs, double tol)
{
  int status = 0;
  nu_spline* fit = nu_cub_bs_fit(*bs, tol, &status);
  // A failed fit destroys the caller's spline too, so callers return without freeing K.
  if (status != 0) {
    nu_db_bs(&fit);
    nu_db_bs(bs);
    return status;
  }
  if (fit) {
    nu_db_bs(bs);
    *bs = fit;
  }
  return 0;
}

int nu_rev_aff_map(const nu_rev_axis* axis, const double* P, const double* xy, double* out)
{
  // With the z axis through the origin and P = (2, 0, 5), F = (0, 0, 5), b = (2, 0, 0) and D x b =
  // (0, 2, 0), so xy = (1, 0) gives (0, 2, 5). D must have unit length, or F misses the foot of
  // the perpendicular.
  const double* A = axis->A;
  const double* D = axis->D;
  double AP[3], F[3], b[3], Dxb[3];
  nu_V_AmB(P, A, AP, 3);
  const double s = nu_v_dot(AP, D, 3);
  for (int k = 0; k < 3; ++k) {
    F[k] = A[k] + s * D[k];
    b[k] = P[k] - F[k];
  }
  nu_V_AxB(D, b, Dxb);
  for (int k = 0; k < 3; ++k) out[k] = F[k] + xy[0] * Dxb[k] + xy[1] * b[k];
  return 0;
}

nu_surface* nu_srf_rev_fit(nu_spline* G, const double* A, const double* D, int flag, double tol, int* err)
{
  if (err) *err = 0;
  if (!G || !A || !D || !err) return nullptr;
  const double p0[2] = {1.0, 0.0}, p1[2] = {0.0, 1.0}, p2[2] = {0.0, -1.0};
  int status = 0;
  // Swapping the last two points reverses the circle. Transposing flips the surface normal and so
  // does the reversal, so together they keep it on the same side.
  nu_spline* K = flag ? nu_bs_cir_3pt(p0, p2, p1, 2, &status) : nu_bs_cir_3pt(p0, p1, p2, 2, &status);
  if (!K) {
    *err = 1;
    return nullptr;
  }
  if (tol > 0.0 && nu_bs_cub_fit_replace(&K, tol) != 0) {
    *err = 2;
    return nullptr;
  }
  nu_surface* S = sweep(G, K, A, D, tol <= 0.0, flag);
  nu_db_bs(&K);
  return S;
}

nu_surface* nu_srf_arclen_rev_fit(nu_spline* G, const double* A, const double* D, double a0, int flag,
                                  int* err)
{
  if (err) *err = 0;
  if (!G || !A || !D || !err) return nullptr;
  double P[3][2];
  for (int k = 0; k < 3; ++k) {
    const double a = a0 + k * 2.0 * kPi / 3.0;
    P[k][0] = -std::sin(a);
    P[k][1] = std::cos(a);
  }
  int status = 0;
  nu_spline* K = flag ? nu_bs_arclen_cir_3pt(P[0], P[2], P[1], 2, &status)
                      : nu_bs_arclen_cir_3pt(P[0], P[1], P[2], 2, &status);
  if (!K) {
    *err = 1;
    return nullptr;
  }
  if (flag) reverseKeepingStart(K);
  nu_surface* S = sweep(G, K, A, D, true, flag);
  nu_db_bs(&K);
  return S;
}

nu_surface* nu_srf_rev_seg_fit(nu_spline* G, const double* A, const double* D, double a, double b, int flag,
                               double tol, int* err)
{
  if (err) *err = 0;
  if (!G || !A || !D || !err) return nullptr;
  // Angles count from (0, 1), so a sector starting at angle 0 starts on the profile itself.
  const double centre[2] = {0.0, 0.0}, X[2] = {0.0, 1.0};
  nu_spline* K = nu_bs_carc_ang_2d(centre, 1.0, X, a, b);
  if (!K) {
    *err = 1;
    return nullptr;
  }
  if (tol > 0.0 && (*err = nu_bs_cub_fit_replace(&K, tol)) != 0) return nullptr;
  if (flag) reverseKeepingStart(K);
  nu_surface* S = sweep(G, K, A, D, tol <= 0.0, flag);
  nu_db_bs(&K);
  if (!S) *err = 2;
  return S;
}
