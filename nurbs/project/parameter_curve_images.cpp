// Images of parameter-space splines: monotone spans, one fit per span
// through the surface callbacks (or the plane conic fitter), pieces
// appended and merged where they join smoothly.

#include "nurbs/project/parameter_curve_images.h"

#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/object.h"
#include "nurbs/core/parametric.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/predicates.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/bezier_spans.h"
#include "nurbs/curves/curve_eval.h"
#include "nurbs/curves/curve_merging.h"
#include "nurbs/curves/derivative_rules.h"
#include "nurbs/curves/knot_insertion.h"
#include "nurbs/curves/lines.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/reparametrisation.h"
#include "nurbs/project/direction_extrema.h"
#include "nurbs/project/rational_span_fitting.h"

#include <algorithm>

namespace {

// What the surface callbacks evaluate: the span's (u, v) Bezier on the
// surface, at a distance along its normal.
struct SpanImage {
  nu_surface* srf;
  nu_spline* bez;
  double offset;
};

// (u, v) moved into the surface's domain in each open direction.
void nu_uv_clamp_domain(nu_surface* srf, double* uv)
{
  double domain[4];
  if (nu_domain(O(srf), domain) != 0) return;
  if (srf->formu == 0) uv[0] = std::clamp(uv[0], domain[0], domain[2]);
  if (srf->formv == 0) uv[1] = std::clamp(uv[1], domain[1], domain[3]);
}

// (u, v) and its derivative on the span at t.
void spanParameters(const SpanImage* s, double t, double* uv, double* duv)
{
  double P[3] = {}, D[3] = {};
  nu_eval_bs_1(t, s->bez, P, D);
  uv[0] = P[0];
  uv[1] = P[1];
  duv[0] = D[0];
  duv[1] = D[1];
  nu_uv_clamp_domain(s->srf, uv);
}

// tangent = Xu u' + Xv v', made unit unless shorter than NU_tol_dist.
void imageTangent(const double* Xu, const double* Xv, const double* duv, double* tangent)
{
  nu_V_aApbB(duv[0], Xu, duv[1], Xv, tangent, 3);
  nu_V_unit_eps(tangent, tangent, 3, NU_tol_dist);
}

void nu_fit_bs_uv_eval(double t, void* data, double* point, double* tangent)
{
  const SpanImage* s = static_cast<const SpanImage*>(data);
  double uv[2], duv[2], P[4] = {}, Su[4] = {}, Sv[4] = {};
  spanParameters(s, t, uv, duv);
  nu_eval2_1(uv[0], uv[1], O(s->srf), P, Su, Sv);
  nu_V_copy(P, point, 3);
  if (tangent) imageTangent(Su, Sv, duv, tangent);
}

void nu_fit_bs_uv_off_eval(double t, void* data, double* point, double* tangent)
{
  const SpanImage* s = static_cast<const SpanImage*>(data);
  double uv[2], duv[2];
  spanParameters(s, t, uv, duv);
  // Derivative table of the surface to order 2, T[5 i + j] = d^(i+j) S / du^i dv^j.
  double store[6][4] = {}, out[3][3] = {};
  double* S[25] = {};
  double* R[25] = {};
  S[0] = store[0];
  S[5] = store[1];
  S[1] = store[2];
  S[10] = store[3];
  S[6] = store[4];
  S[2] = store[5];
  R[0] = out[0];
  R[5] = out[1];
  R[1] = out[2];
  nu_eval2_2(uv[0], uv[1], O(s->srf), S[0], S[5], S[1], S[10], S[6], S[2]);
  int status = 0;
  if (nu_D2_off(S, s->offset, 0, R, 1, 1, &status) != 0 || status != 0) {
    // No normal here: the surface point itself.
    nu_V_copy(S[0], point, 3);
    if (tangent) imageTangent(S[5], S[1], duv, tangent);
    return;
  }
  nu_V_copy(R[0], point, 3);
  if (tangent) imageTangent(R[5], R[1], duv, tangent);
}

// The bezier's own point and unit tangent (for the conic fitter).
void spanEval(double t, void* data, double* point, double* tangent)
{
  nu_spline* bez = static_cast<nu_spline*>(data);
  double P[4] = {}, D[4] = {};
  nu_eval_bs_1(t, bez, P, D);
  nu_V_copy(P, point, bez->dim);
  if (tangent) nu_V_copy(D, tangent, bez->dim);
}

// Simple knots where the spline turns in u and in v; false when a search or
// an insertion failed.
bool makeSpansMonotone(nu_spline* bs)
{
  bool ok = true;
  for (int direction = 0; direction < 2; ++direction) {
    double dir[3] = {};
    dir[direction] = 1.0;
    nu_bs_pt* ring = nullptr;
    int status = 0;
    nu_ext_dir_bs(dir, bs, &ring, &status);
    if (status) ok = false;
    // The records keep only parameters, so knots go in while the list is
    // walked.
    const double start = *bs->node0->t, end = *bs->noden->t;
    for (nu_bs_pt* p = ring; p; p = p->next) {
      const double t = p->t;
      if (!nu_q_bs_at_knot(t, bs) && t > start + NU_tol_knot && t < end - NU_tol_knot &&
          nu_bs_add_knot(t, 1, bs, NU_tol_knot) <= 0)
        ok = false;
      if (p->next == ring) break;
    }
    nu_db_bs_pt(&ring);
  }
  return ok;
}

// The 3-D line between the images of the linear span's ends.
nu_spline* straightImage(const SpanImage& s, double e, double f)
{
  double P0[3], P1[3];
  nu_fit_bs_uv_off_eval(e, const_cast<SpanImage*>(&s), P0, nullptr);
  nu_fit_bs_uv_off_eval(f, const_cast<SpanImage*>(&s), P1, nullptr);
  return nu_bs_line_t2pt(e, f, P0, P1, 3);
}

}  // namespace

