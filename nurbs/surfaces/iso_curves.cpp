/*
 * Extracts curves lying on a surface by evaluating its control net in one direction and keeping
 * the other as a spline. The general evaluator finds the span of the fixed parameter, forms the
 * basis values there and blends each line of control points into one curve point; power-basis
 * patches use Horner's rule instead. Edge extraction copies a boundary row when the surface is
 * clamped there and falls back on the evaluator otherwise, then orients and classifies the result.
 * The parameter-space edges follow the same side numbering and direction, so the two loops
 * correspond side by side. The curve functions only wrap these splines, and two array routines
 * load and evaluate a single span without building nodes.
 */
#include "nurbs/surfaces/iso_curves.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/curve.h"
#include "nurbs/core/form_flags.h"
#include "nurbs/core/pools.h"
#include "nurbs/core/scalars.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/startup.h"
#include "nurbs/core/surface.h"
#include "nurbs/core/vectors.h"
#include "nurbs/curves/end_moves.h"
#include "nurbs/curves/multi_spline_curves.h"
#include "nurbs/curves/spline_chains.h"
#include "nurbs/surfaces/analytic_descriptions.h"
#include "nurbs/surfaces/surface_predicates.h"

#include <vector>

namespace {

// Steps along the fixed (dir 0: u) or curve direction.
nu_snode* along(nu_snode* n, bool u) { return u ? n->unext : n->vnext; }
nu_snode* back(nu_snode* n, bool u) { return u ? n->uprev : n->vprev; }
double* knotOf(const nu_snode* n, bool u) { return u ? n->u : n->v; }

// Negative steps walk backwards and 0 returns n itself. Running off the net gives null, which
// basisValues dereferences unchecked, so K must have m - 1 nodes before it and m after it.
nu_snode* stepped(nu_snode* n, bool u, int steps)
{
  for (; n && steps > 0; --steps) n = along(n, u);
  for (; n && steps < 0; ++steps) n = back(n, u);
  return n;
}

// The m + 1 non-zero B-spline values at t of the span starting at K (knots
// of the nodes K - m + 1 .. K + m along the fixed direction).
std::vector<double> basisValues(nu_snode* K, bool u, int m, double t)
{
  std::vector<double> left(static_cast<std::size_t>(m + 1)), right(static_cast<std::size_t>(m + 1)),
      N(static_cast<std::size_t>(m + 1));
  N[0] = 1.0;
  // Raises the degree one step per pass, overwriting N in place; saved carries the part of the old
  // N[r] that belongs to the next function. For m = 1, a span [0, 4] and t = 1, left[1] = 1 and
  // right[1] = 3, which gives N = {0.75, 0.25}.
  for (int j = 1; j <= m; ++j) {
    left[j] = t - *knotOf(stepped(K, u, 1 - j), u);
    right[j] = *knotOf(stepped(K, u, j), u) - t;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double den = right[r + 1] + left[j - r];
      // A zero denominator comes from coinciding knots; the term then counts as 0, the usual
      // convention for 0/0 in the recurrence.
      const double temp = den != 0.0 ? N[r] / den : 0.0;
      N[r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    N[j] = saved;
  }
  return N;
}

nu_spline* reversedOnSameDomain(nu_spline* bs)
{
  if (bs) nu_bs_dir_rev(bs);
  return bs;
}

}  // namespace

// Sums in homogeneous form throughout and divides only at the end, so one loop serves polynomial
// and rational surfaces. The control points acting on the span that starts at K are those of K and
// the mF nodes after it, which is why both the basis and the net walk start from K.
nu_spline* nu_bs_srf_u_v(int dir, double t, nu_surface* srf, nu_spline* out)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  const bool fixedU = dir == 0;
  const int mF = fixedU ? srf->mu : srf->mv;
  const int nF = fixedU ? srf->nu : srf->nv;
  const int formF = fixedU ? srf->formu : srf->formv;
  const double start = *knotOf(srf->node0, fixedU), end = *knotOf(srf->noden, fixedU);
  if (formF != 0) nu_period_shift(start, end, &t);
  // Accepts parameters a rounding error outside the domain and then clamps them, so the span
  // search and the basis never see a t beyond the end knots.
  if (t < start - NU_tol_knot || t > end + NU_tol_knot) return nullptr;
  t = t < start ? start : (t > end ? end : t);
  // K: the start of the span of t in the fixed direction (node0's line).
  nu_snode* K = srf->node0;
  // Stops at span nF - 1 at the latest, so t equal to the end knot is evaluated as the right end
  // of the last span instead of in a span that starts there.
  for (int i = 0; i + 1 < nF; ++i) {
    nu_snode* next = along(K, fixedU);
    if (*knotOf(next, fixedU) > t) break;
    K = next;
  }
  while (knotOf(K, fixedU) == knotOf(along(K, fixedU), fixedU)) K = along(K, fixedU);
  const double a = *knotOf(K, fixedU), b = *knotOf(along(K, fixedU), fixedU);
  // Snapping to a knot makes the left or right differences exactly zero, so basis functions that
  // vanish at the knot contribute nothing instead of a tiny residue.
  if (t - a < NU_tol_knot) t = a;
  else if (b - t < NU_tol_knot) t = b;
  const std::vector<double> beta = basisValues(K, fixedU, mF, t);
  nu_spline* iso = out ? out : (fixedU ? nu_bld_bs_srf_v(srf, 0) : nu_bld_bs_srf_u(srf, 0));
  if (!iso) return nullptr;
  const int dim = srf->dim;
  const bool rational = nu_srf_rational(srf), homogeneous = nu_srf_homogeneous(srf);
  nu_snode* line = K;  // walks along the curve direction from K's position
  nu_cnode* c = iso->node0;
  for (; line && c; line = along(line, !fixedU), c = c->next) {
    // A fresh sum for each curve point; the extra slot collects the weight and ends as 1 up to
    // rounding for a polynomial surface, since the basis values add up to 1.
    std::vector<double> sum(static_cast<std::size_t>(dim + 1), 0.0);
    nu_snode* p = line;
    for (int k = 0; k <= mF && p; ++k, p = along(p, fixedU)) {
      const double w = rational ? p->Pw[dim] : 1.0;
      // Brings the point to weighted form: homogeneous storage already holds w x, while the other
      // form needs the multiplication.
      for (int x = 0; x < dim; ++x) sum[x] += beta[k] * (homogeneous ? p->Pw[x] : w * p->Pw[x]);
      sum[dim] += beta[k] * w;
    }
    const double W = sum[dim];
    // The stored form follows iso->rat: -1 keeps weighted coordinates, other values get real ones.
    // If the surface is rational only in the fixed direction, W is the same for the whole curve,
    // so dropping it after the division leaves the shape exact.
    for (int x = 0; x < dim; ++x) {
      const double real = W != 0.0 ? sum[x] / W : sum[x];
      c->Pw[x] = iso->rat == -1 ? W * real : real;
    }
    if (iso->rat) c->Pw[dim] = W;
  }
  nu_db_mmbox(&iso->box, iso->dim);
  iso->node = iso->node0;
  return iso;
}

