/*
 * Lengthens a spline at one end by a line, a circular arc or a cubic extrapolation, up to a point,
 * by a length, or as far as another object. The basic builders return just the added piece, its
 * parameters continuing those of the spline for the line and the arc; NUI_extendCurveByDistance
 * picks one by kind and joins it on request. NUI_extendCurveToObject extends by a length taken
 * from the bounding boxes and then trims, while NUI_extendCoSToBoundary carries a parameter-space
 * spline into space, extends it there and brings it back onto the face. A nonzero side means the
 * start of the spline throughout.
 */
#include "nurbs/api/curve_extension.h"

#include "nurbs/api/curve_editing.h"
#include "nurbs/api/curve_joining.h"
#include "nurbs/api/curve_trimming.h"
#include "nurbs/api/high_level_curve_extension.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/api/tolerances.h"
#include "nurbs/brep/curves_onto_faces.h"
#include "nurbs/brep/shell_building.h"
#include "nurbs/core/boxes.h"
#include "nurbs/core/brep_records.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/face_face_records.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/circular_arcs.h"
#include "nurbs/curves/curve_form.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/curves/spline_division.h"
#include "nurbs/project/pushforward.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Form 2 is treated as periodic; the callers refuse such a spline because it has no free end to
// extend.
bool isPeriodic(nu_spline* bs) { return nu_get_form_bs(bs) == 2; }

double distanceTolerance()
{
  double tol = 0;
  NUI_getDistanceTolerance(&tol);
  return tol;
}

// Point, unit tangent and curvature vector at the end the side names.
struct EndFrame {
  std::vector<double> P, T, K;
  double t = 0;
  int dim = 0;
};

bool endFrame(nu_spline* bs, int side, EndFrame& e)
{
  if (!bs || !bs->node0 || !bs->noden) return false;
  e.dim = bs->dim;
  // The vectors get at least three zeroed entries, even for a 2-D spline.
  const std::size_t n = static_cast<std::size_t>(std::max(bs->dim, 3));
  e.P.assign(n, 0.0);
  e.T.assign(n, 0.0);
  e.K.assign(n, 0.0);
  e.t = side ? *bs->node0->t : *bs->noden->t;
  // The 1 or -1 asks for the evaluation from inside the domain: rightwards at the start, leftwards
  // at the end.
  return nu_eval1_0tk(e.t, O(bs), side ? 1 : -1, e.P.data(), e.T.data(), e.K.data()) >= 0;
}

// Gives the piece the parameter range that continues the spline's.
nu_spline* continuing(nu_spline* piece, const EndFrame& e, int side, double L)
{
  if (!piece) return nullptr;
  // The joint keeps its parameter: with L = 2, an end at 5 gives [5, 7] and a start at 0 gives
  // [-2, 0].
  if (side)
    nu_bs_chv_ln(piece, e.t - L, e.t);
  else
    nu_bs_chv_ln(piece, e.t, e.t + L);
  return piece;
}

nu_spline* linePiece(const EndFrame& e, int side, double L)
{
  std::vector<double> Q(e.P);
  // T points along increasing parameter at both ends, so leaving the spline at its start means
  // stepping against it. The line's points are then ordered to run the same way as the spline.
  for (int c = 0; c < e.dim; ++c) Q[c] += (side ? -L : L) * e.T[c];
  nu_spline* line = side ? nu_bs_line_2pt(Q.data(), e.P.data(), e.dim) : nu_bs_line_2pt(e.P.data(), Q.data(), e.dim);
  return continuing(line, e, side, L);
}

// The point at angle a along the osculating circle of curvature k.
std::vector<double> osculating(const EndFrame& e, double k, double a)
{
  std::vector<double> X(e.P);
  // K has length k, so K / (k * k) is the radius times the unit normal. For k = 0.5 (radius 2) and
  // a quarter turn, the point lies 2 along T and 2 along the normal. k must not be zero.
  for (int c = 0; c < e.dim; ++c) X[c] += std::sin(a) / k * e.T[c] + (1 - std::cos(a)) / (k * k) * e.K[c];
  return X;
}

