// Pushforward of parameter-space curves onto their surface, and the
// straight-segment test of splines.

#include "nurbs/project/pushforward.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/spline_improvement.h"
#include "nurbs/project/general_fitter.h"

#include <algorithm>
#include <cmath>

namespace {

// Size of the local point buffers. jxw_is_line_segment refuses larger dimensions, and
// jxw_tidy_fitted_bs fills its buffers only after that test has answered 1.
constexpr int kMaxLineDim = 16;

// Reaches both fitter callbacks through an untyped pointer. It lives on the stack of
// jxw_pushforward, so it is valid only during the fit.
struct PushData {
  nu_ob* pcurve;
  nu_surface* surface;
  double tol2;
};

// The quadrant of one-sided derivatives into which (du, dv) moves.
int movingSide(const double* duv)
{
  // A zero component counts as positive: (0, -1) gives 4 and (-1, 0) gives 2.
  if (duv[0] >= 0.0) return duv[1] >= 0.0 ? 1 : 4;
  return duv[1] >= 0.0 ? 2 : 3;
}

// The surface point and unit 3-D tangent of the pcurve at t (side 1 from
// the right, -1 from the left); false when an evaluation fails or the
// tangent vanishes.
bool jxw_pushforward_point(const PushData& data, double t, int side, double* P, double* T)
{
  double uv[2], duv[2];
  if (nu_eval1_0tk(t, data.pcurve, side, uv, duv, nullptr) < 0) return false;
  double Su[3], Sv[3];
  double* out[3] = {P, Su, Sv};
  if (nu_eval2_n(uv[0], uv[1], O(data.surface), movingSide(duv), 1, out) < 0) return false;
  // Chain rule: the derivative of S(c(t)) is du Su + dv Sv. Only its direction is kept, so a
  // pcurve that stands still at t makes the point fail.
  nu_V_aApbB(duv[0], Su, duv[1], Sv, T, 3);
  return nu_V_norm(T, 3) != 0;
}

int pushCheck(int, int, void* data, int, const int*, const double* target, const double* fitted)
{
  // 0 accepts the fitted point and 1 rejects it; both sides are squared, so a tolerance of 0.01 is
  // compared as 0.0001.
  return nu_v_dist2(target, fitted, 3) <= static_cast<PushData*>(data)->tol2 ? 0 : 1;
}

int pushEvaluate(int, int, void* data, int, const int*, const double*, const double*, const double*, const double*,
                 const double*, const double*, double* t_new, double* P_new, double* T_new)
{
  return jxw_pushforward_point(*static_cast<PushData*>(data), t_new[0], 1, P_new, T_new) ? 0 : -1;
}

// The real coordinates of a control point.
void realPoint(const nu_spline* bs, const double* Pw, double* out)
{
  // Only rat -1 stores points multiplied by their weight: (4, 6) with weight 2 is the real point
  // (2, 3). With a zero weight the stored coordinates are returned undivided.
  if (bs->rat == -1 && Pw[bs->dim] != 0.0) {
    for (int k = 0; k < bs->dim; ++k) out[k] = Pw[k] / Pw[bs->dim];
  } else {
    for (int k = 0; k < bs->dim; ++k) out[k] = Pw[k];
  }
}

}  // namespace