nu_spline* nu_bs_srf_u(double t, nu_surface* srf, nu_spline* out) { return nu_bs_srf_u_v(0, t, srf, out); }
nu_spline* nu_bs_srf_v(double t, nu_surface* srf, nu_spline* out) { return nu_bs_srf_u_v(1, t, srf, out); }

// A null from the evaluator, for instance with t outside the domain, is passed on, so no curve is
// built around a missing spline.
nu_curve* nu_crv_srf_u(double t, nu_surface* srf, nu_spline* out)
{
  nu_spline* bs = nu_bs_srf_u(t, srf, out);
  return bs ? nu_crv_bs(bs) : nullptr;
}

nu_curve* nu_crv_srf_v(double t, nu_surface* srf, nu_spline* out)
{
  nu_spline* bs = nu_bs_srf_v(t, srf, out);
  return bs ? nu_crv_bs(bs) : nullptr;
}

// Takes one of two routes and then shares the tail: both deliver the spline in the side's
// direction before nu_bs_mek and the classification run. A collapsed side is refused first,
// because its control points give no usable curve.
nu_spline* nu_bs_srf_e(nu_surface* srf, unsigned side)
{
  if (!srf || !srf->node0 || !srf->noden || side > 3) return nullptr;
  const int edge = static_cast<int>(side);
  if (nu_q_srf_sing(srf, edge)) return nullptr;
  const bool alongU = side == 0 || side == 2;
  const int across = alongU ? srf->mv : srf->mu;
  nu_spline* bs = nullptr;
  // With an end knot of lower multiplicity than the degree across the edge, the outer control row
  // does not lie on the boundary, so the edge has to be evaluated. At full multiplicity the row is
  // the edge's own control polygon and can be copied exactly.
  if (nu_srf_mek_mult(srf, edge) < across) {
    const double umin = *srf->node0->u, umax = *srf->noden->u, vmin = *srf->node0->v,
                 vmax = *srf->noden->v;
    switch (side) {
    case 0: bs = nu_bs_srf_v(vmin, srf, nullptr); break;
    case 1: bs = nu_bs_srf_u(umax, srf, nullptr); break;
    case 2: bs = reversedOnSameDomain(nu_bs_srf_v(vmax, srf, nullptr)); break;
    default: bs = reversedOnSameDomain(nu_bs_srf_u(umin, srf, nullptr)); break;
    }
  } else {
    bs = alongU ? nu_bld_bs_srf_u(srf, 0) : nu_bld_bs_srf_v(srf, 0);
    if (!bs) return nullptr;
    // The edge line: v = v_min (side 0) or v = v_max (side 2) row, u = u_max
    // (side 1) or u = u_min (side 3) column.
    nu_snode* first = srf->node0;
    // A direction with nu spans of degree mu has nu + mu control columns, so the last is nu + mu -
    // 1 steps away: 3 spans of degree 2 have 5 columns and need 4 steps.
    if (side == 1) first = stepped(srf->node0, true, srf->nu + srf->mu - 1);
    if (side == 2) first = stepped(srf->node0, false, srf->nv + srf->mv - 1);
    const int width = nu_bs_width(bs);
    nu_cnode* c = bs->node0;
    for (nu_snode* n = first; n && c; n = along(n, alongU), c = c->next) nu_V_copy(n->Pw, c->Pw, width);
    if (bs->form == 0) bs->form = -2;
    // The row was copied in increasing parameter order, while sides 2 and 3 run against it to
    // close the loop.
    if (side >= 2) nu_bs_dir_rev(bs);
  }
  if (!bs) return nullptr;
  nu_bs_mek(bs, 0);
  const int degree = bs->m;
  if (degree == 1) {
    bs->ctype = NU_LINE;
  } else {
    // The surface type is asked for only at degree 2; other degrees take 0, which fails the range
    // test and leads to nu_set_type_bs. The test relies on cone and sphere lying between
    // NU_CYLINDER and NU_TORUS in value.
    const int type = degree == 2 ? nu_get_srf_type(srf) : 0;
    if (type >= NU_CYLINDER && type <= NU_TORUS)
      bs->ctype = NU_CIRCLE;
    else
      nu_set_type_bs(bs);
  }
  bs->node = bs->node0;
  return bs;
}