// The piece of the kind, or null.
nu_spline* pieceOfKind(nu_spline* bs, int kind, double L, int side)
{
  // An unknown kind leaves the piece null, as does a failing builder, so callers test the pointer
  // and not a status.
  nu_spline* piece = nullptr;
  if (kind == 0) NUI_extendCurveLinear(bs, L, side, &piece);
  if (kind == 1) NUI_extendCurveCircular(bs, L, side, &piece);
  if (kind == 2) NUI_extendCurveExtrapolate(O(bs), L, side, &piece);
  return piece;
}

// The unit 3-D tangent at the end of a parameter-space spline on the
// surface: Su u' + Sv v' normalised, and the surface point there.
bool mappedEnd(nu_spline* U, nu_surface* srf, int end, double* P, double* T)
{
  const double t = end ? *U->noden->t : *U->node0->t;
  double uv[8] = {}, d[8] = {}, Su[4] = {}, Sv[4] = {};
  if (nu_eval1_1(t, O(U), uv, d) < 0) return false;
  if (nu_eval2_1(uv[0], uv[1], O(srf), P, Su, Sv) < 0) return false;
  double V[3];
  // The chain rule maps the (u, v) derivative d to a space vector.
  for (int k = 0; k < 3; ++k) V[k] = Su[k] * d[0] + Sv[k] * d[1];
  int flag = 0;
  return nu_V_unit(V, T, 3, &flag) != 0;
}

double fittingTolerance()
{
  double tol = 0;
  NUI_getFittingTolerance(&tol);
  return tol;
}

}  // namespace

int NUI_extendCurveToPoint(nu_spline* bs, const double* Q, int side, int keep, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!bs || !Q || !out || !bs->node0) return -2;
  if (isPeriodic(bs)) return -1;
  // The library calls below number the ends the other way round from side: 0 is the start, 1 the
  // end.
  const int end = side ? 0 : 1;
  std::vector<double> P(static_cast<std::size_t>(bs->dim), 0.0);
  if (nu_set_pt_soe_bs(bs, end, P.data()) != 0) return -2;
  if (nu_v_dist(P.data(), Q, bs->dim) <= distanceTolerance()) return -3;
  // The old domain is noted before the copy is extended, because the division further down needs
  // the former end.
  const double t0 = *bs->node0->t, t1 = *bs->noden->t;
  nu_spline* copy = reinterpret_cast<nu_spline*>(nu_copy(O(bs)));
  if (!copy) return -2;
  if (nu_bs_xtd_to_pt(copy, Q, end) != 1) {
    nu_db_bs(&copy);
    return -2;
  }
  if (keep) {
    *out = copy;
    return 0;
  }
  // The copy keeps the part after the old end parameter, the part before
  // it comes back separately.
  nu_spline* before = nu_bs_div(copy, side ? t0 : t1);
  // A null result or the same pointer means that no separate piece was cut off. In the second case
  // both names refer to one spline, which must be deleted once only.
  if (!before || before == copy) {
    if (before != copy) nu_db_bs(&before);
    nu_db_bs(&copy);
    return -2;
  }
  // After an extension at the start the new part lies before the old end, otherwise after it: [0,
  // 1] extended to 1.4 and cut at 1 leaves [1, 1.4] in copy.
  if (side) {
    nu_db_bs(&copy);
    *out = before;
  } else {
    nu_db_bs(&before);
    *out = copy;
  }
  return 0;
}

int NUI_extendCurveLinear(nu_spline* bs, double L, int side, nu_spline** out)
{
  if (out) *out = nullptr;
  EndFrame e;
  if (!out || !endFrame(bs, side, e)) return -1;
  *out = linePiece(e, side, L);
  return *out ? 0 : -1;
}

