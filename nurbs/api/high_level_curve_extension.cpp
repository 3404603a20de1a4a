#include "nurbs/api/high_level_curve_extension.h"

#include "nurbs/api/high_level_conversions.h"
#include "nurbs/api/high_level_frame.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/arc_length.h"
#include "nurbs/curves/arc_length_positions.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/span_lookup.h"

#include <cmath>

namespace {

// Trial steps of the parameter step in either direction.
constexpr int kMaxSteps = 20;

void dropSpline(nu_spline* bs)
{
  if (bs) nu_db_bs(&bs);
}

// The end span of the curve in Bezier form, the end's parameter b and its
// working tolerance.
class EndSpan {
public:
  EndSpan(nu_spline* bezier, bool atEnd, double b, double tol) : kept_(bezier), atEnd_(atEnd), b_(b), tol_(tol) {}
  ~EndSpan() { dropSpline(kept_); }
  EndSpan(const EndSpan&) = delete;
  EndSpan& operator=(const EndSpan&) = delete;

  bool atEnd() const { return atEnd_; }
  double b() const { return b_; }
  double tol() const { return tol_; }

  // A copy of the span with its free end moved to x; null when refused.
  nu_spline* movedTo(double x) const
  {
    nu_spline* c = as<nu_spline>(nu_copy(O(kept_)));
    if (!c) return nullptr;
    if (moveFreeEnd(c, x)) return c;
    dropSpline(c);
    return nullptr;
  }
  bool moveFreeEnd(nu_spline* bs, double x) const
  {
    return (atEnd_ ? nu_bs_xtd_right(bs, x) : nu_bs_xtd_left(bs, x)) != 0;
  }
  // Cuts the span of bs back to the curve's end, keeping the part beyond.
  bool cutAtCurveEnd(nu_spline* bs) const
  {
    return (atEnd_ ? nu_bs_xtd_left(bs, b_) : nu_bs_xtd_right(bs, b_)) != 0;
  }
  double length(bool* ok) const { return lengthOf(kept_, ok); }
  // The arc length of a one-span spline; ok false when it did not converge.
  double lengthOf(nu_spline* bs, bool* ok) const
  {
    bs->node = bs->node0;
    int status = 0;
    const double l = nu_len_sp(bs, tol_, &status);
    *ok = status == 0;
    return l;
  }

private:
  nu_spline* kept_;
  bool atEnd_;
  double b_;
  double tol_;
};

// The end span of the curve's last (first) spline in Bezier form, a plain
// copy; null when it has none.
nu_spline* endSpanBezier(nu_curve* crv, bool atEnd, double b)
{
  nu_spline* bs = atEnd ? crv->bs0->prev : crv->bs0;
  if (!bs) return nullptr;
  if (atEnd) {
    nu_find_cnode_l(b, bs);
  } else {
    nu_find_cnode_r(b, bs);
  }
  nu_spline* pooled = nu_bs_sp_to_Bez(bs, nullptr);
  if (!pooled) return nullptr;
  nu_spline* copy = as<nu_spline>(nu_copy(O(pooled)));
  nu_Bez_ret(&pooled);
  return copy;
}

// The span extended by the parameter step s, replacing *trial, and its
// arc length; 0 or the failure's code.
int extendBy(const EndSpan& span, double s, nu_spline** trial, double* length)
{
  nu_spline* c = span.movedTo(span.atEnd() ? span.b() + s : span.b() - s);
  if (!c) return span.atEnd() ? -7 : -8;
  bool ok = false;
  *length = span.lengthOf(c, &ok);
  dropSpline(*trial);
  *trial = c;
  return ok ? 0 : -10;
}

// Steps s until the extended span's length l lies in [L - f, 2L]; the last
// trial span stays in *trial. 0 or the failure's code.
int bracketLength(const EndSpan& span, double L, double* s, nu_spline** trial, double* l)
{
  if (const int code = extendBy(span, *s, trial, l)) return code;
  for (int k = 0; k < kMaxSteps && *l > 2 * L; ++k) {
    *s *= *l > 10 * L ? 0.5 : 0.8;
    if (const int code = extendBy(span, *s, trial, l)) return code;
  }
  for (int k = 0; *l < L - span.tol(); ++k) {
    if (k == kMaxSteps) return -11;
    *s *= *l < 0.1 * L ? 2.0 : 1.2;
    if (const int code = extendBy(span, *s, trial, l)) return code;
  }
  return 0;
}

// The speed of the one-span spline at t; false when it cannot be
// evaluated.
bool speedAt(nu_spline* bs, double t, int side, double* speed)
{
  double P[8], D[8];
  double* derivs[2] = {P, D};
  if (nu_eval1_n(t, O(bs), side, 1, derivs) < 0) return false;
  *speed = nu_v_len(D, bs->dim);
  return true;
}

int extensionPiece(nu_curve* crv, double length, bool atEnd, nu_spline** out)
{
  double d[2] = {0, 0};
  if (nu_domain(O(crv), d) < 0 || !crv->bs0) return -4;
  const double b = atEnd ? d[1] : d[0];
  const int side = atEnd ? -1 : 1;
  double P[8], D[8];
  double* derivs[2] = {P, D};
  if (nu_eval1_n(b, O(crv), side, 1, derivs) < 0) return -5;
  const double v = nu_v_len(D, crv->dim);
  if (v <= NU_tol_mach) return -6;
  nu_spline* bezier = endSpanBezier(crv, atEnd, b);
  if (!bezier) return atEnd ? -10 : -9;
  const EndSpan span(bezier, atEnd, b, length > 1 ? NU_tol_dist * length : NU_tol_dist);

  bool ok = false;
  const double L = span.length(&ok) + length;
  if (!ok) return -10;
  double s = length / v, l = 0;
  nu_spline* trial = nullptr;
  if (const int code = bracketLength(span, L, &s, &trial, &l)) {
    dropSpline(trial);
    return code;
  }
  double Q[8], u = 0;
  int err = 0;
  trial->node = trial->node0;
  nu_crvp_fs_sp(trial, atEnd ? L : l - L, l, span.tol(), Q, &u, &err);
  dropSpline(trial);
  if (err != 0) return -12;

  nu_spline* piece = span.movedTo(u);
  if (!piece) return atEnd ? -7 : -8;
  if (!span.cutAtCurveEnd(piece)) {
    dropSpline(piece);
    return -9;
  }
  // First-order correction of the length at the free end.
  const double m = span.lengthOf(piece, &ok);
  double speed = 0;
  if (!ok) {
    dropSpline(piece);
    return -10;
  }
  if (!speedAt(piece, u, side, &speed) || speed <= NU_tol_mach) {
    dropSpline(piece);
    return -13;
  }
  const double move = (m - length) / speed;
  span.moveFreeEnd(piece, atEnd ? u - move : u + move);
  *out = piece;
  return 0;
}

}  // namespace

int Nu_extend_crv_cubic(nu_ob* curve, double length, int at_end, nu_ob** result)
{
  if (!result) return -1;
  *result = nullptr;
  if (!curve) return -2;
  if (length <= NU_tol_knot) return -3;
  nu_ob* crv = nullptr;
  if (Nu_convert_to_crv(curve, &crv) != 0 || !crv) {
    nu_delete(&crv);
    return -4;
  }
  nu_spline* piece = nullptr;
  const int code = extensionPiece(as<nu_curve>(crv), length, at_end != 0, &piece);
  nu_delete(&crv);
  if (code != 0) return code;
  *result = O(piece);
  return nu__hl_check_result(result);
}