nu_curve* nu_crv_srf(nu_surface* srf)
{
  if (!srf) return nullptr;
  nu_curve* crv = nu_bld_crv(srf->dim);
  for (unsigned side = 0; side < 4; ++side)
    if (nu_spline* bs = nu_bs_srf_e(srf, side)) nu_crv_app_bs(crv, bs);
  return crv;
}

// A negative side is refused here and one above 3 in nu_bs_srf_e; both give null.
nu_curve* nu_crv_srf_e(nu_surface* srf, int side)
{
  nu_spline* bs = side >= 0 ? nu_bs_srf_e(srf, static_cast<unsigned>(side)) : nullptr;
  return bs ? nu_crv_bs(bs) : nullptr;
}

// Sides 2 and 3 swap the end points but keep increasing knots, matching the reversal on the same
// domain in nu_bs_srf_e. On side 2 with u in [0, 4], the knot value 1 therefore lies at u = 3.
nu_spline* nu_bs_srf_uv_e(nu_surface* srf, int side)
{
  if (!srf || !srf->node0 || !srf->noden) return nullptr;
  const double u0 = *srf->node0->u, u1 = *srf->noden->u, v0 = *srf->node0->v, v1 = *srf->noden->v;
  double A[2], B[2], t0, t1;
  switch (side) {
  case 0: A[0] = u0, A[1] = v0, B[0] = u1, B[1] = v0, t0 = u0, t1 = u1; break;
  case 1: A[0] = u1, A[1] = v0, B[0] = u1, B[1] = v1, t0 = v0, t1 = v1; break;
  case 2: A[0] = u1, A[1] = v1, B[0] = u0, B[1] = v1, t0 = u0, t1 = u1; break;
  default: A[0] = u0, A[1] = v1, B[0] = u0, B[1] = v0, t0 = v0, t1 = v1; break;
  }
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, NU_LINE, 1, 1, 0, 0, 0);
  if (!bs) return nullptr;
  bs->node0->t = nu_bld_knot(t0);
  bs->noden->t = nu_bld_knot(t1);
  nu_V_copy(A, bs->node0->Pw, 2);
  nu_V_copy(B, bs->noden->Pw, 2);
  bs->node = bs->node0;
  return bs;
}