int NUI_extendCurveCircular(nu_spline* bs, double L, int side, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!out) return -2;
  EndFrame e;
  if (!endFrame(bs, side, e)) return -1;
  double k2 = 0;
  for (int c = 0; c < e.dim; ++c) k2 += e.K[c] * e.K[c];
  const double k = std::sqrt(k2);
  // An almost straight end gets a line, which also keeps the tiny k out of the divisions in
  // osculating.
  if (k <= distanceTolerance()) {
    *out = linePiece(e, side, L);
    return *out ? 0 : -2;
  }
  // A turn within rounding of a full one counts as full: its ends would
  // coincide.
  if (!(k * std::fabs(L) < 2 * std::numbers::pi * (1 - 1e-12))) return side ? -6 : -8;
  // A negative angle walks backwards from the start. The halfway point tells the arc through the
  // three points from its complement on the same circle.
  const double phi = side ? -k * L : k * L;
  const std::vector<double> half = osculating(e, k, phi / 2), far = osculating(e, k, phi);
  int st = 0;
  nu_spline* arc = side ? nu_bs_carc_3pt(far.data(), half.data(), e.P.data(), e.dim, &st)
                        : nu_bs_carc_3pt(e.P.data(), half.data(), far.data(), e.dim, &st);
  *out = continuing(arc, e, side, L);
  return *out ? 0 : -2;
}

int NUI_extendCurveExtrapolate(nu_ob* curve, double L, int side, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!out) return -1;
  // The cubic extension's piece is handed over unchecked, but the caller's
  // choice of checking stays as it was for every other call.
  const int was = nu__hl_set_check(0);
  nu_ob* piece = nullptr;
  const int status = Nu_extend_crv_cubic(curve, L, side ? 0 : 1, &piece);
  // Restored before the status is examined, so the failing path leaves the setting unchanged too.
  nu__hl_set_check(was);
  if (status != 0 || !piece) {
    nu_delete(&piece);
    return -1;
  }
  *out = reinterpret_cast<nu_spline*>(piece);
  return 0;
}

int NUI_extendCurveByDistance(nu_spline* bs, int kind, double L, int side, int join, nu_spline** out)
{
  if (out) *out = nullptr;
  // Written as a negation so that a NaN length is refused along with zero and negative ones.
  if (!(L > NU_tol_knot)) return -1;
  if (!bs || !out || !bs->node0 || isPeriodic(bs)) return -2;
  nu_spline* piece = pieceOfKind(bs, kind, L, side);
  if (!piece) return -3;
  if (!join) {
    *out = piece;
    return 0;
  }
  nu_spline* joined = nullptr;
  // The piece goes first when it was added at the start, so the joined spline keeps the direction
  // of bs.
  if (side)
    NUI_joinCurves(piece, bs, 1, 0, &joined);
  else
    NUI_joinCurves(bs, piece, 1, 0, &joined);
  nu_db_bs(&piece);
  if (!joined) return -3;
  *out = joined;
  return 0;
}

