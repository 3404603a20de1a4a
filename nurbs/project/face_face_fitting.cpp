// Face/face intersection stretches fitted as a 3-D curve with its two
// pcurves: new points from tangent-plane intersection in the bisecting
// plane of the chord, the three-curve fitter, and the achieved tolerances.

#include "nurbs/project/face_face_fitting.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/solvers.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/span_lookup.h"
#include "nurbs/project/cubic_bezier.h"
#include "nurbs/project/general_fitter.h"
#include "nurbs/project/parameter_step.h"
#include "nurbs/project/point_pullback.h"
#include "nurbs/project/pushforward.h"

#include <algorithm>
#include <cmath>

namespace {

// Fits a curve and its two pcurves by handing a first middle point and two callbacks to the
// fitter, then turns the recorded deviations into tolerances. One jxw_xff_fit_data travels through
// the whole fit: the evaluate callback finds points with the refinement, which rewrites the boxes
// there, and the check callback collects the largest deviations. These must be reset to -1 before
// a fit and read after it. Without a first middle point the fitter is skipped and straight lines
// are returned.
constexpr int kMaxDepth = 7;
constexpr int kRefineSteps = 17;
constexpr double kNoMiddle = 1e200;  // the deviation recorded for straight lines
const int kDims[3] = {3, 2, 2};

void clampInto(double* uv, const double* box)
{
  // The inner max keeps the upper limit from falling below the lower one, which std::clamp
  // requires; a reversed box collapses onto its lower bound.
  uv[0] = std::clamp(uv[0], box[0], std::max(box[0], box[2]));
  uv[1] = std::clamp(uv[1], box[1], std::max(box[1], box[3]));
}

// The squared distance between the surface's points at two (u, v).
double surfaceGap2(nu_surface* srf, const double* uv0, const double* uv1)
{
  double S0[4], S1[4];
  // A failed evaluation counts as an infinite gap, so the check rejects the sample instead of
  // passing it on unset coordinates.
  if (nu_eval2_0(uv0[0], uv0[1], O(srf), S0) < 0 || nu_eval2_0(uv1[0], uv1[1], O(srf), S1) < 0) return HUGE_VAL;
  return nu_v_dist2(S0, S1, 3);
}

// The cubic guess between two (u, v) with their unit directions, its inner
// control points clamped into the box, at fraction f.
void cubicGuess(const double* uv0, const double* duv0, const double* uv1, const double* duv1, const double* box,
                double f, double* out)
{
  double B1[2], B2[2];
  jxw_cr_bez3_from_end_cond(2, uv0, duv0, uv1, duv1, B1, B2);
  clampInto(B1, box);
  clampInto(B2, box);
  jxw_ev_bez3(2, uv0, B1, B2, uv1, f, out, nullptr);
}

// A straight one-span spline from P to Q on [0, |Q - P|] ([0, 1] when they
// nearly coincide).
nu_spline* straight(const double* P, const double* Q, int dim)
{
  const double L = nu_v_dist(P, Q, dim);
  return nu_bs_line_t2pt(0, L < NU_tol_knot + NU_tol_dist ? 1.0 : L, P, Q, dim);
}

// The achieved tolerance of one curve from its largest squared deviation.
double achieved(double dev2, double tol, int result)
{
  double K;
  if (dev2 >= 0) {
    // With tol 0.01 and a largest deviation of 0.001, K is 0.002: result 0 reports 0.002, any
    // other result 10 * (0.01 + 0.002) = 0.12.
    K = 2 * std::sqrt(dev2);
    K = result == 0 ? std::min(K, tol) : 10 * (tol + K);
  } else {
    K = result == 0 ? tol : 1000 * (tol + 1);
  }
  if (K <= NU_tol_mach) return 0;
  return K < NU_tol_dist ? 1.01 * NU_tol_dist : K;
}

// A spline of degree above 1 that is straight within tol becomes the line
// between its end control points over the same domain.
void straighten(nu_spline*& bs, double tol)
{
  if (!bs || bs->m <= 1 || jxw_is_line_segment(bs, tol) != 1) return;
  double d[2];
  if (nu_domain(O(bs), d) != 0) return;
  const double* first = bs->node0->Pw;
  const double* last = nu_Pw_bsk(bs);
  double P[3], Q[3];
  // With rat -1 the weight follows the coordinates and these are stored multiplied by it, so the
  // end points are divided by it before the line is built.
  const double w0 = bs->rat == -1 ? first[bs->dim] : 1.0, w1 = bs->rat == -1 ? last[bs->dim] : 1.0;
  for (int k = 0; k < bs->dim; ++k) {
    P[k] = first[k] / w0;
    Q[k] = last[k] / w1;
  }
  nu_spline* line = nu_bs_line_t2pt(d[0], d[1], P, Q, bs->dim);
  // The old spline is deleted only once its replacement exists; on failure the caller keeps the
  // curve it had.
  if (!line) return;
  nu_ob* old = O(bs);
  nu_delete(&old);
  bs = line;
}

}  // namespace