nu_curve* nu_crv_srf_uv(nu_surface* srf)
{
  if (!srf) return nullptr;
  nu_curve* crv = nu_bld_crv(2);
  for (int side = 0; side < 4; ++side)
    if (nu_spline* bs = nu_bs_srf_uv_e(srf, side)) nu_crv_app_bs(crv, bs);
  return crv;
}

nu_curve* nu_crv_srf_uv_e(nu_surface* srf, int side)
{
  nu_spline* bs = nu_bs_srf_uv_e(srf, side);
  return bs ? nu_crv_bs(bs) : nullptr;
}

// Running backwards puts the first node last: for n = 2 the nodes go to offsets 8, 4 and 0.
// Rational input is expected as real coordinates with the weight behind them, since the product w
// x is formed here. The stride of four leaves room for at most three coordinates and a weight.
void nu_ld_uv_coef(int n, nu_snode* start, int forward, unsigned rational, int along_u, double* out,
                   int dim)
{
  nu_snode* p = start;
  for (int i = 0; i <= n && p; ++i, p = along_u ? p->unext : p->vnext) {
    double* dst = out + 4 * (forward ? i : n - i);
    const double w = rational ? p->Pw[dim] : 1.0;
    for (int x = 0; x < dim; ++x) dst[x] = rational ? w * p->Pw[x] : p->Pw[x];
    if (rational) dst[dim] = w;
  }
}

// Works in place, so pts is destroyed and must be reloaded before another evaluation. mult is the
// multiplicity of t as the knot at knot[0], or 0 inside the span: the levels left out would have
// alpha = 0 for the first point and not change it. With deg = 3 and mult = 2 a single level is
// enough.
void nu_eval_sp_ary(double t, int mult, double* knot, double* pts, int deg, unsigned rational,
                    double* out, int dim)
{
  const int width = dim + (rational ? 1 : 0);
  for (int r = 1; r <= deg - mult; ++r)
    for (int j = 0; j <= deg - r; ++j) {
      // Ascending j matters: point j is overwritten from j and j + 1, and j + 1 must still hold
      // the previous level's value.
      const double left = knot[j + r - deg], right = knot[j + 1];
      const double alpha = right == left ? 1.0 : (t - left) / (right - left);
      double* P = pts + 4 * j;
      const double* Q = pts + 4 * (j + 1);
      for (int x = 0; x < width; ++x) P[x] = (1 - alpha) * P[x] + alpha * Q[x];
    }
  nu_V_copy(pts, out, width);
  if (rational) {
    const double w = out[dim] != 0.0 ? out[dim] : 1.0;
    for (int x = 0; x < dim; ++x) out[x] /= w;
  }
}