int NUI_extendCurveToObject(nu_spline* bs, nu_ob* target, int kind, int side, int join, const double* dir,
                            nu_spline** out)
{
  if (out) *out = nullptr;
  if (!bs || !target || !out || !bs->node0) return -2;
  if (isPeriodic(bs)) return -1;
  nu_mmbox* a = nu_box(O(bs));
  nu_mmbox* b = nu_box(target);
  if (!a || !b) return -2;
  // The reach comes from a squared distance between the two boxes, so it follows the target's
  // position and needs no length from the caller.
  const double L = std::sqrt(nu_box_Xgd2(a, b, bs->dim));
  nu_spline* extended = nullptr;
  if (NUI_extendCurveByDistance(bs, kind, L, side, join, &extended) != 0 || !extended) return -2;
  const int trimEnd = side ? 1 : 0;
  nu_spline* trimmed = nullptr;
  int status = NUI_trimCurveToObject(extended, target, trimEnd, &trimmed);
  // A spline target that could not be used for trimming gets a second try: it is extruded along
  // dir into a wall, and the extension is trimmed against that surface.
  if (status != 0 && dir && *reinterpret_cast<int*>(target) == NU_SPLINE_ID) {
    nu_db_bs(&trimmed);
    nu_surface* wall = nullptr;
    // Reset so that a wall that cannot be built shows up through trimmed staying null, which still
    // ends in -4.
    status = 0;
    if (NUI_extrudeCurve(reinterpret_cast<nu_spline*>(target), dir, L, &wall) == 0 && wall) {
      status = NUI_trimCurveToObject(extended, O(wall), trimEnd, &trimmed);
      nu_db_srf(&wall);
    }
  }
  nu_db_bs(&extended);
  if (status != 0 || !trimmed) {
    nu_db_bs(&trimmed);
    return -4;
  }
  *out = trimmed;
  return 0;
}

int NUI_extendCoSToBoundary(nu_spline* U, nu_ob* Y, int kind, int side, int join, nu_spline** out)
{
  if (out) *out = nullptr;
  if (!U || !Y || !out || !U->node0 || U->dim != 2) return -2;
  if (isPeriodic(U)) return -1;
  nu_face* face = nullptr;
  nu_face* ownFace = nullptr;
  if (Y->id == NU_SURFACE_ID) {
    // The temporary face is deleted with its contents at the end, so it is built on a copy of the
    // surface; a face passed in is only borrowed.
    ownFace = nu_face_srf(reinterpret_cast<nu_surface*>(nu_copy(Y)));
    face = ownFace;
  } else if (Y->id == NU_FACE_ID) {
    face = reinterpret_cast<nu_face*>(Y);
  }
  if (!face || !face->srf) {
    if (ownFace) nu_db_face(&ownFace);
    return -2;
  }
  const double tol = fittingTolerance();
  double P0[3], T0[3], P1[3], T1[3];
  nu_spline* curve = nullptr;
  // The space curve is fitted only if both ends map to a point and a unit tangent; otherwise curve
  // stays null and the status remains -2.
  if (mappedEnd(U, face->srf, 0, P0, T0) && mappedEnd(U, face->srf, 1, P1, T1))
    jxw_pushforward(O(U), face->srf, *U->node0->t, P0, T0, *U->noden->t, P1, T1, tol, 10, &curve);
  nu_spline* extended = nullptr;
  int status = -2;
  if (curve) {
    const double L = std::sqrt(nu_box_Xgd2(nu_box(O(curve)), nu_box(O(face)), 3));
    // From here on -3 stands for an extension that was made but gave no curve on the face.
    if (NUI_extendCurveByDistance(curve, kind, L, side, join, &extended) == 0 && extended) status = -3;
    nu_db_bs(&curve);
  }
  if (extended) {
    nu_curve* space = nu_crv_bs(extended);  // holds the spline from here on
    if (!space) nu_db_bs(&extended);
    int st = 0;
    nu_tedl* pieces = nu_pcrv_or_crv_to_tedls(face, nullptr, space, tol, 0, &st);
    // Only the first trimming edge of the result is used.
    nu_ob* pedge = space && pieces && pieces->tedge ? pieces->tedge->pedge : nullptr;
    // The result is taken as a spline of its own in both cases, because pieces, which holds pedge,
    // is deleted just below.
    if (pedge && pedge->id == NU_CURVE_ID) *out = nu_bs_crv(reinterpret_cast<nu_curve*>(pedge));
    if (pedge && pedge->id == NU_SPLINE_ID) *out = reinterpret_cast<nu_spline*>(nu_copy(pedge));
    if (*out) status = 0;
    nu_db_tedl(&pieces);
    nu_db_crv(&space);
  }
  if (ownFace) nu_db_face(&ownFace);
  return status;
}