nu_curve* nu_crv_fit_bs_uv(nu_spline* bs, nu_surface* srf, double tol, double offset, int* status)
{
  *status = 0;
  if (!bs || !bs->node0 || !bs->noden || nu_get_form_bs(bs) < 0) return nullptr;
  if (!makeSpansMonotone(bs)) *status = 1;

  nu_curve* crv = nu_bld_crv(srf ? 3 : bs->dim);
  nu_spline* bez = nullptr;
  const double zNormal[3] = {0, 0, 1};
  double e = *bs->node0->t;
  for (nu_cnode* c = bs->node0; c && c != bs->noden; c = c->next) {
    const double a = *c->t, b = *c->next->t;
    if (b - a <= 0.0 || b - a < NU_tol_knot) continue;  // zero-length or absorbed into the next span
    const double f = b;
    bs->node = c;
    nu_spline* span = nu_bs_sp_to_Bez(bs, bez);
    if (!span) {
      *status = 2;
      e = f;
      continue;
    }
    bez = span;
    nu_bs_chv_ln(bez, e, f);
    nu_spline* piece = nullptr;
    int fit = 0;
    SpanImage image{srf, bez, offset};
    if (srf && srf->stype == 1 && bez->m == 1) {
      piece = straightImage(image, e, f);
    } else if (srf) {
      piece = nu_bs_fit_pcrv(e, f, offset == 0.0 ? nu_fit_bs_uv_eval : nu_fit_bs_uv_off_eval, &image, tol, &fit);
      if (fit == 8) fit = 0;  // the span's image is a single point
    } else {
      piece = nu_bs_fit_pcrv_conic(e, f, spanEval, bez, bs->dim == 3 ? zNormal : nullptr, tol, &fit);
    }
    if (fit) *status = 2;
    if (piece) {
      nu_bs_chv_ln(piece, e, f);
      nu_crv_app_bs(crv, piece);
    }
    e = f;
  }
  if (bez) nu_Bez_ret(&bez);
  if (crv->nbs > 0) {
    nu_crv_merge_bs_G1(crv);
    crv->form = -2;
    return crv;
  }
  nu_db_crv(&crv);
  *status = 2;
  return nullptr;
}