int jxw_xff_refine_point(jxw_xff_fit_data* data, const double* M, const double* D, double* uvA, double* uvB,
                         double* PA, double* PB, double* X)
{
  nu_surface* srf[2] = {data->surfA, data->surfB};
  double* box[2] = {data->boxA, data->boxB};
  double* uv[2] = {uvA, uvB};
  double* P[2] = {PA, PB};
  for (int it = 1; it <= kRefineSteps; ++it) {
    double Su[2][3], Sv[2][3], N[2][3];
    for (int s = 0; s < 2; ++s) {
      // The domain overwrites the box held in data, so cubic guesses made after this are bounded
      // by the whole surface and no longer by the caller's box.
      if (nu_domain(O(srf[s]), box[s]) != 0) return -1;  // umin, vmin, umax, vmax
      clampInto(uv[s], box[s]);
      if (nu_eval2_1normal(uv[s][0], uv[s][1], O(srf[s]), 1, P[s], Su[s], Sv[s], N[s]) < 0) return -1;
    }
    nu_V_AxB(N[1], N[0], X);
    // The cross product of the normals vanishes where the tangent planes are parallel; there is
    // then no line to follow.
    if (nu_v_len2(X, 3) <= NU_tol_mach) return -1;
    nu_V_norm(X, 3);
    double o[3];
    nu_V_AxB(X, N[0], o);
    nu_V_norm(o, 3);
    // p lies on both tangent planes; Q on their line, in the bisecting plane.
    double p[3];
    // o lies in A's tangent plane, at right angles to X, so moving from PA along it stays on that
    // plane; the quotient is the distance at which B's plane is met.
    nu_V_ApbB(PA, nu_v_difdot(PB, PA, N[1], 3) / nu_v_dot(o, N[1], 3), o, p, 3);
    const double XD = nu_v_dot(X, D, 3);
    if (std::fabs(XD) <= NU_tol_machsqrt) return -2;
    double Q[3];
    // The step along X makes up the distance from p to the plane through M. If that is 0.2 along D
    // and X.D is 0.5, the step is 0.4.
    nu_V_ApbB(p, nu_v_difdot(M, p, D, 3) / XD, X, Q, 3);
    // The test comes before the step, so on success uvA, uvB, PA and PB belong together.
    if (nu_v_dist2(Q, PA, 3) <= data->conv2 && nu_v_dist2(Q, PB, 3) <= data->conv2) return it;
    // The last pass only tests; a further step would leave the parameters ahead of the points PA
    // and PB.
    if (it == kRefineSteps) break;
    for (int s = 0; s < 2; ++s) {
      double duv[2];
      if (!nu_tanpl_duv(Q, P[s], Su[s], Sv[s], duv)) return -3;
      const double* limits[2] = {box[s], box[s] + 2};
      nu_set_duv(uv[s], duv, limits, srf[s]);
    }
  }
  return 0;
}

int jxw_xff_eval(int, int, void* data, int, const int*, const double*, const double* Pa, const double* Ta,
                 const double*, const double* Pb, const double* Tb, double*, double* P_new, double* T_new)
{
  auto* fd = static_cast<jxw_xff_fit_data*>(data);
  double M[3], D[3];
  nu_V_mid(Pa, Pb, M, 3);
  nu_V_AmB(Pb, Pa, D, 3);
  nu_V_norm(D, 3);
  double uvA[2], uvB[2], PA[3], PB[3], X[3];
  bool converged = false;
  for (double f : {0.5, 0.375, 0.625, 0.25, 0.75}) {
    cubicGuess(Pa + 3, Ta + 3, Pb + 3, Tb + 3, fd->boxA, f, uvA);
    cubicGuess(Pa + 5, Ta + 5, Pb + 5, Tb + 5, fd->boxB, f, uvB);
    // Zero and the negative codes both mean failure here, and the next fraction starts from a
    // fresh guess, not from where the failed one ended.
    if (jxw_xff_refine_point(fd, M, D, uvA, uvB, PA, PB, X) > 0) {
      converged = true;
      break;
    }
  }
  if (!converged) return -1;
  // The direction of intersection has no sign of its own: along the chord.
  if (nu_v_dot(X, D, 3) < 0) nu_V_neg(X, X, 3);
  nu_V_mid(PA, PB, P_new, 3);
  nu_V_copy(X, T_new, 3);
  // The refined parameters are stored first because the pullbacks below receive these same slots.
  P_new[3] = uvA[0], P_new[4] = uvA[1], P_new[5] = uvB[0], P_new[6] = uvB[1];
  if (jxw_pullback_P_and_T(P_new, X, fd->surfA, -1, P_new + 3, T_new + 3) < 0) return -1;
  if (jxw_pullback_P_and_T(P_new, X, fd->surfB, -1, P_new + 5, T_new + 5) < 0) return -1;
  return 0;
}