int jxw_pushforward(nu_ob* pcurve, nu_surface* surface, double ta, const double* Pa, const double* Ta, double tb,
                    const double* Pb, const double* Tb, double tol, int max_depth, nu_spline** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!pcurve || !surface || nu_dim(pcurve) != 2 || surface->dim != 3) return -1;
  double dom[2];
  if (nu_domain(pcurve, dom) != 0) return -1;
  if (!(ta >= dom[0] && tb <= dom[1] && ta < tb)) return -1;
  tol = std::max(tol, NU_tol_dist);

  PushData data{pcurve, surface, tol * tol};
  const double tm = 0.5 * (ta + tb);
  double P0[3], T0[3], Pm[3], Tm[3], P1[3], T1[3];
  // The end point is evaluated from the left, because the range may stop at the end of the domain
  // or at a corner of the pcurve.
  if (!jxw_pushforward_point(data, ta, 1, P0, T0) || !jxw_pushforward_point(data, tm, 1, Pm, Tm) ||
      !jxw_pushforward_point(data, tb, -1, P1, T1))
    return -1;
  // Given values replace computed ones only afterwards, so all three evaluations must succeed even
  // when both ends are supplied.
  if (Pa) nu_V_copy(Pa, P0, 3);
  if (Pb) nu_V_copy(Pb, P1, 3);
  // The copy comes first because nu_V_norm works in place: the caller's tangent stays as it was,
  // and a zero one is refused.
  if ((Ta && (nu_V_copy(Ta, T0, 3), nu_V_norm(T0, 3) == 0)) || (Tb && (nu_V_copy(Tb, T1, 3), nu_V_norm(T1, 3) == 0)))
    return -1;

  const int dims[1] = {3};
  nu_spline* spline = nullptr;
  const int fitted = jxw_fitter(pushCheck, pushEvaluate, &data, 1, dims, nullptr, nullptr, &ta, P0, T0, &tm, Pm, Tm,
                                &tb, P1, T1, max_depth, 0, &spline);
  *result = spline;
  if (fitted != 0) return fitted;
  jxw_tidy_fitted_bs(result, tol);
  return 0;
}

void jxw_tidy_fitted_bs(nu_spline** spline, double tol)
{
  if (!*spline) return;
  jxw_improve_bs(*spline, 0, 0, 1, tol);
  if ((*spline)->m <= 1 || jxw_is_line_segment(*spline, tol) != 1) return;
  double dom[2], A[kMaxLineDim], B[kMaxLineDim];
  nu_spline* bs = *spline;
  nu_cnode* last = bs->node0;
  while (last->next) last = last->next;
  if (nu_domain(O(bs), dom) != 0) return;
  realPoint(bs, bs->node0->Pw, A);
  realPoint(bs, last->Pw, B);
  // The line has constant speed, so points between the ends may shift along the segment. The old
  // spline is deleted only once the line exists; if building it fails, the fitted spline stays.
  nu_spline* line = nu_bs_line_t2pt(dom[0], dom[1], A, B, bs->dim);
  if (!line) return;
  nu_ob* old = O(bs);
  nu_delete(&old);
  *spline = line;
}

int jxw_is_line_segment(nu_spline* spline, double tol)
{
  if (!spline || spline->dim < 1 || spline->dim > kMaxLineDim) return -1;
  const int dim = spline->dim;
  double dom[2], A[kMaxLineDim], B[kMaxLineDim], D[kMaxLineDim], M[kMaxLineDim];
  if (nu_domain(O(spline), dom) != 0 || nu_eval1_0(dom[0], O(spline), A) < 0 ||
      nu_evalb1_0(dom[1], O(spline), B) < 0)
    return 0;
  nu_V_AmB(B, A, D, dim);
  nu_V_mid(A, B, M, dim);
  const double len = nu_v_len(D, dim);
  // Coinciding ends give no direction to measure against, and the division below needs a length.
  if (len == 0.0) return 0;
  nu_V_aA(1.0 / len, D, D, dim);
  const double slack = std::sqrt(NU_tol_mach);
  // The farthest a control point may be from the middle: length 10 and tol 0.01 give about 5.01.
  // This catches points that are on the line but past an end, where the curve could overrun and
  // turn back.
  const double R = (0.5 + slack) * len + tol;
  nu_cnode* first = spline->node0;
  // With positive weights a spline stays within the hull of its control points, so testing those
  // bounds the whole curve.
  for (nu_cnode* c = first->next; c && c->next; c = c->next) {
    double P[kMaxLineDim], PM[kMaxLineDim];
    realPoint(spline, c->Pw, P);
    nu_V_AmB(P, M, PM, dim);
    if (nu_v_len2(PM, dim) > R * R) return 0;
    const double a = nu_v_dot(PM, D, dim);
    // Distance from the line; the allowance grows with the distance from
    // the middle on either side.
    double across[kMaxLineDim];
    // a is the signed position along the line from the middle; taking it out leaves the part
    // across. For PM (3, 0.004) and D (1, 0) that is (0, 0.004).
    nu_V_AmbB(PM, a, D, across, dim);
    const double off2 = nu_v_len2(across, dim);
    const double allowed = tol + std::fabs(a) * slack;
    if (off2 > allowed * allowed) return 0;
  }
  return 1;
}