namespace {

// Treats the coefficients as homogeneous, the weight being one more component of the polynomial.
// Unlike nu_bs_srf_u_v it does not test t against the domain, so a value outside extrapolates the
// patch.
nu_spline* powerIso(double t, nu_surface* p, nu_spline* out, bool fixedU)
{
  if (!p || !p->node0 || !p->noden || (p->stype != NU_POWER && p->stype != NU_POWER01)) return nullptr;
  const bool unit = p->stype == NU_POWER01;
  const double a = *nu_snode_knot(p->node0, fixedU), b = *nu_snode_knot(p->noden, fixedU);
  // Maps t to the local parameter of the patch: t = 3 on the domain [2, 6] gives s = 0.25. A
  // domain of zero length uses s = 0, which selects the constant coefficients.
  const double s = unit ? t : (b != a ? (t - a) / (b - a) : 0.0);
  const int mF = fixedU ? p->mu : p->mv, mD = fixedU ? p->mv : p->mu;
  const int ratF = fixedU ? p->ratu : p->ratv, ratD = fixedU ? p->ratv : p->ratu;
  const int dim = p->dim;
  const bool rational = nu_srf_rational(p);
  const int width = dim + (rational ? 1 : 0);
  nu_spline* iso = out ? out : nu_Bez_get(mD, ratD, unit ? NU_POWER01 : NU_POWER, dim);
  if (!iso) return nullptr;
  std::vector<std::vector<double>> c(static_cast<std::size_t>(mD + 1), std::vector<double>(static_cast<std::size_t>(width), 0.0));
  nu_snode* line = p->node0;
  for (int l = 0; l <= mD && line; ++l, line = nu_snode_next(line, !fixedU)) {
    std::vector<nu_snode*> coefficients;
    for (nu_snode* n = line; n && static_cast<int>(coefficients.size()) <= mF; n = nu_snode_next(n, fixedU))
      coefficients.push_back(n);
    // Horner's rule from the highest power down; the nodes were collected first because the list
    // is walked in ascending order.
    for (int k = static_cast<int>(coefficients.size()) - 1; k >= 0; --k)
      for (int x = 0; x < width; ++x) c[l][x] = c[l][x] * s + coefficients[static_cast<std::size_t>(k)]->Pw[x];
  }
  // Here the weight depends on the fixed parameter alone, so along the curve it is the constant
  // c[0][dim], and dividing every coefficient by it gives the same curve in polynomial form.
  if (rational && ratF != 0 && ratD == 0) {
    const double w = c[0][dim] != 0.0 ? c[0][dim] : 1.0;
    for (auto& v : c)
      for (int x = 0; x < dim; ++x) v[x] /= w;
  }
  const int outWidth = nu_bs_width(iso);
  nu_cnode* node = iso->node0;
  for (int l = 0; l <= mD && node; ++l, node = node->next)
    for (int x = 0; x < outWidth && x < width; ++x) node->Pw[x] = c[l][x];
  // The values are written through knots the spline already has, so a supplied out must come with
  // its end knots in place.
  const double va = *nu_snode_knot(p->node0, !fixedU), vb = *nu_snode_knot(p->noden, !fixedU);
  *iso->node0->t = va;
  *iso->noden->t = vb;
  iso->ctype = unit ? NU_POWER01 : NU_POWER;
  iso->node = iso->node0;
  nu_db_mmbox(&iso->box, iso->dim);
  return iso;
}

}  // namespace

nu_spline* nu_bs_pow_u(double t, nu_surface* patch, nu_spline* out) { return powerIso(t, patch, out, true); }
nu_spline* nu_bs_pow_v(double t, nu_surface* patch, nu_spline* out) { return powerIso(t, patch, out, false); }