int jxw_xff_check(int depth, int max_depth, void* data, int, const int*, const double* target, const double* fitted)
{
  auto* fd = static_cast<jxw_xff_fit_data*>(data);
  // At the last depth the fitter keeps the piece whatever the verdict, so all three distances are
  // measured and recorded even after a failure. A later failure then replaces the code of an
  // earlier one.
  const bool last = depth >= max_depth;
  int code = 0;
  const double d3 = nu_v_dist2(target, fitted, 3);
  if (d3 > fd->tol2) {
    code = 3;
    if (!last) return code;
  }
  const double dA = surfaceGap2(fd->surfA, target + 3, fitted + 3);
  if (dA > fd->tol2) code = 1;
  double dB = -1;
  if (code == 0 || last) {
    dB = surfaceGap2(fd->surfB, target + 5, fitted + 5);
    if (dB > fd->tol2) code = 2;
  }
  // A failing sample above the last depth leaves the maxima alone, since its piece will be split
  // and its deviation would not describe the result.
  if (!last && code != 0) return code;
  fd->dev3d = std::max(fd->dev3d, d3);
  fd->devA = std::max(fd->devA, dA);
  fd->devB = std::max(fd->devB, dB);
  return code;
}

int jxw_xff_fit_piece(const double* P0, const double* T0, const double* P1, const double* T1, const double* uvA0,
                      const double* duvA0, const double* uvA1, const double* duvA1, const double* uvB0,
                      const double* duvB0, const double* uvB1, const double* duvB1, nu_surface* surfA,
                      nu_surface* surfB, const double* boxA, const double* boxB, double tol, nu_curve** curve,
                      nu_curve** pcurveA, nu_curve** pcurveB, double* tol3d, double* tolA, double* tolB)
{
  *curve = *pcurveA = *pcurveB = nullptr;
  tol = std::max(tol, 50 * NU_tol_dist);
  jxw_xff_fit_data data{};
  std::copy(boxA, boxA + 4, data.boxA);
  std::copy(boxB, boxB + 4, data.boxB);
  data.tol2 = tol * tol;
  // Squared, the factor 1e-6 means a thousandth of the distance: tol 0.01 gives tol2 1e-4 and
  // conv2 1e-10, so refinement stops within 1e-5.
  data.conv2 = data.tol2 * 1e-6;
  data.dev3d = data.devA = data.devB = -1;
  data.surfA = surfA;
  data.surfB = surfB;

  const double t0[3] = {0, 0, 0}, tm[3] = {0.5, 0.5, 0.5}, t1[3] = {1, 1, 1};
  const double Pa[7] = {P0[0], P0[1], P0[2], uvA0[0], uvA0[1], uvB0[0], uvB0[1]};
  const double Ta[7] = {T0[0], T0[1], T0[2], duvA0[0], duvA0[1], duvB0[0], duvB0[1]};
  const double Pb[7] = {P1[0], P1[1], P1[2], uvA1[0], uvA1[1], uvB1[0], uvB1[1]};
  const double Tb[7] = {T1[0], T1[1], T1[2], duvA1[0], duvA1[1], duvB1[0], duvB1[1]};
  double tNew[3] = {0.5, 0.5, 0.5}, Pm[7], Tm[7];
  nu_spline* splines[3] = {};
  int result;
  // The fitter needs a middle point before it can build its first piece, so this one is computed
  // here with the same callback it uses later.
  if (jxw_xff_eval(0, kMaxDepth, &data, 3, kDims, t0, Pa, Ta, t1, Pb, Tb, tNew, Pm, Tm) != 0) {
    splines[0] = straight(P0, P1, 3);
    splines[1] = straight(uvA0, uvA1, 2);
    splines[2] = straight(uvB0, uvB1, 2);
    data.dev3d = data.devA = data.devB = kNoMiddle;
    result = 2;
  } else {
    // Depth -3 selects the three-curve mode, which insists on the dimensions 3, 2, 2 given by
    // kDims; no coordinate bounds are passed.
    const int fitted = jxw_fitter(jxw_xff_check, jxw_xff_eval, &data, 3, kDims, nullptr, nullptr, t0, Pa, Ta, tm,
                                  Pm, Tm, t1, Pb, Tb, kMaxDepth, -3, splines);
    result = fitted == 0 ? 0 : 1;
  }
  *tol3d = achieved(data.dev3d, tol, result);
  *tolA = achieved(data.devA, tol, result);
  *tolB = achieved(data.devB, tol, result);
  if (result == 0) {
    // The 3-D curve is judged by a distance, the pcurves by a parameter tolerance, as their
    // coordinates are (u, v). Results 1 and 2 keep their splines as they are.
    straighten(splines[0], 0.5 * std::min(tol, *tol3d));
    straighten(splines[1], 2 * NU_tol_knot);
    straighten(splines[2], 2 * NU_tol_knot);
  }
  *curve = nu_crv_bs(splines[0]);
  *pcurveA = nu_crv_bs(splines[1]);
  *pcurveB = nu_crv_bs(splines[2]);
  return result;
}
